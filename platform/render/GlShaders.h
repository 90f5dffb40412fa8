#pragma once
// The renderer's GPU programs. Sources are written once for both GL 3.3 core and GLES 3.0; the
// version line (and a precision line for GLES) is put in front when they are compiled.
//
//   mesh      instanced meshes: lit (directional light + hemisphere ambient), unlit, and ground
//             (lit, a faint tile pattern, darker beyond the world z boundary `_Origin`)
//   shadow    instanced soft discs lying on the ground
//   particle  instanced camera-facing soft discs
//   ui        textured, coloured quads over the UI atlas
#include <string>

namespace engine {

struct MeshProgram {
  unsigned id = 0;
  int viewProj = -1, color = -1, mode = -1, toLight = -1, lightColor = -1, ambient = -1, origin = -1;
};
struct ShadowProgram {
  unsigned id = 0;
  int viewProj = -1;
};
struct ParticleProgram {
  unsigned id = 0;
  int viewProj = -1, right = -1, up = -1;
};
struct UIProgram {
  unsigned id = 0;
  int matrix = -1, atlas = -1;
};

/// Mesh shading modes (the mesh program's `mode` uniform).
enum class MeshMode { Lit = 0, Unlit = 1, Ground = 2 };

class GlShaders {
 public:
  /// Compiles and links every program for the context's flavour; throws std::runtime_error with
  /// the compiler's log when one fails.
  explicit GlShaders(bool gles);
  ~GlShaders();
  GlShaders(const GlShaders&) = delete;
  GlShaders& operator=(const GlShaders&) = delete;

  MeshProgram mesh;
  ShadowProgram shadow;
  ParticleProgram particle;
  UIProgram ui;

 private:
  unsigned Link(const char* name, const char* vertex, const char* fragment);
  std::string header;
};

}  // namespace engine
