"""A new document built with F5/F6/F7, bold and red text, saved with Ctrl+S through the file dialog; the
next start opens it again from the recent files, whole."""
import re

from e2e import check, main, rtf_words

RED = (255, 0, 0)


def is_red(rtf):
    """Whether some text of the body is drawn in pure red."""
    table = re.search(r"\\colortbl\s*;?((?:[^{}])*)\}", rtf)
    if not table:
        return False
    colours = [tuple(int(v) for v in re.findall(r"\\(?:red|green|blue)(\d+)", c))
               for c in table.group(1).split(";")]
    # Index 0 is the automatic colour when the table starts with ";".
    start = 1 if re.search(r"\\colortbl\s*;", rtf) else 0
    used = [v for v in rtf_words(rtf, "cf") if v is not None]
    return any(0 <= i - start < len(colours) and colours[i - start] == RED for i in used)


def run(t):
    path = t.file("recent.mt2")
    app = t.start_app()
    with t.step("the program starts with an untitled document"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()

    def add(key, title, body=None, bold=False):
        t.key(key)
        t.type(title)
        t.key("Return")
        if body is not None:
            win.click_editor()
            t.type(body)
            if bold:
                t.key("shift+Home", "ctrl+b", "End")

    with t.step("notes are added with F6, F5 and F7 and get bodies"):
        add("F6", "Alpha", "Alpha body", bold=True)     # child of the root
        win.click_tree_row(1)
        add("F6", "Beta", "Beta body")                  # child of Alpha
        win.click_tree_row(2)
        add("F5", "Gamma", "Gamma body")                # after Beta
        win.click_tree_row(3)
        add("F7", "Delta", "Delta body")                # before Gamma
        app.wait_title(r"\[ Untitled \*\]")

    with t.step("Format > Font.. makes Delta's text red"):
        t.key("shift+Home")
        app.menu("Format", 0)                           # Font..
        app.window("^Font$").activate()
        t.key("alt+c")                                  # the colour button opens its palette
        t.click_colour(RED, "the red swatch")
        t.key("Tab", "space")                           # OK follows the colour button
        app.no_window("^Font$")

    with t.step("Ctrl+S asks for a name and saves"):
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"\[ .*recent\.mt2 \]")
        t.wait_file(path)

    with t.step("the program closes"):
        check(app.quit() == 0, "the program did not end cleanly")

    expected = [(0, "My Notes", ""), (1, "Alpha", "Alpha body"), (2, "Beta", "Beta body"),
                (2, "Delta", "Delta body"), (2, "Gamma", "Gamma body")]
    with t.step("the saved file holds the tree, the bodies and the bold text"):
        notes = t.notes(path)
        got = [(n["level"], n["title"], n["body"]) for n in notes]
        check(got == expected, f"saved notes {got}, expected {expected}")
        check(None in rtf_words(notes[1]["rtf"], "b"), f"Alpha's body is not bold: {notes[1]['rtf']!r}")
        check(None not in rtf_words(notes[2]["rtf"], "b"), f"Beta's body is bold: {notes[2]['rtf']!r}")
        check(is_red(notes[3]["rtf"]) and not is_red(notes[2]["rtf"]), f"Delta's body is not red: {notes[3]['rtf']!r}")

    app = t.start_app()
    with t.step("the next start opens the same document"):
        win = app.main_window()
        app.wait_title(r"\[ .*recent\.mt2 \]")
        win.activate()

    with t.step("what was opened is the whole document: a change to one note saves with the others"):
        win.click_tree_row(4)          # Gamma
        win.click_editor()
        t.key("ctrl+End")
        t.type(" again")
        app.wait_title(r"recent\.mt2 \*\]")
        t.key("ctrl+s")
        app.wait_title(r"recent\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")
        notes = t.notes(path)
        got = [(n["level"], n["title"], n["body"]) for n in notes]
        want = expected[:4] + [(2, "Gamma", "Gamma body again")]
        check(got == want, f"saved notes {got}, expected {want}")
        check(None in rtf_words(notes[1]["rtf"], "b"), f"Alpha's body lost its bold: {notes[1]['rtf']!r}")
        check(is_red(notes[3]["rtf"]), f"Delta's body lost its colour: {notes[3]['rtf']!r}")


main(run)
