#pragma once
// A rectangle of the 640 x 480 screen as the screens' layout tables hold it, and the data-set
// builder draws by: bounds inclusive, as the game tests its clicks.

struct ScreenRect {
  int left, top, right, bottom;

  constexpr bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
};

struct ScreenPoint {
  int x, y;
};
