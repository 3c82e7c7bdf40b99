"""Hide In The Tray Bar with a real notification area (trayer's): Ctrl+H hides the window, a click
on its icon brings it back; when the notification area ends while the window is hidden, the
window comes back by itself, and Ctrl+H then only minimises it, so it is never out of reach."""
import re
import shutil
import subprocess

from e2e import check, main, poll
from e2e import run as run_tool

MAIN = r"^Mirtanel 2000 - \["


def start_tray(t):
    """trayer, a notification area at the bottom right of the screen."""
    check(shutil.which("trayer"), "trayer is not installed (scripts/setup.sh lists it for the end-to-end cases)")
    log = open(f"{t.out}/trayer.log", "w")
    p = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "60",
                          "--heighttype", "pixel", "--height", "26", "--SetDockType", "true"],
                         env=t.env(), stdout=log, stderr=log)
    t.procs.append(p)
    return p


def tray_icon(t, app):
    """(x, y) of the middle of the program's icon in the notification area, once it is there."""
    def find():
        # By its class: xdotool does not find a window reparented into the tray by its name.
        for wid in t.xdotool("search", "--all", "--onlyvisible", "--pid", app.pid, "--classname", "mirtanel2000",
                             check=False).split():
            out = run_tool(["xwininfo", "-id", wid], env=t.env())
            v = {k: int(re.search(k + r":\s+(-?\d+)", out).group(1))
                 for k in ["Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"]}
            x, y, w, h = (v["Absolute upper-left X"], v["Absolute upper-left Y"], v["Width"], v["Height"])
            # The icon sits in the tray at the bottom of the screen; a message box is elsewhere.
            if 8 <= w <= 64 and 8 <= h <= 64 and y > 900:
                return x + w // 2, y + h // 2
        return None
    return poll(find, 15, "the program's icon in the notification area", interval=0.3)


def window_state(t, win):
    return run_tool(["xprop", "-id", win.id, "WM_STATE"], env=t.env(), check=False)


def run(t):
    tray = start_tray(t)
    app = t.start_app()
    with t.step("the program starts and puts its icon into the notification area"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        icon = tray_icon(t, app)

    with t.step("Ctrl+H hides the window; a click on the icon shows it again"):
        win.activate()
        t.key("ctrl+h")
        app.no_window(MAIN, timeout=10)
        t.click(*icon)
        win = app.main_window(timeout=10)
        win.activate()

    with t.step("the notification area ends while the window is hidden: the window comes back"):
        t.key("ctrl+h")
        app.no_window(MAIN, timeout=10)
        tray.terminate()
        tray.wait(10)
        win = app.main_window(timeout=15)

    with t.step("without a notification area Ctrl+H minimises the window, which can be brought back"):
        win.activate()
        t.key("ctrl+h")
        poll(lambda: "Iconic" in window_state(t, win), 10, "the window to be minimised")
        check(app.running(), "the program ended")
        win.activate()
        poll(lambda: "Normal" in window_state(t, win), 10, "the window to be shown again")

    check(app.quit() == 0, "the program did not end cleanly")


main(run)
