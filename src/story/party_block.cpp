/*
 * Moves the party's persistent state as one PartyBlock value between the live tables, the
 * compiled-in start tables and raw bytes. Capturing and applying mirror each other field by field,
 * so a field added to the struct must be added to both, and to the initial block, or it is dropped
 * on the way.
 */
#include "story/party_block.h"

#include <cstring>

PartyBlock initial_party_block() {
  PartyBlock block;
  block.characters = initial_character_table;
  block.towns = initial_town_state;
  block.item_bag = initial_item_bag;
  block.equipment_bag = initial_equipment_bag;
  block.item_bag_count = initial_item_bag_count;
  block.equipment_bag_count = initial_equipment_bag_count;
  block.bonuses = initial_equipment_bonus_table;
  block.money = 0;
  return block;
}

PartyBlock capture_party_block() {
  PartyBlock block;
  block.characters = character_table;
  block.towns = town_state;
  block.item_bag = item_bag;
  block.equipment_bag = equipment_bag;
  block.item_bag_count = item_bag_count;
  block.equipment_bag_count = equipment_bag_count;
  block.bonuses = equipment_bonus_table;
  block.money = money;
  return block;
}

void apply_party_block(const PartyBlock& block) {
  character_table = block.characters;
  town_state = block.towns;
  item_bag = block.item_bag;
  equipment_bag = block.equipment_bag;
  item_bag_count = block.item_bag_count;
  equipment_bag_count = block.equipment_bag_count;
  equipment_bonus_table = block.bonuses;
  money = block.money;
}

void reset_party_tables() { apply_party_block(initial_party_block()); }

std::vector<uint8_t> encode_party_block(const PartyBlock& block) {
  std::vector<uint8_t> bytes(PARTY_BLOCK_SIZE);
  // The struct is its own file form: the header's asserts pin it to 8326 bytes, so one copy of
  // memory writes the whole layout.
  std::memcpy(bytes.data(), &block, PARTY_BLOCK_SIZE);
  return bytes;
}

std::optional<PartyBlock> decode_party_block(std::span<const uint8_t> bytes) {
  if (bytes.size() < PARTY_BLOCK_SIZE) return std::nullopt;
  PartyBlock block;
  std::memcpy(&block, bytes.data(), PARTY_BLOCK_SIZE);
  return block;
}
