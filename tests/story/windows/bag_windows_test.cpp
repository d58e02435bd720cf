// The item and equipment windows in-process on the headless display with the data set's
// pictures: the slide, the rows and portraits under the mouse, using an item on a second click,
// wearing and taking off with the bag kept whole, the stat preview, and whole runs over
// scripted clicks.

#include "story/windows/bag_windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/bag_view.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "story/dialogue_pages.h"
#include "story/menu_state.h"
#include "story/party_block.h"
#include "story/windows/equipment_window.h"
#include "story/windows/items_window.h"
#include "support/data_set.h"
#include "support/frame_text.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Index into character_table and the other hero tables; most tests change this hero.
constexpr uint8_t DREUS = 0;
// Indexes into equipment_table. The SHORT SWORD has id 0, so 0 must not be read as an empty slot;
// NO_EQUIPMENT stands for that.
constexpr uint8_t SHORT_SWORD = 0, RAPIER = 1, ROD = 21, CAB = 55, OPEN_HELM = 56;

// The pixels are palette indexes in rows of 640, so the point (x, y) is at y * 640 + x. Call it
// again after each drawing, as an earlier result keeps the old frame.
std::vector<uint8_t> shown() { return platform::display_last_frame().pixels; }

// Right-aligned in five places, as the equipment window draws its stats: 35 becomes three spaces
// and "35". The spaces are part of the text that is searched for.
std::string five_wide(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%5d", value);
  return buffer;
}

// Clears the entries and the count together, then adds through add_to_bag so that the two agree. A
// failing ASSERT leaves only this helper; the calling test goes on with a partly filled bag.
void fill_bag(Bag& bag, uint8_t& count, std::initializer_list<BagEntry> entries) {
  bag.fill(EMPTY_BAG_ENTRY);
  count = 0;
  for (const BagEntry& e : entries) ASSERT_EQ(add_to_bag(bag, count, e.id, e.count), BagResult::ADDED);
}

// Thirty different pieces, none of them the given ones.
void fill_equipment_bag_without(std::initializer_list<uint8_t> left_out) {
  equipment_bag.fill(EMPTY_BAG_ENTRY);
  equipment_bag_count = 0;
  // Ids run upward from 60 until the bag is full; with none of them left out that is 60 to 89, one
  // piece each. The loop ends by the count, and a refused piece ends it through the ASSERT.
  for (uint8_t id = 60; equipment_bag_count < BAG_ENTRIES; ++id) {
    if (std::find(left_out.begin(), left_out.end(), id) == left_out.end()) {
      ASSERT_EQ(add_to_bag(equipment_bag, equipment_bag_count, id, 1), BagResult::ADDED);
    }
  }
}

// Rows and portraits are places on the screen, not entries or heroes. After scrolling, bag_rows
// and bag_members tell which entry or hero a place shows.
BagControl row(int r) { return {BAG_CONTROL_ROW, r}; }
BagControl slot(int s) { return {BAG_CONTROL_SLOT, s}; }
BagControl portrait(int p) { return {BAG_CONTROL_PORTRAIT, p}; }
BagControl button(int b) { return {BAG_CONTROL_BUTTON, b}; }

