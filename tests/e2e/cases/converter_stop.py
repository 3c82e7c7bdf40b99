"""A conversion that waits on LibreOffice can be stopped: with a stand-in soffice that never ends
on the PATH, Escape in the window ends the wait within seconds (not the converter's two minutes),
the stand-in is ended, nothing is reported and the note keeps its text."""
import os
import stat
import time

from e2e import check, main, poll

# Writes its process id and then waits for ever, as a LibreOffice that hangs would.
STAND_IN = """#!/bin/sh
echo $$ > "$SOFFICE_PID"
exec sleep 600
"""


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A process that has ended but was not waited for yet counts as gone.
    with open(f"/proc/{pid}/stat") as f:
        return f.read().split(") ")[-1][0] != "Z"


def run(t):
    bin_dir = t.file("bin")
    os.makedirs(bin_dir)
    soffice = os.path.join(bin_dir, "soffice")
    with open(soffice, "w") as f:
        f.write(STAND_IN)
    os.chmod(soffice, stat.S_IRWXU)
    pid_file = t.file("soffice.pid")
    # Enough of a .docx for the converter to take it as one.
    docx = t.file("slow.docx")
    with open(docx, "wb") as f:
        f.write(b"PK\x03\x04" + b"\0" * 26 + b"word/document.xml" + b"\0" * 64)

    app = t.start_app(env={"PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                           "SOFFICE_PID": pid_file})
    with t.step("the program starts and the note gets a text"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.type("kept text")

    with t.step("Load From File through the converter starts the stand-in"):
        t.key("ctrl+l")
        app.answer("alt+y")                          # "This will erase all the information ..."
        app.window("^Choose a format to load in").activate()
        t.key("Tab", "space")                        # "Word, HTML or other format"
        app.file_dialog("^Load From File$", docx, file_type="Word 2007")
        app.window("^Import$").activate()
        t.key("Return")                              # OK: "Conversion may lose data."
        poll(lambda: os.path.isfile(pid_file) and os.path.getsize(pid_file) > 0, 30, "the stand-in to start")
        with open(pid_file) as f:
            pid = int(f.read())

    with t.step("Escape stops the conversion within seconds"):
        time.sleep(0.5)
        win.activate()
        start = time.monotonic()
        t.key("Escape")
        poll(lambda: not alive(pid), 10, "the stand-in soffice to be ended")
        check(time.monotonic() - start < 10, "the wait did not end soon after Escape")
        # The window takes input again: a key typed now reaches the note.
        poll(lambda: not t.search_windows("^Import Error$", app.pid), 2, "no error to be shown")
        win.click_editor()
        t.key("ctrl+End")
        t.type(" more")

    doc = t.file("stopped.mt2")
    with t.step("the document is saved and the program closes"):
        t.key("ctrl+s")
        app.file_dialog("^Save", doc)
        app.wait_title(r"stopped\.mt2 \]")
        check(not t.search_windows("^Import Error$", app.pid), "an error was reported after the stop")
        check(app.quit() == 0, "the program did not end cleanly")

    with t.step("the note kept its text"):
        body = t.notes(doc)[0]["body"]
        check(body.strip() == "kept text more", f"the note holds {body!r}")


main(run)
