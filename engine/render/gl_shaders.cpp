/*
 * Holds the GLSL sources for lit meshes, sprites and shadow depth, and turns a vertex and fragment
 * pair into a linked OpenGL program. BuildProgram sends both stages through Compile, links them
 * and returns the program, or 0 with a message in `error`. The lit and sprite vertex stages pass
 * on the world position, from which the fragment stages work out fog by distance to the camera.
 * Attribute locations are fixed in the sources, so vertex array setup must use the same numbers.
 * Building needs a current OpenGL context.
 */
#include <epoxy/gl.h>

#include "engine/render/gl_shaders.h"

#include <algorithm>
#include <vector>

namespace engine::gl {

// Drawn one mesh at a time (uInstanced 0: uModel, uNormalMatrix and uSH) or as a batch of
// instances of one mesh (uInstanced 1: each instance's model matrix, probe light, colour and
// emission come as attributes 3-6, 7-13 (the probe's nine colours packed into seven vectors), 14
// and 15; the emission's w is the flash amount, uFlash when drawn one by one).
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aSh0;
layout(location = 8) in vec4 aSh1;
layout(location = 9) in vec4 aSh2;
layout(location = 10) in vec4 aSh3;
layout(location = 11) in vec4 aSh4;
layout(location = 12) in vec4 aSh5;
layout(location = 13) in vec4 aSh6;
layout(location = 14) in vec4 aColor;
layout(location = 15) in vec4 aEmission;
uniform int uInstanced;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uFlash;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uSH[9];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec3 vSH[9];
flat out vec4 vColor;
flat out vec3 vEmission;
flat out float vFlash;
void main() {
    mat4 model = uModel;
    mat3 normalMatrix = uNormalMatrix;
    vColor = uColor;
    vEmission = uEmission;
    vFlash = uFlash;
    if (uInstanced == 1) {
        vColor = aColor;
        vEmission = aEmission.xyz;
        vFlash = aEmission.w;
        model = mat4(aModel0, aModel1, aModel2, aModel3);
        normalMatrix = transpose(inverse(mat3(model)));
        vec4 sh[7] = vec4[7](aSh0, aSh1, aSh2, aSh3, aSh4, aSh5, aSh6);
        for (int i = 0; i < 9; ++i) {
            int k = 3 * i;
            vSH[i] = vec3(sh[k / 4][k % 4], sh[(k + 1) / 4][(k + 1) % 4], sh[(k + 2) / 4][(k + 2) % 4]);
        }
    } else {
        for (int i = 0; i < 9; ++i) vSH[i] = uSH[i];
    }
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// The order in main matters: pattern and side shade change the base colour, lighting multiplies it
// unless kUnlit is set, then glow, flash and fog follow, so unlit surfaces still get pattern and
// fog. Sun and directional vectors point from the surface towards the light. Light counts must
// stay within the arrays, 2 directional and 8 point, and point ranges must be above zero. A point
// light of range 10 at distance 9 has r2 = 0.81, attenuation 1 / 21.25 = 0.047 and edge 0.5, the
// edge fade starting at 80% of the range. Lookups outside the shadow map count as lit.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec3 vSH[9];
flat in vec4 vColor;
flat in vec3 vEmission;
flat in float vFlash;
out vec4 fragColor;

const int kUnlit = 1;
const int kReceiveShadows = 2;
const int kProbes = 4;

uniform int uFlags;
uniform sampler2D uTexture;
uniform int uSurface;         // SurfacePattern: 0 none, 1 tiles, 2 flagstones, 3 moss, 4 cracked
uniform float uSurfaceScale;  // cell size in metres
uniform float uSideShade;

uniform vec3 uCameraPosition;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRimStrength;

uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform float uShadowStrength;
uniform float uShadowNormalOffset;
uniform float uShadowBias;

uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[2];
uniform vec3 uDirectionalColor[2];

uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];

uniform int uFogMode;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uFogColor;

vec3 EvaluateProbes(vec3 n) {
    vec3 r = vSH[0] * 0.282094792;
    r += vSH[1] * (0.488602512 * n.y);
    r += vSH[2] * (0.488602512 * n.z);
    r += vSH[3] * (0.488602512 * n.x);
    r += vSH[4] * (1.092548431 * n.x * n.y);
    r += vSH[5] * (1.092548431 * n.y * n.z);
    r += vSH[6] * (0.315391565 * (3.0 * n.z * n.z - 1.0));
    r += vSH[7] * (1.092548431 * n.x * n.z);
    r += vSH[8] * (0.546274215 * (n.x * n.x - n.y * n.y));
    return max(r, vec3(0.0));
}

float FogAmount(float d) {
    if (uFogMode == 1) return clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return 1.0 - exp(-uFogParams.z * d);
    if (uFogMode == 3) { float x = uFogParams.z * d; return 1.0 - exp(-x * x); }
    return 0.0;
}

float SunShadow(vec3 n, float facing) {
    if (uShadowOn == 0 || (uFlags & kReceiveShadows) == 0) return 1.0;
    // Faces turned away from the sun are dark anyway; push the lookup off the surface.
    vec4 p = uLightViewProjection * vec4(vWorld + n * uShadowNormalOffset, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float lit = texture(uShadowMap, vec3(c.xy, c.z - uShadowBias * (2.0 - facing)));
    return mix(1.0 - uShadowStrength, 1.0, lit);
}

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
vec2 Hash2(vec2 p) { return vec2(Hash(p), Hash(p + vec2(17.3, 41.9))); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float Fbm(vec2 p) { return 0.5 * Noise(p) + 0.3 * Noise(p * 2.03 + 5.1) + 0.2 * Noise(p * 4.1 + 9.7); }

// Stones in courses (offset every other row when `offset`): x = the stone's shade, y = 1 inside a
// stone and 0 in the joints.
vec2 Stones(vec2 p, vec2 size, bool offset) {
    vec2 c = p / size;
    float row = floor(c.y);
    if (offset) c.x += 0.5 * mod(row, 2.0);
    vec2 cell = floor(c), f = fract(c);
    vec2 edge = min(f, 1.0 - f) * size;
    float joint = smoothstep(0.02, 0.05, min(edge.x, edge.y));
    return vec2(0.82 + 0.3 * Hash(cell), joint);
}

// Distance to the nearest cell border of a jittered grid (small on the cracks).
float CrackDistance(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    float d1 = 8.0, d2 = 8.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 o = vec2(x, y);
            float d = length(o + Hash2(i + o) - f);
            if (d < d1) { d2 = d1; d1 = d; } else if (d < d2) d2 = d;
        }
    return d2 - d1;
}

// The material's pattern at this point: the colour it turns `base` into, and added glow.
vec3 Surface(vec3 base, vec3 n, out vec3 glow) {
    glow = vec3(0.0);
    vec3 a = abs(n);
    // Project along the dominant axis: floors take x/z, walls run along their length and up.
    vec2 p = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy);
    float s = max(uSurfaceScale, 0.05);
    float grain = 0.9 + 0.2 * Fbm(p * 3.0 / s);
    vec3 c = base;
    if (uSurface == 1) {
        vec2 t = Stones(p, vec2(s), false);
        c = base * t.x * mix(0.45, 1.0, t.y) * grain;
    } else if (uSurface == 2 || uSurface == 3) {
        vec2 t = Stones(p, vec2(1.5 * s, s), true);
        c = base * t.x * mix(0.5, 1.0, t.y) * grain;
        if (uSurface == 3) {
            // Moss grows in patches, thickest in the joints, on floors and low on walls.
            float where = a.y > 0.5 ? 0.62 : 0.62 + clamp(vWorld.y * 0.25, 0.0, 0.5);
            float m = smoothstep(where - 0.08, where + 0.08, Fbm(p * 0.7 / s) + 0.25 * (1.0 - t.y));
            vec3 moss = vec3(0.20, 0.34, 0.12) * (0.8 + 0.4 * Noise(p * 9.0 / s));
            c = mix(c, moss, m);
        }
    } else if (uSurface == 4) {
        float d = CrackDistance(p / s);
        float crack = 1.0 - smoothstep(0.02, 0.07, d);
        c = base * (0.7 + 0.5 * Fbm(p * 1.7 / s)) * mix(1.0, 0.35, crack);
        glow = vec3(1.0, 0.32, 0.06) * crack * (0.35 + 0.4 * Noise(p * 0.8 / s));
    }
    // Treads across a slope, so a ramp reads as a way up rather than a tilted floor.
    if (n.y > 0.25 && n.y < 0.97) c *= mix(0.7, 1.0, smoothstep(0.0, 0.12, fract(vWorld.y / 0.3)));
    return c;
}

void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 color = base.rgb;
    vec3 surfaceGlow = vec3(0.0);
    if (uSurface != 0 || uSideShade > 0.0) {
        vec3 n = normalize(vNormal);
        if (uSurface != 0) color = Surface(color, n, surfaceGlow);
        color *= 1.0 - uSideShade * (1.0 - smoothstep(0.3, 0.6, abs(n.y)));
        base.rgb = color;
    }
    if ((uFlags & kUnlit) == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 ambient = (uFlags & kProbes) != 0 ? EvaluateProbes(n)
                                               : mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float facing = max(dot(n, uSunDirection), 0.0);
        vec3 direct = uSunColor * facing * (facing > 0.0 ? SunShadow(n, facing) : 1.0);
        for (int i = 0; i < uDirectionalCount; ++i)
            direct += uDirectionalColor[i] * max(dot(n, uDirectionalDirection[i]), 0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 toLight = uPointPositionRange[i].xyz - vWorld;
            float range = uPointPositionRange[i].w;
            float d2 = dot(toLight, toLight);
            float r2 = d2 / (range * range);
            if (r2 >= 1.0) continue;
            float attenuation = 1.0 / (1.0 + 25.0 * r2);
            float edge = clamp((1.0 - sqrt(r2)) * 5.0, 0.0, 1.0);
            direct += uPointColor[i] * max(dot(n, toLight * inversesqrt(max(d2, 1e-8))), 0.0) * attenuation * edge;
        }
        vec3 toEye = normalize(uCameraPosition - vWorld);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * uRimStrength;
        color = base.rgb * (ambient + direct) + rim * uAmbientSky;
    }
    color += vEmission + surfaceGlow;
    color = mix(color, vec3(1.0), vFlash);
    color = mix(color, uFogColor, FogAmount(length(vWorld - uCameraPosition)));
    fragColor = vec4(color, base.a);
}
)";

