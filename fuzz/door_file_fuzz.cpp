// The door file reader over arbitrary bytes: the first byte chooses the town's door count; a
// file it takes is set into the door table as the town loads it, and every used door's target
// cell and picture slot are looked up as the town does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "story/town/town_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int doors = data[0] % (TOWN_DOORS_MAX + 2);
  if (decode_door_file(std::span(data + 1, size - 1), doors, door_records) != nullptr) return 0;
  door_count = static_cast<uint16_t>(doors);
  for (int i = 0; i < doors; ++i) {
    const DoorRecord& r = door_records[i];
    set_door(r.x, r.y, r.target_x, r.target_y, r.picture + DOOR_PICTURE_SLOT_OFFSET, r.building_kind);
  }
  volatile int sum = 0;
  for (int i = 0; i < door_count; ++i) {
    const TownDoor& d = door_table[i];
    sum = sum + cell_attributes[d.target_y * MAP_CELLS + d.target_x].blocked + image_width[d.image_slot];
  }
  reset_town_file_state();
  return 0;
}
