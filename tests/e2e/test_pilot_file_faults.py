#!/usr/bin/env python3
"""The pilot-file fault table, through the real pilot dialog of the real
game: a file that vanished after the list was made, a directory, a 0-byte
file, a huge (100 MB, sparse) file, binary garbage, a name in lower case, a
name longer than a list entry, more than 128 script files, and no script
at all. Each case either shows its alert, which Enter closes, and returns
to the title screen, or is not listed, or (where the file is a good script)
starts a game; afterwards the game quits from the title with status 0.

What the alert says is read from the screen by comparing alerts with each
other: Allegro draws the alert's lines centred in its box in its own font,
so two alerts with the same first line have the same pixels in that line's
rows, and a third line makes the box taller. The texts themselves are
checked in process by the dialog's unit tests; here it is the whole way:
listing, picking with the keys, the alert, and the way back."""

import concurrent.futures
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

GOOD_SCRIPT = b"Speed=1\r\nTurnSpeed=2\r\nWeapon=1\r\nShields=2\r\nRuleCount=1\r\n0=0 Forwards=1\r\n"
PANEL_INK = 234
DX, DY = 166, 140                                  # the dialog centred on 640x480
LIST_BOX = (192 + DX, 76 + DY, 192 + 96 + DX, 76 + 99 + DY)
# Games at once, each with its own X server, also on two cores: a case
# waits in real time for the title's fade-in and the dialog, and takes a
# fraction of a second of processor time.
WORKERS = 6


def list_ink(shot):
    """Lit pixels inside the list's frame: the names it shows."""
    x0, y0, x1, y1 = LIST_BOX
    return sum(1 for y in range(y0 + 2, y1 - 2) for x in range(x0 + 2, x1 - 2)
               if shot.pixel(x, y) != (0, 0, 0))


class Alert:
    """An alert box read off the screen. Allegro draws it as a frame in
    the GUI's ink colour around lines of text centred in that ink, the
    button last. Each line is kept as its ink pattern cut to its own width,
    so the same text gives the same pattern wherever it is centred."""

    def __init__(self, shot):
        self.lines = []
        self.left = self.right = None   # the frame's ends along its top row
        frame = self._top_frame(shot)
        if frame is None:
            return
        ink, y_top, x0, x1 = frame
        self.left, self.right = x0, x1
        y = y_top + 1
        while y < 480 and self._run_at(shot, x0, y, ink) < x1 - x0 - 2:
            y += 1
        y_bottom = y
        rows = [(y, [x for x in range(x0 + 2, x1 - 2) if shot.pixel(x, y) == ink])
                for y in range(y_top + 2, y_bottom - 1)]
        rows = [(y, xs) for y, xs in rows if xs]
        if not rows:
            return
        # Three text lines of 8 rows from the first ink (the top of the first
        # line's capitals), then the button below them.
        first = rows[0][0]
        for k in range(3):
            self.lines.append(self._pattern([(y, xs) for y, xs in rows if first + 8 * k <= y < first + 8 * k + 8]))
        self.lines.append(self._pattern([(y, xs) for y, xs in rows if y >= first + 24]))

    @staticmethod
    def _run_at(shot, x, y, colour):
        n = 0
        while x + n < 640 and shot.pixel(x + n, y) == colour:
            n += 1
        return n

    def _top_frame(self, shot):
        for y in range(150, 330):
            colour = shot.pixel(320, y)
            x = 320
            while x > 0 and shot.pixel(x - 1, y) == colour:
                x -= 1
            if self._run_at(shot, x, y, colour) > 80 and sum(colour) > 300:
                return colour, y, x, x + self._run_at(shot, x, y, colour)
        return None

    @staticmethod
    def _pattern(band):
        if not band:
            return frozenset()
        left = min(min(xs) for _, xs in band)
        top = band[0][0]
        return frozenset((x - left, y - top) for y, xs in band for x in xs)

    def text_lines(self):
        """The lines above the button, without the empty ones at the end."""
        lines = self.lines[:-1]
        while lines and not lines[-1]:
            lines = lines[:-1]
        return lines

    def button(self):
        return self.lines[-1] if self.lines else None


