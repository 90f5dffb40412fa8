#include "platform/render/GlCheck.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

int errors = 0;
// Call sites already reported, by their text's address: a broken draw repeats every frame.
constexpr int MaxReported = 64;
const char* reported[MaxReported];
int reportedCount = 0;

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "unknown GL error";
  }
}

bool AlreadyReported(const char* what) {
  for (int i = 0; i < reportedCount; ++i)
    if (reported[i] == what) return true;
  if (reportedCount < MaxReported) reported[reportedCount++] = what;
  return false;
}

}  // namespace

bool GlCheck(const char* what) {
  bool ok = true;
  // A lost context keeps returning errors; a bounded loop cannot hang the frame.
  for (int i = 0; i < 8; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    ok = false;
    ++errors;
    if (!AlreadyReported(what)) std::fprintf(stderr, "render: GL error %s while %s\n", ErrorName(error), what);
  }
  return ok;
}

int GlErrorCount() { return errors; }

}  // namespace engine
