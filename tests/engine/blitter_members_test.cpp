// The blitters as the game calls them: on the display's back buffer, with the tables built from
// a loaded palette, over a picture that is not black, so that the table each member reads is
// the one the game's screens need.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/application.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "platform/display.h"
#include "support/headless_platform.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Colour i of the test palette, 6-bit components that differ per channel.
int red_of(int i) { return i % 64; }
int green_of(int i) { return (i * 3 + 7) % 64; }
int blue_of(int i) { return (i * 5 + 11) % 64; }
// The cube answers a mix of all three components, so that a wrong channel or factor shows.
uint8_t cube_answer(int r, int g, int b) { return static_cast<uint8_t>((r * 7 + g * 3 + b) % 251 + 4); }

Bytes test_palette_file() {
  Bytes f;
  for (int i = 0; i < 256; ++i)
    f.insert(f.end(), {uint8_t(red_of(i)), uint8_t(green_of(i)), uint8_t(blue_of(i))});
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b) f.push_back(cube_answer(r, g, b));
  return f;
}

// What shade table k gives for colour i, by the game's factors (tenths of each component).
uint8_t shaded(int k, int i) {
  static constexpr int factors[10][3] = {{9, 4, 4},  {7, 7, 8}, {4, 4, 9}, {6, 6, 6}, {6, 5, 5},
                                         {10, 6, 4}, {5, 3, 2}, {9, 4, 9}, {4, 9, 9}, {9, 9, 4}};
  return cube_answer(red_of(i) * factors[k][0] / 10, green_of(i) * factors[k][1] / 10,
                     blue_of(i) * factors[k][2] / 10);
}

class BlitterMembers : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    ASSERT_TRUE(decode_palette_file(test_palette_file()));
    build_shade_tables();
    ASSERT_NE(app->display->back_buffer, nullptr);
    ASSERT_EQ(app->display->back_buffer->pitch(), 640);
    // Every pixel of the screen differs from its neighbours and none is black.
    for (size_t i = 0; i < 640 * 480; ++i) pixels()[i] = static_cast<uint8_t>(i * 37 % 251 + 3);
    saved_.assign(pixels(), pixels() + 640 * 480);
  }
  uint8_t* pixels() { return app->display->back_buffer->bytes().data(); }
  uint8_t at(int x, int y) { return pixels()[static_cast<size_t>(y) * 640 + x]; }
  uint8_t before(int x, int y) { return saved_[static_cast<size_t>(y) * 640 + x]; }
  Bytes saved_;
};

// The map's figures shade with table 4, the windows' shadows with table 1.
TEST_F(BlitterMembers, EachMemberShadesWithItsOwnTable) {
  const Bytes stream = {1, 2, 1, 2, 1, 2, 1, 2, 254, 3, 3, 3, 3, 253};
  const Bytes mask(300 * 4, 0);
  const MaskCursor cursor{mask, 0, 300, 0};
  const RleClip clip{0, 0, 7, 2, 640};
  struct Case {
    const char* member;
    void (*draw)(const Bytes&, const MaskCursor&, const RleClip&, int64_t);
    int table;
    int shaded_codes;  // 1: code 1 only; 2: codes 1 and 2; 3: codes 1 to 3
  } cases[] = {
      {"draw_rle_masked_shadow",
       [](const Bytes& s, const MaskCursor& m, const RleClip&, int64_t at) {
         draw_rle_masked_shadow(s, at, m);
       },
       4, 2},
      {"draw_rle_masked_shadow_clipped",
       [](const Bytes& s, const MaskCursor& m, const RleClip& c, int64_t at) {
         draw_rle_masked_shadow_clipped(s, at, m, c);
       },
       4, 2},
      {"draw_rle_masked_outline",
       [](const Bytes& s, const MaskCursor& m, const RleClip&, int64_t at) {
         draw_rle_masked_outline(s, at, m, 200);
       },
       4, 1},
      {"draw_rle_masked_outline_clipped",
       [](const Bytes& s, const MaskCursor& m, const RleClip& c, int64_t at) {
         draw_rle_masked_outline_clipped(s, at, m, c, 200);
       },
       4, 1},
      {"draw_rle_xy_shadow",
       [](const Bytes& s, const MaskCursor&, const RleClip&, int64_t at) {
         draw_rle_xy_shadow(s, static_cast<int>(at % 640), static_cast<int>(at / 640));
       },
       1, 3},
  };
  int row = 10;
  for (const Case& c : cases) {
    const int x0 = 33;
    c.draw(stream, cursor, clip, static_cast<int64_t>(row) * 640 + x0);
    for (int x = 0; x < 8; ++x) {
      const int code = x % 2 == 0 ? 1 : 2;
      const bool shade = code <= c.shaded_codes;
      const uint8_t want = shade ? shaded(c.table, before(x0 + x, row)) : c.shaded_codes == 1 ? 200 : 0;
      if (!shade && c.shaded_codes != 1) continue;
      EXPECT_EQ(at(x0 + x, row), want) << c.member << " column " << x;
    }
    for (int x = 0; x < 4; ++x) {
      const uint8_t want = c.shaded_codes == 3   ? shaded(c.table, before(x0 + x, row + 1))
                           : c.shaded_codes == 1 ? 200
                                                 : before(x0 + x, row + 1);
      EXPECT_EQ(at(x0 + x, row + 1), want) << c.member << " code 3, column " << x;
    }
    row += 4;
  }
}

