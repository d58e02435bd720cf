/*
 * Keeps the timeline of the scene being played in global tables and sorts its figures for drawing.
 * load_event_script clears the tables, finds the file name in event_table, decodes the bytes into
 * a temporary and has apply_event_timeline copy that over. Loading leaves event_actors and
 * event_draw_actors zeroed.
 */
#include "story/event/event_script.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/byte_cursor.h"
#include "platform/platform.h"
#include "story/event/event_table.h"

uint8_t event_actor_count = 0;
uint8_t event_step_count = 0;
EventActorStart event_actor_starts[EVENT_ACTORS_MAX];
EventCommand event_commands[EVENT_ACTORS_MAX][EVENT_STEPS_MAX];
uint8_t event_trailing[EVENT_TRAILING_BYTES];
EventActor event_actors[EVENT_ACTORS_MAX];
EventActor event_draw_actors[EVENT_ACTORS_MAX];
int16_t event_sprite_count = 0;
int16_t frames_per_event_step = EVENT_WALK_FRAMES;
uint8_t event_fade_state = 0;
uint8_t event_dialogue_pending = 0;
uint8_t event_sound_pending = 0;
uint8_t event_effect_done = 0;

void reset_event_state() {
  event_actor_count = event_step_count = 0;
  std::memset(event_actor_starts, 0, sizeof event_actor_starts);
  std::memset(static_cast<void*>(event_commands), 0, sizeof event_commands);
  std::memset(event_trailing, 0, sizeof event_trailing);
  std::memset(event_actors, 0, sizeof event_actors);
  std::memset(event_draw_actors, 0, sizeof event_draw_actors);
  event_sprite_count = 0;
  frames_per_event_step = EVENT_WALK_FRAMES;
  event_fade_state = event_dialogue_pending = event_sound_pending = event_effect_done = 0;
}

void apply_event_timeline(const EventTimeline& timeline) {
  event_actor_count = timeline.actor_count;
  event_step_count = timeline.step_count;
  // The sizes are those of the destinations, so the timeline's arrays must be at least as large.
  std::memcpy(event_actor_starts, timeline.starts, sizeof event_actor_starts);
  std::memcpy(static_cast<void*>(event_commands), timeline.commands, sizeof event_commands);
  std::memcpy(event_trailing, timeline.trailing, sizeof event_trailing);
}

EventScriptResult load_event_script(int event) {
  // Clearing comes before the checks, so a failed load leaves no commands of the previous scene
  // behind.
  reset_event_state();
  if (event < 0 || event >= EVENT_COUNT) return EventScriptResult::missing;
  const char* name = event_table[event].timeline_file;
  std::vector<uint8_t> bytes;
  if (!read_whole_file(name, &bytes)) return EventScriptResult::missing;
  // Decoding into a separate object keeps a half-decoded file out of the globals.
  const auto timeline = std::make_unique<EventTimeline>();
  if (EventFileError error = decode_event_timeline(bytes, timeline.get())) {
    platform::log("cannot load the timeline \"%s\": %s", name, error);
    return EventScriptResult::rejected;
  }
  apply_event_timeline(*timeline);
  return EventScriptResult::loaded;
}

void sort_event_actors_by_y() {
  // A count above the table size is cut, so the loops stay within event_draw_actors.
  const int count = event_actor_count <= EVENT_ACTORS_MAX ? event_actor_count : EVENT_ACTORS_MAX;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (event_draw_actors[j].tile_y < event_draw_actors[i].tile_y) {
        // Figures with equal tile y can change order: A5, B5, C3 becomes C3, B5, A5, as the swap
        // sends A to the end.
        const EventActor swap = event_draw_actors[i];
        event_draw_actors[i] = event_draw_actors[j];
        event_draw_actors[j] = swap;
      }
}
