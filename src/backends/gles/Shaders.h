/*
 * Holds the GLSL text of the renderer's programs, where each stage must agree with its partner on
 * names and with the vertex buffers on attribute locations. Positions go from model to world to
 * clip space in the vertex stage; lighting, fog, sky and shape edges are worked out per pixel. The
 * outputs of kLitVertex fit both kLitFragment and kBubbleFragment, so a change to its varyings
 * touches both. Colours leave with straight alpha, not premultiplied, so blended passes have to
 * weight the source by its alpha.
 */
#pragma once

// GLSL ES 3.00 sources of the renderer. Colours are drawn as authored (no sRGB step), as the
// phones this game targets render.
namespace wob::gles::shaders {

// Tiling is applied as scale in u_uvST.xy and offset in zw: with (2, 2, 0.5, 0) a corner at uv (1,
// 1) samples (2.5, 2). Vertices already baked into world space pass through unchanged when the
// matrices are identity and u_uvST is (1, 1, 0, 0). v_normal is left unnormalised because
// interpolation would shorten it again; the fragment stages normalise it. v_shadow stays
// homogeneous and is divided per pixel.
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normalMat;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform vec4 u_uvST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main() {
  vec4 world = u_model * vec4(a_pos, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMat * a_normal;
  v_uv = a_uv * u_uvST.xy + u_uvST.zw;
  v_color = a_color;
  v_shadow = u_lightViewProj * world;
  gl_Position = u_viewProj * world;
}
)";

// u_lightDir must have unit length, since its dot products are used directly. In Shadow() four
// agreeing probes give 4 * 3 / 12 = 1 or 0, the same scale as twelve taps; the 0.0015 taken off
// the depth keeps a surface from shading itself, and points outside the map count as lit. A
// strength of 0.6 leaves 0.4 of the direct light in full shadow. Shoulder() leaves values up to
// 0.75 alone and bends 1.0 down to about 0.91, never passing 1. Fog is mixed in afterwards, so
// distant pixels reach u_fogColor exactly.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadowMap;
uniform sampler2DShadow u_shadowProbe;  // the same map, unfiltered
uniform vec4 u_tint;
uniform vec3 u_lightDir;     // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform float u_shadowStrength;
uniform float u_receiveShadows;
uniform float u_unlit;
uniform float u_gloss;
uniform vec3 u_camPos;
uniform vec3 u_fogColor;
uniform vec3 u_fog;          // start, end, on
uniform vec2 u_shadowTexel;
out vec4 o_color;

// Lit fraction of a disc about five texels across round the point, from filtered compares.
// Four unfiltered probes at its rim decide alone where they agree (open ground, the inside of
// a shadow: most of the picture); only edges take the twelve filtered taps. The loop's bound
// is per pixel, so a software renderer skips it once no pixel of a block needs it.
float Shadow() {
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  const vec2 disc[12] = vec2[12](
      vec2(-0.840, -0.074), vec2(0.962, -0.195), vec2(0.519, 0.767), vec2(0.185, -0.893),
      vec2(-0.326, -0.406), vec2(-0.696, 0.457), vec2(-0.203, 0.621), vec2(0.473, -0.480),
      vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
  vec2 r = 2.5 * u_shadowTexel;
  float z = p.z - 0.0015;
  float probes = textureLod(u_shadowProbe, vec3(p.xy + disc[0] * r, z), 0.0) +
                 textureLod(u_shadowProbe, vec3(p.xy + disc[1] * r, z), 0.0) +
                 textureLod(u_shadowProbe, vec3(p.xy + disc[2] * r, z), 0.0) +
                 textureLod(u_shadowProbe, vec3(p.xy + disc[3] * r, z), 0.0);
  int taps = probes > 0.0 && probes < 4.0 ? 12 : 0;
  float lit = taps > 0 ? 0.0 : probes * 3.0;
  for (int i = 0; i < taps; ++i) lit += textureLod(u_shadowMap, vec3(p.xy + disc[i] * r, z), 0.0);
  return lit / 12.0;
}

// Light above full strength rolls off instead of clipping, so sunlit snow and pale floors keep
// their texture.
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - 0.75, 0.0);
  return min(c, 0.75) + 0.25 * (1.0 - exp(-over * 4.0));
}

