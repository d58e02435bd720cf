/*
 * Holds the battle's four save and load hooks, which start null and return to null together.
 */
#include "battle/battle_hooks.h"

bool (*battle_backup_writer)() = nullptr;
bool (*battle_backup_reader)() = nullptr;
int (*battle_save_screen)() = nullptr;
int (*battle_load_screen)() = nullptr;

void reset_battle_hooks_state() {
  battle_backup_writer = battle_backup_reader = nullptr;
  battle_save_screen = battle_load_screen = nullptr;
}
