"""A View menu command given while a title is edited in place, from the keyboard or with the mouse,
closes the title editor and leaves the keyboard with the tree: the arrow keys move the selection
at once, with no click needed first."""
from e2e import main


def run(t):
    app = t.start_app()
    with t.step("a child note is added and selected"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.add_note("F6", "Child")
        win.wait_selected_row(1)

    with t.step("F2, a new title typed, View > Bookmark Bar from the keyboard; Up then moves the selection"):
        t.key("F2")
        t.type("Renamed")
        t.key("alt+v", "Down", "Down", "Down", "Return")   # the menu opens on its first item
        t.key("Up")
        win.wait_selected_row(0)

    with t.step("F2, a new title typed, View > Bookmark Bar with the mouse; Up then moves the selection"):
        t.key("Down")
        win.wait_selected_row(1)
        # A menu that has had the keyboard takes it again when it opens, also for the mouse.
        t.key("alt+v", "Down", "Escape", "Escape")
        t.key("F2")
        t.type("Again")
        app.menu("View", 3)                                 # Bookmark Bar
        win.activate()
        t.key("Up")
        win.wait_selected_row(0)

    app.quit(save_changes=False)


main(run)
