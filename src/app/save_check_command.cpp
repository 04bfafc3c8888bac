/*
 * Turns the result of check_save_file into a printed report and an exit code, leaving the reading
 * and judging of lines to that function.
 */
#include "app/save_check_command.h"

#include <cstdio>

#include "persistence/save_check.h"

namespace myrmex {

int run_save_check(const std::filesystem::path& file) {
  const SaveCheck check = check_save_file(file);
  // a file that cannot be read at all has nothing to list
  if (check.lines == 0) {
    // Goes to stderr, so stdout carries nothing but reports.
    std::fprintf(stderr, "myrmex: %s: %s\n", file.c_str(), check.error.c_str());
    return 1;
  }
  std::printf("%s: %zu lines", file.c_str(), check.lines);
  if (check.header)
    std::printf(", scene %d, mode %d", check.header->scene_index, check.header->mode);
  std::printf("\nrecords by tag:\n");
  for (const auto& [tag, count] : check.records) std::printf("  %s: %d\n", tag.c_str(), count);
  for (const SkippedLine& skipped : check.skipped)
    std::printf("line %zu skipped: %s\n", skipped.line, skipped.why.c_str());
  if (!check.loads()) std::printf("it cannot be loaded: %s\n", check.error.c_str());
  // The closing line and the exit code both come from clean(), so a script and a reader get the
  // same verdict.
  if (check.clean())
    std::printf("every line reads\n");
  else
    std::printf("%zu lines skipped\n", check.skipped.size());
  std::fflush(stdout);
  return check.clean() ? 0 : 1;
}

}  // namespace myrmex
