/*
 * Builds two preset skies; their names must differ, since equality compares names alone.
 */
#include "engine/render/environment.h"

namespace myrmex {

Sky Sky::standard() {
  return {"default", {0.30f, 0.52f, 0.86f}, {0.72f, 0.82f, 0.92f}};
}
Sky Sky::alternative() {
  return {"alternative", {0.05f, 0.05f, 0.08f}, {0.16f, 0.13f, 0.11f}};
}

}  // namespace myrmex