void main() {
  vec4 base = texture(u_tex, v_uv) * v_color * u_tint;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 color;
  if (u_unlit > 0.5) {
    color = base.rgb;
  } else {
    float diffuse = max(dot(n, u_lightDir), 0.0);
    // Shade only changes what the sun lights.
    float shadow = 1.0;
    if (u_receiveShadows > 0.5 && u_shadowStrength > 0.0 && diffuse > 0.0)
      shadow = mix(1.0, Shadow(), u_shadowStrength);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 view = normalize(u_camPos - v_world);
    vec3 h = normalize(view + u_lightDir);
    float highlight = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * u_gloss) * u_gloss * diffuse;
    // A touch of wrap-around light keeps toy-like surfaces soft on their dark side.
    float wrap = max(dot(n, u_lightDir) * 0.5 + 0.5, 0.0) * 0.15;
    color = base.rgb * (ambient + u_lightColor * (diffuse * shadow + wrap)) + u_lightColor * highlight * shadow;
  }
  color = Shoulder(color);
  if (u_fog.z > 0.5) {
    float d = length(v_world - u_camPos);
    float f = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    color = mix(color, u_fogColor, f);
  }
  o_color = vec4(color, base.a);
}
)";

// Opacity grows from the centre to the outline: seen head on, rim is 0 and u_tint.a alone counts;
// at the silhouette rim is 1 and u_rim.a is added in full. Halfway, with facing 0.5, rim is about
// 0.18. The highlight is added to alpha as well as to colour, otherwise a nearly clear body would
// hide its own glint. Its exponent is the sum of the factors, 64 + 16 + 8 + 2 = 90.
inline constexpr const char* kBubbleFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform vec4 u_tint;        // body colour and its opacity
uniform vec4 u_rim;         // rim colour and its opacity
uniform vec3 u_lightDir;
uniform vec3 u_camPos;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 view = normalize(u_camPos - v_world);
  float facing = abs(dot(n, view));
  // The same powers as pow(x, 2.5) and pow(x, 90.0), by multiplying: pow is dear on a
  // software renderer.
  float edge = 1.0 - facing;
  float rim = edge * edge * sqrt(edge);
  vec3 h = normalize(view + u_lightDir);
  float x = max(dot(n, h), 0.0);
  float x2 = x * x, x8 = x2 * x2 * x2 * x2, x16 = x8 * x8, x64 = x16 * x16 * x16 * x16;
  float highlight = x64 * x16 * x8 * x2;
  vec3 color = mix(u_tint.rgb, u_rim.rgb, rim) + vec3(highlight);
  float alpha = clamp(u_tint.a + rim * u_rim.a + highlight, 0.0, 1.0);
  o_color = vec4(color, alpha);
}
)";

// Reads only the position at location 0, so it can draw the same vertex buffers as the lit
// program. For a shadow map, u_viewProj has to be the matrix the lit pass receives as
// u_lightViewProj; otherwise Shadow() compares depths from two different spaces.
inline constexpr const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * u_model * vec4(a_pos, 1.0); }
)";

// The useful result is the depth GL stores for the fragment; the constant colour carries no
// information.
inline constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The view ray is affine across the screen, so it is worked out at the corners.
inline constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 u_invViewProj;
out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_invViewProj * vec4(p, 1.0, 1.0);
  vec4 near = u_invViewProj * vec4(p, -1.0, 1.0);
  v_ray = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform sampler2D u_tex;
