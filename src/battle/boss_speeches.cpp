/*
 * Keeps the dialogue of the boss battles as constant tables and finds the speeches of one battle.
 * Each edition has its own text rows and its own speech list; a speech refers to its text by row
 * number, so a list and its rows must be edited together. The rows of the edition being built are
 * copied into fixed-size buffers during compilation, and both lists are checked there too. A
 * caller takes a battle's speeches from boss_speeches_of and reads their text in
 * battle_dialogue_lines, from first_row on for row_count rows.
 */
#include "battle/boss_speeches.h"

#include <array>
#include <string_view>

#include "data/johab.h"
#include "edition.h"

namespace {

// clang-format off
constexpr std::string_view kEnglishRows[BATTLE_DIALOGUE_ROWS] = {
    "Spirits around here.",
    "",
    "Uncle Guwein.Can you hear me?",
    "How did you get here..!",
    "We knew you were trapped in there.",
    "We'll help you get out of that",
    "",
    "Watch! They are not easy...",
    "Uhps..,smells terrible! What the hell..",
    "",
    " Watch, everybody! They don't look like",
    " easy guys to deal with..!",
    "Are you the God of Desire,Ilamas..?",
    "Ah,You are Talvorn from the heavens!",
    "Let's see how much power you possess..",
    "I hope I can have a fun at least",
    "He is the God of War,Yarus..",
    "Ah, ha!! tiny insignificants!",
    "You'll regret that you met me here.",
    "This shall be your destiny, death!",
    "The God of Destruction,Merdeka..!",
    "Well, you don't know my real power, ",
    "humans. I'll show you right now!",
    "I'll SHOW YOU my power!",
    "I'm the God of Jealousy,Coronia! Who are",
    "you? Nobody shall be coming here",
    "We're Talvorn, the successors of the ",
    "God in the heaven!",
    "So? What an ideot! You are only Talvorn",
    "You will be diminished here",
    "You piccame to a wrong place.",
    "And a wrong time.........",
    "I..., I have changed my mind.",
    "Let's show her we aren't just Talvorn",
    "We must save him..........",
    "We came here to save him!",
    "Hu..? What's the....",
    "  It's Pagoda of Death..!",
    "If you know the password,It will",
    "teleport you automatically..",
    "We are here at last! Look out, everyone!",
    "It's Colias's area..",
    "Ha ha ha.. Don't worries..",
};

// The text breaks at other places than in the English rows, so a row number is only meaningful
// with its own speech list. The fourth speech of battle 2, for example, is row 4 alone in English
// but rows 3 and 4 here.
constexpr std::string_view kKoreanRows[BATTLE_DIALOGUE_ROWS] = {
    "음산한게 마물이 서식하긴 딱 좋은곳이군..",
    "아저씨.. 구웬 아저씨..! 저희가 왔어요..!",
    "아니.. 너희들이 여기 왠일이냐..!",
    "구웬님이 여기 계시다는 소리를 듣고 찾아",
    "왔습니다..!",
    "아저씨..! 조금만 견디세요.. 저희가 곧 구",
    "해드릴께요..!",
    "조심해야한다..! 이녀석들 보통이 아니야..",
    "윽..! 지독한 냄새.. 무슨 비린내가 이렇게",
    "고약하냐..",
    "자.. 모두 조심해.. 쉬운 녀석들은 아닌것",
    "같아..!",
    "당신이 욕망의 신 이라마스인가..?",
    "하하.. 너희들이 천상계의 탈보르네인가",
    "보군.. 어디 너희들의 실력을 한 번 테스트",
    "해볼까..!",
    "저자가 전쟁의 신 야루스이군요..",
    "후후.. 겁이없는 녀석들이군.. 나 전쟁의",
    "신 야루스에게 덤비다니.. 곧 후회하게",
    "만들어주마..!",
    "네 녀석이 파괴의 신 메르데카인가..!",
    "감히 인간주제에 나의 거룩한 이름을 입에",
    "담다니 용서할 수 없다..!",
    "글쎄.. 길고 짧은건 대봐야지...",
    "나는 질투의 여신 코로니야다..! 감히 나의",
    "신전에 침입한 너희들은 누구냐..!",
    "우리는 천상계의 신들이 선택한 현신",
    "탈보르네이다..!",
    "웃기는 군.. 단지 탈보르네이 됐을뿐 아직",
    "신도 아닌주제에 그런 건방진 말을 하다니",
    "세상이 웃을일이로군...",
    "여자라고 봐주려 했더니 취소해야 겠군..",
    "맞아요.. 우리 탈보르네의 진정한 힘을",
    "보여주자구요..",
    "여기서 구웨님을 구출하지 못하면 이번임",
    "무는 실패나 마찬가지야...!",
    "아니.. 여기는..",
    "  죽음의 탑이에요...!",
    "암호를 풀면 자동으로 이곳으로 텔레포트",
    "하게 돼있었군..",
    "드디어 도착했군.. 모두 조심해..! 이곳은",
    "콜리아스의 본거지니까..",
    "  하하.. 걱정말라구..",
};

// Battle, box y, face, first row, rows, speaker.
constexpr BossSpeech kEnglishSpeeches[] = {
    {2, 32, 0, 0, 1, 1},     {2, 32, 1, 2, 1, 2},     {2, 32, 9, 3, 1, 3},    {2, 32, 0, 4, 1, 1},
    {2, 32, 1, 5, 1, 2},     {2, 32, 9, 7, 1, 3},     {2, 32, 0, 34, 2, 1},
    {9, 32, 2, 8, 1, 5},     {9, 32, 0, 10, 2, 1},
    {21, 32, 0, 36, 1, 2},   {21, 32, 1, 37, 1, 3},   {21, 32, 5, 38, 2, 8},  {21, 32, 0, 40, 2, 2},
    {21, 32, 2, 42, 1, 1},
    {24, 32, 0, 12, 1, 2},   {24, 307, 30, 13, 3, 9},
    {25, 32, 1, 16, 1, 8},   {25, 307, 31, 17, 3, 9},
    {26, 32, 2, 20, 1, 1},   {26, 307, 32, 21, 2, 9}, {26, 32, 6, 23, 1, 6},
    {27, 307, 33, 24, 2, 9}, {27, 32, 5, 26, 2, 5},   {27, 307, 33, 28, 4, 9}, {27, 32, 3, 32, 1, 8},
    {27, 32, 4, 33, 1, 7},
};

// The same speeches over the Korean rows, which run without the empty rows.
constexpr BossSpeech kKoreanSpeeches[] = {
    {2, 32, 0, 0, 1, 1},     {2, 32, 1, 1, 1, 2},     {2, 32, 9, 2, 1, 3},    {2, 32, 0, 3, 2, 1},
    {2, 32, 1, 5, 2, 2},     {2, 32, 9, 7, 1, 3},     {2, 32, 0, 34, 2, 1},
    {9, 32, 2, 8, 2, 5},     {9, 32, 0, 10, 2, 1},
    {21, 32, 0, 36, 1, 2},   {21, 32, 1, 37, 1, 3},   {21, 32, 5, 38, 2, 8},  {21, 32, 0, 40, 2, 2},
    {21, 32, 2, 42, 1, 1},
    {24, 32, 0, 12, 1, 2},   {24, 307, 30, 13, 3, 9},
    {25, 32, 1, 16, 1, 8},   {25, 307, 31, 17, 3, 9},
    {26, 32, 2, 20, 1, 1},   {26, 307, 32, 21, 2, 9}, {26, 32, 6, 23, 1, 6},
    {27, 307, 33, 24, 2, 9}, {27, 32, 5, 26, 2, 5},   {27, 307, 33, 28, 3, 9}, {27, 32, 3, 31, 1, 8},
    {27, 32, 4, 32, 2, 7},
};
// clang-format on

constexpr std::array<DialogueRow, BATTLE_DIALOGUE_ROWS> make_rows() {
  // Value-initialised, so the bytes behind a short text are defined as well in the finished
  // constant.
  std::array<DialogueRow, BATTLE_DIALOGUE_ROWS> rows{};
  // Row i of the source stays row i of the result, empty rows included, because first_row counts
  // them too.
  for (int i = 0; i < BATTLE_DIALOGUE_ROWS; ++i)
    copy_game_text(rows[i].bytes, kKoreanEdition ? kKoreanRows[i] : kEnglishRows[i]);
  return rows;
}

// Every speech stays inside the table and names a face the picture file holds.
constexpr bool speeches_fit(std::span<const BossSpeech> speeches) {
  // The sum is computed as int, so it cannot wrap like the uint8_t fields: first row 42 with one
  // row gives 43 and passes, with two rows it gives 44 and fails.
  for (const BossSpeech& s : speeches)
    if (s.row_count == 0 || s.first_row + s.row_count > BATTLE_DIALOGUE_ROWS || s.face >= BATTLE_FACE_FRAMES)
      return false;
  return true;
}
// Both lists are checked in either edition, so a bad row number stops the build even in the list
// that build does not use.
static_assert(speeches_fit(kEnglishSpeeches) && speeches_fit(kKoreanSpeeches));
// A speech added to one list needs a counterpart in the other; only the number of speeches is
// compared.
static_assert(std::size(kEnglishSpeeches) == std::size(kKoreanSpeeches));

}  // namespace

// constinit makes the build fail if the table cannot be computed at compile time, so it is filled
// before any start-up code could read it.
constinit const std::array<DialogueRow, BATTLE_DIALOGUE_ROWS> battle_dialogue_lines = make_rows();

// The span points at a constant array that lives as long as the program; callers own nothing and
// may keep it.
std::span<const BossSpeech> boss_speeches() {
  if constexpr (kKoreanEdition) return kKoreanSpeeches;
  return kEnglishSpeeches;
}

// Two scans find the first entry of the battle and the end of its run, so the entries of a battle
// must stay next to each other in the list: one placed after another battle's entries would be
// left out. Battle 9 gives first 7 and last 9, hence two speeches.
std::span<const BossSpeech> boss_speeches_of(int battle) {
  const std::span<const BossSpeech> all = boss_speeches();
  size_t first = 0;
  while (first < all.size() && all[first].battle != battle) ++first;
  // Without a match first already equals the size, the second scan stops at once, and the result
  // is a valid empty span.
  size_t last = first;
  while (last < all.size() && all[last].battle == battle) ++last;
  return all.subspan(first, last - first);
}
