#pragma once

#include <string>
#include <vector>

namespace Velmora::Platform {

class GameObject;
class Scene;

// Writes objects in the file format the loader reads, every designer field included. Placed
// templates are written out in full; references become object paths or template names.
class SceneWriter {
public:
    static std::string WriteScene(const Scene& scene);
    // A template file holding these roots (template library objects).
    static std::string WriteTemplates(const std::vector<const GameObject*>& roots);
};

} // namespace Velmora::Platform
