#include "shell/commands.h"

#include "cockpit/pilot_inspector.h"
#include "cockpit/screen_update.h"
#include "cockpit/world_view.h"
#include "core/game_data.h"
#include "shell/game_loop.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/shipyard_screen.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/shipyard_rules.h"
#include "world/world.h"


namespace {
struct cheat_matcher {
    const char *word;
    cheat_word effect;
    int position;   // leading letters typed in a row
};

cheat_matcher matchers[] = {
    {"cloaky", CHEAT_CLOAK, 0},
    {"goldrushes", CHEAT_GOLD, 0},
    {"bravepilots", CHEAT_BRAVE, 0},
};

enum { PAUSE_TEXT_COLOUR = 64, GOLD_RUSH_MONEY = 100000 };

// A wrong letter sends the word back to its start and is not tried again
// as its first letter: "ccloaky" does not cloak. Kept on purpose.
int feed_matcher(cheat_matcher *m, int ch)
{
    if (ch != m->word[m->position]) {
        m->position = 0;
        return 0;
    }
    m->position++;
    if (m->word[m->position])
        return 0;
    m->position = 0;
    return -1;
}

void apply_cheat(cheat_word word)
{
    if (!game_world)
        return;
    world &w = *game_world;
    switch (word) {
    case CHEAT_CLOAK: w.cloak = w.cloak ? 0 : -1; break;
    case CHEAT_GOLD:
        if (w.player) {
            w.player->gear.money = GOLD_RUSH_MONEY;   // set, not added
            panel_dirty = -1;
        }
        break;
    case CHEAT_BRAVE: w.invulnerable = w.invulnerable ? 0 : -1; break;
    }
    w.cheated = -1;
}

template <typename Held>
void wait_while(Held held)
{
    do {
        input_refresh();
        input_wait();
    } while (held());
}

void show_world_view()
{
    blit(back_buffer, game_screen(), 0, 0, 0, 0, WORLD_VIEW_WIDTH, SCREEN_HEIGHT);
}
}

void (*docking_watcher)() = nullptr;

cheat_progress cheat_progress_now()
{
    cheat_progress p;
    for (int i = 0; i < 3; i++)
        p.typed[i] = matchers[i].position;
    return p;
}

void restore_cheat_progress(const cheat_progress &progress)
{
    for (int i = 0; i < 3; i++)
        matchers[i].position = progress.typed[i];
}

void reset_cheats()
{
    if (game_world)
        game_world->cloak = game_world->invulnerable = game_world->cheated = 0;
    for (cheat_matcher &m : matchers)
        m.position = 0;
}

int match_cheat_character(int ch)
{
    int completed = 0;
    for (cheat_matcher &m : matchers)
        if (feed_matcher(&m, ch)) {
            apply_cheat(m.effect);
            completed |= m.effect;
        }
    return completed;
}

void pause_game()
{
    frozen = -1;
    draw_world(game_screen(), *game_world);
    show_world_view();
    textout_centre_ex(game_screen(), data_font(DAT_SMALL_FONT), "Game Paused", WORLD_VIEW_WIDTH / 2, 12,
                      PAUSE_TEXT_COLOUR, -1);
    wait_while([] { return key_held(KEY_P); });
    // Ends with Space or P, which must be let go again before play resumes.
    wait_while([] { return !key_held(KEY_SPACE) && !key_held(KEY_P); });
    rect_list_reset(&drawn_rects);
    rect_list_reset(&update_rects);
    draw_world(game_screen(), *game_world);
    show_world_view();
    wait_while([] { return key_held(KEY_SPACE) || key_held(KEY_P); });
    frozen = 0;
}

void dock()
{
    // A destroyed ship is only waiting for its final explosion to end the game.
    if (!game_world || !game_world->player || destroyed(*game_world->player))
        return;
    const docking at = dock_at(*game_world->player, *game_world->planet_list);
    if (at.refusal) {
        game_world->message = at.refusal;
        return;
    }
    frozen = -1;
    if (docking_watcher)
        docking_watcher();
    run_shipyard(at.price);
    redraw_all();
    // Leaving with Enter held must not dock again, nor Esc end the game.
    wait_while([] {
        return key_held(KEY_SPACE) || key_held(KEY_ENTER) || key_held(KEY_ESC) ||
               joy_held(JOY_BUTTON0) || joy_held(JOY_BUTTON1);
    });
    frozen = 0;
}

void handle_commands()
{
    // One character per pass: faster typing waits in the buffer. Every key
    // goes to the cheat words as well, the inspector's too: a key between
    // two letters breaks a word.
    if (typed_ready()) {
        int typed = typed_read();
        if (game_world)
            inspector_key(*game_world, typed >> 8);
        match_cheat_character(typed & 0xFF);
    }
    if (key_held(KEY_P))
        pause_game();
    if (key_held(KEY_ENTER) || joy_held(JOY_BUTTON1))
        dock();
}
