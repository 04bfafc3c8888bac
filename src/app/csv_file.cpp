/*
 * Starts a CSV output; success covers both an opened file with its header written and an empty
 * path, which opens nothing.
 */
#include "app/csv_file.h"

#include <cstdio>

namespace myrmex {

bool open_csv(const std::string& path, const std::string& header, std::ofstream& out) {
  if (path.empty()) return true;
  out.open(path);
  if (!out) {
    std::fprintf(stderr, "myrmex: cannot write the CSV file %s\n", path.c_str());
    return false;
  }
  out << header << '\n';
  return true;
}

}  // namespace myrmex
