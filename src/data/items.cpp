// The rules of items and equipment: derived stats, bonuses, using, wearing, taking off,
// previews and descriptions.
#include "data/items.h"

#include <algorithm>
#include <cstdio>

#include "data/bag_view.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/johab.h"
#include "edition.h"

// The three preview calls fill all four together, so a stat that the change does not touch shows
// the hero's current value.
int16_t preview_ap = 0, preview_dp = 0, preview_ma = 0, preview_md = 0;

namespace {

// Stand in for ids past the tables. The accessors return references, so these must live as long as
// the program. Their kind is 0, which reads as ITEM_HEAL_HP or EQUIP_WEAPON, but with values of 0
// they add nothing.
constexpr ItemRecord kNoItem{};
constexpr EquipmentRecord kNoPiece{};

bool is_character_row(int row) { return row >= 0 && row < CHARACTER_ROWS; }

// The sum is made in int and then cut to 16 bits, so it wraps: 32767 + 1 gives -32768.
int16_t add16(int a, int b) { return static_cast<int16_t>(a + b); }

// The four stats that a piece's values go to by its kind.
EquipmentBonus piece_values(uint8_t kind, uint8_t id) {
  // Starts at zero, so an empty slot or a kind past 9 changes no stat. wear_bag_piece counts on
  // this when the slot it fills was empty.
  EquipmentBonus v{};
  if (id == NO_EQUIPMENT) return v;
  const EquipmentRecord& piece = equipment_record(id);
  const int16_t a = piece.value1, b = piece.value2;
  switch (kind) {
    case EQUIP_WEAPON:
    case EQUIP_PLAIN_WEAPON:
      v.ap = a;
      break;
    case EQUIP_MAGIC_WEAPON:
      v.ap = a;
      v.ma = b;
      break;
    case EQUIP_HELM:
    case EQUIP_ARMOUR:
    case EQUIP_SHIELD:
      v.dp = a;
      break;
    case EQUIP_MAGIC_ARMOUR:
      v.dp = a;
      v.md = b;
      break;
    case EQUIP_RING:
      v.ma = a;
      break;
    case EQUIP_NECKLACE:
      v.ma = a;
      v.md = b;
      break;
    case EQUIP_BANGLE:
      v.md = a;
      break;
    default:
      break;
  }
  return v;
}

// sign +1 adds the values, -1 subtracts them.
void apply_values(EquipmentBonus& to, const EquipmentBonus& values, int sign) {
  // Since add16 wraps, subtracting the same values later restores the exact earlier total, even if
  // a sum overflowed in between.
  to.ap = add16(to.ap, sign * values.ap);
  to.dp = add16(to.dp, sign * values.dp);
  to.ma = add16(to.ma, sign * values.ma);
  to.md = add16(to.md, sign * values.md);
}

// The equipment bag entry index of a shown row that holds a piece; -1 otherwise.
int equipment_entry_of_row(int row) {
  // The entry is checked against both the array and the count before its id is read.
  const int entry = bag_entry_of_row(row);
  if (entry < 0 || entry >= BAG_ENTRIES || entry >= equipment_bag_count) return -1;
  return equipment_bag[entry].id == EMPTY_BAG_ID ? -1 : entry;
}

// What wearing the piece of a shown row leaves: the bag and its count, the slot and the piece
// that goes back. false when the wear cannot be done without losing a piece.
struct WearPlan {
  // A working copy: plan_wear changes only this, and equip_from_bag copies it over the real bag
  // once nothing can fail.
  Bag bag;
  uint8_t used;
  bool entry_removed;
  int hero;
  int slot;
  uint8_t id;
};

// Tries the whole exchange on the copy and leaves the real bag and hero untouched. After false the
// plan may be only partly filled and must not be used.
bool plan_wear(int row, WearPlan& plan) {
  const int entry = equipment_entry_of_row(row);
  plan.hero = selected_bag_hero();
  if (entry < 0 || plan.hero < 0) return false;
  plan.slot = slot_for_equipment_kind(row);
  if (plan.slot < 0) return false;
  plan.id = equipment_bag[entry].id;
  plan.bag = equipment_bag;
  plan.used = equipment_bag_count;
  // Taking comes before adding, so that a last piece frees its entry for the one coming back. In a
  // full bag of different pieces, a worn piece new to the bag fits if the chosen entry held 1, but
  // not if it held 2.
  const BagResult taken = take_one_from_bag(plan.bag, plan.used, entry);
  if (bag_refused(taken)) return false;
  // Noted before the old piece is added: that may create an entry again, after which the count no
  // longer shows that one went.
  plan.entry_removed = taken == BagResult::ENTRY_REMOVED;
  const uint8_t old = character_table[plan.hero].equipment[plan.slot];
  // With 30 different pieces in the bag (or 255 of the old one) the piece taken off would have
  // nowhere to go: the change is refused rather than the piece lost.
  return old == NO_EQUIPMENT || !bag_refused(add_to_bag(plan.bag, plan.used, old, 1));
}

// A struct around the array, because a function cannot return a bare array.
template <size_t N>
struct GameText {
  char bytes[N] = {};
};
// A text of the game in the bytes print_text takes: the Korean lines become Johab.
template <size_t N>
consteval GameText<N> game_text(const char (&utf8)[N]) {
  // N is the size of the UTF-8 literal with its zero. A syllable shrinks from three bytes to two,
  // so the Johab form fits; a character that is neither ASCII nor Hangul stops the compile.
  GameText<N> text;
  copy_game_text(text.bytes, utf8);
  return text;
}

// The lines of kinds 2 and 3 are the Korean ones in both editions.
constexpr auto kCurePoison = game_text("독을 치료");
constexpr auto kCurePoisonAndHeal = game_text("독치료, HP를 %d 회복");
constexpr auto kKoreanHealHp = game_text("HP를 %d 회복");
constexpr auto kKoreanHealHpMp = game_text("HP를 %d 회복,MP를 %d 회복");
constexpr auto kKoreanRevive = game_text("전투불능을 회복");
constexpr auto kKoreanHealMp = game_text("MP를 %d 회복");

constexpr auto kKoreanRaiseAp = game_text("AP를 %d 증가");
constexpr auto kKoreanRaiseApMa = game_text("AP를 %d 증가,MA를 %d 증가");
constexpr auto kKoreanRaiseDp = game_text("DP를 %d 증가");
constexpr auto kKoreanRaiseDpMd = game_text("DP를 %d 증가,MD를 %d 증가");
constexpr auto kKoreanRaiseMa = game_text("MA를 %d 증가");
constexpr auto kKoreanRaiseMaMd = game_text("MA를 %d 증가,MD를 %d 증가");
constexpr auto kKoreanRaiseMd = game_text("MD를 %d 증가");

// A printed line holds at most 83 bytes; the description is cut there as the window's print is.
std::string format_effect_line(const char* format, int value1, int value2) {
  if (format == nullptr) return {};
  char line[84];
  // Both values are passed whatever the format holds; printf ignores surplus arguments. A format
  // may therefore have at most two %d, the first for value1.
  std::snprintf(line, sizeof line, format, value1, value2);
  return line;
}

}  // namespace

