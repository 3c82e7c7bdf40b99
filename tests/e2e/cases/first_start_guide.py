"""A first start in a fresh home: the tip of the day shows, the guide document opens with all its
notes, the about box carries the program's icon, and the guide can be read and kept as a copy."""
import os
import re

from e2e import BUILD, check, main

GUIDE = os.path.join(BUILD, "Guide.MT2")
CHAPTERS = ["Getting Started", "The Tree", "Editing and Formatting", "Search", "Bookmarks",
            "The Notes Clipboard", "Branch Files", "Templates and Dropped Files", "Links Between Notes",
            "Single-Note Files and Converters", "Printing", "Saving, Passwords and Auto-Save", "Preferences",
            "Views and the Tray", "Keys"]


def run(t):
    check(os.path.isfile(GUIDE), f"the build made no guide document at {GUIDE}")
    copy = t.file("my guide.mt2")
    app = t.start_app(first=False)   # no settings file at all: a first start

    with t.step("the tip of the day greets the first start"):
        tip = app.window("^Tip Of Today$").activate()
        t.key("Escape")
        app.no_window("^Tip Of Today$")

    with t.step("the guide document is open"):
        win = app.main_window()
        app.wait_title(r"\[ " + re.escape(GUIDE) + r" \]$")
        win.activate()

    with t.step("the about box shows the program's icon above its name"):
        t.key("ctrl+F1")
        about = app.window("^About$").activate()
        x, y, w, h = about.client_area()
        shot = t.screenshot("about")
        # Above the title: the icon's coloured pixels (the dialog and its text are grey and black).
        counts = shot.colours(x + w // 2 - 40, y, x + w // 2 + 40, y + 70)
        coloured = sum(n for c, n in counts.items() if max(c) - min(c) > 80)
        check(coloured > 300, f"no icon above the about box's title ({coloured} coloured pixels)")
        t.key("Escape")
        app.no_window("^About$")

    with t.step("the last chapter is reached from the tree and takes typing"):
        win.activate()
        win.click_tree_row(0)            # the top note; its chapters are open below it
        t.key("End")                     # the last chapter, "Keys"
        t.key("ctrl+Tab")
        t.key("ctrl+End")
        t.type(" Read on the first day.")
        app.wait_title(r"Guide\.MT2 \*\]$")

    with t.step("File > Save As keeps a copy of the guide"):
        t.key("alt+f")
        t.key("a")
        app.file_dialog("^Save As", copy)
        app.wait_title(r"my guide\.mt2 \]$")
        t.wait_file(copy)
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the copy holds every note of the guide, the typing in the last chapter"):
        notes = t.notes(copy)
        check(notes and notes[0]["title"] == "Mirtanel 2000 Guide" and notes[0]["level"] == 0,
              f"the top note is {notes[0] if notes else None}")
        chapters = [n["title"] for n in notes if n["level"] == 1]
        check(chapters == CHAPTERS, f"chapters {chapters}")
        below_tree = []
        for n in notes[notes.index(next(n for n in notes if n["title"] == "The Tree")) + 1:]:
            if n["level"] < 2:
                break
            below_tree.append(n["title"])
        check(below_tree == ["Adding Notes", "Moving and Sorting", "Expanding, Collapsing and Deleting",
                             "Titles and Their Looks"], f"notes below The Tree: {below_tree}")
        empty = [n["title"] for n in notes if len(n.get("body", "")) < 100]
        check(not empty, f"notes without text: {empty}")
        keys = notes[-1]
        check(keys["title"] == "Keys" and keys["body"].endswith("Read on the first day."),
              f"the last note is {keys['title']!r}, ending {keys['body'][-40:]!r}")
        original = [(n["level"], n["title"]) for n in t.notes(GUIDE)]
        check(original == [(n["level"], n["title"]) for n in notes], "the copy's tree differs from the guide's")
        check("Read on the first day." not in t.mt_dump(GUIDE), "the guide itself was changed")


main(run)
