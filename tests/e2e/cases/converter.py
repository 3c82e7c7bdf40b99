"""Load From File of a .docx through the format chooser and the LibreOffice converter, then Save To
File as .odt and as .docx; LibreOffice reads the text back; then Load From File of an .odt into a
second note. The program runs under its real name, "Mirtanel 2000", blank included, and with a
temporary folder whose name has a blank: the converter's private folders must cope with both."""
import os

from e2e import check, main, poll, StepFailed

TEXT = ["Converted from Word by the real LibreOffice", "Second paragraph: 42 apples"]
ODT_TEXT = ["Converted from OpenDocument", "Its own second line: 7 pears"]
# LibreOffice's own conversion may take long on a busy machine, but well under the converter's
# two minutes, after which it gives up with "Conversion failed".
CONVERSION = 90


def wait_converted(app, error_title, done):
    """Waits until done() holds, failing at once when the program reports an error."""
    def finished():
        if app.case.search_windows("^" + error_title + "$", app.pid):
            raise StepFailed(f"the program reported an error (\"{error_title}\")")
        return done()
    poll(finished, CONVERSION, "the conversion to end", interval=0.3)


def export(t, app, path, file_type):
    t.key("ctrl+n")                                  # Save To File
    app.window("^Choose a format to save in").activate()
    t.key("Tab", "space")                            # "Word, HTML or other format"
    app.file_dialog("^Save To File$", path, file_type=file_type)
    app.window("^Export$").activate()
    t.key("Return")                                  # OK: "Conversion may lose data."
    wait_converted(app, "Export Error", lambda: os.path.isfile(path) and os.path.getsize(path) > 0)
    t.wait_file(path)


def import_file(t, app, path, file_type):
    t.key("ctrl+l")                                  # Load From File
    app.window("^Choose a format to load in").activate()
    t.key("Tab", "space")                            # "Word, HTML or other format"
    app.file_dialog("^Load From File$", path, file_type=file_type)
    app.window("^Import$").activate()
    t.key("Return")                                  # OK: "Conversion may lose data."


def known_text(t, name, lines):
    path = t.file(name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def run(t):
    with t.step("LibreOffice makes a .docx and an .odt of known texts"):
        docx = t.soffice(known_text(t, "known.txt", TEXT), "docx:MS Word 2007 XML")
        odt = t.soffice(known_text(t, "known-odt.txt", ODT_TEXT), "odt:writer8")

    # soffice takes its profile folder as a URL, where a raw blank makes it hang.
    tmp = os.path.join(t.tmpdir, "Mirtanel 2000 temp")
    os.makedirs(tmp)
    app = t.start_app(env={"TMPDIR": tmp})
    with t.step("the program starts"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()

    with t.step("Load From File of the .docx through the converter"):
        import_file(t, app, docx, "Word 2007")
        wait_converted(app, "Import Error", lambda: win.title().endswith("Untitled *]"))

    odt_out, docx_out = t.file("exported.odt"), t.file("exported-word.docx")
    with t.step("Save To File as .odt through the converter"):
        export(t, app, odt_out, "OpenDocument")
    with t.step("Save To File as .docx through the converter"):
        export(t, app, docx_out, "Word 2007")

    doc = t.file("converted.mt2")
    with t.step("the document is saved"):
        win.activate()
        t.key("ctrl+s")
        app.file_dialog("^Save", doc)
        app.wait_title(r"converted\.mt2 \]")

    with t.step("a second note is added and the document saved again"):
        win.activate()
        win.add_note("F6", "From ODT")            # a child: the root has no siblings
        app.wait_title(r"converted\.mt2 \*\]")
        t.key("ctrl+s")
        app.wait_title(r"converted\.mt2 \]")

    with t.step("Load From File of the .odt into the second note through the converter"):
        win.click_editor()
        import_file(t, app, odt, "OpenDocument")
        wait_converted(app, "Import Error", lambda: win.title().endswith("converted.mt2 *]"))

    with t.step("the document is saved and the program closes"):
        win.activate()
        t.key("ctrl+s")
        app.wait_title(r"converted\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the first note holds the text of the .docx"):
        notes = t.notes(doc)
        body = notes[0]["body"]
        check(body.split("\n")[:2] == TEXT, f"the note holds {body!r}")

    with t.step("the second note holds the text of the .odt"):
        check([n["title"] for n in notes] == ["My Notes", "From ODT"], f"the notes are {notes!r}")
        body = notes[1]["body"]
        check(body.split("\n")[:2] == ODT_TEXT, f"the note holds {body!r}")

    for path in (odt_out, docx_out):
        with t.step(f"LibreOffice reads the text back from {os.path.basename(path)}"):
            lines = [line for line in t.soffice_text(path).split("\n") if line.strip()]
            check(lines == TEXT, f"LibreOffice reads {lines!r}")


main(run)
