"""A window closed while maximised comes back where it stood before it was maximised: the next
start neither moves it by the frame's size nor by anything else, close after close."""
import time

from e2e import check, main, poll
from e2e import run as run_tool


def steady_area(win, size):
    """The client area once it has the size and has stopped moving (the window manager frames a
    move in steps); None before."""
    a = win.client_area()
    time.sleep(0.2)
    return a if a[2:] == size and a == win.client_area() else None


def maximised(t, win):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in run_tool(["xprop", "-id", win.id, "_NET_WM_STATE"], env=t.env())


def run(t):
    t.write_settings({"Show Tip On Start": False, "Recent File 1": "Untitled"})
    app = t.start_app(first=False)
    with t.step("the window is put at a place of its own"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        t.xdotool("windowsize", win.id, 800, 600)
        t.xdotool("windowmove", win.id, 140, 90)
        normal = poll(lambda: steady_area(win, (800, 600)), 10, "the window to take its new place and size")

    for round in (1, 2):
        with t.step(f"round {round}: a double click on the title bar maximises the window"):
            x, y, w, h = win.client_area()
            t.click(x + w // 2, y - 8, double=True)
            poll(lambda: maximised(t, win), 10, "the window to be maximised")
            check(win.client_area() != normal, "the maximised window has its normal place")
        with t.step(f"round {round}: closed while maximised"):
            check(app.quit() == 0, "the program did not end cleanly")
        app = t.start_app(first=False)
        with t.step(f"round {round}: the next start puts the window back where it was"):
            win = app.main_window()
            app.wait_title(r"\[ Untitled \]")
            check(not maximised(t, win), "the window came back maximised")
            got = poll(lambda: steady_area(win, normal[2:]), 10, "the window at its normal size")
            check(got == normal, f"the window stands at {got[:2]} with size {got[2:]}, "
                                 f"before it was maximised at {normal[:2]} with size {normal[2:]}")
            win.activate()
    check(app.quit() == 0, "the program did not end cleanly")


main(run)