uniform float u_clouds;
uniform vec2 u_cloudScale;
out vec4 o_color;
void main() {
  vec3 dir = normalize(v_ray);
  bool up = dir.y >= 0.0;
  vec3 c = mix(u_horizon, up ? u_top : u_ground, pow(abs(dir.y), up ? 0.55 : 0.35));
  // Whole powers of the sun's closeness by squaring: a software renderer's pow is dear.
  float s = max(dot(dir, u_sunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
  float s128 = s32 * s32 * s32 * s32, s256 = s128 * s128, s512 = s256 * s256;
  c += u_sunColor * (s512 * s256 * s128 * s4 * 1.5 + s16 * s8 * 0.18);
  if (u_clouds > 0.0 && dir.y > 0.0) {
    // A flat layer overhead, seen in perspective; it thins out towards the horizon.
    vec2 uv = dir.xz / (dir.y + 0.12) * u_cloudScale;
    float n = texture(u_tex, uv).r;
    float edge = 1.0 - u_clouds * 0.6;
    float cover = smoothstep(edge - 0.12, edge + 0.12, n) * smoothstep(0.0, 0.3, dir.y);
    vec3 cloud = mix(vec3(1.0), u_horizon, 0.35) * (0.85 + 0.15 * n) + u_sunColor * s4 * s2 * 0.15;
    c = mix(c, cloud, cover * 0.9);
  }
  o_color = vec4(c, 1.0);
}
)";

// There is no model matrix, so the corners must arrive in world space, already turned to face the
// camera if they should. Location 1 is skipped, which keeps position, uv and colour at the
// locations kLitVertex uses.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// Only the texture's alpha is used, as a mask; the colour comes wholly from the vertex, so one
// atlas serves particles of every tint.
inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  float a = texture(u_tex, v_uv).a * v_color.a;
  o_color = vec4(v_color.rgb, a);
}
)";

// Screen elements: shapes come from distance fields, so corners and circles stay crisp.
// a_shape: x kind (0 rect, 1 rounded rect, 2 circle, 3 ring, 4 text, 5 texture),
// y corner radius in pixels, z fill method (0 none, 1 horizontal, 2 vertical, 3 radial),
// w fill amount.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_extra;   // quad size in pixels; outline colour alpha for text
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
out vec4 v_extra;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_extra = a_extra;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The fill tests need v_uv to run from 0 to 1 over the quad, so text, whose uv points into the
// atlas, must use fill 0. A radial amount of 0.25 keeps the top right quarter. Distances are in
// pixels and alpha is 0.5 on the exact edge, giving a one pixel ramp. The corner radius is capped
// at half the shorter side: 36 on a 100 by 40 box becomes 20. For a ring v_shape.y is the rim's
// thickness, at least 2. Text is solid above 0.5 and, with v_extra.z set, gains a dark border down
// to 0.32.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;
in vec4 v_extra;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  int kind = int(v_shape.x + 0.5);
  int fill = int(v_shape.z + 0.5);
  float amount = v_shape.w;
  if (fill == 1 && v_uv.x > amount) discard;
  if (fill == 2 && v_uv.y > amount) discard;
  if (fill == 3) {
    vec2 d = v_uv - 0.5;
    float a = atan(d.x, d.y) / 6.2831853;   // 0 at the top, clockwise
    if (a < 0.0) a += 1.0;
    if (a > amount) discard;
  }
  vec2 size = v_extra.xy;
  vec2 p = (v_uv - 0.5) * size;
  float alpha = 1.0;
  if (kind == 1) {
    float r = min(v_shape.y, min(size.x, size.y) * 0.5);
    vec2 q = abs(p) - (size * 0.5 - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    alpha = clamp(0.5 - d, 0.0, 1.0);
  } else if (kind == 2 || kind == 3) {
    float r = min(size.x, size.y) * 0.5;
    float d = length(p) - r;
    alpha = clamp(0.5 - d, 0.0, 1.0);
    if (kind == 3) alpha *= clamp(0.5 + (length(p) - (r - max(v_shape.y, 2.0))), 0.0, 1.0);
  }
  if (kind == 4) {
    float dist = texture(u_tex, v_uv).r;
    float w = max(fwidth(dist), 0.01);
    float body = smoothstep(0.5 - w, 0.5 + w, dist);
    float edge = smoothstep(0.32 - w, 0.32 + w, dist) * v_extra.z;
    vec3 rgb = mix(vec3(0.05, 0.05, 0.12), v_color.rgb, body);
    float a = max(body, edge);
    o_color = vec4(rgb, a * v_color.a);
    return;
  }
  vec4 c = v_color;
  if (kind == 5) c *= texture(u_tex, v_uv);
  o_color = vec4(c.rgb, c.a * alpha);
}
)";

}  // namespace wob::gles::shaders
