/*
 * Builds the player and its HUD from engine objects and wires them together by reference.
 * AddPlayerHud comes first: it creates the bars, texts and five slot buttons, then the manager
 * object whose controllers refer to them, and returns a PlayerHud of plain pointers into the
 * scene. AddPlayer takes that struct, starts from the bare body of AddPlayerCharacter and adds
 * checkpoints, controller, health, attacks and interaction in that order, because later steps look
 * up what earlier ones added. AddCameraFader and SkillUnlockTable stand apart and share no state
 * with the rest.
 */
#include "content/player/PlayerBuilder.h"

#include <string>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/player/AttackSlotLayout.h"
#include "content/player/PauseOnFocusLoss.h"
#include "content/player/ScoreLabel.h"
#include "content/touch/TouchLayout.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "content/objects/ObjectTemplates.h"
#include "content/player/PlayerAttacks.h"
#include "content/player/PlayerHealth.h"
#include "game/camera/ScreenFader.h"
#include "game/player/BtnCooldown.h"
#include "game/player/ButtonCoolDown.h"
#include "game/objects/CheckpointSystem.h"
#include "game/physics/CharacterSoundManager.h"
#include "game/ObjectNames.h"

namespace content {

using engine::Color;
using engine::Vec2;

// AddPlayerCharacter passes this function directly as the initialiser of the CharacterData
// behaviour, so it must keep taking a single CharacterData reference.
void PlayerTuning(game::CharacterData& d) {
  // A quick, precise character: full speed in a few steps, a jump that rises fast and hangs
  // briefly, a dash that covers four cells and stops dead. The level's physics settings
  // (ConfigureLevelPhysics) give the gravity and air friction these heights and pushes are
  // tuned against; qm_feel measures the result.
  d.maxSpeed = 8.0f;
  d.accelerationTime = 0.06f;
  d.decelerationTime = 0.04f;
  d.canUseSlopes = true;
  // AddPlayerCharacter also sets the character's own extraJumps to 1; change the two together so
  // that it starts with its full number of air jumps.
  d.maxExtraJumps = 1;
  d.maxJumpHeight = 2.6f;
  d.minJumpHeight = 0.7f;
  d.advancedAirControl = false;
  d.canWallSlide = true;
  d.wallSlideSpeed = 3.0f;
  d.canWallJump = true;
  d.wallJumpSpeed = 6.0f;
  d.canDash = true;
  d.omnidirectionalDash = false;
  d.dashDownSlopes = false;
  d.canJumpDuringDash = false;
  d.jumpCancelStagger = true;
  d.dashDistance = 3.0f;
  d.dashSpeed = 25.0f;
  d.dashStagger = 0.08f;
  // The dash entry of durations in AddPlayerHud is also 0.4; keep both equal so that the dash and
  // its button agree on the cooldown.
  d.maxDashCooldown = 0.4f;
  // No air dash of its own: the air-dash power-up grants them for the rest of the level.
  d.maxAirDashes = 0;
  d.ladderSpeed = 4.0f;
  d.ladderAccelerationTime = 0.1f;
  d.ladderDecelerationTime = 0.05f;
  d.ladderJumpHeight = 1.5f;
  d.ladderJumpSpeed = 4.0f;
}

namespace {

// Positions are offsets from the anchor, with y pointing up: {8, -8} at TopLeft lies 8 right of
// and 8 below the corner. raycastTarget stays at its default, so callers clear it on images that
// must not catch the pointer.
engine::UIImage& Image(engine::Scene& scene, const std::string& name, engine::Transform* parent, engine::UIAnchor anchor,
                       Vec2 position, Vec2 size, Color colour) {
  auto& o = scene.CreateObject(name, parent);
  auto& rect = engine::UIRect::Of(o);
  rect.SetAnchor(anchor);
  rect.anchoredPosition = position;
  rect.size = size;
  return o.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& img) { img.color = colour; });
}

}  // namespace

