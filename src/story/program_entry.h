#pragma once
// The program's entry: start-up, the logo screens, the title menu and the story driver.

// Runs the whole program and returns its exit code (most exits leave through
// platform::exit_program instead).
int WinMain();
