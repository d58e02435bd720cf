#pragma once
// How a fallen clone or summon leaves the field: the down rule hands it to the clones' and
// summons' own removal (clones_and_summons.h), which takes its entry out of the figure tables.

#include <cstdint>

// remove_clone or remove_summon by the condition of the figure's character row; nothing for a
// figure that is neither. The figures after it move down one place.
void remove_fallen_clone_or_summon(uint16_t figure);
