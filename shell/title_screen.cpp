#include "shell/title_screen.h"

int title_screen() { return 0; }
