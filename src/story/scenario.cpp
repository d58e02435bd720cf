/*
 * Lays out the story as one constant table in which a row's position is its step number, so
 * inserting or removing a row renumbers the steps after it. The row of zeros at the end equals
 * E(0) byte for byte, so a reader has to tell the end by index, not by content.
 */
#include "story/scenario.h"

namespace {
// The casts are required because a braced initialiser refuses to narrow an int parameter to
// uint8_t. A number above 255 would wrap silently. B(5, SAVE), for example, becomes {2, 5, 1}.
constexpr ScenarioStep E(int n, int flag = 0) {
  return {STEP_EVENT, static_cast<uint8_t>(n), static_cast<uint8_t>(flag)};
}
constexpr ScenarioStep T(int n, int flag = 0) {
  return {STEP_TOWN, static_cast<uint8_t>(n), static_cast<uint8_t>(flag)};
}
constexpr ScenarioStep B(int n, int flag = 0) {
  return {STEP_BATTLE, static_cast<uint8_t>(n), static_cast<uint8_t>(flag)};
}
constexpr int SAVE = 1;  // the Korean edition's save screen opens before this step
}  // namespace

// clang-format off
const ScenarioStep scenario_steps[SCENARIO_STEPS + 1] = {
  E(0),  E(1),  E(2),  E(3),  E(4),  E(5),  B(1),          //  0 ..  6
  T(0),  E(6),  T(1),  T(2),  E(7),  T(3),  B(2),          //  7 .. 13
  E(8),  T(4),  E(9),  B(3),  E(10), T(5),  T(6),          // 14 .. 20
  E(11), E(12), B(4),  B(5, SAVE), E(13, SAVE), B(6), E(14),  // 21 .. 27
  T(7),  E(15), E(16), E(17), B(7),  E(18, SAVE), B(8),    // 28 .. 34
  E(19), T(8),  E(20), T(9),  B(9),  E(21), T(10),         // 35 .. 41
  E(22), B(10), E(23), T(11), E(24), B(11), E(25, SAVE),   // 42 .. 48
  E(26), E(27), B(12), E(28), T(12), E(29), E(30),         // 49 .. 55
  B(13), E(31), T(13), B(14), E(32, SAVE), E(33), B(15),   // 56 .. 62
  B(16, SAVE), E(34, SAVE), B(17), E(35), E(36), T(14), E(37),  // 63 .. 69
  B(18), E(38), T(15), E(39), T(16), E(40), B(19),         // 70 .. 76
  E(41), E(42), T(17), E(43), E(44), B(20), T(18),         // 77 .. 83
  E(45), B(21), B(22, SAVE), E(46, SAVE), B(23), E(47), E(48, SAVE),  // 84 .. 90
  B(24), B(25, SAVE), B(26, SAVE), B(27, SAVE), E(49, SAVE), B(28), E(50),  // 91 .. 97
  {0, 0, 0},
};
// clang-format on
