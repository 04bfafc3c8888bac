/*
 * Opens and closes an optional CSV output around the caller's own writes; with no path the stream
 * stays closed and both ends succeed.
 */
#include "app/csv_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace myrmex {

bool open_csv(const std::string& path, const std::string& header, std::ofstream& out) {
  if (path.empty()) return true;
  // Cleared so that a failure can't be reported with the reason of some earlier call.
  errno = 0;
  out.open(path);
  if (!out) {
    std::fprintf(stderr, "myrmex: cannot write the CSV file %s: %s\n", path.c_str(),
                 errno ? std::strerror(errno) : "cannot open");
    return false;
  }
  out << header << '\n';
  return true;
}

bool close_csv(const std::string& path, std::ofstream& out) {
  if (!out.is_open()) return true;
  errno = 0;
  // Closing flushes buffered rows, so a full disk may show only here.
  out.close();
  if (!out) {
    // The stream keeps no reason; the failed write(2) under it left one in errno.
    std::fprintf(stderr, "myrmex: cannot write the CSV file %s: %s\n", path.c_str(),
                 errno ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

}  // namespace myrmex
