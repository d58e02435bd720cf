#include "devices/cd_player.h"

// Stand-in until the CD service exists: a player without a CD.
CdPlayer::CdPlayer(platform::WindowHandle) {}
CdPlayer::~CdPlayer() { stop(); }
void CdPlayer::stop() {}
void CdPlayer::on_notify() {}
