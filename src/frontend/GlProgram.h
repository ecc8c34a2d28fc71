#pragma once

#include <string>
#include <string_view>

namespace Velmora::Frontend {

// A linked shader program. Sources are written in the common subset of GLSL 3.30 and GLSL ES 3.00;
// the version line is added here so the same text serves a later phone build.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's message logged, naming `label`.
    bool Build(std::string_view label, std::string_view vertex, std::string_view fragment);
    void Use() const;
    int Uniform(const char* name) const;
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

} // namespace Velmora::Frontend
