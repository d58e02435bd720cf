#pragma once
// The story driver: walks scenario_steps from current_step through the event player, the town
// loop and the battle driver until game_state asks for the title, and plays the ending after
// the last step. It runs inside the title menu's frame, after New Game or a Load.

#include <cstdint>

// Runs steps until game_state is 2 or more. After step 97: the ending movie, the staff
// slideshow and game_state 2.
void run_story_driver();

// Plays one of the story's movies (a file name under the data root) full screen.
void play_story_movie(const char* name);
// Test hook: called with the movie's path before it plays (null: none).
extern void (*story_movie_hook)(const char* path);

// What the driver does after an event step (the opening skip, the next-battle rule and the
// money rules of events 15, 41 and 47), given the event's index.
void finish_event_step();

// Story event 47: the eight heroes take their last class title, full HP and MP, their final
// gear and fixed bonus totals.
void promote_heroes_to_final_class();

// The fixed bonus totals of the final gear groups (sword, staff, axe, bow).
inline constexpr int FINAL_GEAR_HEROES = 8;
inline constexpr uint8_t final_gear_groups[FINAL_GEAR_HEROES] = {0, 1, 4, 3, 1, 2, 0, 3};

// What runs a town step and a battle step: run_town_step and run_battle; a test of the driver
// alone puts its own.
extern void (*town_step_runner)(int town, bool resumed);
extern void (*battle_step_runner)(int battle, bool resumed);

// No movie hook; the real step runners.
void reset_story_driver_state();
