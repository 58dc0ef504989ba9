#include "engine/sdl/Runtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/core/CharConv.h"
#include "engine/platform/WindowState.h"
#include "engine/render/Graphics.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/sdl/SdlEvents.h"
#include "engine/sdl/SdlInput.h"

namespace engine::sdl {

Runtime::Runtime(Engine& engine, RuntimeOptions options) : engine_(engine), options_(std::move(options)) {
  InstallBackends(engine);
  // Headless runs need no display; events still arrive (a terminal's interrupt is a quit).
  uint32_t systems = options_.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(systems) != 0) {
    error_ = std::string("Cannot start SDL: ") + SDL_GetError();
    engine_.log.Error(error_);
    return;
  }
  sdlSystems_ = systems;
  ok_ = options_.headless || OpenWindow();
  // A window plays through the sound device; headless runs keep the recording backend.
  if (ok_ && !options_.headless)
    if (auto audio = SdlAudioBackend::Open(engine_.log)) AudioSystem::Of(engine_).SetBackend(std::move(audio));
}

Runtime::~Runtime() {
  screenshots_.reset();
  drawer_.reset();
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlSystems_) SDL_QuitSubSystem(sdlSystems_);
}

bool Runtime::OpenWindow() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  int scale = std::max(options_.windowScale, 1);
  uint32_t windowFlags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // In the browser the page's style sizes the canvas (the whole screen) and a resizable window
  // follows it; the canvas has as many pixels as the screen shows, so texts stay sharp.
  windowFlags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             Screen::kWidth * scale, Screen::kHeight * scale, windowFlags);
  if (!window_) {
    error_ = std::string("Cannot open the window: ") + SDL_GetError();
    engine_.log.Error(error_);
    return false;
  }
  uint32_t flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = std::string("Cannot create a renderer: ") + SDL_GetError();
    engine_.log.Error(error_);
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsyncActive_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    framePeriod_ = 1.0 / mode.refresh_rate;
  // The world is drawn at the logical size, then scaled up without smoothing and letter-boxed
  // (see Letterbox); the overlays are drawn over it at the window's own resolution.
  target_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, Screen::kWidth, Screen::kHeight);
  if (target_) {
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  }
  // Mouse and touch positions arrive in window coordinates.
  engine_.Module<SdlInput>().SetWindowToScreen([this](float x, float y) { return WindowToScreen(x, y); });
  drawer_ = std::make_unique<SdlRenderer>(renderer_, engine_.Module<Resources>().ResolveFile("fonts/DejaVuSans.ttf"), engine_.log);
  lastCounter_ = SDL_GetPerformanceCounter();
#ifndef __EMSCRIPTEN__
  // The window comes back as the player left it: fullscreen at the first frame when chosen.
  if (engine_.Module<Preferences>().GetInt(WindowState::kFullscreenKey, 0) == 1)
    WindowState::Of(engine_).SetFullscreen(true);
#endif
  return true;
}

void Runtime::PumpEvents() {
  if (!sdlSystems_) return;
  SDL_Event e;
  auto& events = engine_.Module<SdlEvents>();
  auto& window = WindowState::Of(engine_);
  while (SDL_PollEvent(&e)) {
    events.Dispatch(e);
    if (e.type == SDL_QUIT) quit_ = true;
    const bool ours = window_ && e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_);
    if (ours && e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    if (ours && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) window.ReportFocus(false);
    if (ours && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) window.ReportFocus(true);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window.ToggleFullscreen();
  }
  ApplyFullscreen();
}

void Runtime::ApplyFullscreen() {
  bool wanted = WindowState::Of(engine_).Fullscreen();
  if (!window_ || wanted == fullscreen_) return;
  // Fullscreen at the desktop's own resolution: the picture is letter-boxed into it.
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine_.log.Error(std::string("Cannot change the window to ") + (wanted ? "fullscreen" : "a window") + ": " +
                      SDL_GetError());
    WindowState::Of(engine_).SetFullscreen(fullscreen_);
    return;
  }
  fullscreen_ = wanted;