// Gives each test fresh party tables and window state, a loaded palette and fonts. The windows
// keep their state in globals, so whatever a test changes must be undone here and in TearDown.
class BagWindows : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    const fs::path from = test::data_set_dir();
    for (const char* name : {"inside.pal", "cursor.spr", "item.spr", "equip.spr", "boxman.spr", "english.fnt",
                             "hangul.fnt", "tdata/dogoowin.spr", "tdata/equipwin.spr"}) {
      // Two of the files lie under tdata, and copy_file does not create missing directories.
      fs::create_directories((dir_.path() / name).parent_path());
      fs::copy_file(from / name, dir_.path() / name);
    }
    // Puts back the starting equipment, bags and stats that the tests count on, such as the worn
    // SHORT SWORD and five POWDERs in the first entry.
    reset_party_tables();
    reset_bag_window_state();
    // Five heroes fill all portrait places. Tests of scrolling or of an empty place set another
    // size.
    party_size = 5;
    load_fonts("hangul.fnt", "english.fnt");
    // What the town leaves: its palette and the four interface colours, the cursor.
    load_palette("inside.pal");
    apply_brightness();
    // The search runs over the loaded palette, so it must follow load_palette. The tests compare
    // pixels with these same indexes.
    ui_text_colour = nearest_palette_index(200, 200, 200);
    ui_red = nearest_palette_index(255, 0, 0);
    ui_dark = nearest_palette_index(40, 40, 40);
    ui_yellow = nearest_palette_index(255, 255, 0);
    load_rle_image_file("cursor.spr", 0);
  }
  void TearDown() override {
    // Pictures live in global slots and would otherwise stay loaded for the next test.
    for (int s = 0; s < IMAGE_SLOT_COUNT; ++s) free_image_block(s);
    reset_party_tables();
    reset_bag_window_state();
    test::GameDisplayTest::TearDown();
  }
  // The pictures of a window, as open_bag_window loads them, for frames drawn by hand.
  static void load_window(bool equipment) {
    // Lets a test press controls and draw single frames without the window's own loop, which would
    // wait for scripted clicks.
    load_rle_image_file(PORTRAIT_FILE, PORTRAIT_SLOT);
    load_raw_image_file(equipment ? EQUIPMENT_WINDOW_FILE : ITEMS_WINDOW_FILE, BAG_WINDOW_SLOT);
    load_rle_image_file(equipment ? "equip.spr" : "item.spr", BAG_ICON_SLOT);
    // Brings the hero's stats in line with the equipment before a test notes them down as its
    // starting values.
    recompute_hero_stats(bag_window_hero());
  }
  test::TempDir dir_;
};

// ---- The slide and the places ----

TEST(BagWindowSlide, AQuarterOfTheWayEachFrame) {
  // Each step takes off a quarter, rounded down, but at least one pixel: 270 / 4 is 67, so -270
  // becomes -203, while 3 / 4 is 0 and -3 still becomes -2. Without that minimum the window would
  // stop at -3.
  const int16_t expected[] = {-360, -270, -203, -153, -115, -87, -66, -50, -38, -29, -22,
                              -17,  -13,  -10,  -8,   -6,   -5,  -4,  -3,  -2,  -1,  0};
  int16_t offset = BAG_WINDOW_CLOSED;
  for (int16_t want : expected) {
    offset = next_bag_window_slide(offset);
    EXPECT_EQ(offset, want);
  }
  // An open window stays where it is; the one-pixel minimum must not push it past 0.
  EXPECT_EQ(next_bag_window_slide(0), 0);
}

TEST(BagWindowPlaces, RowsAndPortraitsUnderTheMouse) {
  struct Case {
    int x, y, row, position;
  };
  // Row r covers y 27 + 48 * r to 70 + 48 * r, so row 6 starts at 315, with four pixels between
  // rows that belong to none. Portrait p covers x 29 + 54 * p to 78 + 54 * p. The cases sit on
  // both sides of these edges.
  const Case cases[] = {
      {356, 27, 0, -1},  {405, 70, 0, -1},  {380, 71, -1, -1},  {380, 74, -1, -1},  {380, 75, 1, -1},
      {380, 118, 1, -1}, {380, 123, 2, -1}, {380, 214, 3, -1},  {380, 219, 4, -1},  {380, 310, 5, -1},
      {380, 315, 6, -1}, {405, 358, 6, -1}, {380, 359, -1, -1}, {355, 40, -1, -1},  {406, 40, -1, -1},
      {29, 45, -1, 0},   {78, 132, -1, 0},  {79, 90, -1, -1},   {83, 90, -1, 1},    {132, 90, -1, 1},
      {137, 90, -1, 2},  {186, 90, -1, 2},  {191, 90, -1, 3},   {240, 90, -1, 3},   {245, 90, -1, 4},
      {294, 132, -1, 4}, {295, 90, -1, -1}, {100, 44, -1, -1},  {100, 133, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bag_row_at(c.x, c.y), c.row) << c.x << ", " << c.y;
    EXPECT_EQ(portrait_position_at(c.x, c.y), c.position) << c.x << ", " << c.y;
  }
}

