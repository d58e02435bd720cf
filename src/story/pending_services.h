#pragma once
// TEMPORARY call sites of the services that other parts of the game have not delivered yet:
// the battle's sprite-kind count. Each does nothing and is replaced by the real call as soon as
// that service exists.

namespace pending {

// battle stage files: no sprite kinds loaded (sprite_kind_count = 0).
void clear_sprite_kind_count();

}  // namespace pending
