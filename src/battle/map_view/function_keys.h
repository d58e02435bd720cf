#pragma once
// The battle map's function keys: F1 and F2 brightness, F3 sound effects, F4 music, F5 walked
// moves, F6 computer control of the party, F12 a screenshot. Each acts once per press (the
// handler waits for the key's release), except F12, which saves a picture every frame it is
// held. The option keys' rules are the devices' (devices/option_keys.h); every change is
// written to the options file at once.

// Tests the keys in the game's order and acts on every one held.
void handle_function_keys();
// Waits, polling the key without pumping messages, until it is released.
void wait_key_release(int key);
