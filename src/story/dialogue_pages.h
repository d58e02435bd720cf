#pragma once
// The dialogue boxes: the loaded pages (dialogue_files.h) shown four lines a box, typed out a
// line after the other, in a window at the top of the screen for a member of the travelling
// party and at the bottom for anyone else, each with the speaker's portrait and name. A left
// click goes on to the next box or page once the typing waits; a right click shows the whole
// box at once. typewriter_busy (bitmap_text.h) doubles as the hold flag that stops the typing.
//
// Image slots the caller loads: 2 the window ("window.spr"), 20 + speaker id the portraits
// ("face.spr").

#include <cstdint>

// The display state, cleared by reset_dialogue_state.
extern int16_t dialogue_page;         // the page shown
extern int16_t dialogue_line;         // the line being typed, or the last line shown
extern int16_t dialogue_next_line;    // the first line of the next box
extern int16_t dialogue_box_top;      // the first line of the box shown
extern int16_t dialogue_lines_typed;  // lines completed, counted to find the end of a box
extern int16_t dialogue_page_done;    // 1 once the page's last line has been shown
extern int16_t dialogue_state;        // a DialogueState

enum DialogueState : int16_t {
  DIALOGUE_TYPING = 0,
  DIALOGUE_WAITING = 1,  // for a click
  DIALOGUE_SHOWN_AT_ONCE = 2,
};

inline constexpr int DIALOGUE_WINDOW_SLOT = 2;
inline constexpr int DIALOGUE_PORTRAIT_SLOT = 20;  // + speaker id

// What the boxes read of the town's state. They belong to the town loop; they are defined with
// the dialogue until that loop has its own module.
extern uint8_t party_size;    // heroes travelling: speakers below it use the upper box
extern int16_t town_trigger;  // 0 nothing, 1 talk to talk_partner, 2 enter a building
extern int16_t talk_partner;  // actor index of the person the leader talks to

// Draws the event scene under its dialogue box each frame (the map window at the camera and the
// scene's figures in their last sorted order). Event scenes set it; nullptr draws nothing.
extern void (*event_dialogue_backdrop)();

// Clears the display state and typewriter_busy; every caller does it right after a load and
// before the dialogue's first frame.
void reset_dialogue_state();
// One frame of the dialogue: takes the click (1 left, 2 right, anything else none), then, while
// pages remain, draws the box of the current line and moves the typing on. town selects the
// town's place for the lower box's name. Pages or lines outside the tables end the dialogue.
void run_dialogue_frame(int click, bool town);
// Shows every loaded page over the event scene in a loop of its own, one window message and one
// present a frame (the frame in which the last page ends is not presented). F12 saves a
// screenshot. Returns 1 when the player pressed Esc (English edition: the pages are dropped and
// opening_skipped set), else 0.
uint8_t run_event_dialogue();
// One frame of a town conversation with the click the town loop polled; the loop draws the town
// before it and presents after it. Returns 1 when the conversation is over (town_trigger and
// the talk partner's actor state then 0), else 0.
int16_t run_town_dialogue_page(int click);