// The returned pointers do not own anything; the objects belong to the scene. gameOver is still
// null here and is filled in by AddGameOverController.
PlayerHud AddPlayerHud(engine::Scene& scene) {
  PlayerHud hud;
  auto& canvas = scene.CreateObject("HUD");
  canvas.AddBehaviour<engine::UICanvas>();
  engine::UIRect::Of(canvas).size = {640, 360};

  // The energy bar, top left.
  Image(scene, "Energy Bar Back", &canvas.transform(), engine::UIAnchor::TopLeft, {8, -8}, {120, 8}, Color::Hex(0x333c57));
  auto& bar = Image(scene, "Energy Bar", &canvas.transform(), engine::UIAnchor::TopLeft, {8, -8}, {120, 8},
                    Color::Hex(0x41a6f6));
  // Starts empty; the energy controller created below receives this image as its ImgPowerState.
  bar.fillAmount = 0.0f;

  // The health bar under it, with the shield beside it.
  Image(scene, "Heal Bar Back", &canvas.transform(), engine::UIAnchor::TopLeft, {8, -20}, {120, 8}, Color::Hex(0x333c57));
  auto& healBar = Image(scene, "Heal Bar", &canvas.transform(), engine::UIAnchor::TopLeft, {8, -20}, {120, 8},
                        Color::Hex(0xb13e53));
  hud.healBar = &healBar;
  // The health bar ends at x = 8 + 120 = 128, so the chip at 132 leaves a gap of 4. Its middle, 17
  // + 7 = 24 below the top, matches the bar's, 20 + 4.
  auto& shieldBack = Image(scene, "Shield Back", &canvas.transform(), engine::UIAnchor::TopLeft, {132, -17}, {68, 14},
                           Color::Hex(0x333c57));
  auto& shieldObject = scene.CreateObject("Shield Text", &shieldBack.transform());
  auto& shieldRect = engine::UIRect::Of(shieldObject);
  shieldRect.SetAnchor(engine::UIAnchor::Center);
  shieldRect.size = {68, 14};
  hud.shieldText = &shieldObject.AddBehaviourWith<engine::UIText>([](engine::UIText& t) {
    t.fontSize = 12;
    t.alignment = engine::TextAlign::MiddleCenter;
    t.color = Color::Hex(0x73eff7);
  });

  // The coin count and the level's score, top right on a chip that keeps them readable over
  // any sky.
  auto& purse = Image(scene, "Purse Back", &canvas.transform(), engine::UIAnchor::TopRight, {-8, -8}, {96, 34},
                      Color::Hex(0x333c57, 0.85f));
  auto& coinIcon = Image(scene, "Coin Icon", &purse.transform(), engine::UIAnchor::TopLeft, {4, -2}, {14, 14},
                         Color::White());
  coinIcon.sprite = SpriteLibrary::Of(scene.engine()).One("coin");
  // The text is 70 wide and ends 6 from the chip's right edge, so it begins at 96 - 6 - 70 = 20,
  // just clear of the icon, which ends at 4 + 14 = 18.
  auto& coinObject = scene.CreateObject("Coin Text", &purse.transform());
  auto& coinRect = engine::UIRect::Of(coinObject);
  coinRect.SetAnchor(engine::UIAnchor::TopRight);
  coinRect.anchoredPosition = {-6, -2};
  coinRect.size = {70, 14};
  auto& coinText = coinObject.AddBehaviourWith<engine::UIText>([](engine::UIText& t) {
    t.text = "0";
    t.fontSize = 12;
    t.alignment = engine::TextAlign::UpperRight;
    t.color = Color::Hex(0xffcd75);
  });
  auto& scoreObject = scene.CreateObject("Score Text", &purse.transform());
  auto& scoreRect = engine::UIRect::Of(scoreObject);
  scoreRect.SetAnchor(engine::UIAnchor::TopRight);
  // The coin line covers 2 to 16 below the chip's top and this one 18 to 32, which leaves 2 free
  // at the bottom of the 34.
  scoreRect.anchoredPosition = {-6, -18};
  scoreRect.size = {86, 14};
  auto& scoreText = scoreObject.AddBehaviourWith<engine::UIText>([](engine::UIText& t) {
    t.text = "Score 0";
    t.fontSize = 12;
    t.alignment = engine::TextAlign::UpperRight;
    t.color = Color::Hex(0xf4f4f4);
  });
  scoreObject.AddBehaviourWith<ScoreLabel>([&](ScoreLabel& l) { l.text = engine::MakeRef(&scoreText); });

  // Attack buttons 1 to 4 and the dash button, each with its icon and an overlay; a finger or
  // the mouse on one presses its gamepad control. AttackSlotLayout places them: in arcs around
  // the jump button in touch play, as a row of small icons along the bottom edge otherwise.
  const float durations[5] = {0.3f, 0.6f, 0.5f, 0.5f, 0.4f};
  // These arrays and durations run in parallel, indexed by n - 1, as does touch_layout::kRowSlots.
  // A new or moved slot needs the same change in each of them, and in the loop's count.
  const char* controls[5] = {"buttonWest", "leftShoulder", "rightShoulder", "rightTrigger", "buttonEast"};
  const char* actions[5] = {"Attack 1", "Attack 2", "Attack 3", "Attack 4", "Dash"};
  const char* icons[5] = {"icon_slash", "icon_blast", "icon_stun", "icon_wind", "icon_dash"};
  std::vector<engine::Ref<game::AttackController>> slotRefs;
  std::vector<AttackSlotLayout::Slot> layoutSlots;
  SpriteLibrary& sprites = SpriteLibrary::Of(scene.engine());
  // n counts from 1 because it is also the slot's AttackNumber; 5 stands for the dash.
  for (int n = 1; n <= 5; ++n) {
    std::string name = n == 5 ? "Dash Button" : "Attack " + std::to_string(n) + " Button";
    const float side = touch_layout::kRowSlotSize;
    auto& button = Image(scene, name, &canvas.transform(), engine::UIAnchor::BottomRight, {0, 0}, {side, side},
                         Color::Hex(0x566c86));
    engine::UIRect& rect = engine::UIRect::Of(button.gameObject());
    // With the pivot in the middle, the position from kRowSlots is the centre of the button, so a
    // change of size leaves it centred on the same spot.
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = touch_layout::kRowSlots[n - 1];
    auto& icon = Image(scene, "Icon", &button.transform(), engine::UIAnchor::Center, {0, 0}, {16, 16}, Color::White());
    icon.sprite = sprites.One(icons[n - 1]);
    // The icon, overlay and key label lie over the button and give up the pointer, so that a press
    // reaches the button image itself.
    icon.raycastTarget = false;
    auto& overlay = Image(scene, name + " Cooldown", &button.transform(), engine::UIAnchor::Center, {0, 0}, {side, side},
                          Color::Hex(0x1a1c2c, 0.7f));
    overlay.fillMethod = engine::FillMethod::Vertical;
    overlay.fillOrigin = 1;
    overlay.raycastTarget = false;
    overlay.gameObject().AddBehaviour<game::BtnCooldown>();
    // The label gets no text here. It goes to AttackSlotLayout together with the slot's action and
    // control names.
    auto& labelObject = scene.CreateObject("Key", &button.transform());
    auto& labelRect = engine::UIRect::Of(labelObject);
    labelRect.SetAnchor(engine::UIAnchor::Center);
    labelRect.pivot = {0.5f, 0.5f};
    labelRect.size = {30, 10};
    auto& label = labelObject.AddBehaviourWith<engine::UIText>([&](engine::UIText& t) {
      t.fontSize = 8;
      t.alignment = engine::TextAlign::MiddleCenter;
      t.color = Color::Hex(0xf4f4f4);
    });
    label.raycastTarget = false;
    button.gameObject().AddBehaviourWith<game::ButtonCoolDown>(
        [&](game::ButtonCoolDown& c) { c.CoolDownImage = engine::MakeRef(&overlay); });
    // The slot and the ButtonCoolDown above refer to the same overlay image, so replacing the
    // overlay means changing both references.
    auto& slot = button.gameObject().AddBehaviourWith<game::AttackController>([&](game::AttackController& s) {
      s.AttackNumber = n;
      s.ColdDown = engine::MakeRef(&overlay);
      s.ButtonImages = {engine::MakeRef(&button)};
    });
    // The same control name is stored in the layout slot below, so the press and the layout speak
    // of the same control.
    AddTouchPress(button.gameObject(), controls[n - 1], &button);
    // The padlock shown in the row in place of a locked slot (which hides itself).
    auto& lock = Image(scene, name + " Lock", &canvas.transform(), engine::UIAnchor::BottomRight, {0, 0}, {side, side},
                       Color::Hex(0x333c57, 0.6f));
    engine::UIRect& lockRect = engine::UIRect::Of(lock.gameObject());
    lockRect.pivot = {0.5f, 0.5f};
    lockRect.anchoredPosition = touch_layout::kRowSlots[n - 1];
    lock.raycastTarget = false;
    auto& padlock = Image(scene, "Padlock", &lock.transform(), engine::UIAnchor::Center, {0, 0}, {16, 16}, Color::White());
    padlock.sprite = sprites.One("ui_padlock");
    padlock.raycastTarget = false;
    // The lock is a sibling of the button, not its child, so it can be seen while the button is
    // hidden. It starts inactive and is handed to the layout by reference.
    lock.gameObject().SetActive(false);

    // The values are matched to the members of AttackSlotLayout::Slot by position, so their order
    // here must follow that struct.
    layoutSlots.push_back({engine::MakeRef(&rect), engine::MakeRef(&engine::UIRect::Of(icon.gameObject())),
                           engine::MakeRef(&engine::UIRect::Of(overlay.gameObject())), engine::MakeRef(&label),
                           lock.gameObject().SelfRef(), actions[n - 1], controls[n - 1]});
    // slots and durations grow together, since AddPlayer pairs them by index. slotRefs holds the
    // same slots as references for the energy controller.
    hud.slots.push_back(&slot);
    hud.durations.push_back(durations[n - 1]);
    slotRefs.push_back(engine::MakeRef(&slot));
  }
  // Added after the loop, because the list is copied into the behaviour and later additions to
  // layoutSlots would not reach it.
  canvas.AddBehaviourWith<AttackSlotLayout>([&](AttackSlotLayout& l) { l.slots = layoutSlots; });
  hud.touch = AddTouchControls(scene);

  // The manager comes after the widgets because its controllers take references to the energy bar,
  // the slots and the coin text.
  auto& manager = scene.CreateObject(game::names::kGameManager);
  hud.gameManager = &manager;
  hud.energy = &manager.AddBehaviourWith<game::EnergyController>([&](game::EnergyController& e) {
    e.ImgPowerState = engine::MakeRef(&bar);
    e.attackController = slotRefs;
    e.PowerType = game::EnumPowerType::Energy;
  });
  hud.game = &manager.AddBehaviourWith<game::GameController>(
      [&](game::GameController& g) { g.CoinText = engine::MakeRef(&coinText); });
  // Must follow the GameController above, as it refers to hud.game.
  manager.AddBehaviourWith<PauseOnFocusLoss>([&](PauseOnFocusLoss& p) { p.game = engine::MakeRef(hud.game); });
  return hud;
}

