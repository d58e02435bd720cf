// The event timeline reader over arbitrary bytes: whatever it takes is copied into the scene's
// state and walked step by step through the tables the timeline player moves by, so that every
// value it let through is used as the player would use it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "data/bags.h"
#include "story/event/event_files.h"
#include "story/event/event_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto timeline = std::make_unique<EventTimeline>();
  if (decode_event_timeline(std::span(data, size), timeline.get()) != nullptr) return 0;
  apply_event_timeline(*timeline);
  int length = EVENT_WALK_FRAMES;
  for (int s = 0; s < event_step_count; ++s) {
    length = event_step_length(*timeline, s, length);
    event_step_is_still(*timeline, s);
    for (int a = 0; a < event_actor_count; ++a) {
      const EventCommand& c = event_commands[a][s];
      const EventCommand& next = event_commands[a][s + 1];
      volatile int slot = EVENT_FIRST_FIGURE_SLOT + c.base_frame + EVENT_ANIMATION_FRAMES - 1;
      slot = EVENT_FIRST_FIGURE_SLOT + next.base_frame;
      (void)slot;
      event_frame_motion(c.mode, c.direction);
      if (c.kind == EVENT_KIND_GIFT) apply_event_gift(c);
    }
  }
  for (int a = 0; a < event_actor_count; ++a) {
    int x, y;
    event_camera_cell(event_actor_starts[a].tile_x, event_actor_starts[a].tile_y, &x, &y);
  }
  item_bag = initial_item_bag;
  item_bag_count = initial_item_bag_count;
  equipment_bag = initial_equipment_bag;
  equipment_bag_count = initial_equipment_bag_count;
  money = 0;
  reset_event_state();
  return 0;
}
