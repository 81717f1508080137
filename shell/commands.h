// In-game commands read at the end of every pass: cheat words, pause, docking.
#pragma once

// Switches every cheat off and forgets half-typed words; set-up of each game.
void reset_cheats();

enum cheat_word { CHEAT_CLOAK = 1, CHEAT_GOLD = 2, CHEAT_BRAVE = 4 };

// Feeds one typed character to the three cheat-word matchers and applies
// the words it completes. Returns the completed words as cheat_word bits.
int match_cheat_character(int ch);

// One typed character for the cheat words, then the pause key, then the
// docking key. Called by the game loop at the end of every pass, after
// input_refresh() has taken this pass's keys.
void handle_commands();

void pause_game();
void dock();

// Told each time the shipyard opens, for a viewer that marks dockings;
// nullptr: nobody.
extern void (*docking_watcher)();

// How far each cheat word has been typed, for a replay's kept copies of a
// game: a copy taken inside a word goes on to complete it.
struct cheat_progress {
    int typed[3] = {};
};
cheat_progress cheat_progress_now();
void restore_cheat_progress(const cheat_progress &progress);
