#pragma once
// Encoders for the files of event scenes and towns: the event timeline (".evt"), the people
// file (".pth") and the door file (".dor"), laid out as src/story/event/event_files.h and
// src/story/town/town_files.h read them. Header only, so that the tests and the fuzz seeds can
// build files with them too.

#include <cstdint>
#include <vector>

#include "platform/byte_writer.h"
#include "story/event/event_files.h"
#include "story/town/town_files.h"

namespace databuild {

// The timeline's 92368 bytes: counts, the 30 start records, the 30 x 256 commands actor-major
// and the trailing bytes, whatever the counts say.
inline std::vector<uint8_t> encode_event_timeline(const EventTimeline& timeline) {
  platform::ByteWriter out(EVENT_FILE_BYTES);
  out.put_u8(timeline.actor_count);
  for (const EventActorStart& start : timeline.starts) {
    out.put_u16(start.tile_x);
    out.put_u16(start.tile_y);
    out.put_u16(start.frame);
  }
  out.put_u8(timeline.step_count);
  for (const auto& row : timeline.commands)
    for (const EventCommand& c : row) {
      out.put_u16(c.direction);
      out.put_u16(c.base_frame);
      out.put_u8(c.kind);
      out.put_u8(c.arg);
      out.put_u8(c.id);
      out.put_u32(c.amount);
      out.put_u8(c.mode);
    }
  out.put_bytes(timeline.trailing, EVENT_TRAILING_BYTES);
  return out.take();
}

// The 960 bytes of 20 routes.
inline std::vector<uint8_t> encode_people_file(const WalkerRoute (&routes)[TOWN_PEOPLE_MAX]) {
  platform::ByteWriter out(PEOPLE_FILE_BYTES);
  for (const WalkerRoute& r : routes) {
    out.put_i16(r.standing);
    out.put_i16(r.start_x);
    out.put_i16(r.start_y);
    out.put_i16(r.segment_count);
    for (int16_t d : r.directions) out.put_i16(d);
    for (int16_t n : r.lengths) out.put_i16(n);
  }
  return out.take();
}

// The 120 bytes of 10 door records.
inline std::vector<uint8_t> encode_door_file(const DoorRecord (&doors)[TOWN_DOORS_MAX]) {
  platform::ByteWriter out(DOOR_FILE_BYTES);
  for (const DoorRecord& d : doors) {
    out.put_i16(d.x);
    out.put_i16(d.y);
    out.put_i16(d.target_x);
    out.put_i16(d.target_y);
    out.put_i16(d.picture);
    out.put_i16(d.building_kind);
  }
  return out.take();
}

}  // namespace databuild
