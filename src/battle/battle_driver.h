#pragma once
// The battle driver: a battle from its stage file through its rounds (the party phase by speed,
// the enemy phase in placement order) to victory, defeat, restart or quit, with the healing and
// resting rules, the hit of a whole target list and the end of a battle.
//
// A battle tells the story how it ended through game_state and battle_won alone: victory is
// battle_won 1 with game_state 0; defeat 2; the battle menu's quit 253; a town save loaded from
// the battle menu 255. A restart (254) is handled inside run_battle.

#include <cstdint>

// The battle-number picture, one frame of "batnum.spr" per battle, and where it shows.
inline constexpr int BATTLE_NUMBER_SLOT = 41;
inline constexpr int BATTLE_NUMBER_X = 190;
inline constexpr int BATTLE_NUMBER_Y = 200;
inline constexpr int BATTLE_NUMBER_HOLD_FRAMES = 200;
inline constexpr int TALK_WINDOW_SLOT = 24;
// A dormant enemy wakes when a party-side figure comes within this many rings.
inline constexpr int WAKE_RINGS = 14;

// Rounds begun since run_battle was called (a restart counts on).
extern uint32_t battle_rounds;
// 1 until the battle number and the boss dialogue were shown in this run_battle call.
extern uint8_t battle_intro_pending;

// The driver's own counters back to their start.
void reset_battle_driver_state();

// Runs battle `number` (1 .. 28). resumed: the figures were read from a saved game (the
// Korean edition always starts from the stage file). On return game_state and battle_won tell
// the outcome; a won battle also clears resumed_from_save.
void run_battle(int number, bool resumed);
// The start of a battle: the stage reset, a black palette, the stage file (which also seeds,
// places the camera, plays the music and writes the backup), the battle's pictures and sounds,
// and the fade in.
void start_battle(int number, bool resumed);
// The rounds until the battle is won, lost, quit or left for a loaded town; a restart starts
// them again.
void run_battle_rounds();
// One party figure's turn (figure a = current_actor). false when the battle is to be left.
bool run_party_turn(uint16_t a);
// Its turn end: acted, standing, and its clone, summon, confusion or buff running out.
void end_party_turn(uint16_t a);
// What ended the enemy phase.
enum EnemyPhaseEnd : int {
  ENEMIES_DONE = 0,      // every enemy had its turn
  ENEMIES_RELOADED = 1,  // a battle save was loaded: the party phase begins again
  ENEMIES_LEAVE = 2,     // the battle is over, quit or left
};
EnemyPhaseEnd run_enemy_phase();
// One enemy's turn: false when the battle is to be left, and *reloaded when a load ended the
// phase.
bool run_enemy_turn(uint16_t i, bool* reloaded);
// The action the AI chose for enemy i (ai_action), from the common frame to its result. false
// when the battle is lost.
bool run_enemy_action(uint16_t i);

// 1 when the battle is lost (no party figure left, or the rule of the battle being fought).
uint16_t is_battle_lost();
// When the battle is lost: the message, game_state 2, the battle over and its resources freed.
// true when it was.
bool end_battle_if_lost(const char* message);
// The edition's two end messages.
const char* game_over_message();
const char* all_down_message();
// The party-side figure that acts next, 0 when none.
uint16_t next_party_actor();
// Clears `acted` of every party-side figure.
void start_new_round();
// Every figure of target_list takes the acting figure's blow. base_kind_count: the kind count
// noted before the action loaded its sets. Clones and summons that fall leave the tables only
// once the whole list is walked, so no entry of it ever names a moved figure.
void hit_target_list(uint16_t base_kind_count);
// The healing rule: action_power percent of the figure's maximum HP, floated in red.
void heal_figure(uint16_t figure);
// mode 0 heals the figure, 1 and 2 every figure of target_list.
void heal_targets(uint16_t figure, int mode);
// The REST command: a tenth of the maximum HP and MP, each floated when not 0.
void rest_actor(uint16_t figure);
// Side 2 and its character's condition 3 or 4 (clone or summon); 4 only.
uint16_t is_clone_or_summon(uint16_t figure);
uint16_t is_summon(uint16_t figure);
// For the effect kinds without a target choice: fills target_list and returns 1, else 0.
uint16_t setup_area_targets();
// Queues the value over the figure and shows it at once, for 26 frames, in the colour.
void float_battle_number(int value, uint16_t figure, uint8_t colour);
// Releases the battle's resources. The sound-effects option stays as the player set it.
void end_battle();