TEST_F(BagWindows, TheArrowsOfEachWindow) {
  struct Case {
    int x, y;
    BagControl items, equipment;
  };
  // A default control means that the point hits nothing.
  const BagControl none{};
  // Every point is tried in both windows. The row arrows are in the same place, but the hero
  // arrows are not. The point (80, 60) lies between two portraits: it still gives a portrait
  // control, with position -1, so code that handles portraits must expect -1.
  const Case cases[] = {
      {323, 86, button(BAG_UP), button(BAG_UP)},
      {351, 113, button(BAG_UP), button(BAG_UP)},
      {323, 281, button(BAG_DOWN), button(BAG_DOWN)},
      {351, 308, button(BAG_DOWN), button(BAG_DOWN)},
      {27, 144, button(HEROES_LEFT), none},
      {53, 163, button(HEROES_LEFT), none},
      {266, 164, button(HEROES_RIGHT), none},
      {29, 13, none, button(HEROES_LEFT)},
      {54, 44, none, button(HEROES_LEFT)},
      {293, 13, none, button(HEROES_RIGHT)},
      {80, 60, portrait(-1), portrait(-1)},
      {140, 300, none, none},  // the body slot holds nothing
      {90, 300, none, slot(SLOT_WEAPON)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(items_window_control_at(c.x, c.y), c.items) << c.x << ", " << c.y;
    EXPECT_EQ(equipment_window_control_at(c.x, c.y), c.equipment) << c.x << ", " << c.y;
  }
}

TEST_F(BagWindows, TheWindowSlidesDownOverTheTownThenRuns) {
  // Keeps all frames from here on; it is switched off again below so that later tests do not
  // gather frames.
  platform::display_keep_frames(true);
  // The script has to be ready before the call, because open_bag_window returns only when the
  // right click has closed the window.
  test::run_script("40 rclick 300 300\n");
  open_bag_window(ITEMS_WINDOW);
  const std::vector<platform::CapturedFrame>& frames = platform::display_kept_frames();
  // The slide alone takes 22 frames. This also guards the indexes used below, from the first four
  // frames to the last but one.
  ASSERT_GT(frames.size(), 24u);
  // The window frames show it whole from (2, 0); the slide frames show its rows from |offset|.
  const std::vector<uint8_t>& whole = frames[frames.size() - 2].pixels;
  // The first four slide offsets without their sign. At offset -360 the top screen row shows row
  // 360 of the window, so row 0 of each slide frame is compared with that row of the whole window.
  const int offsets[] = {360, 270, 203, 153};
  for (int i = 0; i < 4; ++i)
    for (int x = 330; x < 350; ++x)
      EXPECT_EQ(frames[i].pixels[x], whole[offsets[i] * 640 + x]) << "slide frame " << i << ", x " << x;
  // At offset -360 only 120 of the window's 480 rows are on the screen, so row 200 is still
  // outside it.
  EXPECT_EQ(frames[0].pixels[200 * 640 + 300], 0) << "below the window the town's last frame stays";
  platform::display_keep_frames(false);
  // Closing puts the offset back, so the next opening slides in from the top again.
  EXPECT_EQ(bag_window_slide, BAG_WINDOW_CLOSED);
  // The run must free what it loaded: the window, the marker, the icons and the portraits. A freed
  // slot has no pixels and reports a size of 50 by 50.
  for (int s : {BAG_WINDOW_SLOT, BAG_MARKER_SLOT, BAG_ICON_SLOT, BAG_ICON_SLOT + 24, PORTRAIT_SLOT,
                PORTRAIT_SLOT + 59}) {
    EXPECT_EQ(image_pixels[s], nullptr) << s;
    EXPECT_EQ(image_width[s], 50) << s;
    EXPECT_EQ(image_height[s], 50) << s;
  }
}

TEST_F(BagWindows, TheWindowFilesHoldTheWindowPressedButtonsThatReachAcrossTheirArrowsAndTheMarker) {
  for (bool equipment : {false, true}) {
    // A reference to the array keeps its length of four and copies nothing.
    const BagButtonPlace(&buttons)[4] = equipment ? EQUIPMENT_WINDOW_BUTTONS : ITEMS_WINDOW_BUTTONS;
    // Six pictures in one file: the window, the four pressed buttons and the marker, in
    // neighbouring slots from BAG_WINDOW_SLOT to BAG_MARKER_SLOT.
    ASSERT_EQ(load_raw_image_file(equipment ? EQUIPMENT_WINDOW_FILE : ITEMS_WINDOW_FILE, BAG_WINDOW_SLOT), 6);
    EXPECT_EQ(image_height[BAG_WINDOW_SLOT], 480);
    EXPECT_LE(BAG_WINDOW_X + image_width[BAG_WINDOW_SLOT], 640);
    for (int b = 0; b < 4; ++b) {
      const int s = BAG_PRESSED_SLOT + b;
      // From its place (which may lie a pixel inside the area) to the area's far corner.
      EXPECT_GE(buttons[b].pressed_at.x + image_width[s] - 1, buttons[b].area.right) << equipment << " " << b;
      EXPECT_GE(buttons[b].pressed_at.y + image_height[s] - 1, buttons[b].area.bottom)
          << equipment << " " << b;
    }
    EXPECT_NE(image_pixels[BAG_MARKER_SLOT], nullptr);
    // The other window's file goes into the same slots on the next pass.
    for (int s = BAG_WINDOW_SLOT; s <= BAG_MARKER_SLOT; ++s) free_image_block(s);
  }
  EXPECT_EQ(load_rle_image_file(PORTRAIT_FILE, PORTRAIT_SLOT), 10 * PORTRAIT_FRAMES) << "heroes 0 .. 9";
}

// ---- The items window ----

TEST_F(BagWindows, AnItemIsUsedOnTheSecondClickOfItsRow) {
  // Low enough that the healing is not cut off at the hero's maximum.
  character_table[DREUS].hp = 10;
  character_table[DREUS].mp = 0;
  // Row 0 is selected as the window opens: one click uses a POWDER. Then LEMON: select, use.
  test::run_script("40 click 380 40\n+6 click 380 90\n+6 click 380 90\n+6 rclick 300 300\n");
  open_bag_window(ITEMS_WINDOW);
  // The two items together restore 20 HP. The counts below fall from 5 to 4 and from 3 to 2, which
  // shows that each was used once and that the first click on the LEMON only selected it.
  EXPECT_EQ(character_table[DREUS].hp, 30);
  EXPECT_EQ(character_table[DREUS].mp, 0) << "DREUS has no MP to fill";
  EXPECT_EQ(item_bag[0].count, 4);
  EXPECT_EQ(item_bag[1].count, 2);
  EXPECT_EQ(items_selected_row, 1);
}

TEST_F(BagWindows, ASecondClickOnAnEmptyRowDoesNothing) {
  load_window(false);
  character_table[DREUS].hp = 10;
  // Row 4 holds no entry. The last click goes to a different row than the one before it, so it
  // counts as a first click and uses nothing.
  press_items_window_control(row(4));
  press_items_window_control(row(4));
  press_items_window_control(row(0));
  EXPECT_EQ(items_selected_row, 0);
  EXPECT_EQ(character_table[DREUS].hp, 10) << "the click on another row only selected it";
  EXPECT_EQ(item_bag[0].count, 5);
}

TEST_F(BagWindows, TheItemsWindowShowsTheHeroTheRowsAndTheDescription) {
  load_window(false);
  // A value chosen by the test, so that the text found must come from money.
  money = 777;
  // The argument is the selected row, whose frame is checked at the end.
  draw_items_window(0);
  const CharacterRecord& r = character_table[DREUS];
  EXPECT_TRUE(test::frame_shows_text(shown(), 37, 192, ui_text_colour, r.name));
  EXPECT_TRUE(test::frame_shows_text(shown(), 101, 216, ui_text_colour, r.class_titles[r.class_rank]));
  EXPECT_TRUE(test::frame_shows_text(shown(), 93, 400, ui_text_colour, "777"));
  EXPECT_TRUE(
      test::frame_shows_text(shown(), 85, 248 + 4 * 24, ui_text_colour, std::to_string(r.ap).c_str()));
  // Text of row r starts 48 * r lower, in step with the rows: the name of row 0 is at y 41, and
  // the count of row 1 at y 89.
  EXPECT_TRUE(test::frame_shows_text(shown(), 417, 41, ui_text_colour, item_table[0].name));
  EXPECT_TRUE(test::frame_shows_text(shown(), 580, 89, ui_text_colour, "3"));
  EXPECT_EQ(shown()[27 * 640 + 370], ui_red) << "the selected row's frame";
  EXPECT_EQ(shown()[42 * 640 + 40], ui_red) << "the selected hero's frame";
}

TEST_F(BagWindows, UsingUpTheLastShownEntryEmptiesItsRow) {
  load_window(false);
  // Each pair is an id and a count, so one use empties the second entry.
  fill_bag(item_bag, item_bag_count, {{0, 2}, {1, 1}});
  // The first press selects the row, the second uses the item.
  press_items_window_control(row(1));
  press_items_window_control(row(1));
  EXPECT_EQ(item_bag_count, 1);
  draw_items_window(items_selected_row);
  // The entry is gone from the bag, and the row must not go on showing its old name although the
  // row is still selected.
  EXPECT_FALSE(test::frame_shows_text(shown(), 417, 89, ui_text_colour, item_table[1].name));
  EXPECT_TRUE(test::frame_shows_text(shown(), 417, 41, ui_text_colour, item_table[0].name));
}

TEST_F(BagWindows, ScrollingStopsAtTheEnds) {
  load_window(false);
  item_bag.fill(EMPTY_BAG_ENTRY);
  item_bag_count = 0;
  // Nine entries for seven rows leave room for two steps down. The five presses go beyond that,
  // and the first row must stop at entry 2 with entry 8 in the last.
  for (uint8_t id = 0; id < 9; ++id) ASSERT_EQ(add_to_bag(item_bag, item_bag_count, id, 1), BagResult::ADDED);
  for (int i = 0; i < 5; ++i) press_items_window_control(button(BAG_DOWN));
  EXPECT_EQ(bag_rows[0], 2);
  EXPECT_EQ(bag_rows[6], 8);
  for (int i = 0; i < 5; ++i) press_items_window_control(button(BAG_UP));
  EXPECT_EQ(bag_rows[0], 0);

  // Seven heroes for five places: again two steps, so the places show heroes 2 to 6.
  party_size = 7;
  for (int i = 0; i < 5; ++i) press_items_window_control(button(HEROES_RIGHT));
  EXPECT_EQ(bag_members[0], 2);
  EXPECT_EQ(bag_members[4], 6);
  EXPECT_EQ(pressed_button, HEROES_RIGHT);
  party_size = 4;
  // The places still start at hero 2 from the larger party; the view must be set up again after
  // the size changes.
  reset_bag_view();
  press_items_window_control(button(HEROES_RIGHT));
  press_items_window_control(button(HEROES_LEFT));
  EXPECT_EQ(bag_members[0], 0) << "with fewer than five heroes the arrows do nothing";
  // A press on a place without a hero leaves the choice alone, whereas place 3 holds the last of
  // the four.
  press_items_window_control(portrait(4));
  EXPECT_EQ(bag_member, 0) << "no hero at the fifth place";
  press_items_window_control(portrait(3));
  EXPECT_EQ(bag_member, 3);
  EXPECT_EQ(bag_previous_member, 3);
}

// ---- The equipment window ----

TEST_F(BagWindows, WearingSwapsThePieceAndItsBonus) {
  load_window(true);
  fill_bag(equipment_bag, equipment_bag_count, {{RAPIER, 1}, {CAB, 1}});
  // Noted before the change. The press swaps the piece and its bonus, and the stats are recomputed
  // below before they are compared.
  const int16_t ap = character_table[DREUS].ap;
  press_equipment_window_control(row(0));
  // Mode 0 goes with a selected row, 1 with a selected equipment slot and 2 with a newly chosen
  // hero.
  EXPECT_EQ(equipment_view_mode, 0);
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_WEAPON], SHORT_SWORD) << "one click only selects";
  press_equipment_window_control(row(0));
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_WEAPON], RAPIER);
  // The RAPIER's entry goes and the SHORT SWORD's comes, so the count stays at 2.
  EXPECT_EQ(equipment_bag_count, 2);
  EXPECT_EQ(equipment_bag[0].id, SHORT_SWORD);
  EXPECT_EQ(equipment_bag[1].id, CAB);
  // Cleared after the swap: the row now shows another piece, and a further click must not wear
  // that one at once.
  EXPECT_EQ(equipment_selected_row, NO_BAG_SELECTION);
  recompute_hero_stats(DREUS);
  // The difference between the pieces: the SHORT SWORD gave 10 AP and the RAPIER gives 20.
  EXPECT_EQ(character_table[DREUS].ap, ap + 10);
}

