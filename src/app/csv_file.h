#pragma once

#include <fstream>
#include <string>

namespace myrmex {

// Opens `path` for a CSV series and writes its header line; an empty path leaves `out` closed.
// False, after a one-line message on stderr, when the file cannot be written.
bool open_csv(const std::string& path, const std::string& header, std::ofstream& out);

}  // namespace myrmex
