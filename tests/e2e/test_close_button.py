#!/usr/bin/env python3
"""In a window, the close button (the WM_DELETE_WINDOW message a window
manager sends) does what Esc does where the player stands: on the title it
quits with the farewell; in the pilot dialog, a flight and on the end screen
it returns to the title, in the shipyard to the flight."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402

IN_A_WINDOW = "[graphics]\ngfx_card = XWIN\n"

# Where the game stands -> what shows after the close button.
AFTER_CLOSING = {
    "dialog": lambda game: places.title_showing,
    "flight": lambda game: places.title_showing,
    "end screen": lambda game: places.title_showing,
    "shipyard": places.flight_showing,
}


class CloseButtonTest(harness.GameTestCase):

    def farewell_shown(self, game):
        farewell = harness.data_text(game.data_file(), 10)
        return farewell in game.messages() or farewell.strip() in game.output

    def close_on_the_title(self, game):
        game.close_window()
        self.assertEqual(game.wait_exit(timeout=10), 0)
        self.assertTrue(self.farewell_shown(game))

    def test_on_the_title_the_game_quits(self):
        game = self.start_game(allegro_cfg=IN_A_WINDOW)
        places.at_title(game)
        self.close_on_the_title(game)

    def test_a_scaled_window_quits_on_the_title_too(self):
        xserver = harness.XServer(1920, 1080).start()
        self.addCleanup(xserver.stop)
        game = self.start_game(display=xserver, allegro_cfg="[voidrake]\ndisplay = window\n")
        game.wait_for_output("Drawing explosions")
        # A press while the title still fades in is not read, as Esc is not.
        deadline = time.monotonic() + 60
        while game.running() and time.monotonic() < deadline:
            game.close_window()
            try:
                game.process.wait(timeout=1.0)
            except subprocess.TimeoutExpired:
                pass
        self.assertEqual(game.wait_exit(timeout=10), 0)
        self.assertTrue(self.farewell_shown(game))

    def close_at(self, place, showing):
        game, reach = places.game_at(place, allegro_cfg=IN_A_WINDOW)
        with game:
            reach(game)
            game.close_window()
            game.wait_for_screen(showing(game), timeout=20)
            self.assertTrue(game.running())
            self.assertFalse(self.farewell_shown(game))

    def test_elsewhere_the_game_goes_back_a_step(self):
        # Every place at once, each game on an X server of its own (the
        # close message goes to every window of its display): the games
        # mostly wait in real time.
        outcomes = harness.at_once([lambda place=place, showing=showing: self.close_at(place, showing)
                                    for place, showing in AFTER_CLOSING.items()])
        for place, error in zip(AFTER_CLOSING, outcomes):
            with self.subTest(place=place):
                if error is not None:
                    raise error


if __name__ == "__main__":
    harness.main()