TEST_F(BagWindows, APieceTheHeroMayNotWearStaysInTheBag) {
  load_window(true);
  // DREUS may wear the CAB but not the ROD, so one bag shows both the refusal and the usual case.
  fill_bag(equipment_bag, equipment_bag_count, {{ROD, 1}, {CAB, 1}});
  press_equipment_window_control(row(0));
  press_equipment_window_control(row(0));
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_WEAPON], SHORT_SWORD);
  EXPECT_EQ(equipment_bag_count, 2);
  // The refused piece must not leave the window ready to wear the next one clicked.
  press_equipment_window_control(row(1));
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_HEAD], NO_EQUIPMENT) << "the next click only selects";
  draw_equipment_window(equipment_window_selection());
  EXPECT_TRUE(test::frame_shows_text(shown(), 417, 41, ui_red, equipment_table[ROD].name)) << "shown in red";
  EXPECT_TRUE(test::frame_shows_text(shown(), 417, 89, ui_text_colour, equipment_table[CAB].name));
}

TEST_F(BagWindows, TakingOffPutsThePieceIntoTheBag) {
  load_window(true);
  equipment_bag_count = 0;
  // The slots follow the same two-click rule as the rows: the first press selects, the second
  // takes the piece off.
  press_equipment_window_control(slot(SLOT_WEAPON));
  EXPECT_EQ(equipment_view_mode, 1);
  press_equipment_window_control(slot(SLOT_WEAPON));
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_WEAPON], NO_EQUIPMENT);
  EXPECT_EQ(equipment_bag_count, 1);
  EXPECT_EQ(equipment_bag[0].id, SHORT_SWORD);
  // The bonus must go together with the piece, or the hero would keep 10 AP from a sword in the
  // bag.
  EXPECT_EQ(equipment_bonus_table[DREUS].ap, 0);
  EXPECT_EQ(equipment_view_mode, 0);
  EXPECT_EQ(equipment_selected_slot, NO_BAG_SELECTION);
}

