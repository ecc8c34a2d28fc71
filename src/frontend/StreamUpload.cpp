/*
 * Writes data to the start of a GL array buffer whose allocated size the caller keeps in capacity
 * between calls.
 */
#include "frontend/StreamUpload.h"

#include "frontend/Gl.h"

#include <algorithm>

namespace Velmora::Frontend {

void StreamUpload(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // From a capacity of 80, 100 bytes allocate 160 and 500 allocate 500.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

} // namespace Velmora::Frontend
