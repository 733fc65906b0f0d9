// GLSL sources of the renderer's programs, written in what GLSL 3.30 core and
// GLSL ES 3.00 share; the renderer puts the version line for its context
// before them. Kept apart from the draw code so the shading can be read
// (and tuned) in one place.
#pragma once

namespace engine::gl::shaders {

// Put before every program's shaders: a plain plate over the whole
// screen (a dimmed backdrop) is folded into the shading of what lies under
// it instead of blending a screen of pixels once more. uVeil.rgb is the
// plate's colour times its alpha (zero for additive passes), uVeil.a one
// minus its alpha; (0, 0, 0, 1) leaves colours as they are. Colours clamp
// first, as the frame would clamp them before the plate dimmed them, so a
// beam's bright core does not shine through. Even unused it costs every
// pixel something, so frames without a plate use programs built with
// kNoVeil instead (one set is built at a time). A plate's holes are not
// tested per pixel (that cost more than the blend saved): what they show
// is drawn again inside each, with the veil left clear.
//
// The veil is affine, so where a fragment writes its interpolated colour
// as it is (the sky, plain quads, text, shaped sprites) the vertices take
// it and the pixels pay nothing (llvmpipe: a tenth of a result panel's
// frame). Such a program's vertex shader gets kVeil and its fragment
// shader kNoVeil; the others the other way round.
inline constexpr const char* kVeil = R"(
uniform vec4 uVeil;
vec4 Veiled(vec4 c) { return vec4(min(c.rgb, vec3(1.0)) * uVeil.a + uVeil.rgb, c.a); }
)";
inline constexpr const char* kNoVeil = R"(
vec4 Veiled(vec4 c) { return c; }
)";
// Put before every shader after the veil: how the varyings of a program
// are interpolated. The UI and the sky lie flat on the screen (w is one at
// every corner), so perspective-correct interpolation gives them the same
// values for a divide and a multiply in every pixel; llvmpipe pays that
// (a twentieth of a result panel's frame). Desktop GLSL has noperspective;
// GLSL ES 3.00 has not, and GPUs that run it do not pay. Sprites face the
// screen too, but keep perspective (their programs get kInPerspective, so
// the UI's fragment shaders they share stay perspective-correct): with
// noperspective, llvmpipe (Mesa 22.3) drew a large halo cut by the
// screen's edge with a hard rim.
inline constexpr const char* kOnScreen = R"(
#define SCREEN_LINEAR noperspective
)";
inline constexpr const char* kInPerspective = R"(
#define SCREEN_LINEAR
)";

// Lit bodies (and unlit additive meshes), instanced: each body brings its
// matrices and colours as attributes.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissive;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec4 vEmissive;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
  vColor = iColor;
  vEmissive = iEmissive;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vEmissive;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 oColor;
void main() {
  if (vEmissive.w > 0.5) {
    oColor = Veiled(vec4((vColor.rgb + vEmissive.rgb) * vColor.a, 1.0));
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -uLightDir;
  vec3 v = normalize(uCameraPos - vWorld);
  float diffuse = max(dot(n, l), 0.0);
  // A weak fill from the opposite side keeps shadowed faces from going flat.
  float fill = max(dot(n, -l), 0.0) * 0.18;
  vec3 h = normalize(l + v);
  float highlight = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), 40.0) * 0.28 : 0.0;
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.22;
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 c = vColor.rgb * (ambient + uLightColor * (diffuse + fill)) + uLightColor * highlight
         + (vColor.rgb * 0.5 + vEmissive.rgb) * rim + vEmissive.rgb;
  oColor = Veiled(vec4(c, vColor.a));
}
)";

