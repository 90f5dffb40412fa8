#pragma once
// Rendering's place in the frame (step 7). In every run it advances the live particle effects
// by the frame's scaled time and rebuilds the DrawList, the batches game code and tests read.
// A presented run also owns the window and the GL renderer: it draws the list and the UI, writes
// a requested screenshot from the finished frame, and shows it.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

namespace engine {

class GlRenderer;
class Window;
struct FrameStats;

class RenderSystem : public EngineSystem {
 public:
  /// Presented options open the window and the renderer; throws std::runtime_error when the
  /// window, the GL context, a shader or the font cannot be had.
  explicit RenderSystem(const EngineOptions& options);
  ~RenderSystem() override;

  /// Simulates particles, rebuilds the draw list and, when presented, draws and shows the frame.
  void Render() override;

  /// What this frame drew (or would have drawn, headless).
  const DrawList& drawList() const { return list; }
  /// Headless frames from now on build the whole list a presented frame draws (world matrices,
  /// blob shadows and particles), not only its batches: a presented frame short of GL, for
  /// measuring one.
  void BuildWholeLists() { wholeLists = true; }
  /// The window of a presented run; nullptr headless.
  Window* window() const { return presentedWindow.get(); }
  /// Figures of the last presented frame (draw calls, triangles, where the time went); nullptr
  /// headless.
  const FrameStats* frameStats() const;
  /// Writes the next presented frame to a PNG file; the result shows in screenshotWritten().
  void RequestScreenshot(std::filesystem::path file);
  bool screenshotWritten() const { return screenshotDone; }

  /// The running engine's render system, or nullptr.
  static RenderSystem* Current();
  /// The title of windows opened from now on (the app sets its name before the systems start).
  static void SetWindowTitle(std::string title);

 private:
  void Present();

  bool headless;
  bool wholeLists;
  DrawList list;
  std::unique_ptr<Window> presentedWindow;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<FrameStats> stats;
  double buildMs = 0;
  std::filesystem::path screenshotFile;
  bool screenshotDone = false;
};

/// Makes this subsystem's component and asset types known to content.
void RegisterRenderTypes();

}  // namespace engine
