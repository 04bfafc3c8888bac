#pragma once
// `myrmex save-check FILE`: what a save file holds, by record tag, and every line a load would
// skip, with its number and why. Exit 0 when every line reads, 1 when any is skipped or the
// file cannot be read.

#include <filesystem>

namespace myrmex {

int run_save_check(const std::filesystem::path& file);

}  // namespace myrmex
