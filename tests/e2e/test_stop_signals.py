#!/usr/bin/env python3
"""SIGTERM, SIGINT and SIGHUP end the real game wherever it stands, within
two seconds, with status 128 + the signal's number and no farewell."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class StopSignalTest(harness.GameTestCase):

    def stop_with_signal(self, place, number, xserver):
        game, reach = places.game_at(place, display=xserver)
        with game:
            reach(game)
            game.signal(number)
            sent = time.monotonic()
            self.assertEqual(game.wait_exit(timeout=2.0), 128 + number, game.errors[-2000:])
            self.assertLess(time.monotonic() - sent, 2.0)
            self.assertTrue(game.sound_closed(), "the sound was not stopped")
            farewell = harness.data_text(game.data_file(), 10)
            self.assertEqual(game.messages(), [])
            self.assertNotIn(farewell.strip(), game.output)

    def signal_everywhere(self, number):
        """Each place in turn, a game after another on one X server (a game
        that a signal ends leaves it as it found it): [(place, None or what
        went wrong)]."""
        with harness.XServer() as xserver:
            outcomes = []
            for place in places.PLACES:
                try:
                    self.stop_with_signal(place, number, xserver)
                    outcomes.append((place, None))
                except Exception as error:   # judged in the test's own thread
                    outcomes.append((place, error))
            return outcomes

    def test_each_signal_wherever_the_game_stands(self):
        # The three signals side by side, each on an X server of its own:
        # the games mostly wait for the game's own pace in real time.
        results = harness.at_once([lambda number=number: self.signal_everywhere(number)
                                   for number in SIGNALS])
        for number, outcomes in zip(SIGNALS, results):
            if isinstance(outcomes, BaseException):
                raise outcomes
            for place, error in outcomes:
                with self.subTest(place=place, signal=number.name):
                    if error is not None:
                        raise error

    def test_a_signal_on_the_way_to_the_title(self):
        """After the last picture is made the window opens and the title
        fades in, a second or so in all: a signal then ends the game between
        two steps of the fade, its sound closed, not by the last-resort exit
        that leaves everything as it stands."""
        for number in SIGNALS:
            with self.subTest(signal=number.name), harness.Game() as game:
                game.wait_for_output("." * 40 + "\n")   # the explosions' dots, the last
                game.signal(number)
                self.assertEqual(game.wait_exit(timeout=2.0), 128 + number, game.errors[-2000:])
                self.assertTrue(game.sound_closed(), "the sound was not stopped")

    def test_a_scaled_desktop_ends_cleanly_too(self):
        xserver = harness.XServer(1920, 1080).start()
        self.addCleanup(xserver.stop)
        game = self.start_game(display=xserver, allegro_cfg="[voidrake]\ndisplay = desktop\n")
        game.wait_for_screen(lambda shot: shot.count((0, 0, 0)) < shot.width * shot.height,
                             timeout=120)
        game.signal(signal.SIGTERM)
        self.assertEqual(game.wait_exit(timeout=2.0), 128 + signal.SIGTERM, game.errors[-2000:])
        self.assertTrue(game.sound_closed())


if __name__ == "__main__":
    harness.main()
