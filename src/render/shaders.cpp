/*
 * Holds the GLSL 3.30 sources for drawing lit meshes, writing depth alone and filling the
 * background with sky. The sky function is a macro of string literals pasted into both the mesh
 * and the sky fragment shader, so both programs need the same sky and light uniforms for fog and
 * background to match. It is pasted after the #version line, which must come first in a shader.
 * Below the horizon the sky reaches the full ground colour at a direction y of -0.25.
 */
#include "render/shaders.h"

namespace myrmex::render::shaders {

// The sky colour in a view direction; the fog blends into exactly this, so distant terrain
// melts into the horizon.
#define MYRMEX_SKY_FUNCTION                                                            \
  "uniform vec3 u_sky_zenith;\n"                                                       \
  "uniform vec3 u_sky_horizon;\n"                                                      \
  "uniform vec3 u_sky_ground;\n"                                                       \
  "uniform vec3 u_light_direction;\n" /* towards the light */                          \
  "uniform vec3 u_light_colour;\n"                                                     \
  "vec3 sky_colour(vec3 dir) {\n"                                                      \
  "  float up = dir.y;\n"                                                              \
  "  vec3 above = mix(u_sky_horizon, u_sky_zenith, pow(clamp(up, 0.0, 1.0), 0.55));\n" \
  "  vec3 below = mix(u_sky_horizon, u_sky_ground, clamp(-up * 4.0, 0.0, 1.0));\n"     \
  "  vec3 sky = up >= 0.0 ? above : below;\n"                                          \
  "  float sun = max(dot(dir, u_light_direction), 0.0);\n"                             \
  "  sky += u_light_colour * (pow(sun, 400.0) * 1.2 + pow(sun, 12.0) * 0.12);\n"       \
  "  return sky;\n"                                                                    \
  "}\n"

// Poses a vertex by at most two turns about its joint's pivot, then places it with the instance
// matrix. Joint 0 stays rigid, and a joint count of 0 makes the whole mesh rigid. Each turn takes
// its angle from the pose channel in the axis's w; the axes must have unit length, and the second
// turn uses its axis as given, not carried along by the first. The matrix fills locations 4 to 7,
// so the next input starts at 8. For normals, a scale of 2 gives a squared length of 4, and 2 / 4
// leaves the needed 1/2; this does not hold for sheared matrices.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_colour;
layout(location = 3) in float a_joint;
layout(location = 4) in mat4 i_model;
layout(location = 8) in vec4 i_colour;
layout(location = 9) in vec4 i_pose0;
layout(location = 10) in vec4 i_pose1;
layout(location = 11) in vec4 i_pose2;
layout(location = 12) in vec4 i_pose3;
layout(location = 13) in float a_tint;

uniform mat4 u_view_projection;
uniform int u_joint_count;
uniform vec4 u_joint_pivot[16];
uniform vec4 u_joint_first[16];   // axis, w = channel (-1 none)
uniform vec4 u_joint_second[16];

out vec3 v_world;
out vec3 v_normal;
out vec3 v_colour;

vec3 turn(vec3 v, vec3 axis, float a) {
  float c = cos(a), s = sin(a);
  return v * c + cross(axis, v) * s + axis * dot(axis, v) * (1.0 - c);
}

void main() {
  vec3 p = a_position;
  vec3 n = a_normal;
  int j = int(a_joint + 0.5);
  if (j > 0 && j < u_joint_count) {
    float pose[16] = float[16](i_pose0.x, i_pose0.y, i_pose0.z, i_pose0.w,
                               i_pose1.x, i_pose1.y, i_pose1.z, i_pose1.w,
                               i_pose2.x, i_pose2.y, i_pose2.z, i_pose2.w,
                               i_pose3.x, i_pose3.y, i_pose3.z, i_pose3.w);
    vec3 pivot = u_joint_pivot[j].xyz;
    vec3 local = p - pivot;
    int first = int(u_joint_first[j].w);
    if (first >= 0) {
      local = turn(local, u_joint_first[j].xyz, pose[first]);
      n = turn(n, u_joint_first[j].xyz, pose[first]);
    }
    int second = int(u_joint_second[j].w);
    if (second >= 0) {
      local = turn(local, u_joint_second[j].xyz, pose[second]);
      n = turn(n, u_joint_second[j].xyz, pose[second]);
    }
    p = pivot + local;
  }
  vec4 world = i_model * vec4(p, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix without inverting: M * S^-2.
  mat3 m = mat3(i_model);
  vec3 inv_scale2 = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  v_normal = m * (n * inv_scale2);
  v_world = world.xyz;
  v_colour = a_colour * mix(vec3(1.0), i_colour.rgb, a_tint);
  gl_Position = u_view_projection * world;
}
)";

const char* const kMeshFragment = "#version 330 core\n" MYRMEX_SKY_FUNCTION R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_colour;
uniform vec3 u_camera_position;
uniform vec3 u_light_linear;    // the light's colour times its intensity, in linear terms
uniform vec3 u_ambient_linear;  // the ambient colour in linear terms
uniform float u_gloss;
uniform float u_fog_start;
uniform float u_fog_end;
uniform bool u_shadows;
uniform mat4 u_shadow_matrix;  // world -> depth map texture space (0..1)
uniform sampler2DShadow u_shadow_map;
out vec4 o_colour;

// 1 lit .. 0 in shadow; nine filtered taps soften the edge.
float sunlight(vec3 n, vec3 l) {
  if (!u_shadows) return 1.0;
  vec4 p = u_shadow_matrix * vec4(v_world, 1.0);
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Surfaces turned from the light need more bias against self-shadowing.
  float bias = 0.0006 + 0.0025 * (1.0 - max(dot(n, l), 0.0));
  vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  lit /= 9.0;
  // Shadows fade out towards the edge of the mapped square.
  vec2 edge = abs(p.xy - 0.5) * 2.0;
  return mix(lit, 1.0, smoothstep(0.8, 1.0, max(edge.x, edge.y)));
}

vec3 to_linear(vec3 c) { return pow(c, vec3(2.2)); }

void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 to_eye = u_camera_position - v_world;
  float dist = length(to_eye);
  vec3 view = to_eye / max(dist, 1e-4);
  vec3 l = normalize(u_light_direction);
  vec3 albedo = to_linear(v_colour);

