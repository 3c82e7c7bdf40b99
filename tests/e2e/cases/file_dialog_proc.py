"""The file dialog stays alive in a folder whose files block their readers: typing "/proc/" into
the Save dialog's name box lists that folder (Qt's own file types read /proc/kmsg and waited for
ever), and the document is then saved under the name typed next."""
from e2e import check, main


def run(t):
    path = t.file("after-proc.mt2")
    app = t.start_app()
    with t.step("a note is added"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_tree_row(0)
        win.add_note("F6", "Kept", "kept body")

    with t.step("Ctrl+S, then /proc/ in the name box, lists /proc without hanging"):
        t.key("ctrl+s")
        dlg = app.window("^Save To File$", dialog=True).activate()
        t.key("alt+n", "ctrl+a")
        t.type("/proc/")
        t.key("ctrl+a")
        t.type(path)
        t.key("Return")
        app.wait_title(r"after-proc\.mt2 \]")
        check(not dlg.exists(), "the Save dialog stayed open")

    with t.step("the program closes and the note is in the file"):
        check(app.quit() == 0, "the program did not end cleanly")
        notes = t.notes(path)
        check([n["title"] for n in notes] == ["My Notes", "Kept"], f"the file holds {notes!r}")


main(run)
