#pragma once
// The story's flow globals that other subsystems read.

#include <cstdint>

// 0: Alt+F4 quits at once; 1: ask with the quit box; 2: ignore Alt+F4.
extern int32_t exit_key_mode;
