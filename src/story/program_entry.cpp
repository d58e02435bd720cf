#include "story/program_entry.h"

// The start-up of the game comes with the story driver; until then the program does nothing.
int WinMain() { return 0; }
