#pragma once
// The choreography of every effect kind: the low twelve bits of an action's effect code pick
// one; codes without a kind of their own play the default kind.

#include <cstdint>

#include "battle/effects/effect_frame.h"

inline constexpr int EFFECT_KIND_COUNT = 38;  // kinds 0 .. 37

// The procedure of the code's kind (bits 0 .. 11), the default kind for a code without one.
KindProcedure kind_procedure(uint16_t effect_code);

// The default kind: no figure; a hurt target plays the effect kind as its reaction, with the
// caster's and the target's sounds (nothing of that for magic or a damage-all spell).
void play_default_kind(const EffectCall& call);
