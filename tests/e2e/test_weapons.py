#!/usr/bin/env python3
"""Weapons and radar in the real game: the laser's shots leave the ship,
selecting a weapon the ship does not carry changes nothing, and the radar
shows the planets as dots around the player's plus sign."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CENTRE = (280, 240)            # the player's ship, at the centre of the world view
PANEL_INK = 234
RADAR_BOX = (568, 8, 632, 72)  # W - 72 .. W - 9, y 8 .. 71 (exclusive ends)
RADAR_CENTRE = (600, 40)
PLAYER_RADAR = 240
PLANET_RADAR = (236, 217, 15)
RING = 233
# The two selection dots of weapon n are centred at x = W - 63, y = 128 + 11n.
DOT_X = 577
# The world view straight above the ship, where shots at heading 0 fly.
LANE = (CENTRE[0] - 6, 20, CENTRE[0] + 7, CENTRE[1] - 12)


def region(shot, box):
    x0, y0, x1, y1 = box
    return [shot.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]


def differing(a, b):
    return sum(1 for p, q in zip(a, b) if p != q)


class WeaponsTest(harness.GameTestCase):

    def start_flying(self):
        """From the title screen into a game with the first pilot ("1" in
        the pilot dialog); returns the game once the panel shows."""
        game = self.start_game()
        game.wait_for_title()
        if game.choose_first_pilot():
            # The radar is drawn once the game has stepped: its plus sign.
            plus = game.palette_colour(PLAYER_RADAR)
            game.wait_for_screen(lambda shot: shot.near(*RADAR_CENTRE, plus, tolerance=2), timeout=10,
                                 interval=0.05)
            return game
        self.fail("no game started after choosing the first pilot\nstdout: %r\nstderr: %r"
                  % (game.output, game.errors[-2000:]))

    def selected_weapon(self, game, shot):
        """The weapon whose selection dots are drawn, or None."""
        ink = game.palette_colour(PANEL_INK)
        marked = [n for n in range(6) if shot.near(DOT_X, 128 + 11 * n, ink)
                  and shot.near(DOT_X, 129 + 11 * n, ink)]
        return marked[0] if len(marked) == 1 else None

    def test_weapons_and_radar(self):
        game = self.start_flying()

        # The radar: the plus sign at its centre and planets as dots.
        shot = game.screenshot()
        plus = game.palette_colour(PLAYER_RADAR)
        cx, cy = RADAR_CENTRE
        for x, y in ((cx, cy), (cx - 1, cy), (cx + 1, cy), (cx, cy - 1), (cx, cy + 1)):
            self.assertTrue(shot.near(x, y, plus, tolerance=2), "no plus sign at (%d, %d)" % (x, y))
        self.assertFalse(shot.near(cx - 1, cy - 1, plus, tolerance=2))
        dots = sum(shot.count(game.palette_colour(c), box=RADAR_BOX, tolerance=2)
                   for c in PLANET_RADAR)
        self.assertGreaterEqual(dots, 16, "too few planet dots on the radar")
        # Nothing but the ring and the dots: the box is mostly the background.
        background = game.palette_colour(0)
        self.assertGreater(shot.count(background, box=RADAR_BOX, tolerance=2), 64 * 64 * 3 // 4)
        ring = game.palette_colour(RING)
        # The ring is redrawn after every ninth world step: awaited, not sampled.
        game.wait_for_screen(lambda shot: shot.count(ring, box=RADAR_BOX, tolerance=2) > 0,
                             timeout=10, interval=0.05)

        # Selecting weapons the ship does not carry changes nothing.
        before = game.screenshot()
        self.assertEqual(self.selected_weapon(game, before), 0)
        for key in ("2", "3", "4", "5", "6"):
            game.hold_key(key, 0.3)
        after = game.screenshot()
        self.assertEqual(self.selected_weapon(game, after), 0)
        panel = (560, 120, 640, 200)
        self.assertEqual(differing(region(before, panel), region(after, panel)), 0,
                         "the weapon panel changed")

        # The laser: with fire held, shots leave the ship straight ahead
        # (up, the starting heading) and travel up the lane.
        calm = region(game.screenshot(), LANE)
        game.key_down("space")
        try:
            game.wait_for_screen(lambda shot: differing(region(shot, LANE), calm) > 6,
                                 timeout=10, interval=0.05)
        finally:
            game.key_up("space")

        game.hold_key("Escape", 0.3)
        self.assertTrue(game.running())


if __name__ == "__main__":
    harness.main()
