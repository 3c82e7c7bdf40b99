"""Helpers for the end-to-end cases: the built program under Xvfb and openbox, driven by xdotool.

A case is a script in cases/ that calls main(run); run(t) gets a Case with its own X display,
window manager, HOME and XDG folders. Every wait polls with a deadline. A failing step names
itself, and the case keeps its screenshots and logs under build/e2e/<case>/.
"""
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("MT_BUILD_DIR", os.path.join(ROOT, "build"))
PROGRAM = os.path.join(BUILD, "mirtanel2000")
MT_DUMP = os.path.join(BUILD, "mt-dump")
APP_NAME = "Mirtanel 2000"
# Deadlines are generous: the suite shares the machine with parallel cases and soffice.
SLOW = float(os.environ.get("MT_E2E_SLOW", "1"))


class StepFailed(Exception):
    pass


class NotYet(Exception):
    """The screen does not show it yet: poll() tries again, a step fails with it."""


def deadline(seconds):
    return time.monotonic() + seconds * SLOW


def poll(predicate, timeout, what, interval=0.1):
    """Calls predicate until it gives something true and returns that; fails with what after timeout."""
    end = deadline(timeout)
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except StepFailed:
            raise
        except Exception as e:  # a predicate may fail while the state is still changing
            last_error = e
        if time.monotonic() > end:
            extra = f" (last error: {last_error})" if last_error else ""
            raise StepFailed(f"timed out after {timeout * SLOW:.0f} s waiting for {what}{extra}")
        time.sleep(interval)


def run(args, env=None, timeout=60, check=True, input=None):
    """Runs a tool to its end; its standard output as text."""
    p = subprocess.run(args, env=env, input=input, capture_output=True, text=True, timeout=timeout * SLOW)
    if check and p.returncode != 0:
        raise StepFailed(f"{' '.join(args)} failed ({p.returncode}): {p.stderr.strip() or p.stdout.strip()}")
    return p.stdout


