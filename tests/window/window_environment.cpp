// The window tests' process settings. Mesa's software renderer keeps the GL output exact and
// needs no GPU; SDL's dummy audio driver plays into nothing. The GL driver and D-Bus keep a few
// allocations until exit inside libraries unloaded by then, which LeakSanitizer cannot tell
// apart from ours, so leak checking is off for this binary (and the myrmex it starts).

#include <cstdlib>

extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

const bool kEnvironmentSet = [] {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  return true;
}();

}  // namespace
