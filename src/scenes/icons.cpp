/*
 * Paints small RGBA sprites on the CPU for the templates set in the world. build_icons takes a
 * colour from a template's renderer, draw_icon picks shapes by testing the name, and the pixels go
 * into the scene's SpriteLibrary under the key from icon_name. Each shape is blended over what the
 * canvas already holds, so the order of drawing calls is the stacking order. Shape coordinates are
 * fixed pixel numbers laid out for a 48-pixel canvas and do not scale with kIconSize.
 */
#include "scenes/icons.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"

namespace myrmex {

namespace {

// A tiny painter: filled ellipses and thick lines with soft edges, over a transparent canvas.
class Canvas {
 public:
  Canvas() : image_{kIconSize, kIconSize, std::vector<uint8_t>(kIconSize * kIconSize * 4, 0)} {}

  void ellipse(Vec2 c, Vec2 r, Vec4 colour) {
    paint(
        [&](Vec2 p) {
          Vec2 d = (p - c) / r;
          // Scaling by the shorter radius turns the relative distance into rough pixels: exact for
          // a circle, too small along a longer axis. With radii 8 and 4, a point 7 px out on the
          // long axis gives 0.5 instead of 1, so long ends get a softer edge.
          return (1.f - glm::length(d)) * std::min(r.x, r.y);
        },
        colour);
  }
  void line(Vec2 a, Vec2 b, float width, Vec4 colour) {
    paint(
        [&](Vec2 p) {
          Vec2 ab = b - a;
          // Clamping t to the segment gives round caps. The 1e-6 floor avoids dividing by zero
          // when both ends coincide; the line is then a dot.
          float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
          return width * 0.5f - glm::length(p - (a + ab * t));
        },
        colour);
  }
  SpriteImage take() { return std::move(image_); }

