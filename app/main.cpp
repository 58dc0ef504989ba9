#include <cstdlib>

#include "app/Options.h"
#include "app/SandboxRun.h"
#include "app/Session.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/WebSaves.h"
#include "engine/platform/WindowState.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/UserInfoService.h"
#include "game/flow/LevelRunState.h"
#include "game/ObjectNames.h"

namespace {

// The browser owns the main loop: it calls BrowserFrame once per display refresh, and the run
// lives in this object, made once for the page.
struct BrowserRun {
  app::Options options;
  std::unique_ptr<app::Session> session;
  bool firstFrame = true;
  double lastReport = -1.0;
  bool endReported = false;
  bool adReported = false;
  bool resultsReported = false;
};

// What the save holds: the highest completed standard level, the gold and the total score.
void ReportSave(engine::Engine& e) {
  int best = 0;
  game::GameLevel filter;
  filter.GameTypeId = game::EnumGameType::Standart;
  for (const game::GameLevel& row : game::GameLevelService(&e).List(filter))
    if (row.Level > best) best = row.Level;
  std::optional<game::UserInfo> user = game::UserInfoService(&e).Get(0);
  std::printf("save {\"best\":%d,\"gold\":%d,\"score\":%d}\n", best, user ? static_cast<int>(user->Gold) : 0,
              user ? static_cast<int>(user->TotalScore) : 0);
}

// Once a second while a level is played, where the player is; once when the level ends.
void ReportLevel(BrowserRun& run) {
  engine::Engine& e = run.session->engine();
  engine::GameObject* player = e.Find(game::names::kPlayer);
  const int level = game::GameManager::GameLevel ? game::GameManager::GameLevel->Level : 0;
  if (!player) {
    run.endReported = run.adReported = run.resultsReported = false;
    return;
  }
  if (e.time.unscaledTime - run.lastReport >= 1.0) {
    run.lastReport = e.time.unscaledTime;
    engine::Vec2 pos = player->transform().Position();
    std::printf("level %d t=%.1f player at (%.2f, %.2f)\n", level, e.time.time, pos.x, pos.y);
  }
  auto& state = game::LevelRunState::Of(e);
  if ((state.won || state.lost) && !run.endReported) {
    run.endReported = true;
    std::printf("level %d %s\n", level, state.won ? "won" : "lost");
    ReportSave(e);
  }
  // The end screens as they come up: an advertisement over the results, then the results alone.
  if (run.endReported) {
    const bool ad = e.Find(game::names::kAdvertisement) != nullptr;
    if (ad && !run.adReported) {
      run.adReported = true;
      std::printf("level %d advertisement shown\n", level);
    }
    if (!ad && !run.resultsReported && e.Find(game::names::kGameOverCanvas)) {
      run.resultsReported = true;
      std::printf("level %d results shown\n", level);
    }
  }
}

// The page's one run, once started.
BrowserRun*& TheRun() {
  static BrowserRun* run = nullptr;
  return run;
}

void BrowserFrame(void* arg) {
  auto& run = *static_cast<BrowserRun*>(arg);
  const bool going = run.session->Frame();
  engine::web::SyncSavesIfChanged(run.options.dataDir);
  if (run.firstFrame) {
    run.firstFrame = false;
    std::printf("quillmark: first frame\n");
  }
  ReportLevel(run);
  if (!going) {
    run.session->Finish();
    engine::web::SyncSavesIfChanged(run.options.dataDir);
    emscripten_cancel_main_loop();
    std::printf("quillmark: stopped\n");
  }
}

void StartInBrowser(void* arg) {
  auto& run = *static_cast<BrowserRun*>(arg);
  engine::web::SyncSavesIfChanged(run.options.dataDir);
  run.session = std::make_unique<app::Session>(run.options);
  if (!run.session->Start()) {
    std::printf("quillmark: cannot start (%d)\n", run.session->ExitCode());
    return;
  }
  ReportSave(run.session->engine());
  TheRun() = &run;
  emscripten_set_main_loop_arg(BrowserFrame, &run, 0, false);
}

}  // namespace

// The page's cover ("turn your phone sideways") hides the game as a lost focus does: a level
// under it pauses. Called by the page when the cover shows (1) and goes (0).
extern "C" EMSCRIPTEN_KEEPALIVE void qm_page_covered(int covered) {
  if (BrowserRun* run = TheRun(); run && run->session) {
    engine::WindowState::Of(run->session->engine()).ReportFocus(covered == 0);
    std::printf("page %s\n", covered ? "covered" : "uncovered");
  }
}
#endif

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::ParseOptions(argc, argv, options)) return *code;
#ifdef __EMSCRIPTEN__
  // A page is always a window; progress is kept in the browser's storage.
  options.headless = false;
  if (options.dataDir.empty()) options.dataDir = engine::web::kSaveFolder;
  auto* run = new BrowserRun{.options = std::move(options)};  // lives as long as the page
  engine::web::MountSaves(run->options.dataDir, StartInBrowser, run);
  return 0;
#else
  if (!options.headless) {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((!d || !*d) && (!w || !*w)) options.headless = true;
  }
  if (options.sandbox || options.arena) return app::RunSandbox(options);
  app::StopOnTerminate();
  app::Session session(options);
  if (!session.Start()) return session.ExitCode();
  while (session.Frame()) {
  }
  return session.Finish();
#endif
}
