"""A shipped template applied with Ctrl+T, and a link to another note's line (Copy As Link Target,
Paste Link) followed with a click."""
import os
import subprocess

from e2e import BUILD, ROOT, check, main

BLUE = (0, 0, 255)   # the colour of a pasted link


def run(t):
    template = os.path.join(ROOT, "resources", "templates", "Meeting Notes.rtf")
    template_lines = subprocess.run([os.path.join(BUILD, "rtf-roundtrip"), template], capture_output=True,
                                    text=True, check=True).stdout.rstrip("\n").split("\n")
    path = t.file("linked.mt2")
    app = t.start_app()
    with t.step("Ctrl+T applies the first template of the template box"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.key("ctrl+t")
        app.wait_title(r"Untitled \*\]")

    with t.step("a note of three lines gets its last line copied as a link target"):
        win.click_tree_row(0)
        win.add_note("F6", "Target", "line zero")
        t.key("Return")
        t.type("line one")
        t.key("Return")
        t.type("line two")
        app.menu("Tools", 6)                         # Copy As Link Target (the caret is on line 2)

    with t.step("Paste Link puts the link into the root note"):
        win.click_tree_row(0)
        win.click_editor()
        t.key("ctrl+End")
        app.menu("Tools", 7)                         # Paste Link

    with t.step("a click on the link selects the target note at its line"):
        left, top, right, bottom = win.panes().editor
        t.click_colour(BLUE, "the link", region=(left, top, right, bottom))
        win.wait_selected_row(1)
        t.type("X")                                  # where the caret went

    with t.step("the document is saved with the template, the link and the mark at the line"):
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"linked\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")
        notes = t.notes(path)
        root = notes[0]["body"].split("\n")
        target = notes[1]
        check(root[:len(template_lines)] == template_lines, f"the root note holds {root!r}, not the template "
              f"{template_lines!r}")
        link = f"<file:here{target['id']}.2>"
        check(link in root, f"the root note holds no line {link!r}: {root!r}")
        check(target["body"] == "line zero\nline one\nXline two", f"the target note holds {target['body']!r}")


main(run)
