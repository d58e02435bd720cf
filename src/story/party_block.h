#pragma once
// The party block: the persistent state of the party (characters, town rules, bags, bonuses,
// money) as the setup, save and backup files hold it, byte for byte in this order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/bags.h"
#include "data/character_table.h"
#include "data/town_state.h"

struct PartyBlock {
  CharacterTable characters;
  TownStateTable towns;
  Bag item_bag;
  Bag equipment_bag;
  uint8_t item_bag_count;
  uint8_t equipment_bag_count;
  EquipmentBonusTable bonuses;
  u32_le money;
};

static_assert(sizeof(PartyBlock) == 8326);
static_assert(offsetof(PartyBlock, towns) == 7920);
static_assert(offsetof(PartyBlock, item_bag) == 7960);
static_assert(offsetof(PartyBlock, equipment_bag) == 8020);
static_assert(offsetof(PartyBlock, item_bag_count) == 8080);
static_assert(offsetof(PartyBlock, bonuses) == 8082);
static_assert(offsetof(PartyBlock, money) == 8322);

inline constexpr size_t PARTY_BLOCK_SIZE = sizeof(PartyBlock);

// The block as the program starts (the compiled-in tables).
PartyBlock initial_party_block();
// The block of the live tables.
PartyBlock capture_party_block();
// Replaces the live tables with the block's.
void apply_party_block(const PartyBlock& block);
// Puts the compiled-in tables back (as at program start).
void reset_party_tables();

// The file form: exactly PARTY_BLOCK_SIZE bytes.
std::vector<uint8_t> encode_party_block(const PartyBlock& block);
// Reads a block from the first PARTY_BLOCK_SIZE bytes; nullopt when fewer are given.
std::optional<PartyBlock> decode_party_block(std::span<const uint8_t> bytes);
