#!/usr/bin/python3
"""What a real screen reader says: Orca reads the program under a private X
server with a window manager, its speech going through speech-dispatcher to a
module that writes each text it is given to a file, which the test reads.

The keys are the ones a user presses: Up, Down, Left and Right in a date
field, Home, End and digits that move a part on, "Расчитать" pressed with
Space, F2 for free text, the days of the calendar, and Up after the
calendar has been open.

Orca's own words are English (the private session's LANG is C.UTF-8); the
program's stay Russian.

Usage: screen_reader_test.py --program PATH [TestClass ...]
"""

import datetime
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# The other script is imported from the source tree: no compiled copy is left there.
sys.dont_write_bytecode = True
from accessible_tree_test import arguments, enable_accessibility, run_in_private_session, run_tests

TIMEOUT = 30
BIRTH_CAPTION = "Выберите дату своего рождения"
TARGET_CAPTION = "Дата, на которую расчитываем биоритмы"
RESULT_PREFIXES = ("Количество дней между датами ", "Физический биоритм", "Эмоциональный биоритм",
                   "Интеллектуальный биоритм")

# A day of the calendar as it is to be heard: "17 января 2027, воскресенье".
MONTHS = ("января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября",
          "ноября", "декабря")
WEEKDAYS = ("понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье")
DAY_IN_FULL = re.compile(r"\d+ (%s) \d{4}, (%s)" % ("|".join(MONTHS), "|".join(WEEKDAYS)))

args = None


def in_full(day):
    return "%d %s %d, %s" % (day.day, MONTHS[day.month - 1], day.year, WEEKDAYS[day.weekday()])

# Orca as its launcher starts it, less the launcher's refusal to start while
# any process of the user is named orca on any display (and its naming
# itself so): tests of other checkouts may run at the same time.
ORCA = """import sys
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

# speech-dispatcher's generic module runs this for every text, with the text
# in $DATA; languages and voices are named so that it accepts the texts.
MODULE = """GenericExecuteSynth "echo \\'$DATA\\' >> {spoken}"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "en" "MALE1" "capture"
AddVoice "ru" "MALE1" "capture"
"""


def write_speech_settings(config, spoken):
    directory = os.path.join(config, "speech-dispatcher")
    os.makedirs(os.path.join(directory, "modules"))
    with open(os.path.join(directory, "speechd.conf"), "w") as settings:
        # The module writes a file and plays nothing; libao only lets it start without a sound server.
        settings.write('AddModule "capture" "sd_generic" "capture.conf"\nDefaultModule capture\n'
                       'AudioOutputMethod "libao"\n')
    with open(os.path.join(directory, "modules", "capture.conf"), "w") as module:
        module.write(MODULE.format(spoken=spoken))


class Listener:
    """Orca with its speech captured, and the window manager it needs."""

    def __init__(self):
        self.spoken = os.path.join(os.environ["HOME"], "spoken.txt")
        open(self.spoken, "w").close()
        write_speech_settings(os.environ["XDG_CONFIG_HOME"], self.spoken)
        self.log = tempfile.TemporaryFile()
        self.processes = []
        try:
            self.start(["openbox"])
            self.start([sys.executable, "-c", ORCA])
            self.wait_for_words(0, ["Screen reader on"])
        except Exception:
            self.stop()
            raise

    def start(self, command, env=None):
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        self.processes.append(process)
        return process

    def said(self, since=0):
        with open(self.spoken, encoding="utf-8", errors="replace") as spoken:
            return spoken.read()[since:]

    def mark(self):
        return len(self.said())

    def wait_for_words(self, since, words, timeout=TIMEOUT):
        """What was said since the mark, once it holds every one of words in
        turn (texts, or compiled patterns)."""
        deadline = time.monotonic() + timeout
        while True:
            text = self.said(since)
            position = 0
            for word in words:
                found = (word if isinstance(word, re.Pattern) else re.compile(re.escape(word))).search(text, position)
                if not found:
                    break
                position = found.end()
            else:
                return text
            if time.monotonic() >= deadline:
                raise AssertionError("Orca did not say %r within %d s; it said:\n%s\n-- its output:\n%s"
                                     % (words, timeout, text, self.output()))
            time.sleep(0.1)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def stop(self):
        # Each process leads its own group: its children (speech-dispatcher's) go with it.
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.log.close()


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "100"] + list(names), check=True, timeout=TIMEOUT)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "100", text], check=True, timeout=TIMEOUT)


class SpokenKeys(unittest.TestCase):
    """One run of the program, the keys pressed in turn: each test leaves the
    focus where the next one begins."""

    @classmethod
    def setUpClass(cls):
        enable_accessibility()
        cls.listener = Listener()
        try:
            mark = cls.listener.mark()
            env = dict(os.environ, LANG="ru_RU.UTF-8")
            cls.listener.start([args.program], env=env)
            cls.listener.wait_for_words(mark, [BIRTH_CAPTION, "16.01.1982", "spin button"])
        except Exception:
            cls.listener.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.listener.stop()

    def after(self, action, words):
        mark = self.listener.mark()
        action()
        return self.listener.wait_for_words(mark, words)

    def test_1_up_and_down_speak_each_date_stepped(self):
        self.after(lambda: keys("Up"), ["17.01.1982"])
        self.after(lambda: keys("Up"), ["18.01.1982"])
        self.after(lambda: keys("Down"), ["17.01.1982"])

    def test_2_the_part_selected_is_announced(self):
        self.after(lambda: keys("Right"), ["01", "selected"])
        self.after(lambda: keys("End"), ["1982", "selected"])
        self.after(lambda: keys("Home"), ["17", "selected"])
        # Two digits fill the day, which moves on to the month by itself.
        self.after(lambda: typed("21"), ["01", "selected"])

    def test_3_results_are_heard_after_a_press(self):
        keys("Tab", "Tab")
        self.after(lambda: keys("space"), list(RESULT_PREFIXES))
        # Pressed again with the same dates: heard again.
        self.after(lambda: keys("space"), list(RESULT_PREFIXES))

    def test_4_free_text_is_announced_as_a_text_field(self):
        keys("shift+Tab")
        self.after(lambda: keys("F2"), [TARGET_CAPTION + " text"])
        keys("Escape")

    def test_5_the_calendar_is_heard_as_days_and_the_closed_one_not_for_the_field(self):
        # The target field holds today: the calendar opens on it.
        today = datetime.date.today()
        said = self.after(lambda: keys("F4"), [in_full(today)])
        self.assertNotIn("table with", said)
        said = self.after(lambda: keys("Right"), [in_full(today + datetime.timedelta(1))])
        self.assertNotIn("column header", said)
        keys("Escape")
        said = self.after(lambda: keys("Up"), [re.compile(r"\d\d\.\d\d\.\d{4}")])
        self.assertNotIn("table", said)
        self.assertIsNone(DAY_IN_FULL.search(said))


def main():
    global args
    args, rest = arguments()
    if not args.inside_session:
        return run_in_private_session(__file__, args.program, rest)
    return run_tests(rest)


if __name__ == "__main__":
    sys.exit(main())