const ItemRecord& item_record(uint8_t id) { return id < ITEM_TABLE_ROWS ? item_table[id] : kNoItem; }

const EquipmentRecord& equipment_record(uint8_t id) {
  return id < EQUIPMENT_TABLE_ROWS ? equipment_table[id] : kNoPiece;
}

// Kinds that share a slot replace each other: a magic weapon takes the place of a plain one, magic
// armour that of armour.
int slot_of_equipment_kind(uint8_t kind) {
  switch (kind) {
    case EQUIP_WEAPON:
    case EQUIP_PLAIN_WEAPON:
    case EQUIP_MAGIC_WEAPON:
      return SLOT_WEAPON;
    case EQUIP_HELM:
      return SLOT_HEAD;
    case EQUIP_ARMOUR:
    case EQUIP_MAGIC_ARMOUR:
      return SLOT_BODY;
    case EQUIP_SHIELD:
      return SLOT_SHIELD;
    case EQUIP_RING:
      return SLOT_RING;
    case EQUIP_NECKLACE:
      return SLOT_NECKLACE;
    case EQUIP_BANGLE:
      return SLOT_BANGLE;
    default:
      return -1;
  }
}

bool hero_may_wear(int hero, uint8_t id) {
  if (hero < 0 || hero >= PERMITTED_HEROES || id == NO_EQUIPMENT) return false;
  // Ids behind the end mark do not count; a list without a mark is searched through its whole
  // length.
  for (uint8_t permitted : permitted_equipment[hero]) {
    if (permitted == END_OF_PERMITTED) return false;
    if (permitted == id) return true;
  }
  return false;
}