class Screenshot:
    """One picture of the whole screen, its pixels read once through ImageMagick."""

    def __init__(self, path):
        self.path = path
        size = run(["identify", "-format", "%w %h", path]).split()
        self.width, self.height = int(size[0]), int(size[1])
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, timeout=60).stdout
        if len(raw) != self.width * self.height * 3:
            raise StepFailed(f"could not read the pixels of {path}")
        self.raw = raw

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def colours(self, x0, y0, x1, y1):
        """How often each colour appears in the rectangle (x1, y1 excluded)."""
        counts = {}
        for y in range(max(0, y0), min(self.height, y1)):
            row = y * self.width * 3
            for x in range(max(0, x0), min(self.width, x1)):
                i = row + x * 3
                c = tuple(self.raw[i:i + 3])
                counts[c] = counts.get(c, 0) + 1
        return counts

    def find(self, colour, x0=0, y0=0, x1=None, y1=None):
        """The bounding box (left, top, right, bottom) of the pixels of exactly colour, or None."""
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        target = bytes(colour)
        box = None
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.raw[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            i = row.find(target)
            while i != -1 and i % 3:
                i = row.find(target, i + 1)
            if i == -1:
                continue
            j = row.rfind(target)
            while j % 3:
                j = row.rfind(target, 0, j + 2)
            l, r = x0 + i // 3, x0 + j // 3
            box = (l, y, r, y) if box is None else (min(box[0], l), box[1], max(box[2], r), y)
        return box

    def dominant(self, x0, y0, x1, y1):
        counts = self.colours(x0, y0, x1, y1)
        return max(counts, key=counts.get) if counts else None


def is_highlight(c):
    """The selection colour of a tree row or of selected text (Qt's blue of the Fusion style)."""
    return c[2] > c[0] + 60 and c[2] > 120


class Panes:
    """Where the tree and the editor are on the screen, found from their frames in a screenshot.
    tree and editor are (left, top, right, bottom) of the insides of their frames."""

    FRAME = (184, 184, 184)

    def __init__(self, shot, win):
        x0, y0, w, h = win.geometry()
        mid = y0 + h // 2
        xs = [x for x in range(x0, x0 + w) if shot.pixel(x, mid) == self.FRAME]
        # Frames come in pairs: tree left/right, then editor left/right.
        edges = [x for i, x in enumerate(xs) if i == 0 or xs[i - 1] != x - 1]
        if len(edges) < 4:
            raise NotYet(f"could not find the tree and the editor on the screen (frames at {edges})")
        def box(left, right):
            col = left + 5
            ys = [y for y in range(y0, y0 + h) if shot.pixel(col, y) == self.FRAME]
            return left + 1, ys[0] + 1, right - 1, ys[-1] - 1
        self.tree = box(edges[0], edges[1])
        self.editor = box(edges[2], edges[3])

    def tree_selection(self, shot):
        """(top, bottom) of the selected tree row, None when no row looks selected."""
        left, top, right, bottom = self.tree
        x = right - 3
        ys = [y for y in range(top, bottom) if is_highlight(shot.pixel(x, y))]
        # The first run only: a window over the tree may show more blue further down.
        runs = text_runs(ys, 1)
        return tuple(runs[0]) if runs else None


class Window:
    def __init__(self, case, wid):
        self.case = case
        self.id = wid

    def __repr__(self):
        return f"window {self.id} \"{self.title()}\""

    def title(self):
        return self.case.xdotool("getwindowname", self.id).strip()

    def geometry(self):
        """(x, y, width, height) of the client area on the screen."""
        # xwininfo, since xdotool's position of a framed window is off by the frame.
        out = run(["xwininfo", "-id", self.id], env=self.case.env())
        v = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)", out, re.M))
        return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]),
                int(v["Height"]))

    def client_area(self):
        """(x, y, width, height) of the client area as the X server places it (xwininfo); under
        openbox this is exact, where xdotool's geometry is off by the frame."""
        out = run(["xwininfo", "-id", self.id], env=self.case.env())
        v = {k: int(re.search(k + r":\s+(-?\d+)", out).group(1))
             for k in ["Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"]}
        return v["Absolute upper-left X"], v["Absolute upper-left Y"], v["Width"], v["Height"]

    def exists(self):
        return self.case.xdotool("getwindowname", self.id, check=False) != ""

    def activate(self):
        """Raises the window and gives it the keyboard, as a click on its frame would."""
        def active():
            self.case.xdotool("windowactivate", self.id, check=False)
            return self.case.active_window_id() == self.id
        poll(active, 10, f"{self!r} to become active", interval=0.2)
        return self

    def click(self, x, y, button=1, double=False):
        """A click at (x, y) of the client area."""
        self.case.xdotool("mousemove", "--window", self.id, str(x), str(y))
        self.case.click_here(button, double)
        return self

    def panes(self):
        """The tree and the editor of a main window, once they are painted."""
        return poll(lambda: Panes(self.case.screenshot("panes"), self), 15, "the tree and the editor to be painted",
                    interval=0.3)

    def click_editor(self, x=None, y=None):
        """A click into the editor: at (x, y) inside it, else below its text."""
        left, top, right, bottom = self.panes().editor
        self.case.click(left + (x if x is not None else (right - left) // 2),
                        top + (y if y is not None else (bottom - top) * 3 // 4))

    def add_note(self, key, title, body=None):
        """Adds a note with key (F5 after, F6 as child, F7 before the selected one), names it in the
        title editor and, when body is given, clicks into the editor and types it."""
        self.case.key(key)
        self.case.type(title)
        self.case.key("Return")
        if body is not None:
            self.click_editor()
            self.case.type(body)

    def tree_rows(self):
        """(index of the selected visible row, row height, y of the first row's top) as the tree
        shows them now; rows are as high as the selected one."""
        p = self.panes()
        sel = p.tree_selection(self.case.screenshot("tree"))
        if not sel:
            raise NotYet("no tree row looks selected, so the row height is unknown")
        height = sel[1] - sel[0] + 1
        first = p.tree[1] + (sel[0] - p.tree[1]) % height
        return (sel[0] - first) // height, height, first, p

    def selected_row(self):
        """The index of the selected visible row of the tree (0 is the top one)."""
        return self.tree_rows()[0]

    def wait_selected_row(self, row, timeout=10):
        poll(lambda: self.selected_row() == row, timeout, f"tree row {row} to be selected", interval=0.2)

    def click_tree_row(self, row):
        """A click on the row-th visible row of the tree (0 is the top one)."""
        _, height, first, p = poll(self.tree_rows, 10, "a selected tree row")
        self.case.click(p.tree[2] - 10, first + row * height + height // 2)


class App:
    """One running copy of the program."""

    def __init__(self, case, proc, log_path):
        self.case = case
        self.proc = proc
        self.log_path = log_path

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def main_window(self, timeout=30):
        """The main window, once its caption shows a document."""
        return self.window(r"^" + re.escape(APP_NAME) + r" - \[", timeout)

    def window(self, title_regex, timeout=20, dialog=False):
        """A visible window of this program whose title matches title_regex; with dialog, only a
        dialog window (a message box, a prompt), never the main window."""
        def find():
            if not self.running():
                raise StepFailed(f"the program ended ({self.proc.returncode}) while waiting for \"{title_regex}\"")
            for wid in self.case.search_windows(title_regex, pid=self.pid):
                if not dialog or self.case.is_dialog(wid):
                    return Window(self.case, wid)
            return None
        return poll(find, timeout, f"a {'dialog' if dialog else 'window'} titled /{title_regex}/")

    def no_window(self, title_regex, timeout=20):
        """Waits until no visible window of this program matches title_regex."""
        poll(lambda: not self.case.search_windows(title_regex, pid=self.pid), timeout,
             f"no window titled /{title_regex}/ to remain")

    def wait_title(self, title_regex, timeout=20):
        """Waits for the main window's caption to match; returns the caption."""
        win = self.main_window(timeout)
        return poll(lambda: re.search(title_regex, win.title()) and win.title(), timeout,
                    f"the caption to match /{title_regex}/ (it is \"{win.title()}\")")

    def file_dialog(self, title_regex, path, file_type=None, timeout=20):
        """Answers Qt's file dialog: picks the file type whose name starts with file_type (when
        given), types path into the name box and presses Enter."""
        dlg = self.window(title_regex, timeout).activate()
        time.sleep(0.3)   # the dialog lays itself out before it takes keys
        if file_type:
            # "Files of type" follows the name box; its list finds an item by its first letters.
            self.case.key("alt+n", "Tab", "space")
            self.case.type(file_type)
            self.case.key("Return")
        self.case.key("alt+n", "ctrl+a")
        self.case.type(path)
        self.case.key("Return")
        poll(lambda: not dlg.exists() or not self.case.search_windows("^" + re.escape(dlg.title()) + "$", self.pid),
             timeout, f"the file dialog /{title_regex}/ to close")

    def question(self, timeout=20):
        """The program's message box or prompt (a dialog titled with the program's name), active."""
        return self.window("^" + re.escape(APP_NAME) + "$", timeout, dialog=True).activate()

    def answer(self, *keys, text=None, timeout=20):
        """Answers the program's message box or prompt: types text (when given), then presses
        keys (alt+y for Yes, alt+n for No, Return, Escape) and waits until it has closed."""
        box = self.question(timeout)
        if text is not None:
            self.case.type(text)
        self.case.key(*keys)
        poll(lambda: not box.exists() or box.id not in self.case.search_windows("", pid=self.pid),
             timeout, "the message box to close")

    MENUS = ["File", "Tree", "Note", "View", "Format", "Bookmark", "Search", "Tools", "Help"]

    def menu(self, top, *rows):
        """Runs a command of the menu bar with the mouse: a click on the top menu's title, then
        on the row-th item of each (sub)menu, counting every item shown, disabled ones too (not
        the separators). Without rows the menu is only opened."""
        win = self.main_window().activate()
        x0, y0, w, h = win.geometry()
        # The menu bar's titles: runs of dark (text) pixels along its band, words apart.
        shot = self.case.screenshot("menubar")
        words = text_runs([x for x in range(x0, x0 + min(w, 900))
                           if any(sum(shot.pixel(x, y)) < 250 for y in range(y0 + 2, y0 + 19))], 8)
        if len(words) < len(self.MENUS):
            raise StepFailed(f"the menu bar shows {len(words)} titles, not {len(self.MENUS)}")
        left, right = words[self.MENUS.index(top)]
        self.click_popup(lambda: self.case.click((left + right) // 2, y0 + 10), f"the {top} menu")
        for row in rows:
            self.click_menu_row(row)

    def popups(self):
        """Ids of this program's visible windows that have no title (menus, lists)."""
        titled = set(self.case.xdotool("search", "--all", "--onlyvisible", "--pid", self.pid, "--name", ".",
                                       check=False).split())
        return [w for w in self.case.search_windows("", pid=self.pid) if w not in titled]

    def click_popup(self, action, what):
        before = set(self.popups())
        action()
        self.popup = Window(self.case, poll(lambda: next((p for p in self.popups() if p not in before), None),
                                            10, f"{what} to open"))
        return self.popup

    def click_menu_row(self, row):
        """A click on the row-th item of the menu opened last."""
        x0, y0, w, h = self.popup.geometry()
        shot = self.case.screenshot("menu")
        # Text of an item, enabled (dark) or not (grey), from the check-mark column to the shortcuts.
        ys = [y for y in range(y0 + 2, y0 + h - 2)
              if any(sum(shot.pixel(x, y)) < 600 for x in range(x0 + 24, x0 + min(w - 10, 160)))]
        items = [r for r in text_runs(ys, 3) if r[1] - r[0] >= 5]
        if row >= len(items):
            raise StepFailed(f"the menu shows {len(items)} items, not {row + 1}")
        y = (items[row][0] + items[row][1]) // 2
        before = set(self.popups())
        self.case.click(x0 + 60, y)
        # An item with a submenu opens it; any other closes the menu.
        time.sleep(0.3)
        new = [p for p in self.popups() if p not in before]
        if new:
            self.popup = Window(self.case, new[0])

    def quit(self, timeout=20, save_changes=None):
        """Closes the main window as a user would (Alt+F4), says Yes to "Are you sure you want to
        quit?", answers a question to save changes when save_changes is True or False, and waits
        for the end; the exit status."""
        self.main_window().activate()
        self.case.key("alt+F4")
        self.answer("alt+y", timeout=timeout)
        if save_changes is not None:
            self.answer("alt+y" if save_changes else "alt+n", timeout=timeout)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout * SLOW)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"the program did not end within {timeout * SLOW:.0f} s")

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait(10)


class Case:
    def __init__(self, name):
        self.name = name
        self.out = os.path.join(BUILD, "e2e", name)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.tmp = tempfile.mkdtemp(prefix=f"mt-e2e-{name}-")
        self.home = os.path.join(self.tmp, "home")
        self.files = os.path.join(self.tmp, "files")   # where a case keeps its documents
        self.xdg = {k: os.path.join(self.tmp, d) for k, d in [
            ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
            ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")]}
        self.tmpdir = os.path.join(self.tmp, "tmp")   # TMPDIR: what the program leaves behind stays here
        for d in [self.home, self.files, self.tmpdir, *self.xdg.values()]:
            os.makedirs(d, mode=0o700)
        self.apps = []
        self.procs = []
        self.shots = 0
        self.display = None
        self.current_step = None

    # --- the desktop ---------------------------------------------------------------------------

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "QT_", "DBUS_", "SESSION_MANAGER", "WAYLAND_"))}
        env.update(self.xdg)
        env.update(HOME=self.home, DISPLAY=self.display, TMPDIR=self.tmpdir, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   # No desktop portal or session bus: Qt's own dialogs, as on a bare desktop.
                   DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1")
        env.update(extra)
        return env

    def start_desktop(self, width=1280, height=1024):
        # Xvfb picks a free display itself and names it on a pipe, so parallel cases never collide.
        r, w = os.pipe()
        log = open(os.path.join(self.out, "xvfb.log"), "w")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=log, stderr=log)
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        end = deadline(30)
        while not number.endswith(b"\n"):
            if time.monotonic() > end or xvfb.poll() is not None:
                raise StepFailed("Xvfb did not start (see xvfb.log)")
            chunk = os.read(r, 16)
            if not chunk:
                raise StepFailed("Xvfb did not name its display (see xvfb.log)")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        wm_log = open(os.path.join(self.out, "openbox.log"), "w")
        self.procs.append(subprocess.Popen(["openbox"], env=self.env(), stdout=wm_log, stderr=wm_log))
        poll(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(), check=False), 20, "openbox to start")

    def xdotool(self, *args, check=True):
        p = subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True,
                           timeout=30 * SLOW)
        if check and p.returncode != 0:
            raise StepFailed(f"xdotool {' '.join(map(str, args))} failed: {p.stderr.strip()}")
        return p.stdout if p.returncode == 0 else ""

    def search_windows(self, title_regex, pid=None):
        args = ["search", "--all", "--onlyvisible"] + (["--pid", str(pid)] if pid else []) + ["--name", title_regex]
        return [w for w in self.xdotool(*args, check=False).split()]

    def is_dialog(self, wid):
        out = run(["xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE"], env=self.env(), check=False)
        return "_NET_WM_WINDOW_TYPE_DIALOG" in out

    def active_window_id(self):
        return self.xdotool("getactivewindow", check=False).strip()

    def active_window(self):
        wid = self.active_window_id()
        return Window(self, wid) if wid else None

    def key(self, *keys, delay=60):
        """Presses each key (xdotool names: ctrl+s, F5, Return, Down) in the active window."""
        for k in keys:
            self.xdotool("key", "--clearmodifiers", "--delay", str(delay), k)
            time.sleep(0.08)

    def type(self, text, delay=25):
        """Types text into the active window, one key press per character."""
        self.xdotool("type", "--clearmodifiers", "--delay", str(delay), text)
        time.sleep(0.1)

    def click(self, x, y, button=1, double=False):
        """A click at (x, y) of the screen."""
        self.xdotool("mousemove", str(x), str(y))
        self.click_here(button, double)

    def click_here(self, button=1, double=False):
        time.sleep(0.05)
        self.xdotool("click", *(["--repeat", "2", "--delay", "80"] if double else []), str(button))
        time.sleep(0.1)

    def drag(self, points, at_point=None, button=1):
        """A mouse drag with the button held: pressed at the first (x, y) of the screen, moved
        through the others in small steps, released at the last. at_point(i), when given, runs
        once the pointer rests on the i-th point (the drag still going on)."""
        x, y = points[0]
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.1)
        self.xdotool("mousedown", str(button))
        for i, (tx, ty) in enumerate(points[1:], 1):
            for k in range(1, 7):
                self.xdotool("mousemove", str(x + (tx - x) * k // 6), str(y + (ty - y) * k // 6))
                time.sleep(0.04)
            x, y = tx, ty
            time.sleep(0.3)
            if at_point:
                at_point(i)
        self.xdotool("mouseup", str(button))
        time.sleep(0.3)

    def click_colour(self, rgb, what="the colour", region=None, timeout=10):
        """Clicks the middle of what shows exactly rgb on the screen (a swatch of a palette), or
        in region (left, top, right, bottom)."""
        box = poll(lambda: self.screenshot("find-colour").find(rgb, *(region or ())), timeout,
                   f"{what} {rgb} on the screen", interval=0.3)
        self.click((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)

    def screenshot(self, label="screen"):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:02d}-{re.sub(r'[^A-Za-z0-9_.-]+', '_', label)}.png")
        run(["import", "-display", self.display, "-window", "root", path], env=self.env())
        return Screenshot(path)

    # --- the program ---------------------------------------------------------------------------

    def settings_path(self):
        return os.path.join(self.xdg["XDG_CONFIG_HOME"], "Dorvath", APP_NAME + ".conf")

    def write_settings(self, values):
        """Writes values into the program's settings file before it starts (key: value)."""
        path = self.settings_path()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        lines = ["[General]"]
        for k, v in values.items():
            if isinstance(v, bool):
                v = "true" if v else "false"
            lines.append(f"{k.replace(' ', '%20')}={v}")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")

    def start_app(self, *args, first=True, env=None):
        """Starts the built program. The start-up tip is switched off and a new document opens (not
        the guide of a first start), unless the case has its own settings already (first=False
        keeps the settings file as it is, or its absence: a first start)."""
        if first and not os.path.exists(self.settings_path()):
            self.write_settings({"Show Tip On Start": False, "Recent File 1": "Untitled"})
        n = len(self.apps) + 1
        log_path = os.path.join(self.out, f"program-{n}.log")
        log = open(log_path, "w")
        proc = subprocess.Popen([PROGRAM, *args], env=self.env(**(env or {})), cwd=self.files,
                                stdout=log, stderr=subprocess.STDOUT)
        app = App(self, proc, log_path)
        self.apps.append(app)
        return app

    def file(self, name):
        return os.path.join(self.files, name)

    def wait_file(self, path, timeout=20, what=None):
        """Waits until path exists and has stopped growing; returns its size."""
        def stable():
            if not os.path.isfile(path):
                return None
            s1 = os.path.getsize(path)
            time.sleep(0.2)
            return os.path.getsize(path) == s1 and (s1 or None)
        return poll(stable, timeout, what or f"the file {path}")

    def soffice(self, source, target, timeout=120):
        """Converts source with LibreOffice (soffice --convert-to target, e.g. "docx:MS Word 2007
        XML" or "txt:Text") in a profile of the case; the path of the result."""
        out = tempfile.mkdtemp(prefix="soffice-out-", dir=self.tmp)
        profile = "file://" + urllib.parse.quote(os.path.join(self.tmp, "soffice-profile"))
        run(["soffice", "--headless", "--norestore", "--nologo", "--nolockcheck",
             "-env:UserInstallation=" + profile, "--convert-to", target, "--outdir", out, source],
            env=self.env(HOME=os.path.join(self.tmp, "soffice-home")), timeout=timeout)
        result = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + target.split(":")[0])
        check(os.path.isfile(result), f"soffice made no {result}")
        return result

    def soffice_text(self, path):
        """The text LibreOffice reads from a document, one line per paragraph."""
        with open(self.soffice(path, "txt:Text (encoded):UTF8"), encoding="utf-8-sig") as f:
            return f.read()

    def mt_dump(self, path, password=None):
        args = [MT_DUMP, path, "--rtf"] + (["--password", password] if password is not None else [])
        return run(args, env=self.env(QT_QPA_PLATFORM="offscreen"))

    def notes(self, path, password=None):
        """The notes of a saved document in tree order: dicts of level, id, title, body (its plain
        text), rtf (as stored) and line (mt-dump's line of the note)."""
        return parse_dump(self.mt_dump(path, password))

    # --- steps ---------------------------------------------------------------------------------

    @contextlib.contextmanager
    def step(self, text):
        """One named step; when it fails, the case says which and keeps a screenshot of it."""
        self.current_step = text
        print(f"  step: {text}", flush=True)
        try:
            yield
        except Exception as e:
            if not isinstance(e, StepFailed):
                traceback.print_exc()
            with contextlib.suppress(Exception):
                shot = self.screenshot("failed")
                print(f"  screenshot: {shot.path}", flush=True)
            raise StepFailed(f"step \"{text}\" failed: {e}") from e

    def end_strays(self):
        """Ends what the program started and left running in a session of its own (a soffice the
        converter waits for), found by this case's folder in its command line."""
        mark = self.tmp.encode()
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if mark in f.read():
                        os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass

    def close(self, keep_files=False):
        for app in self.apps:
            with contextlib.suppress(Exception):
                app.kill()
        self.end_strays()
        for p in reversed(self.procs):
            with contextlib.suppress(Exception):
                p.terminate()
                p.wait(5)
            with contextlib.suppress(Exception):
                p.kill()
        if keep_files:
            with contextlib.suppress(Exception):
                shutil.copytree(self.tmp, os.path.join(self.out, "home"), symlinks=True)
        shutil.rmtree(self.tmp, ignore_errors=True)


_NODE = re.compile(r'^( *)\[(\d+)\] #(\d+) "(.*)" font ')
_BODY = re.compile(r'^ *body (\d+) bytes(?: \(unsound RTF\))?: "(.*)"$')
_RTF = re.compile(r'^ *rtf "(.*)"$')


def _unescape(s):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)), s)


