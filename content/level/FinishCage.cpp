#include "content/level/FinishCage.h"

#include <algorithm>
#include <cmath>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"

namespace content {

namespace {

// The cage's drawing order: the captives stand behind its bars, in front of the tiles.
constexpr int kCageOrder = 6;
constexpr int kCaptiveOrder = 5;
// One pixel of the 16-pixel cell art, in world units.
constexpr float kPixel = 1.0f / 16.0f;
// The captives' places: seven pixels apart, their feet on the cage's floor (the base is four
// pixels high; the people's feet are two pixels above their frame's bottom).
constexpr float kCaptiveSpacing = 7 * kPixel;
constexpr float kCaptiveY = -0.5f + 2 * kPixel;
// How high a freed captive hops and how far it runs out of the cage.
constexpr float kHopHeight = 0.6f;
constexpr float kRunOut = 1.4f;

}  // namespace

engine::Template MakeFinishCageTemplate(engine::Engine& e) {
  SpriteLibrary& sprites = SpriteLibrary::Of(e);
  // The 48-pixel frame's bottom sits on the cell's floor, half a cell under its centre.
  const engine::Vec2 cagePivot{0.5f, 8.0f / 48.0f};
  engine::Template t = e.CreateTemplate("FinishPoint");
  t->tag = "Finish";
  t->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = sprites.Strip("cage", cagePivot).empty() ? nullptr : sprites.Strip("cage", cagePivot)[0];
    r.sortingOrder = kCageOrder;
  });
  // The bars from the floor to the roof, a little narrower than the picture's posts.
  t->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) {
    c.size = {2.5f, 1.75f};
    c.offset = {0.0f, 0.375f};
  });
  t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) {
    b.freezeRotation = true;
    b.gravityScale = 0.0f;
  });
  t->AddBehaviour<HeldInPlace>();
  t->AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });

  std::vector<engine::Ref<engine::SpriteRenderer>> places;
  const auto& people = sprites.Strip("people", {0.5f, 0.0f});
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& place = e.CreateTemplateChild(*t, "Captive " + std::to_string(i + 1));
    place.transform().SetLocalPosition({(i - 2) * kCaptiveSpacing, kCaptiveY});
    places.push_back(engine::MakeRef(&place.AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
      r.sprite = people.empty() ? nullptr : people[0];
      r.sortingOrder = kCaptiveOrder;
    })));
  }

  auto& cage = t->AddBehaviourWith<game::FinishPointController>([&](game::FinishPointController& f) {
    const auto& frames = sprites.Strip("cage", cagePivot);
    f.OpenCageSprite = frames.size() > 1 ? frames[1] : nullptr;
    f.Humans = people;
    f.HumanInCage_1 = places[0];
    f.HumanInCage_2 = places[1];
    f.HumanInCage_3 = places[2];
    f.HumanInCage_4 = places[3];
    f.HumanInCage_5 = places[4];
  });
  t->AddBehaviourWith<CageCaptivesRelease>([&](CageCaptivesRelease& r) {
    r.cage = engine::MakeRef(&cage);
    r.captives = places;
  });
  return t;
}

void HeldInPlace::OnFirstFrame() {
  body = engine::MakeRef(GetBehaviour<engine::Rigidbody2D>());
  home = transform().Position();
}

void HeldInPlace::OnPhysicsStep() {
  engine::Rigidbody2D* b = body.Get();
  if (!b || b->GetBodyType() != engine::BodyType::Dynamic) return;
  // Moved by a script since the last world step (its body is not there yet): that is its new
  // place. Moved by the world step itself (pushed): back to its place.
  const engine::Vec2 now = transform().Position();
  if (now != b->position())
    home = now;
  else if (now != home)
    b->MovePosition(home);
  b->SetVelocity({});
}

void CageCaptivesRelease::OnFrameStep() {
  if (started) return;
  game::FinishPointController* c = cage.Get();
  if (!c || !c->IsOpen()) return;
  started = true;
  if (auto* source = GetBehaviour<engine::AudioSource>())
    if (engine::AudioClipPtr clip = GameSound(engine(), "cage_open")) source->PlayOneShot(clip);
  StartRoutine(Free());
}

engine::Routine CageCaptivesRelease::Free() {
  // Captives left of the middle run out to the left, the others to the right.
  struct Leaving {
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Vec2 from;
    float direction;
    float delay;
  };
  std::vector<Leaving> leaving;
  for (size_t i = 0; i < captives.size(); ++i) {
    engine::SpriteRenderer* r = captives[i].Get();
    if (!r) continue;
    float direction = static_cast<float>(i) < (captives.size() - 1) * 0.5f ? -1.0f : 1.0f;
    leaving.push_back({captives[i], r->transform().LocalPosition(), direction, static_cast<float>(i) * kStagger});
  }
  const float total = kHopSeconds + kStagger * static_cast<float>(captives.size());
  for (float t = 0.0f; t < total; t += engine().time.deltaTime) {
    for (Leaving& l : leaving) {
      engine::SpriteRenderer* r = l.renderer.Get();
      if (!r) continue;
      float k = std::clamp((t - l.delay) / kHopSeconds, 0.0f, 1.0f);
      r->transform().SetLocalPosition({l.from.x + l.direction * kRunOut * k,
                                       l.from.y + kHopHeight * std::sin(k * 3.14159265f)});
      r->flipX = l.direction < 0.0f;
      r->color.a = 1.0f - std::max(0.0f, k - 0.5f) * 2.0f;
    }
    co_await engine::NextFrame{};
  }
  for (Leaving& l : leaving)
    if (engine::SpriteRenderer* r = l.renderer.Get()) r->gameObject().SetActive(false);
}

}  // namespace content
