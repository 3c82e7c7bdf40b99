"""Formatting through the real keys and menus: Ctrl+B on a word, then Format > Font Italic on the
whole partly bold line, keeps the bold on that word only; a picture put in with Ctrl+O and a time
stamp typed right after it through Tools > Time Stamp stay one picture and text, after the note is
left and shown again and after a save."""
import re
import subprocess

from e2e import check, main

DATE = re.compile(r"\d")


def styled_letters(rtf):
    """(letter, bold, italic) for each letter of the body's text, read from the RTF as the
    program writes it: groups of tables and destinations are skipped."""
    out, stack, state = [], [], {"b": False, "i": False}
    i, skip = 0, 0
    while i < len(rtf):
        c = rtf[i]
        if c == "{":
            stack.append((dict(state), skip))
            if skip or re.match(r"\{\\(\*|fonttbl|colortbl|stylesheet|pict|info)", rtf[i:]):
                skip += 1
            i += 1
        elif c == "}":
            state, skip = stack.pop() if stack else (state, skip)
            i += 1
        elif c == "\\":
            m = re.match(r"\\([a-z]+)(-?\d*) ?|\\(.)", rtf[i:])
            word, value = m.group(1), m.group(2)
            if word in ("b", "i") and not skip:
                state[word] = value != "0"
            elif word == "plain" and not skip:
                state = {"b": False, "i": False}
            i += m.end()
        elif c in "\r\n":
            i += 1
        else:
            if not skip:
                out.append((c, state["b"], state["i"]))
            i += 1
    return out


def run(t):
    picture = t.file("red.png")
    subprocess.run(["convert", "-size", "40x20", "xc:red", picture], check=True)
    path = t.file("styled.mt2")
    app = t.start_app()
    with t.step("a note gets a line of three words"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_tree_row(0)
        win.add_note("F6", "Styled", "plain bold tail")

    with t.step("Ctrl+B makes the middle word bold"):
        t.key("Home", "ctrl+Right", "shift+ctrl+Right")
        t.key("ctrl+b")

    with t.step("Format > Font Italic makes the whole line italic"):
        t.key("End", "shift+Home")
        app.menu("Format", 2)                        # Font Italic

    with t.step("Ctrl+O puts a picture on a line of its own"):
        t.key("ctrl+End", "Return", "ctrl+o")
        app.file_dialog("^Insert Object$", picture)

    with t.step("Tools > Time Stamp types a stamp right after the picture"):
        app.menu("Tools", 3)                         # Time Stamp
        app.window("^Time Stamp$", dialog=True).activate()
        t.key("Down", "Return")                      # no format is chosen at first
        app.no_window("^Time Stamp$")

    with t.step("the note is left and shown again, then the document is saved"):
        win.click_tree_row(0)
        win.click_tree_row(1)
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"styled\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    note = t.notes(path)[1]
    lines = note["body"].split("\n")
    with t.step("only the word made bold is bold, and all three are italic"):
        letters = styled_letters(note["rtf"])
        text = "".join(c for c, _, _ in letters)
        start = text.find("plain bold tail")
        check(start >= 0, f"the note's text is {text!r}")
        line = letters[start:start + len("plain bold tail")]
        bold = "".join(c for c, b, _ in line if b).strip()
        check(bold == "bold", f"the bold letters are {bold!r}, not 'bold'")
        check(all(i for c, _, i in line if c != " "), f"not every letter is italic: {line!r}")

    with t.step("the picture is one picture, and the stamp is text after it"):
        pictures = note["rtf"].count("\\pict")
        check(pictures == 1, f"the note holds {pictures} pictures, not one")
        check(len(lines) == 2 and lines[1].startswith("\ufffc") and DATE.search(lines[1]),
              f"the second line is {lines[1:]!r}, not the picture and a date")


main(run)
