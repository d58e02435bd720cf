#pragma once
// The temporary figures on the party's side: the clone spell copies a chosen figure, the three
// summon spells call a creature. Each takes a free character row among rows 20..29, fights
// under computer control for three of its own turns and then leaves; leaving takes its entry
// out of the figure tables (and a clone's own sprite kind out of the kind table), so every
// figure after it moves down one place.

#include <cstdint>

#include "battle/clone_removal.h"

inline constexpr int CLONE_TURNS = 3;
inline constexpr uint8_t SUMMON_SPEED = 6;
inline constexpr int FIRST_SUMMON_EFFECT = 15;  // effect kinds 15, 16, 17: the three summons
inline constexpr int SUMMON_EFFECTS = 3;
// Action entries 5..30 of a summon's set are its specials (entry - 5), 31 and up its spells.
inline constexpr int FIRST_SPECIAL_ENTRY = 5;
inline constexpr int FIRST_MAGIC_ENTRY = 31;
// The class rank whose lists a summon's spells are written into.
inline constexpr int SUMMON_RANK = 2;
// How many rings around the target the clone's cell is searched in: enough to cover the grid.
inline constexpr int CLONE_SEARCH_RINGS = 149;

// Why a clone or summon was not made. The spell is refused and nothing changed.
enum CloneRefusal : int {
  CLONE_MADE = 0,
  CLONE_NO_ROW,     // rows 20..29 are all taken
  CLONE_NO_FIGURE,  // no figure slot is left below the aimed-at point's (99)
  CLONE_NO_KIND,    // the sprite-kind table is full
  CLONE_NO_CELL,    // no free cell around the target, or the summon cell lies off the map
  CLONE_BAD_SOURCE  // the target or caster has no character row, or the effect is no summon
};

struct CloneResult {
  CloneRefusal refusal;
  uint16_t figure;  // the new figure when made
};

// The text shown for a refusal ("" when made); summon true for the summon spells' wording.
const char* clone_refusal_message(CloneRefusal refusal, bool summon);

// Names rows 20..29 "empty", as a new battle starts them.
void reset_clones_and_summons_state();

// The first of rows 20..29 named "empty", or -1.
int free_clone_row();

// The clone's cell for a target standing on (tx, ty): the first free cell of the rings around
// it, each ring walked from (tx + r, ty - r) toward smaller x, then larger y, larger x and
// smaller y; cells off the grid are skipped. False when none is free.
bool find_clone_cell(int tx, int ty, int* x, int* y);

// A clone of the target figure: its own sprite kind (a copy of the target's, computer-played
// and a close fighter, sharing its frames), a copy of its character row named with "CLONE"
// appended, placed on the first free cell around it, with the stats of a clone and three turns.
CloneResult create_clone(uint16_t target);
// The summon of effect kind 15..17 for the caster, on the cell of the aimed-at point (actor 99):
// the caster's row under the summon's display name, the summon's stats, and its specials and
// spells from the action table of its sprite-set file.
CloneResult create_summon(uint16_t caster, int effect_kind);
// The new figure's arrival on the map: one frame of the map view.
void show_new_clone_or_summon(uint16_t figure);

// Take the figure off the field and out of the tables: the occupancy grid is cleared (the map
// view marks every figure again in its next frame), its row named "empty", the figures after
// it moved down one place, current_actor and current_target following the figures they name.
// remove_clone also takes the clone's sprite kind out and lowers the kinds above it.
void remove_clone(uint16_t figure);
void remove_summon(uint16_t figure);

// The end of a clone's or summon's own turn: one turn fewer, removed at 0. True when removed.
bool end_clone_or_summon_turn(uint16_t figure);
