#pragma once
// GLSL 3.30 sources of the renderer's programs.

namespace myrmex::render::shaders {

// Instanced, jointed meshes: directional light, hemisphere ambient, a little gloss, and distance
// fog that reaches the sky colour at the far clip.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The light's depth map: the mesh vertex shader with nothing to colour.
extern const char* const kDepthFragment;

// Full-screen sky gradient with a sun glow, drawn behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace myrmex::render::shaders
