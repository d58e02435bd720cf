#pragma once
// TEMPORARY call sites of the services that other parts of the game have not delivered yet:
// the movie players and the battle's sprite-kind count. Each does nothing (the movies are only
// noted) and is replaced by the real call, under the same name without `pending::`, as soon as
// that service exists.

#include <string>
#include <vector>

namespace pending {

// battle stage files: no sprite kinds loaded (sprite_kind_count = 0).
void clear_sprite_kind_count();

// movies: the paths of the movies asked for, in order.
extern std::vector<std::string> movies_played;
int play_movie(const char* path);
int play_movie_mci(const char* path);

}  // namespace pending
