"""Preferences set through the real dialog, its font dialog included, are kept across a real
restart: a value of each page is changed and OK pressed, the program closes and writes them, the
next start reads them and its close writes them back unchanged. The font is picked with Enter in the
font dialog's style list, which must close the whole font dialog."""
import re

from e2e import check, main

WANTED = {
    "Show Lines": "0",                  # Tree page
    "Tree Indent": "33",
    "Tree Font Name": "DejaVu Serif",
    "Word Wrap": "0",                   # Editor page
    "Save Interval": "420000",          # Other page: 7 minutes
    "Enable Data Compression": "0",
}


def stored(t):
    """The settings the program wrote, name: text."""
    values = {}
    with open(t.settings_path()) as f:
        for line in f:
            m = re.match(r"^([^=\[]+)=(.*)$", line.rstrip("\n"))
            if m:
                values[m.group(1).replace("%20", " ")] = m.group(2)
    return values


def check_stored(t, when):
    got = stored(t)
    wrong = {k: got.get(k) for k, v in WANTED.items() if got.get(k) != v}
    check(not wrong, f"{when}: the settings hold {wrong}, not {({k: WANTED[k] for k in wrong})}")


def open_preferences(app):
    app.menu("View", 7)                             # Preference
    return app.window("^Preference$", dialog=True).activate()


def run(t):
    app = t.start_app()
    with t.step("the program starts"):
        app.main_window()
        app.wait_title(r"\[ Untitled \]")

    # The dialog opens with the focus on its page tabs; Left and Right change the page and keep
    # the focus there, and each page's controls follow the tabs in the focus order.
    with t.step("Tree page: Show Lines off, indent 33"):
        open_preferences(app)
        t.key("Tab", "space")                       # Show Lines
        t.key("Tab", "Tab", "Tab", "ctrl+a")        # Show Root, Show Buttons, the indent box
        t.type("33")

    with t.step("Set Default Font: a name typed, Enter in the style list closes the whole font dialog"):
        t.key("Tab", "space")                       # Set Default Font
        app.window("^Font$", dialog=True).activate()
        t.type("DejaVu Serif")                      # into the name box
        t.key("Tab")                                # the style list
        t.key("Return")
        app.no_window("^Font$", timeout=5)
        app.window("^Preference$", dialog=True).activate()

    with t.step("Editor page: Word Wrap off"):
        t.key(*["shift+Tab"] * 5, "Right")          # back to the tabs, the next page
        t.key("Tab", "Tab", "Tab", "Tab", "space")  # example, Auto URL Detection, Disable Links, Word Wrap

    with t.step("Other page: auto-save every 7 minutes, compression off; OK"):
        t.key(*["shift+Tab"] * 4, "Right")
        t.key("Tab", "ctrl+a")                      # the interval box
        t.type("7")
        t.key("Tab", "space")                       # Enable Data Compression
        t.key("Return")                             # OK
        app.no_window("^Preference$")

    with t.step("the close writes every changed value"):
        check(app.quit(save_changes=False) == 0, "the program did not end cleanly")
        check_stored(t, "after the first close")

    app = t.start_app()
    with t.step("the next start reads them and its close writes them back"):
        app.main_window()
        app.wait_title(r"\[ Untitled \]")
        open_preferences(app)
        t.key("Escape")                             # Cancel: nothing applied
        app.no_window("^Preference$")
        check(app.quit(save_changes=False) == 0, "the program did not end cleanly")
        check_stored(t, "after the second close")


main(run)
