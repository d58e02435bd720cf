#include "story/pending_services.h"

namespace pending {

std::vector<std::string> movies_played;

void clear_sprite_kind_count() {}

int play_movie(const char* path) {
  movies_played.emplace_back(path);
  return 1;
}
int play_movie_mci(const char* path) { return play_movie(path); }

}  // namespace pending
