/*
 * Compiles a vertex and a fragment body under a version header that suits the running context,
 * then links them. A step that fails frees what was made before it, puts the driver's log in
 * `error` and answers 0, so a caller gets a linked program or nothing to clean up.
 */
#include "platform/render/GlProgram.h"

#include <array>

#include <epoxy/gl.h>

namespace kestravel {

namespace {
// `body` must not bring a #version line of its own, as GLSL wants that before everything else and
// the header already has it.
unsigned compile(GLenum kind, const char* body, std::string& error) {
    // GLSL ES has no default float precision in fragment shaders, so its header sets one.
    const std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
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
}  // namespace

unsigned buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertexBody, error);
    if (!vs) return 0;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go when the program does, so only the
    // program's id needs keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace kestravel