  // A face turned from the light gets no direct light, shadowed or not.
  float facing = dot(n, l);
  float shade = facing >= 0.0 ? sunlight(n, l) : 1.0;
  float diffuse = max(facing, 0.0) * shade;
  // Hemisphere ambient: brighter from the sky above than from the ground below.
  float hemi = 0.5 + 0.5 * n.y;
  vec3 ambient = u_ambient_linear * mix(0.45, 1.25, hemi);
  vec3 light = u_light_linear;
  vec3 h = normalize(l + view);
  float specular = u_gloss * pow(max(dot(n, h), 0.0), 32.0) * step(0.0, facing) * shade;
  // A soft rim keeps dark bodies readable against dark ground.
  float rim = pow(1.0 - max(dot(n, view), 0.0), 3.0) * 0.18;
  vec3 lit = albedo * (ambient + light * diffuse) + light * specular + ambient * rim;

  vec3 colour = pow(lit, vec3(1.0 / 2.2));
  float fog = smoothstep(u_fog_start, u_fog_end, dist);
  // The sky's colour is dear to work out, and near things show none of it.
  if (fog > 0.0) colour = mix(colour, sky_colour(-view), fog);
  o_colour = vec4(colour, 1.0);
}
)";

// Has no colour output: the depth comes from the rasterised position alone, so an empty body is
// enough.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer: the ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), whose
// triangle covers the whole screen after clipping. Setting z equal to w puts the sky at depth 1,
// on the far plane, so with a depth buffer cleared to 1 the depth test must accept equal values
// for it to show.
const char* const kSkyVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  // One triangle covering the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds the view ray of a pixel by taking its point on the far plane back to world space. The
// division by w undoes the perspective. The matrix must include the camera's translation, since
// the camera position is subtracted afterwards to leave a direction.
const char* const kSkyFragment = "#version 330 core\n" MYRMEX_SKY_FUNCTION R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_camera_position;
out vec4 o_colour;
void main() {
  vec4 far_point = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_camera_position);
  o_colour = vec4(sky_colour(dir), 1.0);
}
)";

#undef MYRMEX_SKY_FUNCTION

}  // namespace myrmex::render::shaders
