#!/usr/bin/env python3
"""The display settings on a 1920x1080 X server: `display = desktop` fills
the screen with the game doubled and centred (sharp 2x2 squares, the panel
at its doubled place), and the palette flash of the ship's end still lights
it; `display = window, scale = 2` opens a 1280x960 window, and `scale = 4`
the same with a line that says so; `display = mode`
is the 640x480 game of old; an unknown value is named in one line on
standard error and its default used."""

import os
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402

DESKTOP = (1920, 1080)
SCALE = 2
LEFT, TOP = (1920 - 640 * SCALE) // 2, (1080 - 480 * SCALE) // 2
PANEL_INK = 234
PANEL_MONEY_BOX = (566, 81, 606, 89)
END_TEXT = 160
DIALOG_LABEL = 160
DIALOG_BOX = (186, 148, 455, 333)


def doubled(box, left=LEFT, top=TOP):
    x0, y0, x1, y1 = box
    return (left + SCALE * x0, top + SCALE * y0, left + SCALE * x1, top + SCALE * y1)


def xwd_bright_view(data):
    """Whether most of a sample of the doubled world view in a raw xwd dump
    is lit: what the flash does to its black space. Read straight from the
    dump, so that screenshots can be taken many times a second."""
    (header_size, _, _, _, width, _, _, byte_order, _, _, _, bits, line_bytes) = \
        struct.unpack(">13I", data[:52])
    colours = struct.unpack(">I", data[76:80])[0]
    start = header_size + 12 * colours
    lit = total = 0
    for y in range(TOP + 40, TOP + 900, 60):
        for x in range(LEFT + 40, LEFT + 1080, 60):
            i = start + y * line_bytes + x * (bits // 8)
            b, g, r = data[i], data[i + 1], data[i + 2]
            if byte_order != 0:
                r, g, b = data[i + 1], data[i + 2], data[i + 3]
            total += 1
            lit += r > 120
    return lit * 2 > total


class ScaledDisplayTest(harness.GameTestCase):

    @classmethod
    def setUpClass(cls):
        # One X server for the class's games, one after another: each test's
        # game has ended (or been stopped) before the next starts, and its
        # window has gone with it.
        cls.xserver = harness.XServer(*DESKTOP).start()
        cls.addClassCleanup(cls.xserver.stop)

    def start_on_desktop(self, settings, **options):
        return self.start_game(display=self.xserver, allegro_cfg="[voidrake]\n" + settings, **options)

    def window_size(self, game):
        """The size of the game's X window (asked once the game shows its
        title: Allegro opens a small window at start-up and sizes it later;
        its full screen is another window)."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "^voidrake$", "getwindowgeometry"],
                                   env=game._x_env(), capture_output=True, text=True)
            for line in found.stdout.splitlines():
                if "Geometry:" in line:
                    w, h = line.split()[-1].split("x")
                    return int(w), int(h)
            time.sleep(0.2)
        self.fail("the game opened no window\nstderr: %r" % game.errors[-2000:])

    def wait_for_title_at(self, game, left, top, scale):
        """The title drawn at its place and scale, its fade-in over."""
        game.wait_for_title(left=left, top=top, scale=scale)

    def assert_unscaled_title(self, game):
        """The 640x480 title, which Allegro's full screen centres on the larger
        X screen, with nothing drawn around it."""
        self.wait_for_title_at(game, 640, 300, 1)
        shot = game.screenshot()
        outside = [(x, y) for y in range(0, 1080, 8) for x in range(0, 1920, 8)
                   if not (640 <= x < 1280 and 300 <= y < 780) and shot.pixel(x, y) != (0, 0, 0)]
        self.assertEqual(outside, [])

    def quit_from_title(self, game):
        game.hold_key_until("Escape", lambda: not game.running(), timeout=60)
        self.assertEqual(game.wait_exit(30), 0)

    def choose_pilot(self, game, key):
        ink = game.palette_colour(PANEL_INK)
        label = game.palette_colour(DIALOG_LABEL)
        game.press_until(lambda: game.hold_key("space", 0.3),
                         lambda shot: shot.count(label, box=doubled(DIALOG_BOX)) > 400, patience=5.0)
        return game.press_until(lambda: game.type_text(key),
                                lambda shot: shot.count(ink, box=doubled(PANEL_MONEY_BOX)) > 0,
                                patience=1.0, timeout=30)

    def assert_sharp(self, shot):
        """Every 2x2 square of the picture is one colour; the borders black."""
        for y in range(TOP, TOP + 960, SCALE):
            for x in range(LEFT, LEFT + 1280, SCALE):
                p = shot.pixel(x, y)
                if p != shot.pixel(x + 1, y) or p != shot.pixel(x, y + 1) or p != shot.pixel(x + 1, y + 1):
                    self.fail("the square at %d,%d is not one colour" % (x, y))
        for x, y in ((0, 0), (LEFT - 1, 500), (LEFT + 1280, 500), (900, TOP - 1), (900, TOP + 960),
                     (1919, 1079)):
            self.assertEqual(shot.pixel(x, y), (0, 0, 0), "border at %d,%d" % (x, y))

    def end_screen(self, game):
        """Whether a shot shows "Kills:" and "Money:" at their doubled places."""
        text = game.palette_colour(END_TEXT)
        return lambda shot: (shot.count(text, box=doubled((213, 272, 253, 288))) > 40
                             and shot.count(text, box=doubled((213, 304, 253, 320))) > 40)

    def crash_watching_for_the_flash(self, game):
        """Waits while the ship drifts into a planet until the end screen
        shows at its doubled place (the game starts at a test-only place, the
        ship worn and a few seconds' drift from the planet, so the contact
        ends it; the Guru pilots may shoot it first); True when the flash of
        the ship's end lit the world view on the way."""
        flashed = threading.Event()
        done = threading.Event()

        def watch():
            while not done.is_set() and not flashed.is_set():
                dump = subprocess.run(["xwd", "-root", "-silent"], env=game._x_env(),
                                      capture_output=True).stdout
                if len(dump) > 100 and xwd_bright_view(dump):
                    flashed.set()

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()

        try:
            game.wait_for_screen(self.end_screen(game), timeout=240, interval=0.5)
        finally:
            done.set()
            watcher.join(10)
        return flashed.is_set()

    def test_desktop_doubles_the_game_in_the_centre(self):
        game = self.start_on_desktop("display = desktop\nscale = auto\n",
                                     executable=places.place_executable(),
                                     env={"VOIDRAKE_START_PLACE": "drifting"})
        self.wait_for_title_at(game, LEFT, TOP, SCALE)
        shot = self.choose_pilot(game, "4")
        self.assert_sharp(shot)
        ink = game.palette_colour(PANEL_INK)
        # "$1000" in the panel, at twice its place and size, and nothing to its right.
        self.assertGreater(shot.count(ink, box=doubled(PANEL_MONEY_BOX)), 40)
        self.assertEqual(shot.count(ink, box=doubled((606, 81, 640, 89))), 0)

        self.assertTrue(self.crash_watching_for_the_flash(game), "the flash did not light the view")
        # Enter held until the end screen gives way (the screen reads the keys
        # once its fade from the flash is over): the title that follows fades
        # in for a second before it reads any.
        ended = self.end_screen(game)
        game.key_down("Return")
        try:
            game.wait_for_screen(lambda shot: not ended(shot), timeout=30, interval=0.1)
        finally:
            game.key_up("Return")
        self.wait_for_title_at(game, LEFT, TOP, SCALE)
        self.quit_from_title(game)
        self.assertNotIn("voidrake:", game.errors)

    def test_window_of_scale_2_is_1280_by_960(self):
        game = self.start_on_desktop("display = window\nscale = 2\n")
        self.wait_for_title_at(game, 0, 0, 2)
        self.assertEqual(self.window_size(game), (1280, 960))
        self.quit_from_title(game)

    def test_a_window_too_big_for_the_desktop_is_lowered_and_says_so(self):
        game = self.start_on_desktop("display = window\nscale = 4\n")
        self.wait_for_title_at(game, 0, 0, 2)
        self.assertEqual(self.window_size(game), (1280, 960))
        self.quit_from_title(game)
        self.assertEqual(game.errors.count(
            "voidrake: a window of scale 4 does not fit the 1920x1080 desktop; using 2\n"), 1, game.errors[-2000:])

    def test_mode_is_the_640_by_480_game(self):
        game = self.start_on_desktop("display = mode\nscale = 3\n")
        self.assert_unscaled_title(game)
        self.quit_from_title(game)

    def test_unknown_values_are_named_once_and_the_defaults_used(self):
        game = self.start_on_desktop("display = huge\nscale = 9\n")
        self.assert_unscaled_title(game)
        self.quit_from_title(game)
        errors = game.errors
        for line in ('voidrake: unknown display = "huge" in [voidrake] (choose mode, window or desktop); '
                     'using mode\n',
                     'voidrake: unknown scale = "9" in [voidrake] (choose auto, 1, 2, 3 or 4); using auto\n'):
            self.assertEqual(errors.count(line), 1, errors[-2000:])


if __name__ == "__main__":
    harness.main()
