#pragma once
// The numbers that float over figures after a blow, a cost or a gain: each lives in an actor
// slot just after the last actor (its facing holds the value, 0 for "MISS"; x and y the map
// position of the text) and bounces for 26 frames over the frozen scene.

#include <cstdint>

inline constexpr int FLOATING_NUMBER_FRAMES = 26;

extern uint16_t floating_number_count;

void reset_floating_number_state();

// The slot the next number would take: actor_count + floating_number_count, or -1 when that
// slot lies past the table or on a fixed slot (such a number is not queued).
int next_floating_number_slot();
// Queues value over the actor: x = its x + half its first image's width + its kind's
// draw_offset_x - 4 x the characters of the value in decimal (16 for "MISS"), y = its y - 80.
void queue_floating_number(int value, int actor);
// Shows every queued number for 26 frames in the palette colour and empties the queue.
void show_floating_numbers(uint8_t colour);
