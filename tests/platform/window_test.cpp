/*
 * Checks the game window's message queue and the way messages reach the window procedure. Scripts,
 * posts and pointer warps feed the queue; get_message takes messages out, and dispatch_message
 * hands them to the procedure, which records them in a shared list. The tests therefore look at
 * two places: the queue for what was posted, and the list for what the procedure was given.
 * Creating and destroying the window call the procedure directly, without passing through the
 * queue.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/headless_platform.h"

namespace {

using platform::Message;
using platform::MessageId;

// What the procedure was given, in order. It is global because the procedure is a plain function
// with no access to the fixture.
std::vector<Message> seen;

// Records before passing the message on. The default procedure may send further messages back
// here, and this order lists them after the one that caused them.
intptr_t recording_proc(platform::WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam) {
  seen.push_back({window, id, wparam, lparam});
  return platform::default_window_proc(window, id, wparam, lparam);
}

class WindowTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    // Must come before create_window, which calls the procedure before it returns; clearing later
    // would lose the create message that the tests count as seen[0].
    seen.clear();
    window = platform::create_window("Talvorn", recording_proc);
    ASSERT_NE(window, 0u);
  }
  // Empties the queue without dispatching, so the procedure sees nothing and the recorded list
  // stays as it was.
  std::vector<Message> drain() {
    std::vector<Message> out;
    Message m;
    while (platform::peek_message()) {
      platform::get_message(&m);
      out.push_back(m);
    }
    return out;
  }
  platform::WindowHandle window = 0;
};

TEST_F(WindowTest, CreationIsSeenByTheProcedureBeforeCreateWindowReturns) {
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, MessageId::create);
  EXPECT_EQ(seen[0].window, window);
  EXPECT_EQ(platform::current_window(), window);
  // A second window is refused with the null handle while the first one exists.
  EXPECT_EQ(platform::create_window("again", recording_proc), 0u) << "there is one game window";
}

TEST_F(WindowTest, GetMessageHandsOutOneMessageAtATimeInOrder) {
  platform::post_message(window, MessageId::left_down, 1, 0);
  platform::post_message(window, MessageId::left_up, 0, 0);
  Message m;
  ASSERT_TRUE(platform::get_message(&m));
  EXPECT_EQ(m.id, MessageId::left_down);
  ASSERT_TRUE(platform::peek_message()) << "peeking removes nothing";
  ASSERT_TRUE(platform::get_message(&m));
  EXPECT_EQ(m.id, MessageId::left_up);
  EXPECT_FALSE(platform::peek_message());
  EXPECT_FALSE(platform::get_message(&m));
}

TEST_F(WindowTest, ConsecutiveMouseMovesMergeIntoTheNewest) {
  platform::post_message(window, MessageId::mouse_move, 0, platform::make_mouse_lparam(1, 2));
  platform::post_message(window, MessageId::mouse_move, 0, platform::make_mouse_lparam(3, 4));
  platform::post_message(window, MessageId::left_down, 1, 0);
  platform::post_message(window, MessageId::mouse_move, 0, platform::make_mouse_lparam(5, 6));
  platform::post_message(window, MessageId::mouse_move, 0, platform::make_mouse_lparam(639, 479));
  std::vector<Message> got = drain();
  // Five posts become three messages: (1, 2) gives way to (3, 4), and (5, 6) to (639, 479). The
  // button press between them keeps the two runs apart, so the click still follows the position it
  // was made at.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].id, MessageId::mouse_move);
  EXPECT_EQ(platform::mouse_lparam_x(got[0].lparam), 3);
  EXPECT_EQ(platform::mouse_lparam_y(got[0].lparam), 4);
  EXPECT_EQ(got[1].id, MessageId::left_down);
  EXPECT_EQ(platform::mouse_lparam_x(got[2].lparam), 639);
  EXPECT_EQ(platform::mouse_lparam_y(got[2].lparam), 479);
}

TEST_F(WindowTest, PostingFromManyThreadsLosesNothing) {
  // 4 * 500 = 2000 messages are expected. Mouse moves wouldn't do here, as neighbouring ones
  // merge.
  constexpr int THREADS = 4, EACH = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    // t is captured by copy because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < EACH; ++i) platform::post_message(window, MessageId::cd_notify, 1, t);
    });
  }
  // Every thread must be finished before the queue is emptied, or late posts would be missing from
  // the count.
  for (auto& t : threads) t.join();
  EXPECT_EQ(drain().size(), static_cast<size_t>(THREADS * EACH));
}

TEST_F(WindowTest, TheQuitMessageEndsGetMessageAndDispatchesNothing) {
  platform::post_quit_message(0);
  Message m;
  EXPECT_FALSE(platform::get_message(&m));
  // get_message returns false for an empty queue too; only the filled-in message tells that this
  // was the quit.
  EXPECT_EQ(m.id, MessageId::quit);
  EXPECT_EQ(platform::dispatch_message(m), 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WindowTest, AltF4ClosesTheWindowThroughTheCloseCommand) {
  test::run_script("0 altf4\n");
  Message m;
  ASSERT_TRUE(platform::get_message(&m));
  EXPECT_EQ(m.id, MessageId::sys_key_down);
  EXPECT_EQ(m.wparam, static_cast<uintptr_t>(platform::KEY_F4));
  platform::dispatch_message(m);
  // One dispatch runs the whole chain: the key message leads to the close command, and that to the
  // destruction. With the create message from SetUp this makes four.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].id, MessageId::sys_key_down);
  EXPECT_EQ(seen[2].id, MessageId::sys_command);
  EXPECT_EQ(seen[2].wparam, platform::SYS_CLOSE);
  EXPECT_EQ(seen[3].id, MessageId::destroy);
  EXPECT_EQ(platform::current_window(), 0u);
}

TEST_F(WindowTest, AltThenF4FromTheKeyboardIsAltF4) {
  test::run_script("0 key ALT down\n0 press F4\n");
  std::vector<Message> got = drain();
  // ALT going down adds no message of its own; the queue holds just the system key message for F4.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MessageId::sys_key_down);
}

TEST_F(WindowTest, KeyStateIsCurrentWithoutTakingMessages) {
  test::run_script("0 move 10 20\n0 key SPACE down\n");
  EXPECT_TRUE(platform::is_key_down(platform::KEY_SPACE));
  EXPECT_FALSE(platform::is_key_down(platform::KEY_ESCAPE));
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 1u) << "the key poll left the mouse move for the pump";
  EXPECT_EQ(got[0].id, MessageId::mouse_move);
}

TEST_F(WindowTest, MouseButtonsAreKeysToo) {
  test::run_script("0 ldown\n5 lup\n");
  EXPECT_TRUE(platform::is_key_down(platform::KEY_LBUTTON));
  // The loop neither sleeps nor takes messages, so asking for the key state must be enough to see
  // the release in the end.
  while (platform::is_key_down(platform::KEY_LBUTTON)) {
  }
  EXPECT_FALSE(platform::is_key_down(platform::KEY_RBUTTON));
}

TEST_F(WindowTest, WarpingClampsAndReportsAMove) {
  platform::warp_pointer(700, -5);
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 1u);
  // 700 is cut to 639, the last column, and -5 to 0; the move is reported with the cut values.
  EXPECT_EQ(platform::mouse_lparam_x(got[0].lparam), 639);
  EXPECT_EQ(platform::mouse_lparam_y(got[0].lparam), 0);
}

TEST_F(WindowTest, MessagesForAWindowThatIsGoneGoNowhere) {
  platform::post_message(window, MessageId::left_down, 1, 0);
  platform::destroy_window(window);
  // Counted after the destruction, which is itself recorded. The click posted before it must not
  // reach the procedure any more.
  size_t before = seen.size();
  Message m;
  while (platform::get_message(&m)) platform::dispatch_message(m);
  EXPECT_EQ(seen.size(), before);
  platform::destroy_window(window);  // harmless a second time
}

}  // namespace
