#!/usr/bin/env python3
"""Screenshots of every screen of the real game, as a player sees them in a
window: the title, the pilot dialog, a fight against Guru pilots with
explosions round the ship, the shipyard and the end of the game. Each is
checked by a few pixels to be the screen it should be, then written to
screenshots/ in the build directory; with VOIDRAKE_UPDATE_SCREENSHOTS=1 they
renew docs/screenshots/ in the source tree instead (the README and docs/playing.md show those).

Two games at once: one goes from the title through the dialog into a Guru
fight, which ends with the ship destroyed and the end-of-game screen; the
other flies untouchable through the planets until it can dock at a
shipyard."""

import concurrent.futures
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def shots_dir():
    """Test runs write into the build tree, so they never touch the
    committed pictures unless asked to renew them."""
    if os.environ.get("VOIDRAKE_UPDATE_SCREENSHOTS") == "1":
        return os.path.join(SOURCE_DIR, "docs", "screenshots")
    return os.path.join(harness.build_dir(), "screenshots")

VIEW_W, SCREEN_W, SCREEN_H = 560, 640, 480
CENTRE = (280, 240)
SHIP_BOX = (CENTRE[0] - 24, CENTRE[1] - 24, CENTRE[0] + 24, CENTRE[1] + 24)

# Palette entries of the game palette (20) the screens are drawn with.
EXPLOSION = range(8, 65)
STARS = range(135, 167)
PANEL_INK = 234          # the status panel's values, "$1000" first
PANEL_MISSING = 240      # weapons the ship does not carry; the radar's plus sign
MONEY_BOX = (566, 81, 606, 89)
VALUE_COLOUR = 160       # shipyard values, dialog labels, end-of-game lines
PILOT_FG = 56            # the dialog's focused "Pilot" button
UNDERLINE = 70           # the shipyard's selection underline and help line

# The pilot dialog, centred on 640x480.
DX, DY = 166, 140
DIALOG_BOX = (20 + DX, 8 + DY, 289 + DX, 193 + DY)
LIST_FG = 32             # the script list's frame and its selected entry
FIRST_ENTRY = (194 + DX, 78 + DY, 286 + DX, 86 + DY)

# The shipyard panel, centred.
YARD_X, YARD_Y = 160, 140
YARD_BOX = (YARD_X, YARD_Y, YARD_X + 320, YARD_Y + 200)

# The title picture's rows and the flame band at the bottom.
TITLE_ROWS = (64, 192)
FLAME_TOP = SCREEN_H - 128


def sampled(shot, box, step=2):
    x0, y0, x1, y1 = box
    return [shot.pixel(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]


def lit(pixels, floor=24):
    return sum(1 for p in pixels if max(p) > floor)


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def save(shot, name):
    """Writes the screenshot as an indexed PNG without time stamps, so a
    picture that did not change gives the same bytes. A screen of a
    256-colour game loses nothing in an 8-bit PNG."""
    directory = shots_dir()
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name)
    harness.run(["convert", "xwd:-", "-strip", "-define", "png:exclude-chunks=date,time",
                    "PNG8:" + path], input=shot._xwd, check=True)
    return path


