#pragma once

#include <string>

namespace Velmora::Platform {

class Scene;

// Writes objects in the file format the loader reads, every designer field included. Placed
// templates are written out in full; references become object paths or template names.
class SceneWriter {
public:
    static std::string WriteScene(const Scene& scene);
};

} // namespace Velmora::Platform
