#pragma once
// The player's input actions: the "Player" map of the stored action map, with typed
// accessors. The player controller creates one, subscribes to the actions and enables the map
// while it is active.
//
// Construction parses the stored text and looks up the map and each of its eleven actions by
// name; a missing name throws engine::InputError ("Cannot find action 'Jump' in map
// 'Player'"), so a broken map never yields a half-built wrapper.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActions.h"
#include "engine/input/InputBindingOverrides.h"

namespace game {

class InputMaster {
 public:
  using CallbackContext = engine::InputAction::CallbackContext;

  // A receiver for all three phases of every "Player" action, in slot order.
  class IPlayerActions {
   public:
    virtual ~IPlayerActions() = default;
    virtual void OnMovement(const CallbackContext& context) = 0;
    virtual void OnJump(const CallbackContext& context) = 0;
    virtual void OnDash(const CallbackContext& context) = 0;
    virtual void OnInteract(const CallbackContext& context) = 0;
    virtual void OnAttack1(const CallbackContext& context) = 0;
    virtual void OnDown(const CallbackContext& context) = 0;
    virtual void OnAttack2(const CallbackContext& context) = 0;
    virtual void OnAttack3(const CallbackContext& context) = 0;
    virtual void OnAttack4(const CallbackContext& context) = 0;
  };

  // A view of the "Player" map through its wrapper.
  struct PlayerActions {
    InputMaster* m_Wrapper;

    explicit PlayerActions(InputMaster& wrapper) : m_Wrapper(&wrapper) {}
    engine::InputAction& Movement() const { return *m_Wrapper->m_Player_Movement; }
    engine::InputAction& Jump() const { return *m_Wrapper->m_Player_Jump; }
    engine::InputAction& Dash() const { return *m_Wrapper->m_Player_Dash; }
    engine::InputAction& Interact() const { return *m_Wrapper->m_Player_Interact; }
    engine::InputAction& Attack1() const { return *m_Wrapper->m_Player_Attack1; }
    engine::InputAction& Down() const { return *m_Wrapper->m_Player_Down; }
    engine::InputAction& Attack2() const { return *m_Wrapper->m_Player_Attack2; }
    engine::InputAction& Attack3() const { return *m_Wrapper->m_Player_Attack3; }
    engine::InputAction& Attack4() const { return *m_Wrapper->m_Player_Attack4; }
    // Pauses and resumes a level. Not one of the receiver's slots: the level's run listens to
    // it, not the player.
    engine::InputAction& Pause() const { return *m_Wrapper->m_Player_Pause; }
    // Throws what the player carries. Not one of the receiver's slots either: the player
    // controller subscribes to it directly.
    engine::InputAction& Throw() const { return *m_Wrapper->m_Player_Throw; }
    engine::InputActionMap& Get() const { return *m_Wrapper->m_Player; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().enabled(); }
    operator engine::InputActionMap&() const { return Get(); }
    // Replaces the receiver: the previous one's handlers leave all three phases of the nine
    // actions, and the new one's (if any) join them.
    void SetCallbacks(IPlayerActions* instance) const;
  };

  // Parses the stored action map into an asset of `engine`, whose input system drives it,
  // with the player's own keys (engine::InputBindingOverrides) over it, kept up to date while
  // the wrapper lives.
  explicit InputMaster(engine::Engine& engine);
  // Parses the given text instead (tests of a broken map).
  InputMaster(engine::Engine& engine, std::string_view actionMapJson);
  // The stored action-map text.
  static std::string_view StoredJson();

  // A keyboard binding the player may change, with the gamepad binding of the same row (empty
  // ids where the action has none), and what the options call it.
  struct RebindableKey {
    std::string label;
    std::string bindingId;
    std::string builtInPath;
    std::string padBindingId;
    std::string padBuiltInPath;
  };
  // In the options' order: the arrow keys' four directions with the d-pad's, then the first
  // key and first gamepad control of every other action. The W, A, S, D keys and the left
  // stick keep their bindings.
  static std::vector<RebindableKey> RebindableKeys();
  ~InputMaster();
  InputMaster(const InputMaster&) = delete;
  InputMaster& operator=(const InputMaster&) = delete;

  // Destroys the asset; the wrapper is unusable afterwards.
  void Dispose();

  engine::InputActionAsset& asset() const { return *asset_; }
  const std::optional<engine::InputBinding>& bindingMask() const { return asset_->bindingMask(); }
  void SetBindingMask(std::optional<engine::InputBinding> mask) { asset_->SetBindingMask(std::move(mask)); }
  const std::optional<std::vector<int>>& devices() const { return asset_->devices(); }
  void SetDevices(std::optional<std::vector<int>> deviceIds) { asset_->SetDevices(std::move(deviceIds)); }
  const std::vector<engine::InputControlScheme>& controlSchemes() const { return asset_->controlSchemes(); }
  std::vector<engine::InputBinding> bindings() const { return asset_->bindings(); }

  bool Contains(const engine::InputAction* action) const { return asset_->Contains(action); }
  // Enumeration of all actions.
  std::vector<engine::InputAction*>::const_iterator begin() const { return actions_.begin(); }
  std::vector<engine::InputAction*>::const_iterator end() const { return actions_.end(); }
  void Enable() { asset_->Enable(); }
  void Disable() { asset_->Disable(); }
  engine::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
    return asset_->FindAction(actionNameOrId, throwIfNotFound);
  }
  int FindBinding(const engine::InputBinding& bindingMask, engine::InputAction*& action) const {
    return asset_->FindBinding(bindingMask, action);
  }

  PlayerActions Player() { return PlayerActions(*this); }
  // The "Keyboard" and "Gamepad" schemes; their indices are looked up once and kept.
  const engine::InputControlScheme& KeyboardScheme();
  const engine::InputControlScheme& GamepadScheme();

 private:
  InputMaster(engine::Engine& engine, std::string_view actionMapJson, bool playerKeys);
  const engine::InputControlScheme& Scheme(int& index, std::string_view name);

  std::unique_ptr<engine::InputActionAsset> asset_;
  std::shared_ptr<engine::InputBindingOverrides::Link> overrides_;
  std::vector<engine::InputAction*> actions_;
  engine::InputActionMap* m_Player = nullptr;
  IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
  engine::InputAction* m_Player_Movement = nullptr;
  engine::InputAction* m_Player_Jump = nullptr;
  engine::InputAction* m_Player_Dash = nullptr;
  engine::InputAction* m_Player_Interact = nullptr;
  engine::InputAction* m_Player_Attack1 = nullptr;
  engine::InputAction* m_Player_Down = nullptr;
  engine::InputAction* m_Player_Attack2 = nullptr;
  engine::InputAction* m_Player_Attack3 = nullptr;
  engine::InputAction* m_Player_Attack4 = nullptr;
  engine::InputAction* m_Player_Pause = nullptr;
  engine::InputAction* m_Player_Throw = nullptr;
  int m_KeyboardSchemeIndex = -1;
  int m_GamepadSchemeIndex = -1;
};

}  // namespace game
