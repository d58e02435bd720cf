#include "battle/effects/kind_table.h"

#include <array>

#include "battle/choreographies/cell_patterns.h"
#include "battle/choreographies/scattered.h"

namespace {

// Kinds of the figure, full-screen, screen-movement and grey-out choreographies play the
// default kind until their procedures are in.
constexpr std::array<KindProcedure, EFFECT_KIND_COUNT> kind_procedures = {
    play_default_kind,     // 0
    play_projectile,       // 1
    play_square_rings,     // 2
    play_ray,              // 3
    play_rain,             // 4
    play_lightning,        // 5
    play_eight_rays,       // 6
    play_three_lane_beam,  // 7
    play_default_kind,     // 8
    play_caster_bursts,    // 9
    play_default_kind,     // 10
    play_default_kind,     // 11
    play_cell_bursts,      // 12
    play_default_kind,     // 13
    play_default_kind,     // 14
    play_default_kind,     // 15
    play_slow_bolt,        // 16
    play_default_kind,     // 17
    play_default_kind,     // 18
    play_default_kind,     // 19
    play_default_kind,     // 20
    play_two_projectiles,  // 21
    play_default_kind,     // 22
    play_default_kind,     // 23
    play_default_kind,     // 24
    play_default_kind,     // 25
    play_default_kind,     // 26
    play_default_kind,     // 27
    play_action_ray,       // 28
    play_default_kind,     // 29
    play_default_kind,     // 30
    play_shadows,          // 31
    play_default_kind,     // 32
    play_sounding_bursts,  // 33
    play_action_axes,      // 34
    play_default_kind,     // 35
    play_action_beam,      // 36
    play_default_kind,     // 37
};

}  // namespace

KindProcedure kind_procedure(uint16_t effect_code) {
  const uint16_t kind = effect_code & 0x0FFF;
  return kind < kind_procedures.size() ? kind_procedures[kind] : play_default_kind;
}
