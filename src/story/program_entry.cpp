#include "story/program_entry.h"

#include "devices/test_pattern.h"

// The start-up of the game comes with the story driver; until then the program shows the
// display's test pattern.
int WinMain() { run_test_pattern(); }
