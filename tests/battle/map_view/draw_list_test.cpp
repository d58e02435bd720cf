// The draw list: what is queued, the sort by foot line with its unstable exchange, the
// rectangle hit test, the drawing rule chosen by the figure's state, masking and clipping.

#include "battle/map_view/draw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/map_view/map_view_fixture.h"
#include "devices/window_messages.h"

namespace {

using namespace map_view_test;

// The image slot that holds the test picture. The next one, SLOT + 1, is used for a picture with
// edge pixels, and TearDown frees both.
constexpr int SLOT = 500;

// A w x h picture of one colour code in the slot.
void make_picture(int slot, int w, int h, uint8_t code) {
  // The stream has one code for each pixel, 254 at the end of a row and 253 at the end of the
  // picture. A 4 x 1 picture of code 100 is therefore 100, 100, 100, 100, 254, 253. The colour
  // code must stay below 253 or it would be read as a marker.
  std::vector<uint8_t> stream;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) stream.push_back(code);
    stream.push_back(254);
  }
  stream.push_back(253);
  // The slot is freed first so that it can be filled again when it already holds a picture.
  free_image_block(slot);
  ASSERT_TRUE(alloc_image_slot(slot, static_cast<uint32_t>(stream.size())));
  std::copy(stream.begin(), stream.end(), image_pixels[slot]);
  image_width[slot] = static_cast<uint16_t>(w);
  image_height[slot] = static_cast<uint16_t>(h);
}

// The tests draw into a 640 x 480 buffer in memory and read single pixels back with at(), which
// does not check its coordinates. The buffer starts filled with colour 1, so a pixel that still
// reads 1 was not drawn on. The mouse starts at (0, 0) because drawing the list also reports which
// figure lies under it.
class DrawList : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    set_clip_rect(0, 0, 639, 480);
    screen_.assign(640 * 480, 1);
    view_ = PixelView{screen_.data(), 640, 640, 480};
    mouse_x = mouse_y = 0;
  }
  void TearDown() override {
    free_image_slot(SLOT);
    free_image_slot(SLOT + 1);
    MapViewTest::TearDown();
  }
  uint8_t at(int x, int y) const { return screen_[static_cast<size_t>(y * 640 + x)]; }
  std::vector<uint8_t> screen_;
  PixelView view_;
};

TEST_F(DrawList, SpritesNearTheClipRectangleAreQueuedAndTheListHoldsAHundred) {
  camera_x = 1000;
  camera_y = 500;
  // The margin is 200 pixels. Screen x -200 is queued and -201 is not; on the right 639 + 199 is
  // queued and 639 + 200 is not. Vertically -200 passes and 480 + 200 does not.
  queue_sprite(1000 - 200, 600, SLOT, 3, 0, DRAW_MASKED, 0, 0);
  queue_sprite(1000 - 201, 600, SLOT, 4, 0, DRAW_MASKED, 0, 0);
  queue_sprite(1000 + 639 + 199, 600, SLOT, 5, 0, DRAW_MASKED, 0, 0);
  queue_sprite(1000 + 639 + 200, 600, SLOT, 6, 0, DRAW_MASKED, 0, 0);
  queue_sprite(1100, 500 + 480 + 200, SLOT, 7, 0, DRAW_MASKED, 0, 0);
  queue_sprite(1100, 500 - 200, SLOT, 8, 0, DRAW_MASKED, 0, 0);
  ASSERT_EQ(draw_list_count, 3);
  EXPECT_EQ(draw_list[0].actor, 3);
  EXPECT_EQ(draw_list[1].actor, 5);
  EXPECT_EQ(draw_list[2].actor, 8);
  // Queueing also notes the picture in the actor's entry. A sprite that is turned away leaves the
  // entry as it was.
  EXPECT_EQ(actor_table[3].image_slot, SLOT);
  EXPECT_EQ(actor_table[4].image_slot, 0);
  // Three entries are already there, so 120 more go past the capacity. The surplus is dropped and
  // earlier entries stay.
  for (int i = 0; i < 120; ++i) queue_sprite(1100, 600, SLOT, 1, 0, DRAW_MASKED, 0, 0);
  EXPECT_EQ(draw_list_count, DRAW_LIST_CAPACITY);
}

