/*
 * Writes a whole file and reports success only once its bytes are flushed. replace_file fills a
 * temporary file beside the target and renames it into place, so the old content stays until the
 * new is complete; create_new_file writes under the final name and refuses one that exists. On
 * failure both remove the file they created and describe the error through errno.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace platform {
namespace {

// Reads errno, so it has to run before another call can change it. A null error means the caller
// wants no text.
void set_error(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + ": " + std::strerror(errno);
}

// Writes all bytes to fd, retrying short writes; false on any error.
bool write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of 0 bytes sets no errno; without this exit the loop could spin forever, and the
    // message would lack a reason.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the new directory entry itself durable. Failure is ignored, since the file is already in
// place by then.
void flush_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool replace_file(const char* name, std::span<const uint8_t> bytes, std::string* error) {
  auto target = resolve_write_path(name);
  if (!target) {
    // No system call has failed here, so errno is set by hand for set_error.
    errno = EINVAL;
    set_error(error, std::string("refused name ") + (name ? name : "(null)"));
    return false;
  }
  const std::string folder = folder_of(*target);
  // A fresh name each try: O_EXCL refuses anything already there, a planted link included.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp%ld.%d", static_cast<long>(::getpid()), attempt);
    // Staying in the target's folder keeps the later rename within one directory. For process 42
    // the names end in .tmp42.0, then .tmp42.1.
    temporary = *target + suffix;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a name already taken is worth another attempt.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    set_error(error, "cannot create a temporary file beside " + *target);
    return false;
  }
  bool ok = write_all(fd, bytes);
  if (!ok) set_error(error, "cannot write " + temporary);
  // Flushed before the rename, or a power cut could leave the final name on incomplete data.
  if (ok && ::fsync(fd) != 0) {
    set_error(error, "cannot flush " + temporary);
    ok = false;
  }
  // Closes even after a failure; testing ok second keeps the first error message.
  if (::close(fd) != 0 && ok) {
    set_error(error, "cannot close " + temporary);
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), target->c_str()) != 0) {
    set_error(error, "cannot rename " + temporary + " to " + *target);
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  flush_folder(folder);
  return true;
}

bool create_new_file(const char* name, std::span<const uint8_t> bytes, std::string* error) {
  auto target = resolve_write_path(name);
  if (!target) {
    errno = EINVAL;
    set_error(error, std::string("refused name ") + (name ? name : "(null)"));
    return false;
  }
  int fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    set_error(error, "cannot create " + *target);
    return false;
  }
  bool ok = write_all(fd, bytes);
  if (!ok) set_error(error, "cannot write " + *target);
  if (ok && ::fsync(fd) != 0) {
    set_error(error, "cannot flush " + *target);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    set_error(error, "cannot close " + *target);
    ok = false;
  }
  // O_EXCL succeeded above, so the file removed here is the one this call created.
  if (!ok) {
    ::unlink(target->c_str());
    return false;
  }
  flush_folder(folder_of(*target));
  return true;
}

}  // namespace platform
