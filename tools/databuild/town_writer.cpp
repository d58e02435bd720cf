// The towns of the story: for each town map its people and door files, and for each of the
// towns' conversation file pairs its conversations. Conversation n (1 .. 7) is person n's; the
// entry conversations are 7 and 8. In the town whose rule asks the party to talk to people 1
// to 4 in order, those four say so.
#include <set>
#include <string>
#include <vector>

#include "data/johab.h"
#include "data/town_state.h"
#include "databuild/dialogue_format.h"
#include "databuild/registry.h"
#include "databuild/scene_formats.h"
#include "databuild/scene_maps.h"
#include "databuild/story_cast.h"

namespace {

using databuild::DialogueMessage;
using databuild::DialogueSpeech;

constexpr int CONVERSATIONS = 9;  // 0 .. 8

// Works on its own copy, so the table's string stays as it is: "a\b" comes back as "a/b".
std::string data_path(const char* game_name) {
  std::string s(game_name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

struct Words {
  const char* english;
  const char* korean;
};

// Puts the town's name in place of the first "%s" in both languages; text without one is left
// alone. The Korean text is converted to Johab only after the filling, so the name is converted
// along with it and must be in the same encoding as the literals.
std::string say(const Words& w, const std::string& town = "") {
  std::string english = w.english, korean = w.korean;
  const auto fill = [&](std::string& s) {
    const size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, town);
  };
  fill(english);
  fill(korean);
  return kKoreanEdition ? johab::to_johab(korean) : english;
}

constexpr Words PERSON_HINTS[8] = {
    {"Good day to you.", "좋은 날이오."},
    {"The item shop sells powders.", "도구점에서 가루약을 파오."},
    {"The inn gives a good night's rest.", "여관에서 푹 쉴 수 있소."},
    {"Weapons are sold up the road.", "무기는 길 위쪽에서 파오."},
    {"The bar pours cold drinks.", "주점에는 시원한 술이 있소."},
    {"The used shop buys what you carry.", "중고상은 물건을 사들이오."},
    {"I stand here every day.", "나는 매일 여기 서 있소."},
    {"The gate is below the square.", "성문은 광장 아래쪽에 있소."},
};
constexpr Words IN_TURN[4] = {
    {"Talk to us in turn. I am the first.", "차례로 말을 거시오. 나는 첫째요."},
    {"I am the second. Now the third.", "나는 둘째요. 이제 셋째에게."},
    {"I am the third. One more.", "나는 셋째요. 하나 남았소."},
    {"I am the last. You may go.", "내가 마지막이오. 가도 좋소."},
};

std::vector<DialogueMessage> town_conversations(const std::string& town, bool in_turn) {
  const auto line = [](uint16_t speaker, std::string text) {
    return DialogueSpeech{speaker, databuild::cast_name(speaker), std::move(text)};
  };
  std::vector<DialogueMessage> messages;
  for (int n = 0; n < CONVERSATIONS; ++n) {
    // Adding 6 instead of subtracting 1 keeps the remainder from going negative at n = 0.
    // Conversations 1 to 7 get villagers 0 to 6, and conversation 0 wraps round to villager 6.
    const auto person = static_cast<uint16_t>(databuild::CAST_VILLAGER + (n + 6) % 7);
    DialogueMessage m;
    // Conversation 8 leaves out the welcome, so speakers 0 and 1 talk there without a villager.
    if (n == 7 || n == 8) {
      m.push_back(line(0, say({"So this is %s.", "여기가 %s이구나."}, town)));
      if (n == 7) m.push_back(line(person, say({"Welcome, travellers.", "어서 오시오, 나그네들."})));
      m.push_back(line(1, say({"Let us look around.", "둘러보자."})));
    } else {
      m.push_back(line(person, say({"Welcome to %s.", "%s에 어서 오시오."}, town)));
      // The range test keeps n - 1 inside the four entries of IN_TURN; conversations 0, 5 and 6
      // keep their ordinary hints even in such a town.
      m.push_back(line(person, say(in_turn && n >= 1 && n <= 4 ? IN_TURN[n - 1] : PERSON_HINTS[n])));
      m.push_back(line(0, say({"Thank you.", "고맙습니다."})));
    }
    // The position in the vector is the conversation number, so each n must push exactly one
    // message, in order.
    messages.push_back(m);
  }
  return messages;
}

}  // namespace

DATASET_WRITER(towns) {
  // People and doors, once per map.
  for (const databuild::TownPlan& plan : databuild::town_plans()) {
    const databuild::MapLayout map;  // the lattice alone: door pictures are placed by anchors
    DoorRecord doors[TOWN_DOORS_MAX];
    databuild::town_doors(map, plan, doors);
    WalkerRoute people[TOWN_PEOPLE_MAX];
    databuild::town_people(plan, people);
    // Room for two digits and the ending zero: plan 3 gives "03". A number of 100 or more would
    // lose its last digit, so plan numbers must stay below 100.
    char number[3];
    std::snprintf(number, sizeof number, "%02d", plan.number);
    databuild::write_file(context, std::string("tdata/tmap") + number + ".pth",
                          databuild::encode_people_file(people));
    databuild::write_file(context, std::string("tdata/tmap") + number + ".dor",
                          databuild::encode_door_file(doors));
  }
  // Conversations, once per file pair.
  std::set<std::string> written;
  for (int t = 0; t < TOWN_COUNT; ++t) {
    const TownRecord& r = town_table[t];
    // When towns name the same index file, the first in table order writes the pair, and its name
    // and rule shape the conversations for the others too.
    if (!written.insert(r.dialogue_index_file).second) continue;
    const bool in_turn = initial_town_state[static_cast<size_t>(t)].rule == 6;
    const databuild::DialogueFiles files =
        databuild::encode_dialogue_files(town_conversations(r.name, in_turn));
    databuild::write_file(context, data_path(r.dialogue_index_file), files.index);
    databuild::write_file(context, data_path(r.dialogue_text_file), files.lines);
  }
}