// Positions arrive already in world space, so there is no model matrix and vWorld is the attribute
// itself. The layout differs from the mesh shaders: location 1 is the texture coordinate here, not
// a normal, so a mesh vertex array cannot be reused with this shader.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uCoverageTexture 1 the texture's red channel scales alpha alone: red 0.5 and vertex alpha
// 0.8 give 0.4, and the vertex colour is kept. Otherwise all four channels multiply. FogAmount
// repeats the lit shader's text, because each source compiles alone; change both together or
// sprites will fog differently from the world around them. In mode 1 with start 10 and end 60,
// distance 35 gives fog 0.5. An additive sprite is then halved, since mixing in the fog colour
// would add that colour to the picture behind it.
const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uCoverageTexture;
uniform int uAdditive;
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;

float FogAmount(float d) {
    if (uFogMode == 1) return clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return 1.0 - exp(-uFogParams.z * d);
    if (uFogMode == 3) { float x = uFogParams.z * d; return 1.0 - exp(-x * x); }
    return 0.0;
}

void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c = vColor;
    if (uCoverageTexture == 1) c.a *= t.r; else c *= t;
    float fog = FogAmount(length(vWorld - uCameraPosition));
    // Blended sprites take the fog colour like the world; added light just fades.
    if (uAdditive == 1) c.rgb *= 1.0 - fog; else c.rgb = mix(c.rgb, uFogColor, fog);
    fragColor = c;
}
)";

