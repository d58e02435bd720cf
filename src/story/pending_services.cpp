/*
 * Provides an empty function: calling it returns at once and changes nothing.
 */
#include "story/pending_services.h"

namespace pending {

void clear_sprite_kind_count() {}

}  // namespace pending
