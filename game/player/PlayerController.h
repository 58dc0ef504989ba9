#pragma once
// The player's controller: it turns the input actions of the "Player" map into character
// commands, pays the energy and starts the slot cooldowns before it lets an attack or a dash
// happen, credits coins, tells the character about a victory, and runs the soft respawn that
// brings the player back to its last soft checkpoint after a fall into a soft-respawn zone.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/camera/CameraController.h"
#include "game/combat/AttackDurationDto.h"
#include "game/combat/Attack_1.h"
#include "game/combat/Attack_2.h"
#include "game/combat/Attack_3.h"
#include "game/combat/Attack_4.h"
#include "game/combat/EnergyController.h"
#include "game/flow/GameController.h"
#include "game/objects/CheckpointSystem.h"
#include "game/physics/CharacterController2D.h"
#include "game/player/InputMaster.h"

namespace game {

class InteractSystem;

class PlayerController : public engine::Behaviour {
  QM_BEHAVIOUR(PlayerController)
 public:
  static constexpr const char* kMissingCameraLine =
      "The scene is missing a camera controller! The player script needs it to work properly!";
  // Entry of attackDurationDto that serves the dash.
  static constexpr size_t kDashSlot = 4;

  // Authored.
  float softRespawnDelay = 0.5f;     // from the start of a soft respawn to the fade-out
  float softRespawnDuration = 0.5f;  // from the fade-out to the return and fade-in

  // Made on creation; each spawned copy makes its own.
  engine::NotCloned<std::unique_ptr<InputMaster>> controls;
  // Found on creation: the character and checkpoint system on this object, the scene's
  // camera controller.
  engine::Ref<CharacterController2D> character;
  engine::Ref<CameraController> cameraController;
  engine::Ref<CheckpointSystem> checkpoint;
  // The interaction system on this object, found on creation; without one "Interact" and
  // "Throw" do nothing.
  engine::Ref<InteractSystem> interact;
  // Authored: the four attacks the attack buttons start.
  engine::Ref<Attack_1> attack_1;
  engine::Ref<Attack_2> attack_2;
  engine::Ref<Attack_3> attack_3;
  engine::Ref<Attack_4> attack_4;
  engine::Ref<EnergyController> energyController;
  // The last "Movement" value.
  engine::Vec2 axis{};
  engine::Ref<GameController> gameController;
  // Authored: entries 0 to 3 serve attacks 1 to 4, entry 4 the dash.
  std::vector<AttackDurationDto> attackDurationDto;
  // Coins credited per coin picked up.
  int gold = 0;

  // Called by the soft-respawn zones and the finish point.
  void SoftRespawn();
  void Victory();
  void Move(engine::Vec2 _axis) { axis = _axis; }

  // Input handlers.
  void Jump();
  void EndJump();
  void Dash() {}
  void DashPerformed();
  void Interact();
  void Throw();
  void Attack();
  void Attack2();
  void Attack3();
  void Attack4();
  void Down();
  void EndDown();

  // Handlers.
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  bool downLatched_ = false;  // held actions toggled: down was pressed once and is held
  void StartSoftRespawn();
  void EndSoftRespawn();
  engine::Routine DashEnd(float endSecond);
  engine::Routine AttacnEnd(float endSecond);
  // Attack n through slot n - 1: ready, paid, cooldown started, then the character's consent.
  void AttackWith(int n, float requiredEnergy, BaseAttack* attack);
  // Steps 1 to 3 of an attack or a dash press; false when the press is ignored.
  bool PaySlot(size_t entry, float requiredEnergy);
  void Subscribe();
};

}  // namespace game
