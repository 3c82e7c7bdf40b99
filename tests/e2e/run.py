#!/usr/bin/env python3
"""Runs the end-to-end cases in parallel, each on its own X display.

    python3 tests/e2e/run.py              every case
    python3 tests/e2e/run.py recent_files one case (the name of a file in cases/, without .py)
    python3 tests/e2e/run.py -j 1         one case at a time
    python3 tests/e2e/run.py -v ...       with the steps of passing cases
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "cases")
CASE_TIME_LIMIT = 300   # seconds; a case that takes longer has hung


def run_case(name):
    start = time.monotonic()
    env = dict(os.environ, PYTHONPATH=HERE + os.pathsep + os.environ.get("PYTHONPATH", ""),
               PYTHONUNBUFFERED="1")
    try:
        p = subprocess.run([sys.executable, os.path.join(CASES, name + ".py")], env=env, capture_output=True,
                           text=True, timeout=CASE_TIME_LIMIT)
        ok, output = p.returncode == 0, p.stdout + p.stderr
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        ok, output = False, out + f"\nFAIL {name}: no end after {CASE_TIME_LIMIT} s\n"
    return name, ok, output, time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description="Runs the end-to-end cases.")
    parser.add_argument("cases", nargs="*", help="case names (files in cases/ without .py); all when none")
    parser.add_argument("-v", "--verbose", action="store_true", help="print the steps of passing cases too")
    parser.add_argument("-j", "--jobs", type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)))
    args = parser.parse_args()
    available = sorted(f[:-3] for f in os.listdir(CASES) if f.endswith(".py") and not f.startswith("_"))
    names = args.cases or available
    unknown = [n for n in names if n not in available]
    if unknown:
        print(f"unknown case(s): {' '.join(unknown)}; there are: {' '.join(available)}")
        return 2
    print(f"end-to-end: {len(names)} case(s), {args.jobs} at a time", flush=True)
    failed = []
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, ok, output, seconds in pool.map(run_case, names):
            if ok:
                print(f"{output.rstrip()}\n" if args.verbose else "", end="")
                print(f"PASS {name} ({seconds:.0f} s)", flush=True)
            else:
                failed.append(name)
                print(f"---- {name} ({seconds:.0f} s)\n{output.rstrip()}\n----", flush=True)
    print(f"end-to-end: {len(names) - len(failed)} passed, {len(failed)} failed"
          f"{' (' + ' '.join(failed) + ')' if failed else ''} in {time.monotonic() - start:.0f} s", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
