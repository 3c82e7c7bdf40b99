"""File > Open of a named pipe that nothing writes to: the program refuses it at once with
"Error when loading file" instead of waiting on the pipe with its window frozen, and goes on
with a new document."""
import os

from e2e import check, main


def run(t):
    pipe = t.file("waiting.mt2")
    os.mkfifo(pipe)
    app = t.start_app()
    with t.step("the program starts"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()

    with t.step("File > Open of the pipe is refused at once"):
        t.key("alt+f", "o")
        app.file_dialog("^Open File$", pipe)
        box = app.question(timeout=10)
        check(box.exists(), "no message")
        app.answer("Return")

    with t.step("the window goes on with a new document"):
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.type("still here")
        app.wait_title(r"Untitled \*\]")

    with t.step("nothing holds the pipe open"):
        # A non-blocking open for writing fails while no reader has the pipe.
        try:
            fd = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            os.close(fd)
            waiting = True
        except OSError:
            waiting = False
        check(not waiting, "the program still has the pipe open")
        check(app.quit(save_changes=False) == 0, "the program did not end cleanly")


main(run)
