/*
 * Sorts the lines of a save into those a load would act on and those it would pass over. The file
 * variant reads all bytes and hands them to the text variant, which checks the header and then
 * parses each further line on its own. A bad header sets the error but does not stop the scan, so
 * one pass still lists the faulty records after it.
 */
#include "persistence/save_check.h"

#include <fstream>
#include <sstream>

namespace myrmex {

SaveCheck check_save_text(std::string_view text) {
  SaveCheck check;
  const std::vector<std::string_view> lines = save_lines(text);
  check.lines = lines.size();
  if (lines.empty()) {
    check.error = "the file is empty";
    return check;
  }
  check.header = read_save_header(lines.front());
  if (!check.header) {
    check.error = "the first line is not a saved game's (scene;mode)";
    check.skipped.push_back({1, check.error});
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    const SaveRecord r = read_save_record(lines[i]);
    if (!r.error.empty()) {
      // a line whose tag is not ours still fails on its position first, like any other
      check.skipped.push_back({i + 1, std::string(r.log_text()) + ": " + r.error});
    } else if (r.kind == RecordKind::unknown) {
      const std::string tag(lines[i].substr(0, lines[i].find(';')));
      check.skipped.push_back({i + 1, "tag \"" + tag + "\" is no record of the game: ignored"});
    } else {
      ++check.records[std::string(tag_of(r.kind))];
    }
  }
  return check;
}

SaveCheck check_save_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SaveCheck check;
    check.error = "cannot open " + path.string();
    return check;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    SaveCheck check;
    check.error = "cannot read " + path.string();
    return check;
  }
  return check_save_text(text.str());
}

}  // namespace myrmex
