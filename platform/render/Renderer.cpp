#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/World.h"
#include "platform/render/SceneView.h"
#include "platform/render/TerrainMesh.h"

namespace {

// The shared subset of GLSL 3.30 core and GLSL ES 3.00; the version line is chosen at run time.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vColor;
void main() {
    vColor = aColor;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vColor;
uniform vec3 uColor;
uniform vec3 uEye;
uniform vec3 uSky;
out vec4 fragColor;
void main() {
    vec3 toLight = normalize(vec3(0.35, 0.85, -0.4));
    float diffuse = max(dot(normalize(vNormal), toLight), 0.0);
    vec3 lit = uColor * vColor * (0.42 + 0.58 * diffuse);
    // Distance haze, so that far boxes and the ground's edge fade into the sky.
    float haze = clamp((distance(vWorld, uEye) - 80.0) / 600.0, 0.0, 0.85);
    fragColor = vec4(mix(lit, uSky, haze), 1.0);
}
)";

constexpr float kGroundHalfSize = 1000.0f;

unsigned compile(GLenum kind, const char* body, std::string& error) {
    const std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Position and normal per vertex; each face has its own four vertices so that it shades flat.
void upload(unsigned& array, unsigned (&buffers)[2], const std::vector<float>& vertices, const std::vector<unsigned short>& indices) {
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned short)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

void unitCube(std::vector<float>& vertices, std::vector<unsigned short>& indices) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = side;
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const auto base = static_cast<unsigned short>(vertices.size() / 6);
            for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                const glm::vec3 p = 0.5f * (n + su * u + sv * v);
                vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
            for (unsigned short corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<unsigned short>(base + corner));
        }
    }
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->build(error)) return nullptr;
    return renderer;
}

bool Renderer::build(std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetProgramInfoLog(program_, GLsizei(log.size()), nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        return false;
    }
    uModel_ = glGetUniformLocation(program_, "uModel");
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uNormalMatrix_ = glGetUniformLocation(program_, "uNormalMatrix");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uSky_ = glGetUniformLocation(program_, "uSky");

    std::vector<float> vertices;
    std::vector<unsigned short> indices;
    unitCube(vertices, indices);
    upload(cubeArray_, cubeBuffers_, vertices, indices);
    terrains_ = std::make_unique<TerrainDrawer>();
    const float g = kGroundHalfSize;
    upload(groundArray_, groundBuffers_, {-g, 0, -g, 0, 1, 0, g, 0, -g, 0, 1, 0, g, 0, g, 0, 1, 0, -g, 0, g, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
    return true;
}

Renderer::~Renderer() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &cubeArray_);
    glDeleteBuffers(2, cubeBuffers_);
    glDeleteVertexArrays(1, &groundArray_);
    glDeleteBuffers(2, groundBuffers_);
    glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
}

void Renderer::resizeFrame(int width, int height) {
    if (frameBuffer_ && width == frameWidth_ && height == frameHeight_) return;
    if (!frameBuffer_) {
        glGenFramebuffers(1, &frameBuffer_);
        glGenRenderbuffers(1, &colorBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    frameWidth_ = width;
    frameHeight_ = height;
    drawn_ = false;
}

void Renderer::drawScene(const World& world, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    resizeFrame(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, width, height);
    glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // the engine's left-handed space mirrors the winding; boxes are closed anyway
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const View view = sceneView(world);
    const glm::mat4 viewProjection = projectionMatrix(view, float(width) / float(height)) * viewMatrix(view);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uEye_, 1, glm::value_ptr(view.eye));
    glUniform3fv(uSky_, 1, glm::value_ptr(kSkyColor));

    // The ground is pushed back in depth so that a box lying on it wins.
    const glm::mat4 identity(1.0f);
    const glm::mat3 up(1.0f);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, glm::value_ptr(up));
    glUniform3fv(uColor_, 1, glm::value_ptr(kGroundColor));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glBindVertexArray(groundArray_);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Vertex colours come from the terrains' meshes; everything else is white times its uColor.
    glVertexAttrib3f(2, 1.0f, 1.0f, 1.0f);
    terrains_->draw(world, uModel_, uNormalMatrix_, uColor_);
    glVertexAttrib3f(2, 1.0f, 1.0f, 1.0f);

    glBindVertexArray(cubeArray_);
    for (const BoxDraw& box : sceneBoxes(world)) {
        // A flat box (zero size on an axis) has no inverse; its normals are then left as they are.
        const glm::mat3 linear(box.model);
        const glm::mat3 normal = std::abs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : linear;
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(box.model));
        glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform3fv(uColor_, 1, glm::value_ptr(box.color));
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    drawn_ = true;
}

void Renderer::present(int width, int height) const {
    if (!frameBuffer_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<Pixels> Renderer::readFrame() const {
    if (!drawn_) return std::nullopt;
    Pixels pixels{frameWidth_, frameHeight_, std::vector<uint8_t>(size_t(frameWidth_) * size_t(frameHeight_) * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    flipRows(pixels);
    // The frame's alpha is whatever blending left; a screenshot is opaque.
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    return pixels;
}
