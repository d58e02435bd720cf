#pragma once
// The nineteen town visits of the story, in story order: the files of each town, its music,
// inn price, shop stocks, the leader's start and the town's people and doors. The same in both
// editions. The exit rule of each visit travels in town_state (town_state.h).

#include <cstdint>

inline constexpr int TOWN_COUNT = 19;
inline constexpr int TOWN_SPRITE_FILES_MAX = 10;
inline constexpr int TOWN_SPRITE_FILE_COUNT = 6;   // every record uses its first six
inline constexpr int TOWN_BUILDING_PICTURES = 12;  // interior and front per building kind 0 .. 5
inline constexpr int TOWN_ITEM_STOCK_MAX = 20;
inline constexpr int TOWN_EQUIPMENT_STOCK_MAX = 25;
inline constexpr int TOWN_BAR_STOCK_MAX = 10;
inline constexpr int TOWN_SOUNDS = 6;  // "talvsndt.snf" sounds in sound slots 1 .. 6

// Image slots the six sprite files load from.
inline constexpr uint16_t TOWN_FACE_SLOT = 20;
inline constexpr uint16_t TOWN_DOOR_SLOT = 70;
inline constexpr uint16_t TOWN_ICON_SLOT = 80;
inline constexpr uint16_t TOWN_LEADER_SLOT = 180;
inline constexpr uint16_t TOWN_STANDING_SLOT = 290;
inline constexpr uint16_t TOWN_PEOPLE_SLOT = 430;

struct TownSpriteFile {
  const char* file;
  uint16_t first_slot;
};

// Which goods a shop offers: the first stock_counts[k] ids of its list.
inline constexpr int STOCK_ITEM_SHOP = 0;
inline constexpr int STOCK_WEAPON_SHOP = 1;
inline constexpr int STOCK_BAR = 2;

struct TownRecord {
  uint8_t shop_set;                 // greeting set and shop pictures of its shops
  uint8_t party_size;               // heroes travelling in this visit
  char name[10];                    // NUL-padded; the town save header shows it
  const char* map_file;             // under "map\"
  const char* walker_file;          // ".pth"
  const char* door_file;            // ".dor"
  const char* dialogue_index_file;  // ".hed"
  const char* dialogue_text_file;   // ".dat"
  int32_t cd_first;                 // plays tracks cd_first + 1 and cd_last + 1
  int32_t cd_last;
  int32_t inn_price;  // dinas a night
  uint8_t sprite_file_count;
  TownSpriteFile sprite_files[TOWN_SPRITE_FILES_MAX];
  const char* building_pictures[TOWN_BUILDING_PICTURES];  // kind k: [2k] interior, [2k + 1] front
  uint8_t stock_counts[3];                                // STOCK_*
  uint8_t item_stock[TOWN_ITEM_STOCK_MAX];
  uint8_t equipment_stock[TOWN_EQUIPMENT_STOCK_MAX];
  uint8_t bar_stock[TOWN_BAR_STOCK_MAX];  // item ids
  uint8_t entry_conversation;             // conversation played on entry
  uint8_t entry_conversation_on;          // 1: play it
  int16_t leader_facing;                  // 1 .. 8
  int16_t start_x;                        // the leader's start cell
  int16_t start_y;
  int16_t doors;    // door records used (at most 10)
  int16_t walkers;  // actors: the leader and walkers - 1 people
  uint16_t sound_ids[TOWN_SOUNDS];
  int16_t conversation_mode;  // 0 everybody talks; 1 the last person (walkers - 1) does not
};

// Indexed by the town number the scenario names (0 .. 18).
extern const TownRecord town_table[TOWN_COUNT];
