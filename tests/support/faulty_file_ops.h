#pragma once
// The real file calls, any one of which a test can make fail: the disk filling up after a number
// of bytes, a folder that refuses a new file, a sync or a rename that fails.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <limits>

#include "engine/files/atomic_file.h"

namespace myrmex::test {

class FaultyFileOps final : public FileOps {
 public:
  size_t space = std::numeric_limits<size_t>::max();  // bytes the disk takes before it is full
  int create_error = 0, sync_error = 0, rename_error = 0;

  int create(const std::filesystem::path& path, int& fd) override {
    return create_error ? create_error : real().create(path, fd);
  }
  int write(int fd, const char* data, size_t size, size_t& written) override {
    if (space == 0) return ENOSPC;
    const size_t part = size < space ? size : space;
    const int error = real().write(fd, data, part, written);
    if (!error) space -= written;
    return error;
  }
  int sync(int fd) override { return sync_error ? sync_error : real().sync(fd); }
  int close(int fd) override { return real().close(fd); }
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return rename_error ? rename_error : real().rename(from, to);
  }
  int sync_folder(const std::filesystem::path& folder) override {
    return real().sync_folder(folder);
  }
  int remove(const std::filesystem::path& path) override { return real().remove(path); }

 private:
  static FileOps& real() { return system_file_ops(); }
};

}  // namespace myrmex::test
