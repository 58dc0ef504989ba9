#include "game/player/InputMaster.h"

#include "game/player/InputMasterJson.h"

namespace game {

namespace {

using Handler = void (InputMaster::IPlayerActions::*)(const InputMaster::CallbackContext&);

// Each action with the receiver's handler for it, in slot order.
struct Slot {
  engine::InputAction& (InputMaster::PlayerActions::*action)() const;
  Handler handler;
};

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

InputMaster::InputMaster(engine::Engine& engine) : InputMaster(engine, kInputMasterJson) {}

InputMaster::InputMaster(engine::Engine& engine, std::string_view actionMapJson) {
  m_KeyboardSchemeIndex = -1;
  m_GamepadSchemeIndex = -1;
  asset_ = engine::InputActionAsset::FromJson(engine, actionMapJson);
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

void InputMaster::Dispose() {
  asset_.reset();
  actions_.clear();
  m_Player = nullptr;
  m_PlayerActionsCallbackInterface = nullptr;
  m_Player_Movement = m_Player_Jump = m_Player_Dash = m_Player_Interact = m_Player_Attack1 = nullptr;
  m_Player_Down = m_Player_Attack2 = m_Player_Attack3 = m_Player_Attack4 = m_Player_Pause = nullptr;
  m_Player_Throw = nullptr;
}

const engine::InputControlScheme& InputMaster::Scheme(int& index, std::string_view name) {
  if (index == -1) index = asset_->FindControlSchemeIndex(name);
  if (index == -1) throw engine::InputError("Cannot find control scheme '" + std::string(name) + "'");
  return asset_->controlSchemes()[static_cast<size_t>(index)];
}

const engine::InputControlScheme& InputMaster::KeyboardScheme() { return Scheme(m_KeyboardSchemeIndex, "Keyboard"); }

const engine::InputControlScheme& InputMaster::GamepadScheme() { return Scheme(m_GamepadSchemeIndex, "Gamepad"); }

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
    auto call = [instance, handler](const CallbackContext& context) { (instance->*handler)(context); };
    action.started.Add(call, instance);
    action.performed.Add(call, instance);
    action.canceled.Add(call, instance);
  }
}

}  // namespace game
