"""A branch copied and pasted as children through the Tree menu, exported to a .mc2 file and
imported back: after each step the keyboard still works in the tree (Down moves the selection)."""
from e2e import check, main, poll, StepFailed


def down_moves_selection(t, win, what):
    win.activate()
    # Polled: while the command's busy mode lasts the selection is painted grey.
    row = poll(win.tree_rows, 10, "a selected tree row")[0]
    t.key("Down")
    try:
        win.wait_selected_row(row + 1, timeout=5)
    except StepFailed:
        raise StepFailed(f"after {what}, Down does not move the tree's selection from row {row}") from None


def run(t):
    path, clip = t.file("branch.mt2"), t.file("branch.mc2")
    app = t.start_app()
    with t.step("a document with a branch is built"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_tree_row(0)
        win.add_note("F6", "Branch", "branch text")      # row 1
        win.click_tree_row(1)
        win.add_note("F6", "Leaf", "leaf text")          # row 2
        win.click_tree_row(1)
        win.add_note("F5", "Target", "target text")      # row 3
        win.click_tree_row(3)
        win.add_note("F5", "Last", "last text")          # row 4: always a row below the others

    with t.step("Tree > Copy > Selected, then Tree > Paste > To Selected (As Children)"):
        win.click_tree_row(1)                            # Branch
        app.menu("Tree", 9, 0)
        win.click_tree_row(3)                            # Target
        app.menu("Tree", 10, 1)
        app.wait_title(r"Untitled \*\]")
        down_moves_selection(t, win, "Paste")

    with t.step("Tree > Export > Selected writes the branch to a .mc2 file"):
        win.click_tree_row(1)                            # Branch
        app.menu("Tree", 12, 0)
        app.file_dialog("^Export To File$", clip)
        t.wait_file(clip)
        down_moves_selection(t, win, "Export")
        notes = t.notes(clip)
        check([(n["level"], n["title"], n["body"]) for n in notes] ==
              [(0, "Branch", "branch text"), (1, "Leaf", "leaf text")], f"the .mc2 file holds {notes}")

    with t.step("Tree > Import > To Selected (As Children) reads it back"):
        win.click_tree_row(1)                            # Branch
        t.key("ctrl+F6")
        app.file_dialog("^Import From File$", clip)
        down_moves_selection(t, win, "Import")

    with t.step("the document is saved with both copies of the branch"):
        win.activate()
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"branch\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")
        got = [(n["level"], n["title"], n["body"]) for n in t.notes(path)]
        want = [(0, "My Notes", ""), (1, "Branch", "branch text"), (2, "Leaf", "leaf text"),
                (2, "Branch", "branch text"), (3, "Leaf", "leaf text"),
                (1, "Target", "target text"), (2, "Branch", "branch text"), (3, "Leaf", "leaf text"),
                (1, "Last", "last text")]
        check(got == want, f"saved {got}, expected {want}")
        # Pasted and imported notes keep the numbers of the notes they were copied from.
        ids = [n["id"] for n in t.notes(path)]
        check(ids == [1, 2, 3, 2, 3, 4, 2, 3, 5], f"note ids {ids}")


main(run)
