/*
 * Compares the spell and special attack tables, entry by entry, with expected values written out
 * here. It then checks the numbering that puts both into one range of action codes, and how an
 * effect kind selects its handling and its need for a target. The expected rows stand in id order,
 * so a row's position is the id under test.
 */
#include "battle/commands/action_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A new id needs a row at its own position. One row too many does not compile, but one too few
// leaves a null name at the end, which strlen cannot take.
struct ExpectedAction {
  const char* name;
  int power, cost, effect_kind;
};

// Every spell as the game defines it: name, power, MP cost, effect kind.
constexpr ExpectedAction kSpells[MAGIC_COUNT] = {
    {"Fire Ball", 20, 10, 0},       {"Fire Wall", 40, 20, 7},      {"Fire Bomb", 80, 60, 6},
    {"Fire Phoenix", 120, 120, 6},  {"Effreit", 255, 100, 15},     {"Lamu", 255, 150, 16},
    {"Dao", 255, 200, 17},          {"Lightning Bolt", 25, 15, 0}, {"Double Lightning", 50, 25, 0},
    {"Thunder Bolt", 30, 20, 0},    {"Mega Thunder", 80, 40, 23},  {"Giga Thunder", 150, 130, 6},
    {"Hell Fire", 200, 150, 6},     {"Dark Stone", 250, 200, 6},   {"Dark Confusion", 255, 30, 11},
    {"Amarggedon", 300, 250, 6},    {"Healing", 15, 20, 2},        {"Recovery", 40, 40, 12},
    {"Bless", 70, 150, 13},         {"Protection", 100, 60, 5},    {"Blade", 150, 70, 8},
    {"Clone", 255, 150, 1},         {"Confusion", 255, 20, 14},    {"Turn Undead", 255, 300, 4},
    {"Armekia Lance", 300, 250, 6}, {"Dark Striker", 300, 0, 6},   {"Big Confusion", 330, 0, 11},
    {"Dark Thunder", 360, 0, 6},    {"Light Of Dark", 390, 0, 6},
};

// Every special attack: name, power, HP cost, effect kind.
constexpr ExpectedAction kSpecials[SPECIAL_ATTACK_COUNT] = {
    {"Power Wave", 25, 10, 255},    {"Mega Wave", 50, 30, 21},          {"Flame Wave", 100, 80, 18},
    {"Ultra Wave", 150, 120, 7},    {"Dreus Wave", 300, 200, 6},        {"Raisha Wave", 300, 200, 6},
    {"Idos Wave", 300, 200, 6},     {"Gruyas Wave", 300, 200, 6},       {"Porntes Wave", 300, 200, 6},
    {"Hunting Eyes", 30, 15, 0},    {"Sniper Missile", 60, 30, 255},    {"Eagle Arrow", 120, 80, 19},
    {"Pares Revenge", 240, 150, 6}, {"Sereyanne Revenge", 240, 150, 6}, {"Flare Power", 35, 15, 255},
    {"Iron Cross", 70, 30, 25},     {"Metal Clash", 140, 110, 18},      {"Argon Quake", 280, 220, 6},
    {"Cshare Power", 280, 220, 6},  {"Erikan Attack", 280, 220, 6},     {"Murekan Rider", 280, 220, 6},
    {"Flare Beam", 35, 25, 255},    {"Mega Blaster", 70, 50, 21},       {"Clash Energy", 140, 100, 18},
    {"Hermes Energy", 280, 250, 6}, {"Guile Wave", 280, 250, 6},
};

// The name field holds the name and zeros after it, never anything else.
void expect_padded_name(const char (&field)[20], const char* name, int row) {
  // The expected name must fit the 20 bytes. "Sereyanne Revenge" has 17 characters, so bytes 17 to
  // 19 must be zero.
  const size_t n = std::strlen(name);
  EXPECT_EQ(std::string(field, n), name) << "row " << row;
  for (size_t i = n; i < sizeof field; ++i) EXPECT_EQ(field[i], 0) << "row " << row << " byte " << i;
}

