"""The Replace dialog keeps the keyboard after "Search reaches the end.": once the message is
closed, the keys typed go into the dialog's boxes, not into the note behind it."""
from e2e import check, main, poll


def run(t):
    path = t.file("keys.mt2")
    app = t.start_app()
    with t.step("a note holding the word is saved"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.type("one needle2")
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"keys\.mt2 \]")
        t.key("ctrl+Home")

    with t.step("Find Next of a word in no note says so, and the dialog has the keys again"):
        t.key("ctrl+r")
        dialog = app.window("^Replace$").activate()
        t.key("alt+n", "ctrl+a")
        t.type("needle3")
        t.key("alt+f")                                   # Find Next
        app.answer("Return")                             # "Search reaches the end."
        poll(lambda: t.active_window_id() == dialog.id, 10, "the Replace dialog to be active again")

    with t.step("what is typed next goes into the find box and finds the word"):
        t.key("BackSpace")
        t.type("2")                                      # the box now reads "needle2"
        check("*" not in win.title(), f"the keys changed the note: {win.title()}")
        t.key("alt+p")
        t.type("pin")
        t.key("alt+r")                                   # Replace: finds it
        t.key("alt+r")                                   # Replace: replaces it, nothing more
        app.answer("Return")
        poll(lambda: t.active_window_id() == dialog.id, 10, "the Replace dialog to be active again")
        t.key("Escape")
        app.no_window("^Replace$")
        win.activate()
        t.key("ctrl+s")
        app.wait_title(r"keys\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the saved note holds the replacement and nothing typed"):
        body = t.notes(path)[0]["body"]
        check(body == "one pin", f"the note holds {body!r}")


main(run)
