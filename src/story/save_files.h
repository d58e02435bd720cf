#pragma once
// The files about the player's progress: the setup file "talvorn.set" (the party of a new game)
// and the heads of the six save slots (the options file is engine/options_file.h). All are raw
// little-endian layouts without magic or checksum.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <vector>

#include "data/unaligned.h"
#include "engine/options_file.h"

inline constexpr const char* SETUP_FILE = "talvorn.set";
inline constexpr int SAVE_SLOTS = 6;

struct SaveHeader {
  uint8_t step;      // current_step when the save was made
  char caption[10];  // the town's name, or "BATTLE", zero-padded
  i32_le month;      // of the game clock, counted from 0
  i32_le day;
  i32_le hour;
  i32_le minute;
};
static_assert(sizeof(SaveHeader) == 27);
static_assert(offsetof(SaveHeader, month) == 11 && offsetof(SaveHeader, minute) == 23);

extern const char* const save_slot_files[SAVE_SLOTS];  // "talvorn1.sav" .. "talvorn6.sav"
extern uint8_t save_slot_exists[SAVE_SLOTS];           // 1 when the slot file opened at the last scan
extern SaveHeader save_headers[SAVE_SLOTS];            // meaningful where save_slot_exists is 1

// A slot file's head from its first bytes: what is missing of the 27 bytes stays zero.
SaveHeader decode_save_header(std::span<const uint8_t> bytes);

// Reads the party of a new game from "talvorn.set" into the party tables. A missing or short
// file is reported and the built-in tables are restored instead (reset_party_tables), so a new
// game never starts with the previous game's party. true when the file's block was taken.
bool read_new_game_party();

// Scans the six slot files: opens each, marks whether it exists and reads its head (a file
// shorter than a head leaves the missing bytes zero).
void read_save_headers();
// A head for a save made now: the step, the caption (at most 10 bytes, zero-padded) and the
// month, day, hour and minute of the broken-down game time given (clock_tm after update_clock).
SaveHeader make_save_header(uint8_t step, const char* caption, const std::tm& game_time);

// No slot scanned yet.
void reset_save_files_state();
