#!/usr/bin/env python3
"""When its X server stops, the real game ends within two seconds wherever
it stands, with status 1 and one line on standard error."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402


class DisplayGoneTest(harness.GameTestCase):

    def test_the_x_server_stops_wherever_the_game_stands(self):
        for place in places.PLACES:
            game, reach = places.game_at(place)
            with self.subTest(place=place), game:
                reach(game)
                display = game.xserver.display
                game.xserver.stop()
                stopped = time.monotonic()
                self.assertEqual(game.wait_exit(timeout=2.0), 1, game.errors[-2000:])
                self.assertLess(time.monotonic() - stopped, 2.0)
                lines = [line for line in game.errors.splitlines() if line.startswith("voidrake:")]
                self.assertEqual(lines, ["voidrake: the X display %s has gone away" % display])
                self.assertEqual(game.messages(), [])


if __name__ == "__main__":
    harness.main()
