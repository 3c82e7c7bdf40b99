"""Search And List shows its hits in the result window; a double click on a row selects the note
of the hit in the main window and gives its editor the keys, with the caret just after the hit."""
from e2e import check, is_highlight, main, poll, text_runs


def run(t):
    path = t.file("list.mt2")
    app = t.start_app()
    with t.step("a document with the word in two notes is saved"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.type("top")
        win.add_note("F6", "Alpha", "one needle")
        win.click_tree_row(1)
        win.add_note("F5", "Beta", "x")
        t.key("Return")
        t.type("the needle here")
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"list\.mt2 \]")

    with t.step("Search And List from the top lists both hits"):
        win.click_tree_row(0)
        app.menu("Search", 4)                             # Search And List
        app.window("^Find$").activate()
        t.type("needle")
        t.key("Return")
        app.answer("Return")                              # "2 match(es) found."
        results = app.window(r"^Search Result  \(double click to locate\)$").activate()

    with t.step("a double click on the second row goes to its hit"):
        t.key("Home", "Down")                             # the row of Beta
        x0, y0, w, h = results.geometry()
        shot = t.screenshot("results")
        x = x0 + 40
        rows = text_runs([y for y in range(y0, y0 + h) if is_highlight(shot.pixel(x, y))], 1)
        check(len(rows) == 1, f"the result window shows {len(rows)} selected rows")
        t.click(x, (rows[0][0] + rows[0][1]) // 2, double=True)
        poll(lambda: t.active_window_id() == win.id, 10, "the main window to be active")
        t.type("X")
        app.wait_title(r"list\.mt2 \*\]")
        t.key("ctrl+s")
        app.wait_title(r"list\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the key went into Beta, just after the hit"):
        bodies = {n["title"]: n["body"] for n in t.notes(path)}
        check(bodies["Beta"] == "x\nthe needleX here", f"Beta holds {bodies['Beta']!r}")
        check(bodies["Alpha"] == "one needle", f"Alpha holds {bodies['Alpha']!r}")


main(run)