// Wearing and taking off here change only the bonus table, so the derived stats stay as they were
// until this is called. With PW 20, SW 15 and an AP bonus of 8, max HP is 20 + 30 = 50 and AP is 8
// + 20 + 7 = 35, as half of 15 rounds down.
void recompute_hero_stats(int hero) {
  if (!is_character_row(hero)) return;
  CharacterRecord& r = character_table[hero];
  const EquipmentBonus& b = equipment_bonus_table[hero];
  r.max_hp = add16(r.pw, 2 * r.sw);
  r.max_mp = static_cast<int16_t>(2 * r.it);
  r.ap = add16(b.ap, r.pw + r.sw / 2);
  r.dp = add16(b.dp, r.sp + r.sw / 2);
  r.ma = add16(b.ma, r.lv + 2 * r.it);
  r.md = add16(b.md, r.lv + 2 * r.sw);
}

// The bonus is a running sum, so each piece must later be removed with the same kind and id that
// it was added with.
void add_equipment_bonus(uint8_t kind, int hero, uint8_t id) {
  if (!is_character_row(hero)) return;
  apply_values(equipment_bonus_table[hero], piece_values(kind, id), +1);
}

void remove_equipment_bonus(uint8_t kind, int hero, uint8_t id) {
  if (!is_character_row(hero)) return;
  apply_values(equipment_bonus_table[hero], piece_values(kind, id), -1);
}

int slot_for_equipment_kind(int row) {
  const int entry = equipment_entry_of_row(row);
  if (entry < 0) return -1;
  return slot_of_equipment_kind(equipment_record(equipment_bag[entry].id).kind);
}

void apply_item_effect(int row) {
  const int entry = bag_entry_of_row(row);
  const int hero = selected_bag_hero();
  if (entry < 0 || entry >= BAG_ENTRIES || hero < 0 || item_bag[entry].id == EMPTY_BAG_ID) return;
  const ItemRecord& item = item_record(item_bag[entry].id);
  CharacterRecord& r = character_table[hero];
  // In int, so that a large gain cannot wrap past the maximum.
  const auto heal_hp = [&](int gain) { r.hp = static_cast<int16_t>(std::min<int>(r.hp + gain, r.max_hp)); };
  // With 95 of 100 MP a gain of 20 gives 100.
  const auto heal_mp = [&](int gain) { r.mp = static_cast<int16_t>(std::min<int>(r.mp + gain, r.max_mp)); };
  const auto cure_poison = [&] {
    // Other conditions stay, so this does not raise a downed hero.
    if (r.condition == CONDITION_POISONED) r.condition = CONDITION_NORMAL;
  };
  switch (item.kind) {
    case ITEM_HEAL_HP:
      heal_hp(item.value1);
      break;
    case ITEM_HEAL_HP_MP:
      heal_hp(item.value1);
      heal_mp(item.value2);
      break;
    case ITEM_CURE_POISON:
      cure_poison();
      break;
    case ITEM_CURE_AND_HEAL:
      heal_hp(item.value1);
      cure_poison();
      break;
    case ITEM_REVIVE:
      // A hero who is not down gets no HP from this kind.
      if (r.condition == CONDITION_DOWN) {
        r.hp = r.max_hp;
        r.condition = CONDITION_NORMAL;
      }
      break;
    case ITEM_HEAL_MP:
      heal_mp(item.value1);
      break;
    default:
      break;
  }
}

