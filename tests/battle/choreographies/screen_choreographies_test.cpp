// The figure, full-screen, screen-shake and grey-out choreographies and the summon sequence,
// played headless on the data set's sample battle with an effect set of "magics.lfs": the frames
// each shows, its sounds, the figures it lists as hit, and the view, the figures and the colours
// back as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/choreographies/figure_screen.h"
#include "battle/choreographies/grey_outs.h"
#include "battle/choreographies/summon_sequence.h"
#include "battle/commands/command_rules.h"
#include "battle/effect_library.h"
#include "battle/effects/kind_table.h"
#include "battle/map_view/map_view_fixture.h"
#include "battle/move_phase.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/sound_bank.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "platform/display.h"
#include "platform/sound.h"

namespace {

using Plays = std::vector<std::pair<int, bool>>;  // slot, looping

constexpr uint16_t EFFECT_SOUND = 9;
constexpr uint16_t RINGS_WHOLE = 0x8000;
constexpr uint8_t HERO_COLOUR = 100 + 8;  // the data set's hero body (blue ramp)

class ScreenChoreography : public map_view_test::SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    app->create_sound_bank();
    effects_off = 0;
    brightness = 0;
    last_damage = 0;
    for (int i = 1; i < actor_count; ++i) {
      if (battle_status_table[i].side == SIDE_PARTY && hero == 0) hero = static_cast<uint16_t>(i);
      if (battle_status_table[i].side == SIDE_ENEMY) enemies.push_back(static_cast<uint16_t>(i));
    }
    ASSERT_NE(hero, 0);
    ASSERT_EQ(enemies.size(), 2u);
    set_camera_position(actor_table[hero].x - 320, actor_table[hero].y - 240);
    effect = sprite_kind_count;
    load_lfs_set32("magics.lfs", &next_effect_image_slot, 0);
    ASSERT_EQ(sprite_kind_count, effect + 1);
    sprite_kind_table[effect].animation[ANIMATION_WORDS - 1] = EFFECT_SOUND;
    apply_brightness();
    seed_random(7);
    platform::sound_clear_play_log();
  }
  void TearDown() override {
    reset_grey_outs_state();
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    brightness = 0;
    SampleBattleTest::TearDown();
  }

  EffectCall call_of(uint16_t code, uint16_t target, uint16_t command = 2) const {
    return EffectCall{0, code, command, effect, hero, target};
  }
  // The targets listed, in order.
  static std::vector<uint16_t> listed() { return {target_list, target_list + target_count}; }
  static void list(const std::vector<uint16_t>& targets) {
    target_count = static_cast<uint16_t>(targets.size());
    std::copy(targets.begin(), targets.end(), target_list);
  }
  static Plays plays() {
    Plays out;
    for (const platform::SoundPlay& p : platform::sound_play_log()) out.emplace_back(p.slot, p.looping);
    return out;
  }
  // The hardware palette is the loaded one at the brightness option.
  static bool palette_is_applied() {
    const auto shown = platform::display_hardware_palette();
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) {
        const int want = std::clamp(base_palette[i][c] + brightness, 0, 255);
        const uint8_t got = c == 0 ? shown[i].red : c == 1 ? shown[i].green : shown[i].blue;
        if (got != want) return false;
      }
    return true;
  }
  // Frames presented by one call.
  template <class Body>
  static uint64_t presents_of(Body body) {
    const uint64_t before = platform::display_present_count();
    body();
    return platform::display_present_count() - before;
  }
  // The phase lengths of the effect set (phase 0 is the set's own three frames).
  void set_phases(int loop_frames, int last_frames) {
    SpriteKindRecord& k = sprite_kind_table[effect];
    k.animation[30] = static_cast<uint16_t>(loop_frames);
    for (int i = 0; i < loop_frames; ++i) k.animation[31 + i] = static_cast<uint16_t>(i % 3);
    k.animation[60] = static_cast<uint16_t>(last_frames);
    for (int i = 0; i < last_frames; ++i) k.animation[61 + i] = static_cast<uint16_t>(i % 3);
  }

  uint16_t hero = 0;
  std::vector<uint16_t> enemies;
  uint16_t effect = 0;
};

