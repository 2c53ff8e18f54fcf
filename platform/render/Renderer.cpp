#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTexture.h"
#include "platform/render/GroundTexture.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SceneView.h"
#include "platform/render/ShotEffects.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainMesh.h"

namespace kestravel {

namespace {

// Fog changes slowly over a face: worked out per vertex, which the software rasterizer pays for
// far less often than per pixel. Shared by the vertex shaders of solids and of the ground.
const char* kFogFunction = R"(
uniform vec3 uEye;
uniform float uFogStart;
uniform float uFogEnd;
float fogAt(float d) {
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 1.0), 0.0, 1.0);
    return fog * fog * (3.0 - 2.0 * fog);
}
)";

// Where a world point falls in the sun's shadow map, and how much sun a pixel there gets. Each lit
// program is built twice, with and without SHADOWS: the software rasterizer runs both sides of a
// branch on a uniform, so a program without shadows must not hold the lookup at all.
const char* kShadowVertexFunction = R"(
#ifdef SHADOWS
uniform mat4 uLight;
out vec3 vShadow;
void placeInShadowMap(vec4 world) { vShadow = (uLight * world).xyz * 0.5 + 0.5; }
#else
void placeInShadowMap(vec4 world) {}
#endif
)";

const char* kShadowFragmentFunction = R"(
#ifdef SHADOWS
uniform highp sampler2DShadow uShadow;
in vec3 vShadow;
float sunlight() {
    if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
    return texture(uShadow, vec3(vShadow.xy, vShadow.z - 0.002));
}
#else
float sunlight() { return 1.0; }
#endif
)";

const char* kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aCoat;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec3 iCoat;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vColor;
out float vFog;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    // The cofactors turn normals like the inverse transpose, and stay finite for a flattened box.
    mat3 m = mat3(iModel);
    float side = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    vNormal = side * (cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z);
    vColor = mix(aColor, iCoat * aColor, aCoat);
    vFog = fogAt(distance(world.xyz, uEye));
    placeInShadowMap(world);
    gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragmentShader = R"(
in vec3 vNormal;
in vec3 vColor;
in float vFog;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToSun), 0.0);
    // Soft ambient: more from the sky above than from the ground below.
    vec3 ambient = uAmbient * mix(vec3(0.55, 0.52, 0.48), vec3(1.0), 0.5 + 0.5 * n.y);
    vec3 lit = vColor * (ambient + (1.0 - uAmbient) * diffuse * sunlight() * uSunColor);
    fragColor = vec4(mix(lit, uHorizon, vFog), 1.0);
}
)";

// Light worked out per vertex, handed on in as few values as the program needs: the software
// rasterizer interpolates each of them at every pixel. Without shadows it is one colour; with
// them the sun stays apart for the pixel's shadow test. For the ground and the terrain.
const char* kVertexLightOut = R"(
#ifdef SHADOWS
out vec3 vAmbient;
out vec3 vSun;
void handOnLight(vec3 ambient, vec3 sun) { vAmbient = ambient; vSun = sun; }
#else
out vec3 vLight;
void handOnLight(vec3 ambient, vec3 sun) { vLight = ambient + sun; }
#endif
)";

const char* kVertexLightIn = R"(
#ifdef SHADOWS
in vec3 vAmbient;
in vec3 vSun;
vec3 vertexLight() { return vAmbient + vSun * sunlight(); }
#else
in vec3 vLight;
vec3 vertexLight() { return vLight; }
#endif
)";

// The ground is flat and faces up, so its light is the same at every pixel and is worked out per
// vertex; each pixel only adds the shadow and the texture, in broad patches and, near the eye, a fine grain.
const char* kGroundVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec3 iCoat;
uniform mat4 uViewProjection;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uAmbient;
out vec2 vGround;
out vec2 vFogNear;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 ambient = iCoat * uAmbient;
    vec3 sun = iCoat * (1.0 - uAmbient) * max(uToSun.y, 0.0) * uSunColor;
    handOnLight(ambient, sun);
    placeInShadowMap(world);
    float d = distance(world.xyz, uEye);
    vFogNear = vec2(fogAt(d), clamp(1.0 - d / 45.0, 0.0, 1.0));
    vGround = world.xz;
    gl_Position = uViewProjection * world;
}
)";

