/*
 * Replaces files by way of a hidden sibling whose name carries the target's name and the writer's
 * process id. One function builds that name and another parses it, so a later run can tell a
 * leftover from an ordinary file and ask whether its writer still lives. A replacement runs
 * create, write, sync, close, rename and folder sync in that order, and a failure up to the rename
 * deletes the temporary. The calls go through a stateless table of operations that turns errno
 * into return values.
 */
#include "engine/files/atomic_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace myrmex {

namespace {

constexpr std::string_view kPartMark = ".part-";

class SystemFileOps final : public FileOps {
 public:
  int create(const fs::path& path, int& fd) override {
    // O_EXCL makes an existing name an error instead of reusing its contents. O_CLOEXEC keeps the
    // descriptor out of programs started by exec.
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
  }
  int write(int fd, const char* data, size_t size, size_t& written) override {
    ssize_t n;
    do n = ::write(fd, data, size);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    written = static_cast<size_t>(n);
    return 0;
  }
  int sync(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }
  int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }
  int rename(const fs::path& from, const fs::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  int sync_folder(const fs::path& folder) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The errno of fsync is kept before close, which may overwrite it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
  }
  int remove(const fs::path& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
};

FileResult failed(const fs::path& path, const char* step, int error) {
  return FileResult::failure("cannot " + std::string(step) + " " + path.string() + ": " +
                             std::strerror(error));
}

// The writer's process id from a temporary's name; 0 when it is not one.
long writer_of(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return 0;
  const size_t mark = name.rfind(kPartMark);
  // At least one character must stand between the leading dot and the mark: ".a.part-12" has the
  // mark at 2 and passes, "..part-12" has it at 1 and does not. The search runs from the end
  // because the target's own name may contain the mark.
  if (mark == std::string_view::npos || mark < 2) return 0;
  const std::string_view digits = name.substr(mark + kPartMark.size());
  long pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The digits must reach the end of the name, so "12x" is refused. Zero and negative numbers are
  // refused too, since kill() takes them as process groups.
  if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
  return pid;
}

}  // namespace

FileOps& system_file_ops() {
  static SystemFileOps ops;
  return ops;
}

// With process id 42, "saves/a.txt" gives "saves/.a.txt.part-42". Staying in the target's folder
// keeps both names on one file system, which rename needs.
fs::path atomic_temporary_for(const fs::path& path) {
  std::string name(1, '.');
  name += path.filename().string();
  name += kPartMark;
  name += std::to_string(::getpid());
  return path.parent_path() / name;
}

bool is_atomic_temporary(std::string_view file_name) {
  return writer_of(file_name) != 0;
}

// Calls for the same path within one process share a temporary name, so they must not overlap.
FileResult write_file_atomically(const fs::path& path, std::string_view contents, FileOps& ops) {
  const fs::path temporary = atomic_temporary_for(path);
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // A temporary of our own pid is a dead writer's that had the same pid.
  ops.remove(temporary);
  int fd = -1;
  if (int error = ops.create(temporary, fd)) return failed(temporary, "create", error);
  auto abandon = [&](const char* step, int error) {
    if (fd >= 0) ops.close(fd);
    ops.remove(temporary);
    return failed(temporary, step, error);
  };
  // A write may be short: of 10 bytes the first call may take 6, and the next starts at offset 6
  // with 4 left. Empty contents skip the loop and still produce an empty file.
  for (size_t done = 0; done < contents.size();) {
    size_t written = 0;
    if (int error = ops.write(fd, contents.data() + done, contents.size() - done, written))
      return abandon("write", error);
    // Without this, a write that makes no progress would repeat forever.
    if (written == 0) return abandon("write", EIO);
    done += written;
  }
  if (int error = ops.sync(fd)) return abandon("sync", error);
  const int closed = ops.close(fd);
  // Cleared even when close failed, so that abandon does not close the same number again.
  fd = -1;
  if (closed) return abandon("close", closed);
  if (int error = ops.rename(temporary, path)) {
    ops.remove(temporary);
    return failed(path, "replace", error);
  }
  // The new file is in place; a folder that cannot be synced only weakens the power-cut promise.
  if (int error = ops.sync_folder(folder))
    log_warning("cannot sync folder {}: {}", folder.string(), std::strerror(error));
  return {};
}

// Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means it is
// gone; a refusal such as EPERM still counts as running, and the file stays.
std::vector<std::string> remove_stale_temporaries(const fs::path& folder) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const long pid = writer_of(name);
    if (pid == 0) continue;
    // Saves run to their end within one call, so one of ours is never mid-way here; another
    // writer that still runs is, and its temporary is not ours to take.
    if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    // A separate error code, so that one failed deletion does not end the scan through the loop's
    // condition.
    std::error_code gone;
    if (fs::remove(it->path(), gone)) removed.push_back(name);
  }
  return removed;
}

}  // namespace myrmex
