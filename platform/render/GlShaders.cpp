/*
 * Holds the GLSL text of four programs and turns it into linked GL programs with their uniform
 * locations. The constructor picks a version header for the context; Link then has Compile build
 * each vertex and fragment body with that header in front, and the resulting program id is stored
 * beside the locations looked up from it. A failed compile or link becomes a std::runtime_error
 * carrying the driver's log. The GL context must be current in both constructor and destructor,
 * since both make GL calls.
 */
#include "platform/render/GlShaders.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "platform/render/GlCheck.h"

namespace engine {

namespace {

// Attribute 0 position, 1 normal, 2..5 the instance's world matrix.
const char* MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aWorld;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = aWorld * vec4(aPosition, 1.0);
  // The inverse transpose of rotation * scale is rotation / scale: divide by the squared axis
  // lengths, then let normalize() take out the rest.
  mat3 m = mat3(aWorld);
  vec3 inverseSquares = vec3(1.0 / max(dot(m[0], m[0]), 1e-8), 1.0 / max(dot(m[1], m[1]), 1e-8),
                             1.0 / max(dot(m[2], m[2]), 1e-8));
  vNormal = m * (aNormal * inverseSquares);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
)";

const char* MeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uMode;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uOrigin;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    fragColor = uColor;
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 base = uColor.rgb;
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 light = uAmbient * mix(0.75, 1.1, 0.5 + 0.5 * n.y) + uLightColor * diffuse;
  if (uMode == 2) {
    vec2 cell = floor(vWorld.xz * 0.5);
    base *= 0.975 + 0.035 * mod(cell.x + cell.y, 2.0);
    // Ground not yet revealed: a darker, duller earth past the boundary, with a soft edge.
    float hidden = smoothstep(uOrigin - 0.3, uOrigin + 0.3, vWorld.z);
    base = mix(base, vec3(dot(base, vec3(0.3, 0.5, 0.2))) * vec3(0.62, 0.55, 0.48), hidden);
  }
  fragColor = vec4(base * light, uColor.a);
}
)";

// Attribute 0 the disc's corner (-1..1), 1 the instance: world x, world z, radius, opacity.
const char* ShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vOpacity;
void main() {
  vCorner = aCorner;
  vOpacity = aBlob.w;
  gl_Position = uViewProj * vec4(aBlob.x + aCorner.x * aBlob.z, 0.01, aBlob.y + aCorner.y * aBlob.z, 1.0);
}
)";

// Opacity stays full out to 0.35 of the radius and fades to nothing at the rim. The quad's corners
// lie about 1.41 from the centre, where alpha is zero, so the square outline does not show.
const char* ShadowFragment = R"(
in vec2 vCorner;
in float vOpacity;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  fragColor = vec4(0.02, 0.03, 0.06, vOpacity * (1.0 - smoothstep(0.35, 1.0, d)));
}
)";

// Attribute 0 the corner (-1..1), 1 position and size, 2 colour.
const char* ParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vec3 p = aPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (aPositionSize.w * 0.5);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The same fade as the shadow's but starting at 0.55, which leaves a larger solid core; only alpha
// falls off, the colour stays constant.
const char* ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, d)));
}
)";

// Positions go through uMatrix alone, so the same program serves world-space and screen-space
// canvases.
const char* UIVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* UIFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  // The atlas holds coverage only; colour comes with the vertices.
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Passes header and body as two strings that GL joins in order; the header must come first because
// #version has to precede the other GLSL statements. The caller owns the returned shader; when
// compiling fails it is deleted here before the throw.
unsigned Compile(const std::string& header, GLenum kind, const char* body, const char* name) {
  GLuint shader = glCreateShader(kind);
  const char* parts[] = {header.c_str(), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  GlCheck("compiling a shader");
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the ") + name + " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlShaders::GlShaders(bool gles)
    : header(gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") {
  // Link reads header, which is already set although it is declared after the programs: members
  // are initialised before the constructor body runs. A uniform the linker finds unused gets
  // location -1, and GL ignores values set there.
  mesh.id = Link("mesh", MeshVertex, MeshFragment);
  mesh.viewProj = glGetUniformLocation(mesh.id, "uViewProj");
  mesh.color = glGetUniformLocation(mesh.id, "uColor");
  mesh.mode = glGetUniformLocation(mesh.id, "uMode");
  mesh.toLight = glGetUniformLocation(mesh.id, "uToLight");
  mesh.lightColor = glGetUniformLocation(mesh.id, "uLightColor");
  mesh.ambient = glGetUniformLocation(mesh.id, "uAmbient");
  mesh.origin = glGetUniformLocation(mesh.id, "uOrigin");
  shadow.id = Link("shadow", ShadowVertex, ShadowFragment);
  shadow.viewProj = glGetUniformLocation(shadow.id, "uViewProj");
  particle.id = Link("particle", ParticleVertex, ParticleFragment);
  particle.viewProj = glGetUniformLocation(particle.id, "uViewProj");
  particle.right = glGetUniformLocation(particle.id, "uRight");
  particle.up = glGetUniformLocation(particle.id, "uUp");
  ui.id = Link("ui", UIVertexSource, UIFragmentSource);
  ui.matrix = glGetUniformLocation(ui.id, "uMatrix");
  ui.atlas = glGetUniformLocation(ui.id, "uAtlas");
  GlCheck("looking up shader uniforms");
}

GlShaders::~GlShaders() {
  for (unsigned id : {mesh.id, shadow.id, particle.id, ui.id})
    if (id) glDeleteProgram(id);
  GlCheck("deleting shader programs");
}

unsigned GlShaders::Link(const char* name, const char* vertex, const char* fragment) {
  GLuint vs = Compile(header, GL_VERTEX_SHADER, vertex, name);
  GLuint fs = Compile(header, GL_FRAGMENT_SHADER, fragment, name);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them together with the program,
  // so their ids need not be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  GlCheck("linking a shader program");
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("the ") + name + " program does not link: " + log);
  }
  return program;
}

}  // namespace engine