class ScreenshotTest(harness.GameTestCase):

    def colour(self, game, index, palette=20):
        return game.palette_colour(index, palette)

    def colours(self, game, indices):
        return {self.colour(game, i) for i in indices}

    def still(self, game, box, timeout=10):
        """A screenshot once `box` has stopped changing (a fade is over)."""
        last = game.screenshot()
        deadline = time.monotonic() + timeout
        while True:
            time.sleep(0.15)
            shot = game.screenshot()
            if sampled(shot, box) == sampled(last, box):
                return shot
            if time.monotonic() > deadline:
                self.fail("the screen kept changing in %r" % (box,))
            last = shot

    def in_game(self, game):
        ink = self.colour(game, PANEL_INK)
        return lambda shot: shot.count(ink, box=MONEY_BOX) > 10

    def start_pilot(self, game, key):
        """Types the pilot's key in the dialog until the game has started."""
        try:
            game.press_until(lambda: game.type_text(key), self.in_game(game), patience=1.0, timeout=30)
        except harness.HarnessError:
            self.fail("no game started with pilot %s\nstdout: %r" % (key, game.output))

    # --- the title, the dialog, a fight and its end -----------------------

    def shoot_title(self, game):
        # Flames below, in the title palette's colours. They flicker, and
        # may burn low in any one picture: the picture is taken again until
        # one shows the lettering settled and the flames burning.
        flame = {self.colour(game, i, palette=37) for i in range(1, 255)}

        def burning(shot):
            band = sampled(shot, (0, FLAME_TOP, SCREEN_W, SCREEN_H), 4)
            return sum(1 for p in band if p in flame) > 200
        letters = (0, TITLE_ROWS[0], SCREEN_W, TITLE_ROWS[1])
        game.wait_for_screen(burning, timeout=120)
        deadline = time.monotonic() + 30
        shot = self.still(game, letters)
        while not burning(shot):
            if time.monotonic() > deadline:
                self.fail("the flames went out under the settled title")
            shot = self.still(game, letters)
        # Large lettering across the picture's rows, black above it.
        self.assertGreater(lit(sampled(shot, letters)), 1500)
        self.assertEqual(lit(sampled(shot, (0, 0, SCREEN_W, TITLE_ROWS[0] - 4)), 0), 0)
        save(shot, "title.png")

    def shoot_dialog(self, game):
        # A few scripts of a player's own in the list.
        for name in ("ACE.BRN", "DUELIST.BRN", "SWARM.BRN"):
            with open(os.path.join(game.run_dir, name), "w") as f:
                f.write("Speed=1\rTurnSpeed=1\rWeapon=0\rShields=0\rRuleCount=1\r0=0 Forwards=1\r")
        game.open_pilot_dialog()
        # Tab to the list, until no preset button shows the focus frame: the
        # first entry is selected, the names black on the list's colour.
        frames = [(self.colour(game, fg), (28 + DX, y + DY, 141 + DX, y + DY + 1))
                  for fg, y in ((96, 40), (PILOT_FG, 80), (VALUE_COLOUR, 120), (24, 160))]

        def list_focused():
            shot = game.screenshot()
            return all(shot.count(fg, box=top) < 50 for fg, top in frames)
        game.hold_key_until("Tab", list_focused, timeout=20, seconds=0.1)
        shot = self.still(game, DIALOG_BOX)
        self.assertGreater(shot.count(self.colour(game, LIST_FG), box=FIRST_ENTRY), 200)
        self.assertGreater(shot.count((0, 0, 0), box=FIRST_ENTRY), 30)
        self.assertGreater(shot.count(self.colour(game, VALUE_COLOUR), box=DIALOG_BOX), 100)
        # The backdrop round the dialog: a lit, many-coloured space scene.
        around = [p for y in range(0, SCREEN_H, 8) for x in range(0, SCREEN_W, 8)
                  if not inside(DIALOG_BOX, x, y) for p in [shot.pixel(x, y)]]
        self.assertGreater(sum(1 for p in around if p != (0, 0, 0)), len(around) // 3)
        self.assertGreater(len(set(around)), 20)
        save(shot, "dialog.png")

    def fight_score(self, game):
        """How good a flight screenshot is: 0 unless explosions burn in the
        view, another ship or a planet is in view, space is still black and
        the panel shows "$1000" in its colour (no palette flash of the ship's
        end has begun); else the number of burning pixels sampled."""
        fire = self.colours(game, EXPLOSION)
        stars = self.colours(game, STARS)
        playing = self.in_game(game)

        def score(shot):
            if not playing(shot):
                return 0
            view = [(x, y, shot.pixel(x, y)) for y in range(0, SCREEN_H, 2)
                    for x in range(0, VIEW_W, 2)]
            black = sum(1 for _, _, p in view if p == (0, 0, 0))
            burning = sum(1 for _, _, p in view if p in fire)
            others = sum(1 for x, y, p in view if p != (0, 0, 0) and p not in fire
                         and p not in stars and not inside(SHIP_BOX, x, y))
            good = black > len(view) * 9 // 10 and burning > 120 and others > 30
            return burning if good else 0
        return score

    def shoot_flight(self, game):
        # Guru pilots close in and shoot at once; the ship fires back and
        # turns a little now and then, so the laser bolts fan out. Of the
        # fight's first 1.2 seconds with explosions in view, the
        # shot with the most fire is kept.
        self.start_pilot(game, "4")
        score = self.fight_score(game)
        best, best_score, first_seen = None, 0, None
        game.key_down("space")
        try:
            deadline = time.monotonic() + 40
            turns = 0
            while first_seen is None or time.monotonic() < first_seen + 1.2:
                shot = game.screenshot()
                points = score(shot)
                if points > best_score:
                    best, best_score = shot, points
                    first_seen = first_seen or time.monotonic()
                if best is None and time.monotonic() > deadline:
                    self.fail("no fight with explosions in view\nstdout: %r" % game.output)
                turns += 1
                if turns % 12 == 0:
                    game.hold_key("Left", 0.15)
        finally:
            game.key_up("space")
        # Every panel line, the greyed-out weapons too, ends three columns
        # before the frame of the panel's text screen (x 563 to 638).
        texts = self.colours(game, (PANEL_INK, PANEL_MISSING))
        for y in range(78, 204):
            for x in range(560, SCREEN_W):
                if best.pixel(x, y) in texts:
                    self.assertLess(x, 636, "panel text at (%d, %d)" % (x, y))
        save(best, "flight.png")

    def shoot_end(self, game):
        # The ship thrusts on a slanting course, into planets and Guru pilots
        # alike, until it breaks up (sooner than sitting still under their
        # fire). Only Enter, Space and Esc close the end screen, so Up may
        # stay held.
        text = self.colour(game, VALUE_COLOUR)

        def end_screen(shot):
            return (max(shot.pixel(600, 400)) <= 24 and max(shot.pixel(620, 300)) <= 24
                    and shot.count(text, box=(213, 272, 253, 288), tolerance=0) > 10
                    and shot.count(text, box=(213, 304, 253, 320), tolerance=0) > 10)
        game.turn("Left")
        game.fly_until(["Up"], end_screen, timeout=90, interval=0.3, new_course_every=25)
        shot = self.still(game, (0, 0, SCREEN_W, SCREEN_H))
        self.assertTrue(end_screen(shot))
        self.assertGreater(lit(sampled(shot, (0, 80, SCREEN_W, 240), 4)), 200, "no end picture")
        self.assertGreater(shot.count(text, box=(277, 304, 400, 320), tolerance=0), 5)   # "$" money
        save(shot, "endgame.png")

    def test_every_screen(self):
        # The two games run side by side, each in its own X server: the
        # search for a shipyard takes as long as the whole fight.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            games = [pool.submit(self.title_dialog_fight_and_end), pool.submit(self.shipyard)]
            for finished in games:
                finished.result()   # a failed check in either game fails the test

    def title_dialog_fight_and_end(self):
        game = self.start_game()
        self.shoot_title(game)
        self.shoot_dialog(game)
        self.shoot_flight(game)
        self.shoot_end(game)
        game.press_until(lambda: game.hold_key("Return", 0.3),
                         lambda s: lit(sampled(s, (0, FLAME_TOP, SCREEN_W, SCREEN_H), 4)) > 200,
                         patience=5.0)
        game.hold_key_until("Escape", lambda: not game.running())
        self.assertEqual(game.wait_exit(), 0)

    # --- the shipyard -------------------------------------------------------

    def underline_under(self, game, item):
        """The selection underline under item 0 (money), 1 (cargo), ..."""
        colour = self.colour(game, UNDERLINE)
        left, y = YARD_X + (245 if item % 2 else 105), YARD_Y + 73 + 24 * (item // 2)
        return lambda shot: sum(1 for x in range(left, left + 31) if shot.near(x, y, colour)) == 31

    def shipyard(self):
        game = self.start_game()
        game.wait_for_title()
        game.open_pilot_dialog()
        self.start_pilot(game, "1")
        # Untouchable, the ship flies through planets on a slanting course
        # that crosses the wrapping world on new lines, with Enter held,
        # until it is in reach of a planet with a shipyard.
        game.type_cheat("bravepilots")
        game.turn("Right")
        game.fly_until(["Return", "Up"], self.underline_under(game, 0), timeout=150, interval=0.1,
                        new_course_every=25)
        # Cargo selected, so that the help line shows its text and prices.
        cargo_selected = self.underline_under(game, 1)
        game.hold_key_until("Right", lambda: cargo_selected(game.screenshot()), seconds=0.1)
        shot = self.still(game, (0, 0, SCREEN_W, SCREEN_H))
        # The panel's values in their colour beside its labels: "$1000" on
        # the first row, "No" for the afterburner on the last.
        value = self.colour(game, VALUE_COLOUR)
        self.assertGreater(shot.count(value, box=(YARD_X + 108, YARD_Y + 57, YARD_X + 140, YARD_Y + 73)), 10)
        self.assertGreater(shot.count(value, box=(YARD_X + 248, YARD_Y + 153, YARD_X + 280, YARD_Y + 169)), 5)
        # The panel is framed art, not a cleared rectangle, and the backdrop
        # shows round it.
        panel = sampled(shot, YARD_BOX, 4)
        self.assertGreater(len(set(panel)), 8)
        self.assertGreater(lit(panel), len(panel) // 4)
        around = [shot.pixel(x, y) for y in range(0, SCREEN_H, 8) for x in range(0, SCREEN_W, 8)
                  if not inside(YARD_BOX, x, y)]
        self.assertGreater(len(set(around)), 20)
        # The help line's letters, descenders too, stand on the strip's black
        # down to the panel's last row, with no frame beneath them.
        help_ink = self.colour(game, UNDERLINE)
        strip = (YARD_X + 8, YARD_Y + 192, YARD_X + 312, YARD_Y + 200)
        self.assertGreater(shot.count(help_ink, box=strip), 100)
        bottom = [shot.pixel(x, YARD_Y + 199) for x in range(YARD_X + 8, YARD_X + 312)]
        self.assertTrue(all(p in ((0, 0, 0), help_ink) for p in bottom))
        save(shot, "shipyard.png")
        game.press_until(lambda: game.hold_key("Escape", 0.3), self.in_game(game), patience=5.0)
        self.assertTrue(game.running())


if __name__ == "__main__":
    harness.main()
