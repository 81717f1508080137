#!/usr/bin/env python3
"""The in-game commands in the real game: docking and the shipyard (from
beside one, where the game built with start places puts the ship), the
refusal far from planets, the pause, and a cheat word."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402

VIEW_W = 560
PANEL_INK = 234          # the panel's values and owned weapons
PANEL_MISSING = 240      # weapons the ship does not have
MESSAGE_COLOUR = 60
CHEAT_COLOUR = 32
YARD_LINE = 70           # the shipyard's underline and text line
YARD_X, YARD_Y = 160, 140   # top-left corner of the shipyard panel
MISSILE_ROW = (566, 158, 640, 166)   # "4:missile" on the status panel
MONEY_BOX = (566, 81, 640, 89)


def centred_text_box(characters, y, centre=VIEW_W // 2):
    """The box of a text of 8-pixel letters centred at `centre`."""
    half = 4 * characters
    return (centre - half, y, centre + half, y + 8)


def region(shot, box):
    x0, y0, x1, y1 = box
    return [shot.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]


def leftmost(shot, colour, box):
    x0, y0, x1, y1 = box
    for x in range(x0, x1):
        if any(shot.near(x, y, colour) for y in range(y0, y1)):
            return x
    return None


class CommandsTest(harness.GameTestCase):

    def start_flying(self, **options):
        """Leaves the title with Space and picks the Novice pilot with "1"."""
        game = self.start_game(**options)
        game.wait_for_title()
        if game.choose_first_pilot():
            return game
        self.fail("no game started\nstdout: %r\nstderr: %r" % (game.output, game.errors[-2000:]))

    def colour(self, game, index):
        return game.palette_colour(index)

    def shows(self, game, index, box, at_least=10):
        colour = self.colour(game, index)
        return lambda shot: shot.count(colour, box=box) >= at_least

    def underline_at(self, game, item):
        """Whether the shipyard's two underline rows sit under `item`."""
        colour = self.colour(game, YARD_LINE)
        left = YARD_X + (245 if item % 2 else 105)
        y = YARD_Y + 73 + 24 * (item // 2)

        def check(shot):
            top = sum(1 for x in range(left, left + 31) if shot.near(x, y, colour))
            below = sum(1 for x in range(left + 1, left + 30) if shot.near(x, y + 1, colour))
            return top == 31 and below == 29
        return check

    def tap_until(self, game, key, effect):
        """The shipyard empties the key buffer once the Enter that opened it
        is let go, which a loaded machine may see late: a key is tapped
        again until its effect shows."""
        return game.press_until(lambda: game.hold_key(key, 0.12), effect)

    def test_dock_at_a_shipyard_and_buy_missiles(self):
        # Started at rest beside a shipyard (the game built with start
        # places): the flight there is the screenshot test's, which docks
        # the way a player does.
        game = self.start_flying(executable=places.place_executable(),
                                 env={"VOIDRAKE_START_PLACE": "shipyard"})
        missing = self.colour(game, PANEL_MISSING)
        ink = self.colour(game, PANEL_INK)
        start = game.screenshot()
        self.assertGreater(start.count(missing, box=MISSILE_ROW), 10)
        self.assertEqual(start.count(ink, box=MISSILE_ROW), 0)

        # Enter, held until the shipyard opens.
        game.fly_until(["Return"], self.underline_at(game, 0), timeout=60, interval=0.1)

        # Down twice selects the missiles; B buys one.
        self.tap_until(game, "Down", self.underline_at(game, 2))
        self.tap_until(game, "Down", self.underline_at(game, 4))
        value_box = (YARD_X + 108, YARD_Y + 105, YARD_X + 140, YARD_Y + 121)
        before = region(game.screenshot(), value_box)
        help_line = game.screenshot()
        # "Missiles cost $100 each: b=buy", 30 letters centred on the panel.
        self.assertIn(leftmost(help_line, self.colour(game, YARD_LINE),
                               (YARD_X, YARD_Y + 192, YARD_X + 320, YARD_Y + 200)),
                      range(YARD_X + 160 - 120, YARD_X + 160 - 120 + 3))
        self.tap_until(game, "b", lambda shot: region(shot, value_box) != before)

        # Esc leaves; the panel shows the missiles as owned and $900.
        shot = self.tap_until(game, "Escape", lambda s: s.count(ink, box=MISSILE_ROW) > 10)
        self.assertEqual(shot.count(missing, box=MISSILE_ROW), 0)
        self.assertGreater(shot.count(ink, box=(566, 81, 598, 89)), 10)   # "$900"
        self.assertEqual(shot.count(ink, box=(598, 81, 640, 89)), 0)
        self.assertTrue(game.running(), "Esc in the shipyard must not end the game")

    def test_enter_far_from_planets_and_the_pause(self):
        game = self.start_flying()
        # No planet is placed within 510 pixels of the starting ship.
        no_planet = self.shows(game, MESSAGE_COLOUR, centred_text_box(22, 12))
        game.key_down("Return")
        try:
            game.wait_for_screen(no_planet, timeout=10, interval=0.1)
        finally:
            game.key_up("Return")
        game.wait_for_screen(lambda shot: not no_planet(shot), timeout=10, interval=0.1)

        # P pauses: "Game Paused" and the world stands still until Space.
        first = game.pause()
        time.sleep(1.0)
        second = game.screenshot()
        self.assertTrue(game.paused(second))
        self.assertEqual(region(first, (0, 30, VIEW_W, 480)), region(second, (0, 30, VIEW_W, 480)),
                         "the world moved during the pause")
        game.resume()
        self.assertTrue(game.running())

    def test_goldrushes_gives_the_money_and_marks_the_cheat(self):
        game = self.start_flying()
        cheat = self.shows(game, CHEAT_COLOUR, (0, 0, 48, 8))
        self.assertFalse(cheat(game.screenshot()))
        game.type_text("goldrushes")
        ink = self.colour(game, PANEL_INK)
        # "$100000" is seven letters: the money now reaches past "$1000".
        shot = game.wait_for_screen(
            lambda s: cheat(s) and s.count(ink, box=(606, 81, 622, 89)) > 0, timeout=10)
        self.assertEqual(shot.count(ink, box=(622, 81, 640, 89)), 0)


if __name__ == "__main__":
    harness.main()
