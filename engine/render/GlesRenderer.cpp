#include "engine/render/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Pictures.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextureLibrary.h"
#include "engine/time/Time.h"

namespace pl {
namespace {

// ---- shaders -----------------------------------------------------------------------------

// Light is worked out per vertex: the sun is directional, so on the flat faces that make up
// most of a level it equals per-pixel light, and a software rasteriser saves the work on
// every pixel. Fog goes by distance along the view direction, which is linear in the position
// and so interpolates exactly even across the few very large triangles of a ground plane: the
// vertex works it out and a pixel only clamps it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec2 uFog;  // start, 1 / (end - start); 0 scale: no fog
out float vFog;
out vec3 vLight;
#ifndef PLAIN
out vec2 vUv;
#endif
#ifdef SHADOW
// The shadow map's coordinates are affine in the position, so like fog they interpolate
// exactly: the pixel only looks them up.
uniform mat4 uShadowMatrix;  // world to shadow-map texture space
out vec3 vShadow;            // map coordinates and depth
out float vSun;              // how much sun the face turns to
#endif
invariant gl_Position;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vFog = (dot(world.xyz - uCameraPosition, uCameraForward) - uFog.x) * uFog.y;
  vec3 n = normalize(uNormalMatrix * aNormal);
  // Wrapped diffuse keeps the shaded sides of boxes from going flat.
  float sun = clamp((dot(n, uTowardsSun) + 0.15) / 1.15, 0.0, 1.0);
  vLight = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#ifdef SHADOW
  vSun = sun;
  // Looked up a little off the surface, along its normal and more so the more it turns from
  // the sun: a curved or bevelled body does not shadow itself in stripes (acne).
  float offset = 0.05 + 0.15 * (1.0 - clamp(dot(n, uTowardsSun), 0.0, 1.0));
  vShadow = (uShadowMatrix * vec4(world.xyz + n * offset, 1.0)).xyz;
#else
  vLight += uSunColor * sun;
#endif
#ifndef PLAIN
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
  gl_Position = uViewProjection * world;
}
)";

// PLAIN is the variant for materials without a picture (most props): the white texture would
// only multiply by one, so it is not sampled at all.
const char* kLitFragment = R"(
precision highp float;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
in float vFog;
in vec3 vLight;
#ifndef PLAIN
in vec2 vUv;
#endif
#ifdef SHADOW
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uSunColor;
uniform vec2 uShadowParams;  // a texel's width in map coordinates, shadow strength
// The shadow fades out at the map's far end: linear in the view depth, as the fog is, so
// it follows from the fog's value (scale, offset) and costs no varying of its own.
uniform vec2 uShadowFade;
in vec3 vShadow;
in float vSun;
#endif
out vec4 oColor;
void main() {
#ifdef PLAIN
  vec4 base = uColor;
#else
  vec4 base = texture(uTexture, vUv) * uColor;
#endif
#ifdef CUTOUT
  if (base.a < 0.5) discard;
#endif
#ifdef SHADOW
  // Beyond the shadow distance, and on faces the sun does not reach (their light is the
  // same either way), the map is not read at all.
  float fade = vFog * uShadowFade.x + uShadowFade.y;
  vec3 light = vLight + uSunColor * vSun;
  if (fade < 1.0 && vSun > 0.0) {
#ifdef PCF4
    // Four bilinear depth comparisons a texel apart: a soft 3x3 filter around the pixel.
    float d = uShadowParams.x;
    float lit = 0.25 * (texture(uShadowMap, vShadow.xyz + vec3(-d, -d, 0.0)) +
                        texture(uShadowMap, vShadow.xyz + vec3(d, -d, 0.0)) +
                        texture(uShadowMap, vShadow.xyz + vec3(-d, d, 0.0)) +
                        texture(uShadowMap, vShadow.xyz + vec3(d, d, 0.0)));
#else
    // One bilinear depth comparison: 2x2 percentage-closer filtering.
    float lit = texture(uShadowMap, vShadow.xyz);
#endif
    lit = mix(lit, 1.0, clamp(fade, 0.0, 1.0));
    light = vLight + uSunColor * (vSun * (1.0 - uShadowParams.y * (1.0 - lit)));
  }
#else
  vec3 light = vLight;
#endif
  vec3 color = base.rgb * light + uEmission;
  float fog = clamp(vFog, 0.0, 1.0);
#if defined(MULTIPLY)
  color = mix(color, vec3(1.0), fog);
#elif defined(ADDITIVE)
  color = mix(color, vec3(0.0), fog);
#else
  color = mix(color, uFogColor, fog);
#endif
  oColor = vec4(color, base.a);
}
)";

// The sky is a grid over the screen coloured per vertex by the elevation of its view ray, so
// each sky pixel costs no more than a flat colour.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec3 vColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float t = clamp(dir.y, 0.0, 1.0);
  t = t * (2.0 - t);
  vColor = mix(uHorizon, uTop, t) * (1.0 - BELOW_SHADE * clamp(-dir.y / BELOW_FULL, 0.0, 1.0));
  gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// The sun's depth pass: only depth is written; cut-out pictures (signs) leave their holes.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uLightModel;
uniform vec4 uUvTransform;
out vec2 vUv;
void main() {
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  gl_Position = uLightModel * vec4(aPosition, 1.0);
}
)";

const char* kDepthFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform float uAlpha;
in vec2 vUv;
void main() {
#ifdef CUTOUT
  if (texture(uTexture, vUv).a * uAlpha < 0.5) discard;
#endif
}
)";

// The sun and the clouds: quads given as directions from the camera, so they sit at infinity
// (on the far plane, behind everything the frame has drawn) and never come nearer.
const char* kSkySpriteVertex = R"(
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = (uViewProjection * vec4(aDirection, 0.0)).xyww;
}
)";

const char* kSkySpriteFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

// Particles: camera-facing quads built on the CPU in world space, tinted per vertex.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

const char* kUiFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

// Plain panels and buttons are most of the UI's pixels: no texture fetch for them.
const char* kUiPlainFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

GLuint Compile(GLenum type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader compile failed: ") + log);
  }
  return s;
}

GLuint Link(const char* vertex, const char* fragment, const std::string& defines) {
  const std::string head = "#version 300 es\n" + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragment);
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader link failed: ") + log);
  }
  return p;
}

struct LitProgram {
  GLuint id = 0;
  GLint model, normalMatrix, viewProjection, uvTransform, texture, color, emission, towardsSun,
      sunColor, ambientSky, ambientGround, fogColor, fog, cameraPosition, cameraForward,
      shadowMatrix, shadowFade, shadowMap, shadowParams;
  uint64_t frameSet = 0;  // frame whose shared uniforms are loaded

