#pragma once
// The move phase of one figure (the player's loop, or the computer's plan and walk) and the
// target choice with the cell cursor, the ring searches the menu, the driver, the AI and the
// effects share, and the fades with which figures jump, appear and vanish.

#include <cstdint>

// On return the figure has walked (or not), its state is 1 and battle_substate is 1 when the
// player cancelled.
void run_move_phase(uint16_t actor);
// Target choice for command 0 attack, 1 special, 2 magic, 3 item (the figure itself) or 4 (a
// downed friend); leaves current_target, target_list, targeting_mode and battle_substate.
void select_target(int command);
// Collects the foes (mask & 0xFFF = 0) or friends (= 1) on the rings max down to min + 1 around
// the actor into target_list; returns the last one found, 0 when none. Bit 0x8000 of the mask
// makes a ranged figure search whole rings.
uint16_t find_targets_in_rings(uint16_t actor, uint16_t mask, int min, int max);
// The free cell nearest the actor from which it can hit the target.
bool find_attack_position(uint16_t actor, uint16_t target, int16_t* x, int16_t* y);
// A move shown without walking.
void jump_actor(uint16_t actor);
// The flash with which a clone or summon comes into view and leaves it.
void fade_in_actor(uint16_t actor);
void fade_out_actor(uint16_t actor);

// The ring search bit that makes a ranged figure look at whole rings.
inline constexpr uint16_t RINGS_WHOLE = 0x8000;
inline constexpr uint16_t RINGS_FRIENDS = 1;

// ---- The shapes of the target choice ----

enum class TargetShapeKind : uint8_t { NONE, RINGS, RAYS, AXIS_LINES, BEAM };
enum class TargetChoice : uint8_t {
  SELF,     // the figure itself, nothing shown
  FOE,      // a figure of side 1 on a marked cell
  FRIEND,   // a figure of side 0 or 2 on a marked cell
  CONFIRM,  // the area as shown, a click to accept
  DIRECTION,
  EMPTY_CELL,  // a marked cell nobody stands on
  DOWNED,      // a down friend under the mouse, marked or not
};
enum class ShapeColour : uint8_t { RED, BLUE, GREEN };
inline constexpr int ANY_EFFECT = -1;

struct TargetShape {
  int command;      // 0 attack, 1 special, 2 magic, 3 item, 4 revive
  int effect_kind;  // ANY_EFFECT or the action's effect kind
  int archer;       // -1 either, 0 close combat or caster, 1 archer (weapon kind 1)
  uint16_t targeting_mode;
  TargetShapeKind shape;
  int size;  // ring radius, line length, or beam length
  ShapeColour colour;
  int first;      // first ring, or the beam's first painted step
  int side_flag;  // rings and rays: 0 foes, 1 friends; beam: 0 one wide, 1 three wide
  TargetChoice choice;
};

// clang-format off
inline constexpr TargetShape TARGET_SHAPES[] = {
    {0, ANY_EFFECT, 0, 3, TargetShapeKind::RINGS, 1, ShapeColour::RED, 1, 0, TargetChoice::FOE},
    {0, ANY_EFFECT, 1, 3, TargetShapeKind::RAYS, 6, ShapeColour::RED, 4, 0, TargetChoice::FOE},
    {1, 0, -1, 3, TargetShapeKind::RAYS, 6, ShapeColour::BLUE, 4, 0, TargetChoice::FOE},
    {1, 7, -1, 2, TargetShapeKind::RINGS, 4, ShapeColour::BLUE, 1, 0, TargetChoice::CONFIRM},
    {1, 21, -1, 2, TargetShapeKind::RAYS, 5, ShapeColour::BLUE, 1, 0, TargetChoice::CONFIRM},
    {1, 25, -1, 2, TargetShapeKind::AXIS_LINES, 5, ShapeColour::BLUE, 0, 0, TargetChoice::CONFIRM},
    {1, 255, 0, 1, TargetShapeKind::BEAM, 6, ShapeColour::BLUE, 0, 0, TargetChoice::DIRECTION},
    {1, 255, 1, 1, TargetShapeKind::BEAM, 7, ShapeColour::BLUE, 4, 0, TargetChoice::DIRECTION},
    {1, 18, -1, 1, TargetShapeKind::BEAM, 6, ShapeColour::BLUE, 0, 1, TargetChoice::DIRECTION},
    {1, 19, -1, 1, TargetShapeKind::BEAM, 7, ShapeColour::BLUE, 4, 1, TargetChoice::DIRECTION},
    {2, 0, -1, 3, TargetShapeKind::RAYS, 6, ShapeColour::GREEN, 4, 0, TargetChoice::FOE},
    {2, 1, -1, 3, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 0, 1, TargetChoice::FRIEND},
    {2, 2, -1, 3, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 0, 1, TargetChoice::FRIEND},
    {2, 5, -1, 3, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 0, 1, TargetChoice::FRIEND},
    {2, 8, -1, 3, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 0, 1, TargetChoice::FRIEND},
    {2, 4, -1, 3, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 1, 1, TargetChoice::FOE},
    {2, 14, -1, 3, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 1, 1, TargetChoice::FOE},
    {2, 7, -1, 2, TargetShapeKind::RINGS, 3, ShapeColour::GREEN, 1, 0, TargetChoice::CONFIRM},
    {2, 12, -1, 2, TargetShapeKind::RINGS, 4, ShapeColour::GREEN, 0, 1, TargetChoice::CONFIRM},
    {2, 23, -1, 2, TargetShapeKind::RINGS, 4, ShapeColour::GREEN, 1, 0, TargetChoice::CONFIRM},
    {2, 15, -1, 1, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 1, 1, TargetChoice::EMPTY_CELL},
    {2, 16, -1, 1, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 1, 1, TargetChoice::EMPTY_CELL},
    {2, 17, -1, 1, TargetShapeKind::RINGS, 5, ShapeColour::GREEN, 1, 1, TargetChoice::EMPTY_CELL},
    {3, ANY_EFFECT, -1, 0, TargetShapeKind::NONE, 0, ShapeColour::GREEN, 0, 0, TargetChoice::SELF},
    {4, ANY_EFFECT, -1, 3, TargetShapeKind::RINGS, 4, ShapeColour::GREEN, 0, 1, TargetChoice::DOWNED},
};
// clang-format on

// The row for a command, its effect kind and whether the figure is an archer; null when the
// pair needs no choice (the area kinds of the driver, or a kind without a row).
const TargetShape* target_shape_for(int command, int effect_kind, bool archer);