TEST(ActionTables, EverySpellAsDefined) {
  for (int id = 0; id < MAGIC_COUNT; ++id) {
    const MagicRecord& m = magic_table[id];
    const ExpectedAction& e = kSpells[id];
    expect_padded_name(m.name, e.name, id);
    EXPECT_EQ(m.power, e.power) << id;
    EXPECT_EQ(m.mp_cost, e.cost) << id;
    // Power and cost are each held twice in a spell's record, and both copies must start out
    // equal.
    EXPECT_EQ(m.base_power, e.power) << id;
    EXPECT_EQ(m.base_mp_cost, e.cost) << id;
    EXPECT_EQ(m.effect_kind, e.effect_kind) << id;
  }
}

TEST(ActionTables, EverySpecialAttackAsDefined) {
  for (int id = 0; id < SPECIAL_ATTACK_COUNT; ++id) {
    const SpecialAttackRecord& s = special_attack_table[id];
    const ExpectedAction& e = kSpecials[id];
    expect_padded_name(s.name, e.name, id);
    EXPECT_EQ(s.power, e.power) << id;
    EXPECT_EQ(s.cost, e.cost) << id;
    EXPECT_EQ(s.effect_kind, e.effect_kind) << id;
  }
}

TEST(ActionTables, ActionCodesFollowTheBasicActions) {
  // Codes 0 to 4 are left to the basic actions. The 26 special attacks take 5 to 30 and the 29
  // spells 31 to 59, so adding an entry to either table calls for new numbers here.
  EXPECT_EQ(special_action_code(0), 5);
  EXPECT_EQ(special_action_code(SPECIAL_ATTACK_COUNT - 1), 30);
  EXPECT_EQ(magic_action_code(0), 31);
  EXPECT_EQ(magic_action_code(MAGIC_COUNT - 1), 59);
}

TEST(ActionTables, EachEffectKindHasItsHandling) {
  // Covers the kinds used by the two tables above as well as unused ones such as 3, 20 and 254,
  // which must map to no handling. Kind 255 is damage although its neighbour 254 is nothing.
  const struct {
    int kind;
    EffectHandling handling;
  } cases[] = {
      {0, HANDLING_DAMAGE},      {1, HANDLING_CLONE},   {2, HANDLING_HEAL},     {3, HANDLING_NONE},
      {4, HANDLING_TURN_UNDEAD}, {5, HANDLING_BUFF},    {6, HANDLING_DAMAGE},   {7, HANDLING_DAMAGE},
      {8, HANDLING_BUFF},        {9, HANDLING_NONE},    {10, HANDLING_NONE},    {11, HANDLING_CONFUSE},
      {12, HANDLING_HEAL},       {13, HANDLING_HEAL},   {14, HANDLING_CONFUSE}, {15, HANDLING_SUMMON},
      {16, HANDLING_SUMMON},     {17, HANDLING_SUMMON}, {18, HANDLING_DAMAGE},  {19, HANDLING_DAMAGE},
      {20, HANDLING_NONE},       {21, HANDLING_DAMAGE}, {22, HANDLING_NONE},    {23, HANDLING_DAMAGE},
      {24, HANDLING_NONE},       {25, HANDLING_DAMAGE}, {26, HANDLING_NONE},    {254, HANDLING_NONE},
      {255, HANDLING_DAMAGE}};
  for (const auto& c : cases) {
    EXPECT_EQ(effect_handling(static_cast<uint16_t>(c.kind)), c.handling) << c.kind;
  }
  // The need for a target does not follow from the handling: 12 and 13 both heal, yet only 13 goes
  // without one, and 6 and 0 differ in the same way among damage. The loop therefore tries all
  // values of a byte.
  for (int kind = 0; kind < 256; ++kind) {
    EXPECT_EQ(effect_needs_no_target(static_cast<uint16_t>(kind)), kind == 6 || kind == 11 || kind == 13)
        << kind;
  }
}

}  // namespace