class TintedBlit : public BlitterMembers {
 protected:
  void SetUp() override {
    BlitterMembers::SetUp();
    create_map_surface_and_masks();
    saved_width_ = map_width;
    std::memset(occlusion_masks[0], 0, MAP_MASK_BYTES);
    std::memset(occlusion_masks[1], 0, MAP_MASK_BYTES);
    // A picture of two rows of four colour pixels.
    const Bytes picture = {40, 41, 42, 43, 254, 44, 45, 46, 47, 253};
    free_image_block(SLOT);
    ASSERT_TRUE(alloc_image_slot(SLOT, static_cast<uint32_t>(picture.size())));
    std::memcpy(image_pixels[SLOT], picture.data(), picture.size());
    image_width[SLOT] = 4;
    image_height[SLOT] = 2;
  }
  void TearDown() override {
    free_image_slot(SLOT);
    camera_x = camera_y = 0;
    map_width = saved_width_;
    BlitterMembers::TearDown();
  }
  static void set_mask_bit(int layer, int64_t index) {
    occlusion_masks[layer][index >> 3] |= mask_bits[index & 7];
  }
  // The blend of the picture's colour over the pixel at alpha 128: the picture's colour.
  static uint8_t own_colour(int code) { return cube_answer(red_of(code), green_of(code), blue_of(code)); }
  static constexpr int SLOT = 900;
  uint16_t saved_width_ = 0;
};

// The mask bit under the picture's top-left pixel is that of map pixel (x + camera_x, y +
// camera_y), in rows of map_width bits; the layer picks the mask, and a flag of -1 ignores it.
TEST_F(TintedBlit, TheGameCallsItWithTheCameraTheMapWidthTheLayerAndTheFlag) {
  map_width = 1200;  // not the preset: the rows of the mask index come from the map's width
  camera_x = 300;
  camera_y = 77;
  const int x = 20, y = 30;
  const int64_t top_left = static_cast<int64_t>(y + camera_y) * map_width + (x + camera_x);
  set_mask_bit(1, top_left + 1);              // covers column 1 of row 0
  set_mask_bit(1, top_left + map_width + 2);  // covers column 2 of row 1
  set_mask_bit(0, top_left + 3);              // layer 0 covers column 3 of row 0

  struct Case {
    int layer, flag;
    bool covered[2][4];
  } cases[] = {
      {1, 0, {{false, true, false, false}, {false, false, true, false}}},
      {0, 0, {{false, false, false, true}, {false, false, false, false}}},
      {1, -1, {{false, false, false, false}, {false, false, false, false}}},
  };
  for (const Case& c : cases) {
    std::memcpy(pixels(), saved_.data(), saved_.size());
    blit_image_tinted(x, y, SLOT, 128, c.layer, 0, 0, 0, c.flag);
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
        const uint8_t want =
            c.covered[row][column] ? before(x + column, y + row) : own_colour(40 + row * 4 + column);
        EXPECT_EQ(at(x + column, y + row), want)
            << "layer " << c.layer << " flag " << c.flag << " at " << column << "," << row;
      }
    }
  }
}

