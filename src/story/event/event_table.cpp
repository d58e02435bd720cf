/*
 * Gives the files and music of the event scenes as one constant table, read by position. A row's
 * place is its event number: load_event_script indexes the table with it and opens that row's
 * timeline file. The macros build the file names that carry the number, so the number passed to
 * them must equal the row's index, and a row inserted in the middle would shift the events after
 * it. Row 7, for example, names edata\event07.evt and cd_track 3, which plays as CD track 4.
 * Sprite files are shared: event00.spr serves events 0 to 25, event02.spr event 26 and event01.spr
 * the rest.
 */
#include "story/event/event_table.h"

// The wave fields past a scene's count are never read; they hold what the table always held.
#define EV_FILES(n) "edata\\event" #n ".evt"
// The # operator turns the argument into text exactly as spelled, and neighbouring literals join,
// so EV_DIALOGUE(07) gives "edata\event07.hed", "edata\event07.dat". The leading zero must be
// written: 7 would name event7.hed. As the argument never becomes a number, 08 and 09 work
// although they are not valid octal constants. The expansion is two initializers, the index file
// and then the text file, in the order of the fields in EventRecord; both fields are char arrays
// of 20, so the compiler would not notice them exchanged.
#define EV_DIALOGUE(n) "edata\\event" #n ".hed", "edata\\event" #n ".dat"
// Fills two fields of EventRecord at once, wave_count with 0 and wave_file with its five names, so
// it has to stand between the sprite file and the dialogue files. Events 0, 27, 32 and 47 have
// sounds and write both fields out instead. Event 32 has a count of 1, so only its first name is
// used, in sound slot 1, though a second file name follows it. A scene that gains a sound needs
// its own count and list here, with the count at most EVENT_WAVES_MAX.
#define NO_WAVES \
  0, { "edata\\ewave00.wav", "edata\\ewave01.wav", "..", "..", ".." }

// clang-format off
const EventRecord event_table[EVENT_COUNT] = {
    {1, "emap00.map", EV_FILES(00), "edata\\event00.spr", 2, {"edata\\ewave00.wav", "edata\\ewave01.wav", "..", "..", ".."}, EV_DIALOGUE(00), "town.pal"},
    {2, "emap03.map", EV_FILES(01), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(01), "town.pal"},
    {3, "emap00.map", EV_FILES(02), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(02), "town.pal"},
    {4, "emap03.map", EV_FILES(03), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(03), "town.pal"},
    {5, "emap00.map", EV_FILES(04), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(04), "town.pal"},
    {6, "forest3.map", EV_FILES(05), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(05), "town.pal"},
    {2, "emap01.map", EV_FILES(06), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(06), "town.pal"},
    {3, "emap01.map", EV_FILES(07), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(07), "town.pal"},
    {4, "tmap01.map", EV_FILES(08), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(08), "town.pal"},
    {5, "tmap02.map", EV_FILES(09), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(09), "town.pal"},
    {6, "tmap02.map", EV_FILES(10), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(10), "town.pal"},
    {2, "emap02.map", EV_FILES(11), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(11), "oldsin.col"},
    {3, "castle.map", EV_FILES(12), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(12), "town.pal"},
    {4, "wintop3.map", EV_FILES(13), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(13), "tower.pal"},
    {5, "wintop3.map", EV_FILES(14), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(14), "tower.pal"},
    {6, "emap02.map", EV_FILES(15), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(15), "oldsin.col"},
    {2, "castle.map", EV_FILES(16), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(16), "town.pal"},
    {3, "twall.map", EV_FILES(17), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(17), "tower.pal"},
    {4, "fern.map", EV_FILES(18), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(18), "town.pal"},
    {5, "fern.map", EV_FILES(19), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(19), "town.pal"},
    {6, "emap01.map", EV_FILES(20), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(20), "town.pal"},
    {2, "tmap04.map", EV_FILES(21), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(21), "town.pal"},
    {3, "forest2.map", EV_FILES(22), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(22), "town.pal"},
    {4, "forest2.map", EV_FILES(23), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(23), "town.pal"},
    {5, "tmap05.map", EV_FILES(24), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(24), "town.pal"},
    {6, "tmap05.map", EV_FILES(25), "edata\\event00.spr", NO_WAVES, EV_DIALOGUE(25), "town.pal"},
    {2, "emap02.map", EV_FILES(26), "edata\\event02.spr", NO_WAVES, EV_DIALOGUE(26), "town.pal"},
    {3, "beach.map", EV_FILES(27), "edata\\event01.spr", 2, {"edata\\ewave02.wav", "edata\\ewave01.wav", "..", "..", ".."}, EV_DIALOGUE(27), "town.pal"},
    {4, "tmap06.map", EV_FILES(28), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(28), "town.pal"},
    {5, "emap03.map", EV_FILES(29), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(29), "town.pal"},
    {6, "oldsin.map", EV_FILES(30), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(30), "town.pal"},
    {2, "oldsin.map", EV_FILES(31), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(31), "town.pal"},
    {3, "emap02.map", EV_FILES(32), "edata\\event01.spr", 1, {"edata\\ewave01.wav", "edata\\ewave01.wav", "..", "..", ".."}, EV_DIALOGUE(32), "oldsin.col"},
    {4, "sroad.map", EV_FILES(33), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(33), "tower.pal"},
    {5, "forest1.map", EV_FILES(34), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(34), "town.pal"},
    {6, "forest1.map", EV_FILES(35), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(35), "town.pal"},
    {2, "tmap08.map", EV_FILES(36), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(36), "town.pal"},
    {3, "emap02.map", EV_FILES(37), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(37), "dun1.pal"},
    {4, "tmap08.map", EV_FILES(38), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(38), "town.pal"},
    {5, "tmap09.map", EV_FILES(39), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(39), "town.pal"},
    {6, "rally.map", EV_FILES(40), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(40), "town.pal"},
    {2, "tmap09.map", EV_FILES(41), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(41), "town.pal"},
    {3, "emap03.map", EV_FILES(42), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(42), "town.pal"},
    {4, "dtop3.map", EV_FILES(43), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(43), "tower.pal"},
    {5, "mount.map", EV_FILES(44), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(44), "town.pal"},
    {6, "tmap11.map", EV_FILES(45), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(45), "town.pal"},
    {13, "dtop3.map", EV_FILES(46), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(46), "tower.pal"},
    {3, "dtop3.map", EV_FILES(47), "edata\\event01.spr", 2, {"edata\\ewave03.wav", "edata\\ewave04.wav", "..", "..", ".."}, EV_DIALOGUE(47), "tower.pal"},
    {13, "sin5.map", EV_FILES(48), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(48), "oldsin.col"},
    {14, "sin5.map", EV_FILES(49), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(49), "oldsin.col"},
    {3, "sin5.map", EV_FILES(50), "edata\\event01.spr", NO_WAVES, EV_DIALOGUE(50), "oldsin.col"},
};
// clang-format on
