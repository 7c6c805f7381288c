/*
 * Draws a world afresh for each call of render(), which turns the objects into a flat list of draw
 * items plus the frame's lights and sky, then runs that one list through the cameras in turn. For
 * a camera the order is shadow map, opaque items, sky, transparent items, lines, particles and
 * flares, since the later steps test against the depth the earlier ones wrote. The item list, the
 * sun, the spot lights, the sky look and the light transform are members that the gathering steps
 * fill and the drawing steps read. init() has to succeed first, with the GL context current; until
 * then render() just clears its statistics. Meshes, shader variants and collider shapes are kept
 * between frames.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/light.h"
#include "platform/render_data/material.h"
#include "platform/render_data/packaged_model.h"
#include "platform/render_data/sky.h"
#include "platform/render_data/surface_pattern.h"
#include "platform/physics/layer_mask.h"
#include "platform/render_data/particle_system.h"
#include "platform/render_data/render_settings.h"
#include "platform/render_data/renderer.h"
#include "platform/services/log.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

namespace {

// Has no #version line because meshShader() puts one in front. The untransformed position and
// normal go along to the fragment shader, whose surface patterns measure in the box's own frame,
// so the markings stay fixed to a road or a wall however it is turned.
const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVTransform;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vLightPos;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vLocalNormal;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vLocal = aPos;
  vLocalNormal = aNormal;
  vNormal = mat3(uNormalMat) * aNormal;
  vUV = aUV * uUVTransform.xy + uUVTransform.zw;
  vColor = aColor;
  vLightPos = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Built once per surface kind, fog mode and shadow switch (SURFACE, FOG, SHADOWS are defined
// in front of it): a software rasteriser runs both sides of every branch, so what a draw does
// not need is compiled out rather than switched off by a uniform.
const char* kMeshFS = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vLightPos;
in vec3 vWorld;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec4 uColor;
uniform vec4 uPaint;    // a > 0.5: the texture's shading in this colour (a model's paintwork)
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLit;
uniform vec3 uCamPos;
uniform vec3 uFog;      // start, end, density of the FOG mode (0 off, 1 linear, 2 exp, 3 exp2)
uniform vec3 uFogColor;
uniform vec3 uExtent;   // the box's size in metres (its mesh spans -0.5..0.5)
uniform vec4 uHoles[8]; // crossing roads on an asphalt box: x0, z0, x1, z1 in its metres
uniform int uHoleCount;
uniform int uNight;
uniform int uSpotCount;  // spot lights (headlamps): where, which way, colour, (range, cos of half the cone)
uniform vec3 uSpotPos[4];
uniform vec3 uSpotDir[4];
uniform vec3 uSpotColor[4];
uniform vec2 uSpotCone[4];
uniform sampler2D uAsphaltGrain;  // patches and grain of one asphalt tile, baked at load
out vec4 fragColor;
// Light a surface gets from the spot lights. Lamps sit low, so the road ahead takes their light
// at a grazing angle: the angle term is widened, or the pool on the road would barely show.
vec3 spotLight(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < uSpotCount; ++i) {
    vec3 l = uSpotPos[i] - vWorld;
    float dist = length(l);
    l /= max(dist, 0.001);
    float cone = smoothstep(uSpotCone[i].y, mix(uSpotCone[i].y, 1.0, 0.4), dot(-l, uSpotDir[i]));
    float fall = clamp(1.0 - dist / uSpotCone[i].x, 0.0, 1.0);
    sum += uSpotColor[i] * (clamp(dot(n, l) * 4.0, 0.0, 1.0) * cone * fall);
  }
  return sum;
}
#if SHADOWS
float shadowAt() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One lookup: the map's linear filter already compares and blends the four nearest texels.
  return texture(uShadow, vec3(p.xy, p.z - 0.0015));
}
#endif
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
const float ASPHALT_TILE_INV = 1.0 / 25.0;
#if SURFACE == 1
vec3 asphalt(vec3 base) {
  vec3 m = vLocal * uExtent;
  bool alongX = uExtent.x > uExtent.z;
  float along = alongX ? m.x : m.z, across = alongX ? m.z : m.x;
  float halfW = (alongX ? uExtent.z : uExtent.x) * 0.5;
  vec3 c = vec3(0.17, 0.175, 0.185) + (texture(uAsphaltGrain, vWorld.xz * ASPHALT_TILE_INV).r - 0.5) * 0.075;
  float toCrossing = 1e6;
  for (int i = 0; i < uHoleCount; ++i) {
    vec4 h = uHoles[i];
    if (m.x >= h.x && m.x <= h.z && m.z >= h.y && m.z <= h.w) return c;
    toCrossing = min(toCrossing, alongX ? max(h.x - m.x, m.x - h.z) : max(h.y - m.z, m.z - h.w));
  }
  float paint = 0.0;
  vec3 ink = vec3(0.9);
  if (toCrossing < 4.5) {
    // zebra crossing, then the stop line
    if (toCrossing > 0.6 && toCrossing < 3.6 && abs(across) < halfW - 0.7 && fract(across / 1.1) < 0.5) paint = 1.0;
    if (toCrossing > 4.0 && abs(across) < halfW - 0.6) paint = 1.0;
  } else {
    if (abs(abs(across) - (halfW - 0.5)) < 0.09) paint = 1.0;                      // edge lines
    if (abs(abs(across) - 0.12) < 0.06) { paint = 1.0; ink = vec3(0.93, 0.74, 0.18); }  // centre
    if (halfW >= 5.0 && abs(abs(across) - halfW * 0.5) < 0.07 && fract(along / 9.0) < 0.35) paint = 1.0;
  }
  return mix(c, ink, paint * 0.85);
}
#elif SURFACE == 2
// Windows per bay and floor; `glow` is the light a lit window gives at night.
vec3 facade(vec3 base, out vec3 glow) {
  glow = vec3(0.0);
  vec3 n = vLocalNormal;
  if (abs(n.y) > 0.5) return base * 0.7;  // roof
  vec3 m = (vLocal + 0.5) * uExtent;
  float u = abs(n.x) > 0.5 ? m.z : m.x, v = m.y;
  vec2 cell = vec2(u / 3.2, v / 3.4);
  vec2 f = fract(cell);
  bool ground = cell.y < 1.0;
  bool inWall = u > 0.8 && u < (abs(n.x) > 0.5 ? uExtent.z : uExtent.x) - 0.8 && v < uExtent.y - 0.9;
  bool win = inWall && (ground ? f.x > 0.08 && f.x < 0.92 && f.y > 0.12 && f.y < 0.78
                               : f.x > 0.24 && f.x < 0.76 && f.y > 0.3 && f.y < 0.8);
  vec3 c = base;
  if (!ground && f.y < 0.06) c *= 0.82;  // a ledge under each floor
  if (!win) return c;
  float lit = hash(floor(cell) + n.xz * 17.0);
  if (uNight == 1) {
    if (lit > 0.4) glow = mix(vec3(1.0, 0.78, 0.45), vec3(0.85, 0.9, 1.0), step(0.85, lit)) * (0.75 + 0.25 * lit);
    return vec3(0.03, 0.035, 0.05);
  }
  return mix(vec3(0.25, 0.33, 0.42), vec3(0.55, 0.66, 0.76), f.y) * (0.85 + 0.3 * lit);
}
#elif SURFACE == 3
vec3 finishLine(vec3 base) {
  vec3 m = vLocal * uExtent;
  vec2 q = floor(m.xz / 0.6);
  return mod(q.x + q.y, 2.0) < 1.0 ? vec3(0.92) : vec3(0.06);
}
#endif
void main() {
  vec4 base = texture(uTex, vUV) * uColor * vColor;
  if (uPaint.a > 0.5) {
    float l = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    base.rgb = uPaint.rgb * clamp(0.35 + l * 0.9, 0.0, 1.25) + vec3(max(l - 0.85, 0.0));
  }
  vec3 glow = vec3(0.0);
#if SURFACE == 1
  if (vLocalNormal.y > 0.5) base.rgb = asphalt(base.rgb);
#elif SURFACE == 2
  base.rgb = facade(base.rgb, glow);
#elif SURFACE == 3
  if (vLocalNormal.y > 0.5) base.rgb = finishLine(base.rgb);
#endif
  vec3 c = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = max(dot(n, -uLightDir), 0.0);
#if SHADOWS
    // Surfaces turned away from the sun get no direct light, so they need no shadow lookup.
    float sh = d > 0.0 ? mix(0.35, 1.0, shadowAt()) : 1.0;
#else
    float sh = 1.0;
#endif
    vec3 light = uAmbient + uLightColor * d * sh;
    if (uSpotCount > 0) light += spotLight(n);
    c = base.rgb * light;
  }
  c += glow;
#if FOG
  float dist = length(vWorld - uCamPos);
#if FOG == 1
  float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-uFog.z * dist);
#else
  float f = exp(-pow(uFog.z * dist, 2.0));
#endif
  c = mix(uFogColor, c, f);
#endif
  fragColor = vec4(c, base.a);
}
)";

// The sky behind everything: a gradient from the horizon to the zenith, the sun's disc and glow
// (the moon and stars at night), on a triangle that covers the view.
// The point on the far plane is linear across the screen, so it is found per corner, not per pixel.
const char* kSkyVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vFar = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
  gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

// NIGHT is defined in front of it: stars only in the night's program.
const char* kSkyFS = R"(
in vec4 vFar;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;   // towards the sun
uniform vec3 uSunColor;
uniform float uSunCos;  // cosine of the disc's angular radius
out vec4 fragColor;
float hash(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
  float h = dir.y;
  vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(clamp(h, 0.0, 1.0)))
                    : mix(uHorizon, uGround, clamp(-h * 8.0, 0.0, 1.0));
  // The sun's glow, s^48 and s^6, by squaring.
  float s = max(dot(dir, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
  float glow = s16 * s16 * s16 * 0.45 + s4 * s2 * 0.12;
  float disc = smoothstep(uSunCos - 0.00025, uSunCos + 0.00015, s);
#if NIGHT
  c += uSunColor * glow * 0.25;
  c = mix(c, vec3(0.85, 0.88, 0.95), disc);
  if (h > 0.04) {
    vec3 cell = floor(dir * 220.0);
    float star = hash(cell);
    if (star > 0.996) c += vec3(0.7) * (star - 0.996) * 250.0 * clamp(h * 4.0, 0.0, 1.0);
  }
#else
  c += uSunColor * glow;
  c = mix(c, uSunColor * 1.25 + vec3(0.2), disc);
#endif
  fragColor = vec4(c, 1.0);
}
)";

// Reads the position from location 0, as the mesh shader does, so the same vertex arrays serve
// both passes.
const char* kShadowVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty because the shadow framebuffer has no colour buffer: the depth value is written without
// the help of the fragment shader.
const char* kShadowFS = R"(#version 330 core
void main() {}
)";

// There is no model matrix: particles and lines arrive in world space with the view's matrix, and
// flares arrive in clip space with the identity.
const char* kSpriteVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uRound the alpha falls off linearly from the quad's centre to the circle inside it. At vUV
// (0.75, 0.5) the radius is 0.5 and the alpha is halved; in a corner the radius is 1.41, the alpha
// is clamped to 0 and the pixel is discarded.
const char* kSpriteFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uRound;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  if (uRound == 1) {
    float r = length(vUV * 2.0 - 1.0);
    c.a *= clamp(1.0 - r, 0.0, 1.0);
  }
  if (c.a <= 0.003) discard;
  fragColor = c;
}
)";

// An orthographic projection of a left-handed view looking down +Z, like Camera's.
Matrix4x4 ortho(float halfWidth, float halfHeight, float n, float f) {
  // Starting from the identity leaves the bottom row at 0, 0, 0, 1, so w stays 1 and the
  // projection is affine. reachesShadowMap() relies on that when it sends boxes through this
  // matrix without a divide.
  Matrix4x4 m = Matrix4x4::identity();
  m(0, 0) = 1.f / halfWidth;
  m(1, 1) = 1.f / halfHeight;
  // Maps depth n to -1 and f to 1. With n = 0.1 and f = 10.1 the scale is 0.2 and the offset
  // -1.02, so 0.1 becomes -1 and 10.1 becomes 1. The caller must keep f apart from n.
  m(2, 2) = 2.f / (f - n);
  m(2, 3) = -(f + n) / (f - n);
  return m;
}

// The asphalt's look, baked once instead of hashed per pixel: value noise of 2.5 m patches plus
// a grain of 18 cells a metre, over a tile of kAsphaltTile metres (the shader's ASPHALT_TILE_INV)
// that repeats. Both lattices wrap at the tile's edge, so the tile joins without a seam.
constexpr int kAsphaltTile = 25, kGrainPerMetre = 18, kTexels = kAsphaltTile * kGrainPerMetre;
// Times the tile's 25 m this gives exactly 10 patches. The product has to stay a whole number, or
// the patch lattice could not wrap at the tile's edge.
constexpr float kPatchPerMetre = 0.4f;

// A repeatable pseudo-random value from 0 to 1 for a lattice point, with no state kept.
// Subtracting the floor, not the truncated value, keeps the result positive when the sine is
// negative.
float latticeHash(float x, float y) {
  const float v = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
  return v - std::floor(v);
}

// Computes the 450 by 450 one-channel tile on the CPU and uploads it. The returned name belongs to
// the caller; init() stores it in asphaltGrain_ and the destructor deletes it.
GLuint bakeAsphaltGrain() {
  // Rounded, not truncated: a float product that came out a hair under 10 would otherwise give 9
  // patches and break the wrap.
  const int patches = int(std::lround(float(kAsphaltTile) * kPatchPerMetre));
  std::vector<float> lattice(size_t(patches) * size_t(patches));
  for (int y = 0; y < patches; ++y)
    for (int x = 0; x < patches; ++x) lattice[size_t(y * patches + x)] = latticeHash(float(x), float(y));
  // The modulo makes the lattice repeat. In the last patch column ix is 9, so ix + 1 is 10 and
  // reads column 0 again, the value with which the neighbouring tile starts.
  auto patchHash = [&](int x, int y) { return lattice[size_t((y % patches) * patches + x % patches)]; };
  std::vector<unsigned char> texels(size_t(kTexels) * kTexels);
  for (int ty = 0; ty < kTexels; ++ty)
    for (int tx = 0; tx < kTexels; ++tx) {
      // The patch noise at the grain cell's centre, with the smooth step between lattice points.
      const float gx = (float(tx) + 0.5f) / float(kGrainPerMetre) * kPatchPerMetre;
      const float gy = (float(ty) + 0.5f) / float(kGrainPerMetre) * kPatchPerMetre;
      // For tx = 100, gx is 100.5 / 18 * 0.4 = 2.233, so the texel lies between lattice columns 2
      // and 3 with a fraction of 0.233.
      const int ix = int(gx), iy = int(gy);
      float fx = gx - float(ix), fy = gy - float(iy);
      // The smooth step is flat at 0 and 1, so neighbouring patches meet without a visible crease.
      // The fraction 0.233 from column 2 becomes about 0.138.
      fx = fx * fx * (3.f - 2.f * fx), fy = fy * fy * (3.f - 2.f * fy);
      const float bottom = Mathf::lerp(patchHash(ix, iy), patchHash(ix + 1, iy), fx);
      const float top = Mathf::lerp(patchHash(ix, iy + 1), patchHash(ix + 1, iy + 1), fx);
      const float patch = Mathf::lerp(bottom, top, fy);
      const float grain = latticeHash(float(tx), float(ty));
      // (patch - 0.5) * 0.05 + (grain - 0.5) * 0.025, as 0..1 of a 0.075 span around the base.
      const float n = ((patch - 0.5f) * 0.05f + (grain - 0.5f) * 0.025f) / 0.075f + 0.5f;
      // Patch and grain together move at most 0.0375 either way, which over the 0.075 span is
      // half, so n fills 0 to 1 and the clamp catches just rounding. The shader undoes this with
      // (r - 0.5) * 0.075; the span must be changed in both places together.
      texels[size_t(ty) * kTexels + size_t(tx)] = static_cast<unsigned char>(std::lround(std::clamp(n, 0.f, 1.f) * 255.f));
    }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // A row is 450 bytes, which is not a multiple of GL's default alignment of 4. Without this the
  // upload would expect two padding bytes after a row and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kTexels, kTexels, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  // Back to GL's default, which other uploads may count on.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Nearest, as the per-pixel grain was: one cell a texel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The shader samples with world x and z divided by 25, which runs far outside 0 to 1, so the
  // texture has to repeat in both directions.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

// The inverse transpose keeps normals at right angles to their surface when the scale differs
// between axes, as it does on a long flat road box. The result is not of unit length; the fragment
// shader normalises it. A matrix without an inverse, such as one with a zero scale, falls back to
// the identity.
Matrix4x4 normalMatrix(const Matrix4x4& model) {
  Matrix4x4 inv;
  if (!model.tryInverse(inv)) return Matrix4x4::identity();
  return inv.transpose();
}

// Returns the axis-aligned box around the eight transformed corners, so a turned box grows: a unit
// cube turned 45 degrees about Y comes out 1.41 wide in x and z. The matrix has to be affine,
// because the points are transformed without a perspective divide.
Bounds transformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 1 takes the upper x, 2 the upper y and 4 the upper z.
    // Corner 5 is therefore upper x, lower y, upper z.
    const Vector3 corner{i & 1 ? local.max().x : local.min().x, i & 2 ? local.max().y : local.min().y,
                         i & 4 ? local.max().z : local.min().z};
    const Vector3 p = m.multiplyPoint3x4(corner);
    lo = Vector3::min(lo, p);
    hi = Vector3::max(hi, p);
  }
  return Bounds::fromMinMax(lo, hi);
}

Matrix4x4 objectMatrix(const Transform& t) { return Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale()); }

// Placeholder shapes get a steady colour of their own, muted so that the scene reads.
Color placeholderColor(const GameObject& o) {
  static const Color palette[] = {{0.55f, 0.55f, 0.58f, 1}, {0.42f, 0.56f, 0.38f, 1}, {0.66f, 0.58f, 0.45f, 1},
                                  {0.45f, 0.52f, 0.66f, 1}, {0.70f, 0.66f, 0.60f, 1}, {0.50f, 0.42f, 0.40f, 1}};
  // Picked by the hash of the name, so the colour holds from frame to frame and objects with the
  // same name share it.
  const size_t h = std::hash<std::string>{}(o.name());
  return palette[h % (sizeof palette / sizeof palette[0])];
}

// Finds the word anywhere in the name, ignoring the name's case, so "Railroad" matches "road". The
// word itself must be given in lower case. The characters pass through unsigned char because
// std::tolower is undefined for negative values.
bool nameHas(const GameObject& o, std::string_view word) {
  std::string n = o.name();
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return n.find(word) != std::string::npos;
}

}  // namespace

SceneRenderer::SceneRenderer(std::string assetDir) : textures_(std::move(assetDir)) {}

// Runs with the GL context still current, as the deletes are GL calls. The checks pass over names
// that init() did not get as far as creating.
SceneRenderer::~SceneRenderer() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
  if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
  if (asphaltGrain_) glDeleteTextures(1, &asphaltGrain_);
}

// Returns the program for one combination of pattern, fog mode and shadow switch, building it on
// first request. The key packs the three: surface 2 with fog 1 and shadows is (2 * 4 + 1) * 2 + 1
// = 19, and the highest is 31. Null means the combination is out of range or its program did not
// build, and callers skip the draw.
ShaderProgram* SceneRenderer::meshShader(int surface, int fog, bool shadows) {
  const int key = (surface * 4 + fog) * 2 + (shadows ? 1 : 0);
  if (surface < 0 || surface > 3 || fog < 0 || fog > 3) return nullptr;
  ShaderProgram& program = meshShaders_[size_t(key)];
  if (!meshShaderTried_[size_t(key)]) {
    // Marked before building, so a variant that fails to compile is tried once and not again for
    // each draw that asks for it.
    meshShaderTried_[size_t(key)] = true;
    const std::string head = "#version 330 core\n#define SURFACE " + std::to_string(surface) + "\n#define FOG " +
                             std::to_string(fog) + "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n";
    const std::string vs = "#version 330 core\n" + std::string(kMeshVS), fs = head + kMeshFS;
    program.build("mesh " + std::to_string(key), vs.c_str(), fs.c_str());
  }
  return program.id() ? &program : nullptr;
}

// Returns false when one of the basic programs does not build, and ready_ then stays unset. The
// plain mesh variant is built here so that such a failure shows at the start; the other mesh
// variants wait until a draw needs them. A missing shadow map is not a failure.
bool SceneRenderer::init() {
  if (!meshShader(0, 0, false) || !shadowShader_.build("shadow", kShadowVS, kShadowFS) ||
      !spriteShader_.build("sprite", kSpriteVS, kSpriteFS) ||
      !skyShaders_[0].build("sky", kSkyVS, (std::string("#version 330 core\n#define NIGHT 0\n") + kSkyFS).c_str()) ||
      !skyShaders_[1].build("night sky", kSkyVS, (std::string("#version 330 core\n#define NIGHT 1\n") + kSkyFS).c_str()))
    return false;
  // Resolved by name once here; classifySurface() then compares numbers for each object it looks
  // at.
  roadLayer_ = LayerMask::nameToLayer("Road");

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // Together with the compare mode below, linear filtering makes one sampler2DShadow lookup blend
  // the comparisons of neighbouring texels, which softens the shadow's edge. The shader's single
  // lookup depends on it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup counts as lit when the surface's depth towards the sun is no greater than the stored
  // one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth alone. Unless its draw and read buffers are set to none, GL 3.3
  // counts the absent colour attachment as incomplete. Both settings belong to the framebuffer
  // bound here, so they must come before it is unbound.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Log::warning("render: the shadow map framebuffer is incomplete; shadows stay off");
  // A size of 0 is the mark drawView() checks: shadows stay off and the shadow pass does not run.
  if (!complete) shadowSize_ = 0;

  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glEnableVertexAttribArray(0);
  // The offsets follow SpriteVertex as nine floats in a row: position at byte 0, texture
  // coordinates at 12, colour at 20. Adding or moving a field there means changing these three
  // calls.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(20));
  glBindVertexArray(0);

  asphaltGrain_ = bakeAsphaltGrain();
  // The unit shapes that collider boxes, spheres, capsules and wheels are scaled from: the cube
  // has sides of 1, the sphere a radius of 0.5, and the cylinder a radius of 0.5 with a height of
  // 2. The scale factors in colliderMesh() and gatherColliders() assume these sizes.
  cube_ = Mesh::cube(1.f);
  sphere_ = Mesh::sphere(0.5f, 16, 10);
  cylinder_ = Mesh::cylinder(0.5f, 2.f, 16);
  ready_ = true;
  return true;
}

// ---- what to draw ----

void SceneRenderer::gatherModels(World& world, std::unordered_set<const GameObject*>& replaced) {
  // Turns packaged models into draw items: one per part for the normal views and one plain box for
  // the map. An object whose model did not load is left out of `replaced`, so gather() still draws
  // the mesh it has of its own.
  for (const auto& obj : world.objects()) {
    GameObject& o = *obj;
    if (!o.activeInHierarchy() || o.destroyRequested()) continue;
    auto* pm = o.getComponent<PackagedModel>();
    if (!pm || !pm->isActiveAndEnabled() || pm->package.empty()) continue;
    const LoadedModel* model = models_.get(pm->package, pm->path);
    if (!model) continue;
    ++stats_.models;
    const bool onWheel = o.getComponentInParent<WheelCollider>() != nullptr;
    if (onWheel) ++stats_.wheelModels;
    // Objects in this set have their own mesh skipped by gather(). The model's `hides` list adds
    // further objects whose shapes the model stands in for.
    replaced.insert(&o);
    for (const Ref<GameObject>& h : pm->hides)
      if (h) replaced.insert(h.get());
    // Turned, then fitted into the box and centred on the offset, in the object's frame.
    const Matrix4x4 turn = Matrix4x4::trs(Vector3::zero(), Quaternion::euler(pm->rotation), Vector3::one());
    // Measured after the turn, because the wanted size is given along the object's axes: a model
    // lying on its side must be fitted by the extents it has once it is upright.
    const Bounds turned = transformBounds(turn, model->bounds);
    const Vector3 ext = turned.size();
    // An axis on which the model is practically flat keeps a scale of 1, as dividing by its extent
    // would blow the scale up.
    auto ratio = [](float want, float have) { return have > 1e-4f ? want / have : 1.f; };
    Vector3 scale{ratio(pm->size.x, ext.x), ratio(pm->size.y, ext.y), ratio(pm->size.z, ext.z)};
    // The smallest ratio makes the model fit on all three axes. Ratios of 1, 1.5 and 2 give 1
    // throughout; a larger one would push it out of the box.
    if (pm->keepProportions) scale = Vector3::one() * std::min({scale.x, scale.y, scale.z});
    const Transform& t = o.transform();
    // Read from right to left: turn, bring the turned centre to the origin, scale, shift by the
    // offset, then apply the object's position and rotation. Scaling before centring would leave
    // the model off its place. The object's own scale is left out, so the wanted size holds
    // whatever its parents are scaled by.
    const Matrix4x4 place = Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()) *
                            Matrix4x4::trs(pm->offset, Quaternion::identity(), scale) *
                            Matrix4x4::trs(turned.center * -1.f, Quaternion::identity(), Vector3::one()) * turn;
    Color paint = pm->paint;
    // A colour on the object's shared material takes precedence over the model's own paint, so
    // recolouring the material recolours the car.
    if (auto* r = o.getComponent<Renderer>(); r && r->sharedMaterial() && r->sharedMaterial()->hasColor(Material::kColor))
      paint = r->sharedMaterial()->color();
    // Alpha is the shader's switch for repainting, which needs more than 0.5, so a see-through
    // material colour must not turn it off.
    paint.a = 1.f;
    // "livery": the texture named after the model file, as torcs-data names a car's paintwork.
    std::string painted = pm->paintTexture;
    if (painted == "livery") {
      // Without a slash find_last_of returns npos, and adding 1 wraps that to 0, the start of the
      // path. A dot before the last slash belongs to a folder and is ignored. A path of
      // "cars/car4-trb1/car4-trb1.ac" gives "car4-trb1.rgb".
      const size_t slash = pm->path.find_last_of('/') + 1, dot = pm->path.find_last_of('.');
      painted = pm->path.substr(slash, dot == std::string::npos || dot < slash ? std::string::npos : dot - slash) + ".rgb";
    }
    bool anyPainted = false;
    const Bounds whole = transformBounds(place, model->bounds);
    const Vector3 wholeSize = whole.size();
    for (const ModelPart& part : model->parts) {
      DrawItem item;
      item.mesh = part.mesh;
      item.loaded = model;
      item.part = &part;
      // The parts carry the centre and size of the whole model, not their own, so drawnMesh()
      // picks the same level of detail for them together. Chosen part by part, neighbouring parts
      // could switch at different distances and open gaps.
      item.modelCentre = whole.center;
      item.modelSize = std::max({wholeSize.x, wholeSize.y, wholeSize.z});
      item.model = place;
      item.bounds = transformBounds(place, part.mesh->bounds());
      item.layer = o.layer();
      item.glTexture = part.texture;
      item.transparent = part.transparent;
      item.maxDistance = pm->drawDistance;
      item.shown = DrawItem::Shown::NotOnMap;
      // Both assignments belong to the if. anyPainted records that the paint colour is really in
      // use, which decides the colour of the map box below.
      if (!painted.empty() && part.textureFile == painted) item.paint = paint, anyPainted = true;
      items_.push_back(std::move(item));
    }
    // On the map: the model's box in its paint; wheels are under the body there.
    if (onWheel) continue;
    DrawItem box;
    box.mesh = cube_;
    // Stretches the unit cube over the model's bounds as loaded, then sends it through the same
    // placement as the parts, so the box lies exactly around the drawn model.
    box.model = place * Matrix4x4::trs(model->bounds.center, Quaternion::identity(), model->bounds.size());
    box.bounds = transformBounds(box.model, cube_->bounds());
    box.layer = o.layer();
    box.color = anyPainted ? paint : Color{0.35f, 0.36f, 0.38f, 1};
    box.castShadows = false;
    box.shown = DrawItem::Shown::MapOnly;
    items_.push_back(std::move(box));
  }
}

// The order of the steps matters. Models come first because they fill replaced_, which the loop
// below and gatherColliders() read. Crossings come after the colliders, whose boxes can be roads
// too. The sky comes after the sun, because night rewrites the sun's colour.
void SceneRenderer::gather(World& world) {
  items_.clear();
  bool haveSun = false;
  sun_ = Sun{};
  replaced_.clear();
  spots_.count = 0;
  gatherModels(world, replaced_);
  const auto& replaced = replaced_;
  for (const auto& obj : world.objects()) {
    GameObject& o = *obj;
    if (!o.activeInHierarchy() || o.destroyRequested()) continue;
    if (Light* l = o.getComponent<Light>(); l && l->isActiveAndEnabled()) {
      // The first kMaxSpots enabled spot lights in world order are used and later ones are left
      // out. The limit must stay within the shader's arrays of four.
      if (l->type == LightType::Spot && spots_.count < kMaxSpots) {
        const int i = spots_.count++;
        const Vector3 p = o.transform().position(), d = o.transform().forward();
        const Color c = l->color * l->intensity;
        auto put = [i](float* out, float x, float y, float z) { out[i * 3] = x, out[i * 3 + 1] = y, out[i * 3 + 2] = z; };
        put(spots_.position, p.x, p.y, p.z);
        put(spots_.direction, d.x, d.y, d.z);
        put(spots_.color, c.r, c.g, c.b);
        // The shader divides the distance by this range, so it is kept above zero.
        spots_.cone[i * 2] = std::max(l->range, 0.1f);
        // The cosine of half the cone, as the shader compares it with a dot product. A 60 degree
        // spot stores cos 30 = 0.866. The clamp keeps the half angle below 90 degrees.
        spots_.cone[i * 2 + 1] = std::cos(std::clamp(l->spotAngle, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad);
      } else if (!haveSun && l->type == LightType::Directional) {
        // The first enabled directional light becomes the sun; later ones are ignored.
        haveSun = true;
        sun_.direction = o.transform().forward();
        sun_.color = l->color * l->intensity;
        sun_.castsShadows = l->shadows != LightShadows::None;
      }
    }
    std::shared_ptr<Mesh> mesh;
    Renderer* r = nullptr;
    if (auto* mr = o.getComponent<MeshRenderer>(); mr && mr->isActiveAndEnabled()) {
      if (auto* mf = o.getComponent<MeshFilter>()) mesh = mf->sharedMesh;
      r = mr;
    } else if (auto* sr = o.getComponent<SkinnedMeshRenderer>(); sr && sr->isActiveAndEnabled()) {
      mesh = sr->sharedMesh;
      r = sr;
    }
    // Leaves out objects without an enabled renderer or without a mesh, and those a packaged model
    // stands in for.
    if (!r || !mesh || replaced.count(&o)) continue;
    DrawItem item;
    item.mesh = mesh;
    item.model = objectMatrix(o.transform());
    item.bounds = transformBounds(item.model, mesh->bounds());
    item.layer = o.layer();
    item.castShadows = r->castShadows();
    if (const auto m = r->sharedMaterial()) {
      item.color = m->hasColor(Material::kColor) ? m->color() : Color::white();
      item.texture = m->mainTexture();
      item.uvScale = m->mainTextureScale();
      item.uvOffset = m->mainTextureOffset();
      const std::string& shader = m->shader();
      // Lighting is decided from the shader's name: one containing "Unlit" or "UI" is drawn in its
      // plain colours.
      item.lit = shader.find("Unlit") == std::string::npos && shader.find("UI") == std::string::npos;
      // Either a late render queue or a colour that is not quite opaque sends the item to the
      // second, blended pass and also keeps it out of the shadow map.
      item.transparent = m->renderQueue() >= 2500 || item.color.a < 0.999f;
    }
    // Set after `transparent` was decided, and that order matters: the item still counts as
    // opaque, so renderShadowMap() draws it, while drawItems() skips it for its alpha of 0.
    if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) item.color.a = 0.f;
    if (mesh == cube_ || Meshes::isShared(mesh.get())) classifySurface(o, item);
    items_.push_back(std::move(item));
  }
  // Without a directional light the scene is still lit from above, a little to the side, and
  // that light casts shadows as the quality settings allow.
  if (!haveSun) {
    // With no directional light, the first enabled light of another type lends its colour, at an
    // intensity of at least 0.5. The direction stays the one a fresh Sun starts with.
    sun_.castsShadows = true;
    for (const auto& obj : world.objects())
      if (Light* l = obj->getComponent<Light>(); l && obj->activeInHierarchy() && l->isActiveAndEnabled()) {
        sun_.color = l->color * std::max(l->intensity, 0.5f);
        break;
      }
    sun_.direction = sun_.direction.normalized();
  }
  gatherColliders(world);
  findCrossings();

  // Reset for each frame, so a scene whose Sky has gone falls back to the gradient that drawSky()
  // makes from the camera's colour.
  sky_ = SkyLook{};
  if (const Sky* sky = Sky::current(); sky && sky->isActiveAndEnabled()) {
    sky_.fromScene = true;
    sky_.zenith = sky->zenith, sky_.horizon = sky->horizon, sky_.ground = sky->ground;
    sky_.sunSize = sky->sunSize, sky_.fogStart = sky->fogStart, sky_.fogEnd = sky->fogEnd;
    sky_.night = sky->night;
    if (sky_.night) {
      // Moonlight: the same direction, a fraction of the light, a cold tint.
      sun_.color = Color{0.28f, 0.32f, 0.45f, 1.f} * std::max(sun_.color.r, 0.5f);
      // At night these fixed colours replace the scene's own.
      sky_.zenith = Color{0.01f, 0.015f, 0.05f, 1}, sky_.horizon = Color{0.06f, 0.08f, 0.16f, 1};
      sky_.ground = Color{0.02f, 0.02f, 0.03f, 1};
      // The night's fog is drawn in closer: a start of 100 and an end of 500 become 50 and 300.
      sky_.fogStart *= 0.5f, sky_.fogEnd *= 0.6f;
    }
  }
}

// Chooses the shader pattern of a box. A SurfacePattern component decides by itself, even when its
// kind is the plain one, and the Road layer counts just for objects without it. For patterned
// items the extent is the length of the matrix's first three columns, the box's size in metres: a
// column of (0, 0, 20) gives 20.
void SceneRenderer::classifySurface(const GameObject& o, DrawItem& item) const {
  const auto* sp = o.getComponent<SurfacePattern>();
  if (sp) item.surface = int(sp->kind);
  else if (o.layer() == roadLayer_) item.surface = int(SurfaceKind::Asphalt);
  if (item.surface == 0) return;
  for (int i = 0; i < 3; ++i)
    item.extent[i] = std::sqrt(item.model(0, i) * item.model(0, i) + item.model(1, i) * item.model(1, i) +
                               item.model(2, i) * item.model(2, i));
}

// Notes on each asphalt box the rectangles where other roads cross it, so the shader leaves out
// the markings there and paints zebra and stop lines before them. The pointers into items_ hold
// because nothing is added to it here. A pair is handled from both sides, as both roads need the
// gap.
void SceneRenderer::findCrossings() {
  std::vector<DrawItem*> roads;
  for (DrawItem& item : items_)
    if (item.surface == int(SurfaceKind::Asphalt)) roads.push_back(&item);
  for (DrawItem* a : roads) {
    Matrix4x4 inv;
    if (!a->model.tryInverse(inv)) continue;
    for (const DrawItem* b : roads) {
      // Four floats describe one rectangle, so the array's size sets how many crossings a road can
      // hold; further ones are left out. The limit must not exceed the shader's uHoles[8].
      if (a == b || a->holeCount >= int(a->holes.size() / 4)) continue;
      const Vector3 lo = Vector3::max(a->bounds.min(), b->bounds.min()), hi = Vector3::min(a->bounds.max(), b->bounds.max());
      // Roads that merely touch at an edge do not cross. Nor do roads whose tops lie more than 0.6
      // m apart, such as a bridge over a street.
      if (lo.x >= hi.x || lo.z >= hi.z || std::fabs(a->bounds.max().y - b->bounds.max().y) > 0.6f) continue;
      // The overlap in a's metres (its mesh spans -0.5..0.5 along each axis).
      const Vector3 p = inv.multiplyPoint3x4({lo.x, a->bounds.max().y, lo.z});
      // The inverse gives positions from -0.5 to 0.5, and the extent makes them metres: on a road
      // 100 m long, 0.1 to 0.2 becomes 10 to 20. Minimum and maximum are taken afterwards because
      // a turned road can swap the two corners.
      const Vector3 q = inv.multiplyPoint3x4({hi.x, a->bounds.max().y, hi.z});
      float* h = &a->holes[size_t(a->holeCount++) * 4];
      h[0] = std::min(p.x, q.x) * a->extent.x, h[1] = std::min(p.z, q.z) * a->extent.z;
      h[2] = std::max(p.x, q.x) * a->extent.x, h[3] = std::max(p.z, q.z) * a->extent.z;
    }
  }
}

// Returns a mesh for the collider and sets `shape` to the matrix that takes it into the object's
// frame. Simple shapes borrow the unit meshes; mesh colliders get one built and cached. Null means
// there is nothing to draw here, as for wheels, which gatherColliders() places itself.
std::shared_ptr<Mesh> SceneRenderer::colliderMesh(const Collider& c, Matrix4x4& shape) {
  switch (c.shape()) {
    case ColliderShape::Box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      shape = Matrix4x4::trs(b.center, Quaternion::identity(), b.size);
      return cube_;
    }
    case ColliderShape::Sphere: {
      const auto& s = static_cast<const SphereCollider&>(c);
      shape = Matrix4x4::trs(s.center, Quaternion::identity(), Vector3::one() * (s.radius * 2.f));
      return sphere_;
    }
    case ColliderShape::Capsule: {
      const auto& s = static_cast<const CapsuleCollider&>(c);
      // A capsule is drawn as a cylinder. Its height is at least its diameter, and it is halved
      // because the unit cylinder is already 2 tall: radius 0.5 and height 3 give a scale of 1,
      // 1.5, 1.
      const float d = s.radius * 2.f, h = std::max(s.height, d) * 0.5f;
      // The cylinder stands along Y, so a quarter turn lays it along X or Z.
      const Quaternion q = s.direction == CapsuleDirection::X   ? Quaternion::euler(0, 0, 90)
                           : s.direction == CapsuleDirection::Z ? Quaternion::euler(90, 0, 0)
                                                                : Quaternion::identity();
      shape = Matrix4x4::trs(s.center, q, {d, h, d});
      return cylinder_;
    }
    case ColliderShape::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      // Creates the entry on first sight. The frame number marks it as still in use; entries
      // unseen for more than 120 frames are dropped at the end of gatherColliders().
      ColliderMesh& entry = colliderMeshes_[&c];
      entry.seenFrame = frame_;
      // Rebuilt just when the collider's data changes, as copying the triangles and working out
      // normals each frame would be costly. The stored version is the collider's plus 1, so the
      // comparison here and the assignment below must keep the same offset.
      if (!entry.mesh || entry.version != m.meshVersion() + 1) {
        std::vector<Vector3> v;
        std::vector<int> t;
        m.meshData(v, t);
        auto mesh = std::make_shared<Mesh>(c.gameObject().name() + " (collider)");
        mesh->setVertices(std::move(v));
        // Refused triangles give no mesh, and the caller then leaves the collider out.
        if (!mesh->setTriangles(std::move(t))) return nullptr;
        mesh->recalculateNormals();
        entry.mesh = std::move(mesh);
        entry.version = m.meshVersion() + 1;
      }
      shape = Matrix4x4::trs(c.center, Quaternion::identity(), Vector3::one());
      return entry.mesh;
    }
    case ColliderShape::Wheel: return nullptr;
  }
  return nullptr;
}

void SceneRenderer::gatherColliders(World& world) {
  // Objects that draw a mesh themselves, or below them, are not given placeholder shapes, nor are
  // the ancestors that hold such meshes (a car's colliders when its model is there).
  std::unordered_set<const GameObject*> meshed;
  for (const auto& obj : world.objects()) {
    if (!obj->activeInHierarchy() || (!obj->getComponent<Renderer>() && !replaced_.count(obj.get()))) continue;
    // Marks the object and its ancestors. The walk stops at the first one already marked, because
    // whoever marked it went on to the root, so shared parents are climbed once.
    for (Transform* t = &obj->transform(); t && meshed.insert(&t->gameObject()).second; t = t->parent()) {
    }
  }
  for (const auto& obj : world.objects()) {
    GameObject& o = *obj;
    if (!o.activeInHierarchy() || o.destroyRequested() || meshed.count(&o)) continue;
    Car* car = o.getComponentInParent<Car>();
    // If something under the car draws a mesh, the walk above has marked the car, and the
    // placeholder shapes of its colliders are dropped together.
    if (car && meshed.count(&car->gameObject())) continue;
    for (Collider* c : o.getComponents<Collider>()) {
      if (!c->isActiveAndEnabled() || c->isTrigger) continue;
      DrawItem item;
      item.layer = o.layer();
      // The wheel's world pose comes from the collider, so the object's own matrix is not applied.
      // The quarter turn lays the upright cylinder along the axle. A radius of 0.3 gives a
      // diameter of 0.6, and 0.14 on a mesh 2 tall makes the wheel 0.28 m wide.
      if (c->isWheel()) {
        const auto* w = static_cast<const WheelCollider*>(c);
        Vector3 pos;
        Quaternion rot;
        w->getWorldPose(pos, rot);
        const float d = w->radius * 2.f;
        item.mesh = cylinder_;
        item.model = Matrix4x4::trs(pos, rot * Quaternion::euler(0, 0, 90), {d, 0.14f, d});
        item.color = {0.12f, 0.12f, 0.13f, 1};
      } else {
        Matrix4x4 shape;
        item.mesh = colliderMesh(*c, shape);
        if (!item.mesh) continue;
        item.model = objectMatrix(o.transform()) * shape;
        item.color = car && &car->gameObject() == &o ? Color{0.78f, 0.12f, 0.10f, 1}
                     : nameHas(o, "road") || nameHas(o, "ground") || nameHas(o, "floor")
                         ? Color{0.33f, 0.34f, 0.36f, 1}
                         : placeholderColor(o);
        // The road and facade patterns measure a box from -0.5 to 0.5, so other shapes keep their
        // plain colour.
        if (c->shape() == ColliderShape::Box) classifySurface(o, item);
      }
      item.bounds = transformBounds(item.model, item.mesh->bounds());
      items_.push_back(std::move(item));
    }
  }
  // Forget the meshes of colliders that are gone.
  for (auto it = colliderMeshes_.begin(); it != colliderMeshes_.end();)
    it = frame_ - it->second.seenFrame > 120 ? colliderMeshes_.erase(it) : std::next(it);
}

// ---- views ----

bool SceneRenderer::makeView(Camera& cam, int width, int height, View& v) const {
  // Fills the view with the camera's pose, its pixel rectangle and its matrices. False means that
  // this camera draws nothing in this frame, and the view may then be half filled.
  v.camera = &cam;
  const Transform& t = cam.transform();
  v.position = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.minimap = cam.getComponent<MinimapCamera>() != nullptr;
  Rect r = cam.rect;
  const Minimap* map = Minimap::instance();
  if (v.minimap && map) {
    // The map the HUD shows, in its map widget; other map cameras (another view's) stay dark.
    if (map->camera() != cam.getComponent<MinimapCamera>() || !map->isActiveAndEnabled()) return false;
    const GameObject* shown = map->isFullScreen() ? map->fullScreenMapObject.get() : map->miniMapObject.get();
    if (!shown || !shown->activeInHierarchy()) return false;
    const Rect ui = screenRectOf(*shown);
    // The widget's rectangle is in the pixels of Screen, which may differ from the size being
    // rendered. With a screen 1600 wide and a target of 800, the factor is 0.5. The max avoids
    // dividing by zero.
    const float sx = float(width) / float(std::max(1, Screen::width())), sy = float(height) / float(std::max(1, Screen::height()));
    v.x = int(std::lround(ui.x * sx));
    v.y = int(std::lround(ui.y * sy));
    v.w = int(std::lround(ui.width * sx));
    v.h = int(std::lround(ui.height * sy));
  } else if (v.minimap && r.width >= 0.999f && r.height >= 0.999f) {
    // A full-screen map camera is shown as a square in the top-right corner.
    const int side = int(float(std::min(width, height)) * 0.3f);
    // In a 1280 by 720 window the side is 216 and the corner lies at 1048, 488. GL counts y from
    // the bottom, so this is the top of the window, 16 pixels in from both edges.
    v.w = v.h = side;
    v.x = width - side - 16;
    v.y = height - side - 16;
  } else {
    // Both edges are clamped, not the width, so a rectangle reaching outside is cut off and not
    // moved: x = -0.25 with a width of 0.5 leaves 0 to 0.25.
    const float x0 = std::clamp(r.x, 0.f, 1.f), y0 = std::clamp(r.y, 0.f, 1.f);
    const float x1 = std::clamp(r.x + r.width, 0.f, 1.f), y1 = std::clamp(r.y + r.height, 0.f, 1.f);
    v.x = int(x0 * float(width));
    v.y = int(y0 * float(height));
    // The width is the difference of two rounded edges, so views side by side meet without a gap.
    // In 801 pixels the halves are 0 to 400 and 400 to 801.
    v.w = int(x1 * float(width)) - v.x;
    v.h = int(y1 * float(height)) - v.y;
  }
  if (v.w <= 0 || v.h <= 0) return false;
  const float aspect = float(v.w) / float(v.h);
  // The inverse of the camera's pose with a scale of 1, so scaling the camera's object does not
  // distort the picture.
  v.view = Matrix4x4::trs(v.position, t.rotation(), Vector3::one()).inverse();
  // Keeps the far plane beyond the near one, and the near one above zero, since both projections
  // divide by values made from them.
  const float n = std::max(cam.nearClipPlane, 0.01f), f = std::max(cam.farClipPlane, n + 0.1f);
  if (v.minimap) {
    const auto* mm = cam.getComponent<MinimapCamera>();
    // The size is half the height seen, so times the aspect it is half the width.
    v.proj = ortho(mm->size * aspect, mm->size, n, f);
  } else if (cam.orthographic) {
    v.proj = ortho(cam.orthographicSize * aspect, cam.orthographicSize, n, f);
  } else {
    const auto* chase = cam.getComponent<ChaseCamera>();
    // An enabled chase camera sets the field of view in place of the camera's own.
    const float fov = chase && chase->isActiveAndEnabled() ? chase->fieldOfView : cam.fieldOfView;
    v.proj = Matrix4x4::perspective(std::clamp(fov, 1.f, 179.f), aspect, n, f);
  }
  v.viewProj = v.proj * v.view;
  v.perspective = !v.minimap && !cam.orthographic;
  // How many pixels one metre covers: at any distance in an orthographic view, at 1 m in a
  // perspective one, where drawnMesh() divides by the distance. An orthographic half height of 50
  // on 500 pixels gives 1 / 50 * 250 = 5.
  v.pixelsPerMetre = v.proj(1, 1) * float(v.h) * 0.5f;
  return true;
}

// Picks the level of detail to draw. A 4.5 m model with 15 cells along its longest side has cells
// of 0.3 m: at 5 pixels a metre they cover 1.5 pixels and that version is taken, at 20 they cover
// 6 and a finer one is tried. The returned version can be null where the grid left nothing of the
// part.
const std::shared_ptr<Mesh>& SceneRenderer::drawnMesh(const View& v, const DrawItem& item, bool shadow) const {
  // The coarsest version whose grid cells stay within this many pixels: finer detail than that
  // the screen no longer shows, but the driver still transforms and sets up every triangle of it.
  constexpr float kCellPixels = 2.f;
  if (!item.part) return item.mesh;
  // The distance runs to the model's centre and is kept above zero for a camera standing right in
  // it.
  const float perMetre =
      v.perspective ? v.pixelsPerMetre / std::max((item.modelCentre - v.position).magnitude(), 0.01f) : v.pixelsPerMetre;
  for (size_t level = kCoarseCellSizes.size(); level-- > 0;)
    if (item.modelSize / float(item.loaded->coarseCells[level]) * perMetre <= kCellPixels) return item.part->coarse[level];
  // Close by, the shadow pass still takes the first coarse version and not the full mesh, as a
  // shadow's outline needs less detail than the model itself.
  return shadow ? item.part->coarse[0] : item.mesh;
}

// Tests the sphere around the item's box, so an item near a corner of the view may be kept though
// no pixel of it shows. That costs a draw but does not make visible things vanish.
bool SceneRenderer::visible(const View& v, const DrawItem& item) const {
  const Camera& cam = *v.camera;
  if (!cam.cullingMask.contains(item.layer)) return false;
  const float radius = item.bounds.extents.magnitude();
  const Vector3 toItem = item.bounds.center - v.position;
  const float limit = cam.layerCullDistance(item.layer);
  // The layer's limit is measured either as a sphere around the camera or as depth along its view
  // direction, as the camera asks. The item's own maxDistance below is measured as a sphere in
  // both cases.
  const float dist = cam.layerCullSpherical ? toItem.magnitude() : Vector3::dot(toItem, v.forward);
  if (dist - radius > limit) return false;
  if (item.maxDistance > 0.f && toItem.magnitude() - radius > item.maxDistance) return false;
  // Frustum planes from the rows of the view-projection matrix.
  const Matrix4x4& m = v.viewProj;
  // An even i adds the row to the last one and an odd i subtracts it, giving opposite planes: 0
  // and 1 are left and right, 2 and 3 bottom and top, 4 and 5 near and far. The normals point
  // inwards.
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 ? -1.f : 1.f;
    const float a = m(3, 0) + sign * m(row, 0), b = m(3, 1) + sign * m(row, 1), c = m(3, 2) + sign * m(row, 2),
                d = m(3, 3) + sign * m(row, 3);
    const float len = std::sqrt(a * a + b * b + c * c);
    if (len <= 0.f) continue;
    const Vector3 p = item.bounds.center;
    // Divided by the normal's length the plane equation becomes a distance in metres, which can be
    // compared with the radius: the item is out when its centre lies more than a radius behind the
    // plane.
    if ((a * p.x + b * p.y + c * p.z + d) / len < -radius) return false;
  }
  return true;
}

// The statistics are cleared even when nothing is drawn. The frame counter moves on just for
// frames that are drawn; the shadow map's alternation and the ageing of collider meshes count by
// it.
void SceneRenderer::render(World& world, int width, int height) {
  stats_ = {};
  if (!ready_ || width <= 0 || height <= 0) return;
  ++frame_;
  gather(world);
  stats_.modelLoadMs = models_.loadSeconds() * 1000.0;
  if (frame_ % 300 == 0) meshes_.sweep();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // glClear obeys both the scissor rectangle and the depth mask, so both are reset first;
  // otherwise part of the previous picture or its depth would stay.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  std::vector<Camera*> cams = Camera::allCameras();
  // Map cameras go over the views they belong to.
  std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return !c->getComponent<MinimapCamera>(); });
  for (Camera* cam : cams) {
    View v;
    if (!makeView(*cam, width, height, v)) continue;
    drawView(world, v);
    ++stats_.cameras;
  }
  // The last camera leaves its own scissor and viewport set. They are put back to the whole window
  // for whatever is drawn after the scene.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
}

void SceneRenderer::drawView(World& world, View& v) {
  const Camera& cam = *v.camera;
  // Decided anew for each view; drawItems() reads it to choose between the shader variants with
  // and without shadows.
  shadowsOn_ = !v.minimap && shadowSize_ > 0 && sun_.castsShadows && QualitySettings::shadows() != ShadowQuality::Disable;
  // On a software rasteriser the shadow pass is a large share of the frame: the map is redrawn
  // every other frame, together with the light transform it was drawn with, so the lookups stay
  // consistent with it (a moving car's shadow trails by one frame at most).
  // A view other than the one it was drawn for, or a camera that jumped, redraws it at once.
  const bool mapFits = shadowCamera_ == v.camera && (v.position - shadowEye_).magnitude() < 2.f;
  if (shadowsOn_ && (frame_ % 2 == 1 || !mapFits)) renderShadowMap(v);
  stats_.shadows = stats_.shadows || shadowsOn_;

  // Has to come after the shadow pass, which sets its own viewport and turns the scissor test off.
  glViewport(v.x, v.y, v.w, v.h);
  glScissor(v.x, v.y, v.w, v.h);
  glEnable(GL_SCISSOR_TEST);
  if (v.minimap) {
    // A thin frame around the map.
    glScissor(v.x - 3, v.y - 3, v.w + 6, v.h + 6);
    // The larger rectangle is cleared light and the scissor then shrinks back, so clearing the
    // map's background leaves a rim of 3 pixels.
    glClearColor(0.95f, 0.95f, 0.95f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(v.x, v.y, v.w, v.h);
  }
  const Color bg = cam.backgroundColor;
  // Skybox clears to the background colour too, since a map view gets no sky and drawSky() can
  // give up. Depth keeps the picture that is there and draws over it.
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }

  glEnable(GL_DEPTH_TEST);
  // Less or equal, because the sky triangle lies exactly on the far plane, at the depth of 1 the
  // buffer was cleared to. With a strict less it would not show.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // scenes' own meshes are not all closed or consistently wound
  // Clockwise triangles count as front faces. As culling is off, this matters for the shader's
  // gl_FrontFacing test, which flips the normal on back faces so that both sides are lit.
  glFrontFace(GL_CW);
  drawItems(v, false);
  // The sky after the opaque surfaces, so only the pixels they left at the far plane shade it.
  if (cam.clearFlags == CameraClearFlags::Skybox && !v.minimap) drawSky(v);
  drawItems(v, true);
  drawLines(world, v);
  if (!v.minimap) {
    drawParticles(world, v);
    drawFlares(world, v);
  }
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::drawSky(const View& v) {
  SkyLook look = sky_;
  if (!look.fromScene) {
    // No Sky in the scene: a gradient from the camera's own colour.
    const Color bg = v.camera->backgroundColor;
    look.zenith = Color{bg.r * 0.8f, bg.g * 0.85f, bg.b * 0.95f, 1};
    look.horizon = Color::lerp(bg, Color::white(), 0.55f);
    look.ground = Color::lerp(bg, Color{0.3f, 0.3f, 0.3f, 1}, 0.6f);
  }
  Matrix4x4 inv;
  // Without an inverse the view directions cannot be found, and the cleared background colour
  // stays.
  if (!v.viewProj.tryInverse(inv)) return;
  // One oversized triangle covers the whole square from -1 to 1, whose far corner (1, 1) lies on
  // its long edge. The sky shader reads just the positions; the rest fills up the sprite vertex
  // format.
  const SpriteVertex tri[3] = {{-1, -1, 0, 0, 0, 1, 1, 1, 1}, {3, -1, 0, 0, 0, 1, 1, 1, 1}, {-1, 3, 0, 0, 0, 1, 1, 1, 1}};
  ShaderProgram& sky = skyShaders_[look.night ? 1 : 0];
  sky.use();
  sky.set("uInvViewProj", inv);
  sky.set("uCamPos", v.position);
  sky.set("uZenith", Vector3{look.zenith.r, look.zenith.g, look.zenith.b});
  sky.set("uHorizon", Vector3{look.horizon.r, look.horizon.g, look.horizon.b});
  sky.set("uGround", Vector3{look.ground.r, look.ground.g, look.ground.b});
  // The sun's direction is the way its light travels, while the shader wants the way towards it.
  sky.set("uSunDir", (sun_.direction * -1.f).normalized());
  const Color sc = look.night ? Color{0.7f, 0.75f, 0.9f, 1} : Color{1.f, 0.93f, 0.78f, 1};
  sky.set("uSunColor", Vector3{sc.r, sc.g, sc.b});
  // sunSize is the disc's full angle in degrees, so half of it gives the angular radius.
  sky.set("uSunCos", std::cos(look.sunSize * 0.5f * Mathf::Deg2Rad));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The sky leaves the depth alone; the transparent items drawn next test against the opaque ones.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.skies;
  glDepthMask(GL_TRUE);
}

// Draws the depth of the casters in a square around a point ahead of the camera. A shadow distance
// of 60 gives a radius of 30: the centre lies 30 m ahead, the light's eye 90 m back from it, and
// the far plane at 180 m. The map then covers the ground from the camera to 60 m in front.
void SceneRenderer::renderShadowMap(const View& v) {
  const float distance = std::max(QualitySettings::shadowDistance(), 5.f);
  const float radius = distance * 0.5f;
  const Vector3 centre = v.position + v.forward * radius;
  Vector3 dir = sun_.direction.normalized();
  // A normalised direction has length 1, so a smaller one means there was no usable direction; the
  // light then falls straight down.
  if (dir.sqrMagnitude() < 0.5f) dir = Vector3{0, -1, 0};
  // A look rotation needs an up vector that is not parallel to its direction, hence the other axis
  // for a sun that is nearly overhead.
  const Vector3 upHint = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
  const Vector3 eye = centre - dir * (radius * 3.f);
  const Matrix4x4 lightView = Matrix4x4::trs(eye, Quaternion::lookRotation(dir, upHint), Vector3::one()).inverse();
  lightViewProj_ = ortho(radius, radius, 0.1f, radius * 6.f) * lightView;
  // Remembered with the map and its transform, so that drawView() can tell whether the map still
  // fits the next view. These values must be changed together with the map's contents.
  shadowCamera_ = v.camera;
  shadowEye_ = v.position;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light. Together with the small bias in the
  // shader's lookup, this keeps lit surfaces from casting speckled shadows on themselves.
  glPolygonOffset(1.5f, 2.f);
  shadowShader_.use();
  shadowShader_.set("uLightViewProj", lightViewProj_);
  for (const DrawItem& item : items_) {
    if (!item.castShadows || item.transparent || item.shown == DrawItem::Shown::MapOnly) continue;
    // What the light's box does not hold would be clipped away after its vertices were processed.
    if (!reachesShadowMap(item.bounds)) continue;
    // The level of detail follows the distance to the camera, not to the light, so a far car costs
    // little here as well.
    const GpuMesh* gpu = meshes_.get(drawnMesh(v, item, true));
    if (!gpu) continue;
    shadowShader_.set("uModel", item.model);
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Asked for casters in renderShadowMap() and for receivers in drawItems(). Both use the stored
// light transform, so the answer belongs to the map as last drawn, even on frames that reuse it.
bool SceneRenderer::reachesShadowMap(const Bounds& b) const {
  // The light's projection is affine (orthographic), so the box stays a box in its space.
  const Bounds l = transformBounds(lightViewProj_, b);
  // The map's square, and nearer to the light than its far plane.
  return l.min().x < 1.f && l.max().x > -1.f && l.min().y < 1.f && l.max().y > -1.f && l.min().z < 1.f;
}

// Runs once for opaque and once for transparent items of a view: filter, sort, set up the pass,
// then draw. Items counted as culled are those that passed the first two checks but failed
// visible().
void SceneRenderer::drawItems(const View& v, bool transparent) {
  std::vector<const DrawItem*> list;
  for (const DrawItem& item : items_) {
    if (item.transparent != transparent || item.color.a <= 0.f) continue;
    // A map view skips what is marked NotOnMap and the other views skip what is marked MapOnly, so
    // a car shows as its model in one and as its box in the other.
    if (item.shown == (v.minimap ? DrawItem::Shown::NotOnMap : DrawItem::Shown::MapOnly)) continue;
    if (!visible(v, item)) {
      ++stats_.culled;
      continue;
    }
    list.push_back(&item);
  }
  if (transparent) {
    // Back to front.
    std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
      return Vector3::dot(a->bounds.center - v.position, v.forward) > Vector3::dot(b->bounds.center - v.position, v.forward);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against depth but do not write it, so one window does not hide
    // another behind it where the sorting by centres is not exact.
    glDepthMask(GL_FALSE);
  } else {
    // Near to far by centre, so the software rasteriser's depth test skips what is hidden: the
    // ground and the long roads, centred far off, come after the cars and buildings on them.
    std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
      return (a->bounds.center - v.position).sqrMagnitude() < (b->bounds.center - v.position).sqrMagnitude();
    });
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  // The fog of the render settings comes first; the sky's own fog steps in just when that is off
  // and its range is not empty. A map view gets none.
  float fogStart = RenderSettings::fogStartDistance, fogEnd = RenderSettings::fogEndDistance;
  int fogMode = !RenderSettings::fog ? 0
                : RenderSettings::fogMode == FogMode::Linear      ? 1
                : RenderSettings::fogMode == FogMode::Exponential ? 2
                                                                  : 3;
  Color fc = RenderSettings::fogColor;
  if (!RenderSettings::fog && sky_.fromScene && sky_.fogEnd > sky_.fogStart) {
    // The scene's sky: far things fade into its horizon.
    fogMode = 1, fogStart = sky_.fogStart, fogEnd = sky_.fogEnd, fc = sky_.horizon;
  }
  if (v.minimap) fogMode = 0;
  const Color amb = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
  // Night has a fixed dim ambient. By day a floor of about 0.25 keeps shaded sides from going
  // black in scenes with little ambient light.
  const Vector3 ambient = sky_.night ? Vector3{0.09f, 0.1f, 0.15f}
                                     : Vector3{std::max(amb.r, 0.25f), std::max(amb.g, 0.25f), std::max(amb.b, 0.27f)};
  // Units 1 and 2 hold the shadow map and the asphalt for the whole pass. Unit 0 is left active
  // because the loop below binds each item's texture without choosing a unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, asphaltGrain_);
  glActiveTexture(GL_TEXTURE0);

  // Each program takes this view's settings when it is first used in the pass.
  std::array<bool, kMeshVariants> prepared{};
  ShaderProgram* current = nullptr;
  // Makes the wanted variant current and returns it, or null if it cannot be had. Switching is
  // skipped when it is already in use. Uniform values stay with their program, so the settings of
  // the view are sent once per variant and pass.
  auto bind = [&](int surface, bool shadowed) -> ShaderProgram* {
    ShaderProgram* p = meshShader(surface, fogMode, shadowed);
    if (!p || p == current) return p;
    current = p;
    p->use();
    // meshShaders_ is one contiguous array, so the pointer's distance from its start is the
    // variant's index.
    const size_t slot = size_t(p - meshShaders_.data());
    if (prepared[slot]) return p;
    prepared[slot] = true;
    p->set("uViewProj", v.viewProj);
    p->set("uLightViewProj", lightViewProj_);
    p->set("uLightDir", sun_.direction.normalized());
    p->set("uLightColor", Vector3{sun_.color.r, sun_.color.g, sun_.color.b});
    p->set("uAmbient", ambient);
    p->set("uCamPos", v.position);
    p->set("uFog", Vector3{fogStart, fogEnd, RenderSettings::fogDensity});
    p->set("uNight", sky_.night ? 1 : 0);
    p->set("uFogColor", Vector3{fc.r, fc.g, fc.b});
    p->set("uTex", 0);
    p->set("uShadow", 1);
    p->set("uAsphaltGrain", 2);
    // Headlamps are left out of the map view.
    const int spots = v.minimap ? 0 : spots_.count;
    p->set("uSpotCount", spots);
    if (spots > 0) {
      glUniform3fv(p->location("uSpotPos"), spots, spots_.position);
      glUniform3fv(p->location("uSpotDir"), spots, spots_.direction);
      glUniform3fv(p->location("uSpotColor"), spots, spots_.color);
      glUniform2fv(p->location("uSpotCone"), spots, spots_.cone);
    }
    return p;
  };

  for (const DrawItem* item : list) {
    const std::shared_ptr<Mesh>& mesh = drawnMesh(v, *item);
    const GpuMesh* gpu = meshes_.get(mesh);
    if (gpu && item->part) {
      stats_.modelTriangles += gpu->indexCount / 3;
      stats_.coarseParts += mesh != item->mesh;
    }
    // Outside the shadow map every lookup would find light: those draws skip it.
    const bool shadowed = shadowsOn_ && item->lit && reachesShadowMap(item->bounds);
    ShaderProgram* p = gpu ? bind(item->surface, shadowed) : nullptr;
    // Without a GPU mesh or a program there is nothing to draw, and the item is passed over.
    if (!p) continue;
    p->set("uModel", item->model);
    p->set("uNormalMat", normalMatrix(item->model));
    p->set("uColor", item->color);
    p->set("uPaint", item->paint);
    // Sent for patterned items alone. uHoles may keep the rectangles of an earlier road, but the
    // shader reads no further than uHoleCount, which is why the count is set even when it is 0.
    if (item->surface) {
      p->set("uExtent", item->extent);
      p->set("uHoleCount", item->holeCount);
      if (item->holeCount) glUniform4fv(p->location("uHoles"), item->holeCount, item->holes.data());
    }
    p->set("uLit", item->lit ? 1 : 0);
    glUniform4f(p->location("uUVTransform"), item->uvScale.x, item->uvScale.y, item->uvOffset.x, item->uvOffset.y);
    // A model part brings its GL texture ready made; for other items, and parts with a texture of
    // 0, the texture is looked up by the item's material texture.
    glBindTexture(GL_TEXTURE_2D, item->glTexture ? item->glTexture : textures_.get(item->texture));
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  // Put back because a later depth clear would have no effect with depth writes off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// ---- billboards ----

void SceneRenderer::drawSprites(const Matrix4x4& viewProj, const std::vector<SpriteVertex>& verts, GLuint texture,
                                bool additive, bool round) {
  // Takes a plain list of triangles, already in the space that viewProj expects. The depth test
  // stays as the caller set it, so particles and lines go behind walls. Depth writes are off while
  // drawing and on again afterwards.
  if (verts.empty()) return;
  spriteShader_.use();
  spriteShader_.set("uViewProj", viewProj);
  spriteShader_.set("uTex", 0);
  spriteShader_.set("uRound", round ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_BLEND);
  // Both modes weigh the colour by its alpha. Additive keeps what is behind and brightens it, as
  // suits fire and flares; the other mode covers it, as suits smoke.
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(SpriteVertex)), verts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

namespace {
// Adds a quad as two triangles, corners 0, 1, 2 and 0, 2, 3. `right` and `up` are half the sides,
// measured from the centre, so callers pass half of the wanted size.
void pushQuad(std::vector<SceneRenderer::SpriteVertex>& out, Vector3 c, Vector3 right, Vector3 up, Color col) {
  const Vector3 p[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i : {0, 1, 2, 0, 2, 3})
    out.push_back({p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], col.r, col.g, col.b, col.a});
}
}  // namespace

void SceneRenderer::drawParticles(World& world, const View& v) {
  for (const auto& obj : world.objects()) {
    if (!obj->activeInHierarchy()) continue;
    auto* ps = obj->getComponent<ParticleSystem>();
    if (!ps || !ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
    if (!v.camera->cullingMask.contains(obj->layer())) continue;
    // Local particles move with their object and need its matrix; the others already hold world
    // positions.
    const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4 model = objectMatrix(obj->transform());
    // A system without a texture uses the white one, and the round falloff then makes soft dots of
    // what would be plain squares.
    GLuint tex = 0;
    bool additive = false;
    if (auto* r = obj->getComponent<Renderer>(); r && r->sharedMaterial()) {
      const auto m = r->sharedMaterial();
      if (m->mainTexture()) tex = textures_.get(m->mainTexture());
      additive = m->shader().find("Additive") != std::string::npos;
    }
    std::vector<SpriteVertex> verts;
    verts.reserve(size_t(ps->particleCount()) * 6);
    for (const Particle& p : ps->particles()) {
      const Vector3 pos = local ? model.multiplyPoint3x4(p.position) : p.position;
      const float half = p.size * 0.5f;
      // Spanned by the camera's own right and up vectors, so the quad faces the view wherever the
      // camera looks.
      pushQuad(verts, pos, v.right * half, v.up * half, p.color);
    }
    stats_.particles += ps->particleCount();
    drawSprites(v.viewProj, verts, tex ? tex : textures_.white(), additive, tex == 0);
  }
}

// Lines as flat ribbons turned towards the camera: seen from above (a map) they lie on the ground.
void SceneRenderer::drawLines(World& world, const View& v) {
  // The ribbons of all lines that this camera shows are collected here and drawn in one call.
  std::vector<SpriteVertex> verts;
  for (const auto& obj : world.objects()) {
    if (!obj->activeInHierarchy() || !v.camera->cullingMask.contains(obj->layer())) continue;
    auto* line = obj->getComponent<LineRenderer>();
    if (!line || !line->isActiveAndEnabled() || line->positionCount() < 2) continue;
    const Matrix4x4 model = objectMatrix(obj->transform());
    std::vector<Vector3> points = line->positions;
    if (!line->useWorldSpace)
      for (Vector3& p : points) p = model.multiplyPoint3x4(p);
    // Closes the line by repeating the first point, after the change to world space so that the
    // copy is transformed as well. The check above leaves at least two points, so front() exists
    // and n - 1 below is not zero.
    if (line->loop) points.push_back(points.front());
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vector3 a = points[i], b = points[i + 1];
      const Vector3 dir = (b - a).normalized();
      // At right angles to both the segment and the way to the camera, so the ribbon shows its
      // full width.
      Vector3 side = Vector3::cross(dir, (v.position - (a + b) * 0.5f).normalized()).normalized();
      // Looking straight along a segment leaves the cross product without length; the side is then
      // taken level with the ground.
      if (side.sqrMagnitude() < 0.5f) side = Vector3::cross(dir, Vector3::up()).normalized();
      // Width and colour run along the point numbers, not the length: with 5 points, the second
      // segment goes from 0.25 to 0.5 however long it is.
      const float ta = float(i) / float(n - 1), tb = float(i + 1) / float(n - 1);
      const float wa = 0.5f * (line->startWidth + (line->endWidth - line->startWidth) * ta);
      const float wb = 0.5f * (line->startWidth + (line->endWidth - line->startWidth) * tb);
      const Color ca = Color::lerp(line->startColor, line->endColor, ta);
      const Color cb = Color::lerp(line->startColor, line->endColor, tb);
      const Vector3 p[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
      const Color c[4] = {ca, ca, cb, cb};
      for (int k : {0, 1, 2, 0, 2, 3})
        verts.push_back({p[k].x, p[k].y, p[k].z, 0.5f, 0.5f, c[k].r, c[k].g, c[k].b, c[k].a});
    }
  }
  if (verts.empty()) return;
  drawSprites(v.viewProj, verts, textures_.white(), false, false);
}

// Flares are drawn straight in clip space, where x and y run from -1 to 1 over the view, and just
// for cameras with an enabled FlareLayer.
void SceneRenderer::drawFlares(World& world, const View& v) {
  if (!QualitySettings::lensFlares()) return;
  auto* layer = v.camera->getComponent<FlareLayer>();
  if (!layer || !layer->isActiveAndEnabled()) return;
  std::vector<SpriteVertex> verts;
  const float aspect = float(v.w) / float(v.h);
  for (const auto& obj : world.objects()) {
    if (!obj->activeInHierarchy()) continue;
    auto* flare = obj->getComponent<LensFlare>();
    if (!flare || !flare->isActiveAndEnabled()) continue;
    // A directional light's flare sits where the sun is: far away against its direction.
    const Light* light = obj->getComponent<Light>();
    const Vector3 source = light && light->type == LightType::Directional
                               ? v.position - obj->transform().forward() * (v.camera->farClipPlane * 0.9f)
                               : obj->transform().position();
    const Vector3 clip = v.viewProj.multiplyPoint(source);
    // The test along the view direction is needed as well as the range: for a point behind the
    // camera the perspective divide flips the signs, and it could land inside the view.
    if (Vector3::dot(source - v.position, v.forward) <= 0.f || std::fabs(clip.x) > 1.f || std::fabs(clip.y) > 1.f)
      continue;
    // Fades the flare out near the edge so that it does not pop. At 0.9 of the way to the edge the
    // factor is 0.1 * 3 = 0.3; within two thirds of the way it is at full strength.
    const float edgeFade = 1.f - std::max(std::fabs(clip.x), std::fabs(clip.y));
    const float strength = flare->brightness * RenderSettings::flareStrength * std::clamp(edgeFade * 3.f, 0.f, 1.f);
    // Sprites along the line from the source through the centre of the view.
    static const float kSteps[] = {0.f, 0.4f, 0.75f, 1.2f, 1.6f};
    static const float kSizes[] = {0.22f, 0.05f, 0.08f, 0.12f, 0.06f};
    for (int i = 0; i < 5; ++i) {
      const float t = kSteps[i];
      // A step of 0 is the source itself, 0.5 would be the centre of the view and 1 the mirrored
      // point. For a source at x = 0.6, the step 0.75 lands at -0.3.
      const Vector3 c{clip.x * (1.f - 2.f * t), clip.y * (1.f - 2.f * t), 0.f};
      Color col = flare->color;
      col.a = std::clamp(strength * (i == 0 ? 0.8f : 0.35f), 0.f, 1.f);
      const float s = kSizes[i];
      // The half width is divided by the aspect because clip space is stretched to the view's
      // shape; without it the discs would come out as ellipses.
      pushQuad(verts, c, Vector3{s / aspect, 0, 0}, Vector3{0, s, 0}, col);
    }
  }
  if (verts.empty()) return;
  // The quads lie at a made-up depth of 0, so testing them against the scene would cut them at
  // random. The test is switched on again below, as drawView() had it.
  glDisable(GL_DEPTH_TEST);
  drawSprites(Matrix4x4::identity(), verts, textures_.white(), true, true);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace qz