// Alpha 0 keeps what lies under the picture, with the deltas added to each component.
TEST_F(TintedBlit, AlphaZeroBrightensWhatLiesUnderThePicture) {
  const int x = 100, y = 200;
  blit_image_tinted(x, y, SLOT, 0, 0, 10, -3, 2, -1);
  for (int column = 0; column < 4; ++column) {
    const uint8_t under = before(x + column, y);
    EXPECT_EQ(at(x + column, y),
              cube_answer(std::min(red_of(under) + 10, 63), std::max(green_of(under) - 3, 0),
                          std::min(blue_of(under) + 2, 63)))
        << column;
  }
}

// The grey-out steps run over the surfaces: toward grey from the surface's own pixels, back
// from grey from the saved screen's.
TEST_F(BlitterMembers, TheGreyOutStepsReadTheSurfaceAndThenTheSavedScreen) {
  allocate_screen_buffer();
  platform::Surface* surface = create_offscreen_surface(640, 480);
  ASSERT_NE(surface, nullptr);
  for (size_t i = 0; i < 640 * 480; ++i) {
    surface->bytes()[i] = static_cast<uint8_t>(i % 7 + 20);
    screen_buffer[i] = static_cast<uint8_t>(i % 5 + 60);
  }
  for (int j = 0; j < 256; ++j) {
    fade_red[j] = static_cast<int16_t>(palette_red[j] >> 2);
    fade_green[j] = static_cast<int16_t>(palette_green[j] >> 2);
    fade_blue[j] = static_cast<int16_t>(palette_blue[j] >> 2);
    fade_grey[j] = static_cast<int16_t>((fade_red[j] + fade_green[j] + fade_blue[j]) / 3);
  }
  const int p = 640 * 3 + 9;  // a pixel of colour 20 + (p % 7) on the surface, 60 + (p % 5) saved
  const int on_surface = p % 7 + 20, saved = p % 5 + 60;
  EXPECT_EQ(fade_to_grey_step(surface, 640 * 480), 0);
  EXPECT_EQ(surface->bytes()[p], cube_answer(red_of(on_surface), green_of(on_surface), blue_of(on_surface)))
      << "the first step draws the surface's own colours";
  // Toward grey: each working component moved one step toward the grey.
  const int16_t red_after_one = fade_red[saved];
  EXPECT_EQ(std::abs(red_after_one - fade_grey[saved]),
            std::max(std::abs(red_of(saved) - fade_grey[saved]) - 1, 0));
  // The next step reads the surface again: the colour the first step left there.
  const uint8_t drawn = surface->bytes()[p];
  const uint8_t second = cube_answer(fade_red[drawn], fade_green[drawn], fade_blue[drawn]);
  EXPECT_EQ(fade_to_grey_step(surface, 640 * 480), 0);
  EXPECT_EQ(surface->bytes()[p], second);
  int steps = 2;
  while (fade_to_grey_step(surface, 640 * 480) == 0) ASSERT_LT(++steps, 70);
  // Back: the pixels now come from the saved screen.
  EXPECT_EQ(fade_from_grey_step(surface, 640 * 480), 0);
  EXPECT_EQ(surface->bytes()[p], cube_answer(fade_grey[saved], fade_grey[saved], fade_grey[saved]))
      << "drawn from screen_buffer, not from the surface";
  steps = 1;
  while (fade_from_grey_step(surface, 640 * 480) == 0) ASSERT_LT(++steps, 70);
  EXPECT_EQ(surface->bytes()[p], cube_answer(red_of(saved), green_of(saved), blue_of(saved)));
  EXPECT_EQ(surface->bytes()[p + 1],
            cube_answer(red_of(60 + (p + 1) % 5), green_of(60 + (p + 1) % 5), blue_of(60 + (p + 1) % 5)));
  release_offscreen_surface(surface);
  free_screen_buffer();
}

}  // namespace
