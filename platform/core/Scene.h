#pragma once
// A scene as the object model holds it: its root objects and its templates (objects that are
// never active and exist to be copied). Objects created during play belong to the active
// scene. Reading scene files, the build list and loading live in platform/scenes/.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace isle {

class Scene {
  public:
    explicit Scene(std::string name = "Untitled", int buildIndex = -1)
        : name(std::move(name)), buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    int buildIndex = -1;
    std::filesystem::path path;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<GameObject>>& templates() const { return templates_; }

    GameObject& AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> DetachRoot(GameObject& object);
    GameObject& AddTemplate(std::unique_ptr<GameObject> object);
    // Marks every object under the templates as a template (after a build adds children).
    void MarkTemplateTrees();

    // "Root/Child/Leaf" through the roots, then through the templates; nullptr if absent.
    GameObject* FindPath(std::string_view path) const;
    GameObject* FindTemplate(std::string_view name) const;
    // Objects given an "id" in the scene file.
    GameObject* FindById(std::string_view id) const;
    void SetId(std::string id, GameObject& object);

  private:
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::map<std::string, Ref<GameObject>, std::less<>> ids_;
};

}  // namespace isle
