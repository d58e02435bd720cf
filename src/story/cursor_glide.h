#pragma once
// The cursor glide lives with the engine, so that the battle map shares it.
#include "engine/cursor_glide.h"