def parse_dump(text):
    notes = []
    for line in text.split("\n"):
        m = _NODE.match(line)
        if m:
            notes.append({"level": int(m.group(2)), "id": int(m.group(3)), "title": _unescape(m.group(4)),
                          "line": line})
            continue
        m = _BODY.match(line)
        if m and notes:
            notes[-1]["body"] = _unescape(m.group(2))
            notes[-1]["body_bytes"] = int(m.group(1))
            continue
        m = _RTF.match(line)
        if m and notes:
            notes[-1]["rtf"] = _unescape(m.group(1))
    return notes


def rtf_words(rtf, word):
    """The values of each use of the control word in rtf: None for a bare one (\\b), else its
    number (\\b0 gives 0)."""
    return [None if m.group(1) == "" else int(m.group(1))
            for m in re.finditer(r"\\" + re.escape(word) + r"(-?\d*)(?![A-Za-z])", rtf)]


def text_runs(values, gap):
    """Sorted values grouped into [first, last] runs whose neighbours are at most gap apart."""
    runs = []
    for v in sorted(values):
        if runs and v - runs[-1][1] <= gap:
            runs[-1][1] = v
        else:
            runs.append([v, v])
    return runs


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def main(run_case):
    """Runs one case: python3 tests/e2e/cases/<name>.py. Exit status 0 when it passed."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    for tool in [PROGRAM, MT_DUMP]:
        if not os.access(tool, os.X_OK):
            print(f"{name}: {tool} is not built", flush=True)
            sys.exit(2)
    t = Case(name)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    ok = False
    try:
        t.start_desktop()
        run_case(t)
        ok = True
    except StepFailed as e:
        print(f"FAIL {name}: {e}", flush=True)
    except Exception:
        print(f"FAIL {name} in step \"{t.current_step}\":", flush=True)
        traceback.print_exc()
    finally:
        t.close(keep_files=not ok)
    if ok:
        shutil.rmtree(t.out, ignore_errors=True)
        print(f"PASS {name}", flush=True)
    else:
        for app in t.apps:
            print(f"  program log: {app.log_path}", flush=True)
        print(f"  kept: {t.out}", flush=True)
    sys.exit(0 if ok else 1)