game::CameraController& AddCameraFader(engine::Scene& scene) {
  auto& fader = scene.CreateObject("Camera Fader");
  fader.AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) { c.sortingOrder = 1000; });
  auto& rect = engine::UIRect::Of(fader);
  rect.size = {640, 360};
  fader.AddBehaviourWith<engine::UIImage>([](engine::UIImage& img) {
    img.color = Color::Black();
    // The screen starts clear: the image is black, but with zero alpha.
    img.color.a = 0.0f;
    // The image lies above the other canvases, so as a pointer target it could keep presses from
    // the buttons below even while transparent.
    img.raycastTarget = false;
  });
  fader.AddBehaviourWith<engine::Animator>(
      [](engine::Animator& a) { a.SetController(std::make_unique<game::ScreenFader>()); });
  return fader.AddBehaviour<game::CameraController>();
}

engine::GameObject& AddPlayerCharacter(engine::Scene& scene, Vec2 feet) {
  auto& g = scene.CreateObject(game::names::kPlayer);
  g.tag = game::names::kPlayerTag;
  g.SetLayer(engine::NameToLayer("Character"));
  // The object's position is the middle of its collider, so half the height is added: feet at {2,
  // 0} put it at {2, 0.425}.
  g.transform().SetPosition({feet.x, feet.y + kPlayerSize.y * 0.5f});
  g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = kPlayerSize; });
  g.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& rb) { rb.bodyType = engine::BodyType::Kinematic; });
  g.AddBehaviourWith<game::CharacterData>(PlayerTuning);
  g.AddBehaviour<engine::Animator>();
  g.AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
  g.AddBehaviourWith<game::CharacterSoundManager>(
      [&](game::CharacterSoundManager& m) {
        m.jumpSound = GameSound(scene.engine(), "jump");
        m.hurtSound = GameSound(scene.engine(), "player_hurt");
      });
  g.AddBehaviourWith<game::CharacterController2D>([](game::CharacterController2D& c) { c.extraJumps = 1; });
  return g;
}

