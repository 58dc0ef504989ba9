#pragma once
// Runs an engine: with a window (resizable, the 640 x 360 logical screen letter-boxed with
// nearest-neighbour scaling, texts and the rest of the interface drawn over it at the window's
// own resolution, frames paced by the display) or headless (fixed frame time, no
// display needed). Every SDL event pumped goes to the SdlEvents hooks; closing the window
// quits. Keys are left to the game: Escape does not quit.
//
//   engine::sdl::Runtime rt(engine, {.headless = true});
//   rt.Run({.maxSeconds = 30});
//   rt.SaveScreenshot("out/shot.png");
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SoftwareTarget.h"

namespace engine::sdl {

class Runtime;

struct RuntimeOptions {
  bool headless = true;
  std::string title = "Quillmark";
  int windowScale = 2;  // first window size: 640 x 360 times this
  bool vsync = true;
  float headlessFrameTime = 1.0f / 60.0f;  // frame time of a headless run
  // In a window: step headlessFrameTime every frame (paced by the display) instead of the
  // measured time, so that a scripted run plays as it does headless.
  bool fixedFrameTime = false;
  // Scale the picture by whole multiples only (every pixel of the art the same size), or by
  // the largest factor that fits, so that it fills a phone's screen edge to edge in one
  // direction (nearest sampling keeps the art sharp). The browser build fills the screen.
#ifdef __EMSCRIPTEN__
  bool wholeScale = false;
#else
  bool wholeScale = true;
#endif
};

// A list of frame times, one number of seconds a line (blank lines and "#" comments allowed).
// Refused with a message naming the file and line: a value that is not a finite number from 0
// to kMaxFrameTimeValue (read as every number of the game's texts are: no hexadecimal), a time
// above 0 but under kMinFrameTimeValue (the clock would never move on), a list without any time to run (empty, or nothing but zeros: a run
// on it would never end), and anything but a regular file of at most kMaxFrameTimesBytes.
std::vector<float> ParseFrameTimes(const std::string& text, const std::string& sourceName);
std::vector<float> LoadFrameTimes(const std::string& path);
constexpr size_t kMaxFrameTimesBytes = 4u * 1024u * 1024u;
constexpr double kMaxFrameTimeValue = 3600.0;
constexpr double kMinFrameTimeValue = 1e-4;

struct RunOptions {
  // Stop after this many seconds of real (unscaled) frame time; 0 runs until quit.
  double maxSeconds = 0.0;
  // Called after every frame; returning false stops the run.
  std::function<bool(Runtime&)> afterFrame = nullptr;
};

class Runtime {
 public:
  Runtime(Engine& engine, RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // False when the window could not be opened; Error() says why.
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  bool Headless() const { return options_.headless; }
  // Headless: steps these frame times instead of the fixed one, one per frame, from the first
  // again when they run out (a run with long, zero or uneven frames). Empty: the fixed time.
  void SetFrameTimes(std::vector<float> times) { frameTimes_ = std::move(times); }

  // Runs frames until quit, the time limit or afterFrame stops it. Returns the frames run.
  uint64_t Run(const RunOptions& options = {});
  // One frame as Run steps it: the fixed frame time (headless or fixedFrameTime), or the
  // measured one paced by the display. Returns false once quit has been requested. For a loop
  // that someone else drives (a session stepped by its caller).
  bool Frame();
  // Seconds of frame time the fixed-time frames add up to, counted in whole frames so that a
  // limit is reached without drift; the measured time in a window run without fixed time.
  double RunSeconds() const;
  // One frame of `dt` seconds: pump events, engine.RunFrame(dt), then draw and present in a
  // window. Returns false once quit has been requested.
  bool Step(float dt);
  // Hands every waiting SDL event to the hooks and notes quit requests, focus changes (into
  // WindowState) and F11, which toggles fullscreen; then applies WindowState's fullscreen.
  void PumpEvents();

  // Draws the current frame with the software renderer and writes it as PNG.
  bool SaveScreenshot(const std::string& path);

  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  // Seconds of frame time run so far, each frame's as the engine ran it (at most its cap).
  double ElapsedSeconds() const { return elapsed_; }
  uint64_t FrameCount() const { return frames_; }

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  // A window point (window coordinates, top-left origin) as a screen point (logical pixels,
  // bottom-left origin, y up), through the letter-boxing.
  Vec2 WindowToScreen(float x, float y) const;

  // Where the logical screen sits in the window's pixels: scaled by `scale` to width x height,
  // its top-left corner at (x, y), centred between black bars. The scale is the largest whole
  // number that fits, or the fraction that fits in an output smaller than the screen; without
  // wholeScale, the largest factor that fits.
  struct Letterbox {
    float scale = 1.0f;
    int x = 0, y = 0;
    int width = Screen::kWidth, height = Screen::kHeight;
    // An output pixel position to a screen point (bottom-left origin, y up).
    Vec2 ToScreen(Vec2 pixel) const {
      return {(pixel.x - x) / scale, Screen::kHeight - (pixel.y - y) / scale};
    }
  };
  static Letterbox ComputeLetterbox(int outputWidth, int outputHeight, bool wholeScale = true);
  Letterbox CurrentLetterbox() const;

 private:
  bool OpenWindow();
  void Present();
  float MeasureFrame();
  void ApplyFullscreen();

  Engine& engine_;
  RuntimeOptions options_;
  bool ok_ = false;
  std::string error_;
  uint32_t sdlSystems_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;  // the logical screen, scaled into the window
  std::unique_ptr<SdlRenderer> drawer_;
  std::unique_ptr<SoftwareTarget> screenshots_;
  DrawList list_;
  bool vsyncActive_ = false;
  double framePeriod_ = 1.0 / 60.0;
  uint64_t lastCounter_ = 0;
  bool quit_ = false;
  double elapsed_ = 0.0;
  uint64_t frames_ = 0;
  bool fullscreen_ = false;  // as the window is now
  bool pacing_ = false;
  std::vector<float> frameTimes_;  // a window frame has run, so the next one waits out the display period
};

}  // namespace engine::sdl
