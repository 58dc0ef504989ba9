/*
 * Input reaches the character in two ways. Movement events only store an axis, which the physics
 * step passes on, while button events call their handler at once. Attacks and the dash first go
 * through PaySlot, then ask the character, and leave a routine behind that ends the action later.
 * The soft respawn is a chain of two delayed calls, during which the character is immobile.
 * Partners are tested before use, so a missing one drops its part of the work.
 */
#include "game/player/PlayerController.h"

#include "game/data/AssistSettings.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/objects/InteractSystem.h"

namespace game {

using Context = InputMaster::CallbackContext;

// The slots keep their reference inside a struct, so Each is given the member to visit in every
// entry. A new Ref field of this class belongs in this list too.
void PlayerController::VisitRefs(engine::RefVisitor& v) {
  v(character, cameraController, checkpoint, interact, attack_1, attack_2, attack_3, attack_4, energyController, gameController);
  v.Each(attackDurationDto, &AttackDurationDto::attackController);
}

// ---------------------------------------------------------------- Set-up

void PlayerController::OnCreate() {
  character = engine::MakeRef(GetBehaviour<CharacterController2D>());
  checkpoint = engine::MakeRef(GetBehaviour<CheckpointSystem>());
  interact = engine::MakeRef(GetBehaviour<InteractSystem>());

  // Searched for in the whole scene, unlike the three above, which sit on this object. Its absence
  // is logged but does not stop the set-up.
  cameraController = engine::MakeRef(engine().FindOfType<CameraController>());
  if (!cameraController) engine().log.Error(kMissingCameraLine);

  controls = std::make_unique<InputMaster>(engine());
  Subscribe();
}

// Runs once, from OnCreate. Disabling the controller only switches the map off and leaves these
// handlers in place, so enabling it again must not subscribe a second time.
void PlayerController::Subscribe() {
  InputMaster::PlayerActions player = controls->Player();
  const void* owner = this;
  player.Movement().performed.Add([this](const Context& c) { axis = c.ReadValue<engine::Vec2>(); }, owner);
  // Without this reset the physics step would go on walking with the last value after the stick or
  // key is released.
  player.Movement().canceled.Add([this](const Context&) { axis = engine::Vec2{}; }, owner);
  player.Jump().started.Add([this](const Context&) { Jump(); }, owner);
  // With held actions toggled, letting go changes nothing: a tapped jump rises as high as a
  // held one, and a press of down holds it until the next press.
  player.Jump().canceled.Add([this](const Context&) {
    if (!AssistSettings::ToggleHeld) EndJump();
  }, owner);
  player.Dash().started.Add([this](const Context&) { Dash(); }, owner);
  // The dash is paid for and begun on the performed phase; the started handler above has an empty
  // body.
  player.Dash().performed.Add([this](const Context&) { DashPerformed(); }, owner);
  player.Interact().started.Add([this](const Context&) { Interact(); }, owner);
  player.Throw().started.Add([this](const Context&) { Throw(); }, owner);
  player.Attack1().started.Add([this](const Context&) { Attack(); }, owner);
  player.Attack2().started.Add([this](const Context&) { Attack2(); }, owner);
  player.Attack3().started.Add([this](const Context&) { Attack3(); }, owner);
  player.Attack4().started.Add([this](const Context&) { Attack4(); }, owner);
  player.Down().started.Add([this](const Context&) {
    // With toggling on, the first press sets the latch and calls Down, and its release is ignored.
    // The second press clears the latch and calls EndDown. If toggling is switched off while
    // latched, the next press skips this branch, clears the latch below and acts as an ordinary
    // hold.
    if (AssistSettings::ToggleHeld && downLatched_) {
      downLatched_ = false;
      EndDown();
      return;
    }
    downLatched_ = AssistSettings::ToggleHeld;
    Down();
  }, owner);
  player.Down().canceled.Add([this](const Context&) {
    // After the second press of a toggle the latch is already clear, so that release calls EndDown
    // once more.
    if (!downLatched_) EndDown();
  }, owner);
}

void PlayerController::OnEnable() {
  if (controls) controls->Player().Enable();
}

void PlayerController::OnDisable() {
  if (controls) controls->Player().Disable();
}

void PlayerController::OnFirstFrame() {
  // A scene built with the controller added before the character still finds it.
  if (!character) character = engine::MakeRef(GetBehaviour<CharacterController2D>());
  if (!checkpoint) checkpoint = engine::MakeRef(GetBehaviour<CheckpointSystem>());
  if (!interact) interact = engine::MakeRef(GetBehaviour<InteractSystem>());

  if (!GameManager::GameLevel) return;
  // Exactly one saved level of the gold power sets the coin value; otherwise coins add nothing.
  int found = 0, level = 0;
  for (const CharacterPowerLevel& p : GameManager::CharacterPowerLevels)
    if (p.PowerType == EnumPowerType::Gold && ++found == 1) level = p.PowerLevel;
  // With one gold power at level 3, a coin is worth 3 * GoldStartLevel. The loop keeps counting
  // after the first match, so duplicates give a count above 1 and gold stays as it was.
  if (found == 1) gold = level * DefaultSettings::GoldStartLevel;
}

// Sends the stored axis on every step, zero included, so a direction held steady keeps working
// without further input events.
void PlayerController::OnPhysicsStep() {
  CharacterController2D* ch = character.Get();
  if (!ch) return;
  ch->Walk(axis.x);
  ch->ClimbLadder(axis.y);
}

// ---------------------------------------------------------------- Input handlers

void PlayerController::Jump() {
  CharacterController2D* ch = character.Get();
  if (!ch) return;
  // Jump while holding down: drop through a one-way platform (a plain jump elsewhere).
  if (axis.y < 0.0f)
    ch->JumpDown();
  else
    ch->Jump();
}

void PlayerController::EndJump() {
  if (CharacterController2D* ch = character.Get()) ch->EndJump();
}

void PlayerController::Down() {
  if (CharacterController2D* ch = character.Get()) ch->Down();
}

void PlayerController::EndDown() {
  if (CharacterController2D* ch = character.Get()) ch->EndDown();
}

void PlayerController::Interact() {
  if (InteractSystem* system = interact.Get()) system->Interact();
}

void PlayerController::Throw() {
  if (InteractSystem* system = interact.Get()) system->Throw();
}

// Each refusal returns before anything is spent: readiness is asked before energy is used, so a
// press during the cooldown costs nothing. The cooldown starts only after payment. An entry beyond
// the authored list is refused, so with four entries the dash, entry 4, never starts.
bool PlayerController::PaySlot(size_t entry, float requiredEnergy) {
  if (entry >= attackDurationDto.size()) return false;
  const AttackDurationDto& dto = attackDurationDto[entry];
  AttackController* slot = dto.attackController.Get();
  if (!slot || !slot->ReadyAttack()) return false;
  EnergyController* pool = energyController.Get();
  if (!pool || !pool->UseEnergy(requiredEnergy)) return false;
  StartRoutine(slot->WaitForNexTime(dto.AttackDuration));
  return true;
}

// Attacks count from 1 and slots from 0: attack 3 pays through entry 2. If the character refuses,
// neither the attack object nor the ending routine is started. A null attack object is skipped,
// but the character still attacks and is still told to end.
void PlayerController::AttackWith(int n, float requiredEnergy, BaseAttack* attack) {
  if (!PaySlot(static_cast<size_t>(n - 1), requiredEnergy)) return;
  // Energy and cooldown are spent even when the character refuses.
  CharacterController2D* ch = character.Get();
  if (!ch || !ch->Attack(n)) return;
  if (attack) attack->Attack();
  // The character's attack state ends after this fixed 0.1 seconds; the slot's AttackDuration is
  // used only for the slot's own wait.
  StartRoutine(AttacnEnd(0.1f));
}

void PlayerController::Attack() { AttackWith(1, DefaultSettings::Attack_1RequiredEnergy, attack_1.Get()); }
void PlayerController::Attack2() { AttackWith(2, DefaultSettings::Attack_2RequiredEnergy, attack_2.Get()); }
void PlayerController::Attack3() { AttackWith(3, DefaultSettings::Attack_3RequiredEnergy, attack_3.Get()); }
void PlayerController::Attack4() { AttackWith(4, DefaultSettings::Attack_4RequiredEnergy, attack_4.Get()); }

void PlayerController::DashPerformed() {
  if (!PaySlot(kDashSlot, DefaultSettings::Attack_5RequiredEnergy)) return;
  // Spent even when the character refuses the dash (in the air, cooling down, not allowed).
  CharacterController2D* ch = character.Get();
  if (!ch) return;
  ch->Dash(axis);
  const CharacterData* data = ch->cData.Get();
  // Time is distance over speed: 3 units at speed 12 give a StopDash after 0.25 seconds. The speed
  // test avoids a division by zero; without data or a positive speed, no stop is scheduled here.
  if (data && data->dashSpeed > 0.0f) StartRoutine(DashEnd(data->dashDistance / data->dashSpeed));
}

engine::Routine PlayerController::DashEnd(float endSecond) {
  co_await engine::Wait{endSecond};
  // The character is fetched after the wait rather than held across it, since it may be gone by
  // then.
  if (CharacterController2D* ch = character.Get()) ch->StopDash();
}

engine::Routine PlayerController::AttacnEnd(float endSecond) {
  co_await engine::Wait{endSecond};
  if (CharacterController2D* ch = character.Get()) ch->EndAttack();
}

// ---------------------------------------------------------------- Contacts, victory

void PlayerController::OnTriggerEnter(engine::Collider2D& other) {
  if (other.gameObject().tag != "Coin") return;
  // Credits the value worked out in OnFirstFrame; while gold is 0, AddCoin is still called, with
  // 0.
  if (GameController* game = gameController.Get()) game->AddCoin(gold);
}

// Every call credits the finish bonus again, so calling it once per finish is up to the caller.
void PlayerController::Victory() {
  if (GameController* game = gameController.Get()) game->AddCoin(DefaultSettings::FinishEarnGold);
  if (CharacterController2D* ch = character.Get()) ch->Victory();
}

// ---------------------------------------------------------------- Soft respawn

void PlayerController::SoftRespawn() {
  // One respawn at a time: a fall touches several return cells of a pit bottom at once, and
  // the level's floor below them, and each asks again.
  if (IsInvoking("StartSoftRespawn") || IsInvoking("EndSoftRespawn")) return;
  if (CharacterController2D* ch = character.Get()) ch->Immobile = true;
  // The names must match those tested by IsInvoking above. StartSoftRespawn schedules the second
  // call before it returns, which keeps the guard closed across the handover. With both delays at
  // 0.5, the fade-out begins after 0.5 seconds and the return comes after 1.
  Invoke("StartSoftRespawn", softRespawnDelay, [this] { StartSoftRespawn(); });
}

void PlayerController::StartSoftRespawn() {
  // Without a camera controller the respawn goes on without its fades.
  if (CameraController* camera = cameraController.Get()) camera->FadeOut();
  Invoke("EndSoftRespawn", softRespawnDuration, [this] { EndSoftRespawn(); });
}

// The player is moved before the fade-in starts, so the jump in position happens while the picture
// is faded out. Immobile is cleared even without a checkpoint system; otherwise the character
// would stay frozen.
void PlayerController::EndSoftRespawn() {
  if (CheckpointSystem* cp = checkpoint.Get()) cp->ReturnToSoftCheckpoint();
  if (CameraController* camera = cameraController.Get()) camera->FadeIn();
  if (CharacterController2D* ch = character.Get()) ch->Immobile = false;
}

}  // namespace game
