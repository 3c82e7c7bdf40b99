"""Bookmark groups as a user keeps them: groups named through the real input box (Cancel and an empty
name add none), notes marked with F9, a group chosen in the drop-down list (the keyboard then goes
to the note), a tab clicked to select its note; saved, and after the next start the groups and tabs
are back and work."""
from e2e import NotYet, check, main, poll, text_runs


def bar_tabs(t, win):
    """The bookmark bar as the screen shows it: (y of its middle row, x of the group list, [(left,
    right) of each tab's title]). Found from the dark (text) pixels of the bar's rows above the
    status bar: the row of the group box titles, then the row of the list, buttons and tabs."""
    x0, y0, w, h = win.geometry()
    shot = t.screenshot("bookmark bar")
    def dark(x, y):
        return sum(shot.pixel(x, y)) < 250
    bottom = y0 + h
    rows = [y for y in range(bottom - 90, bottom) if any(dark(x, y) for x in range(x0, x0 + w, 1))]
    bands = text_runs(rows, 2)
    if len(bands) < 3:
        raise NotYet(f"the bookmark bar shows {len(bands)} rows of text")
    titles, middle = bands[-3], bands[-2]   # the last band is the status bar
    # "Bookmark Groups", then "Bookmarks": the tab strip starts below the second title.
    heads = text_runs([x for x in range(x0, x0 + w) if any(dark(x, y) for y in range(titles[0], titles[1] + 1))], 8)
    if len(heads) < 2:
        raise NotYet("the bookmark bar's group titles are not painted yet")
    strip = heads[1][0]
    y = (middle[0] + middle[1]) // 2
    runs = text_runs([x for x in range(strip, x0 + w - 40)
                      if any(dark(x, yy) for yy in range(middle[0], middle[1] + 1))], 10)
    # The first run is the Mark button's icon; each further one is a tab's title.
    return y, x0 + 30, [tuple(r) for r in runs[1:]]


def wait_tabs(t, win, count):
    return poll(lambda: (lambda b: len(b[2]) == count and b)(bar_tabs(t, win)), 10,
                f"{count} tabs in the bookmark bar", interval=0.3)


def add_group(app, t, name):
    app.menu("Bookmark", 2)                     # Add A Group
    app.answer("Return", text=name)


def run(t):
    path = t.file("marks.mt2")
    app = t.start_app()
    with t.step("the program starts; three notes are added"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.add_note("F6", "Alpha")
        win.add_note("F5", "Beta")
        win.add_note("F5", "Gamma")
        win.wait_selected_row(3)

    with t.step("Add A Group: Cancel and an empty name add no group, a typed name does"):
        app.menu("Bookmark", 2)
        app.answer("Escape", text="never")
        app.menu("Bookmark", 2)
        app.answer("Return")
        add_group(app, t, "Work")

    with t.step("F9 marks Alpha and Gamma in Work: two tabs"):
        win.activate()
        t.key("F9")                              # Gamma, still selected
        win.click_tree_row(1)
        win.wait_selected_row(1)
        t.key("F9")
        wait_tabs(t, win, 2)

    with t.step("a second group takes Beta; its strip shows one tab"):
        add_group(app, t, "Home")
        win.click_tree_row(2)
        win.wait_selected_row(2)
        t.key("F9")
        wait_tabs(t, win, 1)

    with t.step("Work chosen in the drop-down list: its tabs, and the keys go into the note"):
        y, list_x, _ = bar_tabs(t, win)
        app.click_popup(lambda: t.click(list_x, y), "the group list")
        t.key("Up", "Return")
        wait_tabs(t, win, 2)
        t.type("typed")

    with t.step("clicks on Work's tabs select Gamma, then Alpha"):
        y, _, tabs = wait_tabs(t, win, 2)
        t.click((tabs[0][0] + tabs[0][1]) // 2, y)
        win.wait_selected_row(3)                 # Gamma, marked first
        t.click((tabs[1][0] + tabs[1][1]) // 2, y)
        win.wait_selected_row(1)

    with t.step("Ctrl+S saves; the program closes"):
        t.key("ctrl+s")
        app.file_dialog("^Save", path)
        app.wait_title(r"marks\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the file holds both groups and their notes; the typed text went into Beta"):
        dump = t.mt_dump(path)
        groups = [line for line in dump.split("\n") if line.startswith("group ")]
        check(groups == ['group 0 "Work": #4 "Gamma" #2 "Alpha"', 'group 1 "Home": #3 "Beta"'],
              f"saved groups: {groups}")
        bodies = {n["title"]: n["body"] for n in t.notes(path)}
        check(bodies.get("Beta") == "typed", f"the notes' bodies: {bodies}")

    app = t.start_app()
    with t.step("the next start shows Work's two tabs; clicking them selects their notes"):
        win = app.main_window()
        app.wait_title(r"marks\.mt2 \]")
        win.activate()
        win.wait_selected_row(0)
        y, _, tabs = wait_tabs(t, win, 2)
        t.click((tabs[0][0] + tabs[0][1]) // 2, y)
        win.wait_selected_row(3)                 # Gamma, marked first
        t.click((tabs[1][0] + tabs[1][1]) // 2, y)
        win.wait_selected_row(1)

    with t.step("F9 takes Alpha out of Work; saved and closed"):
        t.key("F9")
        wait_tabs(t, win, 1)
        t.key("ctrl+s")
        app.wait_title(r"marks\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")
        groups = [line for line in t.mt_dump(path).split("\n") if line.startswith("group ")]
        check(groups == ['group 0 "Work": #4 "Gamma"', 'group 1 "Home": #3 "Beta"'], f"saved groups: {groups}")


main(run)