  void Create(const std::string& defines) {
    id = Link(kLitVertex, kLitFragment, defines);
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel");
    normalMatrix = u("uNormalMatrix");
    viewProjection = u("uViewProjection");
    uvTransform = u("uUvTransform");
    texture = u("uTexture");
    color = u("uColor");
    emission = u("uEmission");
    towardsSun = u("uTowardsSun");
    sunColor = u("uSunColor");
    ambientSky = u("uAmbientSky");
    ambientGround = u("uAmbientGround");
    fogColor = u("uFogColor");
    fog = u("uFog");
    cameraPosition = u("uCameraPosition");
    cameraForward = u("uCameraForward");
    shadowMatrix = u("uShadowMatrix");
    shadowFade = u("uShadowFade");
    shadowMap = u("uShadowMap");
    shadowParams = u("uShadowParams");
  }
};

enum Variant { kOpaque, kPlain, kCutout, kMultiply, kAdditive, kVariantCount };

// `plain`: the material has no picture of its own.
Variant VariantOf(BlendMode b, bool plain) {
  switch (b) {
    case BlendMode::Cutout:
      return kCutout;
    case BlendMode::Multiply:
      return kMultiply;
    case BlendMode::Additive:
      return kAdditive;
    default:
      return plain ? kPlain : kOpaque;
  }
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t lastFrame = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;  // pixels of the last upload
  uint64_t lastFrame = 0;
};

Vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

constexpr int kSkyColumns = SkyGrid::kColumns, kSkyRows = SkyGrid::kRows;

struct SkySpriteVertex {
  float direction[3];
  float uv[2];
  uint8_t rgba[4];
};

// The vertex layout of sky sprites and particles (both are camera-facing quads of this vertex),
// for the vertex array bound now.
void BindSpriteVertexLayout() {
  const GLsizei stride = sizeof(SkySpriteVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SkySpriteVertex, direction)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SkySpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(SkySpriteVertex, rgba)));
}

constexpr int kClouds = 6;
constexpr int kSkySprites = 1 + kClouds;  // the sun first, so clouds pass in front of it

// The part of the picture's rectangle (x, y, w, h) where alpha is above zero, as fractions of
// the rectangle (left, top, right, bottom), grown by four texels for the bilinear filter and
// the first mipmaps' blur; the whole rectangle when nothing in it shows.
Vec4 VisiblePart(const Image& picture, int x0, int y0, int w, int h) {
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (picture.rgba[(static_cast<size_t>(y0 + y) * picture.width + x0 + x) * 4 + 3] > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {0, 0, 1, 1};
  constexpr int kMargin = 4;
  return {static_cast<float>(std::max(left - kMargin, 0)) / w,
          static_cast<float>(std::max(top - kMargin, 0)) / h,
          static_cast<float>(std::min(right + 1 + kMargin, w)) / w,
          static_cast<float>(std::min(bottom + 1 + kMargin, h)) / h};
}

}  // namespace

struct DepthProgram {
  GLuint id = 0;
  GLint lightModel, uvTransform, texture, alpha;
  void Create(const std::string& defines) {
    id = Link(kDepthVertex, kDepthFragment, defines);
    lightModel = glGetUniformLocation(id, "uLightModel");
    uvTransform = glGetUniformLocation(id, "uUvTransform");
    texture = glGetUniformLocation(id, "uTexture");
    alpha = glGetUniformLocation(id, "uAlpha");
  }
};

struct GlesRenderer::Impl {
  // [0] without, [1] with the shadow-map lookup.
  LitProgram lit[2][kVariantCount];
  DepthProgram depth, depthCutout;
  GLuint shadowFbo = 0, shadowTexture = 0;
  bool shadowed = false;  // this frame draws with the shadow map
  // The map is drawn at the end of a frame for the next one, so the rasteriser has finished
  // it by the time it is read (reading a map drawn in the same frame stalls llvmpipe's
  // threads until the depth pass is done); this is the cascade it was drawn with.
  Mat4 mapCascade{1};
  bool mapReady = false;
  const Camera* mapCamera = nullptr;  // whose view the map was drawn for
  // The boxes of the casters in the map, taken when it is drawn, and this frame's shadow
  // volumes: each box swept away from the sun down to the lowest receiver. A renderer that
  // meets none of them is in full sun all over and is drawn without the map lookup.
  struct Box {
    Vec3 lo, hi;
  };
  bool culling = true;                           // SetShadowLookupCulling
  std::vector<std::array<Vec3, 8>> casterBoxes;  // grows to the most casters seen, then stays
  size_t casterCount = 0;
  bool casterBoxesValid = false;  // every caster of the map has its box
  Vec3 casterSun{0, 1, 0};        // towards the sun when the map was drawn
  std::vector<Box> volumes;
  bool volumesValid = false;
  // A flat receiver that a volume meets is drawn in parts, one per scissor rectangle of the
  // screen (DrawParts): the tiles its shadow volumes cover with the lookup, the rest without.
  // The same triangles in every part, so each pixel is worked out just as in one draw.
  // Pixels. Finer tiles leave the lookup out of more pixels for a few more draws: 16 beat 32
  // and 64 on both benchmark scenes.
  static constexpr int kTile = 16;
  int width = 0, height = 0;  // the drawable
  int tilesX = 0, tilesY = 0;
  std::vector<uint8_t> tiles;  // per tile of the item's screen box: 1 without, 2 with the lookup
  struct Part {
    int x0, y0, x1, y1;  // tiles, x1 and y1 past the end
    uint8_t kind;
  };
  std::vector<Part> parts;
  // What this frame drew beyond the plan's counts (the extra parts), added to the stats.
  int extraDraws = 0, extraTriangles = 0;
  GLuint skyProgram = 0;
  GLint skyInverse = -1, skyCamera = -1, skyTop = -1, skyHorizon = -1;
  GLuint uiProgram = 0, uiPlainProgram = 0;
  GLint uiScreen = -1, uiTexture = -1, uiPlainScreen = -1;
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  GLuint spriteProgram = 0, spriteVao = 0, spriteVbo = 0, spriteIbo = 0;
  GLint spriteViewProjection = -1, spriteTexture = -1;
  SkySpriteVertex spriteVertices[kSkySprites * 4];
  GLuint particleProgram = 0, particleVao = 0, particleVbo = 0, particleIbo = 0;
  GLint particleViewProjection = -1, particleTexture = -1;
  std::vector<SkySpriteVertex> particleVertices;  // grows to the largest frame, then stays
  size_t particleVboQuads = 0, particleIboQuads = 0;
  ImagePtr skySprites;
  // The part of the cloud's picture its alpha reaches: the rest of the quad would cost pixels
  // that show nothing (on the far plane, hidden ones cost about as much as the drawn).
  Vec4 cloudPart{0, 0, 1, 1};
  GLsizei skyIndexCount = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  size_t uiVboBytes = 0;
  size_t uiIboQuads = 0;
  std::vector<uint16_t> uiIndexScratch;

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  ImagePtr white;
  ImagePtr blob;
  MeshPtr shadowQuad;
  uint64_t frame = 0;
  std::string device;
  std::vector<uint8_t> readback;

