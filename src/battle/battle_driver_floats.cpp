// The driver's floating numbers, apart from the command rules, whose header names the same
// bounce length.
#include "battle/battle_driver.h"
#include "battle/map_view/floating_numbers.h"

void float_battle_number(int value, uint16_t figure, uint8_t colour) {
  queue_floating_number(value, figure);
  show_floating_numbers(colour);
}
