"""A document whose tree and note colours are not the window colour shows them in the tree and the
editor as soon as it opens, and keeps them when the focus moves; a document with window colours
opened next shows the window colour again; Preference > Editor > "Use System Default Font&Color"
then OK gives the editor the window colour."""
from e2e import check, main, poll

TREE = (255, 236, 179)   # the tree's background in the coloured document
NOTE = (204, 255, 204)   # the editor's


def bgr(rgb):
    """A colour as the settings store it (0x00BBGGRR, written as a number)."""
    return f"{rgb[2] << 16 | rgb[1] << 8 | rgb[0]}.0"


def pane_colours(win):
    """(tree, editor): the colour most of each pane shows now."""
    p = win.panes()
    shot = win.case.screenshot("colours")
    return shot.dominant(*p.tree), shot.dominant(*p.editor)


def wait_colours(win, tree, editor, what, timeout=10):
    """Waits, without touching the program, until the tree and the editor show these colours."""
    seen = [None]
    def shown():
        seen[0] = pane_colours(win)
        return seen[0] == (tree, editor)
    try:
        poll(shown, timeout, what, interval=0.5)
    except Exception as e:
        if seen[0] is None:
            raise
        wrong = [f"the {pane} shows {got}, not {want}" for pane, got, want in
                 zip(("tree", "editor"), seen[0], (tree, editor)) if got != want]
        check(False, f"{what}: {', '.join(wrong)}")


def save_new_document(t, path, settings):
    """A new document of one note made under settings and saved at path; the panes' colours while
    it was shown."""
    t.write_settings(settings)
    app = t.start_app()
    win = app.main_window()
    app.wait_title(r"\[ Untitled \]")
    win.activate()
    win.click_tree_row(0)
    win.add_note("F6", "Alpha", "alpha body")
    colours = pane_colours(win)
    t.key("ctrl+s")
    app.file_dialog("^Save", path)
    app.wait_title(path.rsplit("/", 1)[1].replace(".", r"\.") + r" \]")
    check(app.quit() == 0, "the program did not end cleanly")
    return colours


def open_file(app, path):
    app.menu("File", 1)                              # Open
    app.file_dialog("^Open File$", path)
    app.wait_title(path.rsplit("/", 1)[1].replace(".", r"\.") + r" \]")


def run(t):
    coloured, plain = t.file("coloured.mt2"), t.file("plain.mt2")
    plain_settings = {"Show Tip On Start": False, "Recent File 1": "Untitled"}   # a new document, not the guide
    with t.step("a document with a tree colour and a note colour is saved"):
        shown = save_new_document(t, coloured, dict(plain_settings, **{"Tree Background Color": bgr(TREE),
                                                                       "Note Background Color": bgr(NOTE)}))
        check(shown == (TREE, NOTE), f"a new document under coloured settings shows {shown}")
    with t.step("a document with window colours is saved"):
        window, window_editor = save_new_document(t, plain, plain_settings)
        check(window == window_editor and window not in (TREE, NOTE),
              f"a new document shows the tree in {window} and the editor in {window_editor}")

    t.write_settings(plain_settings)
    app = t.start_app(coloured)
    with t.step("the coloured document shows its colours as soon as it opens"):
        win = app.main_window()
        app.wait_title(r"coloured\.mt2 \]")
        wait_colours(win, TREE, NOTE, "the colours of the opened document")

    with t.step("the colours stay when the editor and then the tree get the focus"):
        win.activate()
        win.click_tree_row(1)
        win.click_editor()
        wait_colours(win, TREE, NOTE, "the colours with the focus in the editor", timeout=3)
        win.click_tree_row(0)
        wait_colours(win, TREE, NOTE, "the colours with the focus in the tree", timeout=3)

    with t.step("File > Open of the document with window colours shows the window colour"):
        open_file(app, plain)
        wait_colours(win, window, window, "the window colour in the second document")

    with t.step("File > Open of the coloured document shows its colours again"):
        open_file(app, coloured)
        wait_colours(win, TREE, NOTE, "the colours of the reopened document")

    with t.step("Preference > Editor > Use System Default Font&Color, OK: the editor takes the window colour"):
        app.menu("View", 7)                          # Preference
        dlg = app.window("^Preference$", dialog=True).activate()
        t.key("ctrl+Tab")                            # the Editor page
        x0, y0, w, h = dlg.geometry()
        # The example note shows the note colour; the page's last button sits at its bottom, to its right.
        example = poll(lambda: t.screenshot("editor-page").find(NOTE, x0, y0, x0 + w, y0 + h), 10,
                       "the editor page's example in the note colour")
        t.click((example[2] + x0 + w) // 2, example[3] - 10)
        poll(lambda: t.screenshot("example").find(NOTE, x0, y0, x0 + w, y0 + h) is None, 5,
             "the editor page's example to lose the note colour after a click on Use System Default Font&Color")
        # The click left the focus on that button, and Enter presses the focused button: back to
        # the Word Wrap box (before Set Default Font and Set Default Back Color), where Enter is OK.
        t.key("shift+Tab", "shift+Tab", "shift+Tab", "Return")
        app.no_window("^Preference$")
        wait_colours(win, TREE, window, "the colours after Use System Default Font&Color")
        check(app.quit(save_changes=False) == 0, "the program did not end cleanly")


main(run)
