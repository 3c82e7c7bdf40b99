"""Print With Children Notes to a PDF file through the print dialog: each note of the branch on
pages of its own, in tree order."""
import subprocess

from e2e import check, main, StepFailed

NOTES = [("Root", "Root text here"), ("First", "First child text"), ("Grandchild", "Grandchild text"),
         ("Second", "Second child text")]


def run(t):
    pdf = t.file("branch.pdf")
    app = t.start_app()
    with t.step("a three-level branch is built"):
        win = app.main_window()
        app.wait_title(r"\[ Untitled \]")
        win.activate()
        win.click_editor()
        t.type(NOTES[0][1])                          # the root, "My Notes"
        win.click_tree_row(0)
        win.add_note("F6", "First", NOTES[1][1])
        win.click_tree_row(1)
        win.add_note("F6", "Grandchild", NOTES[2][1])
        win.click_tree_row(1)
        t.key("Left")                                # collapse First: printing covers hidden notes too
        win.add_note("F5", "Second", NOTES[3][1])
        win.click_tree_row(0)

    with t.step("Tools > Print With Children Notes prints to a PDF file"):
        app.menu("Tools", 5)                         # Print With Children Notes
        app.window("^Print$").activate()
        t.key("alt+n")                               # the printer's name box
        t.type("Print")                              # "Print to File (PDF)"
        t.key("alt+f", "ctrl+a")                     # Output file
        t.type(pdf)
        t.key("Return")
        app.no_window("^Print$")
        t.wait_file(pdf, timeout=30)

    with t.step("the PDF holds each note on pages of its own, in tree order"):
        pages = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                               check=True).stdout.split("\f")
        pages = [p for p in pages if p.strip()]
        check(len(pages) == len(NOTES), f"{len(pages)} pages for {len(NOTES)} notes: {pages!r}")
        titles = ["My Notes", "First", "Grandchild", "Second"]
        for page, title, (_, body) in zip(pages, titles, NOTES):
            words = " ".join(page.split())
            check(body in words, f"the page of \"{title}\" does not show its text: {words!r}")
            for other in NOTES:
                if other[1] != body and other[1] in words:
                    raise StepFailed(f"the page of \"{title}\" also shows {other[1]!r}: {words!r}")
    app.kill()


main(run)
