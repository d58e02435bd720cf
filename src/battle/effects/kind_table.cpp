/*
 * Turns an action's effect code into the function that plays it. The row position in the array is
 * the kind number, so rows cannot be moved or removed without changing what existing codes play.
 * Several kinds share one procedure, for instance 8 and 10 or 23 and 29. The array's length is
 * fixed by EFFECT_KIND_COUNT: a surplus row does not compile, but a forgotten one leaves a null
 * entry at the end that kind_procedure would hand out.
 */
#include "battle/effects/kind_table.h"

#include <array>

#include "battle/choreographies/cell_patterns.h"
#include "battle/choreographies/figure_screen.h"
#include "battle/choreographies/grey_outs.h"
#include "battle/choreographies/scattered.h"

namespace {

// Kind 30, the summon, is played by play_summon_sequence and never reaches the table; 17 has
// no choreography of its own.
constexpr std::array<KindProcedure, EFFECT_KIND_COUNT> kind_procedures = {
    play_default_kind,          // 0
    play_projectile,            // 1
    play_square_rings,          // 2
    play_ray,                   // 3
    play_rain,                  // 4
    play_lightning,             // 5
    play_eight_rays,            // 6
    play_three_lane_beam,       // 7
    play_view_picture,          // 8
    play_caster_bursts,         // 9
    play_view_picture,          // 10
    play_caster_underlay,       // 11
    play_cell_bursts,           // 12
    play_five_pictures,         // 13
    play_single_figure,         // 14
    play_flying_picture,        // 15
    play_slow_bolt,             // 16
    play_default_kind,          // 17
    play_ten_on_target,         // 18
    play_ten_waves,             // 19
    play_ten_waves,             // 20
    play_two_projectiles,       // 21
    play_grey_picture,          // 22
    play_grey_bursts,           // 23
    play_grey_quake,            // 24
    play_single_figure,         // 25
    play_fanned_figures,        // 26
    play_eight_around,          // 27
    play_action_ray,            // 28
    play_grey_bursts,           // 29
    play_default_kind,          // 30
    play_shadows,               // 31
    play_screen_picture_twice,  // 32
    play_sounding_bursts,       // 33
    play_action_axes,           // 34
    play_four_pounders,         // 35
    play_action_beam,           // 36
    play_screen_shake,          // 37
};

}  // namespace

KindProcedure kind_procedure(uint16_t effect_code) {
  // Bits 12 to 15 are flags and must not reach the index: 0x8005 gives kind 5, play_lightning,
  // while 0x0026 gives 38, one past the table, and so the default kind.
  const uint16_t kind = effect_code & 0x0FFF;
  return kind < kind_procedures.size() ? kind_procedures[kind] : play_default_kind;
}