#ifndef __EMSCRIPTEN__
  // Remembered for the next start. (A page cannot fill the screen before the player's first
  // gesture, so the browser build keeps no such choice.)
  auto& prefs = engine_.Module<Preferences>();
  if (prefs.GetInt(WindowState::kFullscreenKey, 0) != (wanted ? 1 : 0)) {
    prefs.SetInt(WindowState::kFullscreenKey, wanted ? 1 : 0);
    prefs.Save();
  }
#endif
}

Runtime::Letterbox Runtime::CurrentLetterbox() const {
  int w = Screen::kWidth, h = Screen::kHeight;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return ComputeLetterbox(w, h, options_.wholeScale);
}

Runtime::Letterbox Runtime::ComputeLetterbox(int outputWidth, int outputHeight, bool wholeScale) {
  Letterbox box;
  if (outputWidth <= 0 || outputHeight <= 0) return box;
  box.scale = std::min(static_cast<float>(outputWidth) / Screen::kWidth, static_cast<float>(outputHeight) / Screen::kHeight);
  // Whole multiples keep every pixel of the art the same size; a window smaller than the
  // picture shrinks it smoothly instead.
  if (wholeScale && box.scale >= 1.0f) box.scale = std::floor(box.scale);
  box.width = static_cast<int>(std::lround(Screen::kWidth * box.scale));
  box.height = static_cast<int>(std::lround(Screen::kHeight * box.scale));
  box.x = (outputWidth - box.width) / 2;
  box.y = (outputHeight - box.height) / 2;
  return box;
}

void Runtime::Present() {
  if (!renderer_ || !drawer_) return;
  engine_.Module<Graphics>().BuildFrame(list_);
  const size_t overlay = std::min(list_.overlayStart, list_.commands.size());
  if (target_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
    drawer_->ClearTarget(list_);
    drawer_->DrawRange(list_, 0, overlay, {});
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Letterbox box = CurrentLetterbox();
    SDL_Rect dst{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, target_, nullptr, &dst);
    // Texts and the rest of the interface at the window's resolution, inside the letter-box.
    SDL_RenderSetClipRect(renderer_, &dst);
    drawer_->DrawRange(list_, overlay, list_.commands.size(),
                       {box.scale, {static_cast<float>(box.x), static_cast<float>(box.y)}});
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    drawer_->Draw(list_);
  }
  SDL_RenderPresent(renderer_);
}

bool Runtime::Step(float dt) {
  PumpEvents();
  if (quit_) return false;
  engine_.RunFrame(dt);
  if (WindowState::Of(engine_).QuitRequested()) quit_ = true;
  elapsed_ += std::clamp(dt, 0.0f, Time::kMaxFrameTime);
  ++frames_;
  if (!options_.headless) Present();
  return !quit_;
}

float Runtime::MeasureFrame() {
  // Without vsync, wait out the rest of the display's frame period.
  uint64_t freq = SDL_GetPerformanceFrequency();
#ifdef __EMSCRIPTEN__
  // The browser calls each frame on its display refresh; waiting here would only spin.
  const bool wait = false;
#else
  const bool wait = !vsyncActive_;
#endif
  if (wait) {
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / static_cast<double>(freq);
    if (spent < framePeriod_) SDL_Delay(static_cast<uint32_t>((framePeriod_ - spent) * 1000.0));
  }
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(freq);
  lastCounter_ = now;
  return static_cast<float>(std::clamp(dt, 0.0, 0.25));
}

std::vector<float> ParseFrameTimes(const std::string& text, const std::string& sourceName) {
  std::vector<float> times;
  bool anyTime = false;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    ++lineNumber;
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    line = line.substr(0, line.find('#'));
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    size_t last = line.find_last_not_of(" \t\r");
    std::string word = line.substr(first, last - first + 1);
    double v = 0;
    if (!ParseNumber(word, v) || v < 0 || v > kMaxFrameTimeValue)
      throw std::runtime_error(sourceName + ":" + std::to_string(lineNumber) + ": '" + word +
                               "' is not a frame time in seconds from 0 to " +
                               std::to_string(static_cast<int>(kMaxFrameTimeValue)));
    // A time so short that the clock would not move on in any run's length.
    if (v > 0 && v < kMinFrameTimeValue)
      throw std::runtime_error(sourceName + ":" + std::to_string(lineNumber) + ": '" + word +
                               "' is a frame time above 0 but under 0.0001 s (0 is allowed, for a frame that stands still)");
    times.push_back(static_cast<float>(v));
    anyTime = anyTime || v > 0;
  }
  if (!anyTime) throw std::runtime_error(sourceName + ": no frame time above 0 (a run on it would never end)");
  return times;
}