class Session:
    """One run of the game for one case: the dialog opened over a prepared
    current directory, keys sent, the screen read."""

    def __init__(self, case, xserver, lang="C"):
        self.case = case
        self.game = harness.Game(display=xserver, env={"LANG": lang})

    def __enter__(self):
        self.game.start()
        return self

    def __exit__(self, *exc):
        self.game.stop()

    def open_dialog(self):
        game = self.game
        game.wait_for_title()
        self.title_shot = game.screenshot()
        return game.open_pilot_dialog()

    def pick(self, keys):
        """From the "Pilot" button: Tab past "Master" and "Guru" to the list,
        then `keys` (e.g. ["Down"], ["End"]), then Enter."""
        # The dialog reads them from the keyboard buffer, in order, once it
        # reads keys at all (open_dialog saw to that).
        for key in ["Tab"] * 3 + list(keys) + ["Return"]:
            self.game.tap_key(key)

    def wait_alert(self, dialog_shot):
        """The alert once it is drawn whole: read the same twice in a row."""
        deadline = time.monotonic() + 15
        last = None
        while time.monotonic() < deadline:
            shot = self.game.screenshot()
            alert = None if self.in_game(shot) else Alert(shot)
            if alert and alert.lines and last and alert.lines == last.lines \
                    and (alert.left, alert.right) == (last.left, last.right):
                return alert
            last = alert
            time.sleep(0.1)
        raise harness.HarnessError("no alert over the dialog")

    def in_game(self, shot):
        ink = self.game.palette_colour(PANEL_INK)
        return shot.count(ink, box=(566, 81, 606, 89)) > 10

    def showing_title(self, shot):
        """The title picture (the top 128 rows, which do not move) as it was
        before the dialog: neither the dialog's backdrop nor a game."""
        same = sum(1 for y in range(0, 128, 4) for x in range(0, 640, 4)
                   if shot.pixel(x, y) == self.title_shot.pixel(x, y))
        return same > 0.9 * (32 * 160)

    def close_alert(self):
        """Enter presses the alert's one button: back to the title screen."""
        self.game.press_until(lambda: self.game.hold_key("Return", 0.1),
                              lambda shot: not self.game.showing_dialog(shot))
        self.back_to_title()

    def back_to_title(self):
        self.game.wait_for_screen(self.showing_title, timeout=30)

    def quit(self):
        """Esc from the title screen (or from a game, then from the title):
        the status of a normal quit."""
        deadline = time.monotonic() + 60
        while self.game.running() and time.monotonic() < deadline:
            try:
                self.game.hold_key("Escape", 0.3)
            except harness.HarnessError:
                break
            try:
                self.game.process.wait(timeout=0.5)   # on as soon as it has ended
            except subprocess.TimeoutExpired:
                pass
        return self.game.wait_exit(20)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


# --- the cases: each prepares the directory, acts, and returns what it saw --

def case_vanished(s):
    run = s.game.run_dir
    write(os.path.join(run, "GONE.BRN"), GOOD_SCRIPT)
    shot = s.open_dialog()
    os.remove(os.path.join(run, "GONE.BRN"))   # the list is stale now
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_long_name_vanished(s):
    # The longest name a file may have, gone after the list was made: its
    # alert names it, cut short, inside the screen.
    run = s.game.run_dir
    name = "L" * 251 + ".BRN"
    write(os.path.join(run, name), GOOD_SCRIPT)
    shot = s.open_dialog()
    os.remove(os.path.join(run, name))
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_replaced_by_a_pipe(s):
    # Listed as a plain file, then a named pipe in its place: opening that
    # would wait for a writer for ever.
    run = s.game.run_dir
    write(os.path.join(run, "PIPE.BRN"), GOOD_SCRIPT)
    shot = s.open_dialog()
    os.remove(os.path.join(run, "PIPE.BRN"))
    os.mkfifo(os.path.join(run, "PIPE.BRN"))
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_nothing_listed(s):
    # A directory named like a script is not offered. Enter on the empty
    # list closes the dialog all the same, and the empty name cannot be
    # opened.
    os.mkdir(os.path.join(s.game.run_dir, "FOLDER.BRN"))
    write(os.path.join(s.game.run_dir, "notes.txt"), b"not a script")
    shot = s.open_dialog()
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_zero_bytes(s):
    write(os.path.join(s.game.run_dir, "ZERO.BRN"), b"")
    shot = s.open_dialog()
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_huge(s):
    path = os.path.join(s.game.run_dir, "HUGE.BRN")
    with open(path, "wb") as f:
        f.truncate(100 << 20)   # sparse: 100 MB that take no room
    shot = s.open_dialog()
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_garbage(s):
    # No carriage return in it, so the parser's error is on line 1.
    garbage = bytes((i * 151 + 89) % 256 for i in range(4096)).replace(b"\r", b"\x80")
    write(os.path.join(s.game.run_dir, "NOISE.BRN"), garbage)
    shot = s.open_dialog()
    s.pick([])
    return {"listed": list_ink(shot) > 10, "alert": s.wait_alert(shot)}


def case_plays(files, keys):
    def run(s):
        for name, data in files.items():
            run = s.game.run_dir.encode() if isinstance(name, bytes) else s.game.run_dir
            write(os.path.join(run, name), data)
        shot = s.open_dialog()
        s.pick(keys)
        s.game.wait_for_screen(s.in_game, timeout=20)
        return {"listed": list_ink(shot) > 10, "played": True}
    return run


MANY = {"P%03d.BRN" % i: GOOD_SCRIPT for i in range(140)}
NOT_ASCII = {b"\xff\xfe.BRN": b"Speed=9", b"\xf0\x80.BRN": b"x",
             "zeta-\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.brn".encode(): GOOD_SCRIPT}
NOT_UTF8 = {b"caf\xe9.BRN": GOOD_SCRIPT}