const char* kGroundFragmentShader = R"(
in vec2 vGround;
in vec2 vFogNear;
uniform vec3 uHorizon;
uniform sampler2D uNoise;
out vec4 fragColor;
void main() {
    float broad = texture(uNoise, vGround * (1.0 / 29.0)).r;
    float fine = texture(uNoise, vGround * (1.0 / 1.9)).r;
    vec3 lit = vertexLight() * (0.86 + 0.26 * broad + vFogNear.y * 0.36 * (fine - 0.5));
    fragColor = vec4(mix(lit, uHorizon, vFogNear.x), 1.0);
}
)";

// A terrain's hills are smooth, so their light is worked out per vertex as well; each pixel reads
// the terrain's baked colour, adds the shadow and, near the eye, a fine grain. The colour's place
// comes from the ground's, so that the vertex hands on one value fewer.
const char* kTerrainVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uAmbient;
out vec2 vGround;
out vec2 vFogNear;
void main() {
    vec3 n = normalize(aNormal);
    vec3 ambient = uAmbient * mix(vec3(0.55, 0.52, 0.48), vec3(1.0), 0.5 + 0.5 * n.y);
    vec3 sun = (1.0 - uAmbient) * max(dot(n, uToSun), 0.0) * uSunColor;
    handOnLight(ambient, sun);
    placeInShadowMap(vec4(aPosition, 1.0));
    float d = distance(aPosition, uEye);
    vFogNear = vec2(fogAt(d), clamp(1.0 - d / 40.0, 0.0, 1.0));
    vGround = aPosition.xz;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kTerrainFragmentShader = R"(
in vec2 vGround;
in vec2 vFogNear;
uniform vec3 uHorizon;
uniform vec2 uTerrainOrigin;
uniform vec2 uTerrainSize;
uniform sampler2D uColors;
uniform sampler2D uNoise;
out vec4 fragColor;
void main() {
    vec3 color = texture(uColors, (vGround - uTerrainOrigin) / uTerrainSize).rgb;
    float fine = texture(uNoise, vGround * (1.0 / 1.3)).r;
    vec3 lit = color * vertexLight() * (1.0 + vFogNear.y * 0.5 * (fine - 0.5));
    fragColor = vec4(mix(lit, uHorizon, vFogNear.x), 1.0);
}
)";

// One triangle that covers the whole screen, drawn without vertex data: its corners in clip space.
const char* kScreenTriangle = R"(
vec2 screenTriangleCorner() { return vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0); }
)";

// The scene frame drawn over the whole window. A screen-filling triangle of our own costs the
// software rasterizer about a quarter less than glBlitFramebuffer's scaled copy.
const char* kUpscaleVertexShader = R"(
out vec2 vAt;
void main() {
    vec2 p = screenTriangleCorner();
    vAt = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kUpscaleFragmentShader = R"(
in vec2 vAt;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vAt); }
)";

// One triangle over the whole screen at the far plane: only pixels nothing else covered get sky.
// The view ray is linear across the screen before it is normalised, so the corners carry it.
const char* kSkyVertexShader = R"(
uniform mat3 uScreenToRay;
out vec3 vRay;
void main() {
    vec2 p = screenTriangleCorner();
    vRay = uScreenToRay * vec3(p, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragmentShader = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(vRay);
    float up = clamp(ray.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(up));
    float toSun = max(dot(ray, uToSun), 0.0);
    float glow = toSun * toSun;
    glow *= glow;
    glow *= glow;
    sky += uSunColor * (0.3 * glow * glow + smoothstep(0.9986, 0.9992, toSun));
    fragColor = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

// Falling snow: flakes spread through a box round the eye, each falling at its own speed and
// swaying; the box wraps round the eye, so the flakes stay put in the world as the eye moves.
const char* kSnowVertexShader = R"(
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uTime;
uniform float uPixelScale;
float hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    float i = float(gl_VertexID);
    vec3 p = vec3(hash(i * 1.7), hash(i * 3.1 + 1.0), hash(i * 5.3 + 2.0)) * 36.0;
    p.y -= uTime * (1.1 + 0.9 * hash(i * 7.9));
    p.x += 0.6 * sin(uTime * 0.8 + i);
    p = uEye + mod(p - uEye, 36.0) - 18.0;
    gl_Position = uViewProjection * vec4(p, 1.0);
    gl_PointSize = max(clamp(40.0 / gl_Position.w, 1.0, 4.0) * uPixelScale, 1.0);
}
)";

