#pragma once
// Frames drawn by GL in an offscreen context, for tests that read the pixels back. The drawing runs
// in a child process that leaves without the leak check: the GL driver keeps a little memory the
// leak checker cannot attribute.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace test {

/// Starts a presented engine with its data in dir, provides the scene (its JSON text) under
/// sceneName and the unlit material "Materials/Test Red", loads the scene and hands the engine to
/// draw. Leaves the process: code 0 when draw returned, 2 (the message on stderr) when anything
/// threw. Call it inside ASSERT_EXIT.
[[noreturn]] void DrawOffscreen(const std::filesystem::path& dir, const std::string& sceneName, const char* sceneJson,
                                const std::function<void(engine::Engine&)>& draw);

}  // namespace test
