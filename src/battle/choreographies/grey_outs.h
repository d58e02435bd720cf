#pragma once
// The grey-out choreographies: the battle view fades to grey, the effect plays in the effect
// palette over the grey view with the units drawn in colour, and the colours fade back. Kinds 22
// (one full-screen picture), 23 and 29 (bursts on random cells, free ones for 23, every visible
// one for 29) and 24 (a large picture with a quake); the summon sequence greys the view the same
// way (summon_sequence.h).

#include <cstdint>

#include "battle/effects/effect_frame.h"

namespace platform {
class Surface;
}

// Used while the view greys: its colour cube turns the fading components into indices.
inline constexpr const char* GREY_OUT_PALETTE = "charac.col";
// Shown while the effect plays.
inline constexpr const char* EFFECT_PALETTE = "magics.col";
// At most this many steps toward grey and back.
inline constexpr int GREY_OUT_STEPS = 20;
inline constexpr int GREY_OUT_PIXELS = 640 * 480;
// The bursts of kinds 23 and 29: one more every 15 frames; finished bursts start again
// elsewhere until frame 430.
inline constexpr int GREY_BURSTS = 10;
inline constexpr int BURST_RELEASE_FRAMES = 15;
inline constexpr int BURST_RESTART_FRAMES = 430;
// Rows the view drops in kind 24's quake.
inline constexpr int QUAKE_ROWS = 10;

// The 640 x 480 copy of the view being greyed: made when the greying starts, released when the
// colours are back (null between).
extern platform::Surface* grey_out_surface;

// Greys the view: the map window in its colours into screen_buffer, the fading components from
// the stage palette, the grey-out palette and its shade tables, the surface, and up to 20 steps
// toward grey, each shown with the units over it and presented.
void grey_out_view();
// The grey view into the back buffer with the units queued and drawn over it; not presented.
void show_grey_view();
// The palette shown while the effect plays ("magics.col", at the brightness option).
void show_effect_palette();
// Brings the colours back: the grey view twice, the kind's figures gone (actor_count = first),
// the stage palette with its cube and shade tables at the brightness option, up to 20 steps back,
// one map-view frame; the surface released. A kind (not the summon) stops its target first and
// lets its caster resume before the last frame.
void bring_colours_back(const EffectCall* call, uint16_t first);

// 22: one full-screen picture over the grey view.
void play_grey_picture(const EffectCall& call);
// 23 and 29: ten bursts on random visible cells.
void play_grey_bursts(const EffectCall& call);
// 24: a large picture; the screen jolts once at its action frame.
void play_grey_quake(const EffectCall& call);

// The surface released.
void reset_grey_outs_state();
