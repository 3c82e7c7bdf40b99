"""Set Password, save, reopen: the prompt comes, a wrong password is refused, the right one opens
the document."""
from e2e import check, main, StepFailed

PASSWORD = "Open Sesame 42"


def run(t):
    path = t.file("secret.mt2")
    app = t.start_app()
    with t.step("a document is saved"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_tree_row(0)
        win.add_note("F6", "Secret", "hidden words")
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"secret\.mt2 \]")

    with t.step("File > Set Password asks twice and says it is changed"):
        app.menu("File", 4)                          # Set Password
        app.answer("Return", text=PASSWORD)          # "Enter a new password:"
        app.answer("Return", text=PASSWORD)          # "Please confirm the new password:"
        app.answer("Return")                         # "Password Changed."
        app.wait_title(r"secret\.mt2 \*\]")
        win.activate()
        t.key("ctrl+s")
        app.wait_title(r"secret\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the file needs the password"):
        try:
            t.mt_dump(path)
            raise StepFailed("the saved file opens without a password")
        except StepFailed as e:
            check("Error Password" in str(e), f"mt-dump without the password: {e}")
        check(", password" in t.mt_dump(path, PASSWORD), "the file does not say it has a password")

    app = t.start_app(path)
    with t.step("opening it asks for the password; a wrong one is refused"):
        app.answer("Return", text="wrong password")
        app.answer("Return")                         # "Error Password"
        win = app.main_window()
        title = win.title()
        check("secret.mt2" not in title, f"a wrong password opened the document: {title}")
        check(app.quit() == 0, "the program did not end cleanly")

    app = t.start_app(path)
    with t.step("the right password opens it"):
        app.answer("Return", text=PASSWORD)
        app.wait_title(r"secret\.mt2 \]")
        win = app.main_window().activate()
        win.click_tree_row(1)
        win.click_editor()
        t.key("ctrl+End")
        t.type(" and more")
        t.key("ctrl+s")
        app.wait_title(r"secret\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")
        notes = t.notes(path, PASSWORD)
        check([(n["title"], n["body"]) for n in notes] == [("My Notes", ""), ("Secret", "hidden words and more")],
              f"the document holds {notes}")


main(run)
