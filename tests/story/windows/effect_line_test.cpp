// The description line the bag windows print under the bag.
#include "story/windows/effect_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/bag_view.h"
#include "data/bags.h"
#include "devices/application.h"
#include "engine/bitmap_text.h"
#include "engine/palette.h"
#include "story/party_block.h"
#include "support/headless_platform.h"

namespace {

class EffectLine : public test::GameDisplayTest {
 protected:
  // The tests fill the global bag tables and the bag view, so both are cleared here before the
  // base class closes the display.
  void TearDown() override {
    reset_party_tables();
    reset_bag_view();
    test::GameDisplayTest::TearDown();
  }
};

TEST_F(EffectLine, TheDescriptionIsDrawnUnderTheBagInTheTextColour) {
  std::memset(font_ascii, 0, sizeof font_ascii);
  font_ascii[int{'I'}][0] = 0x80;
  font_ascii[int{'H'}][0] = 0x80;
  ui_text_colour = 77;
  item_bag.fill(EMPTY_BAG_ENTRY);
  item_bag[0] = {0, 1};
  item_bag_count = 1;
  reset_bag_view();
  print_item_effect(0);
  const uint8_t* pixels = app->display->back_buffer->bytes().data();
  EXPECT_EQ(pixels[EFFECT_LINE_Y * 640 + EFFECT_LINE_X], 77);
}

TEST_F(EffectLine, AnEmptyRowPrintsNothing) {
  item_bag.fill(EMPTY_BAG_ENTRY);
  item_bag_count = 0;
  equipment_bag.fill(EMPTY_BAG_ENTRY);
  equipment_bag_count = 0;
  reset_bag_view();
  // A marker that survives only if both calls leave the shared print buffer alone.
  std::strcpy(print_buffer, "before");
  print_item_effect(0);
  print_equipment_effect(0, false);
  EXPECT_STREQ(print_buffer, "before");
}

}  // namespace
