#pragma once
// The fixed story: 98 steps walked in order, each an event scene, a town visit or a battle.

#include <cstdint>

enum StepKind : uint8_t { STEP_EVENT = 0, STEP_TOWN = 1, STEP_BATTLE = 2 };

struct ScenarioStep {
  uint8_t kind;   // a StepKind
  uint8_t index;  // event 0..50, town record 0..18, or battle 1..28 (its stage file)
  uint8_t flag;   // 1: the Korean edition offers a save before this step
};
static_assert(sizeof(ScenarioStep) == 3);

inline constexpr int SCENARIO_STEPS = 98;
inline constexpr int FIRST_BATTLE_STEP = 6;

// The 98 steps and, after them, a row of zeros that the driver's next-step test reads.
extern const ScenarioStep scenario_steps[SCENARIO_STEPS + 1];
