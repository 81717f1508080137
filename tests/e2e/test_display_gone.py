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

    def stop_the_x_server(self, place):
        game, reach = places.game_at(place)
        with game:
            reach(game)
            display = game.xserver.display
            game.xserver.stop()
            stopped = time.monotonic()
            self.assertEqual(game.wait_exit(timeout=2.0), 1, game.errors[-2000:])
            self.assertLess(time.monotonic() - stopped, 2.0)
            lines = [line for line in game.errors.splitlines() if line.startswith("voidrake:")]
            self.assertEqual(lines, ["voidrake: the X display %s has gone away" % display])
            self.assertEqual(game.messages(), [])

    def test_the_x_server_stops_wherever_the_game_stands(self):
        # Every game has an X server of its own, which it sees go: all the
        # places at once, since the games mostly wait in real time.
        outcomes = harness.at_once([lambda place=place: self.stop_the_x_server(place)
                                    for place in places.PLACES])
        for place, error in zip(places.PLACES, outcomes):
            with self.subTest(place=place):
                if error is not None:
                    raise error


if __name__ == "__main__":
    harness.main()
