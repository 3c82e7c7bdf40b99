"""Load From File of a .docx through the format chooser and the LibreOffice converter, then Save To
File as .odt and as .docx; LibreOffice reads the text back. The program runs under its real name,
"Mirtanel 2000", blank included, which its converter's private folders must cope with."""
import os

from e2e import check, main, poll, StepFailed

TEXT = ["Converted from Word by the real LibreOffice", "Second paragraph: 42 apples"]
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


def run(t):
    source_txt = t.file("known.txt")
    with open(source_txt, "w") as f:
        f.write("\n".join(TEXT) + "\n")
    with t.step("LibreOffice makes a .docx of a known text"):
        docx = t.soffice(source_txt, "docx:MS Word 2007 XML")

    app = t.start_app()
    with t.step("the program starts"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()

    with t.step("Load From File of the .docx through the converter"):
        t.key("ctrl+l")
        app.window("^Choose a format to load in").activate()
        t.key("Tab", "space")                        # "Word, HTML or other format"
        app.file_dialog("^Load From File$", docx, file_type="Word 2007")
        app.window("^Import$").activate()
        t.key("Return")                              # OK: "Conversion may lose data."
        wait_converted(app, "Import Error", lambda: win.title().endswith("Untitled *]"))

    odt_out, docx_out = t.file("exported.odt"), t.file("exported-word.docx")
    with t.step("Save To File as .odt through the converter"):
        export(t, app, odt_out, "OpenDocument")
    with t.step("Save To File as .docx through the converter"):
        export(t, app, docx_out, "Word 2007")

    doc = t.file("converted.mt2")
    with t.step("the document is saved and the program closes"):
        win.activate()
        t.key("ctrl+s")
        app.file_dialog("^Save", doc)
        app.wait_title(r"converted\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the note holds the text of the .docx"):
        body = t.notes(doc)[0]["body"]
        check(body.split("\n")[:2] == TEXT, f"the note holds {body!r}")

    for path in (odt_out, docx_out):
        with t.step(f"LibreOffice reads the text back from {os.path.basename(path)}"):
            lines = [line for line in t.soffice_text(path).split("\n") if line.strip()]
            check(lines == TEXT, f"LibreOffice reads {lines!r}")


main(run)
