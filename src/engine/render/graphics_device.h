#pragma once
// Which graphics interface draws the game (an engine service). Headless runs have none; the
// window records the context it created, so settings can pick what the device draws well.

namespace myrmex {

enum class GraphicsApi { None, OpenGLES2, OpenGLCore };

struct GraphicsDevice {
  GraphicsApi api = GraphicsApi::None;
};

}  // namespace myrmex
