// The event scenes of the story: for each of the 51 events its timeline and (but for the
// opening scene, whose dialogue dialogue_writer.cpp writes) its dialogue files. Every scene is
// short but whole: two heroes walk in with the camera, someone appears and runs up to them,
// they speak, the scene's sound plays where it has one, a gift is handed over where the story
// gives one, the stranger vanishes or stays, and the heroes walk on.
#include <string>
#include <vector>

#include "data/johab.h"
#include "databuild/dialogue_format.h"
#include "databuild/registry.h"
#include "databuild/scene_formats.h"
#include "databuild/scene_maps.h"
#include "databuild/story_cast.h"
#include "story/event/event_table.h"

namespace {

using databuild::Cell;
using databuild::DialogueMessage;
using databuild::DialogueSpeech;

struct Gift {
  int event;
  uint8_t kind;  // EVENT_GIFT_*
  uint8_t id;
  uint32_t amount;
};
// The gifts of the story's scenes. Scene 15 empties the purse, and REVENCE, sixteen steps on, is
// left only after a night at its inn (500 dinas): scene 22 pays for it.
constexpr Gift GIFTS[] = {
    {2, EVENT_GIFT_ITEM, 0, 3},        {9, EVENT_GIFT_MONEY, 0, 500}, {19, EVENT_GIFT_EQUIPMENT, 22, 1},
    {22, EVENT_GIFT_MONEY, 0, 1500},   {30, EVENT_GIFT_ITEM, 9, 2},   {40, EVENT_GIFT_MONEY, 0, 2000},
    {45, EVENT_GIFT_EQUIPMENT, 66, 1},
};

// The stranger each scene's heroes meet (the opening's elder speaks in its dialogue).
uint16_t guest_of(int event) {
  if (event == 0) return databuild::CAST_ELDER;
  return static_cast<uint16_t>(databuild::CAST_VILLAGER + event % (databuild::CAST_SIZE - HERO_ROWS));
}

bool on_town_map(const EventRecord& r) { return std::string(r.map).rfind("tmap", 0) == 0; }

Cell scene_centre(const EventRecord& r) {
  if (!on_town_map(r)) return databuild::EVENT_CENTRE;
  const int number = (r.map[4] - '0') * 10 + (r.map[5] - '0');
  for (const databuild::TownPlan& plan : databuild::town_plans())
    if (plan.number == number) return plan.centre;
  throw std::runtime_error(std::string("an event on an unknown town map: ") + r.map);
}

EventCommand command(int cast, int direction, uint8_t mode, uint8_t kind = EVENT_KIND_NONE, uint8_t arg = 0) {
  EventCommand c{};
  c.direction = static_cast<uint16_t>(direction);
  c.base_frame = databuild::event_figure_frame(cast, direction);
  c.kind = kind;
  c.arg = arg;
  c.mode = mode;
  return c;
}

EventTimeline scene_timeline(int event) {
  const EventRecord& record = event_table[event];
  const Cell centre = scene_centre(record);
  const int guest = guest_of(event);
  EventTimeline t{};
  t.actor_count = 3;
  // Hero 0 leads with the camera, hero 1 one cell behind; the guest waits four cells ahead.
  t.starts[0] = {static_cast<uint16_t>(centre.x), static_cast<uint16_t>(centre.y),
                 databuild::event_figure_frame(0, 3)};
  t.starts[1] = {static_cast<uint16_t>(centre.x + 1), static_cast<uint16_t>(centre.y),
                 databuild::event_figure_frame(1, 3)};
  // The guest is nobody until it appears.
  t.starts[2] = {static_cast<uint16_t>(centre.x - 4), static_cast<uint16_t>(centre.y),
                 databuild::EVENT_NOBODY_FRAME};

  std::vector<std::array<EventCommand, 3>> steps;
  const auto idle = [](int cast, int d) { return command(cast, d, EVENT_MODE_ACTION, EVENT_KIND_NONE); };
  const auto nobody = [] {
    EventCommand c = command(0, 7, EVENT_MODE_STAND);
    c.base_frame = databuild::EVENT_NOBODY_FRAME;
    return c;
  };
  // They look about, then walk two cells up the screen's right, the camera with hero 0; the
  // guest fades in meanwhile.
  steps.push_back({command(0, 3, EVENT_MODE_STAND), command(1, 3, EVENT_MODE_STAND), nobody()});
  steps.push_back({command(0, 3, EVENT_MODE_WALK_FOLLOWED), command(1, 3, EVENT_MODE_WALK),
                   command(guest, 7, EVENT_MODE_ACTION, EVENT_KIND_APPEAR)});
  steps.push_back({command(0, 3, EVENT_MODE_WALK_FOLLOWED), command(1, 3, EVENT_MODE_WALK), idle(guest, 7)});
  // The guest runs up to them.
  steps.push_back({idle(0, 3), idle(1, 3), command(guest, 7, EVENT_MODE_RUN)});
  steps.push_back({command(0, 3, EVENT_MODE_STAND, EVENT_KIND_DIALOGUE, 0), idle(1, 3), idle(guest, 7)});
  if (record.wave_count >= 1)
    steps.push_back({idle(0, 3), idle(1, 3), command(guest, 7, EVENT_MODE_ACTION, EVENT_KIND_SOUND, 0)});
  for (const Gift& gift : GIFTS) {
    if (gift.event != event) continue;
    EventCommand c = command(guest, 7, EVENT_MODE_STAND, EVENT_KIND_GIFT, gift.kind);
    c.id = gift.id;
    c.amount = gift.amount;
    steps.push_back({idle(0, 3), idle(1, 3), c});
  }
  steps.push_back({idle(0, 3), command(1, 3, EVENT_MODE_STAND, EVENT_KIND_DIALOGUE, 1), idle(guest, 7)});
  // Every other guest vanishes and is nobody afterwards; the others walk off the way they came.
  const bool vanishes = event % 2 == 0;
  if (vanishes)
    steps.push_back({idle(0, 3), idle(1, 3), command(guest, 7, EVENT_MODE_ACTION, EVENT_KIND_VANISH)});
  else
    steps.push_back({idle(0, 3), idle(1, 3), command(guest, 3, EVENT_MODE_WALK)});
  const EventCommand after = vanishes ? nobody() : idle(guest, 3);
  // The heroes walk on up the screen's left; a last still step.
  steps.push_back({command(0, 1, EVENT_MODE_WALK_FOLLOWED), command(1, 1, EVENT_MODE_WALK), after});
  steps.push_back({command(0, 1, EVENT_MODE_WALK_FOLLOWED), command(1, 1, EVENT_MODE_WALK), after});
  steps.push_back({command(0, 1, EVENT_MODE_STAND), command(1, 1, EVENT_MODE_STAND),
                   vanishes ? nobody() : command(guest, 3, EVENT_MODE_STAND)});

  t.step_count = static_cast<uint8_t>(steps.size());
  for (size_t s = 0; s < steps.size(); ++s)
    for (int a = 0; a < 3; ++a) t.commands[a][s] = steps[s][static_cast<size_t>(a)];
  // The step after the last is read when the last one ends: it repeats the last.
  for (int a = 0; a < 3; ++a) t.commands[a][steps.size()] = steps.back()[static_cast<size_t>(a)];
  return t;
}

struct Words {
  const char* english;
  const char* korean;
};

std::string say(const Words& w) { return kKoreanEdition ? johab::to_johab(w.korean) : w.english; }
std::string say_with(const Words& w, const std::string& tail) {
  return kKoreanEdition ? johab::to_johab(std::string(w.korean) + tail) : std::string(w.english) + tail;
}

Words place_words(const EventRecord& r) {
  if (on_town_map(r)) return {"What a busy town this is.", "정말 북적이는 마을이야."};
  const std::string label = databuild::event_theme(r.map).label;
  if (label == "FOREST") return {"These woods go on forever.", "이 숲은 끝이 없구나."};
  if (label == "STONE HALLS") return {"Cold stone and old banners.", "차가운 돌과 낡은 깃발이군."};
  if (label == "OLD SHRINE") return {"The old shrine still stands.", "옛 신전이 아직 서 있어."};
  if (label == "SHORE ROAD") return {"The sea wind smells of salt.", "바닷바람에 소금 냄새가 나."};
  return {"The fields are quiet today.", "오늘은 들판이 조용하네."};
}

constexpr Words GUEST_WORDS[8] = {
    {"I have waited for you.", "기다리고 있었소."},
    {"Turn back while you can.", "돌아갈 수 있을 때 돌아가시오."},
    {"The road ahead is dark.", "앞길이 어둡소."},
    {"They came from the north.", "그들은 북쪽에서 왔소."},
    {"Take this, you will need it.", "이걸 받으시오. 필요할 거요."},
    {"Have you seen the tower?", "탑을 보았소?"},
    {"Our king asks for you.", "국왕께서 그대를 찾으시오."},
    {"Beware the night.", "밤을 조심하시오."},
};

std::vector<DialogueMessage> scene_dialogue(int event) {
  const EventRecord& record = event_table[event];
  const uint16_t guest = guest_of(event);
  const auto line = [](uint16_t speaker, std::string text) {
    return DialogueSpeech{speaker, databuild::cast_name(speaker), std::move(text)};
  };
  const std::string number = std::to_string(event);
  return {
      {
          line(0, say(place_words(record))),
          line(guest, say(GUEST_WORDS[event % 8])),
          line(guest, say({"Listen well, for it matters.", "잘 들으시오. 중요한 일이오."})),
          line(0, say_with({"Then we go on. Scene ", "그럼 계속 가자. 장면 "}, number)),
      },
      {
          line(1, say({"Are we ready to move?", "이제 떠날 준비가 됐어?"})),
          line(guest, say({"Go well, travellers.", "잘 가시오, 나그네들."})),
          line(0, say({"Yes. Let us go.", "응. 가자."})),
      },
  };
}

}  // namespace

DATASET_WRITER(event_scenes) {
  for (int event = 0; event < EVENT_COUNT; ++event) {
    const EventRecord& record = event_table[event];
    const EventTimeline timeline = scene_timeline(event);
    EventTimeline check;
    if (EventFileError error = decode_event_timeline(databuild::encode_event_timeline(timeline), &check))
      throw std::runtime_error("event " + std::to_string(event) + ": " + error);
    const auto name = [](const char* game_name) {
      std::string s(game_name);
      for (char& c : s)
        if (c == '\\') c = '/';
      return s;
    };
    databuild::write_file(context, name(record.timeline_file), databuild::encode_event_timeline(timeline));
    if (event == 0) continue;  // the opening's dialogue is dialogue_writer.cpp's
    const databuild::DialogueFiles files = databuild::encode_dialogue_files(scene_dialogue(event));
    databuild::write_file(context, name(record.dialogue_index_file), files.index);
    databuild::write_file(context, name(record.dialogue_text_file), files.lines);
  }
}
