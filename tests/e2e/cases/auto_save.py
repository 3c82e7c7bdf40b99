"""Auto-save of an untitled document every minute: its Save As dialog comes a minute after the first
change; left open a while and cancelled, it does not come back before the next full minute counted
from the Cancel, and then it does."""
import os
import re
import time

from e2e import APP_NAME, check, main, poll, StepFailed

INTERVAL = 60          # seconds: the shortest interval the program offers
# The timer may fire a little early (a coarse timer, 5 % of the interval) and the dialog is seen a
# moment late, so "a full interval" is checked with a few seconds to spare.
EARLIEST = INTERVAL - 5
LATEST = INTERVAL + 20
SAVE_AS = "^Save To File$"   # the file dialog of a save without a name
# How long the user leaves the dialog open before Cancel: a countdown that ran meanwhile would
# bring the question back this much sooner.
READING = 15


def question_shown(app):
    """The auto-save's Save As dialog, or a message box of the program, when one is shown."""
    for title in (SAVE_AS, "^" + re.escape(APP_NAME) + "$"):
        if app.case.search_windows(title, pid=app.pid):
            return title
    return None


def wait_question(app, since, what):
    """Waits for the auto-save's Save As dialog, failing when it (or any message of the program)
    comes sooner than EARLIEST seconds after since; the seconds it took."""
    def shown():
        if not app.running():
            raise StepFailed(f"the program ended ({app.proc.returncode})")
        title = question_shown(app)
        if title is None:
            return None
        elapsed = time.monotonic() - since
        if elapsed < EARLIEST:
            raise StepFailed(f"{what}: /{title}/ came {elapsed:.1f} s after it, before a full interval "
                             f"of {INTERVAL} s")
        check(title == SAVE_AS, f"{what}: a message box came instead of the Save As dialog")
        return elapsed
    return poll(shown, LATEST, f"{what} to come", interval=0.3)


def keep_open(app, seconds):
    """The user looks at the dialog for seconds; it stays the only question meanwhile."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        check(app.running(), f"the program ended ({app.proc.returncode})")
        check(len(app.case.search_windows(SAVE_AS, app.pid)) == 1, "the Save As dialog closed or came twice")
        time.sleep(0.5)


def cancel(t, app):
    dlg = app.window(SAVE_AS).activate()
    t.key("Escape")
    poll(lambda: not dlg.exists() or not app.case.search_windows(SAVE_AS, app.pid), 10, "the Save As dialog to close")
    return time.monotonic()


def run(t):
    t.write_settings({"Show Tip On Start": False, "Recent File 1": "Untitled", "Save Interval": INTERVAL * 1000})
    app = t.start_app()
    with t.step("an untitled document is changed"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_tree_row(0)
        changed = time.monotonic()
        win.add_note("F6", "Alpha", "alpha body")
        app.wait_title(r"Untitled \*\]")

    with t.step("the auto-save asks for a name one interval after the change"):
        took = wait_question(app, changed, "the auto-save's Save As dialog")
        print(f"  the Save As dialog came {took:.1f} s after the change", flush=True)

    with t.step(f"after {READING} s and Cancel the question does not come back before the next full interval"):
        keep_open(app, READING)
        cancelled = cancel(t, app)
        check(app.wait_title(r"Untitled \*\]"), "the document is no longer changed")
        took = wait_question(app, cancelled, "the next auto-save")
        print(f"  it came back {took:.1f} s after Cancel", flush=True)

    with t.step("Cancel again and quit without saving"):
        cancel(t, app)
        check(app.quit(save_changes=False) == 0, "the program did not end cleanly")
        check(not any(n.endswith(".mt2") for n in os.listdir(t.files)), "a document was saved")


main(run)
