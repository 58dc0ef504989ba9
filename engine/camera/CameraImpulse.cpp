/*
 * Keeps the impulses in progress, each stamped with the game time it was added, and sums their
 * fading waves by age when the displacement is asked for.
 */
#include "engine/camera/CameraImpulse.h"

#include <cmath>
#include <numbers>

namespace engine {

Vec2 CameraImpulseShape::DisplacementAt(float age) const {
  if (!(duration > 0.0f) || !(age >= 0.0f) || age >= duration) return {};
  float fade = 1.0f - age / duration;
  // Squaring makes the shake drop quickly at first: halfway through, the strength is 0.5 * 0.5 =
  // 0.25.
  fade *= fade;
  float phase = 2.0f * std::numbers::pi_v<float> * frequency * age;
  return {amplitude.x * fade * std::sin(phase), amplitude.y * fade * std::cos(phase)};
}

void CameraImpulseSource::GenerateImpulse() { CameraImpulses::Of(engine()).Add(shape); }

void CameraImpulses::Add(const CameraImpulseShape& shape) {
  ++emitted_;
  if (!(shape.duration > 0.0f)) return;
  running_.push_back({shape, engine_.time.time});
}

Vec2 CameraImpulses::Displacement() {
  const double now = engine_.time.time;
  Vec2 sum{};
  std::erase_if(running_, [&](const Impulse& r) { return now - r.start >= r.shape.duration; });
  for (const Impulse& r : running_) sum += r.shape.DisplacementAt(static_cast<float>(now - r.start));
  return sum;
}

}  // namespace engine