// Shadow casters, drawn as batches of instances of one mesh (model matrices as attributes 3-6).
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

// Empty on purpose: depth comes from gl_Position through the rasteriser, so no colour output is
// needed. The stage is still supplied because BuildProgram always compiles and links two sources.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

namespace {

// Returns a shader object that the caller must delete, or 0 with `error` set. `error` is left
// alone on success, so callers should test the returned value rather than the string. `name` is
// used for the message and has no effect on the compile.
GLuint Compile(GLenum stage, const char* source, const char* name, std::string& error) {
    GLuint s = glCreateShader(stage);
    // The null length array tells GL that the source ends at its terminating zero. GL copies the
    // text during this call, so the pointer need not outlive it.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    // Starts at 0 so that a status query that writes nothing counts as a failure.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminating zero and is 0 when the driver has no log.
        // Keeping at least one element, which the vector sets to zero, means log.data() is a valid
        // empty string even then.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        // Any stage other than GL_VERTEX_SHADER is labelled as fragment, so a third kind of stage
        // would need its own label here. With the name "lit" the message begins "lit vertex shader
        // does not compile: ".
        error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + log.data();
        // The log has to be read before this, since the shader's name is no longer valid
        // afterwards.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The caller owns the returned program and releases it with glDeleteProgram; 0 means failure. The
// vertex stage is compiled first and a failure stops there, so when both sources are broken
// `error` describes the vertex one, and the fragment error shows up once that is mended.
unsigned int BuildProgram(const char* name, const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name, error);
    // Compile has already deleted its shader and filled `error`, so there is nothing to release.
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        // The vertex shader did compile and is not attached to a program yet, so it must be freed
        // here or it would leak.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it when the program goes. Doing this
    // right after the link, before the status check, covers success and failure alike, and
    // glDeleteProgram later releases everything.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Two stages that each compile can still fail here, for example when a fragment `in` such as
    // vSH has a different type from the vertex `out` of that name. Keep the varyings of a pair in
    // step when editing either source.
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed element, as in Compile, so an empty log still reads as a string.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string(name) + " program does not link: " + log.data();
        // Also lets go of the two shaders marked for deletion above, so a failed link leaves no GL
        // objects behind.
        glDeleteProgram(p);
        return 0;
    }
    // Uniforms start at zero after linking, samplers included. The lit shader's uTexture and
    // uShadowMap are of different sampler types and must be given separate texture units before
    // drawing, because GL rejects a draw where both point to one unit.
    return p;
}

}  // namespace engine::gl