CASES = [
    # (name, run, expectation[, locale])
    ("a file removed after the list was made", case_vanished, "opening"),
    ("a file replaced by a named pipe after the list was made", case_replaced_by_a_pipe, "opening"),
    ("a file of a 255-byte name removed after the list was made", case_long_name_vanished, "opening"),
    ("a directory and no script", case_nothing_listed, "empty name"),
    ("a 0-byte file", case_zero_bytes, "parser"),
    ("a 100 MB file", case_huge, "reading"),
    ("binary garbage", case_garbage, "parser"),
    ("a name in lower case", case_plays({"lower.brn": GOOD_SCRIPT}, []), "plays"),
    ("a name longer than a list entry",
     case_plays({"a-very-long-pilot-script-name-indeed.BRN": GOOD_SCRIPT}, []), "plays"),
    ("more than 128 script files, the last listed picked", case_plays(MANY, ["End"]), "plays"),
    # Names are listed and opened by their bytes: one with letters beyond
    # ASCII must open under plain C and under a UTF-8 locale, and names that
    # are not UTF-8 are listed too, after it (their bytes sort last), and
    # crash neither the list nor the alert.
    ("names that are not ASCII or not UTF-8, under C", case_plays(NOT_ASCII, ["Home"]), "plays"),
    ("names that are not ASCII or not UTF-8, under C.UTF-8", case_plays(NOT_ASCII, ["Home"]), "plays",
     "C.UTF-8"),
    ("a name that is not UTF-8 picked", case_plays(NOT_UTF8, []), "plays"),
]


class PilotFileFaults(harness.GameTestCase):

    def test_each_bad_pilot_file_alerts_and_returns_to_the_title(self):
        servers = [harness.XServer().start() for _ in range(WORKERS)]
        for server in servers:
            self.addCleanup(server.stop)

        def run_case(index):
            name, run = CASES[index][:2]
            lang = CASES[index][3] if len(CASES[index]) > 3 else "C"
            with Session(name, servers[index % WORKERS], lang) as s:
                try:
                    seen = run(s)
                    if "alert" in seen:
                        s.close_alert()
                        seen["title_back"] = True
                    seen["status"] = s.quit()
                except harness.HarnessError as error:
                    # One case's fault is reported with it; the others go on.
                    return {"error": str(error), "stderr": s.game.errors[-1000:]}
                seen["stderr"] = s.game.errors[-1000:]
                return seen

        # Cases that share an X server run one after the other.
        def run_worker(k):
            return [(i, run_case(i)) for i in range(k, len(CASES), WORKERS)]

        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            seen = dict(r for rs in pool.map(run_worker, range(WORKERS)) for r in rs)

        alerts = {}
        for index, (name, _, expected) in enumerate(case[:3] for case in CASES):
            result = seen[index]
            with self.subTest(name):
                self.assertNotIn("error", result, result["stderr"])
                self.assertEqual(result["status"], 0, result["stderr"])
                if expected == "plays":
                    self.assertTrue(result["listed"])
                    self.assertTrue(result["played"])
                    continue
                if expected == "empty name":
                    self.assertFalse(result["listed"])
                    self.assertTrue(result.get("title_back"))
                    alerts[name] = result["alert"]
                    continue
                self.assertTrue(result.get("title_back"))
                self.assertTrue(result["listed"])
                alerts[name] = result["alert"]

        with self.subTest("the alerts' texts"):
            self.compare_alerts(alerts)

    def compare_alerts(self, alerts):
        for name, _, expected in (case[:3] for case in CASES):
            if expected in ("opening", "reading", "parser", "empty name") and name not in alerts:
                self.fail("no alert was seen for %s" % name)
        opening = alerts["a file removed after the list was made"]
        self.assertEqual(alerts["a file replaced by a named pipe after the list was made"].text_lines()[0],
                         opening.text_lines()[0])
        zero = alerts["a 0-byte file"]
        huge = alerts["a 100 MB file"]
        garbage = alerts["binary garbage"]
        # "Error opening" and the file's name; for the empty list, no name.
        self.assertEqual(len(opening.text_lines()), 2)
        # A name too long for the screen is cut: the alert stays inside it.
        long_name = alerts["a file of a 255-byte name removed after the list was made"]
        self.assertEqual(long_name.text_lines()[0], opening.text_lines()[0])
        self.assertGreater(long_name.left, 0)
        self.assertLess(long_name.right, 640)
        self.assertGreater(long_name.right - long_name.left, 400)
        self.assertEqual(alerts["a directory and no script"].text_lines(), opening.text_lines()[:1])
        # "Error reading", the name and a third line, the same "Oh dear".
        self.assertEqual(len(huge.text_lines()), 3)
        self.assertNotEqual(huge.text_lines()[0], opening.text_lines()[0])
        self.assertEqual(huge.button(), opening.button())
        # The parser's "Error at line 1:" and its "OK" for both unparsable
        # files, with different messages.
        self.assertEqual(len(zero.text_lines()), 2)
        self.assertEqual(zero.text_lines()[0], garbage.text_lines()[0])
        self.assertNotEqual(zero.text_lines()[1], garbage.text_lines()[1])
        self.assertNotEqual(zero.text_lines()[0], opening.text_lines()[0])
        self.assertNotEqual(zero.button(), opening.button())

if __name__ == "__main__":
    harness.main()
