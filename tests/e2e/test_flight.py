#!/usr/bin/env python3
"""A flight in the real game: from the title screen through the pilot
dialog into a game, the status panel with the starting money, turning and
thrusting with the arrow keys while the star field streams by, and Esc
ending the game and back to the title screen; and a worn ship that sits
still while the Guru pilots shoot it until it is destroyed, which ends on
the end-of-game screen."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402

VIEW_W, SCREEN_H = 560, 480
CENTRE = (280, 240)
STAR_COLOURS = range(135, 135 + 24)
PANEL_INK = 234
END_TEXT = 160


def star_positions(shot, colours):
    """For each star (by its colour index in `colours`, a list of (r, g, b)),
    the one world view position showing it. A screenshot's colours can be a
    step off the palette's, so each is matched within 2 per channel. Only a
    colour seen at exactly one place stands for a star: planets and ships
    may use the same palette entries."""
    lookup = {}
    for star, (r, g, b) in enumerate(colours):
        for dr in range(-2, 3):
            for dg in range(-2, 3):
                for db in range(-2, 3):
                    lookup.setdefault((r + dr, g + dg, b + db), star)
    places = {}
    data = shot._rgb
    width = shot.width
    for y in range(SCREEN_H):
        row = y * width * 3
        for x in range(VIEW_W):
            i = row + 3 * x
            star = lookup.get((data[i], data[i + 1], data[i + 2]))
            if star is not None:
                places.setdefault(star, []).append((x, y))
    return {star: spots[0] for star, spots in places.items() if len(spots) == 1}


def region(shot, box):
    x0, y0, x1, y1 = box
    return [shot.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]


def differing(a, b):
    return sum(1 for p, q in zip(a, b) if p != q)


class FlightTest(harness.GameTestCase):

    def start_flying(self, pilot="1", **options):
        """Starts the game, leaves the title screen and picks the pilot
        (the Novice by default); returns the game and a screenshot of the
        title."""
        game = self.start_game(**options)
        game.wait_for_title()
        title = game.screenshot()
        if not game.choose_pilot(pilot):
            self.fail("no game started after choosing pilot %s\nstdout: %r\nstderr: %r"
                      % (pilot, game.output, game.errors[-2000:]))
        return game, title

    @staticmethod
    def showing(title):
        want = region(title, (0, 100, 640, 101))
        return lambda shot: differing(region(shot, (0, 100, 640, 101)), want) < 64

    def quit_from_the_title(self, game):
        game.hold_key_until("Escape", lambda: not game.running())
        self.assertEqual(game.wait_exit(30), 0)

    def test_fly_and_leave(self):
        game, title = self.start_flying()
        ink = game.palette_colour(PANEL_INK)
        stars = [game.palette_colour(c) for c in STAR_COLOURS]

        # The panel: "$1000" is five 7-pixel letters at (566, 81) and no more.
        shot = game.screenshot()
        self.assertGreater(shot.count(ink, box=(566, 81, 606, 89)), 10)
        self.assertEqual(shot.count(ink, box=(606, 81, 640, 89)), 0)
        # Nothing of the world view is drawn over the cockpit column's panel text.
        self.assertGreater(shot.count(ink, box=(566, 125, 630, 133)), 0)   # "1:laser"

        # At rest the stars stand still.
        before = star_positions(shot, stars)
        self.assertGreater(len(before), 8, "too few stars visible")
        time.sleep(0.5)
        still = star_positions(game.screenshot(), stars)
        same = [c for c in before if c in still and before[c] == still[c]]
        self.assertGreater(len(same), len(before) // 2, "the stars moved while the ship rested")

        # Left turns the ship: its picture at the view centre changes.
        ship_box = (CENTRE[0] - 20, CENTRE[1] - 20, CENTRE[0] + 20, CENTRE[1] + 20)
        ship_before = region(game.screenshot(), ship_box)
        game.press_until(lambda: game.hold_key("Left", 0.5),
                         lambda shot: differing(ship_before, region(shot, ship_box)) > 20)

        # Up thrusts: the ship keeps flying and the stars stream past.
        game.hold_key("Up", 1.0)
        first = star_positions(game.screenshot(), stars)

        def streamed(shot):
            second = star_positions(shot, stars)
            moved = [c for c in first if c in second and first[c] != second[c]]
            return len(moved) > len(first) // 2
        game.wait_for_screen(streamed, timeout=10, interval=0.1)

        # Esc ends the game (a short tap: held on, it would quit from the
        # title screen too), and the title comes back.
        game.press_until(lambda: game.hold_key("Escape", 0.15), lambda shot: not game.playing(shot))
        game.wait_for_screen(self.showing(title), timeout=20)
        self.assertTrue(game.running())

        # And the program still quits normally from there.
        self.quit_from_the_title(game)

    def test_shot_until_destroyed(self):
        # Started at 99% damage with a Guru pilot at rest beside it (the game
        # built with start places): its first hit destroys the ship. The
        # natural way to the end screen, a full 100 damage, is the screenshot
        # test's; the Guru pilots finding a ship that sits still, the pilot
        # dialog test's.
        game, title = self.start_flying("4", executable=places.place_executable(),
                                        env={"VOIDRAKE_START_PLACE": "targeted"})
        text = game.palette_colour(END_TEXT)

        def end_screen(shot):
            # No panel any more, and the two lines of the end screen in their colour.
            return (max(shot.pixel(600, 400)) <= 24 and max(shot.pixel(620, 300)) <= 24
                    and shot.count(text, box=(213, 272, 253, 288)) > 10
                    and shot.count(text, box=(213, 304, 253, 320)) > 10)

        shot = game.wait_for_screen(end_screen, timeout=240, interval=0.5)
        # "Kills:" and "Money:" and their numbers, drawn over a scatter of
        # stars below the game-over picture.
        self.assertGreater(shot.count(text, box=(277, 272, 400, 288)), 5)   # the kills
        self.assertGreater(shot.count(text, box=(277, 304, 400, 320)), 5)   # "$" and the money
        picture = sum(1 for y in range(80, 160, 4) for x in range(0, 640, 4) if max(shot.pixel(x, y)) > 60)
        self.assertGreater(picture, 50, "no game-over picture")

        game.press_until(lambda: game.hold_key("Return", 0.3), lambda shot: not end_screen(shot))
        game.wait_for_screen(self.showing(title), timeout=20)
        self.quit_from_the_title(game)


if __name__ == "__main__":
    harness.main()
