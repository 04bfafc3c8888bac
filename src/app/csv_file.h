#pragma once

#include <fstream>
#include <string>

namespace myrmex {

// Opens `path` for a CSV series and writes its header line; an empty path leaves `out` closed.
// False, after a one-line message on stderr, when the file cannot be written.
bool open_csv(const std::string& path, const std::string& header, std::ofstream& out);
// Closes a CSV series; false, after a one-line message with the reason on stderr, when any of
// it could not be written. A closed `out` is fine.
bool close_csv(const std::string& path, std::ofstream& out);

}  // namespace myrmex