TEST_F(BagWindows, AFullBagRefusesAChangeThatFindsNoRoom) {
  load_window(true);
  struct Case {
    const char* what;
    bool joins;  // the bag holds the worn piece's id already
    bool frees;  // the piece worn is the last of its entry
    bool done;
  };
  // A swap needs room for the piece that comes off. A full bag has it only if that id is already
  // there or if the new piece leaves its entry empty.
  const Case cases[] = {
      {"a swap into a full bag", false, false, false},
      {"a swap that frees its entry", false, true, true},
      {"a swap that joins an entry", true, false, true},
  };
  for (const Case& c : cases) {
    // Each case starts from the same tables, as the one before may have changed equipment, bonuses
    // and the bag.
    reset_party_tables();
    reset_bag_window_state();
    recompute_hero_stats(DREUS);
    fill_equipment_bag_without({});
    // Row 0 shows entry 0 (id 60); the helm slot holds OPEN HELM.
    character_table[DREUS].equipment[SLOT_HEAD] = c.joins ? 61 : OPEN_HELM;
    // The line above writes the slot directly and skips the bonus, so it is added by hand.
    // Otherwise the swap would take away a bonus that was never given.
    add_equipment_bonus(EQUIP_HELM, DREUS, character_table[DREUS].equipment[SLOT_HEAD]);
    // With one piece, wearing it empties the entry; with two, the entry stays and gives no room.
    equipment_bag[0].count = c.frees ? 1 : 2;
    const int16_t dp_bonus = equipment_bonus_table[DREUS].dp;
    press_equipment_window_control(row(0));
    press_equipment_window_control(row(0));
    EXPECT_EQ(character_table[DREUS].equipment[SLOT_HEAD] == 60, c.done) << c.what;
    // A refused swap must leave the bonus untouched too, not just the slot.
    EXPECT_EQ(equipment_bonus_table[DREUS].dp != dp_bonus, c.done) << c.what;
    int pieces = 0;
    // Adds up counts instead of entries, because joining pieces changes one without the other.
    // Empty entries are skipped.
    for (const BagEntry& e : equipment_bag) pieces += e.id == EMPTY_BAG_ID ? 0 : e.count;
    // The other 29 entries hold one piece each, and entry 0 holds one or two. A swap sends one
    // piece out and takes one in, so the sum is the same whether or not it was done.
    EXPECT_EQ(pieces, c.frees ? 30 : 31) << c.what << ": no piece is lost";
  }
  // Taking off into a full bag without its id is refused; the piece stays worn and selected.
  reset_party_tables();
  reset_bag_window_state();
  fill_equipment_bag_without({SHORT_SWORD});
  // Selects the sword, and the second press tries to take it off.
  press_equipment_window_control(slot(SLOT_WEAPON));
  press_equipment_window_control(slot(SLOT_WEAPON));
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_WEAPON], SHORT_SWORD);
  EXPECT_EQ(equipment_bag_count, BAG_ENTRIES);
  EXPECT_EQ(equipment_bonus_table[DREUS].ap, 10);
  EXPECT_EQ(equipment_selected_slot, SLOT_WEAPON);
}

