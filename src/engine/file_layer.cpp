/*
 * Gives the game stdio-like calls over POSIX descriptors. A name is first resolved to a path, by
 * separate rules for reading and writing, and the resulting handle is what the other calls turn
 * back into a descriptor. Reads and writes loop until the whole request is done or the system
 * stops them. The data root reader at the end is built on these same calls.
 */
#include "engine/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "data/data_root.h"
#include "edition.h"
#include "platform/files.h"
#include "platform/platform.h"

// Handles are file descriptors plus one, so that 0 can stand for "no file".
namespace {
int fd_of(FileHandle file) { return static_cast<int>(file - 1); }
}  // namespace

FileHandle file_open(const char* name, const char* mode) {
  const bool reading = mode != nullptr && std::strcmp(mode, "rb") == 0;
  auto path = reading ? platform::resolve_read_path(name) : platform::resolve_write_path(name);
  if (!path) return 0;
  int fd = reading ? ::open(path->c_str(), O_RDONLY | O_CLOEXEC)
                   : ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  if (reading) {
    // Opening a directory read-only succeeds, so anything but a regular file is closed again and
    // refused here.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return 0;
    }
  }
  return static_cast<FileHandle>(fd) + 1;
}

void file_close(FileHandle file) {
  if (file > 0) ::close(fd_of(file));
}

size_t file_read(void* buffer, size_t element_size, size_t count, FileHandle file) {
  if (file <= 0 || buffer == nullptr) return 0;
  size_t want;
  // A product that overflows size_t is refused before anything is read, since the wrapped size
  // would be wrong.
  if (__builtin_mul_overflow(element_size, count, &want)) return 0;
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < want) {
    ssize_t n = ::read(fd_of(file), out + done, want - done);
    // A signal may interrupt the call before any byte moves; that is retried, not taken as the
    // end.
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both stop here, and the caller sees only a short count.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

int file_write(const void* buffer, size_t element_size, size_t count, FileHandle file) {
  if (file <= 0) return 0;
  size_t want;
  if (__builtin_mul_overflow(element_size, count, &want)) return 0;
  size_t done = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < want) {
    ssize_t n = ::write(fd_of(file), in + done, want - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  return 1;
}

int32_t file_seek(FileHandle file, int32_t distance, int origin) {
  if (file <= 0) return -1;
  // Any origin other than 1 or 2 counts from the start.
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  off_t pos = ::lseek(fd_of(file), distance, whence);
  return pos < 0 ? -1 : static_cast<int32_t>(pos);
}

int file_getc(FileHandle file) {
  uint8_t byte;
  if (file_read(&byte, 1, 1, file) != 1) return FILE_END;
  // Results lie in -128 .. 127, so a 0xFF byte gives -1 and cannot be mistaken for FILE_END.
  return static_cast<int8_t>(byte);
}

int32_t file_length(FileHandle file) {
  struct stat st;
  if (file <= 0 || ::fstat(fd_of(file), &st) != 0) return -1;
  return static_cast<int32_t>(st.st_size);
}

namespace {
constexpr size_t DATA_ROOT_BYTES = 3;  // the installer writes a drive root, "D:\\"
}  // namespace

void decode_data_root(std::span<const uint8_t> bytes) {
  std::memset(data_root, 0, sizeof data_root);
  std::memcpy(data_root, bytes.data(), std::min(bytes.size(), DATA_ROOT_BYTES));
}

void read_data_root() {
  uint8_t bytes[DATA_ROOT_BYTES] = {};
  size_t got = 0;
  FileHandle file = file_open("talvorn.ini", "rb");
  if (file != 0) {
    got = file_read(bytes, 1, sizeof bytes, file);
    file_close(file);
  }
  // A missing file leaves got at 0, so data_root is still cleared.
  decode_data_root(std::span<const uint8_t>(bytes, got));
}

void fail_data_file(const char* name, const char* reason) {
  // Null arguments become empty text, because adding a null pointer to a std::string is undefined.
  const std::string text = std::string("The data file \"") + (name == nullptr ? "" : name) +
                           "\" cannot be used: " + (reason == nullptr ? "" : reason) + ".";
  platform::message_box(text.c_str(), kWindowTitle);
  platform::exit_program(1);
}
