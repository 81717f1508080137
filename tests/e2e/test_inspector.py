#!/usr/bin/env python3
"""The pilot inspector in a real window: F1 shows the box with its legend
and the sensor lines over the world view, Tab moves it on, F1 again leaves
the world view without any of it, and the game recorded meanwhile replays
to the same hashes. Writes the screenshot docs/playing.md shows (see
test_screenshots.py for where it goes)."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_screenshots import shots_dir  # noqa: E402

VIEW_W, SCREEN_H = 560, 480
# The legend's swatches sit at the foot of the box: three rows, two to a row,
# whatever the height of the box above them. The box stands in the lower
# left corner, or in the lower right one when the ship is on the left.
LEGEND = {60: (5, 453), 96: (88, 453), 217: (5, 462), 70: (88, 462), 99: (5, 471), 32: (88, 471)}
BOX_W = 166
CORNERS = (0, VIEW_W - BOX_W)
PLAYER_LINE = 70
BRACKET = 64


def outside_boxes(x, y):
    """Outside both places the box can take (it is never taller than 240)."""
    return y < 240 or BOX_W <= x < VIEW_W - BOX_W


class InspectorTest(harness.GameTestCase):

    def choose_guru(self, game):
        """Guru pilots come for the player's ship, so there are ships on screen."""
        if not game.choose_pilot("4", timeout=60):
            self.fail("no game started with the Guru pilots\nstdout: %r" % game.output)

    def legend_shown(self, game, shot):
        return any(all(shot.near(left + x, y, game.palette_colour(c))
                       for c, (x, y) in LEGEND.items()) for left in CORNERS)

    def legend_gone(self, game, shot):
        return not any(shot.near(left + x, y, game.palette_colour(c))
                       for c, (x, y) in LEGEND.items() for left in CORNERS)

    def bracket_shown(self, game, shot):
        """The bracket's upper left corner: two arms of five pixels, right and down."""
        white = game.palette_colour(BRACKET)
        for y in range(0, SCREEN_H - 5):
            for x in range(0, VIEW_W - 5):
                if (shot.near(x, y, white, tolerance=2)
                        and all(shot.near(x + i, y, white, tolerance=2) for i in range(1, 5))
                        and all(shot.near(x, y + i, white, tolerance=2) for i in range(1, 5))):
                    return True
        return False

    def line_pixels(self, game, shot):
        colour = game.palette_colour(PLAYER_LINE)
        return sum(1 for y in range(0, SCREEN_H) for x in range(0, VIEW_W)
                   if outside_boxes(x, y) and shot.near(x, y, colour, tolerance=2))

    def test_f1_shows_the_inspector_and_f1_again_leaves_nothing_behind(self):
        record = os.path.join(self.temp_dir(), "inspected.rpl")
        game = self.start_game(env={"VOIDRAKE_RECORD": record})
        game.wait_for_title()
        self.choose_guru(game)
        before = self.line_pixels(game, game.screenshot())

        shot = game.press_until(lambda: game.hold_key("F1", 0.2), lambda s: self.legend_shown(game, s),
                                patience=5.0)
        # The line to the player's ship runs into the middle of the view.
        self.assertGreater(self.line_pixels(game, shot), before + 20)

        # Tab moves on until the ship watched is one in view, its bracket shown.
        def watching_a_ship_in_view(s):
            if self.legend_shown(game, s) and self.bracket_shown(game, s):
                return True
            game.hold_key("Tab", 0.1)
            return False
        shot = game.wait_for_screen(watching_a_ship_in_view, timeout=60)
        os.makedirs(shots_dir(), exist_ok=True)
        shot.save(os.path.join(shots_dir(), "inspector.png"))

        game.press_until(lambda: game.hold_key("F1", 0.2), lambda s: self.legend_gone(game, s),
                         patience=5.0)
        game.wait_for_screen(lambda s: self.line_pixels(game, s) <= before + 4, timeout=20)

        # Esc ends the game, and Esc again on the title screen the run.
        game.hold_key_until("Escape", lambda: not game.running(), timeout=120)
        self.assertEqual(game.wait_exit(30), 0)
        with open(record) as f:
            recorded = f.read()
        # F1 and Tab were typed into the game (scancode in the high byte).
        self.assertRegex(recorded, r" t%d\b" % (47 << 8))
        run = subprocess.run([os.path.join(harness.build_dir(), "voidrake-replay"), record,
                              "--verify"], capture_output=True, text=True, timeout=300)
        self.assertEqual(run.returncode, 0, run.stdout[-2000:] + run.stderr[-2000:])
        self.assertRegex(run.stdout, r"verify: all \d+ hashes match")


if __name__ == "__main__":
    harness.main()
