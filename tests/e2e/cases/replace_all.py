"""Replace Text > Replace All over a document of four levels: the saved bodies hold the
replacements, and the notes without a hit are stored byte for byte as before."""
from e2e import check, main

# (key that adds it, title, body, row to click before adding, body after the replacement)
NOTES = [
    ("F6", "Fruit", "an apple and another Apple", 0, "an pear and another pear"),
    ("F6", "Plain", "no fruit here", 1, None),
    ("F6", "Deep", "deep apple pie", 2, "deep pear pie"),
    ("F5", "Tail", "nothing to see", 2, None),
]
ROOT_BODY = "apple at the root"


def run(t):
    path = t.file("replace.mt2")
    app = t.start_app()
    with t.step("a document of four levels is built and saved"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.type(ROOT_BODY)
        for key, title, body, row, _ in NOTES:
            win.click_tree_row(row)
            win.add_note(key, title, body)
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"replace\.mt2 \]")
        before = {n["title"]: n for n in t.notes(path)}
        check([n["level"] for n in before.values()] == [0, 1, 2, 3, 2], f"levels: {list(before.values())}")

    with t.step("Replace All from the start of the root replaces in every note"):
        win.click_tree_row(0)
        win.click_editor()
        t.key("ctrl+Home")
        t.key("ctrl+r")
        app.window("^Replace$").activate()
        t.key("alt+n", "ctrl+a")
        t.type("apple")
        t.key("alt+p", "ctrl+a")
        t.type("pear")
        t.key("alt+a")                               # Replace All
        app.wait_title(r"replace\.mt2 \*\]")
        app.window("^Replace$").activate()
        t.key("Escape")
        app.no_window("^Replace$")
        win.activate()
        t.key("ctrl+s")
        app.wait_title(r"replace\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the saved bodies hold the replacements; the others are unchanged bytes"):
        after = {n["title"]: n for n in t.notes(path)}
        check(list(after) == list(before), f"the tree changed: {list(after)}")
        check(after["My Notes"]["body"] == "pear at the root", f"root: {after['My Notes']['body']!r}")
        for _, title, _, _, replaced in NOTES:
            if replaced is None:
                check(after[title]["rtf"] == before[title]["rtf"],
                      f"\"{title}\" had no hit but changed: {before[title]['rtf']!r} -> {after[title]['rtf']!r}")
            else:
                check(after[title]["body"] == replaced, f"\"{title}\" holds {after[title]['body']!r}")


main(run)
