#pragma once
// A stand-in program until the game's entry exists: opens the display and shows a test
// pattern that fades in and out, over and over, until Alt+F4 ends the program.

// Runs the pattern; leaves only through Alt+F4 (exit code 1) or a failed display (1).
[[noreturn]] void run_test_pattern();
