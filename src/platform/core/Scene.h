#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

class GameObject;
class Transform;

// Owns scene objects. Only the engine's active scene runs hooks; any other scene (one being
// loaded, or the template library) holds dormant objects.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool IsActive() const;

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> Roots() const;
    // First object with that name; with includeInactive false, only objects active in the hierarchy.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    // A root by name, then children by name: "Canvas/Pause/Resume".
    GameObject* FindPath(std::string_view path) const;

private:
    friend class Engine;
    void Remove(GameObject* go);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

} // namespace Velmora::Platform