const char* kSnowFragmentShader = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.97, 0.98, 1.0, 1.0); }
)";

constexpr int kSnowFlakes = 1800;
constexpr int kShadowUnit = 1;
constexpr int kNoiseUnit = 2, kTerrainColorUnit = 3;
constexpr float kShadowRadius = 36.0f;  // metres round a point ahead of the eye
constexpr float kWideGroundSize = 2000.0f;
constexpr int kNoiseSize = 256;

glm::vec3 normalized(const glm::vec3& v, const glm::vec3& fallback) { return glm::length(v) > 1e-6f ? glm::normalize(v) : fallback; }

// A whole-number scale-up shows each scene pixel as an even block, so it needs no filtering,
// which the software rasterizer pays for at every pixel of the window; any other scale blends.
unsigned upscaleFilter(int fromWidth, int fromHeight, int toWidth, int toHeight) {
    const bool whole = toWidth % fromWidth == 0 && toHeight % fromHeight == 0 && toWidth / fromWidth == toHeight / fromHeight;
    return whole ? GL_NEAREST : GL_LINEAR;
}

}  // namespace

Renderer::Air Renderer::airOf(const World& world) {
    static const Sky defaults;
    const Sky& sky = sceneSky(world) ? *sceneSky(world) : defaults;
    return {sky.zenith, sky.horizon, normalized(sky.sunDirection, glm::vec3(0, 1, 0)), sky.sunColor,
            std::clamp(sky.ambient, 0.0f, 1.0f), sky.fogStart, sky.fogEnd, sky.snow};
}

bool Renderer::LitProgram::build(const char* vertexBody, const char* fragmentBody, std::string& error) {
    for (const bool shaded : {false, true}) {
        const std::string defines = shaded ? "#define SHADOWS\n" : "";
        unsigned& program = shaded ? withShadows : withoutShadows;
        program = buildProgram((defines + kFogFunction + kShadowVertexFunction + vertexBody).c_str(),
                               (defines + kShadowFragmentFunction + fragmentBody).c_str(), error);
        if (!program) return false;
    }
    return true;
}

void Renderer::LitProgram::release() {
    glDeleteProgram(withoutShadows);
    glDeleteProgram(withShadows);
}

Renderer::Renderer(const RenderSettings& settings) : settings_(settings), shadows_(settings.shadows) {}

std::unique_ptr<Renderer> Renderer::create(const RenderSettings& settings, std::string& error) {
    std::unique_ptr<Renderer> renderer(new Renderer(settings));
    if (!renderer->build(error)) return nullptr;
    return renderer;
}

bool Renderer::build(std::string& error) {
    if (!meshProgram_.build(kMeshVertexShader, kMeshFragmentShader, error)) return false;
    const auto lightOut = [](const char* body) { return std::string(kVertexLightOut) + body; };
    const auto lightIn = [](const char* body) { return std::string(kVertexLightIn) + body; };
    const auto overScreen = [](const char* body) { return std::string(kScreenTriangle) + body; };
    if (!groundProgram_.build(lightOut(kGroundVertexShader).c_str(), lightIn(kGroundFragmentShader).c_str(), error))
        return false;
    if (!terrainProgram_.build(lightOut(kTerrainVertexShader).c_str(), lightIn(kTerrainFragmentShader).c_str(), error))
        return false;
    if (!shadowMap_.build(error)) return false;
    skyProgram_ = buildProgram(overScreen(kSkyVertexShader).c_str(), kSkyFragmentShader, error);
    if (!skyProgram_) return false;
    snowProgram_ = buildProgram(kSnowVertexShader, kSnowFragmentShader, error);
    if (!snowProgram_) return false;
    upscaleProgram_ = buildProgram(overScreen(kUpscaleVertexShader).c_str(), kUpscaleFragmentShader, error);
    if (!upscaleProgram_) return false;
    glGenVertexArrays(1, &emptyArray_);

    const std::vector<uint8_t> noise = groundNoise(kNoiseSize, 7);
    noiseTexture_ = fillTexture(0, kNoiseSize, 1, noise, TextureEdges::Repeat);
    glBindTexture(GL_TEXTURE_2D, 0);

    const glm::mat4 wide = glm::scale(glm::mat4(1.0f), glm::vec3(kWideGroundSize, 1.0f, kWideGroundSize));
    wideGround_ = {{wide, kGroundColor}};
    terrains_ = std::make_unique<TerrainDrawer>();
    return true;
}

