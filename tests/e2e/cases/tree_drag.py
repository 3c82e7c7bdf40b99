"""Notes dragged with the real mouse (X drag and drop between the tree and itself): a drop onto a
note makes the dragged note its last child; below the last row no note is highlighted as the
target, and a release there moves nothing."""
from e2e import check, is_highlight, main, poll


def highlighted_rows(t, win, first, height, rows=10):
    """The rows of the tree painted in the selection colour (the selection and the drop target)."""
    right = win.panes().tree[2]
    shot = t.screenshot("dragging")
    return [r for r in range(rows) if is_highlight(shot.pixel(right - 3, first + r * height + height // 2))]


def run(t):
    path = t.file("drag.mt2")
    app = t.start_app()
    with t.step("a document with three notes under the root"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_tree_row(0)
        win.add_note("F6", "Alpha", "a")      # row 1
        win.click_tree_row(1)
        win.add_note("F5", "Beta", "b")       # row 2
        win.click_tree_row(2)
        win.add_note("F5", "Gamma", "c")      # row 3, selected
        win.wait_selected_row(3)
        _, height, first, p = poll(win.tree_rows, 10, "a selected tree row")
        x = p.tree[2] - 10
        row_y = lambda row: first + row * height + height // 2

    with t.step("Beta dragged over Gamma: Gamma is the target; below the last row, no note is"):
        win.click_tree_row(2)
        win.wait_selected_row(2)
        seen = {}
        t.drag([(x, row_y(2)), (x, row_y(3)), (x, row_y(8))],
               at_point=lambda i: seen.__setitem__(i, highlighted_rows(t, win, first, height)))
        check(seen.get(1) == [2, 3], f"over Gamma the tree highlights rows {seen.get(1)}, expected [2, 3]")
        check(seen.get(2) == [2], f"below the last row the tree highlights rows {seen.get(2)}, expected [2] "
                                  "(the dragged note alone)")

    with t.step("Gamma dropped onto Alpha"):
        win.click_tree_row(3)
        win.wait_selected_row(3)
        t.drag([(x, row_y(3)), (x, row_y(2)), (x, row_y(1))])
        win.activate()
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"drag\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")
        got = [(n["level"], n["title"]) for n in t.notes(path)]
        want = [(0, "My Notes"), (1, "Alpha"), (2, "Gamma"), (1, "Beta")]
        check(got == want, f"saved {got}, expected {want} (the release below the rows must move nothing)")


main(run)