// What a kind's collector lists when run on its own.
enum class Targets { caller, visible, rings, rays };

std::vector<uint16_t> expected_targets(Targets rule, uint16_t caster, const std::vector<uint16_t>& given) {
  const int flag = battle_status_table[caster].side == SIDE_ENEMY ? 1 : 0;
  target_count = 0;
  switch (rule) {
    case Targets::caller:
      return given;
    case Targets::visible:
      collect_visible_units_of_side(caster, flag);
      break;
    case Targets::rings:
      find_targets_in_rings(caster, static_cast<uint16_t>(flag | RINGS_WHOLE), 0, 3);
      break;
    case Targets::rays:
      collect_ray_targets(caster, flag, 5);
      break;
  }
  return {target_list, target_list + target_count};
}

// The set: three images of phase 0 and empty loop and last phases, so every figure shows three
// images at its kind's speed (3 frames an image; 2 for 18 to 20; 10 at 3 a frame for 24; 3 at
// 3 a frame for the bursts of 23, 13 for 29). The grey-outs take 20 steps each way and two
// frames of the grey view between; kind 24 jolts 40 frames.
TEST_F(ScreenChoreography, EveryKindShowsItsFramesSoundsAndTargetsAndLeavesTheViewAsItWas) {
  const Plays once = {{3, false}};
  Plays shake;
  for (int i = 0; i < 5; ++i) shake.insert(shake.end(), {{3, false}, {4, false}, {5, false}});
  struct Case {
    uint16_t code;
    KindProcedure play;
    uint64_t presents;
    Plays sounds;
    Targets targets;
  };
  const Case cases[] = {
      {0, play_default_kind, 0, {}, Targets::caller},
      {8, play_view_picture, 9 + 1, once, Targets::visible},
      {10, play_view_picture, 9 + 1, once, Targets::visible},
      {11, play_caster_underlay, 9 + 1, once, Targets::rings},
      {13, play_five_pictures, 10 + 1, {{3, true}, {3, false}}, Targets::visible},
      {14, play_single_figure, 9 + 1, once, Targets::caller},
      {18, play_ten_on_target, 122 + 1, once, Targets::rings},
      {19, play_ten_waves, 122 + 1, once, Targets::caller},
      {20, play_ten_waves, 122 + 1, once, Targets::caller},
      {25, play_single_figure, 9 + 1, once, Targets::caller},
      {26, play_fanned_figures, 9 + 1, once, Targets::caller},
      {27, play_eight_around, 9 + 1, once, Targets::rays},
      {32, play_screen_picture_twice, 2 * 9 + 1, {{3, true}}, Targets::visible},
      {37, play_screen_shake, 5 * 12, shake, Targets::caller},
      {22, play_grey_picture, 20 + 9 + 2 + 20 + 1, once, Targets::visible},
      {24, play_grey_quake, 20 + 11 + 40 + 2 + 20 + 1, once, Targets::visible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<uint16_t> given = enemies;
    const std::vector<uint16_t> want = expected_targets(c.targets, hero, given);
    // Both goblins stand in the view, neither within three rings nor on a ray of the hero.
    if (c.targets == Targets::visible) {
      EXPECT_EQ(want, enemies);
    }
    list(given);
    platform::sound_clear_play_log();
    const uint16_t figures = actor_count;
    const int16_t cx = camera_x, cy = camera_y;
    // As the callers leave them: the caster plays its action, the target its reaction.
    start_actor_animation(hero, actor_table[hero].kind);
    start_actor_animation(enemies[0], actor_table[enemies[0]].kind);
    EXPECT_EQ(presents_of([&] { c.play(call_of(c.code, enemies[0])); }), c.presents);
    EXPECT_EQ(plays(), c.sounds);
    EXPECT_EQ(listed(), want);
    EXPECT_EQ(actor_count, figures);
    EXPECT_EQ(camera_x, cx);
    EXPECT_EQ(camera_y, cy);
    EXPECT_TRUE(palette_is_applied());
    EXPECT_EQ(grey_out_surface, nullptr);
    if (c.code != 0 && c.code != 37) {
      EXPECT_EQ(int{actor_sprite_table[hero].anim_state}, 1) << "the caster resumes";
      EXPECT_EQ(int{actor_sprite_table[enemies[0]].anim_state}, 0) << "the target stops";
    }
  }
}

TEST_F(ScreenChoreography, TheBurstsStartAgainElsewhereUntilFrame430AndEndTogether) {
  // Bursts of 23 live 3 frames and a frame to move on, those of 29 13 and one; burst i starts at
  // frame 1 + 15 i, and the last to finish after frame 430 ends the kind.
  struct Case {
    uint16_t code;
    uint64_t picture_frames;
  };
  for (const Case c : {Case{23, 433}, Case{29, 443}}) {
    SCOPED_TRACE(c.code);
    platform::sound_clear_play_log();
    const uint16_t figures = actor_count;
    EXPECT_EQ(presents_of([&] { play_grey_bursts(call_of(c.code, enemies[0])); }),
              20 + c.picture_frames + 2 + 20 + 1);
    const Plays heard = plays();
    ASSERT_GT(heard.size(), 5u);
    for (size_t i = 0; i < heard.size(); ++i)
      EXPECT_EQ(heard[i], std::make_pair(3 + static_cast<int>(i % 5), false));
    EXPECT_EQ(actor_count, figures);
    EXPECT_EQ(effect_drop_count, 10);
    EXPECT_TRUE(palette_is_applied());
  }
}

TEST_F(ScreenChoreography, KindTwentyNineBurstsOnBlockedCellsKindTwentyThreeOnlyOnFreeOnes) {
  for (int i = 0; i < MAP_CELL_COUNT; ++i) cell_attributes[i].blocked = 1;
  platform::sound_clear_play_log();
  // No free cell: no burst, the kind ends at once over the grey view.
  EXPECT_EQ(presents_of([&] { play_grey_bursts(call_of(23, enemies[0])); }), 20u + 2 + 20 + 1);
  EXPECT_TRUE(plays().empty());
  EXPECT_EQ(presents_of([&] { play_grey_bursts(call_of(29, enemies[0])); }), 20u + 443 + 2 + 20 + 1);
  EXPECT_FALSE(plays().empty());
}

TEST_F(ScreenChoreography, TheDefaultKindPlaysTheHitReactionAndBothSoundsOnlyForAHurtingBlow) {
  const uint16_t enemy = enemies[0];
  actor_sprite_table[enemy].animation[ANIMATION_WORDS - 1] = 11;  // the caster's own sound
  action_effect_kind = 0;                                         // a plain blow
  struct Case {
    uint16_t command;
    int16_t damage;
    bool reacts;
  };
  for (const Case c : {Case{2, 5, false}, Case{0, 0, false}, Case{1, 5, true}, Case{0, 5, true}}) {
    SCOPED_TRACE(c.command * 100 + c.damage);
    platform::sound_clear_play_log();
    last_damage = c.damage;
    actor_sprite_table[hero] = sprite_kind_table[actor_table[hero].kind];
    EffectCall call{0, 0, c.command, effect, enemy, hero};
    EXPECT_EQ(presents_of([&] { play_default_kind(call); }), 0u);
    if (c.reacts) {
      EXPECT_EQ(int{actor_sprite_table[hero].anim_base_slot}, int{first_sprite_slot[effect]});
      EXPECT_EQ(int{actor_sprite_table[hero].anim_state}, 1);
      EXPECT_EQ(plays(), (Plays{{3, false}, {4, false}}));
    } else {
      EXPECT_NE(int{actor_sprite_table[hero].anim_base_slot}, int{first_sprite_slot[effect]});
      EXPECT_TRUE(plays().empty());
    }
  }
}

TEST_F(ScreenChoreography, HeldFiguresWhoseSetLoopsAreReleasedAfterOnePass) {
  // A loop of two images and a last phase of one: 3 + 2 + 1 images of 3 frames.
  set_phases(2, 1);
  struct Case {
    uint16_t code;
    KindProcedure play;
    uint64_t presents;
  };
  for (const Case c :
       {Case{8, play_view_picture, 18 + 1}, Case{11, play_caster_underlay, 18 + 1},
        Case{32, play_screen_picture_twice, 2 * 18 + 1}, Case{22, play_grey_picture, 20 + 18 + 2 + 20 + 1}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(presents_of([&] { c.play(call_of(c.code, enemies[0])); }), c.presents);
  }
  // A one-image loop still counts its passes: four of them, then the last phase and the frame
  // on which the first picture ends.
  set_phases(1, 1);
  EXPECT_EQ(presents_of([&] { play_five_pictures(call_of(13, enemies[0])); }), 9u + 4 * 3 + 3 + 1 + 1);
}

TEST_F(ScreenChoreography, FiguresThatLoopForeverLeaveTheirLoopAfter150Frames) {
  set_phases(2, 1);
  for (const uint16_t code : {14, 25, 26}) {
    SCOPED_TRACE(code);
    // Released on frame 151, the loop plays out its pass and the last image follows.
    const uint64_t presents = presents_of([&] {
      if (code == 26)
        play_fanned_figures(call_of(code, enemies[0]));
      else
        play_single_figure(call_of(code, enemies[0]));
    });
    EXPECT_GE(presents, 151u);
    EXPECT_LE(presents, 151u + 3 * 3 + 1);
  }
}

TEST_F(ScreenChoreography, TheFlyingPictureTakesAsManyFramesAsItsWidthAsksEvenAsWideAsTheScreen) {
  const int base = first_sprite_slot[effect];
  struct Case {
    uint16_t width;
    int phase0;
  };
  for (const Case c : {Case{64, 3}, Case{640, 3}, Case{641, 0}}) {
    SCOPED_TRACE(c.width);
    image_width[base] = c.width;
    sprite_kind_table[effect].animation[0] = static_cast<uint16_t>(c.phase0);
    // Each way ceil((640 + w) / 5) frames: out to x <= -w, back from there to 640.
    const int out = (640 + c.width + 4) / 5;
    const int back = (640 - (640 - 5 * out) + 4) / 5;
    // The red flashes come one in thirty, their sounds on slots 3, 4 and 5 in turn.
    seed_random(99);
    Plays flashes;
    for (int i = 0; i < out + back; ++i)
      if (game_rand() % 30 == 5) flashes.emplace_back(3 + static_cast<int>(flashes.size() % 3), false);
    seed_random(99);
    brightness = -20;
    apply_brightness();
    platform::sound_clear_play_log();
    const uint16_t figures = actor_count;
    EXPECT_EQ(presents_of([&] { play_flying_picture(call_of(15, enemies[0])); }),
              static_cast<uint64_t>(out + back));
    EXPECT_EQ(plays(), flashes);
    EXPECT_EQ(actor_count, figures) << "no figure is made";
    EXPECT_TRUE(palette_is_applied()) << "the flashes end at the brightness option";
  }
}

TEST_F(ScreenChoreography, TheFourPoundersDropPoundAndFlyApartWithoutTouchingTheFigures) {
  const int w = image_width[first_sprite_slot[effect]];
  const int sx = actor_table[hero].x - camera_x;
  // Corners 1 and 4 fly left until they pass -w, 2 and 3 right until they pass 640.
  const int left = sx - 170 >= -w ? (sx - 170 + w) / 16 + 1 : 0;
  const int right = sx + 30 < 641 ? (641 - (sx + 30) + 15) / 16 : 0;
  brightness = 10;
  apply_brightness();
  const auto before = std::make_unique<ActorRecord[]>(ACTOR_COUNT_MAX);
  std::memcpy(before.get(), actor_table, sizeof actor_table);
  // The drop from 400 by 15, 180 frames of pounding (a wrap of the three images every 15
  // frames sounds slot 3), the white flash.
  EXPECT_EQ(presents_of([&] { play_four_pounders(call_of(35, enemies[0])); }),
            static_cast<uint64_t>(27 + 180 + std::max(left, right)));
  EXPECT_EQ(plays(), Plays(1 + 12 + 1, {3, false}));
  EXPECT_EQ(std::memcmp(before.get(), actor_table, sizeof actor_table), 0);
  EXPECT_TRUE(palette_is_applied());
  // An effect set without images in its first phase still ends.
  sprite_kind_table[effect].animation[0] = 0;
  EXPECT_EQ(presents_of([&] { play_four_pounders(call_of(35, enemies[0])); }),
            static_cast<uint64_t>(27 + 180 + std::max(left, right)));
}

TEST_F(ScreenChoreography, TheShakeAtTheRightEdgeSkipsTheMovesPastItAndEndsFurtherLeft) {
  const int edge = map_width - 640;
  camera_x = static_cast<int16_t>(edge);
  // The first shake finds no room on the right (6 left, 3 right); the other four go 3, 6, 3.
  EXPECT_EQ(presents_of([&] { play_screen_shake(call_of(37, enemies[0])); }), 9u + 4 * 12);
  EXPECT_EQ(camera_x, edge - 48);
}

TEST_F(ScreenChoreography, TheWaveKindsWithNobodyListedEndAtOnce) {
  list({});
  const uint16_t figures = actor_count;
  EXPECT_EQ(presents_of([&] { play_ten_waves(call_of(19, enemies[0])); }), 1u);
  EXPECT_EQ(actor_count, figures);
}

TEST_F(ScreenChoreography, KindsMakeNoFigurePastTheActorTable) {
  const uint16_t figures = actor_count;
  actor_count = ACTOR_COUNT_MAX - 3;
  list(enemies);
  // Three slots: one wave and a half of two figures; the kind ends with the last of them, which
  // starts on frame 13 and ends on its sixth.
  const uint64_t presents = presents_of([&] { play_ten_waves(call_of(19, enemies[0])); });
  EXPECT_EQ(presents, 13u + 5 + 1);
  EXPECT_EQ(actor_count, ACTOR_COUNT_MAX - 3);
  actor_count = ACTOR_COUNT_MAX;
  EXPECT_EQ(presents_of([&] { play_ten_on_target(call_of(18, enemies[0])); }), 1u);
  actor_count = figures;
}

TEST_F(ScreenChoreography, TheQuakeComesOnceThoughThePictureShowsItsActionFrameAgain) {
  set_phases(3, 0);  // the loop shows image 0 again, at position 0, the action frame
  platform::sound_clear_play_log();
  // 3 images of phase 0 and one pass of 3 images, 10 frames an image at 3 a frame.
  EXPECT_EQ(presents_of([&] { play_grey_quake(call_of(24, enemies[0])); }), 20u + 21 + 40 + 2 + 20 + 1);
  EXPECT_EQ(plays(), (Plays{{3, false}}));
}

TEST_F(ScreenChoreography, TheGreyOutGreysTheViewShowsTheEffectPaletteAndBringsTheColoursBack) {
  brightness = -15;
  apply_brightness();
  platform::display_keep_frames(true);
  play_grey_picture(call_of(22, enemies[0]));
  const auto& frames = platform::display_kept_frames();
  ASSERT_GE(frames.size(), 52u);
  // The last step toward grey: the view's pixels show greys through the stage's colours.
  const platform::CapturedFrame& grey = frames[19];
  int coloured = 0;
  for (size_t p = 0; p < grey.pixels.size(); p += 97) {
    const platform::PaletteColour& c = grey.palette[grey.pixels[p]];
    if (std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) > 24) ++coloured;
  }
  EXPECT_LT(coloured, static_cast<int>(grey.pixels.size() / 97 / 10)) << "most of the view is grey";
  // While the picture plays the palette is "magics.col" at the brightness option.
  std::vector<uint8_t> effect_colours(PALETTE_COLOUR_BYTES);
  {
    const auto bytes = dir_->read(EFFECT_PALETTE);
    ASSERT_EQ(bytes.size(), PALETTE_COLOUR_BYTES);
    for (size_t i = 0; i < bytes.size(); ++i) effect_colours[i] = static_cast<uint8_t>(bytes[i] * 4);
  }
  const platform::PaletteColour& shown = frames[25].palette[200];
  EXPECT_EQ(shown.red, std::clamp(effect_colours[600] - 15, 0, 255));
  EXPECT_EQ(shown.green, std::clamp(effect_colours[601] - 15, 0, 255));
  EXPECT_EQ(shown.blue, std::clamp(effect_colours[602] - 15, 0, 255));
  // Afterwards: the stage palette, at the brightness option, and the view in its colours.
  EXPECT_TRUE(palette_is_applied());
  EXPECT_EQ(std::memcmp(stage_palette_name, "battle.pal", 10), 0);
  EXPECT_EQ(grey_out_surface, nullptr);
  platform::display_keep_frames(false);
}

TEST_F(ScreenChoreography, TheSummonListsThePartyHidesItsCasterAndPutsTheColoursBack) {
  brightness = 5;
  apply_brightness();
  battle_status_table[enemies[1]].side = SIDE_COMPUTER;  // an ally of the party in the view
  const std::vector<uint16_t> party = [&] {
    target_count = 0;
    collect_visible_units_of_side(hero, 1);
    return listed();
  }();
  EXPECT_EQ(party, std::vector<uint16_t>{enemies[1]});
  list(enemies);
  platform::sound_clear_play_log();
  const uint16_t figures = actor_count;
  platform::display_keep_frames(true);
  // Five frames an image, less the one the picture counts while the grey view is drawn for the
  // backdrop: 14 frames of the picture between the greying and the colour return.
  start_actor_animation(hero, actor_table[hero].kind);
  EXPECT_EQ(presents_of([&] { play_summon_sequence(hero, effect); }), 20u + 14 + 2 + 20 + 1);
  EXPECT_EQ(listed(), party);
  EXPECT_EQ(plays(), (Plays{{3, false}}));
  EXPECT_EQ(actor_count, figures);
  EXPECT_EQ(actor_table[hero].hidden, 0);
  EXPECT_TRUE(palette_is_applied());
  EXPECT_EQ(grey_out_surface, nullptr);
  // The summoner is missing from the frames of the picture (shown in the effect palette) only.
  const auto hero_pixels = [](const platform::CapturedFrame& f) {
    return std::count(f.pixels.begin(), f.pixels.end(), HERO_COLOUR);
  };
  const auto& frames = platform::display_kept_frames();
  ASSERT_GE(frames.size(), 57u);
  EXPECT_GT(hero_pixels(frames.front()), 0);
  EXPECT_GT(hero_pixels(frames.back()), 0);
  // The palette change itself scans out the last grey frame again; the effect palette stays
  // for the 14 frames of the picture and the two of the grey view before the colours return.
  std::vector<const platform::CapturedFrame*> in_effect_palette;
  for (const platform::CapturedFrame& f : frames)
    if (f.palette[200].red != frames.back().palette[200].red) in_effect_palette.push_back(&f);
  ASSERT_EQ(in_effect_palette.size(), 1u + 14 + 2);
  for (size_t i = 1; i <= 14; ++i) EXPECT_EQ(hero_pixels(*in_effect_palette[i]), 0) << i;
  platform::display_keep_frames(false);
}

TEST_F(ScreenChoreography, TheSummonsLoopEndsAfter200Frames) {
  set_phases(2, 1);
  // Phase 0 (15 frames) and the loop until frame 200, then the rest of the pass and the last
  // image.
  const uint64_t presents = presents_of([&] { play_summon_sequence(hero, effect); });
  EXPECT_GE(presents, 20u + 200 + 2 + 20 + 1);
  EXPECT_LE(presents, 20u + 200 + 15 + 2 + 20 + 1);
}

}  // namespace
