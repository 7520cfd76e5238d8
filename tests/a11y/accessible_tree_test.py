#!/usr/bin/python3
"""The window as a screen reader finds it: the accessible tree that the program
exposes over AT-SPI, read with pyatspi.

The script first puts itself inside a private X server and a private session
bus. There it switches accessibility on the way a desktop does, through the
org.a11y.Status properties of the accessibility bus, before it starts the
program, so the program finds it on by itself.

Usage: accessible_tree_test.py --program PATH [TestClass ...]
  --program  the program under test
"""

import argparse
import collections
import datetime
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

CAPTION = "Расчитайте свои биоритмы"
APPLICATION_TITLE = "biorhythms"
BIRTH_CAPTION = "Выберите дату своего рождения"
TARGET_CAPTION = "Дата, на которую расчитываем биоритмы"
CALCULATE = "Расчитать"
EXIT = "Выход"
RESULT_PREFIXES = ("Количество дней между датами ", "Физический биоритм", "Эмоциональный биоритм",
                   "Интеллектуальный биоритм")
CYCLE_PREFIXES = RESULT_PREFIXES[1:]
ZERO_MARK = "0"
# The four result texts for the target date 21 April 2008 from the birth date
# the window starts with, 16 January 1982, with the Russian decimal separator.
TEXTS_AT_START = ["Количество дней между датами 9592", "Физический биоритм      27,0 %",
                  "Эмоциональный биоритм     -43,4 %", "Интеллектуальный биоритм     -86,6 %"]
# Every object in the client area: nine labels, two date pickers, two buttons.
CONTROLS = {"label": 9, "spin button": 2, "push button": 2}
CONTAINER_ROLES = {"filler", "panel", "scroll pane"}
TIMEOUT = 30

args = None


def start_xvfb():
    """A private X server; returns the process and its DISPLAY value."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
         "-screen", "0", "1280x1024x24", "-dpi", "96"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            break
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb reported no display within 10 s")
    return server, ":" + number.decode().strip()


def run_in_private_session(script, program, rest):
    """Runs script again under a private X server, session bus and home."""
    with tempfile.TemporaryDirectory(prefix="a11y-") as home:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        server, display = start_xvfb()
        try:
            env = {
                "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                "HOME": home,
                "XDG_RUNTIME_DIR": runtime,
                "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "XDG_DATA_HOME": os.path.join(home, "data"),
                "XDG_CACHE_HOME": os.path.join(home, "cache"),
                "DISPLAY": display,
                # The bus launcher asks GSettings whether accessibility is on; keep dconf out.
                "GSETTINGS_BACKEND": "memory",
                "LANG": "C.UTF-8",
            }
            if "TZ" in os.environ:
                env["TZ"] = os.environ["TZ"]
            command = ["dbus-run-session", "--", sys.executable, os.path.abspath(script), "--inside-session",
                       "--program", program] + rest
            return subprocess.run(command, env=env, check=False).returncode
        finally:
            server.terminate()
            try:
                server.wait(5)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


def enable_accessibility():
    """What a desktop does when the user turns a screen reader on."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, TIMEOUT * 1000, None)


