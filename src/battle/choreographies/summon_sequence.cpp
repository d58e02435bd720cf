#include "battle/choreographies/summon_sequence.h"

// PLACEHOLDER until the sequence is written.
void play_summon_sequence(uint16_t, uint16_t) {}
