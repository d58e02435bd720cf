#pragma once
// What the battle needs of the story's save files, reached through hooks that the program entry
// sets (the save files and their screens sit above the battle). A hook left null does nothing and
// reports failure.

// "talvorn.bac", the battle's restart point: true when written or restored.
extern bool (*battle_backup_writer)();
extern bool (*battle_backup_reader)();
// The battle menu's save and load screens: 1 after a save was written or a game was loaded.
extern int (*battle_save_screen)();
extern int (*battle_load_screen)();

// The hooks back to null.
void reset_battle_hooks_state();
