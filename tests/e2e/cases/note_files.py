"""Load From File and Save To File in the built-in formats through the real file dialogs: an RTF
that LibreOffice wrote, typed without its extension, loads with its formatting; Save To File under
a name without extension writes .RTF, which LibreOffice reads back with bold, italic, colour, the
bullet list and the Greek and Cyrillic text; a second export under that name asks before it
replaces the file; a UTF-16 text file without a dot in its name, picked under "All Files", loads as
its text. After each dialog the keyboard is in the note."""
import os
import re
import zipfile

from e2e import check, main

HTML = """<html><body>
<p><b>Bold words</b> and <i>italic words</i> and <span style="color:#ff0000">red words</span></p>
<ul><li>first bullet</li><li>second bullet</li></ul>
<p>Ελληνικά και Кириллица</p>
</body></html>
"""
UNICODE_TEXT = "Текст из Блокнота\r\nsecond line\r\n"


def load(t, app, path, file_type=None, confirm=False):
    t.key("ctrl+l")                                    # Load From File
    if confirm:
        app.answer("alt+y")                            # "This will erase all the information ..."
    app.window("^Choose a format to load in").activate()
    t.key("Return")                                    # "TXT or RTF format", the default button
    app.file_dialog("^Load From File$", path, file_type=file_type)


def save(t, app, path):
    t.key("ctrl+n")                                    # Save To File
    app.window("^Choose a format to save in").activate()
    t.key("Return")
    app.file_dialog("^Save To File$", path)


def odt_styles(content):
    """{style name: its properties' text} and the text of each span with its style, from content.xml."""
    styles = dict(re.findall(r'<style:style style:name="([^"]+)"[^>]*>(.*?)</style:style>', content))
    spans = [(s, re.sub(r"<[^>]+>", "", text)) for s, text in
             re.findall(r'<text:span text:style-name="([^"]+)">(.*?)</text:span>', content)]
    return styles, spans


def run(t):
    with t.step("LibreOffice writes an RTF with formatting"):
        html = t.file("source.html")
        with open(html, "w", encoding="utf-8") as f:
            f.write(HTML)
        rtf_in = t.soffice(html, "rtf:Rich Text Format")
    unicode_file = t.file("NOTEPAD")                 # no dot in the name
    with open(unicode_file, "wb") as f:
        f.write(UNICODE_TEXT.encode("utf-16"))        # with its byte-order mark

    app = t.start_app()
    with t.step("the program starts"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()

    with t.step("Load From File takes the RTF under its name typed without extension"):
        load(t, app, os.path.splitext(rtf_in)[0])
        app.wait_title(r"Untitled \*\]")
        t.type("Typed ")                               # the keyboard is in the note again

    exported = t.file("exported")
    with t.step("Save To File under a name without extension writes .RTF"):
        save(t, app, exported)
        t.wait_file(exported + ".RTF")
        check(not os.path.exists(exported), "a file without extension was written")
        first = os.stat(exported + ".RTF").st_mtime_ns

    with t.step("a second Save To File under that name asks before it replaces the file"):
        win.activate()
        save(t, app, exported)
        app.answer("alt+n")                            # "exported.RTF already exists ... replace it?"
        check(os.stat(exported + ".RTF").st_mtime_ns == first, "the file was replaced after No")

    with t.step("LibreOffice reads the text and its formatting back"):
        odt = t.soffice(exported + ".RTF", "odt:writer8")
        with zipfile.ZipFile(odt) as z:
            content = z.read("content.xml").decode("utf-8")
        styles, spans = odt_styles(content)
        def style_of(words):
            found = [styles.get(s, "") for s, text in spans if words in text]
            check(found, f"LibreOffice reads no \"{words}\" (spans {spans!r})")
            return found[0]
        check('fo:font-weight="bold"' in style_of("Bold words"), "the bold words are not bold")
        check('fo:font-style="italic"' in style_of("italic words"), "the italic words are not italic")
        check('fo:color="#ff0000"' in style_of("red words"), "the red words are not red")
        items = re.findall(r"<text:list-item>(.*?)</text:list-item>", content)
        check(len(items) == 2 and "first bullet" in items[0] and "second bullet" in items[1],
              f"the bullet list reads {items!r}")
        text = re.sub(r"<[^>]+>", "", content)
        check("Typed Bold words" in text, "the typed words are not before the bold ones")
        check("Ελληνικά και Кириллица" in text, "the Greek and Cyrillic text did not survive")

    with t.step("a UTF-16 file without a dot in its name loads under \"All Files\""):
        win.activate()
        load(t, app, unicode_file, file_type="All", confirm=True)
        t.type("Now ")

    doc = t.file("notes.mt2")
    with t.step("the document is saved and the program closes"):
        t.key("ctrl+s")
        app.file_dialog("^Save", doc)
        app.wait_title(r"notes\.mt2 \]")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the note holds the text of the UTF-16 file"):
        body = t.notes(doc)[0]["body"]
        check(body.split("\n")[:2] == ["Now Текст из Блокнота", "second line"], f"the note holds {body!r}")


main(run)
