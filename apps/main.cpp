// Both programs: the edition is chosen by the library each one links (game_en or game_ko).
#include "story/program_entry.h"

int main() { return WinMain(); }
