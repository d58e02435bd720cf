// The event table against the story's list of scenes: music, map, figures, sounds, palette and
// the files named after the scene's number.
#include "story/event/event_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Compares the game's event table, entry by entry, with a second list written out by hand, so that
// a slip in either one shows. The position in the list is the event's number, and the names of the
// timeline and dialogue files are built from it instead of being listed. The last test checks that
// the names end inside their fixed-size fields, which the string comparisons rely on.
struct ExpectedEvent {
  int cd_track;
  const char* map;
  int sprite;  // edata\event0N.spr
  // Filled from the front; names left out of the initialiser are null, and the expected count is
  // worked out from that.
  const char* waves[2];
  const char* palette;
};

// clang-format off
const ExpectedEvent EXPECTED[EVENT_COUNT] = {
    {1, "emap00.map", 0, {"edata\\ewave00.wav", "edata\\ewave01.wav"}, "town.pal"},
    {2, "emap03.map", 0, {}, "town.pal"},      {3, "emap00.map", 0, {}, "town.pal"},
    {4, "emap03.map", 0, {}, "town.pal"},      {5, "emap00.map", 0, {}, "town.pal"},
    {6, "forest3.map", 0, {}, "town.pal"},     {2, "emap01.map", 0, {}, "town.pal"},
    {3, "emap01.map", 0, {}, "town.pal"},      {4, "tmap01.map", 0, {}, "town.pal"},
    {5, "tmap02.map", 0, {}, "town.pal"},      {6, "tmap02.map", 0, {}, "town.pal"},
    {2, "emap02.map", 0, {}, "oldsin.col"},    {3, "castle.map", 0, {}, "town.pal"},
    {4, "wintop3.map", 0, {}, "tower.pal"},    {5, "wintop3.map", 0, {}, "tower.pal"},
    {6, "emap02.map", 0, {}, "oldsin.col"},    {2, "castle.map", 0, {}, "town.pal"},
    {3, "twall.map", 0, {}, "tower.pal"},      {4, "fern.map", 0, {}, "town.pal"},
    {5, "fern.map", 0, {}, "town.pal"},        {6, "emap01.map", 0, {}, "town.pal"},
    {2, "tmap04.map", 0, {}, "town.pal"},      {3, "forest2.map", 0, {}, "town.pal"},
    {4, "forest2.map", 0, {}, "town.pal"},     {5, "tmap05.map", 0, {}, "town.pal"},
    {6, "tmap05.map", 0, {}, "town.pal"},      {2, "emap02.map", 2, {}, "town.pal"},
    {3, "beach.map", 1, {"edata\\ewave02.wav", "edata\\ewave01.wav"}, "town.pal"},
    {4, "tmap06.map", 1, {}, "town.pal"},      {5, "emap03.map", 1, {}, "town.pal"},
    {6, "oldsin.map", 1, {}, "town.pal"},      {2, "oldsin.map", 1, {}, "town.pal"},
    {3, "emap02.map", 1, {"edata\\ewave01.wav"}, "oldsin.col"},
    {4, "sroad.map", 1, {}, "tower.pal"},      {5, "forest1.map", 1, {}, "town.pal"},
    {6, "forest1.map", 1, {}, "town.pal"},     {2, "tmap08.map", 1, {}, "town.pal"},
    {3, "emap02.map", 1, {}, "dun1.pal"},      {4, "tmap08.map", 1, {}, "town.pal"},
    {5, "tmap09.map", 1, {}, "town.pal"},      {6, "rally.map", 1, {}, "town.pal"},
    {2, "tmap09.map", 1, {}, "town.pal"},      {3, "emap03.map", 1, {}, "town.pal"},
    {4, "dtop3.map", 1, {}, "tower.pal"},      {5, "mount.map", 1, {}, "town.pal"},
    {6, "tmap11.map", 1, {}, "town.pal"},      {13, "dtop3.map", 1, {}, "tower.pal"},
    {3, "dtop3.map", 1, {"edata\\ewave03.wav", "edata\\ewave04.wav"}, "tower.pal"},
    {13, "sin5.map", 1, {}, "oldsin.col"},     {14, "sin5.map", 1, {}, "oldsin.col"},
    {3, "sin5.map", 1, {}, "oldsin.col"},
};
// clang-format on

TEST(EventTable, EveryEventMatchesTheListOfScenes) {
  // If the list were shorter than EVENT_COUNT, the remaining rows would hold null names and fail
  // the comparison with the map.
  for (int n = 0; n < EVENT_COUNT; ++n) {
    const ExpectedEvent& e = EXPECTED[n];
    const EventRecord& r = event_table[n];
    // Adds the event's number to every failure inside the loop, since the checks themselves don't
    // show it.
    SCOPED_TRACE("event " + std::to_string(n));
    EXPECT_EQ(r.cd_track, e.cd_track);
    // Compares the characters; a plain equality check would compare addresses.
    EXPECT_STREQ(r.map, e.map);
    // The sprite number is one digit and is shared by many events, so it has to be listed: 2 gives
    // edata\event02.spr for event 26.
    EXPECT_EQ(std::string(r.sprite_file), "edata\\event0" + std::to_string(e.sprite) + ".spr");
    // A second name implies a first. Event 32 lists one sound and gets 1, event 27 lists two and
    // gets 2, and events with none get 0.
    const int waves = e.waves[1] ? 2 : (e.waves[0] ? 1 : 0);
    EXPECT_EQ(r.wave_count, waves);
    for (int w = 0; w < waves; ++w) EXPECT_STREQ(r.wave_file[w], e.waves[w]);
    EXPECT_STREQ(r.palette_file, e.palette);
    // Two digits and the terminator. Event 5 becomes 05, and the highest, 50, still fits; a number
    // of three digits would be cut short.
    char number[3];
    std::snprintf(number, sizeof number, "%02d", n);
    EXPECT_EQ(std::string(r.timeline_file), std::string("edata\\event") + number + ".evt");
    EXPECT_EQ(std::string(r.dialogue_index_file), std::string("edata\\event") + number + ".hed");
    EXPECT_EQ(std::string(r.dialogue_text_file), std::string("edata\\event") + number + ".dat");
  }
}

TEST(EventTable, EveryNameEndsWithinItsField) {
  for (const EventRecord& r : event_table) {
    // strnlen stops at the field's size and returns that size when it finds no terminator, so
    // "less than" demands one inside the field. A plain strlen could run on into the next field.
    EXPECT_LT(strnlen(r.map, sizeof r.map), sizeof r.map);
    EXPECT_LT(strnlen(r.palette_file, sizeof r.palette_file), sizeof r.palette_file);
    EXPECT_LT(strnlen(r.sprite_file, sizeof r.sprite_file), sizeof r.sprite_file);
    // The count may equal the maximum but not pass it, since it is used to index wave_file.
    EXPECT_LE(r.wave_count, EVENT_WAVES_MAX);
  }
}

}  // namespace
