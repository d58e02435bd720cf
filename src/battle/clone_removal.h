#pragma once
// How a fallen clone or summon leaves the field. The clones and summons keep their own
// removal, which takes the figure's entry out of the actor table; until it is in place this
// one call hides the figure, frees its cells and its character row.

#include <cstdint>

void remove_fallen_clone_or_summon(uint16_t figure);