 private:
  // `inside(p)` is the signed distance in pixels into the shape; one pixel of blending.
  template <class F>
  void paint(F inside, Vec4 colour) {
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) {
        // The half-pixel shift puts 50% coverage on the outline itself: a distance of 0.5 or more
        // is solid, -0.5 or less leaves the pixel alone.
        float coverage = std::clamp(inside(Vec2(x + 0.5f, y + 0.5f)) + 0.5f, 0.f, 1.f) * colour.a;
        if (coverage <= 0.f) continue;
        uint8_t* px = &image_.rgba[static_cast<size_t>(y * kIconSize + x) * 4];
        float under = px[3] / 255.f;
        float alpha = coverage + under * (1.f - coverage);
        for (int k = 0; k < 3; ++k) {
          // Dividing by the combined alpha keeps the stored colour unpremultiplied: half coverage
          // on an empty pixel stores the full colour with alpha 0.5. The clamp below catches
          // channels that shade pushed above 1.
          float mixed = (colour[k] * coverage + px[k] / 255.f * under * (1.f - coverage)) /
                        std::max(alpha, 1e-6f);
          px[k] = static_cast<uint8_t>(std::clamp(mixed, 0.f, 1.f) * 255.f + 0.5f);
        }
        px[3] = static_cast<uint8_t>(alpha * 255.f + 0.5f);
      }
  }
  SpriteImage image_;
};

Vec4 shade(Vec4 c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

void creature(Canvas& c, Vec4 body, int legs, float head, float abdomen) {
  const Vec4 leg = shade(body, 0.7f);
  for (int i = 0; i < legs / 2; ++i) {
    // Leg pairs spread from y 18 to 32: three pairs start at 18, 25 and 32, with feet shifted by
    // -4, 0 and 4. The max keeps a single pair from dividing by zero.
    float y = 18.f + i * (14.f / std::max(legs / 2 - 1, 1));
    float spread = (i - (legs / 2 - 1) * 0.5f) * 4.f;
    c.line({24.f, y}, {8.f, y + spread}, 2.f, leg);
    c.line({24.f, y}, {40.f, y + spread}, 2.f, leg);
  }
  c.ellipse({24.f, 36.f}, {7.f * abdomen, 9.f * abdomen}, body);
  c.ellipse({24.f, 23.f}, {4.5f, 6.f}, shade(body, 1.1f));
  c.ellipse({24.f, 12.f}, {5.5f * head, 5.f * head}, body);
  c.line({21.f, 8.f}, {16.f, 2.f}, 1.5f, leg);
  c.line({27.f, 8.f}, {32.f, 2.f}, 1.5f, leg);
}

bool contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

}  // namespace

std::string icon_name(const std::string& template_name) {
  return "icon/" + template_name;
}

SpriteImage draw_icon(const std::string& name, const Vec4& colour) {
  Canvas c;
  Vec4 base = colour;
  base.a = 1.f;
  const Vec4 outline{0.08f, 0.06f, 0.05f, 0.6f};
  // The first match wins. Fruit is compared whole because a substring test for "Apple" would also
  // take "Apple piece"; the underscore in "Insect_" lets "Insect protein" through to the food
  // shapes.
  if (contains(name, "Spider") || contains(name, "Tick")) {
    creature(c, base, 8, 0.8f, contains(name, "Tick") ? 1.4f : 1.2f);
  } else if (contains(name, "Ant_") || contains(name, "EnemyAnt") || contains(name, "worker")) {
    creature(c, base, 6, contains(name, "soldier") ? 1.4f : 1.f,
             contains(name, "queen") || contains(name, "princess") ? 1.35f : 1.f);
    if (contains(name, "queen") || contains(name, "male") || contains(name, "princess")) {
      c.ellipse({14.f, 26.f}, {8.f, 4.f}, {0.9f, 0.93f, 1.f, 0.55f});
      c.ellipse({34.f, 26.f}, {8.f, 4.f}, {0.9f, 0.93f, 1.f, 0.55f});
    }
  } else if (contains(name, "Insect_")) {
    const bool wings = contains(name, "Wasp");
    creature(c, base, 6, contains(name, "Mantis") ? 0.8f : 1.f,
             contains(name, "Ladybug") ? 1.6f : 1.1f);
    if (wings) {
      c.ellipse({13.f, 24.f}, {9.f, 4.f}, {0.9f, 0.93f, 1.f, 0.6f});
      c.ellipse({35.f, 24.f}, {9.f, 4.f}, {0.9f, 0.93f, 1.f, 0.6f});
    }
    if (contains(name, "Ladybug"))
      for (Vec2 spot : {Vec2(20.f, 32.f), Vec2(28.f, 32.f), Vec2(24.f, 40.f)})
        c.ellipse(spot, {2.f, 2.f}, outline);
  } else if (name == "Egg" || name == "Larva") {
    // The darker ellipse goes first and the lighter one covers its upper left, leaving a shaded
    // rim: the egg's right edges lie at 34 and 30, both left edges at 14.
    c.ellipse({24.f, 25.f}, name == "Egg" ? Vec2(10.f, 14.f) : Vec2(11.f, 16.f),
              shade(base, 0.85f));
    c.ellipse({22.f, 22.f}, name == "Egg" ? Vec2(8.f, 11.f) : Vec2(9.f, 13.f), base);
    if (name == "Larva")
      for (float y : {15.f, 22.f, 29.f, 36.f}) c.line({15.f, y}, {33.f, y}, 1.f, shade(base, 0.7f));
  } else if (name == "Apple" || name == "Orange" || name == "Berry") {
    c.ellipse({24.f, 27.f}, {16.f, 15.f}, base);
    c.ellipse({19.f, 21.f}, {5.f, 4.f}, {1.f, 1.f, 1.f, 0.35f});
    c.line({24.f, 12.f}, {26.f, 5.f}, 2.5f, {0.35f, 0.25f, 0.12f, 1.f});
    c.ellipse({31.f, 8.f}, {5.f, 2.5f}, {0.25f, 0.55f, 0.2f, 1.f});
  } else if (name == "Apple piece" || name == "Orange piece" || name == "Insect protein") {
    c.ellipse({24.f, 26.f}, {15.f, 11.f}, shade(base, 0.8f));
    c.ellipse({22.f, 23.f}, {12.f, 8.f}, base);
  } else if (name == "Dirt" || name == "Rock" || name == "Wall" || contains(name, "Obstacle")) {
    c.ellipse({18.f, 30.f}, {10.f, 8.f}, shade(base, 0.8f));
    c.ellipse({30.f, 28.f}, {11.f, 9.f}, base);
    c.ellipse({24.f, 20.f}, {9.f, 7.f}, shade(base, 1.15f));
  } else if (contains(name, "Tunnel") || contains(name, "Chamber")) {
    c.ellipse({24.f, 24.f}, {20.f, 20.f}, shade(base, 0.7f));
    if (contains(name, "Chamber")) {
      c.ellipse({24.f, 28.f}, {14.f, 11.f}, {0.12f, 0.09f, 0.07f, 1.f});
    } else {
      // With its round caps the line spans y 1.5 to 46.5, past the disc's 4 to 44, so the passage
      // cuts through both edges.
      c.line({24.f, 6.f}, {24.f, 42.f}, 9.f, {0.12f, 0.09f, 0.07f, 1.f});
    }
  } else {
    // markers and everything else: a droplet
    c.ellipse({24.f, 28.f}, {11.f, 11.f}, base);
    c.line({24.f, 8.f}, {24.f, 24.f}, 8.f, base);
  }
  return c.take();
}

void build_icons(Scene& scene, const GameWorld& world) {
  SpriteLibrary& sprites = scene.service<SpriteLibrary>();
  for (const auto& [name, original] : world.templates) {
    if (!original) continue;
    // Kept when a template has no Renderer in its hierarchy.
    Vec4 colour{0.55f, 0.42f, 0.30f, 1.f};
    if (const Renderer* r = original->get_component_in_children<Renderer>(true)) colour = r->color;
    sprites.add(icon_name(name), std::make_shared<SpriteImage>(draw_icon(name, colour)));
  }
}

}  // namespace myrmex
