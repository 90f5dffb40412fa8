/*
 * Draws one frame with OpenGL from a finished DrawList and the UI items, and owns the GPU buffers,
 * vertex arrays and atlas texture this takes. Draw first waits on the fence FrameShown set,
 * uploads new meshes and changed atlas rows, then draws ground, shadows, the other meshes,
 * particles, world UI and screen UI in that order. Per-frame data goes through stream buffers that
 * only grow. The drawing steps share GL state (blend, culling, depth writes) and the viewProj
 * member, so each one counts on what the step before it left set.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlCheck.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {

// With no light in the scene: soft sun from above, behind and to the left of the camera.
const glm::vec3 DefaultLightDirection = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
const glm::vec3 DefaultLightColor{1.0f, 0.96f, 0.9f};
const glm::vec3 DefaultAmbient{0.42f, 0.44f, 0.5f};
const glm::vec4 DefaultBackground{0.45f, 0.62f, 0.80f, 1};
// One second, in the nanoseconds glClientWaitSync counts in.
constexpr GLuint64 ShownFrameWaitNs = 1'000'000'000;

// A particle material with "_Additive" 1 adds light instead of covering (sparks, flashes).
bool Additive(const Material& material) { return material.GetFloat("_Additive", 0) > 0.5f; }

// A mesh may carry a Particle material and is then drawn unlit. The switch has no default, so a
// compiler that checks enum switches can point out a shader added later.
MeshMode ModeOf(const Material& material) {
  switch (material.shader()) {
    case Shader::Ground:
      return MeshMode::Ground;
    case Shader::Unlit:
    case Shader::Particle:
      return MeshMode::Unlit;
    case Shader::Lit:
      break;
  }
  return MeshMode::Lit;
}

// A mat4 attribute fills four vec4 slots, here 2 to 5, one per column. The offset is in bytes into
// the buffer bound to GL_ARRAY_BUFFER, and the pointers are stored in the bound vertex array, so
// both must be bound first.
void InstanceMatrixPointers(size_t offset) {
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(offset + column * sizeof(glm::vec4)));
}

}  // namespace

// Needs a current GL context. The vertex arrays record here what stays the same between frames;
// pointers that depend on where a batch starts are set when it is drawn.
GlRenderer::GlRenderer(bool gles) : shaders(gles), atlas(UIAtlas::DefaultFontFile(), UIAtlas::DefaultCacheFile()) {
  glGenBuffers(1, &instanceBuffer.id);
  glGenBuffers(1, &shadowBuffer.id);
  glGenBuffers(1, &particleBuffer.id);
  glGenBuffers(1, &uiBuffer.id);
  glGenBuffers(1, &cornerBuffer);
  glGenBuffers(1, &uiIndices);
  // Four corners in triangle strip order, shared by shadow and particle quads.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

  glGenVertexArrays(1, &shadowVao);
  glBindVertexArray(shadowVao);
  glEnableVertexAttribArray(0);
  // Reads from cornerBuffer, which is still bound from the upload above; binding shadowBuffer
  // afterwards does not change this pointer.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer.id);
  glEnableVertexAttribArray(1);
  // Moves on once per instance, so all four corners of a blob see the same value. DrawShadows sets
  // the pointer itself.
  glVertexAttribDivisor(1, 1);

  glGenVertexArrays(1, &particleVao);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Position with size, and colour, advance per particle; DrawParticleRun points them at the run
  // being drawn.
  for (GLuint a : {1u, 2u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  // Only enables the attributes: DrawUI sets their pointers, since the world and screen layers
  // start at different places in one buffer.
  glGenVertexArrays(1, &uiVao);
  glBindVertexArray(uiVao);
  for (GLuint a : {0u, 1u, 2u}) glEnableVertexAttribArray(a);
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  // Reserves storage of one byte per pixel without filling it; the pixels arrive through
  // UploadAtlas.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UIAtlas::Width, UIAtlas::Height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GlCheck("creating the renderer's buffers");
  UploadAtlas();
}

// The GL context must still be current here, as every release is a GL call.
GlRenderer::~GlRenderer() {
  if (shownFence) glDeleteSync(static_cast<GLsync>(shownFence));
  for (auto& [mesh, gpu] : meshes) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
  }
  for (unsigned id : {instanceBuffer.id, shadowBuffer.id, particleBuffer.id, uiBuffer.id, cornerBuffer, uiIndices})
    glDeleteBuffers(1, &id);
  for (unsigned vao : {shadowVao, particleVao, uiVao}) glDeleteVertexArrays(1, &vao);
  glDeleteTextures(1, &atlasTexture);
  GlCheck("releasing the renderer's buffers");
}

// Returns the GPU copy of a mesh, uploading it when the serial differs. Entries are keyed by
// address, and an address can be used again after a mesh is freed, so the serial tells the new
// mesh from the old one.
const GlRenderer::GpuMesh& GlRenderer::MeshOf(const Mesh& mesh) {
  GpuMesh& gpu = meshes[&mesh];
  if (gpu.serial == mesh.serial()) return gpu;
  // First sight of a mesh (or a new mesh where a freed one lived): interleave positions and
  // normals into its own buffers.
  interleaved.clear();
  // Six floats per vertex: three of position, three of normal. Both source arrays are read by the
  // same index, so normals must be as long as positions.
  interleaved.reserve(mesh.positions.size() * 6);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = mesh.positions[i], n = mesh.normals[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  gpu.serial = mesh.serial();
  gpu.indexCount = static_cast<int>(mesh.indices.size());
  // The three names are made together, once per entry; a later mesh at the same address refills
  // the same buffers.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  // The vertex array remembers the index buffer bound while it is bound, so this must come after
  // glBindVertexArray; drawing then needs no index binding of its own.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  // The instance slots read from the shared instanceBuffer instead of the mesh's own vertices.
  // Offset 0 is only a start: DrawMeshes moves the pointers for each batch.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(2 + column);
    glVertexAttribDivisor(2 + column, 1);
  }
  InstanceMatrixPointers(0);
  // Unbound so that a later index buffer binding cannot replace the one stored in this mesh's
  // vertex array.
  glBindVertexArray(0);
  GlCheck("uploading a mesh");
  return gpu;
}

// Uploads meshes made since the last call before anything is drawn, instead of in the middle of
// the batches. With uploadedSerial 5 and LastSerial 7, the live meshes numbered 6 and 7 are
// uploaded; when nothing is new, one comparison ends it.
void GlRenderer::UploadNewMeshes() {
  if (Mesh::LastSerial() == uploadedSerial) return;
  for (const Mesh* mesh : Mesh::All())
    if (mesh->serial() > uploadedSerial) MeshOf(*mesh);
  uploadedSerial = Mesh::LastSerial();
}

// Replaces a buffer's contents for this frame and leaves it bound to target. Capacity at least
// doubles when it must grow, so slowly rising sizes seldom change it: from 1000 bytes, a need of
// 1200 gives 2000 and a need of 3000 gives 3000.
void GlRenderer::Stream(StreamBuffer& buffer, unsigned target, const void* data, size_t bytes) {
  glBindBuffer(target, buffer.id);
  if (bytes > buffer.capacity) buffer.capacity = std::max(bytes, buffer.capacity * 2);
  // Orphan the old storage so the driver need not wait for last frame's draws.
  glBufferData(target, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  GlCheck("streaming per-frame data");
}

void GlRenderer::UploadAtlas() {
  UIAtlas::Dirty d = atlas.TakeDirty();
  if (d.empty()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  // Rows are tightly packed single bytes. GL's default alignment of 4 would expect padding after
  // each row whose width is not a multiple of 4 and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Whole rows: one contiguous run of the image.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, d.y0, UIAtlas::Width, d.y1 - d.y0, GL_RED, GL_UNSIGNED_BYTE,
                  atlas.pixels().data() + static_cast<size_t>(d.y0) * UIAtlas::Width);
  GlCheck("uploading the UI atlas");
}

// To be called after the swap. The fence marks the end of the frame's commands, and the next Draw
// waits on it; an older fence nobody waited for is dropped first.
void GlRenderer::FrameShown() {
  if (shownFence) glDeleteSync(static_cast<GLsync>(shownFence));
  shownFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The swap has flushed the frame; the fence goes out with the next commands.
  GlCheck("fencing the shown frame");
}

// Holds the CPU until the GPU has finished the frame last shown, so frames do not queue up. The
// member is cleared first, so each fence is waited on and deleted once, and a second call returns
// at once.
void GlRenderer::WaitForShownFrame() {
  if (!shownFence) return;
  auto fence = static_cast<GLsync>(shownFence);
  shownFence = nullptr;
  // A GPU that never signals must not stop the game: after a second it goes on regardless.
  glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, ShownFrameWaitNs);
  glDeleteSync(fence);
  GlCheck("waiting for the shown frame");
}

void GlRenderer::Draw(const DrawList& list, std::span<const UIDrawItem> ui, int width, int height) {
  // The counters below are added to by each drawing step, so they must start from zero every
  // frame.
  frameStats = {};
  WaitForShownFrame();
  UploadNewMeshes();
  const auto uiStart = std::chrono::steady_clock::now();
  // Building the quads works with the atlas, so the atlas is uploaded only afterwards and DrawUI
  // samples up-to-date pixels. The time measured covers this build alone, not the GL calls.
  uiGeometry.Build(ui, atlas);
  frameStats.engineMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - uiStart).count();
  UploadAtlas();

  // Under an opaque full-screen quad (the black cover while a scene is swapped) nothing drawn
  // before it shows: the frame starts in its colour and only what lies above it is drawn.
  const Camera* camera = Camera::main();
  const std::optional<size_t> cover = uiGeometry.ScreenCover(width, height);
  glm::vec4 background = camera ? camera->backgroundColor : DefaultBackground;
  // Quads have four vertices, so quad n starts at vertex n * 4; the first vertex gives the colour
  // of the whole cover.
  if (cover) background = glm::clamp(uiGeometry.screenVertices()[*cover * 4].color, 0.0f, 1.0f);
  glViewport(0, 0, width, height);
  glClearColor(background.r, background.g, background.b, 1);
  // glClear obeys the depth mask, so with depth writes off the old depth would survive the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GlCheck("clearing the frame");

  if (camera && !cover) {
    // Kept in a member because shadows, particles and the world UI draw with it too.
    viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Light* light = Light::main();
    // Light directions point away from the light, while the shader takes the direction towards it,
    // hence the minus.
    const glm::vec3 toLight = -(light ? light->direction() : DefaultLightDirection);
    const glm::vec3 lightColor = light ? glm::vec3(light->color) * light->intensity : DefaultLightColor;
    const glm::vec3 ambient = light ? glm::vec3(light->ambient) : DefaultAmbient;
    glUseProgram(shaders.mesh.id);
    glUniformMatrix4fv(shaders.mesh.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(shaders.mesh.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(shaders.mesh.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(shaders.mesh.ambient, 1, glm::value_ptr(ambient));
    GlCheck("setting the light");

    const auto matrices = list.matrices();
    // All batches' matrices go up at once; each batch then reads its own stretch from
    // firstInstance on.
    Stream(instanceBuffer, GL_ARRAY_BUFFER, matrices.data(), matrices.size_bytes());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The view mirrors x (screen right is the camera's right), which turns counter-clockwise
    // triangles clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // Shadows go between the ground and everything else: they blend over the floor already drawn,
    // and objects drawn after them cover them.
    DrawMeshes(list, 0, 0);
    DrawShadows(list);
    DrawMeshes(list, 1, 2);
    // The first two columns of the rotation are the camera's right and up in world space, which
    // turn each particle quad to face the view.
    const glm::mat3 cameraRotation = glm::mat3_cast(camera->transform().rotation());
    DrawParticles(list, cameraRotation[0], cameraRotation[1]);
  }

  const auto vertices = cover ? std::span<const UIVertex>() : uiGeometry.worldVertices();
  // Starts just past the covering quad, whose colour the clear has already laid down: with cover
  // 2, drawing begins at vertex 12.
  const auto overlay = cover ? uiGeometry.screenVertices().subspan((*cover + 1) * 4) : uiGeometry.screenVertices();
  // One upload for both layers: world quads first, then screen quads.
  const size_t quads = (vertices.size() + overlay.size()) / 4;
  frameStats.uiQuads = static_cast<int>(quads);
  frameStats.triangles += 2 * static_cast<long long>(quads);
  if (quads) {
    // Every quad uses the same index pattern, so the index buffer is rebuilt only when a frame has
    // more quads than ever before. Quad 1, for example, gets 4, 5, 6 and 4, 6, 7.
    if (quads > uiIndexQuads) {
      uiIndexQuads = std::max(quads, uiIndexQuads * 2);
      uiIndexPattern.resize(uiIndexQuads * 6);
      for (std::uint32_t q = 0; q < uiIndexQuads; ++q) {
        const std::uint32_t v = q * 4;
        const std::uint32_t six[] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(std::begin(six), std::end(six), uiIndexPattern.begin() + q * 6);
      }
      // Bound first, so that the index buffer binding goes into the UI's vertex array and not into
      // another one.
      glBindVertexArray(uiVao);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndexPattern.size() * sizeof(std::uint32_t)),
                   uiIndexPattern.data(), GL_STATIC_DRAW);
      GlCheck("growing the UI index pattern");
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer.id);
    const size_t bytes = (vertices.size() + overlay.size()) * sizeof(UIVertex);
    // Grows like Stream, but is written out here because two separate spans fill one store.
    if (bytes > uiBuffer.capacity) uiBuffer.capacity = std::max(bytes, uiBuffer.capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBuffer.capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertices.size_bytes()), static_cast<GLsizeiptr>(overlay.size_bytes()),
                    overlay.data());
    GlCheck("streaming the UI");
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // World UI is tested against the scene's depth but writes none, so its quads do not cut holes
    // in one another.
    glDepthMask(GL_FALSE);
    // viewProj is set this frame only when there is a camera and no cover; under a cover the world
    // vertices are empty, so an old matrix is not used.
    if (camera && !vertices.empty()) {
      glEnable(GL_DEPTH_TEST);
      DrawUI(vertices, 0, viewProj);
    }
    glDisable(GL_DEPTH_TEST);
    // One unit is one pixel, with the origin at the lower left and y up, as in
    // Camera::WorldToScreenPoint.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    if (!overlay.empty()) DrawUI(overlay, vertices.size(), pixels);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  GlCheck("finishing the frame");
}

// Draws the batches whose rank lies from fromRank to toRank, both included, in list order. A list
// built without geometry has no matrices and draws nothing.
void GlRenderer::DrawMeshes(const DrawList& list, int fromRank, int toRank) {
  const auto matrices = list.matrices();
  for (const RenderBatch& batch : list.batches()) {
    const Material& material = *batch.material;
    const int rank = DrawList::DrawRank(material);
    if (rank < fromRank || rank > toRank || batch.instanceCount == 0 || matrices.empty()) continue;
    // Blended surfaces are still hidden by nearer opaque ones, but write no depth that would hide
    // what is drawn behind them later.
    if (rank == 2) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    // Comes before the bindings below, because an upload inside MeshOf leaves no vertex array
    // bound.
    const GpuMesh& gpu = MeshOf(*batch.mesh);
    glUseProgram(shaders.mesh.id);
    const glm::vec4 color = material.color();
    glUniform4fv(shaders.mesh.color, 1, glm::value_ptr(color));
    glUniform1i(shaders.mesh.mode, static_cast<int>(ModeOf(material)));
    glUniform1f(shaders.mesh.origin, material.GetFloat("_Origin", 1e9f));
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id);
    // The draw call counts instances from 0, so the pointers move instead: firstInstance 3 starts
    // 3 * 64 = 192 bytes in.
    InstanceMatrixPointers(batch.firstInstance * sizeof(glm::mat4));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.instanceCount));
    GlCheck("drawing a mesh batch");
    ++frameStats.drawCalls;
    ++frameStats.meshBatches;
    frameStats.instances += static_cast<int>(batch.instanceCount);
    frameStats.triangles += static_cast<long long>(gpu.indexCount / 3) * batch.instanceCount;
  }
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawShadows(const DrawList& list) {
  const auto shadows = list.shadows();
  if (shadows.empty()) return;
  Stream(shadowBuffer, GL_ARRAY_BUFFER, shadows.data(), shadows.size_bytes());
  glUseProgram(shaders.shadow.id);
  glUniformMatrix4fv(shaders.shadow.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glBindVertexArray(shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer.id);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowBlob), nullptr);
  glEnable(GL_BLEND);
  // The alpha factors ZERO and ONE leave the frame's own alpha untouched; only colour is darkened.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(shadows.size()));
  GlCheck("drawing blob shadows");
  ++frameStats.drawCalls;
  frameStats.triangles += 2 * static_cast<long long>(shadows.size());
  // Puts back the state set in Draw, since the second DrawMeshes call relies on culling without
  // setting it.
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// State shared by real and warm-up particle draws. It leaves depth writes and culling off, and the
// callers turn them on again.
void GlRenderer::BindParticles(glm::vec3 right, glm::vec3 up) {
  glUseProgram(shaders.particle.id);
  glUniformMatrix4fv(shaders.particle.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(shaders.particle.right, 1, glm::value_ptr(right));
  glUniform3fv(shaders.particle.up, 1, glm::value_ptr(up));
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer.id);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
}

// Draws count particles from index first of the bound buffer. An instance is two vec4s, 32 bytes,
// so first 10 reads positions from byte 320 and colours from 336. BindParticles must have run
// before.
void GlRenderer::DrawParticleRun(size_t first, size_t count, bool additive) {
  const size_t offset = first * sizeof(ParticleInstance);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(offset));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        reinterpret_cast<const void*>(offset + sizeof(glm::vec4)));
  if (additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
  GlCheck("drawing particles");
}

void GlRenderer::DrawParticles(const DrawList& list, glm::vec3 right, glm::vec3 up) {
  // Done before the empty check, so that a first frame without particles warms the driver too.
  if (!particlesWarm) WarmParticles(right, up);
  const auto particles = list.particles();
  if (particles.empty()) return;
  Stream(particleBuffer, GL_ARRAY_BUFFER, particles.data(), particles.size_bytes());
  BindParticles(right, up);
  for (const ParticleBatch& batch : list.particleBatches()) {
    DrawParticleRun(batch.firstParticle, batch.particleCount, Additive(*batch.material));
    ++frameStats.drawCalls;
    frameStats.particles += static_cast<int>(batch.particleCount);
    frameStats.triangles += 2 * static_cast<long long>(batch.particleCount);
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void GlRenderer::WarmParticles(glm::vec3 right, glm::vec3 up) {
  // Set at once, so this runs a single time per renderer.
  particlesWarm = true;
  // One invisible particle in each blend, drawn where the particles are in the frame and in the
  // same state: the GL driver gets ready for particle draws (a software rasteriser compiles them)
  // at the first frame, not at the first spark in play. A particle of alpha 0 leaves the colour
  // and alpha beneath it as they were in both blends, and writes no depth.
  const ParticleInstance invisible{{0, 0, 0, 1}, {1, 1, 1, 0}};
  Stream(particleBuffer, GL_ARRAY_BUFFER, &invisible, sizeof invisible);
  BindParticles(right, up);
  for (bool additive : {false, true}) DrawParticleRun(0, 1, additive);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Draws one UI layer out of the shared buffer. The pointers are shifted to firstVertex, so the
// index pattern, which starts at vertex 0, serves both layers.
void GlRenderer::DrawUI(std::span<const UIVertex> vertices, size_t firstVertex, const glm::mat4& matrix) {
  glUseProgram(shaders.ui.id);
  glUniformMatrix4fv(shaders.ui.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
  glUniform1i(shaders.ui.atlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer.id);
  const size_t base = firstVertex * sizeof(UIVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<const void*>(base));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<const void*>(base + offsetof(UIVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                        reinterpret_cast<const void*>(base + offsetof(UIVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
  // Six indices for every four vertices: 8 vertices make 2 quads and 12 indices.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  GlCheck("drawing the UI");
  ++frameStats.drawCalls;
}

// Copies the frame into out as RGBA bytes, bottom row first as GL stores it. An 800 by 600 frame
// takes 1,920,000 bytes. The call blocks until the GPU has finished drawing.
void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Makes GL write rows without padding, matching the size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  GlCheck("reading back the frame");
}

}  // namespace engine