def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, what, timeout=TIMEOUT):
    """condition()'s first true value; fails the test after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = condition()
        except Exception:  # objects vanish and reappear while the program starts
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("no %s within %d s" % (what, timeout))
        time.sleep(0.05)


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def find(root, role=None, name=None):
    for accessible in descendants(root):
        if (role is None or accessible.getRoleName() == role) and (name is None or accessible.name == name):
            return accessible
    return None


def showing(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise AssertionError("%r offers no Press action, only %s" % (button.name, names))
    action.doAction(names.index("Press"))


class ProgramRun:
    """The program started on the private display and bus, found in the accessible tree."""

    def __init__(self, extra_env=None):
        env = {name: os.environ[name] for name in ("DISPLAY", "HOME", "XDG_RUNTIME_DIR", "PATH",
                                                    "DBUS_SESSION_BUS_ADDRESS", "TZ") if name in os.environ}
        env["LANG"] = "ru_RU.UTF-8"
        env.update(extra_env or {})
        self.today = datetime.date.today()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([args.program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        try:
            self.application, self.window = wait_for(self._find_window, "window of the program in the tree")
            self.client = wait_for(lambda: find(self.window, "push button", CALCULATE), CALCULATE).parent
        except Exception:
            self.stop()
            raise

    def _find_window(self):
        import pyatspi
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.process.pid:
                for window in application:
                    if window is not None and window.name == CAPTION:
                        return application, window
        return None

    def date_changed(self):
        return datetime.date.today() != self.today

    def refresh(self):
        """Drops what AT-SPI has cached of the window, so every read asks the program."""
        pump()
        self.application.clear_cache()

    def result_texts(self):
        """The result labels' texts from top to bottom."""
        import pyatspi
        self.refresh()
        labels = [child for child in self.client
                  if child.getRoleName() == "label" and child.name.startswith(RESULT_PREFIXES)]
        labels.sort(key=lambda label: label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
        return [label.name for label in labels]

    def type_target(self, text):
        """Types text into the target picker's free text and commits it with Enter."""
        import pyatspi
        picker = find(self.client, "spin button", TARGET_CAPTION)
        picker.queryComponent().grabFocus()
        wait_for(lambda: picker.getState().contains(pyatspi.STATE_FOCUSED), "focus on the target picker")
        for command in (["key", "F2"], ["type", text], ["key", "Return"]):
            subprocess.run(["xdotool"] + command, check=True, timeout=TIMEOUT)

    def calculate(self):
        press(find(self.client, "push button", CALCULATE))
        wait_for(lambda: len(self.result_texts()) == 4, "result texts after pressing " + CALCULATE)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class RunFixture(unittest.TestCase):
    """One program run for all tests of a class."""
    extra_env = None

    @classmethod
    def setUpClass(cls):
        cls.run_ = ProgramRun(cls.extra_env)

    @classmethod
    def tearDownClass(cls):
        cls.run_.stop()

    def setUp(self):
        self.run_.refresh()

    def labels(self, name):
        return [child for child in self.run_.client if child.getRoleName() == "label" and child.name == name]

    def assert_only_controls_in_tree(self):
        roles = collections.Counter(child.getRoleName() for child in self.run_.client)
        self.assertEqual(dict(roles), CONTROLS, "objects in the client area by role")
        # Nothing anywhere else in the window either: no object per bar segment.
        leaves = [d.getRoleName() for d in descendants(self.run_.window) if d.getRoleName() not in CONTAINER_ROLES]
        self.assertEqual(collections.Counter(leaves), roles)


class FreshWindow(RunFixture):
    """The window as it opens, before any calculation."""

    def test_window_is_named_by_its_caption_and_application_by_the_title(self):
        self.assertEqual(self.run_.window.name, CAPTION)
        self.assertEqual(self.run_.application.name, APPLICATION_TITLE)

    def test_date_pickers_are_named_by_their_caption_labels(self):
        import pyatspi
        for caption in (BIRTH_CAPTION, TARGET_CAPTION):
            with self.subTest(caption=caption):
                picker = find(self.run_.client, "spin button", caption)
                self.assertIsNotNone(picker, "no date picker named " + caption)
                labelled_by = [relation.getTarget(i).name for relation in picker.getRelationSet()
                               if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                               for i in range(relation.getNTargets())]
                self.assertEqual(labelled_by, [caption])

    def test_date_pickers_read_out_the_birth_date_and_today(self):
        if self.run_.date_changed():
            self.skipTest("the date changed while the test ran")
        for caption, date in ((BIRTH_CAPTION, "16.01.1982"), (TARGET_CAPTION, self.run_.today.strftime("%d.%m.%Y"))):
            with self.subTest(caption=caption):
                text = find(self.run_.client, "spin button", caption).queryText()
                self.assertEqual(text.getText(0, -1), date)

    def test_focus_starts_on_the_birth_date(self):
        import pyatspi
        focused = [child.name for child in self.run_.client if child.getState().contains(pyatspi.STATE_FOCUSED)]
        self.assertEqual(focused, [BIRTH_CAPTION])

    def test_buttons_are_named_by_their_captions_and_can_be_pressed(self):
        buttons = [child for child in self.run_.client if child.getRoleName() == "push button"]
        self.assertEqual(sorted(button.name for button in buttons), sorted([CALCULATE, EXIT]))
        for button in buttons:
            action = button.queryAction()
            self.assertIn("Press", [action.getName(i) for i in range(action.nActions)], button.name)

    def test_client_area_holds_one_object_per_control(self):
        self.assert_only_controls_in_tree()

    def test_no_result_text_and_no_zero_mark_is_shown(self):
        marks = self.labels(ZERO_MARK)
        self.assertEqual(len(marks), 3)
        self.assertFalse(any(showing(mark) for mark in marks), "a hidden 0 mark is SHOWING")
        self.assertEqual(self.run_.result_texts(), [])
        self.assertEqual(len(self.labels("")), 4, "the four result labels are not empty")


class Calculation(RunFixture):
    """After a typed target date and one press of the calculate button through its accessible action."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.run_.type_target("21.04.2008")
            cls.run_.calculate()
        except Exception:
            cls.run_.stop()
            raise

    def test_result_texts_read_from_top_to_bottom(self):
        self.assertEqual(self.run_.result_texts(), TEXTS_AT_START)

    def test_result_texts_are_read_in_the_order_shown(self):
        # The window lists its objects in creation order, in which the
        # emotional text comes before the physical one that stands above it.
        names = [child.name for child in self.run_.client
                 if child.getRoleName() == "label" and child.name.startswith(RESULT_PREFIXES)]
        self.assertEqual([prefix for name in names for prefix in RESULT_PREFIXES if name.startswith(prefix)],
                         list(RESULT_PREFIXES))

    def test_zero_marks_are_shown(self):
        marks = self.labels(ZERO_MARK)
        self.assertEqual(len(marks), 3)
        self.assertTrue(all(showing(mark) for mark in marks), "a 0 mark is not SHOWING")

    def test_lit_bars_add_no_accessible_objects(self):
        self.assert_only_controls_in_tree()


class ErrorBox(RunFixture):
    """While the error box for a rejected typed date is open."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.run_.type_target("abc")
            cls.box = wait_for(lambda: find(cls.run_.application, "alert"), "error box in the tree")
        except Exception:
            cls.run_.stop()
            raise

    def test_error_box_is_an_alert_named_by_the_title_that_reads_the_message(self):
        self.assertEqual(self.box.name, APPLICATION_TITLE)
        self.assertIsNotNone(find(self.box, "label", "'abc' is not a valid date and time."),
                             "the box holds no label with the message")
        self.assertIsNotNone(find(self.box, "push button", "OK"))

    def test_window_behind_the_error_box_cannot_be_pressed(self):
        import pyatspi
        button = find(self.run_.client, "push button", CALCULATE)
        self.assertFalse(button.getState().contains(pyatspi.STATE_SENSITIVE),
                         "%s offers itself as usable while the error box is open" % CALCULATE)
        # A disabled button may offer no action at all; if it offers one, it must do nothing.
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" in names:
            action.doAction(names.index("Press"))
            time.sleep(1)
        self.assertEqual(self.run_.result_texts(), [], "%s calculated while the error box was open" % CALCULATE)


def map_keys_for(text):
    """Gives every character of text that the keyboard lacks a key of its own,
    so that xdotool types it without changing the keymap between keys: a
    client that reads the keymap late would take such a key for another."""
    import ctypes
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    xlib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    for name in ("XDisplayKeycodes", "XSync", "XFree", "XCloseDisplay"):
        getattr(xlib, name).argtypes = [ctypes.c_void_p] + {"XDisplayKeycodes": [ctypes.c_void_p] * 2,
                                                            "XSync": [ctypes.c_int]}.get(name, [])
    display = xlib.XOpenDisplay(None)
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    xlib.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    keymap = xlib.XGetKeyboardMapping(display, low.value, high.value - low.value + 1, ctypes.byref(per))
    spare = [code for code in range(low.value, high.value + 1)
             if not any(keymap[(code - low.value) * per.value + i] for i in range(per.value))]
    xlib.XFree(keymap)
    for char in sorted(set(text)):
        sym = ord(char) if ord(char) < 0x100 else 0x1000000 + ord(char)
        if ord(char) >= 0x20 and not xlib.XKeysymToKeycode(display, sym):
            xlib.XChangeKeyboardMapping(display, spare.pop(0), per.value, (ctypes.c_ulong * per.value)(*[sym] * per.value), 1)
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


class Clipboard:
    """The clipboard holding text, kept by xclip as by the program it was copied from."""

    def __init__(self, text):
        self.xclip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.xclip.stdin.write(text.encode("utf-8"))
        self.xclip.stdin.close()
        line = self.xclip.stderr.readline().decode()
        if "Waiting for selection requests" not in line:
            self.close()
            raise AssertionError("xclip did not take the clipboard: " + line)
        time.sleep(0.2)  # it says so just before its request reaches the server

    def close(self):
        self.xclip.kill()
        self.xclip.wait()
        self.xclip.stderr.close()


class ErrorBoxTexts(unittest.TestCase):
    """Texts that would reorder the error box or make it taller or wider than
    the screen: the box fits the screen, its OK button can be clicked, and a
    screen reader reads exactly the message. A fresh run for each text."""

    SCREEN = (0, 0, 1280, 1024)
    # name | text | typed or pasted
    CASES = (
        ("right-to-left override", "\u202eabc", "typed"),
        ("Hebrew and digits", "\u05e9\u05dc\u05d5\u05dd 123", "typed"),
        ("10,000 characters with blanks", ("abcdefghi " * 1000)[:10000], "typed"),
        # The field keeps as much of it as it can hold; the message quotes that.
        ("100,000 characters without blanks", "A" + "x" * 99998 + "Z", "pasted"),
    )

    def inside(self, extents, area):
        x, y, width, height = area
        return (extents.x >= x and extents.y >= y and extents.x + extents.width <= x + width
                and extents.y + extents.height <= y + height)

    def enter(self, run, text, how):
        """Enters text into the target field's free text as the user does;
        returns what the field then holds."""
        subprocess.run(["xdotool", "key", "F2"], check=True, timeout=TIMEOUT)
        if how == "typed":
            map_keys_for(text)
            subprocess.run(["xdotool", "type", "--delay", "0", "--", text], check=True, timeout=TIMEOUT,
                           env=dict(os.environ, LC_CTYPE="C.UTF-8"))
            return text
        clipboard = Clipboard(text)
        try:
            entry = wait_for(lambda: find(run.client, "text", TARGET_CAPTION), "free text field")
            subprocess.run(["xdotool", "key", "ctrl+v"], check=True, timeout=TIMEOUT)
            held = wait_for(lambda: entry.queryText().getText(0, -1), "pasted text in the field")
        finally:
            clipboard.close()
        self.assertGreater(len(held), 10000, "the paste did not reach the field")
        self.assertTrue(text.startswith(held), "the field holds what was not pasted")
        return held

    def check_box_for(self, run, name, text, how):
        import pyatspi
        picker = find(run.client, "spin button", TARGET_CAPTION)
        picker.queryComponent().grabFocus()
        wait_for(lambda: picker.getState().contains(pyatspi.STATE_FOCUSED), "focus on the target picker")
        typed = self.enter(run, text, how)
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=TIMEOUT)
        box = wait_for(lambda: find(run.application, "alert"), "error box in the tree")
        message = "'%s' is not a valid date and time." % typed
        self.assertIsNotNone(find(box, "label", message), "the box reads no label with the exact message")
        extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("[ figures  ] %s: error box %dx%d at %d,%d" % (name, extents.width, extents.height, extents.x, extents.y))
        self.assertTrue(self.inside(extents, self.SCREEN), "the box reaches past the screen")
        place = find(box, "push button", "OK").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertTrue(self.inside(place, (extents.x, extents.y, extents.width, extents.height)),
                        "the OK button lies outside its box")
        subprocess.run(["xdotool", "mousemove", str(place.x + place.width // 2), str(place.y + place.height // 2),
                        "click", "1"], check=True, timeout=TIMEOUT)
        wait_for(lambda: find(run.application, "alert") is None, "error box closed by its OK button")

    def test_box_fits_the_screen_its_button_can_be_clicked_and_it_reads_the_exact_message(self):
        for name, text, how in self.CASES:
            with self.subTest(name):
                run = ProgramRun()
                try:
                    self.check_box_for(run, name, text, how)
                finally:
                    run.stop()


class DateFieldKeys(RunFixture):
    """The target field under the keys that open its free text and its calendar."""

    @classmethod
    def setUpClass(cls):
        import pyatspi
        super().setUpClass()
        cls.focused = []
        try:
            pyatspi.Registry.registerEventListener(cls.on_focus, "object:state-changed:focused")
            cls.picker = find(cls.run_.client, "spin button", TARGET_CAPTION)
            cls.picker.queryComponent().grabFocus()
            wait_for(lambda: cls.picker.getState().contains(pyatspi.STATE_FOCUSED), "focus on the target picker")
        except Exception:
            cls.run_.stop()
            raise

    @classmethod
    def on_focus(cls, event):
        if event.detail1:
            cls.focused.append((event.source.getRoleName(), event.source.name))

    def focus_after(self, *keys):
        """Where a screen reader hears the focus go after keys."""
        self.focused.clear()
        subprocess.run(["xdotool", "key"] + list(keys), check=True, timeout=TIMEOUT)
        return wait_for(lambda: self.focused and self.focused[-1], "focus event after " + " ".join(keys))

    def settled_focus_after(self, *keys):
        self.focus_after(*keys)
        time.sleep(1)
        pump()
        return self.focused[-1]

    def test_free_text_field_carries_the_fields_name(self):
        try:
            self.assertEqual(self.focus_after("F2"), ("text", TARGET_CAPTION))
        finally:
            self.assertEqual(self.settled_focus_after("Escape"), ("spin button", TARGET_CAPTION))

    def test_open_calendar_reports_its_focused_day(self):
        if self.run_.date_changed():
            self.skipTest("the date changed while the test ran")
        day = self.run_.today
        try:
            self.assertEqual(self.settled_focus_after("F4"), ("table cell", str(day.day)))
            self.assertEqual(self.focus_after("Right"), ("table cell", str((day + datetime.timedelta(1)).day)))
        finally:
            self.assertEqual(self.settled_focus_after("Escape"), ("spin button", TARGET_CAPTION))


class DateFieldTyping(RunFixture):
    """Dates typed key by key into the target field after a click on it, while
    it holds another date: the text that a screen reader reads after every
    key, and the day count once calculated. Russian settings."""

    # held date as free text | keys (a character, or an X key name) with the text read after each
    # | days from the birth date to the date kept
    CASES = (
        ("16.01.1982", (("2", "2.01.1982"), ("9", "29.01.1982"), (".", "29.01.1982"), ("0", "29.0.1982"),
                        ("2", "29.02.1982"), (".", "29.02.1982"), ("2", "29.02.2"), ("0", "29.02.20"),
                        ("2", "29.02.202"), ("4", "29.02.2024"), ("Tab", "29.02.2024")), 15384),
        ("10.04.1982", (("3", "3.04.1982"), ("1", "31.04.1982"), (".", "31.04.1982"), ("0", "31.0.1982"),
                        ("5", "31.05.1982"), (".", "31.05.1982"), ("1", "31.05.1"), ("9", "31.05.19"),
                        ("9", "31.05.199"), ("0", "31.05.1990"), ("Tab", "31.05.1990")), 3057),
        ("30.04.2001", (("3", "3.04.2001"), ("1", "31.04.2001"), (".", "31.04.2001"), ("1", "31.1.2001"),
                        ("2", "31.12.2001"), (".", "31.12.2001"), ("2", "31.12.2"), ("0", "31.12.20"),
                        ("0", "31.12.200"), ("1", "31.12.2001"), ("Tab", "31.12.2001")), 7289),
        ("10.02.1982", (("3", "3.02.1982"), ("0", "30.02.1982"), (".", "30.02.1982"), ("0", "30.0.1982"),
                        ("3", "30.03.1982"), (".", "30.03.1982"), ("1", "30.03.1"), ("9", "30.03.19"),
                        ("9", "30.03.199"), ("0", "30.03.1990"), ("Tab", "30.03.1990")), 2995),
        ("16.01.1982", (("4", "04.01.1982"), ("Right", "04.01.1982"), ("3", "04.03.1982"),
                        ("Right", "04.03.1982"), ("1", "04.03.1"), ("9", "04.03.19"), ("9", "04.03.199"),
                        ("9", "04.03.1999"), ("Tab", "04.03.1999")), 6256),
        # A year below the range: as typed, then the range's first year.
        ("16.01.1982", (("End", "16.01.1982"), ("0", "16.01.0"), ("0", "16.01.00"), ("9", "16.01.009"),
                        ("9", "16.01.0099"), ("Tab", "16.01.0100")), -687386),
        # Backspace never empties a part; a month "0" reads as typed.
        ("16.01.1982", (("BackSpace", "16.01.1982"), ("2", "2.01.1982"), ("1", "21.01.1982"), ("0", "21.0.1982"),
                        ("BackSpace", "21.01.1982"), ("Tab", "21.01.1982")), 5),
    )

    def field_text(self):
        self.run_.refresh()
        return self.picker.queryText().getText(0, -1)

    def click(self, accessible, x=None):
        import pyatspi
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x = extents.x + extents.width // 2 if x is None else extents.x + x
        subprocess.run(["xdotool", "mousemove", str(x), str(extents.y + extents.height // 2), "click", "1"],
                       check=True, timeout=TIMEOUT)

    # held date | typed without ending the entry | day count
    PRESSED = ("16.01.1982", "21.04.1990", 3017)

    def type_held_date_and_click_its_first_part(self, held):
        self.click(self.picker)
        for command in (["key", "F2"], ["type", held], ["key", "Return"]):
            subprocess.run(["xdotool"] + command, check=True, timeout=TIMEOUT)
        wait_for(lambda: self.field_text() == held, "the held date %s in the field" % held)
        self.click(self.picker, 6)

    def test_a_press_by_the_screen_reader_calculates_the_date_still_being_typed(self):
        held, typed, days = self.PRESSED
        self.picker = find(self.run_.client, "spin button", TARGET_CAPTION)
        self.type_held_date_and_click_its_first_part(held)
        subprocess.run(["xdotool", "type", "--delay", "100", typed], check=True, timeout=TIMEOUT)
        wait_for(lambda: self.field_text() == typed, "the typed date %s in the field" % typed)
        press(find(self.run_.client, "push button", CALCULATE))
        day_count = "Количество дней между датами %d" % days
        wait_for(lambda: self.run_.result_texts()[:1] == [day_count], "the day count " + day_count)
        self.assertEqual(self.field_text(), typed)

    def test_field_reads_what_was_typed_after_every_key_and_keeps_the_date(self):
        self.picker = find(self.run_.client, "spin button", TARGET_CAPTION)
        for held, keys, expected in self.CASES:
            typed = " ".join(key for key, _ in keys)
            with self.subTest(held=held, keys=typed):
                self.type_held_date_and_click_its_first_part(held)
                so_far = []
                for key, text in keys:
                    so_far.append(key)
                    command = ["key", key] if len(key) > 1 else ["type", key]
                    subprocess.run(["xdotool"] + command, check=True, timeout=TIMEOUT)
                    # Time for the key to arrive when the text is to stay as it was.
                    time.sleep(0.2)
                    wait_for(lambda: self.field_text() == text,
                             "text %r after %s (reads %r)" % (text, " ".join(so_far), self.field_text()), 5)
                self.click(find(self.run_.client, "push button", CALCULATE))
                day_count = "Количество дней между датами %d" % expected
                wait_for(lambda: self.run_.result_texts()[:1] == [day_count], "the day count " + day_count)


class DateFieldTypingAmerican(DateFieldTyping):
    """The same under American settings: month/day/year without leading zeros."""

    extra_env = {"LANG": "en_US.UTF-8"}
    PRESSED = ("1/16/1982", "4/21/1990", 3017)
    CASES = (
        ("1/16/1982", (("2", "2/16/1982"), ("/", "2/16/1982"), ("2", "2/2/1982"), ("9", "2/29/1982"),
                       ("/", "2/29/1982"), ("2", "2/29/2"), ("0", "2/29/20"), ("2", "2/29/202"), ("4", "2/29/2024"),
                       ("Tab", "2/29/2024")), 15384),
        # No 31 or 30 February: the month's last day once committed.
        ("1/16/1982", (("2", "2/16/1982"), ("/", "2/16/1982"), ("3", "2/3/1982"), ("1", "2/31/1982"),
                       ("/", "2/31/1982"), ("2", "2/31/2"), ("0", "2/31/20"), ("0", "2/31/200"), ("3", "2/31/2003"),
                       ("Tab", "2/28/2003")), 7713),
        ("1/16/1982", (("2", "2/16/1982"), ("/", "2/16/1982"), ("3", "2/3/1982"), ("0", "2/30/1982"),
                       ("/", "2/30/1982"), ("2", "2/30/2"), ("0", "2/30/20"), ("2", "2/30/202"), ("4", "2/30/2024"),
                       ("Tab", "2/29/2024")), 15384),
    )


class RegionalSettings(unittest.TestCase):
    """The percent texts take the first character of the locale's decimal symbol."""

    # locale variables | 21 April 2008 as typed there | separator expected
    CASES = (
        ({"LANG": "ar_EG.UTF-8"}, "21/4/2008", "\u066b"),  # Arabic decimal separator, neither "." nor ","
        ({"LANG": "xx_YY.UTF-8"}, "21 4 2008", "."),       # a setting that cannot be read
        ({"LANG": "en_US.UTF-8", "LC_NUMERIC": "de_DE.UTF-8"}, "4/21/2008", ","),  # the number format decides
    )

    def test_percent_texts_use_the_decimal_symbol_of_the_number_format(self):
        for env, typed, separator in self.CASES:
            with self.subTest(env=env):
                run = ProgramRun(env)
                try:
                    run.type_target(typed)
                    run.calculate()
                    texts = run.result_texts()
                finally:
                    run.stop()
                print("[ figures  ] %s: separator U+%04X, %s" % (
                    " ".join("%s=%s" % item for item in env.items()), ord(separator), " | ".join(texts[1:])))
                self.assertEqual(texts, [text.replace(",", separator) for text in TEXTS_AT_START])
                for text, prefix in zip(texts[1:], CYCLE_PREFIXES):
                    field = text[len(prefix):]
                    self.assertTrue(field.endswith(" %"), text)
                    self.assertEqual(len(field) - 2, 10, "the number is not right-aligned in 10 characters: " + text)


def arguments():
    """The script's own arguments, and those left for unittest."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--inside-session", action="store_true")
    return parser.parse_known_args()


def run_tests(rest):
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


def main():
    global args
    args, rest = arguments()
    if not args.inside_session:
        return run_in_private_session(__file__, args.program, rest)
    enable_accessibility()
    # pyatspi still calls the older names of libatspi's interface getters.
    warnings.filterwarnings("ignore", message=r"Atspi\.Accessible\.get_\w+_iface is deprecated")
    import pyatspi  # noqa: F401  (after the switch: it connects to the accessibility bus)
    return run_tests(rest)


if __name__ == "__main__":
    sys.exit(main())