bool use_bag_item(int row) {
  const int entry = bag_entry_of_row(row);
  // Without a selected hero the item is not spent.
  if (entry < 0 || entry >= BAG_ENTRIES || entry >= item_bag_count || selected_bag_hero() < 0) return false;
  // An entry whose count says it is empty has nothing to use.
  if (item_bag[static_cast<size_t>(entry)].count == 0) return false;
  // Must run before the take: the effect finds the item through its bag entry, which may be gone
  // afterwards.
  apply_item_effect(row);
  return !bag_refused(take_one_from_bag(item_bag, item_bag_count, entry));
}

// plan_wear serves here as a test. equip_from_bag makes the same plan again from the same bag and
// slot, so it cannot refuse once the bonus has been changed.
bool wear_bag_piece(int row) {
  WearPlan plan;
  if (!plan_wear(row, plan) || !hero_may_wear(plan.hero, plan.id)) return false;
  // Read now, because equip_from_bag overwrites the slot.
  const uint8_t old = character_table[plan.hero].equipment[plan.slot];
  remove_equipment_bonus(equipment_record(old).kind, plan.hero, old);
  add_equipment_bonus(equipment_record(plan.id).kind, plan.hero, plan.id);
  return equip_from_bag(row);
}

bool equip_from_bag(int row) {
  WearPlan plan;
  if (!plan_wear(row, plan)) return false;
  const int entries_before = equipment_bag_count;
  // The rows follow the end of a long bag when its last shown entry goes.
  if (plan.entry_removed && entries_before >= BAG_VIEW_ROWS &&
      bag_rows[BAG_VIEW_ROWS - 1] == entries_before - 1 && bag_rows[0] > 0) {
    // With 10 entries and rows 3..9 shown, losing entry 9 moves the rows to 2..8. The first row
    // must be above 0, or its unsigned value would wrap to 255.
    for (uint8_t& shown : bag_rows) --shown;
  }
  // All checks are behind us. The replaced piece is already in the planned bag, so overwriting the
  // slot loses nothing.
  equipment_bag = plan.bag;
  equipment_bag_count = plan.used;
  character_table[plan.hero].equipment[plan.slot] = plan.id;
  return true;
}

bool take_off_piece(int slot) {
  const int hero = selected_bag_hero();
  if (hero < 0 || slot < 0 || slot >= 7) return false;
  const uint8_t id = character_table[hero].equipment[slot];
  // Room is checked before the bonus is touched, so that a full bag leaves both bonus and slot as
  // they were.
  if (id == NO_EQUIPMENT || !bag_has_room_for(equipment_bag, id)) return false;
  remove_equipment_bonus(equipment_record(id).kind, hero, id);
  return unequip_to_bag(slot);
}

bool unequip_to_bag(int slot) {
  const int hero = selected_bag_hero();
  if (hero < 0 || slot < 0 || slot >= 7) return false;
  // A reference to the slot itself; it is emptied only after the bag has accepted the piece.
  uint8_t& worn = character_table[hero].equipment[slot];
  if (worn == NO_EQUIPMENT || bag_refused(add_to_bag(equipment_bag, equipment_bag_count, worn, 1)))
    return false;
  worn = NO_EQUIPMENT;
  return true;
}

namespace {

// Reads the hero's record without changing it. For a row outside the table the previews keep their
// former values.
void write_preview(int hero, const EquipmentBonus& change) {
  if (!is_character_row(hero)) return;
  const CharacterRecord& r = character_table[hero];
  preview_ap = add16(r.ap, change.ap);
  preview_dp = add16(r.dp, change.dp);
  preview_ma = add16(r.ma, change.ma);
  preview_md = add16(r.md, change.md);
}

}  // namespace

void preview_equipment_add(int hero, uint8_t kind, uint8_t id) {
  write_preview(hero, piece_values(kind, id));
}

void preview_equipment_remove(int hero, uint8_t kind, uint8_t id) {
  EquipmentBonus change{};
  apply_values(change, piece_values(kind, id), -1);
  write_preview(hero, change);
}