TEST_F(BagWindows, ThePreviewShowsTheStatsAfterTheChange) {
  load_window(true);
  fill_bag(equipment_bag, equipment_bag_count, {{RAPIER, 1}, {OPEN_HELM, 1}});
  recompute_hero_stats(DREUS);
  const CharacterRecord& r = character_table[DREUS];
  // One press only, so the sword stays worn while the window shows what the swap would give.
  press_equipment_window_control(row(0));  // RAPIER for the SHORT SWORD: AP + 10
  draw_equipment_window(equipment_window_selection());
  EXPECT_TRUE(test::frame_shows_text(shown(), 117, 394, ui_text_colour, five_wide(r.ap + 10).c_str()));
  EXPECT_TRUE(test::frame_shows_text(shown(), 117, 414, ui_text_colour, five_wide(r.dp).c_str()));
  // The present value stays in yellow at the left, with the previewed one in the text colour
  // further right.
  EXPECT_TRUE(test::frame_shows_text(shown(), 57, 394, ui_yellow, five_wide(r.ap).c_str()));
  EXPECT_TRUE(test::frame_shows_text(shown(), 32, 394, ui_yellow, "AP:"));
  // Otherwise the change shown for one piece would carry over into the next frame's preview.
  EXPECT_EQ(preview_ap, 0) << "the previews are cleared after each frame";

  // A different row, so this again only selects, and the preview is worked out for the helm alone.
  press_equipment_window_control(row(1));  // OPEN HELM into the empty head slot: DP + 50
  draw_equipment_window(equipment_window_selection());
  EXPECT_TRUE(test::frame_shows_text(shown(), 117, 414, ui_text_colour, five_wide(r.dp + 50).c_str()));

  // Choosing a slot replaces the row selection; the preview now shows the loss of the sword's own
  // 10 AP.
  press_equipment_window_control(slot(SLOT_WEAPON));  // taking the SHORT SWORD off: AP - 10
  draw_equipment_window(equipment_window_selection());
  EXPECT_TRUE(test::frame_shows_text(shown(), 117, 394, ui_text_colour, five_wide(r.ap - 10).c_str()));
  EXPECT_EQ(shown()[287 * 640 + 80], ui_red) << "the selected slot's frame";
}

