// The item and equipment tables and the permitted lists, as the program has them built in.
#include <initializer_list>

#include "data/items.h"
#include "data/johab.h"
#include "edition.h"

namespace {

// An item's id is its position in kItemRows. Bags store these ids, also in the save files, and
// ITEM_POWDER and ITEM_LEMON count on the first two rows, so inserting or reordering rows changes
// what existing bags hold.
struct ItemRow {
  const char* name;
  const char* korean_name;
  // Goes with the values that are filled: in kItemRows kind 1 has both, kinds 0 and 5 have value1
  // alone, and kind 4 has neither.
  uint8_t kind;
  int16_t value1, value2;
  uint32_t price;
};

// Bit h set: hero row h is shown as able to wear the piece.
using HeroMask = uint8_t;
// Takes character_table rows 0..7. A higher row has no bit in the byte: heroes(8) would be 256,
// which the cast cuts to 0 without an error.
template <typename... T>
constexpr HeroMask heroes(T... rows) {
  // Folds one bit per argument: heroes(0, 2, 6) is 1 | 4 | 64 = 69. An empty argument list does
  // not compile, as this fold has no value for it.
  return static_cast<HeroMask>(((1u << rows) | ...));
}
// Covers hero rows 0..7; rows 8 and 9 have no bit here.
constexpr HeroMask ALL_HEROES = 0xFF;

struct EquipmentRow {
  const char* name;
  const char* korean_name;
  // Depends on value2 as well as on the sort of piece: in the rows below a weapon with a value2 is
  // kind 2 and one without is kind 0, and body armour is 6 or 4 in the same way. Giving a piece a
  // second value therefore means changing its kind too.
  uint8_t kind;
  // The starting bonuses show where the values go: HELENA's ROD, 10 and 10, stands in her row as
  // ap 10 and ma 10, while the second value of a RED ROBE, 50, stands as md 50 in the rows of
  // PARES and LIDIA.
  int16_t value1, value2;
  // Zero for the pieces named TALVORN and for no others in kEquipmentRows.
  uint32_t price;
  // Who may wear a piece is stated twice, here and in the run lists below that become
  // permitted_equipment. The two agree for all the rows; SALLET, id 59, is ALL_HEROES here and
  // appears in each of the four run lists. Change both together.
  HeroMask usable;
};

// clang-format off
constexpr ItemRow kItemRows[DEFINED_ITEMS] = {
  // name, Korean name, kind, value1, value2, price
  {"POWDER", "가루약", 0, 20, 0, 100},
  {"LEMON", "레몬", 5, 20, 0, 120},
  {"PILL", "알약", 0, 50, 0, 200},
  {"CHICKEN", "닭고기", 0, 100, 0, 400},
  {"PORK", "돼지고기", 0, 150, 0, 600},
  {"MEAT", "소고기", 0, 200, 0, 800},
  {"CAVIARE", "캐비어", 0, 300, 0, 1200},
  {"HOLY WATER", "성수", 0, 400, 0, 1600},
  {"AJELL", "아젤", 4, 0, 0, 1000},
  {"BLUE LEMON", "블루레몬", 5, 50, 0, 240},
  {"RED LEMON", "레드 레몬", 5, 100, 0, 500},
  {"BLACK LEMON", "블랙레몬", 5, 200, 0, 1000},
  {"WHITE LEMON", "화이트 레몬", 5, 300, 0, 1500},
  {"BEER", "맥주", 1, 20, 20, 320},
  {"RED WINE", "레드와인", 1, 40, 40, 660},
  {"WHITE WINE", "화이트와인", 1, 60, 60, 980},
  {"ROSE WINE", "로즈와인", 1, 80, 80, 1300},
  {"RUM", "럼", 1, 100, 100, 1640},
  {"TEQUILA", "테킬라", 1, 500, 500, 7800},
  {"VODKA", "보드카", 1, 300, 300, 4500},
  {"BRANDY", "브랜디", 1, 120, 120, 1900},
  {"BURBON", "버본", 1, 140, 140, 2200},
  {"SCOTCH", "스카치", 1, 200, 200, 3300},
  {"COGNAC", "꼬냑", 1, 300, 300, 4500},
  {"ARMAGNAC", "아르마냑", 1, 500, 500, 7800},
};

// The position is the id: swords 0..20, staffs and wands 21..32, bows 33..43, axes 44..54, helms
// 55..65, body armour 66..83, shields 84..97, rings 98..110, bangles 111..118, necklaces 119..126.
// The run lists, the gear in kHeroes and the stored bags all use these numbers, so a row inserted
// in the middle would shift every later piece under them.
constexpr EquipmentRow kEquipmentRows[DEFINED_EQUIPMENT] = {
  // name, Korean name, kind, value1, value2, price, hero rows that the windows show as able to wear it
  {"SHORT SWORD", "쇼트 소드", 0, 10, 0, 100, heroes(0, 2, 6)},
  {"RAPIER", "레이피아", 0, 20, 0, 300, heroes(0, 2, 6)},
  {"SHOTEL", "쇼텔", 0, 30, 0, 400, heroes(0, 2, 6)},
  {"FLAMBERGE", "프렘버그", 0, 40, 0, 500, heroes(0, 2, 6)},
  {"SCIMITAR", "시미터", 0, 60, 0, 600, heroes(0, 2, 6)},
  {"FALCHION", "펄션", 0, 80, 0, 700, heroes(0, 2, 6)},
  {"SABER", "샤브레", 0, 120, 0, 800, heroes(0, 2, 6)},
  {"GREAT SHAMSHEER", "그레이트 샴서", 0, 150, 0, 900, heroes(0, 2, 6)},
  {"BROAD SWORD", "브로드 소드", 0, 200, 0, 1000, heroes(0, 2, 6)},
  {"CURSE SWORD", "미스릴 소드", 0, 250, 0, 1200, heroes(0, 2, 6)},
  {"LONG SWORD", "롱 소드", 0, 300, 0, 1400, heroes(0, 2, 6)},
  {"ASTRAL SWORD", "아스트랄 소드", 0, 400, 0, 1600, heroes(0, 2, 6)},
  {"MABEL SWORD", "마벨 소드", 0, 600, 0, 1800, heroes(0, 2, 6)},
  {"BASTAD SWORD", "바스타드 소드", 0, 800, 0, 2000, heroes(0, 2, 6)},
  {"GREAT SWORD", "그레이트 소드", 0, 1000, 0, 2500, heroes(0, 2, 6)},
  {"LIGHT BLADE", "라이트 블레이드", 0, 1100, 0, 3000, heroes(0, 2, 6)},
  {"CHAOS SWORD", "카오스 소드", 0, 1200, 0, 4000, heroes(0, 2, 6)},
  {"GRAND SHAMSHEER", "그랜드 샴서", 0, 1300, 0, 4500, heroes(0, 2, 6)},
  {"DRAGON SWORD", "드래곤 소드", 0, 1500, 0, 5000, heroes(0, 2, 6)},
  {"EXCALIVER", "엑스칼리버", 0, 1700, 0, 6000, heroes(0, 2, 6)},
  {"TALVORN SWORD", "탈보르네 소드", 0, 2200, 0, 0, heroes(0, 2, 6)},
  {"ROD", "로드", 2, 10, 10, 200, heroes(1, 4)},
  {"WAND", "완드", 0, 30, 0, 300, heroes(1, 4)},
  {"STAFF", "스태프", 2, 40, 30, 500, heroes(1, 4)},
  {"MAGIC STAFF", "매직 스태프", 0, 60, 0, 600, heroes(1, 4)},
  {"POWER STAFF", "파워 스태프", 0, 80, 0, 700, heroes(1, 4)},
  {"SILVER ROD", "실버 로드", 2, 60, 40, 900, heroes(1, 4)},
  {"RUBY WAND", "루비 완드", 2, 80, 50, 1500, heroes(1, 4)},
  {"BLOOD ROD", "블러드 로드", 0, 100, 0, 2000, heroes(1, 4)},
  {"CREST ROD", "크레스트 로드", 0, 130, 0, 2500, heroes(1, 4)},
  {"MEGA STAFF", "메가 스태프", 2, 120, 80, 3500, heroes(1, 4)},
  {"POWER MEGA STAFF", "파워 메가스태프", 2, 200, 100, 5000, heroes(1, 4)},
  {"TALVORN STAFF", "탈보르네 스태프", 2, 300, 120, 0, heroes(1, 4)},
  {"BOW", "보우", 0, 50, 0, 100, heroes(3, 7)},
  {"CROSS BOW", "크로스 보우", 0, 80, 0, 200, heroes(3, 7)},
  {"DOKYU BOW", "도큐 보우", 0, 100, 0, 400, heroes(3, 7)},
  {"LONG BOW", "롱 보우", 0, 150, 0, 600, heroes(3, 7)},
  {"ARBALEST", "아르발레스트", 0, 200, 0, 900, heroes(3, 7)},
  {"AUTO BOW", "오토 보우", 0, 250, 0, 1200, heroes(3, 7)},
  {"POWER BOW", "파워 보우", 0, 300, 0, 2000, heroes(3, 7)},
  {"EAGLE BOW", "이글 보우", 0, 450, 0, 3000, heroes(3, 7)},
  {"ELVEN BOW", "엘븐 보우", 0, 600, 0, 4000, heroes(3, 7)},
  {"HIGHBALEST", "하이 발레스트", 0, 700, 0, 5000, heroes(3, 7)},
  {"TALVORN BOW", "탈보르네 보우", 0, 1000, 0, 0, heroes(3, 7)},
  {"SICKLE", "시클", 0, 200, 0, 200, heroes(5)},
  {"SMALL AXE", "스몰 엑스", 0, 300, 0, 300, heroes(5)},
  {"FRANCISCA", "프렌시스카", 0, 400, 0, 500, heroes(5)},
  {"BULLOVA", "불로바", 0, 500, 0, 800, heroes(5)},
  {"HALBARD", "할버드", 0, 600, 0, 1200, heroes(5)},
  {"BLOOD AXE", "브로드 엑스", 0, 700, 0, 1800, heroes(5)},
  {"GREAT AXE", "그래이트 엑스", 0, 900, 0, 2500, heroes(5)},
  {"DOUBLE AXE", "더블 엑스", 0, 1100, 0, 4000, heroes(5)},
  {"POLE AXE", "폴암 엑스", 0, 1300, 0, 6000, heroes(5)},
  {"GRAND AXE", "그랜드 엑스", 0, 1500, 0, 8000, heroes(5)},
  {"TALVORN AXE", "탈보르네 엑스", 0, 2000, 0, 0, heroes(5)},
  {"CAB", "캡", 3, 20, 0, 200, ALL_HEROES},
  {"OPEN HELM", "오픈 헬름", 3, 50, 0, 400, heroes(0, 2, 5, 6)},
  {"METAL HELM", "메탈 헬름", 3, 100, 0, 600, heroes(0, 2, 5, 6)},
  {"BRONZE HELM", "브론즈 헬름", 3, 150, 0, 800, heroes(0, 2, 5, 6)},
  {"SALLET", "샬렛", 3, 200, 0, 1000, ALL_HEROES},
  {"SILVER HELM", "실버 헬름", 3, 250, 0, 1500, heroes(0, 2, 5, 6)},
  {"FULL HELM", "풀헬름", 3, 300, 0, 2000, heroes(0, 2, 5, 6)},
  {"GOLDEN HELM", "골든 헬름", 3, 350, 0, 2500, heroes(0, 2, 5, 6)},
  {"DRAGON HELM", "드래곤 헬름", 3, 400, 0, 3000, heroes(0, 2, 5, 6)},
  {"GRAND HELM", "그랜드 헬름", 3, 600, 0, 5000, heroes(0, 2, 5, 6)},
  {"TALVORN HELM", "탈보르네 헬름", 3, 700, 0, 0, ALL_HEROES},
  {"CLOTH", "클로스", 4, 50, 0, 200, ALL_HEROES},
  {"ROBE", "로브", 6, 100, 20, 200, heroes(1, 3, 4, 7)},
  {"LEATHER", "레더", 4, 120, 0, 400, heroes(0, 2, 5, 6)},
  {"LINEN", "리넨", 4, 150, 0, 600, heroes(0, 2, 5, 6)},
  {"LEATHER ARMOR", "레더 아머", 6, 180, 30, 800, heroes(0, 2, 5, 6)},
  {"HAUBERK", "하우 베크", 4, 200, 0, 1000, heroes(0, 2, 5, 6)},
  {"RED ROBE", "레드 로브", 6, 200, 50, 400, heroes(1, 3, 4, 7)},
  {"RING MAIL", "링 메일", 4, 250, 0, 1200, heroes(0, 2, 5, 6)},
  {"GAUNTLET", "건틀렛", 4, 300, 0, 1500, heroes(0, 2, 5, 6)},
  {"CHAIN MAIL", "체인 메일", 4, 400, 0, 2000, heroes(0, 2, 5, 6)},
  {"PLATE MAIL", "플레이트 메일", 6, 450, 100, 2500, heroes(0, 2, 5, 6)},
  {"BLOOD ROBE", "블러드 로브", 6, 300, 150, 800, heroes(1, 3, 4, 7)},
  {"SCALE", "스케일", 4, 600, 0, 3000, heroes(0, 2, 5, 6)},
  {"BRIGANDINE", "브리간디", 4, 650, 0, 3500, heroes(0, 2, 5, 6)},
  {"PLATE ARMOR", "플레이트 아머", 6, 700, 200, 4000, heroes(0, 2, 5, 6)},
  {"STRONG ARMOR", "스트롱 아머", 4, 800, 0, 4500, heroes(0, 2, 5, 6)},
  {"TALVORN ROBE", "탈보르네 로브", 6, 500, 100, 0, heroes(1, 3, 4, 7)},
  {"TALVORN ROBE", "탈보르네 아머", 4, 1000, 0, 0, heroes(0, 2, 5, 6)},
  {"WOOD SHIELD", "우드 실드", 5, 10, 0, 300, heroes(0, 2, 5, 6)},
  {"SMALL SHIELD", "스몰 실드", 5, 20, 0, 400, heroes(0, 2, 5, 6)},
  {"BRONZE SHIELD", "브론즈 실드", 5, 30, 0, 500, heroes(0, 2, 5, 6)},
  {"ROUND SHIELD", "라운드 실드", 5, 50, 0, 800, heroes(0, 2, 5, 6)},
  {"SILVER SHIELD", "실버 실드", 5, 100, 0, 1000, heroes(0, 2, 5, 6)},
  {"LARGE SHIELD", "라지 실드", 5, 120, 0, 1500, heroes(0, 2, 5, 6)},
  {"ELVEN SHIELD", "엘븐 실드", 5, 200, 0, 2000, heroes(0, 2, 5, 6)},
  {"KNIGHT SHILED", "나이트 실드", 5, 250, 0, 2500, heroes(0, 2, 5, 6)},
  {"MAGIC SHILED", "매직 실드", 5, 280, 0, 3000, heroes(0, 2, 5, 6)},
  {"TOWER SHILED", "타워 실드", 5, 330, 0, 3500, heroes(0, 2, 5, 6)},
  {"ASTRAL SHILED", "아스트랄 실드", 5, 400, 0, 4500, heroes(0, 2, 5, 6)},
  {"DRAGON SHILED", "드래곤 실드", 5, 500, 0, 6000, heroes(0, 2, 5, 6)},
  {"GOLDEN SHILED", "골든 실드", 5, 700, 0, 8000, heroes(0, 2, 5, 6)},
  {"TALVORN SHILED", "탈보르네 실드", 5, 800, 0, 0, heroes(0, 2, 5, 6)},
  {"RING OF CURSE", "미스릴 반지", 7, 20, 0, 100, ALL_HEROES},
  {"RING OF FIGHT", "투혼의 반지", 7, 30, 0, 200, ALL_HEROES},
  {"RING OF SUN", "태양의 반지", 7, 40, 0, 300, ALL_HEROES},
  {"RING OF WISDOM", "지혜의 반지", 7, 50, 0, 400, ALL_HEROES},
  {"RING OF MAGIC", "마력의 반지", 7, 60, 0, 500, ALL_HEROES},
  {"RING OF WIND", "바람의 반지", 7, 80, 0, 800, ALL_HEROES},
  {"RING OF BRAVERY", "용기의 반지", 7, 100, 0, 1000, ALL_HEROES},
  {"RING OF SPIRIT", "정령의 반지", 7, 120, 0, 1200, ALL_HEROES},
  {"RING OF HERO", "용사의 반지", 7, 150, 0, 1800, ALL_HEROES},
  {"RING OF GUARD", "수호의 반지", 7, 180, 0, 2400, ALL_HEROES},
  {"RING OF BLESS", "축복의 반지", 7, 200, 0, 3000, ALL_HEROES},
  {"RING OF GENESIS", "태초의 반지", 7, 250, 0, 3600, ALL_HEROES},
  {"RING OF TALVORN", "탈보르네의 반지", 7, 400, 0, 0, ALL_HEROES},
  {"BANGLE OF ASCETIC", "수행의 팔찌", 9, 40, 0, 300, ALL_HEROES},
  {"BANGLE OF PLOT", "법력의 팔찌", 9, 50, 0, 400, ALL_HEROES},
  {"BANGLE OF SEA", "바다의 팔찌", 9, 60, 0, 500, ALL_HEROES},
  {"BANGLE OF DARK", "어둠의 팔찌", 9, 70, 0, 600, ALL_HEROES},
  {"BANGLE OF COMBAT", "무도의 팔찌", 9, 80, 0, 800, ALL_HEROES},
  {"BANGLE OF INPINITY", "무한의 팔찌", 9, 100, 0, 1100, ALL_HEROES},
  {"BANGLE OF DESIRE", "욕망의 팔찌", 9, 150, 0, 1600, ALL_HEROES},
  {"BANGLE OF TALVORN", "탈보르네의 팔찌", 9, 300, 0, 0, ALL_HEROES},
  {"NECKLACE OF WISH", "희망의 목걸이", 8, 20, 30, 300, ALL_HEROES},
  {"NECKLACE OF HOLY", "성령의 목걸이", 8, 30, 40, 600, ALL_HEROES},
  {"NECKLACE OF LAND", "대지의 목걸이", 8, 70, 70, 1200, ALL_HEROES},
  {"NECKLACE OF FORTUNE", "행운의 목걸이", 8, 80, 80, 1600, ALL_HEROES},
  {"NECKLACE OF SOUL", "영혼의 목걸이", 8, 90, 90, 1900, ALL_HEROES},
  {"NECKLACE OF SACRIFICE", "희생의 목걸이", 8, 110, 110, 2300, ALL_HEROES},
  {"NECKLACE OF WISDOM", "지혜의 목걸이", 8, 150, 150, 3300, ALL_HEROES},
  {"NECKLACE OF TALVORN", "탈보르네의 목걸이", 8, 200, 200, 0, ALL_HEROES},
};
// clang-format on

constexpr ItemTable make_item_table() {
  // Any id from DEFINED_ITEMS up keeps this zero record. Its kind 0 is also the kind of POWDER, so
  // the kind alone does not tell whether an id is defined.
  ItemTable table{};
  for (int id = 0; id < DEFINED_ITEMS; ++id) {
    const ItemRow& row = kItemRows[id];
    ItemRecord& r = table[id];
    // The edition is a compile-time constant, so a record carries one of the two names and the
    // language cannot change while the program runs.
    copy_game_text(r.name, kKoreanEdition ? row.korean_name : row.name);
    r.kind = row.kind;
    r.value1 = row.value1;
    r.value2 = row.value2;
    r.price = row.price;
  }
  return table;
}

// Works like make_item_table, with the hero mask spread out as well.
constexpr EquipmentTable make_equipment_table() {
  EquipmentTable table{};
  for (int id = 0; id < DEFINED_EQUIPMENT; ++id) {
    const EquipmentRow& row = kEquipmentRows[id];
    EquipmentRecord& r = table[id];
    copy_game_text(r.name, kKoreanEdition ? row.korean_name : row.name);
    r.kind = row.kind;
    r.value1 = row.value1;
    r.value2 = row.value2;
    r.price = row.price;
    // Spreads the mask into one 0 or 1 per hero: ROD has heroes(1, 4) = 18, binary 10010, so
    // usable_by[1] and usable_by[4] become 1 and the other six 0.
    for (int hero = 0; hero < 8; ++hero) r.usable_by[hero] = (row.usable >> hero) & 1;
  }
  return table;
}

// The permitted lists as runs of ids, first and last inclusive.
struct IdRun {
  // Both ends belong to the run, so {55, 55} is the single piece 55 and {0, 20} is 21 pieces.
  uint8_t first, last;
};

// Knights and fighters: swords, every helm, the armour without the robes, every shield; the
// warrior has the same with axes for swords; mages and archers have their weapons, the
// cap, the sallet, the final helm, cloth and the robes. Everyone wears every ring, bangle and
// necklace.
constexpr std::initializer_list<IdRun> kSwordsmen = {{0, 20},  {55, 65}, {66, 66}, {68, 71}, {73, 76},
                                                     {78, 81}, {83, 83}, {84, 97}, {98, 126}};
// The single ids are the pieces shared with other classes: 55 CAB, 59 SALLET, 65 TALVORN HELM, 66
// CLOTH, and the robes 67, 72, 77 and 82. The gaps between them are exactly what kSwordsmen has
// and mages lack.
constexpr std::initializer_list<IdRun> kMages = {{21, 32}, {55, 55}, {59, 59}, {65, 65}, {66, 66},
                                                 {67, 67}, {72, 72}, {77, 77}, {82, 82}, {98, 126}};
// Identical to kMages after the first run, so a change to the robes or caps belongs in both.
constexpr std::initializer_list<IdRun> kArchers = {{33, 43}, {55, 55}, {59, 59}, {65, 65}, {66, 66},
                                                   {67, 67}, {72, 72}, {77, 77}, {82, 82}, {98, 126}};
// Differs from kSwordsmen in the first run alone: axes 44..54 in place of swords 0..20.
constexpr std::initializer_list<IdRun> kAxemen = {{44, 54}, {55, 65}, {66, 66}, {68, 71}, {73, 76},
                                                  {78, 81}, {83, 83}, {84, 97}, {98, 126}};

// Writes the runs out one id after another and closes the list with END_OF_PERMITTED. It neither
// sorts nor removes duplicates: the result is ascending and free of repeats because the four run
// lists are written that way.
constexpr std::array<uint8_t, PERMITTED_LIST_SIZE> make_permitted_list(std::initializer_list<IdRun> runs) {
  std::array<uint8_t, PERMITTED_LIST_SIZE> list{};
  // Counts the ids written and so ends as the index of the end mark.
  size_t n = 0;
  for (IdRun run : runs)
    for (int id = run.first; id <= run.last; ++id) list[n++] = static_cast<uint8_t>(id);
  // Evaluated by the compiler, so reaching the throw stops the build instead of raising an
  // exception at run time. It catches a list that fills the array exactly; a longer one already
  // fails at the write past the end. The swordsmen's list is the longest, 89 ids and the mark, so
  // PERMITTED_LIST_SIZE must be at least 90.
  if (n >= PERMITTED_LIST_SIZE) throw "a permitted list leaves no room for its end mark";
  // The entries after the mark stay 0, which is also the id of SHORT SWORD, so a reader has to
  // stop at the mark and not run through the whole array.
  list[n] = END_OF_PERMITTED;
  return list;
}

}  // namespace

// Declaring the three tables constexpr makes the compiler run the builders; a failing one is a
// build error.
constexpr ItemTable kItemTable = make_item_table();
constexpr EquipmentTable kEquipmentTable = make_equipment_table();
// Indexed by hero row, in the order of kHeroes: rows 0, 2 and 6 get the swordsmen's list, 1 and 4
// the mages', 3 and 7 the archers', 5 the axemen's. Rows 8 and 9 have no list here, so a row needs
// checking against 0..7 before it is used as the index.
constexpr PermittedEquipment kPermittedEquipment = {
    make_permitted_list(kSwordsmen), make_permitted_list(kMages),   make_permitted_list(kSwordsmen),
    make_permitted_list(kArchers),   make_permitted_list(kMages),   make_permitted_list(kAxemen),
    make_permitted_list(kSwordsmen), make_permitted_list(kArchers),
};

// Unlike the bags and the character table, these three are const, so they have no live copy and
// need no reset.
const ItemTable item_table = kItemTable;
const EquipmentTable equipment_table = kEquipmentTable;
const PermittedEquipment permitted_equipment = kPermittedEquipment;