  // Bound state, to skip repeated binds.
  GLuint boundProgram = 0, boundVao = 0, boundTexture = 0;
  int blendState = -1;
  int frontFaceCw = -1;

  void UseProgram(GLuint p) {
    if (p != boundProgram) glUseProgram(boundProgram = p);
  }
  void BindVao(GLuint v) {
    if (v != boundVao) glBindVertexArray(boundVao = v);
  }
  void BindTexture(GLuint t) {
    if (t != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = t);
  }
  void SetFrontFace(bool mirrored) {
    // Meshes are wound for a left-handed view, which appears clockwise on screen.
    const int cw = mirrored ? 0 : 1;
    if (cw != frontFaceCw) glFrontFace((frontFaceCw = cw) ? GL_CW : GL_CCW);
  }
  // 0 none, then one per BlendMode beyond Cutout.
  void SetBlend(BlendMode b) {
    const int s = b == BlendMode::Opaque || b == BlendMode::Cutout ? 0 : static_cast<int>(b);
    if (s == blendState) return;
    blendState = s;
    if (s == 0) {
      glDisable(GL_BLEND);
      return;
    }
    glEnable(GL_BLEND);
    switch (b) {
      case BlendMode::Additive:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
      case BlendMode::Multiply:
        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
        break;
      default:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
  }

  GLuint Texture(const Image* image) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4)
      image = white.get();
    GpuTexture& t = textures[image->uid];
    t.lastFrame = frame;
    if (t.id && t.version == image->version) return t.id;
    if (t.id && t.width == image->width && t.height == image->height) {
      // A changed picture of the same size (a text re-rendered) refills its texture in place.
      BindTexture(t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA,
                      GL_UNSIGNED_BYTE, image->rgba.data());
      if (image->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
      t.version = image->version;
      return t.id;
    }
    if (!t.id) glGenTextures(1, &t.id);
    BindTexture(t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    t.width = image->width;
    t.height = image->height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->rgba.data());
    const GLint wrap = image->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (image->mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    t.version = image->version;
    return t.id;
  }

  const GpuMesh& Mesh(const pl::Mesh& m) {
    GpuMesh& g = meshes[m.uid()];
    g.lastFrame = frame;
    if (g.vao) return g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    BindVao(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    return g;
  }

  // Loads the uniforms every draw of this frame shares, once per program and frame.
  void FrameUniforms(LitProgram& p, const FramePlan& plan) {
    if (p.frameSet == frame) return;
    p.frameSet = frame;
    const RenderEnvironment& e = plan.environment;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &plan.viewProjection[0][0]);
    glUniform1i(p.texture, 0);
    const Vec3 sun = e.TowardsSun();
    glUniform3f(p.towardsSun, sun.x, sun.y, sun.z);
    const Vec3 sc = Rgb(e.sunColor) * e.sunIntensity;
    glUniform3f(p.sunColor, sc.x, sc.y, sc.z);
    glUniform3f(p.ambientSky, e.ambientSky.r, e.ambientSky.g, e.ambientSky.b);
    glUniform3f(p.ambientGround, e.ambientGround.r, e.ambientGround.g, e.ambientGround.b);
    glUniform3f(p.fogColor, e.fogColor.r, e.fogColor.g, e.fogColor.b);
    const float span = std::max(e.fogEnd - e.fogStart, 0.01f);
    glUniform2f(p.fog, e.fogStart, e.fog ? 1.0f / span : 0.0f);
    glUniform3f(p.cameraPosition, plan.cameraPosition.x, plan.cameraPosition.y,
                plan.cameraPosition.z);
    const Vec3 f = glm::normalize(Vec3(glm::inverse(plan.view) * Vec4(0, 0, 1, 0)));
    glUniform3f(p.cameraForward, f.x, f.y, f.z);
    if (plan.shadowMap) {
      // Clip space [-1, 1] to the map's [0, 1].
      const Mat4 toMap = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
      const Mat4 m = toMap * mapCascade;
      glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &m[0][0]);
      // fade = (depth - 0.75 d) / (0.25 d) with depth = fogStart + fog * span (fog unclamped).
      const float d = std::max(e.shadowDistance, 1.0f);
      // Without fog the depth is not at hand: no fade (the map's edge texels are open ground).
      if (e.fog)
        glUniform2f(p.shadowFade, span / (d * 0.25f), (e.fogStart - d * 0.75f) / (d * 0.25f));
      else
        glUniform2f(p.shadowFade, 0, -1);
      glUniform1i(p.shadowMap, 1);
      glUniform2f(p.shadowParams, 0.75f / FramePlan::kShadowMapSize,
                  std::clamp(e.shadowStrength, 0.0f, 1.0f));
    }
  }

