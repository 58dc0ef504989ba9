/*
 * Builds the live input asset from the embedded action-map text and keeps direct pointers to the
 * "Player" map and its actions, so that the accessors need no lookup by name. Both public
 * constructors end in the private one, and Dispose undoes its work. SetCallbacks walks one table
 * of slots to connect or disconnect a whole receiver. RebindableKeys stands apart: it reads the
 * same text as plain JSON and needs neither an engine nor a wrapper.
 */
#include "game/player/InputMaster.h"

#include <cctype>

#include "engine/platform/Json.h"

namespace game {

namespace {

// The player's action map as the input system's JSON text: one map "Player" with its actions,
// bindings, composites, processors and the two control schemes. The build embeds it from
// assets/InputMaster.json; everything else reads it through InputMaster::StoredJson().
constexpr std::string_view kInputMasterJson =
#include "game/InputMasterJson.inc"
    ;

using Handler = void (InputMaster::IPlayerActions::*)(const InputMaster::CallbackContext&);

// Each action with the receiver's handler for it, in slot order.
struct Slot {
  // Both columns are pointers to members, so the table is a compile-time constant and is bound to
  // a particular view and receiver only inside SetCallbacks.
  engine::InputAction& (InputMaster::PlayerActions::*action)() const;
  Handler handler;
};

// SetCallbacks uses this table both to add and to remove handlers. A handler added to
// IPlayerActions without a row here would never be called.
constexpr Slot kSlots[] = {
    {&InputMaster::PlayerActions::Movement, &InputMaster::IPlayerActions::OnMovement},
    {&InputMaster::PlayerActions::Jump, &InputMaster::IPlayerActions::OnJump},
    {&InputMaster::PlayerActions::Dash, &InputMaster::IPlayerActions::OnDash},
    {&InputMaster::PlayerActions::Interact, &InputMaster::IPlayerActions::OnInteract},
    {&InputMaster::PlayerActions::Attack1, &InputMaster::IPlayerActions::OnAttack1},
    {&InputMaster::PlayerActions::Down, &InputMaster::IPlayerActions::OnDown},
    {&InputMaster::PlayerActions::Attack2, &InputMaster::IPlayerActions::OnAttack2},
    {&InputMaster::PlayerActions::Attack3, &InputMaster::IPlayerActions::OnAttack3},
    {&InputMaster::PlayerActions::Attack4, &InputMaster::IPlayerActions::OnAttack4},
};

}  // namespace

std::string_view InputMaster::StoredJson() { return kInputMasterJson; }

// Works in two passes over the stored bindings: first the composite parts, which become the "Move"
// rows, then the plain actions. Since it reads the text and not an asset, the paths are the
// built-in ones, without the player's overrides.
std::vector<InputMaster::RebindableKey> InputMaster::RebindableKeys() {
  // Held by value because the parsed document is a temporary; bindings below refers into this
  // copy.
  const engine::Json map = engine::Json::Parse(kInputMasterJson)["maps"][0];
  const std::vector<engine::Json>& bindings = map["bindings"].Items();
  // A field that is absent or not a string reads as empty, so the comparisons below simply fail to
  // match.
  auto text = [](const engine::Json& b, const char* key) {
    const engine::Json* v = b.Find(key);
    return v && v->IsString() ? v->AsString() : std::string();
  };
  std::vector<RebindableKey> keys;
  // The parts of the arrow keys' composite, each with the same part of the d-pad's.
  std::string composite;
  // Relies on the order of the list: a composite's head entry comes before its parts, and its name
  // is remembered for them. The arrow keys must also come before the d-pad, whose parts only fill
  // in rows that already exist.
  for (const engine::Json& b : bindings) {
    if (b.Find("isComposite") && b["isComposite"].AsBool()) {
      composite = text(b, "name");
      continue;
    }
    if (!b.Find("isPartOfComposite") || !b["isPartOfComposite"].AsBool()) {
      composite.clear();
      continue;
    }
    std::string part = text(b, "name");
    // A part named "left" gives the label "Move Left". The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    if (!part.empty()) part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
    if (composite == "arrowKeys") keys.push_back({"Move " + part, text(b, "id"), text(b, "path"), {}, {}});
    if (composite == "dpad")
      for (RebindableKey& k : keys)
        if (k.label == "Move " + part) {
          k.padBindingId = text(b, "id");
          k.padBuiltInPath = text(b, "path");
        }
  }
  // Pairs of action name and shown label, in the order the rows appear. The first must match the
  // action map exactly; the second is free text, as with "Down" and "Drop down".
  const std::pair<const char*, const char*> actions[] = {
      {"Jump", "Jump"},         {"Dash", "Dash"},         {"Interact", "Interact"}, {"Attack 1", "Attack 1"},
      {"Attack 2", "Attack 2"}, {"Attack 3", "Attack 3"}, {"Attack 4", "Attack 4"}, {"Down", "Drop down"},
      {"Throw", "Throw"},       {"Pause", "Pause"}};
  for (const auto& [action, label] : actions) {
    RebindableKey key{label, {}, {}, {}, {}};
    for (const engine::Json& b : bindings) {
      if (text(b, "action") != action) continue;
      // The first keyboard path and the first gamepad path win; once an id is set, further
      // bindings of that kind are passed over.
      if (key.bindingId.empty() && text(b, "path").starts_with("<Keyboard>/")) {
        key.bindingId = text(b, "id");
        key.builtInPath = text(b, "path");
      } else if (key.padBindingId.empty() && text(b, "path").starts_with("<Gamepad>/")) {
        key.padBindingId = text(b, "id");
        key.padBuiltInPath = text(b, "path");
      }
    }
    // An action without a keyboard binding gets no row, even if a gamepad binding was found.
    if (!key.bindingId.empty()) keys.push_back(std::move(key));
  }
  return keys;
}

InputMaster::InputMaster(engine::Engine& engine) : InputMaster(engine, kInputMasterJson, true) {}

InputMaster::InputMaster(engine::Engine& engine, std::string_view actionMapJson)
    : InputMaster(engine, actionMapJson, false) {}

InputMaster::InputMaster(engine::Engine& engine, std::string_view actionMapJson, bool playerKeys) {
  m_KeyboardSchemeIndex = -1;
  m_GamepadSchemeIndex = -1;
  asset_ = engine::InputActionAsset::FromJson(engine, actionMapJson);
  // The overrides are attached only for the stored map; a caller's own text is used exactly as
  // given.
  if (playerKeys) overrides_ = engine::InputBindingOverrides::Of(engine).Attach(asset_, actionMapJson);
  actions_ = asset_->actions();
  m_Player = asset_->FindActionMap("Player", true);
  m_Player_Movement = m_Player->FindAction("Movement", true);
  m_Player_Jump = m_Player->FindAction("Jump", true);
  m_Player_Dash = m_Player->FindAction("Dash", true);
  m_Player_Interact = m_Player->FindAction("Interact", true);
  m_Player_Attack1 = m_Player->FindAction("Attack 1", true);
  m_Player_Down = m_Player->FindAction("Down", true);
  m_Player_Attack2 = m_Player->FindAction("Attack 2", true);
  m_Player_Attack3 = m_Player->FindAction("Attack 3", true);
  m_Player_Attack4 = m_Player->FindAction("Attack 4", true);
  m_Player_Pause = m_Player->FindAction("Pause", true);
  m_Player_Throw = m_Player->FindAction("Throw", true);
}

InputMaster::~InputMaster() { Dispose(); }

// Also run by the destructor, so it may come a second time after an explicit call and then finds
// nothing to release. The link to the overrides is dropped before the asset it was attached to.
void InputMaster::Dispose() {
  overrides_.reset();
  asset_.reset();
  actions_.clear();
  m_Player = nullptr;
  m_PlayerActionsCallbackInterface = nullptr;
  m_Player_Movement = m_Player_Jump = m_Player_Dash = m_Player_Interact = m_Player_Attack1 = nullptr;
  m_Player_Down = m_Player_Attack2 = m_Player_Attack3 = m_Player_Attack4 = m_Player_Pause = nullptr;
  m_Player_Throw = nullptr;
}

// The index parameter is the caller's cache, with -1 meaning not found yet. A successful lookup is
// stored through the reference and reused; a failed one leaves -1, so the next call searches and
// throws again.
const engine::InputControlScheme& InputMaster::Scheme(int& index, std::string_view name) {
  if (index == -1) index = asset_->FindControlSchemeIndex(name);
  if (index == -1) throw engine::InputError("Cannot find control scheme '" + std::string(name) + "'");
  return asset_->controlSchemes()[static_cast<size_t>(index)];
}

const engine::InputControlScheme& InputMaster::KeyboardScheme() { return Scheme(m_KeyboardSchemeIndex, "Keyboard"); }

const engine::InputControlScheme& InputMaster::GamepadScheme() { return Scheme(m_GamepadSchemeIndex, "Gamepad"); }

// The receiver's address doubles as the owner tag by which its handlers are removed. Removing
// comes first, so setting the same receiver twice does not make it hear each event twice. Null
// only disconnects.
void InputMaster::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
  IPlayerActions*& current = m_Wrapper->m_PlayerActionsCallbackInterface;
  if (current) {
    for (const Slot& slot : kSlots) {
      engine::InputAction& action = (this->*slot.action)();
      action.started.RemoveOwner(current);
      action.performed.RemoveOwner(current);
      action.canceled.RemoveOwner(current);
    }
  }
  current = instance;
  if (!instance) return;
  for (const Slot& slot : kSlots) {
    engine::InputAction& action = (this->*slot.action)();
    Handler handler = slot.handler;
    // Captures the bare receiver pointer, so a receiver must be replaced or cleared before it is
    // destroyed. One call serves the three phases, which means a handler runs on start, perform
    // and cancel alike.
    auto call = [instance, handler](const CallbackContext& context) { (instance->*handler)(context); };
    action.started.Add(call, instance);
    action.performed.Add(call, instance);
    action.canceled.Add(call, instance);
  }
}

}  // namespace game