// Both pieces are netted first, each by its own kind. Replacing a weapon of AP 8 by a magic one of
// AP 12 and MA 5 gives a change of +4 and +5, so AP 35 is shown as 39.
void preview_equipment_swap(int hero, uint8_t new_kind, uint8_t old_kind, uint8_t new_id, uint8_t old_id) {
  EquipmentBonus change{};
  apply_values(change, piece_values(old_kind, old_id), -1);
  apply_values(change, piece_values(new_kind, new_id), +1);
  write_preview(hero, change);
}

const char* item_effect_format(uint8_t kind) {
  switch (kind) {
    case ITEM_HEAL_HP:
      return kKoreanEdition ? kKoreanHealHp.bytes : "Increased HP to %d";
    case ITEM_HEAL_HP_MP:
      return kKoreanEdition ? kKoreanHealHpMp.bytes : "Increased HP to %d,MP to %d";
    case ITEM_CURE_POISON:
      return kCurePoison.bytes;
    case ITEM_CURE_AND_HEAL:
      return kCurePoisonAndHeal.bytes;
    case ITEM_REVIVE:
      return kKoreanEdition ? kKoreanRevive.bytes : "Condition will be up";
    case ITEM_HEAL_MP:
      return kKoreanEdition ? kKoreanHealMp.bytes : "Increased MP to %d";
    default:
      return nullptr;
  }
}

// The order of the %d must match value1 and value2, as piece_values assigns them for the kind.
const char* equipment_effect_format(uint8_t kind) {
  switch (kind) {
    case EQUIP_WEAPON:
    case EQUIP_PLAIN_WEAPON:
      return kKoreanEdition ? kKoreanRaiseAp.bytes : "Increased AP to %d";
    case EQUIP_MAGIC_WEAPON:
      return kKoreanEdition ? kKoreanRaiseApMa.bytes : "Increased AP to %d,MA to %d";
    case EQUIP_HELM:
    case EQUIP_ARMOUR:
    case EQUIP_SHIELD:
      return kKoreanEdition ? kKoreanRaiseDp.bytes : "Increased DP to %d";
    case EQUIP_MAGIC_ARMOUR:
      return kKoreanEdition ? kKoreanRaiseDpMd.bytes : "Increased DP to %d,MD to %d";
    case EQUIP_RING:
      return kKoreanEdition ? kKoreanRaiseMa.bytes : "Increased MA to %d";
    case EQUIP_NECKLACE:
      return kKoreanEdition ? kKoreanRaiseMaMd.bytes : "Increased MA to %d,MD to %d";
    case EQUIP_BANGLE:
      return kKoreanEdition ? kKoreanRaiseMd.bytes : "Increased MD to %d";
    default:
      return nullptr;
  }
}

std::string item_effect_line(int row) {
  const int entry = bag_entry_of_row(row);
  if (entry < 0 || entry >= BAG_ENTRIES || item_bag[entry].id == EMPTY_BAG_ID) return {};
  const ItemRecord& item = item_record(item_bag[entry].id);
  // An HP and MP item with values 50 and 20 gives "Increased HP to 50,MP to 20" in the English
  // edition.
  return format_effect_line(item_effect_format(item.kind), item.value1, item.value2);
}

std::string equipment_effect_line(int selection, bool worn_slot) {
  // Stays so when the row, slot or hero is not valid, which ends in the empty line below.
  uint8_t id = NO_EQUIPMENT;
  if (worn_slot) {
    const int hero = selected_bag_hero();
    if (hero >= 0 && selection >= 0 && selection < 7) id = character_table[hero].equipment[selection];
  } else {
    const int entry = equipment_entry_of_row(selection);
    if (entry >= 0) id = equipment_bag[entry].id;
  }
  if (id == NO_EQUIPMENT) return {};
  const EquipmentRecord& piece = equipment_record(id);
  return format_effect_line(equipment_effect_format(piece.kind), piece.value1, piece.value2);
}

void reset_items_state() { preview_ap = preview_dp = preview_ma = preview_md = 0; }
