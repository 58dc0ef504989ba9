/*
 * Widens a camera follower's dead zone on a trigger contact and narrows it again from a delayed
 * routine. Enter and stay callbacks advance controlSwitch, and an exit hands its current value to
 * Release. Release compares the two after its wait and gives up when they differ.
 */
#include "game/camera/CameraForEnemyWaitController.h"

#include "engine/physics/Physics.h"

namespace game {

void CameraForEnemyWaitController::OnFirstFrame() {
  engine::GameObject* cam = virtualCamera.Get();
  framingFollower = engine::MakeRef(cam ? cam->GetBehaviour<engine::CameraFollow>() : nullptr);
}

bool CameraForEnemyWaitController::Counts(const engine::Collider2D& other) const {
  return contactLayers.Contains(other.gameObject().Layer());
}

void CameraForEnemyWaitController::SetWidth(float width) {
  // Without a follower the area only keeps its state.
  if (engine::CameraFollow* follower = framingFollower.Get()) follower->deadZoneWidth = width;
}

void CameraForEnemyWaitController::OnTriggerEnter(engine::Collider2D& other) {
  if (!Counts(other)) return;
  ++controlSwitch;
  SetWidth(kHoldingWidth);
  hasEnemy = true;
  engine().log.Info("Enter Enemy");
}

void CameraForEnemyWaitController::OnTriggerStay(engine::Collider2D& other) {
  if (!Counts(other)) return;
  hasEnemy = true;
  ++controlSwitch;
  engine().log.Info("Stay Enemy" + other.gameObject().name);
}

void CameraForEnemyWaitController::OnTriggerExit(engine::Collider2D& other) {
  if (!Counts(other)) return;
  // With two enemies inside and the counter at 7, one leaving schedules Release(7). The other's
  // next stay makes it 8, so that release changes nothing.
  StartRoutine(Release(controlSwitch));
  engine().log.Info("Exit Enemy");
}

engine::Routine CameraForEnemyWaitController::Release(int64_t generation) {
  co_await engine::Wait{kReleaseDelay};
  if (controlSwitch != generation) co_return;
  SetWidth(kFollowingWidth);
  hasEnemy = false;
}

}  // namespace game
