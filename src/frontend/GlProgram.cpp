/*
 * Compiles a vertex and a fragment source into one linked GL program and hands out its uniform
 * locations. Build runs both texts through Compile, which puts the header for the current context
 * in front, then links them. The object holds a program only after a Build has succeeded, so that
 * must come before Use or Uniform.
 */
#include "frontend/GlProgram.h"

#include "frontend/Gl.h"
#include "platform/core/Log.h"

#include <string>

namespace Velmora::Frontend {

namespace {
constexpr const char* kDesktopHeader = "#version 330 core\n";
// A uniform both stages declare must have one precision, and GLES fragment shaders default int to
// mediump where vertex shaders use highp: every precision is set here, alike for both stages.
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

// Returns 0 on failure, which GL never uses as a shader name. The body must not carry its own
// version line, since the header supplies it and GLSL wants it first.
unsigned Compile(std::string_view label, GLenum stage, std::string_view body) {
    bool es = !DesktopGl();
    std::string text = std::string(es ? kEsHeader : kDesktopHeader) + std::string(body);
    const char* src = text.c_str();
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        Platform::Log::Error("shader " + std::string(label) +
                             (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view label, std::string_view vertex, std::string_view fragment) {
    GLuint vs = Compile(label, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(label, GL_FRAGMENT_SHADER, fragment);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        Platform::Log::Error("shader " + std::string(label) + " (link): " + buf);
        glDeleteProgram(p);
        return false;
    }
    // The old program is dropped only once the new one has linked; a failed rebuild leaves the
    // previous one usable.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

void GlProgram::Use() const {
    glUseProgram(id_);
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace Velmora::Frontend