  void DrawShadowMap(const FramePlan& plan) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, FramePlan::kShadowMapSize, FramePlan::kShadowMapSize);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Thin boxes and single-sided quads must cast from both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 4);
    SetBlend(BlendMode::Opaque);
    for (const DrawItem& item : plan.shadowCasters) {
      const Material& m = *item.material;
      const bool cutout = m.blend == BlendMode::Cutout;
      DepthProgram& p = cutout ? depthCutout : depth;
      UseProgram(p.id);
      const Mat4 lightModel = plan.cascade.viewProjection * item.model;
      glUniformMatrix4fv(p.lightModel, 1, GL_FALSE, &lightModel[0][0]);
      if (cutout) {
        glUniform1i(p.texture, 0);
        glUniform1f(p.alpha, m.color.a);
        glUniform4f(p.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                    m.textureOffset.y);
        BindTexture(Texture(m.mainTexture()));
      }
      BindVao(Mesh(*item.mesh).vao);
      DrawSubmesh(item);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    KeepCasterBoxes(plan);
  }

  // The boxes of the casters just drawn into the map, grown by what a lookup reaches beyond a
  // caster's outline: the receiver's normal offset (kLitVertex: up to 0.2 m) and the bilinear
  // filter's texel, with room to spare.
  void KeepCasterBoxes(const FramePlan& plan) {
    casterCount = 0;
    casterBoxesValid = false;
    if (!culling) return;
    casterSun = plan.environment.TowardsSun();
    const float margin = 0.25f + 2 * plan.cascade.texelMetres;
    const pl::Mesh* lastMesh = nullptr;
    const Mat4* lastModel = nullptr;
    for (const DrawItem& item : plan.shadowCasters) {
      // The submeshes of one renderer share its box.
      if (item.mesh == lastMesh && lastModel && *lastModel == item.model) continue;
      lastMesh = item.mesh;
      lastModel = &item.model;
      const Vec3 lo = item.mesh->boundsMin, hi = item.mesh->boundsMax;
      const Vec3 centre = Vec3(item.model * Vec4((lo + hi) * 0.5f, 1));
      // Half edges of the box in the world, each face pushed out by the margin along its
      // normal (a sheared box too, and a flat one such as a sign's face).
      Vec3 half[3];
      bool degenerate = false;
      for (int i = 0; i < 3; ++i) {
        const Vec3 n = glm::cross(Vec3(item.model[(i + 1) % 3]), Vec3(item.model[(i + 2) % 3]));
        const float len = glm::length(n);
        degenerate = len < 1e-9f;
        if (degenerate) break;
        half[i] = Vec3(item.model[i]) * ((hi[i] - lo[i]) * 0.5f);
        const float d = std::abs(glm::dot(half[i], n / len));
        half[i] = d > 1e-6f ? half[i] * ((d + margin) / d) : n / len * margin;
      }
      if (degenerate) continue;  // squashed to nothing, it casts nothing
      if (casterBoxes.size() <= casterCount) casterBoxes.resize(casterBoxes.size() * 2);
      std::array<Vec3, 8>& box = casterBoxes[casterCount++];
      for (int k = 0; k < 8; ++k)
        box[k] = centre + half[0] * ((k & 1) ? 1.0f : -1.0f) + half[1] * ((k & 2) ? 1.0f : -1.0f) +
                 half[2] * ((k & 4) ? 1.0f : -1.0f);
    }
    casterBoxesValid = true;
  }

  void PlanVolumes(const FramePlan& plan) {
    volumes.clear();
    // A low sun throws shadows too far for boxes to bound them usefully.
    volumesValid = shadowed && casterBoxesValid && casterSun.y >= 0.1f;
    if (!volumesValid) return;
    float low = std::numeric_limits<float>::max();
    for (const DrawItem& item : plan.opaque) low = std::min(low, item.boundsMin.y);
    for (const DrawItem& item : plan.blended) low = std::min(low, item.boundsMin.y);
    for (size_t c = 0; c < casterCount; ++c) {
      Box b{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};
      for (const Vec3& p : casterBoxes[c]) {
        const Vec3 down = p - casterSun * (std::max(p.y - low, 0.0f) / casterSun.y);
        b.lo = glm::min(b.lo, glm::min(p, down));
        b.hi = glm::max(b.hi, glm::max(p, down));
      }
      volumes.push_back(b);
    }
  }

  static bool Meets(const Box& b, const Vec3& lo, const Vec3& hi) {
    return lo.x <= b.hi.x && hi.x >= b.lo.x && lo.y <= b.hi.y && hi.y >= b.lo.y && lo.z <= b.hi.z &&
           hi.z >= b.lo.z;
  }

  // Whether a shadow can fall on the item (always, when the volumes are not known).
  bool Receives(const DrawItem& item) const {
    if (!shadowed) return false;
    if (!volumesValid) return true;
    for (const Box& b : volumes)
      if (Meets(b, item.boundsMin, item.boundsMax)) return true;
    return false;
  }

  // The screen tiles the world box lo..hi covers (x1, y1 past the end; rows from the bottom,
  // as GL's window), with a pixel to spare; false when it lies wholly behind the camera. The
  // box is cut at the camera's plane first, so a box reaching behind the camera still gives
  // the tiles of what lies in front.
  bool ScreenTiles(const Mat4& viewProjection, const Vec3& lo, const Vec3& hi, int& x0, int& y0,
                   int& x1, int& y1) const {
    Vec4 corner[8];
    for (int k = 0; k < 8; ++k)
      corner[k] = viewProjection *
                  Vec4((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z, 1);
    constexpr float kNear = 1e-3f;
    Vec2 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
    auto add = [&a, &b](const Vec4& c) {
      const Vec2 p = Vec2(c) / c.w;
      a = glm::min(a, p);
      b = glm::max(b, p);
    };
    for (int k = 0; k < 8; ++k) {
      if (corner[k].w >= kNear) add(corner[k]);
      // The box's edges from this corner (to corners with one more bit set) that cross the
      // camera's plane.
      for (int bit = 1; bit < 8; bit <<= 1) {
        if (k & bit) continue;
        const Vec4& p = corner[k];
        const Vec4& q = corner[k | bit];
        if ((p.w < kNear) != (q.w < kNear)) add(p + (q - p) * ((kNear - p.w) / (q.w - p.w)));
      }
    }
    if (a.x > b.x) return false;
    auto tile = [](float ndc, int pixels, float spare) {
      const float px = (ndc * 0.5f + 0.5f) * static_cast<float>(pixels) + spare;
      return static_cast<int>(std::floor(std::clamp(px, 0.0f, static_cast<float>(pixels)) / kTile));
    };
    x0 = tile(a.x, width, -1);
    y0 = tile(a.y, height, -1);
    x1 = std::min(tile(b.x, width, 1) + 1, tilesX);
    y1 = std::min(tile(b.y, height, 1) + 1, tilesY);
    return x0 < x1 && y0 < y1;
  }

  // The item's submesh, with whatever program and state are bound.
  static void DrawSubmesh(const DrawItem& item) {
    const Submesh& s = item.mesh->submeshes[item.submesh];
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(s.firstIndex) * 2));
  }

  // Selects `p` and loads the item's own uniforms into it.
  void ItemUniforms(LitProgram& p, const DrawItem& item, const FramePlan& plan,
                    const glm::mat3& normal) {
    const Material& m = *item.material;
    UseProgram(p.id);
    FrameUniforms(p, plan);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, &item.model[0][0]);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normal[0][0]);
    glUniform4f(p.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                m.textureOffset.y);
    glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
    const Vec3 e = m.emission() ? Rgb(m.emissionColor) : Vec3(0);
    glUniform3f(p.emission, e.x, e.y, e.z);
  }

  void Draw(const DrawItem& item, const FramePlan& plan) {
    const Material& m = *item.material;
    const Image* picture = m.mainTexture();
    const bool plain = !picture || picture->uid == white->uid;
    const Variant variant = VariantOf(m.blend, plain);
    const GpuMesh& g = Mesh(*item.mesh);
    BindVao(g.vao);
    if (!plain) BindTexture(Texture(picture));
    SetBlend(m.blend);
    SetFrontFace(item.mirrored);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    const bool receives = Receives(item);
    if (receives && volumesValid && item.flat && DrawParts(item, plan, variant, normal)) return;
    ItemUniforms(lit[receives][variant], item, plan, normal);
    DrawSubmesh(item);
  }

  // A big flat receiver that some shadow volume meets: most of its pixels are still in full
  // sun. Its screen box is cut into tiles, those the volumes' parts inside its bounds cover
  // read the map; bands of tile rows alike make one scissor rectangle per run of tiles alike,
  // each drawn with its program (all without the lookup first, then all with it). False when
  // splitting gains nothing: draw it whole.
  bool DrawParts(const DrawItem& item, const FramePlan& plan, Variant variant,
                 const glm::mat3& normal) {
    int ix0, iy0, ix1, iy1;
    if (!ScreenTiles(plan.viewProjection, item.boundsMin, item.boundsMax, ix0, iy0, ix1, iy1))
      return false;
    const int across = ix1 - ix0;
    std::fill_n(tiles.begin(), across * (iy1 - iy0), uint8_t{1});
    bool any = false;
    for (const Box& b : volumes) {
      if (!Meets(b, item.boundsMin, item.boundsMax)) continue;
      int x0, y0, x1, y1;
      if (!ScreenTiles(plan.viewProjection, glm::max(b.lo, item.boundsMin),
                       glm::min(b.hi, item.boundsMax), x0, y0, x1, y1))
        continue;
      x0 = std::max(x0, ix0);
      x1 = std::min(x1, ix1);
      y0 = std::max(y0, iy0);
      y1 = std::min(y1, iy1);
      for (int y = y0; y < y1; ++y)
        std::fill(tiles.begin() + (y - iy0) * across + (x0 - ix0),
                  tiles.begin() + (y - iy0) * across + (x1 - ix0), uint8_t{2});
      any = any || (x0 < x1 && y0 < y1);
    }
    parts.clear();
    if (any) {
      for (int y = iy0; y < iy1;) {
        const auto row = tiles.begin() + (y - iy0) * across;
        int band = y + 1;
        while (band < iy1 && std::equal(row, row + across, tiles.begin() + (band - iy0) * across))
          ++band;
        for (int x = 0; x < across;) {
          int run = x + 1;
          while (run < across && row[run] == row[x]) ++run;
          parts.push_back({ix0 + x, y, ix0 + run, band, row[x]});
          x = run;
        }
        y = band;
      }
    }
    if (parts.size() <= 1) {
      // Wholly in one light: one draw, with the lookup only if a volume shows on it.
      ItemUniforms(lit[any ? 1 : 0][variant], item, plan, normal);
      DrawSubmesh(item);
      return true;
    }
    glEnable(GL_SCISSOR_TEST);
    for (uint8_t kind = 1; kind <= 2; ++kind) {
      bool loaded = false;
      for (const Part& p : parts) {
        if (p.kind != kind) continue;
        if (!loaded) ItemUniforms(lit[kind - 1][variant], item, plan, normal);
        loaded = true;
        glScissor(p.x0 * kTile, p.y0 * kTile, (p.x1 - p.x0) * kTile, (p.y1 - p.y0) * kTile);
        DrawSubmesh(item);
      }
    }
    glDisable(GL_SCISSOR_TEST);
    const int extra = static_cast<int>(parts.size()) - 1;
    extraDraws += extra;
    extraTriangles += extra * static_cast<int>(item.mesh->submeshes[item.submesh].indexCount / 3);
    return true;
  }

  void DrawSky(const FramePlan& plan) {
    const RenderEnvironment& e = plan.environment;
    UseProgram(skyProgram);
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, &plan.inverseViewProjection[0][0]);
    glUniform3f(skyCamera, plan.cameraPosition.x, plan.cameraPosition.y, plan.cameraPosition.z);
    glUniform3f(skyTop, e.skyTop.r, e.skyTop.g, e.skyTop.b);
    glUniform3f(skyHorizon, e.skyHorizon.r, e.skyHorizon.g, e.skyHorizon.b);
    BindVao(skyVao);
    SetBlend(BlendMode::Opaque);
    glDepthMask(GL_FALSE);
    // The screen grid is wound for GL's default, not for the meshes' facing.
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < plan.skyRunCount; ++i) {
      const FramePlan::SkyRun& run = plan.skyRuns[i];
      glDrawElements(
          GL_TRIANGLES, run.cellCount * 6, GL_UNSIGNED_SHORT,
          reinterpret_cast<void*>(static_cast<uintptr_t>(run.firstCell) * 6 * sizeof(uint16_t)));
    }
    glEnable(GL_CULL_FACE);
  }

  // One quad of the sky's sprites around the unit direction `centre`, `width` x `height`
  // radians, picture rectangle uv (u0, v0, u1, v1); only the part (left, top, right, bottom,
  // fractions of the quad and its picture) is drawn.
  static void SpriteQuad(SkySpriteVertex* out, const Vec3& centre, float width, float height,
                         const Vec4& uv, const Color& c, const Vec4& part = {0, 0, 1, 1}) {
    const Vec3 up0 = std::abs(centre.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 right = glm::normalize(glm::cross(up0, centre));
    const Vec3 up = glm::cross(centre, right);
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const uint8_t rgba[4] = {static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255),
                             static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255),
                             static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255),
                             static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255)};
    for (int i = 0; i < 4; ++i) {
      const float across = corner[i][0] < 0 ? part.x : part.z;
      const float down = corner[i][1] < 0 ? part.w : part.y;  // picture rows run top down
      const Vec3 d = centre + right * ((across - 0.5f) * width) + up * ((0.5f - down) * height);
      SkySpriteVertex& v = out[i];
      v.direction[0] = d.x;
      v.direction[1] = d.y;
      v.direction[2] = d.z;
      v.uv[0] = uv.x + (uv.z - uv.x) * across;
      v.uv[1] = uv.y + (uv.w - uv.y) * down;
      std::copy(rgba, rgba + 4, v.rgba);
    }
  }

  // The sun's disc where the light comes from, and a few clouds low over the horizon that
  // drift slowly round with the wind.
  void DrawSkySprites(const FramePlan& plan) {
    const RenderEnvironment& e = plan.environment;
    const Vec3 sun = e.TowardsSun();
    const Color sunTint{e.sunColor.r, e.sunColor.g, e.sunColor.b, sun.y > -0.05f ? 1.0f : 0.0f};
    SpriteQuad(&spriteVertices[0], sun, 0.42f, 0.42f, {0, 0.5f, 0.5f, 1}, sunTint);
    const float drift = static_cast<float>(std::fmod(Time::time() * 0.004, 2 * 3.14159265));
    // Lit by the sun and the sky; a hint of the horizon's colour keeps them in the air.
    const Color cloud{std::min(1.0f, 0.72f + 0.3f * e.sunColor.r),
                      std::min(1.0f, 0.74f + 0.28f * e.sunColor.g),
                      std::min(1.0f, 0.78f + 0.24f * e.sunColor.b), 0.92f};
    for (int i = 0; i < kClouds; ++i) {
      const float azimuth = drift + i * (2 * 3.14159265f / kClouds) + 0.37f * (i % 3);
      const float elevation = 0.07f + 0.05f * static_cast<float>((i * 7) % 4);
      const Vec3 d{std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                   std::cos(azimuth) * std::cos(elevation)};
      const float width = 0.55f + 0.1f * static_cast<float>(i % 3);
      SpriteQuad(&spriteVertices[(1 + i) * 4], d, width, width * 0.5f, {0, 0, 1, 0.5f}, cloud,
                 cloudPart);
    }
    UseProgram(spriteProgram);
    glUniformMatrix4fv(spriteViewProjection, 1, GL_FALSE, &plan.viewProjection[0][0]);
    glUniform1i(spriteTexture, 0);
    BindVao(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof spriteVertices, spriteVertices);
    BindTexture(Texture(skySprites.get()));
    SetBlend(BlendMode::Transparent);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, kSkySprites * 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_CULL_FACE);
  }

  void DrawParticles(const FramePlan& plan) {
    if (plan.particles.empty()) return;
    size_t quads = 0;
    for (const ParticleEmitter* e : plan.particles) quads += static_cast<size_t>(e->aliveCount());
    quads = std::min<size_t>(quads, 16384);
    if (particleVertices.size() < quads * 4) particleVertices.resize(quads * 4);
    const Vec3 right = Vec3(plan.view[0][0], plan.view[1][0], plan.view[2][0]);
    const Vec3 up = Vec3(plan.view[0][1], plan.view[1][1], plan.view[2][1]);
    BindVao(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    if (quads > particleVboQuads) {
      particleVboQuads = std::max(quads, particleVboQuads * 2);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(particleVboQuads * 4 * sizeof(SkySpriteVertex)), nullptr,
                   GL_STREAM_DRAW);
    }
    if (quads > particleIboQuads) {
      particleIboQuads = std::max(quads, std::min<size_t>(16384, particleIboQuads * 2));
      std::vector<uint16_t> idx(particleIboQuads * 6);
      for (size_t q = 0; q < particleIboQuads; ++q) {
        const uint16_t b = static_cast<uint16_t>(q * 4);
        const uint16_t six[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                 b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(six, six + 6, &idx[q * 6]);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                   GL_STATIC_DRAW);
    }
    // Every emitter's quads in one upload, then one draw per emitter (its picture and blend).
    size_t q = 0;
    for (const ParticleEmitter* e : plan.particles) {
      const std::vector<Particle>& ps = e->particles();
      for (int i = 0; i < e->aliveCount() && q < quads; ++i, ++q) {
        const Particle& p = ps[static_cast<size_t>(i)];
        const float half = e->SizeOf(p) * 0.5f;
        const Color c = e->ColorOf(p);
        const float cs = std::cos(p.spin) * half, sn = std::sin(p.spin) * half;
        const Vec3 a = right * cs + up * sn, b = up * cs - right * sn;
        const Vec3 corners[4] = {p.position - a - b, p.position + a - b, p.position + a + b,
                                 p.position - a + b};
        const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const uint8_t rgba[4] = {static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255),
                                 static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255),
                                 static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255),
                                 static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255)};
        for (int k = 0; k < 4; ++k) {
          SkySpriteVertex& v = particleVertices[q * 4 + static_cast<size_t>(k)];
          v.direction[0] = corners[k].x;
          v.direction[1] = corners[k].y;
          v.direction[2] = corners[k].z;
          v.uv[0] = uvs[k][0];
          v.uv[1] = uvs[k][1];
          std::copy(rgba, rgba + 4, v.rgba);
        }
      }
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(q * 4 * sizeof(SkySpriteVertex)),
                    particleVertices.data());
    UseProgram(particleProgram);
    glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, &plan.viewProjection[0][0]);
    glUniform1i(particleTexture, 0);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    size_t first = 0;
    for (const ParticleEmitter* e : plan.particles) {
      const size_t n = std::min<size_t>(static_cast<size_t>(e->aliveCount()), q - first);
      if (n == 0) break;
      SetBlend(e->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent);
      BindTexture(Texture(e->image()));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(first * 6 * sizeof(uint16_t)));
      first += n;
    }
    glEnable(GL_CULL_FACE);
  }

  void DrawShadows(const FramePlan& plan) {
    if (plan.shadows.empty()) return;
    LitProgram& p = lit[0][kOpaque];
    UseProgram(p.id);
    FrameUniforms(p, plan);
    const GpuMesh& g = Mesh(*shadowQuad);
    BindVao(g.vao);
    BindTexture(Texture(blob.get()));
    SetBlend(BlendMode::Transparent);
    SetFrontFace(false);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    const glm::mat3 up(1);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &up[0][0]);
    glUniform4f(p.uvTransform, 1, 1, 0, 0);
    glUniform3f(p.emission, 0, 0, 0);
    const Submesh& s = shadowQuad->submeshes[0];
    for (const ShadowItem& item : plan.shadows) {
      glUniformMatrix4fv(p.model, 1, GL_FALSE, &item.model[0][0]);
      glUniform4f(p.color, 0, 0, 0, item.opacity);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  void DrawUi(const UiBatch& ui, int width, int height) {
    if (ui.runs.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Transparent);
    UseProgram(uiPlainProgram);
    glUniform2f(uiPlainScreen, static_cast<float>(width), static_cast<float>(height));
    UseProgram(uiProgram);
    glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uiTexture, 0);
    BindVao(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const size_t bytes = ui.vertices.size() * sizeof(UiVertex);
    if (bytes > uiVboBytes) {
      uiVboBytes = std::max(bytes, uiVboBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ui.vertices.data());
    // 16-bit indices reach 16384 quads per draw; more are split below.
    const size_t quads = std::min<size_t>(ui.quadCount(), 16384);
    if (quads > uiIboQuads) {
      uiIboQuads = std::max<size_t>(quads, std::min<size_t>(16384, uiIboQuads * 2));
      uiIndexScratch.resize(uiIboQuads * 6);
      for (size_t q = 0; q < uiIboQuads; ++q) {
        const uint16_t b = static_cast<uint16_t>(q * 4);
        const uint16_t idx[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                 b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(idx, idx + 6, &uiIndexScratch[q * 6]);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(uiIndexScratch.size() * sizeof(uint16_t)),
                   uiIndexScratch.data(), GL_STATIC_DRAW);
    }
    glActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    for (const UiBatchRun& run : ui.runs) {
      if (run.clipped != scissor) {
        scissor = run.clipped;
        scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
      }
      if (run.clipped) glScissor(run.clip[0], run.clip[1], run.clip[2], run.clip[3]);
      if (run.image) {
        UseProgram(uiProgram);
        BindTexture(Texture(run.image));
      } else {
        UseProgram(uiPlainProgram);
      }
      // Draw in chunks the index buffer can address, rebasing the vertex pointer each time.
      for (uint32_t done = 0; done < run.quadCount;) {
        const uint32_t first = run.firstQuad + done;
        const uint32_t count = std::min<uint32_t>(run.quadCount - done, 16384);
        const GLsizei stride = sizeof(UiVertex);
        const uintptr_t base = static_cast<uintptr_t>(first) * 4 * sizeof(UiVertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(UiVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(UiVertex, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(base + offsetof(UiVertex, rgba)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        done += count;
      }
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
  }

  // Drops GPU copies nothing has drawn for a while (pictures and meshes made at run time that
  // are gone).
  void Collect() {
    constexpr uint64_t kIdleFrames = 600;
    if (frame % 120 != 0) return;
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastFrame > kIdleFrames) {
        if (boundTexture == it->second.id) boundTexture = 0;
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastFrame > kIdleFrames) {
        if (boundVao == it->second.vao) {
          glBindVertexArray(0);
          boundVao = 0;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GlesRenderer::GlesRenderer() : _impl(std::make_unique<Impl>()) {
  Impl& s = *_impl;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!renderer || !version)
    throw std::runtime_error("GlesRenderer needs a current GLES 3 context (none is current)");
  s.device = std::string(renderer) + " / " + version;
  for (int shadow = 0; shadow < 2; ++shadow) {
    const std::string sh = shadow ? "#define SHADOW\n" : "";
    s.lit[shadow][kOpaque].Create(sh);
    s.lit[shadow][kPlain].Create(sh + "#define PLAIN\n");
    s.lit[shadow][kCutout].Create(sh + "#define CUTOUT\n");
    s.lit[shadow][kMultiply].Create(sh + "#define MULTIPLY\n");
    s.lit[shadow][kAdditive].Create(sh + "#define ADDITIVE\n");
  }
  s.depth.Create("");
  s.depthCutout.Create("#define CUTOUT\n");
  // Room for the casters of a busy view, so that drawing allocates nothing once it runs.
  s.casterBoxes.resize(256);
  s.volumes.reserve(256);

  // The sun's shadow map: a depth texture compared in the lookup (bilinear: 2x2 filtering).
  constexpr int kMap = FramePlan::kShadowMapSize;
  glGenTextures(1, &s.shadowTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMap, kMap, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // Unit 1 keeps the shadow map; every other picture goes through unit 0.
  glActiveTexture(GL_TEXTURE0);
  glGenFramebuffers(1, &s.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("GlesRenderer: the shadow map's framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s.skyProgram = Link(kSkyVertex, kSkyFragment,
                      "#define BELOW_SHADE " + std::to_string(SkyGrid::kBelowShade) +
                          "\n#define BELOW_FULL " + std::to_string(SkyGrid::kBelowFull) + "\n");
  s.skyInverse = glGetUniformLocation(s.skyProgram, "uInverseViewProjection");
  s.skyCamera = glGetUniformLocation(s.skyProgram, "uCameraPosition");
  s.skyTop = glGetUniformLocation(s.skyProgram, "uTop");
  s.skyHorizon = glGetUniformLocation(s.skyProgram, "uHorizon");
  s.spriteProgram = Link(kSkySpriteVertex, kSkySpriteFragment, "");
  s.spriteViewProjection = glGetUniformLocation(s.spriteProgram, "uViewProjection");
  s.spriteTexture = glGetUniformLocation(s.spriteProgram, "uTexture");
  s.particleProgram = Link(kParticleVertex, kSkySpriteFragment, "");
  s.particleViewProjection = glGetUniformLocation(s.particleProgram, "uViewProjection");
  s.particleTexture = glGetUniformLocation(s.particleProgram, "uTexture");
  s.uiProgram = Link(kUiVertex, kUiFragment, "");
  s.uiScreen = glGetUniformLocation(s.uiProgram, "uScreen");
  s.uiTexture = glGetUniformLocation(s.uiProgram, "uTexture");
  s.uiPlainProgram = Link(kUiVertex, kUiPlainFragment, "");
  s.uiPlainScreen = glGetUniformLocation(s.uiPlainProgram, "uScreen");

  // A grid over the screen, fine enough for the gradient to stay smooth when the camera rolls.
  std::vector<float> grid;
  std::vector<uint16_t> cells;
  for (int y = 0; y <= kSkyRows; ++y)
    for (int x = 0; x <= kSkyColumns; ++x) {
      const Vec2 p = SkyGrid::Point(x, y);
      grid.insert(grid.end(), {p.x, p.y});
    }
  for (int y = 0; y < kSkyRows; ++y)
    for (int x = 0; x < kSkyColumns; ++x) {
      const uint16_t a = static_cast<uint16_t>(y * (kSkyColumns + 1) + x);
      const uint16_t b = static_cast<uint16_t>(a + kSkyColumns + 1);
      cells.insert(cells.end(), {a, static_cast<uint16_t>(a + 1), b, b,
                                 static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1)});
    }
  s.skyIndexCount = static_cast<GLsizei>(cells.size());
  glGenVertexArrays(1, &s.skyVao);
  glGenBuffers(1, &s.skyVbo);
  glGenBuffers(1, &s.skyIbo);
  s.BindVao(s.skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.skyVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.skyIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(uint16_t)),
               cells.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  {
    std::vector<uint16_t> quads;
    for (int q = 0; q < kSkySprites; ++q) {
      const uint16_t b = static_cast<uint16_t>(q * 4);
      quads.insert(quads.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                 static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
    }
    glGenVertexArrays(1, &s.spriteVao);
    glGenBuffers(1, &s.spriteVbo);
    glGenBuffers(1, &s.spriteIbo);
    s.BindVao(s.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof s.spriteVertices, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.spriteIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * 2), quads.data(),
                 GL_STATIC_DRAW);
    BindSpriteVertexLayout();
  }
  glGenVertexArrays(1, &s.particleVao);
  glGenBuffers(1, &s.particleVbo);
  glGenBuffers(1, &s.particleIbo);
  s.BindVao(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIbo);
  BindSpriteVertexLayout();
  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  s.BindVao(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  s.BindVao(0);

  s.white = TextureLibrary::Get("white");
  s.blob = TextureLibrary::Get("blob");
  s.skySprites = TextureLibrary::Get("skySprites");
  s.cloudPart = VisiblePart(*s.skySprites, 0, 0, s.skySprites->width, s.skySprites->height / 2);
  MeshDesc quad;
  quad.shape = MeshShape::Plane;
  quad.size = {1, 1, 1};
  s.shadowQuad = MeshLibrary::Get(quad);

  if (GLenum err = glGetError(); err != GL_NO_ERROR)
    throw std::runtime_error("GlesRenderer set-up failed with GL error " + std::to_string(err));
  Log::Info("Renderer: {}", s.device);
}

GlesRenderer::~GlesRenderer() {
  Impl& s = *_impl;
  for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.id);
  for (auto& [id, m] : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& set : s.lit)
    for (auto& p : set) glDeleteProgram(p.id);
  glDeleteProgram(s.depth.id);
  glDeleteProgram(s.depthCutout.id);
  glDeleteFramebuffers(1, &s.shadowFbo);
  glDeleteTextures(1, &s.shadowTexture);
  glDeleteProgram(s.skyProgram);
  glDeleteProgram(s.spriteProgram);
  glDeleteProgram(s.particleProgram);
  glDeleteVertexArrays(1, &s.particleVao);
  glDeleteBuffers(1, &s.particleVbo);
  glDeleteBuffers(1, &s.particleIbo);
  glDeleteVertexArrays(1, &s.spriteVao);
  glDeleteBuffers(1, &s.spriteVbo);
  glDeleteBuffers(1, &s.spriteIbo);
  glDeleteProgram(s.uiProgram);
  glDeleteProgram(s.uiPlainProgram);
  glDeleteVertexArrays(1, &s.skyVao);
  glDeleteBuffers(1, &s.skyVbo);
  glDeleteBuffers(1, &s.skyIbo);
  glDeleteVertexArrays(1, &s.uiVao);
  glDeleteBuffers(1, &s.uiVbo);
  glDeleteBuffers(1, &s.uiIbo);
}

void GlesRenderer::SetShadowLookupCulling(bool on) {
  _impl->culling = on;
  if (!on) _impl->casterBoxesValid = false;
}

const std::string& GlesRenderer::deviceName() const {
  return _impl->device;
}

void GlesRenderer::Render(const Scene* scene, const UiDrawList& ui) {
  Impl& s = *_impl;
  ++s.frame;
  s.extraDraws = s.extraTriangles = 0;
  Plan(scene, ui);
  if (s.width != _width || s.height != _height) {
    s.width = _width;
    s.height = _height;
    s.tilesX = (_width + Impl::kTile - 1) / Impl::kTile;
    s.tilesY = (_height + Impl::kTile - 1) / Impl::kTile;
    s.tiles.assign(static_cast<size_t>(s.tilesX) * s.tilesY, 0);
    s.parts.reserve(s.tiles.size());
  }
  const FramePlan& plan = _plan;

  // The first frame of a view, with no map from the frame before, draws one now.
  if (plan.camera && plan.shadowMap && (!s.mapReady || s.mapCamera != plan.camera)) {
    s.DrawShadowMap(plan);
    s.mapCascade = plan.cascade.viewProjection;
    s.mapReady = true;
  }
  s.shadowed = plan.camera && plan.shadowMap;
  s.PlanVolumes(plan);
  glViewport(0, 0, _width, _height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const Color clear = plan.clearColor;
  const bool sky = plan.skyRunCount > 0;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (plan.camera) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const DrawItem& item : plan.opaque) s.Draw(item, plan);
    if (sky) {
      s.DrawSky(plan);
      s.DrawSkySprites(plan);
    }
    s.DrawShadows(plan);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : plan.blended) s.Draw(item, plan);
    s.DrawParticles(plan);
    glDepthMask(GL_TRUE);
  }
  s.DrawUi(_ui, _width, _height);
  s.SetBlend(BlendMode::Opaque);
  if (plan.camera && plan.shadowMap) {
    s.DrawShadowMap(plan);
    s.mapCascade = plan.cascade.viewProjection;
    s.mapCamera = plan.camera;
    glViewport(0, 0, _width, _height);
  } else {
    s.mapReady = false;
  }
  s.Collect();
  _stats.drawCalls += s.extraDraws;
  _stats.triangles += s.extraTriangles;
}

bool GlesRenderer::ReadPixels(Image& out) {
  Impl& s = *_impl;
  const size_t row = static_cast<size_t>(_width) * 4;
  s.readback.resize(row * _height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, s.readback.data());
  if (glGetError() != GL_NO_ERROR) return false;
  out = Image(_width, _height);
  // GL rows start at the bottom.
  for (int y = 0; y < _height; ++y)
    std::copy_n(&s.readback[row * (_height - 1 - y)], row, &out.rgba[row * y]);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

bool GlesRenderer::SaveScreenshot(const std::string& path) {
  Image shot;
  if (!ReadPixels(shot)) {
    Log::Error("Screenshot {} not written: the frame could not be read back", path);
    return false;
  }
  const std::string error = platform::WritePng(path, shot.rgba.data(), shot.width, shot.height);
  if (!error.empty()) {
    Log::Error("Screenshot {} not written: {}", path, error);
    return false;
  }
  Log::Info("Screenshot written to {}", path);
  return true;
}

}  // namespace pl
