// The dialogue files of the opening scene, "edata\event00.hed" and "edata\event00.dat": a few
// messages that show both boxes, a page longer than one box and speakers who alternate. The
// heroes speak under their names of the character table; the Korean edition's texts are Johab.
#include <string>
#include <vector>

#include "data/character_table.h"
#include "data/johab.h"
#include "databuild/dialogue_format.h"
#include "databuild/registry.h"

namespace {

using databuild::DialogueMessage;
using databuild::DialogueSpeech;

constexpr uint16_t ELDER = 12;  // a figure who never joins the party: the lower box

struct SampleLine {
  uint16_t speaker;
  const char* english;
  const char* korean;
};

std::string speaker_name(uint16_t speaker) {
  if (speaker < HERO_ROWS) return initial_character_table[speaker].name;
  return kKoreanEdition ? johab::to_johab("촌장") : "Elder";
}

DialogueMessage message_of(std::initializer_list<SampleLine> lines) {
  DialogueMessage message;
  for (const SampleLine& line : lines) {
    message.push_back(DialogueSpeech{line.speaker, speaker_name(line.speaker),
                                     kKoreanEdition ? johab::to_johab(line.korean) : line.english});
  }
  return message;
}

std::vector<DialogueMessage> opening_messages() {
  return {
      message_of({
          {0, "The road north is closed again.", "북쪽 길이 또 막혔어."},
          {0, "We will have to go through the wood.", "숲을 지나가야 해."},
          {ELDER, "Take care. Wolves roam there at dusk.", "조심하게. 저녁이면 늑대가 나오네."},
          {ELDER, "Come back before the moon is up.", "달이 뜨기 전에 돌아오게."},
          {1, "We will. Thank you, elder.", "그럴게요. 고맙습니다."},
      }),
      message_of({
          {ELDER, "Listen well, for I will say it once.", "잘 듣게. 한 번만 말하겠네."},
          {ELDER, "Long ago the towers stood in a ring.", "옛날에 탑들이 둥글게 서 있었지."},
          {ELDER, "Each kept one seal of the old gate.", "탑마다 옛 문의 봉인을 지켰네."},
          {ELDER, "The first tower fell in a storm.", "첫째 탑은 폭풍에 무너졌고."},
          {ELDER, "The second burned when the king died.", "둘째 탑은 왕이 죽던 날 불탔네."},
          {ELDER, "The third was left to the crows.", "셋째 탑은 까마귀들 차지가 되었지."},
          {ELDER, "Only the fourth still stands.", "넷째 탑만 아직 서 있네."},
          {ELDER, "Its keeper has not been seen in years.", "그 탑지기는 몇 해째 보이지 않네."},
          {ELDER, "Find him, and the gate stays shut.", "그를 찾으면 문은 닫혀 있을 걸세."},
      }),
      message_of({
          {0, "Did you hear that?", "저 소리 들었어?"},
          {ELDER, "Only the wind, child.", "바람 소리일세."},
          {0, "It sounded like a voice.", "누가 부르는 것 같았어."},
      }),
  };
}

}  // namespace

DATASET_WRITER(dialogue) {
  const databuild::DialogueFiles files = databuild::encode_dialogue_files(opening_messages());
  databuild::write_file(context, "edata/event00.hed", files.index);
  databuild::write_file(context, "edata/event00.dat", files.lines);
}
