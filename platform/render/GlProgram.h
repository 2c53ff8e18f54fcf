// Builds an OpenGL program from the shared subset of GLSL 3.30 core and GLSL ES 3.00; the
// version line is chosen for the context at run time.
#pragma once
#include <string>

namespace kestravel {

// The program, or 0 with the reason in `error`.
unsigned buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace kestravel