TEST_F(DrawList, TheSortKeyIsYLessTheUnsignedDepthAndTheExchangeIsNotStable) {
  // The depth is read as an unsigned 16-bit value, so -40 counts as 65536 - 40 = 65496, whereas
  // 32767 stays as it is.
  EXPECT_EQ(draw_key(DrawEntry{0, 100, 0, 0, 0, 0, 0, 0, -40}), 100 - 65496);
  EXPECT_EQ(draw_key(DrawEntry{0, 100, 0, 0, 0, 0, 0, 0, 32767}), 100 - 32767);
  for (auto [y, actor] : {std::pair{5, 1}, {3, 2}, {5, 3}, {1, 4}})
    queue_sprite(0, y, SLOT, actor, 0, DRAW_MASKED, 0, 0);
  sort_draw_list();
  std::vector<int> order;
  for (int i = 0; i < draw_list_count; ++i) order.push_back(draw_list[i].actor);
  // Actors 1 and 3 share y = 5 and come out as 3, 1, the reverse of how they were queued. A stable
  // sort would change which of two figures on the same line is drawn in front.
  EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(DrawList, TheHitIsStrictlyInsideTheRectangleAndTheFrontMostWins) {
  make_picture(SLOT, 48, 64, 100);
  EXPECT_EQ(draw_sprite_list(view_), 255);  // empty
  // The first picture covers x 10 to 58 and y 10 to 74, the second x 30 to 78 and y 20 to 84.
  // Points on these border values miss: x = 57 hits the first and x = 58 no longer does. At (40,
  // 30) both match and the second, which is further down, wins.
  queue_sprite(10, 10, SLOT, 3, 0, DRAW_MASKED, 0, 0);
  queue_sprite(30, 20, SLOT, 4, 0, DRAW_MASKED, 0, 0);
  struct Case {
    int x, y, hit;
  };
  for (const Case c : {Case{10, 20, 255},
                       {11, 20, 3},
                       {57, 20, 3},
                       {58, 30, 4},
                       {40, 30, 4},
                       {20, 10, 255},
                       {20, 11, 3},
                       {77, 83, 4},
                       {78, 50, 255}}) {
    EXPECT_EQ(hit_test_draw_list(c.x, c.y), c.hit) << c.x << "," << c.y;
  }
  mouse_x = 40;
  mouse_y = 30;
  // Drawing tests the mouse position, returns the actor under it and empties the list, so sprites
  // must be queued again for every frame.
  EXPECT_EQ(draw_sprite_list(view_), 4);
  EXPECT_EQ(draw_list_count, 0);
}

TEST_F(DrawList, TheFiguresStateChoosesItsColours) {
  // A code whose four remaps all differ from it and from each other.
  int code = 4;
  // The code is searched for because it depends on the colour tables. The range leaves out the
  // edge codes 2 and 3 below it and the stream markers 253 and 254 above it.
  for (; code < 253; ++code) {
    bool ok = true;
    for (int r = 0; r < 4 && ok; ++r) {
      ok = colour_remaps[r][code] != code;
      for (int q = 0; q < r; ++q) ok = ok && colour_remaps[r][code] != colour_remaps[q][code];
    }
    if (ok) break;
  }
  // If the search fails, code ends at 253, which would end the picture stream early, so the test
  // stops here.
  ASSERT_LT(code, 253);
  make_picture(SLOT, 4, 2, static_cast<uint8_t>(code));
  // The two kinds differ only in control_kind: kind 0 is treated as a figure and kind 1 as an
  // object, which is not recoloured when its side is inert.
  sprite_kind_table[0].control_kind = 0;
  sprite_kind_table[1].control_kind = 3;
  struct Case {
    uint16_t side, status;
    uint8_t turns, buff;
    int kind;
    uint8_t expected;
  };
  const Case cases[] = {
      {SIDE_INERT, 0, 3, BUFF_DEFENCE, 0, colour_remaps[3][code]},  // down beats a buff
      {SIDE_INERT, 0, 0, 0, 1, static_cast<uint8_t>(code)},         // an object looks as it is
      {SIDE_ENEMY, STATUS_CONFUSED, 3, BUFF_ATTACK, 0, colour_remaps[2][code]},
      {SIDE_PARTY, 0, 2, BUFF_DEFENCE, 0, colour_remaps[0][code]},
      {SIDE_PARTY, 0, 2, BUFF_ATTACK, 0, colour_remaps[1][code]},
      {SIDE_PARTY, 0, 0, BUFF_ATTACK, 0, static_cast<uint8_t>(code)},  // no turns left: no buff
  };
  // The cases fix an order of precedence: a down figure takes remap 3 despite its buff, and a
  // confused one takes remap 2 despite its attack buff. Only then does the buff count, with remap
  // 0 for defence and 1 for attack, and only while turns are left.
  for (const Case& c : cases) {
    battle_status_table[3].side = c.side;
    battle_status_table[3].status = c.status;
    battle_status_table[3].turns_left = c.turns;
    battle_status_table[3].buff_kind = c.buff;
    actor_table[3].kind = static_cast<int16_t>(c.kind);
    queue_sprite(100, 100, SLOT, 3, 0, DRAW_MASKED, 0, 0);
    draw_sprite_list(view_);
    EXPECT_EQ(at(101, 100), c.expected) << c.side << " " << c.status;
  }
  sprite_kind_table[1] = SpriteKindRecord{};
}

TEST_F(DrawList, MaskedFiguresHideBehindTheMaskOthersDrawOverIt) {
  make_picture(SLOT, 4, 1, 100);
  // The camera is away from the origin so that map and screen positions differ; the mask is looked
  // up by map position.
  camera_x = 16;
  camera_y = 10;
  // Map pixel (16 + 201, 10 + 50) is covered by mask 1.
  const int bit = (10 + 50) * 2400 + 16 + 201;
  // The mask has one bit per map pixel, 2400 to a row, with the highest bit first. Here bit = 60 *
  // 2400 + 217 = 144217, which is byte 18027 and bit 1 within it, so the value set is 0x40.
  occlusion_masks[1][bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
  queue_sprite(16 + 200, 10 + 50, SLOT, 3, 0, DRAW_MASKED, 1, 0);
  draw_sprite_list(view_);
  EXPECT_EQ(at(200, 50), 100);
  EXPECT_EQ(at(201, 50), 1);
  EXPECT_EQ(at(202, 50), 100);
  queue_sprite(16 + 200, 10 + 50, SLOT, 3, 0, DRAW_MASKED, 0, 0);  // the other layer
  queue_sprite(16 + 300, 10 + 50, SLOT, 3, 0, DRAW_OVER_MASKS, 1, 0);
  draw_sprite_list(view_);
  EXPECT_EQ(at(201, 50), 100);
  EXPECT_EQ(at(301, 50), 100);
  // The outline colour of a highlighted figure goes to its edge pixels (codes 2 and 3).
  actor_highlight[3] = 77;
  // One row with an edge pixel at each end and two body pixels between them: the ends must take
  // colour 77 and the middle must keep 100.
  std::vector<uint8_t> edged = {3, 100, 100, 3, 254, 253};
  free_image_block(SLOT + 1);
  ASSERT_TRUE(alloc_image_slot(SLOT + 1, static_cast<uint32_t>(edged.size())));
  std::copy(edged.begin(), edged.end(), image_pixels[SLOT + 1]);
  image_width[SLOT + 1] = 4;
  image_height[SLOT + 1] = 1;
  queue_sprite(16 + 400, 10 + 60, SLOT + 1, 3, 0, DRAW_MASKED, 0, 0);
  draw_sprite_list(view_);
  EXPECT_EQ(at(400, 60), 77);
  EXPECT_EQ(at(401, 60), 100);
}

TEST_F(DrawList, PicturesAreCutToTheClipRectangle) {
  make_picture(SLOT, 4, 3, 100);
  // Two of the four columns lie left of the screen, so the other two land on x 0 and 1. Without
  // the cut, x = -1 on row 10 would fall on pixel (639, 9).
  draw_sprite_plain(view_, -2, 10, SLOT);
  EXPECT_EQ(at(0, 10), 100);
  EXPECT_EQ(at(1, 10), 100);
  EXPECT_EQ(at(639, 9), 1);  // nothing wrapped onto the row above
  // The fourth column would be x = 640, which in memory is pixel (0, 21), so that pixel must keep
  // the background colour.
  draw_sprite_plain(view_, 637, 20, SLOT);
  EXPECT_EQ(at(637, 20), 100);
  EXPECT_EQ(at(639, 20), 100);  // the clip's right column is drawn
  EXPECT_EQ(at(0, 21), 1);
  // The picture's rows would be 478, 479 and 480. The buffer ends with row 479, so the third must
  // be cut or it would be written past the end.
  draw_sprite_plain(view_, 300, 478, SLOT);
  EXPECT_EQ(at(300, 479), 100);
  // Only the third row is on the screen, at row 0; row 1 must stay untouched.
  draw_sprite_plain(view_, 300, -2, SLOT);
  EXPECT_EQ(at(300, 0), 100);
  EXPECT_EQ(at(300, 1), 1);
  draw_sprite_masked(view_, -10, 10, SLOT, 0, 0);  // wholly off: nothing
  draw_sprite_masked(view_, 200, 480, SLOT, 0, 0);
  const SpriteClip off = clip_sprite(640, 0, 4, 3, 640);
  EXPECT_FALSE(off.visible);
  // A picture larger than the screen is cut on all sides at once: 2 columns and 1 row are skipped
  // at the start, and 480 rows remain.
  const SpriteClip both = clip_sprite(-2, -1, 700, 500, 640);
  EXPECT_TRUE(both.clipped);
  EXPECT_EQ(both.clip.left, 2);
  EXPECT_EQ(both.clip.rows_to_skip, 1);
  EXPECT_EQ(both.clip.width, 639);
  EXPECT_EQ(both.clip.rows, 480);
}

TEST_F(DrawList, ABlendedFigureAtFullAlphaShowsItsOwnColour) {
  make_picture(SLOT, 4, 1, 100);
  actor_blend[3] = 128;
  queue_sprite(50, 50, SLOT, 3, 0, DRAW_BLENDED, 0, 0);
  draw_sprite_list(view_);
  // The blend mixes red, green and blue and then looks the result up in the colour cube, so the
  // expected value goes through the same lookup instead of being taken as code 100.
  EXPECT_EQ(at(51, 50), lookup_colour_cube(palette6_red[100], palette6_green[100], palette6_blue[100]));
  // At alpha 0 the figure adds nothing and the background, colour 1, shows through. The tint then
  // brings red to 63, while green and blue stay those of the background.
  actor_blend[3] = 0;
  blend_tint_red = 63;
  queue_sprite(50, 60, SLOT, 3, 0, DRAW_BLENDED, 0, 0);
  draw_sprite_list(view_);
  EXPECT_EQ(at(51, 60), lookup_colour_cube(63, palette6_green[1], palette6_blue[1]));
}

}  // namespace
