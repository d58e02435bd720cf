#pragma once
// The English edition's quit box, shown for Alt+F4 during the story.

// Runs the box with its own loop of frames; 1 when the player chose to quit, 2 to go on.
int run_exit_confirm_dialog();
