#pragma once
// The pictures of the battle's command menu and its windows: the six command icons of
// "flymenu.spr" (written by command_menu_writer.cpp) and the first six images of "menubox.spr"
// (the pressed arrows, the special, magic and item lists and the status window), which the
// writer of "menubox.spr" puts before its own.

#include <vector>

#include "databuild/picture_formats.h"

namespace databuild {

// Images 0 .. 5 of "menubox.spr", full-screen pictures, drawn from the layout of the menus.
std::vector<Picture> battle_list_windows();

}  // namespace databuild
