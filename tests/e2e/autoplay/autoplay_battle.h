#pragma once
// The autoplay's battle steps: the party handed to the computer (F6) and whatever waits for a
// click clicked through, until the battle is won.

// Called at every input poll while a battle step runs.
void autoplay_battle_poll();
