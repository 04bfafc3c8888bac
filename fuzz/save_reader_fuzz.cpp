// libFuzzer target for the save reader. An input is a save file: it is checked as `save-check`
// reads it, loaded into a small game scene, which runs a frame, and the world is written again.
// The check and the load must agree on whether the file loads, and what the game writes it must
// read back without skipping a line. The seed corpus is the real saves in tests/persistence/saves.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

#include "persistence/save_check.h"
#include "support/save_rig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // a bad line logs, and millions of them would be all the fuzzer does
  spdlog::set_level(spdlog::level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace myrmex;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SaveCheck check = check_save_text(text);
  test::SaveRig rig;
  // the pieces the real saves of the corpus name
  for (const char* piece : {"Tunnel_Short", "Chamber_Large"}) rig.make_piece_template(piece);
  const bool loaded = rig.data.load_save_text(text);
  if (loaded != check.loads()) std::abort();
  if (!loaded) return 0;
  rig.seconds(test::SaveRig::kStep);
  const SaveCheck again = check_save_text(rig.data.save_text());
  if (!again.clean()) std::abort();
  return 0;
}
