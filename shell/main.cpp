// The game's entry point. Everything it does lives in the game library, so
// the tests and tools link the same code; the command line is ignored.
#include <allegro.h>

#include "shell/replay.h"
#include "shell/startup.h"
#include "shell/window_icon.h"

// Generated with the data file (assets/xpm_writer.h).
extern const char *voidrake_icon_xpm[];

int main()
{
    use_window_icon(voidrake_icon_xpm);
    // VOIDRAKE_RECORD=FILE records the games played into FILE.
    record_games_if_asked();
    return run_voidrake();
}
END_OF_MAIN()
