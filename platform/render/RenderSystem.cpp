/*
 * Runs the rendering step of a frame and times it. Render moves the particles, builds the draw
 * list and, unless headless, hands over to Present, which collects the UI, draws, saves a pending
 * screenshot and swaps. Build time is carried from Render to Present in buildMs, where it joins
 * the frame's figures.
 */
#include "platform/render/RenderSystem.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PngFile.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

std::string windowTitle = "Game";

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

// The title is read only when a presented RenderSystem is constructed, so a later call leaves an
// open window as it is.
void RenderSystem::SetWindowTitle(std::string title) { windowTitle = std::move(title); }

RenderSystem::RenderSystem(const EngineOptions& options) : headless(options.headless), wholeLists(!headless) {
  // Headless runs leave the window, renderer and stats null; Present uses all three unchecked, so
  // Render must not call it then.
  if (headless) return;
  presentedWindow = std::make_unique<Window>(windowTitle);
  renderer = std::make_unique<GlRenderer>(presentedWindow->gles());
  stats = std::make_unique<FrameStats>();
}

RenderSystem::~RenderSystem() {
  // The renderer's GL objects go before the context that holds them.
  renderer.reset();
  presentedWindow.reset();
}

RenderSystem* RenderSystem::Current() { return Engine::Exists() ? Engine::Current().GetSystem<RenderSystem>() : nullptr; }

const FrameStats* RenderSystem::frameStats() const { return stats.get(); }

void RenderSystem::RequestScreenshot(std::filesystem::path file) {
  screenshotFile = std::move(file);
  screenshotDone = false;
}

void RenderSystem::Render() {
  const float dt = Time::deltaTime();
  // Particles move before the list is built, so the list holds this frame's positions.
  for (ParticleEffect* effect : ParticleEffect::Live()) effect->Simulate(dt);
  const Clock::time_point start = Clock::now();
  list.Build(wholeLists);
  buildMs = Milliseconds(start, Clock::now());
  if (!headless) Present();
}

void RenderSystem::Present() {
  static const std::vector<UIDrawItem> noUI;
  const Clock::time_point start = Clock::now();
  UISystem* ui = UISystem::Current();
  const std::vector<UIDrawItem>& items = ui ? ui->CollectDrawList() : noUI;
  const int width = presentedWindow->drawableWidth(), height = presentedWindow->drawableHeight();
  const Clock::time_point drawStart = Clock::now();
  renderer->Draw(list, items, width, height);
  if (!screenshotFile.empty()) {
    std::vector<std::uint8_t> pixels;
    // The pixels are read before the swap, because the back buffer's contents are undefined after
    // it.
    renderer->ReadPixels(width, height, pixels);
    screenshotDone = WritePng(screenshotFile, width, height, pixels);
    if (!screenshotDone) std::fprintf(stderr, "render: cannot write the screenshot %s\n", screenshotFile.string().c_str());
    // Cleared on failure too, so a screenshot is tried once per request.
    screenshotFile.clear();
  }
  presentedWindow->Swap();
  renderer->FrameShown();
  *stats = renderer->stats();
  const double drawMs = Milliseconds(drawStart, Clock::now());
  // glMs is taken before engineMs grows. With drawMs 10 and engineMs 2 from the renderer, glMs is
  // 8; a build of 1 and UI collection of 0.5 then raise engineMs to 3.5.
  stats->glMs = drawMs - stats->engineMs;
  stats->engineMs += buildMs + Milliseconds(start, drawStart);
}

}  // namespace engine