std::vector<float> LoadFrameTimes(const std::string& path) {
  auto fail = [&](const std::string& why) { return std::runtime_error(path + ": " + why); };
  // As the input scripts are read: opening does not wait for a pipe's writer, and only a
  // regular file within the cap is read (no device, pipe or folder).
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw fail(std::string("cannot read the frame times (") + std::strerror(errno) + ")");
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = std::string("cannot read the frame times (") + std::strerror(errno) + ")";
  else if (S_ISDIR(st.st_mode))
    why = "is a folder, not a list of frame times";
  else if (!S_ISREG(st.st_mode))
    why = "is not a regular file (a device, pipe or socket); write the frame times to a file";
  else if (static_cast<uint64_t>(st.st_size) > kMaxFrameTimesBytes)
    why = "frame times of " + std::to_string(st.st_size) + " bytes are more than the allowed " +
          std::to_string(kMaxFrameTimesBytes);
  std::string text;
  if (why.empty()) {
    // One byte past the cap at most, in case the file grows while it is read.
    text.resize(kMaxFrameTimesBytes + 1);
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot read the frame times (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (why.empty() && got > kMaxFrameTimesBytes)
      why = "frame times are more than the allowed " + std::to_string(kMaxFrameTimesBytes) + " bytes";
    text.resize(got);
  }
  ::close(fd);
  if (!why.empty()) throw fail(why);
  return ParseFrameTimes(text, path);
}

bool Runtime::Frame() {
  if (!ok_ || quit_) return false;
  const bool fixed = options_.headless || options_.fixedFrameTime;
  float dt = fixed ? options_.headlessFrameTime : static_cast<float>(framePeriod_);
  if (options_.headless && !frameTimes_.empty())
    dt = frameTimes_[frames_ % frameTimes_.size()];
  if (!options_.headless) {
    if (pacing_) {
      float measured = MeasureFrame();  // also waits out the frame without vsync
      if (!fixed) dt = measured;
    } else {
      lastCounter_ = SDL_GetPerformanceCounter();
      pacing_ = true;
    }
  }
  return Step(dt);
}

double Runtime::RunSeconds() const {
  // A list of frame times counts the time the engine ran: each frame's as capped.
  if (options_.headless && !frameTimes_.empty()) return elapsed_;
  const bool fixed = options_.headless || options_.fixedFrameTime;
  return fixed ? static_cast<double>(frames_) * options_.headlessFrameTime : elapsed_;
}

uint64_t Runtime::Run(const RunOptions& run) {
  if (!ok_) return 0;
  uint64_t start = frames_;
  double startSeconds = RunSeconds();
  double limit = run.maxSeconds;
  pacing_ = false;
  while (!quit_) {
    if (!Frame()) break;
    if (run.afterFrame && !run.afterFrame(*this)) break;
    if (limit > 0.0 && RunSeconds() - startSeconds + 1e-9 >= limit) break;
  }
  return frames_ - start;
}

bool Runtime::SaveScreenshot(const std::string& path) {
  if (!screenshots_) screenshots_ = std::make_unique<SoftwareTarget>(engine_);
  return screenshots_->SavePng(path);
}

Vec2 Runtime::WindowToScreen(float x, float y) const {
  // Window coordinates to the renderer's pixels (they differ on high-density displays), then
  // out of the letter-box.
  int ww = 0, wh = 0, ow = 0, oh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (ww > 0 && wh > 0 && ow > 0 && oh > 0) {
    x *= static_cast<float>(ow) / ww;
    y *= static_cast<float>(oh) / wh;
  }
  return ComputeLetterbox(ow > 0 ? ow : Screen::kWidth, oh > 0 ? oh : Screen::kHeight, options_.wholeScale)
      .ToScreen({x, y});
}

}  // namespace engine::sdl
