#pragma once
// The one place GL errors are looked at. Each step of the renderer (a draw with its state, an
// upload, a resize) ends with GlCheck("what it was doing"), so every GL call is covered by one
// check; an error is reported once per call site with that text and the error name, and the
// frame goes on (a missing effect is better than a stopped game).
//
// Include only from platform/render .cpp files, after <epoxy/gl.h>.

namespace engine {

/// Reads and reports every pending GL error; returns false when there was one.
bool GlCheck(const char* what);

/// The number of GL errors reported since start (tests and the screenshot run read it).
int GlErrorCount();

}  // namespace engine
