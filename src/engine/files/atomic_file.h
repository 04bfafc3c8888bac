#pragma once
// Whole-file replacement that a crash, a power cut, a full disk or a refused folder cannot turn
// into a broken file. The new contents go to a temporary file beside the target and are synced
// to the disk; only then is it renamed over the target, and the folder is synced so that the
// rename itself survives a power cut. Until the rename the old file stands untouched. Every
// system call goes through FileOps, so that a test can make any one of them fail.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/data_folder.h"

namespace myrmex {

// The system calls of a file replacement. Each returns 0 or an errno value.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // A new file, refused if one of that name exists.
  virtual int create(const std::filesystem::path& path, int& fd) = 0;
  // Writes some of `size` bytes (at least one unless it fails) and says how many.
  virtual int write(int fd, const char* data, size_t size, size_t& written) = 0;
  virtual int sync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int sync_folder(const std::filesystem::path& folder) = 0;
  virtual int remove(const std::filesystem::path& path) = 0;
};

// The real calls (POSIX).
FileOps& system_file_ops();

// Replaces `path` with `contents`. On failure the old file (if any) is as it was, no temporary is
// left, and the error names the step and the reason.
FileResult write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                 FileOps& ops = system_file_ops());

// The temporary a replacement of `path` by this process writes first.
std::filesystem::path atomic_temporary_for(const std::filesystem::path& path);
// Whether a file name is such a temporary (never a file of its own).
bool is_atomic_temporary(std::string_view file_name);
// Removes the temporaries in `folder` left by writers that died part-way (their process is gone);
// returns the names removed.
std::vector<std::string> remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace myrmex
