#pragma once

#include <cstddef>

namespace Velmora::Frontend {

// Fills an array buffer with this frame's data, growing it (to at least twice its size) only when
// the data no longer fits, so a steady frame re-specifies no storage.
void StreamUpload(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes);

} // namespace Velmora::Frontend
