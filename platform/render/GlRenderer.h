#pragma once
// The presented renderer: draws a frame's DrawList and the UI into the current GL framebuffer in
// few calls. Each mesh batch is one instanced draw (the batch's world matrices streamed into one
// instance buffer); the blob shadows are one draw; each particle material one draw; world-space
// canvases one draw and screen-space canvases one more, all over the UI atlas.
//
// Order: clear to the camera's background, ground surfaces, shadows, opaque surfaces, blended
// surfaces, particles, world-space UI (depth-tested, so bars hide behind what stands in front),
// then the screen-space UI on top. A plain opaque screen quad over the whole frame hides all of
// that: such a frame is cleared to its colour and draws only the screen UI above it, which gives
// the same picture. Buffers only ever grow, so steady frames allocate nothing.
//
// At most one shown frame is still being drawn by the GPU when the next one starts: Draw waits
// for the one before last. A software rasteriser otherwise queues several frames' worth of binned
// triangles behind the game (tens of megabytes each on llvmpipe) while the game runs ahead.
// Needs a current GL 3.3 core or GLES 3.0 context for its whole life.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/GlShaders.h"
#include "platform/render/UIAtlas.h"
#include "platform/render/UIGeometry.h"

namespace engine {

class DrawList;
class Mesh;
struct RenderBatch;

/// What the last frame cost: the GPU interface's figures, and where its time went.
struct FrameStats {
  int drawCalls = 0;
  int meshBatches = 0;
  int instances = 0;
  int particles = 0;
  int uiQuads = 0;
  /// Triangles handed to the GPU: meshes, shadow and particle quads, UI quads.
  long long triangles = 0;
  /// The engine's own work on the CPU: the draw list with matrices, the UI's draw items and
  /// their geometry (milliseconds).
  double engineMs = 0;
  /// Handing the frame to GL and showing it; with a software rasteriser this is mostly its
  /// rasterising (milliseconds).
  double glMs = 0;
};

class GlRenderer {
 public:
  /// Builds the programs and buffers; throws std::runtime_error when a shader fails or the font
  /// cannot be read.
  explicit GlRenderer(bool gles);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws one frame of width x height pixels from the scene's draw list and the UI's.
  void Draw(const DrawList& list, std::span<const UIDrawItem> ui, int width, int height);
  /// Marks the frame just shown (after the swap): the next Draw waits until the GPU is done with it.
  void FrameShown();
  /// The last frame's figures; engineMs holds the UI geometry's time, glMs is left to the caller.
  const FrameStats& stats() const { return frameStats; }
  /// Uploads every mesh made since the last call, so that none is first seen during play (the
  /// first frame after a scene loads does this, for everything the scene and its templates hold).
  void UploadNewMeshes();
  /// The finished frame as width * height RGBA8 pixels, bottom row first.
  void ReadPixels(int width, int height, std::vector<std::uint8_t>& out);

 private:
  // Kept by the mesh's address; the serial tells a mesh made later at a freed one's address.
  struct GpuMesh {
    unsigned vao = 0, vertices = 0, indices = 0;
    int indexCount = 0;
    std::uint64_t serial = 0;
  };
  struct StreamBuffer {
    unsigned id = 0;
    size_t capacity = 0;
  };

  const GpuMesh& MeshOf(const Mesh& mesh);
  void Stream(StreamBuffer& buffer, unsigned target, const void* data, size_t bytes);
  void DrawMeshes(const DrawList& list, int fromRank, int toRank);
  void DrawShadows(const DrawList& list);
  void DrawParticles(const DrawList& list, glm::vec3 right, glm::vec3 up);
  void BindParticles(glm::vec3 right, glm::vec3 up);
  void DrawParticleRun(size_t first, size_t count, bool additive);
  void WarmParticles(glm::vec3 right, glm::vec3 up);
  void DrawUI(std::span<const UIVertex> vertices, size_t firstVertex, const glm::mat4& matrix);
  void UploadAtlas();
  void WaitForShownFrame();

  GlShaders shaders;
  UIAtlas atlas;
  UIGeometry uiGeometry;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::uint64_t uploadedSerial = 0;
  std::vector<float> interleaved;
  StreamBuffer instanceBuffer, shadowBuffer, particleBuffer, uiBuffer;
  unsigned cornerBuffer = 0, shadowVao = 0, particleVao = 0, uiVao = 0, uiIndices = 0, atlasTexture = 0;
  size_t uiIndexQuads = 0;
  std::vector<std::uint32_t> uiIndexPattern;
  glm::mat4 viewProj{1};
  bool particlesWarm = false;
  // The GL fence after the last shown frame (a GLsync), null when there is none to wait for.
  void* shownFence = nullptr;
  FrameStats frameStats;
};

}  // namespace engine
