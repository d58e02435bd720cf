#include "battle/effects/kind_table.h"

#include <array>

namespace {

// Kinds of the figure, full-screen, screen-movement and grey-out choreographies play the
// default kind until their procedures are in.
constexpr std::array<KindProcedure, EFFECT_KIND_COUNT> kind_procedures = {
    play_default_kind,  // 0
    play_default_kind,  // 1
    play_default_kind,  // 2
    play_default_kind,  // 3
    play_default_kind,  // 4
    play_default_kind,  // 5
    play_default_kind,  // 6
    play_default_kind,  // 7
    play_default_kind,  // 8
    play_default_kind,  // 9
    play_default_kind,  // 10
    play_default_kind,  // 11
    play_default_kind,  // 12
    play_default_kind,  // 13
    play_default_kind,  // 14
    play_default_kind,  // 15
    play_default_kind,  // 16
    play_default_kind,  // 17
    play_default_kind,  // 18
    play_default_kind,  // 19
    play_default_kind,  // 20
    play_default_kind,  // 21
    play_default_kind,  // 22
    play_default_kind,  // 23
    play_default_kind,  // 24
    play_default_kind,  // 25
    play_default_kind,  // 26
    play_default_kind,  // 27
    play_default_kind,  // 28
    play_default_kind,  // 29
    play_default_kind,  // 30
    play_default_kind,  // 31
    play_default_kind,  // 32
    play_default_kind,  // 33
    play_default_kind,  // 34
    play_default_kind,  // 35
    play_default_kind,  // 36
    play_default_kind,  // 37
};

}  // namespace

KindProcedure kind_procedure(uint16_t effect_code) {
  const uint16_t kind = effect_code & 0x0FFF;
  return kind < kind_procedures.size() ? kind_procedures[kind] : play_default_kind;
}