TEST_F(BagWindows, AfterAHeroChangeOneClickOnARowOnlySelectsIt) {
  load_window(true);
  // Two pieces of one entry, so the row stays filled even if the first hero should wear one.
  fill_bag(equipment_bag, equipment_bag_count, {{CAB, 2}});
  press_equipment_window_control(row(0));
  // Changing the hero drops the row selection. Without this, the next click on row 0 would count
  // as the second and dress the new hero at once.
  press_equipment_window_control(portrait(1));
  EXPECT_EQ(equipment_view_mode, 2);
  EXPECT_EQ(equipment_selected_row, NO_BAG_SELECTION);
  press_equipment_window_control(row(0));
  EXPECT_EQ(character_table[1].equipment[SLOT_HEAD], NO_EQUIPMENT);
  EXPECT_EQ(equipment_selected_row, 0);
  press_equipment_window_control(row(0));
  EXPECT_EQ(character_table[1].equipment[SLOT_HEAD], CAB) << "HELENA may wear a CAB";
}

TEST_F(BagWindows, AnEquipmentRunOverClicks) {
  fill_bag(equipment_bag, equipment_bag_count, {{RAPIER, 1}});
  // Wear the RAPIER (two clicks on row 0), take the SHORT SWORD back off (two on the weapon).
  test::run_script("40 click 380 40\n+6 click 380 40\n+6 click 90 300\n+6 click 90 300\n+6 rclick 300 300\n");
  open_bag_window(EQUIPMENT_WINDOW);
  // The first pair of clicks wears the RAPIER and sends the SHORT SWORD to the bag; the second
  // pair takes the weapon slot's piece off. Both end up in the bag and the slot is empty.
  EXPECT_EQ(character_table[DREUS].equipment[SLOT_WEAPON], NO_EQUIPMENT);
  EXPECT_EQ(equipment_bag_count, 2);
  EXPECT_EQ(equipment_bag[0].id, SHORT_SWORD);
  EXPECT_EQ(equipment_bag[1].id, RAPIER);
  // Two bonus changes in a row, 10 to 20 and then to 0, must leave nothing behind.
  EXPECT_EQ(equipment_bonus_table[DREUS].ap, 0);
}

}  // namespace