// Camera-facing ribbons of line renderers.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec2 vUv;
uniform int uMode;        // 0 flat, 1 beam, 2 track
uniform vec4 uColor;
uniform vec3 uCore;
uniform vec2 uTiling;
uniform float uScroll;    // pattern offset, already times time and direction
uniform float uGlow;
uniform vec3 uDashOn;
uniform vec3 uDashOff;
out vec4 oColor;
void main() {
  float across = abs(vUv.y);
  if (uMode == 1) {
    // For beams vUv.x runs in world units from the segment's start;
    // uTiling.x is one over the dash pattern's length and uScroll moves it
    // along. The pattern is up to three soft-edged pulses, on from uDashOn
    // to uDashOff of one length (a pulse from 2 to 2 never shows, one from
    // -1 to 2 is a beam without dashes): the renderer's table, not a test
    // of each kind in every pixel. Off the dashes the core dims and the
    // glow stays, so the beam still reads as one light.
    float f = fract(vUv.x * uTiling.x - uScroll);
    vec3 pulses = smoothstep(uDashOn - 0.03, uDashOn, vec3(f)) * (1.0 - smoothstep(uDashOff, uDashOff + 0.03, vec3(f)));
    float dash = max(pulses.x, max(pulses.y, pulses.z));
    // The ribbon is seven times the line's width. d counts half-widths
    // from the middle: a solid core out to 1, a tight halo falling off
    // after it, and a wide soft glow scaled by uGlow.
    float d = across * 7.0;
    float core = 1.0 - smoothstep(0.8, 1.2, d);
    float inner = exp(-max(d - 1.0, 0.0) * 1.3);
    float outer = exp(-across * across * 5.0) * (1.0 - smoothstep(0.75, 1.0, across)) * uGlow;
    core *= mix(0.25, 1.0, dash);
    vec3 c = uColor.rgb * (core * 0.6 + inner * 0.7 + outer * 0.45) + uCore * core * 1.1;
    oColor = Veiled(vec4(c * uColor.a, 1.0));
  } else if (uMode == 2) {
    // Chevrons pointing along the line, marching with the scroll.
    float along = vUv.x * uTiling.x - across * 0.35 * max(uTiling.y, 0.0) + uScroll;
    float f = fract(along);
    float stripe = smoothstep(0.0, 0.08, f) * (1.0 - smoothstep(0.42, 0.5, f));
    float edge = 1.0 - smoothstep(0.75, 1.0, across);
    vec3 c = uColor.rgb * (0.45 + 0.85 * stripe);
    oColor = Veiled(vec4(c, uColor.a * edge * (0.5 + 0.5 * stripe)));
  } else {
    float edge = 1.0 - smoothstep(0.7, 1.0, across);
    oColor = Veiled(vec4(uColor.rgb, uColor.a * edge));
  }
}
)";

// Particles and glow halos as camera-facing quads, four corners each. Three
// fragment shaders, one per kind of sprite, each without a branch: a
// software rasteriser runs every side of a branch for every pixel. Halos
// have their own; one-channel shapes take the text's (white, the channel
// its alpha, the vertices' colour as it is, so they apply the veil), and
// sprites in their own colours the UI images'.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aLifeSeedCorner;  // life, seed, corner -0.5 .. 0.5
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform int uTextured;
uniform vec4 uTint;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec2 corner = aLifeSeedCorner.zw;
  vec2 c = corner;
  float life = aLifeSeedCorner.x, seed = aLifeSeedCorner.y;
  if (uTextured == 1) {
    // Shaped pieces spin and flutter, each its own way.
    float flutter = cos(life * (14.0 + 12.0 * seed) + seed * 6.2831);
    c.y *= mix(0.25, 1.0, abs(flutter));
    float a = seed * 6.2831 + life * (seed - 0.5) * 10.0;
    c = mat2(cos(a), sin(a), -sin(a), cos(a)) * c;
  }
  vec3 world = aPositionSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * aPositionSize.w;
  vUv = vec2(corner.x + 0.5, 0.5 - corner.y);  // texture rows run top down
  vColor = Veiled(aColor * uTint * vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.7, 1.0, life)));
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Untextured: a soft round glow with an optional white-hot core, added to
// what lies behind.
inline constexpr const char* kHaloFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform float uCore;
out vec4 oColor;
void main() {
  vec2 d = vUv * 2.0 - 1.0;
  float r2 = dot(d, d);
  float glow = exp(-r2 * 4.0) * (1.0 - smoothstep(0.8, 1.0, r2));
  float core = exp(-r2 * 18.0) * uCore;
  oColor = Veiled(vec4((vColor.rgb * glow + vec3(core)) * vColor.a, 1.0));
}
)";

// The UI over the 3D frame: triangles in screen pixels, each vertex with
// its colour, times one texture per batch. Text reads the glyph atlas's
// coverage; plain quads take a fragment shader that reads nothing. Those
// two veil their vertices, images (a texture's colour in theirs) their
// pixels. The plain program also draws the sky: a grid whose corners
// bring the gradient's colours.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
SCREEN_LINEAR out vec2 vUv;
SCREEN_LINEAR out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = Veiled(aColor);
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
SCREEN_LINEAR in vec2 vUv;
SCREEN_LINEAR in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = Veiled(texture(uTexture, vUv) * vColor); }
)";

// Text: white, the glyph atlas's one channel its coverage.
inline constexpr const char* kUiCoverageFragment = R"(
SCREEN_LINEAR in vec2 vUv;
SCREEN_LINEAR in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r); }
)";

inline constexpr const char* kUiPlainFragment = R"(
SCREEN_LINEAR in vec2 vUv;
SCREEN_LINEAR in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

}  // namespace engine::gl::shaders
