#pragma once
// The game's file layer: every data, save and options file is read through these six operations
// over operating-system file handles (the files the game writes go through
// platform/replace_file.h instead). Names are data names (backslashes,
// any case) resolved against the current folder; see platform/files.h.

#include <cstddef>
#include <cstdint>
#include <span>

using FileHandle = intptr_t;  // 0: no file

inline constexpr int FILE_END = -1000;  // file_getc at the end of the file

// mode "rb": opens an existing file for reading; any other mode ("wb"): creates or empties the
// file for writing, never through a link planted at its name. Returns 0 when the file cannot be opened or the
// name is refused.
FileHandle file_open(const char* name, const char* mode);
// Closes the handle; 0 is left alone.
void file_close(FileHandle file);
// Reads element_size x count bytes into buffer; returns how many bytes were read (less at the
// end of the file; the rest of the buffer is left as it was). Loaders check it.
size_t file_read(void* buffer, size_t element_size, size_t count, FileHandle file);
// Writes element_size x count bytes; 1 when all were written, else 0.
int file_write(const void* buffer, size_t element_size, size_t count, FileHandle file);
// Moves the position by distance from origin 0 start, 1 current, 2 end; returns the new
// position, or -1 on failure.
int32_t file_seek(FileHandle file, int32_t distance, int origin);
// Reads one byte, sign-extended (0x80 .. 0xFF come back negative); FILE_END at the end.
int file_getc(FileHandle file);
// The length of an open file in bytes (the map decoder takes it from the file system).
int32_t file_length(FileHandle file);

// The one way a loader reports a data file it cannot use (missing, short or damaged): the name
// and the reason go to the log and to a message box captioned with the window title, then the
// program ends with exit code 1. Texts the game itself shows for a missing file (the stage's
// "File not found!!") stay with their loaders.
[[noreturn]] void fail_data_file(const char* name, const char* reason);

// Zeroes data_root (data/data_root.h) and reads the first 3 bytes of "talvorn.ini" into it
// (nothing when the file is missing).
void read_data_root();
// The same over the file's bytes: data_root zeroed, then its first 3 bytes (fewer when fewer
// are given).
void decode_data_root(std::span<const uint8_t> bytes);
