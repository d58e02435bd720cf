#include "story/quit_box.h"

// Stand-in until the quit box's screen exists: every Alt+F4 is taken as confirmed.
int run_exit_confirm_dialog() { return 1; }