engine::GameObject& AddPlayer(engine::Scene& scene, Vec2 feet, const PlayerHud& hud) {
  engine::GameObject& g = AddPlayerCharacter(scene, feet);
  // Both checkpoints hold the position of the body's centre, not the feet: for feet at y = 0 they
  // store 0.425. Code that sets them must use the same convention.
  g.AddBehaviourWith<game::CheckpointSystem>([&](game::CheckpointSystem& cp) {
    cp.softCheckpoint = g.transform().Position();
    cp.hardCheckpoint = g.transform().Position();
  });
  g.AddBehaviourWith<game::PlayerController>([&](game::PlayerController& p) {
    p.energyController = engine::MakeRef(hud.energy);
    p.gameController = engine::MakeRef(hud.game);
    // durations must have at least as many entries as slots. Index 4 pairs the dash slot with 0.4.
    for (size_t i = 0; i < hud.slots.size(); ++i)
      p.attackDurationDto.push_back({hud.durations[i], engine::MakeRef(hud.slots[i])});
  });
  // Reads hud.gameOver or searches the scene for the controller, so AddGameOverController has to
  // run before AddPlayer for the death to be reported.
  AddPlayerHealth(g, hud);
  // Needs the PlayerController and the CharacterController2D on the player already: it looks both
  // up to hand over the attacks, and silently skips one that is not there.
  AddPlayerAttacks(g);
  AddPlayerInteraction(g);
  return g;
}

std::vector<game::LevelUnlockSkilMap> SkillUnlockTable() {
  using game::EnmSkil;
  // Each row gives the level, a middle member left at its default, and the skill: completing level
  // 2 unlocks Dash, level 4 Stun, and so on in steps of two up to 12.
  return {{2, {}, EnmSkil::Dash}, {4, {}, EnmSkil::Stun},    {6, {}, EnmSkil::Zone},
          {8, {}, EnmSkil::Wind}, {10, {}, EnmSkil::Critic}, {12, {}, EnmSkil::Shield}};
}

}  // namespace content
