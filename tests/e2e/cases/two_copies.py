"""Two copies of the program on one document: the second copy saves first; the first copy's save
then learns that the file changed on disk and asks before overwriting it. No writes nothing, Yes
writes its version."""
import os

from e2e import check, main

NAME = r"shared\.mt2"


def folder(path):
    """Every file of the folder with its bytes."""
    d = os.path.dirname(path)
    result = {}
    for name in sorted(os.listdir(d)):
        with open(os.path.join(d, name), "rb") as f:
            result[name] = f.read()
    return result


def run(t):
    path = t.file("shared.mt2")
    first = t.start_app()
    with t.step("the first copy saves a new document"):
        win1 = first.main_window()
        first.wait_title(r"\[ Untitled \]")
        win1.activate()
        win1.click_tree_row(0)
        win1.add_note("F6", "Alpha", "written by the first")
        t.key("ctrl+s")
        first.file_dialog("^Save", path)
        first.wait_title(NAME + r" \]")

    with t.step("the first copy changes it again without saving"):
        win1.click_editor()
        t.key("ctrl+End")
        t.type(", changed later")
        first.wait_title(NAME + r" \*\]")

    second = t.start_app(path)
    with t.step("a second copy opens the document, changes it and saves without a question"):
        win2 = second.main_window()
        second.wait_title(NAME + r" \]")
        win2.activate()
        win2.click_tree_row(1)
        win2.click_editor()
        t.key("ctrl+End")
        t.type(", then by the second")
        second.wait_title(NAME + r" \*\]")
        t.key("ctrl+s")
        second.wait_title(NAME + r" \]")
        check(second.quit() == 0, "the second copy did not end cleanly")
        seconds = folder(path)
        notes = t.notes(path)
        check(notes[1]["body"] == "written by the first, then by the second", f"the second copy saved {notes}")

    with t.step("the first copy's save asks before overwriting; No writes nothing"):
        win1.activate()
        t.key("ctrl+s")
        first.answer("alt+n")                        # "The file was changed by another program. Overwrite it?"
        first.wait_title(NAME + r" \*\]")
        after = folder(path)
        check(after == seconds, f"No changed the folder: {sorted(seconds)} -> {sorted(after)}"
              f"{'' if sorted(after) != sorted(seconds) else ' (the same names, other bytes)'}")

    with t.step("saving again asks again; Yes writes the first copy's version"):
        win1.activate()
        t.key("ctrl+s")
        first.answer("alt+y")
        first.wait_title(NAME + r" \]")
        notes = t.notes(path)
        check(notes[1]["body"] == "written by the first, changed later", f"Yes saved {notes}")
        check(first.quit() == 0, "the first copy did not end cleanly")


main(run)