Renderer::~Renderer() {
    batches_.clear();
    meshProgram_.release();
    groundProgram_.release();
    terrainProgram_.release();
    glDeleteProgram(skyProgram_);
    glDeleteProgram(snowProgram_);
    glDeleteProgram(upscaleProgram_);
    glDeleteVertexArrays(1, &emptyArray_);
    glDeleteTextures(1, &noiseTexture_);
    scene_.release();
}

void Renderer::Target::resize(int w, int h) {
    if (frameBuffer && w == width && h == height) return;
    if (!frameBuffer) {
        glGenFramebuffers(1, &frameBuffer);
        glGenTextures(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    width = w;
    height = h;
}

void Renderer::Target::release() {
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    *this = Target{};
}

Renderer::Batch* Renderer::batchFor(const std::string& kind) {
    if (auto it = batches_.find(kind); it != batches_.end()) return &it->second;
    const Mesh* mesh = MeshLibrary::instance().find(kind);
    if (!mesh) {
        if (unknownKinds_.insert(kind).second) Log::warn("no mesh of kind \"" + kind + "\": drawn as a box");
        return kind == kBoxMesh ? nullptr : batchFor(kBoxMesh);
    }
    Batch& batch = batches_[kind];
    batch.buffers = std::make_unique<MeshBuffers>(*mesh);
    return &batch;
}

void Renderer::collect(const World& world, const glm::mat4& viewProjection, const glm::mat4& light, const glm::vec3& eye) {
    for (auto& [kind, batch] : batches_) {
        batch.upright.clear();
        batch.mirrored.clear();
        batch.casters.clear();
    }
    const Frustum frustum(viewProjection), sunlit(light);
    const MeshLibrary& library = MeshLibrary::instance();
    std::vector<MeshDraw> draws = sceneMeshes(world);
    if (const auto* kit = world.findService<ShootingKit>()) {
        std::vector<MeshDraw> effects = shotEffects(kit->traces(), world.clock().time);
        draws.insert(draws.end(), effects.begin(), effects.end());
    }
    for (const MeshDraw& draw : draws) {
        Batch* batch = batchFor(draw.mesh);
        if (!batch) continue;
        const Mesh* mesh = library.find(draw.mesh);
        if (!mesh) mesh = library.find(kBoxMesh);
        // Only what can cast into the map's square is drawn into it, seen or not.
        if (shadows_ && draw.mesh != kGroundMesh && sunlit.mayContain(mesh->lo, mesh->hi, draw.model))
            batch->casters.push_back({draw.model, draw.color});
        if (!frustum.mayContain(mesh->lo, mesh->hi, draw.model)) continue;
        auto& list = glm::determinant(glm::mat3(draw.model)) < 0 ? batch->mirrored : batch->upright;
        list.push_back({draw.model, draw.color});
    }
    // Near to far, so that early depth rejection skips most of what nearer solids cover.
    const auto distance = [&](const MeshInstance& instance) {
        const glm::vec3 offset = glm::vec3(instance.model[3]) - eye;
        return glm::dot(offset, offset);
    };
    const auto nearer = [&](const MeshInstance& a, const MeshInstance& b) { return distance(a) < distance(b); };
    for (auto& [kind, batch] : batches_) {
        std::sort(batch.upright.begin(), batch.upright.end(), nearer);
        std::sort(batch.mirrored.begin(), batch.mirrored.end(), nearer);
        batch.nearest = std::numeric_limits<float>::max();
        for (const auto* list : {&batch.upright, &batch.mirrored})
            if (!list->empty()) batch.nearest = std::min(batch.nearest, distance(list->front()));
    }
}

void Renderer::drawBatch(Batch& batch) {
    glFrontFace(GL_CW);
    batch.buffers->draw(batch.upright);
    glFrontFace(GL_CCW);
    batch.buffers->draw(batch.mirrored);
}

void Renderer::drawUpscaled(int width, int height) {
    const int filter = int(upscaleFilter(scene_.width, scene_.height, width, height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUseProgram(upscaleProgram_);
    glUniform1i(glGetUniformLocation(upscaleProgram_, "uScene"), 0);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::drawSky(const View& view, float aspect) {
    // A screen point (x, y) in -1..1 lies along right * x * w + up * y * h + forward.
    const glm::mat4 toEye = glm::inverse(viewMatrix(view));
    const float h = std::tan(glm::radians(view.fieldOfView) * 0.5f), w = h * aspect;
    const glm::mat3 screenToRay{glm::vec3(toEye[0]) * w, glm::vec3(toEye[1]) * h, -glm::vec3(toEye[2])};
    glUniformMatrix3fv(glGetUniformLocation(skyProgram_, "uScreenToRay"), 1, GL_FALSE, glm::value_ptr(screenToRay));
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glFrontFace(GL_CCW);  // the triangle is given in screen space
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::useLitProgram(unsigned program, const glm::mat4& viewProjection, const View& view, const Air& air,
                             const glm::mat4& light) {
    glUseProgram(program);
    const auto uniform = [&](const char* name) { return glGetUniformLocation(program, name); };
    glUniformMatrix4fv(uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(uniform("uLight"), 1, GL_FALSE, glm::value_ptr(light));
    glUniform1i(uniform("uShadow"), kShadowUnit);
    glUniform3fv(uniform("uEye"), 1, glm::value_ptr(view.eye));
    glUniform3fv(uniform("uHorizon"), 1, glm::value_ptr(air.horizon));
    glUniform3fv(uniform("uToSun"), 1, glm::value_ptr(air.toSun));
    glUniform3fv(uniform("uSunColor"), 1, glm::value_ptr(air.sunColor));
    glUniform1f(uniform("uAmbient"), air.ambient);
    glUniform1f(uniform("uFogStart"), air.fogStart);
    glUniform1f(uniform("uFogEnd"), air.fogEnd);
}

void Renderer::drawSnow(const glm::mat4& viewProjection, const View& view, float time, float pixelScale) {
    glUseProgram(snowProgram_);
    glUniformMatrix4fv(glGetUniformLocation(snowProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(glGetUniformLocation(snowProgram_, "uEye"), 1, glm::value_ptr(view.eye));
    glUniform1f(glGetUniformLocation(snowProgram_, "uTime"), std::fmod(time, 3600.0f));
    glUniform1f(glGetUniformLocation(snowProgram_, "uPixelScale"), pixelScale);
    if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_POINTS, 0, kSnowFlakes);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    if (epoxy_is_desktop_gl()) glDisable(GL_PROGRAM_POINT_SIZE);
}

void Renderer::watchBudget() {
    const auto now = std::chrono::steady_clock::now();
    if (lastDraw_ && shadows_ && budget_.overAfter(std::chrono::duration<double>(now - *lastDraw_).count())) {
        shadows_ = false;
        char line[128];
        std::snprintf(line, sizeof line, "shadows off: the median of the last %zu frames took %.1f ms, over the budget of %.1f ms",
                      budget_.window(), budget_.median() * 1000.0, budget_.budget() * 1000.0);
        Log::info(line);
    }
    lastDraw_ = now;
}

void Renderer::drawShadows(const glm::mat4& light) {
    shadowMap_.begin(light);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);  // thin parts (fronds, ears) cast from either side
    for (auto& [kind, batch] : batches_)
        if (!batch.casters.empty()) batch.buffers->draw(batch.casters);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawScene(const World& world, int width, int height, Pass pass) {
    const bool again = pass == Pass::Again && shownView_;
    if (!again) watchBudget();
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float scale = std::clamp(settings_.sceneScale, 0.25f, 1.0f);
    scene_.resize(std::max(int(std::lround(width * scale)), 1), std::max(int(std::lround(height * scale)), 1));
    const Target& target = scene_;

    const View wanted = sceneView(world);
    if (!again) shownView_ = shownView_ ? followView(*shownView_, wanted, world.clock().deltaTime) : wanted;
    const View view = *shownView_;
    const glm::mat4 viewProjection = projectionMatrix(view, float(width) / float(height)) * viewMatrix(view);
    const Air air = airOf(world);
    const glm::vec3 forward = glm::normalize(view.forward * glm::vec3(1, 0, 1) + glm::vec3(0, 1e-4f, 0));
    const glm::mat4 light = ShadowMap::lightMatrix(view.eye + forward * (0.6f * kShadowRadius), air.toSun, kShadowRadius);
    collect(world, viewProjection, light, view.eye);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (shadows_) drawShadows(light);
    shadowMap_.bindTexture(kShadowUnit);

    glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
    glViewport(0, 0, target.width, target.height);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);  // magenta: the sky covers it, so any hole shows
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The engine's left-handed space mirrors the winding on screen: outward faces appear clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Solids first, then the ground they stand on, so that the ground costs only a depth test
    // where something already covers it.
    useLitProgram(meshProgram_.pick(shadows_), viewProjection, view, air, light);
    std::vector<Batch*> solids;
    for (auto& [kind, batch] : batches_)
        if (kind != kGroundMesh && (!batch.upright.empty() || !batch.mirrored.empty())) solids.push_back(&batch);
    std::sort(solids.begin(), solids.end(), [](const Batch* a, const Batch* b) { return a->nearest < b->nearest; });
    for (Batch* batch : solids) drawBatch(*batch);
    glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
    glBindTexture(GL_TEXTURE_2D, noiseTexture_);
    const unsigned terrainProgram = terrainProgram_.pick(shadows_);
    useLitProgram(terrainProgram, viewProjection, view, air, light);
    glUniform1i(glGetUniformLocation(terrainProgram, "uNoise"), kNoiseUnit);
    const bool terrainDrawn = terrains_->draw(world, terrainProgram, kTerrainColorUnit);
    if (Batch* ground = batchFor(kGroundMesh)) {
        // A scene without a ground of its own stands on a wide one; beyond a landscape's edge the
        // sky's horizon colour below the horizon matches the fog, so no second sheet is needed there.
        if (ground->upright.empty() && ground->mirrored.empty() && !terrainDrawn) ground->upright = wideGround_;
        const unsigned groundProgram = groundProgram_.pick(shadows_);
        useLitProgram(groundProgram, viewProjection, view, air, light);
        glUniform1i(glGetUniformLocation(groundProgram, "uNoise"), kNoiseUnit);
        drawBatch(*ground);
    }

    glUseProgram(skyProgram_);
    const auto skyUniform = [&](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    glUniform3fv(skyUniform("uZenith"), 1, glm::value_ptr(air.zenith));
    glUniform3fv(skyUniform("uHorizon"), 1, glm::value_ptr(air.horizon));
    glUniform3fv(skyUniform("uToSun"), 1, glm::value_ptr(air.toSun));
    glUniform3fv(skyUniform("uSunColor"), 1, glm::value_ptr(air.sunColor));
    drawSky(view, float(width) / float(height));
    if (air.snow) drawSnow(viewProjection, view, world.clock().time, float(target.width) / float(width));

    for (int unit : {kShadowUnit, kNoiseUnit, kTerrainColorUnit, 0}) {
        glActiveTexture(GL_TEXTURE0 + unsigned(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    // Straight into the window's back buffer, where the GUI joins it: no second full-size copy.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    drawUpscaled(width, height);
    shownWidth_ = width;
    shownHeight_ = height;
    drawn_ = true;
}

std::optional<Pixels> Renderer::readFrame() const {
    if (!drawn_) return std::nullopt;
    const int width = shownWidth_, height = shownHeight_;
    Pixels pixels{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    flipRows(pixels);
    // The frame's alpha is whatever blending left; a screenshot is opaque.
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    return pixels;
}

}  // namespace kestravel
