"""The title screen in a real window: its flames burn, and Esc quits."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BAND_TOP = 480 - 128


def band_pixels(shot):
    return [shot.pixel(x, y) for y in range(BAND_TOP, 480, 2) for x in range(0, 640, 2)]


def burning(shot):
    return sum(1 for p in band_pixels(shot) if p != (0, 0, 0)) > 500


class TitleTest(harness.GameTestCase):
    def wait_for_title(self, game):
        return game.wait_for_screen(burning, timeout=60)

    def test_flame_band_moves_and_escape_quits(self):
        game = self.start_game()
        first = self.wait_for_title(game)
        # The flames move: awaited, a picture at a time.
        def changed(shot):
            return sum(1 for a, b in zip(band_pixels(first), band_pixels(shot)) if a != b)
        game.wait_for_screen(lambda shot: changed(shot) > 200, timeout=10)
        # Nothing burns above the band: the title picture sits at rows 64 to 191.
        self.assertEqual(first.count((0, 0, 0), box=(0, 200, 640, BAND_TOP - 100), tolerance=0),
                         640 * (BAND_TOP - 300))
        game.hold_key_until("Escape", lambda: not game.running())
        self.assertEqual(game.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
