// The save slot and battle backup readers: both kinds of slot file (the first byte picks a town
// or a battle step) and the backup. A file they take must encode back to as many bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "story/save_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  SaveRecord record;
  if (decode_save(bytes, &record) == nullptr && encode_save(record).size() != size) __builtin_trap();
  PartyBlock party;
  BattleBlock battle;
  if (decode_battle_backup(bytes, town_state, &party, &battle) == nullptr &&
      encode_battle_backup(party, battle).size() != size)
    __builtin_trap();
  return 0;
}
