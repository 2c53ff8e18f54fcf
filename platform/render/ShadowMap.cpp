/*
 * Keeps the depth of the scene as the sun sees it, in a texture the lit shaders can compare
 * against. build runs once and makes the program, the depth texture and a frame buffer with
 * nothing else attached. For each picture the caller passes lightMatrix's result to begin, draws
 * its solids, then calls bindTexture for the lit pass. begin leaves its frame buffer and viewport
 * set, so the caller must put back its own.
 */
#include "platform/render/ShadowMap.h"

#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlProgram.h"

namespace kestravel {

namespace {

const char* kDepthVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * iModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragmentShader = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

}  // namespace

glm::mat4 ShadowMap::lightMatrix(const glm::vec3& centre, const glm::vec3& toSun, float radius) {
    // Looking straight along the up vector leaves lookAt no sideways axis, so a sun almost
    // overhead switches to Z. toSun must have unit length for this test and the distance below to
    // hold.
    const glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 look = glm::lookAt(centre + toSun * (2.0f * radius), centre, up);
    // With a radius of 50 the eye stands 100 m from the centre and depth runs from 0 to 200 m,
    // which puts the centre at half depth.
    return glm::ortho(-radius, radius, -radius, radius, 0.0f, 4.0f * radius) * look;
}

bool ShadowMap::build(std::string& error) {
    program_ = buildProgram(kDepthVertexShader, kDepthFragmentShader, error);
    if (!program_) return false;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, with the hardware's 2 x 2 filter softening the edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // No colour is attached, so colour drawing and reading are both turned off; desktop OpenGL 3.3
    // otherwise reports the frame buffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the shadow map's frame buffer is incomplete";
    return complete;
}

ShadowMap::~ShadowMap() {
    glDeleteProgram(program_);
    glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteTextures(1, &texture_);
}

void ShadowMap::begin(const glm::mat4& light) const {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, kSize, kSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uLight"), 1, GL_FALSE, glm::value_ptr(light));
}

void ShadowMap::bindTexture(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace kestravel
