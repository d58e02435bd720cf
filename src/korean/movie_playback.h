#pragma once
// The Korean edition's movies: played by the platform's movie window (MciMovie), with the
// sound bank destroyed before the movie and made anew after it, since the movie window's
// sound needs the sound device to itself. Everything runs on the main thread.

class SoundBank;

// Plays the movie (a data name) in the movie window over the game window until it ends or
// Space or the left button is held, then rebuilds the 8-bit display and the sound bank: 1.
int play_movie_mci(const char* path);
// Destroys the sound bank and frees it (nullptr is left alone).
void delete_sound_bank(SoundBank* bank);
