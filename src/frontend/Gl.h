#pragma once

// The GL entry points: on the desktop through epoxy (OpenGL 3.3 core, or GLES 3 where asked for),
// in the browser the WebGL 2 context's GLES 3.0 functions themselves.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Velmora::Frontend {

// False on a GLES context, whose shaders need the ES header.
inline bool DesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

} // namespace Velmora::Frontend
