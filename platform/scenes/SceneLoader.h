#pragma once
// Scene files: parsing (any thread) and building objects from them (the frame loop's thread).
//
// A scene file is JSON:
//   { "name": "GameScene",
//     "include": ["templates/customers.json"],          // files whose "templates" are added
//                                                      (beside the file, or for a scene in a
//                                                      folder of the scene folder, in it)
//     "objects": [ <object> ... ], "templates": [ <object> ... ] }
//   <object> = { "name": "Board", "id": "board", "tag": "Untagged", "layer": 0, "active": true,
//                "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z] or s,
//                "components": [ { "$type": "CustomerManager", "$enabled": true, <field>: <value> }
//                ], "children": [ <object> ... ] }
// References are "#id" or a path from a root ("Managers/Board"), with "@N" picking the Nth
// component of the wanted type on that object.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace isle {

class Scene;

// Limits on what a scene file may be: more is refused with a message, never half-read.
constexpr size_t kMostSceneBytes = 64 * 1024 * 1024;
constexpr int kMostSceneDepth = 256;  // JSON levels; an object in "children" costs two

class SceneDocument {
  public:
    ~SceneDocument();
    // Parses text (and the files it includes, relative to includeDir). nullptr on error.
    static std::unique_ptr<SceneDocument> Parse(std::string_view text, std::string fileName,
                                                const std::filesystem::path& includeDir,
                                                std::string* error);
    static std::unique_ptr<SceneDocument> ParseFile(const std::filesystem::path& file,
                                                    std::string* error);
    const std::string& fileName() const;
    std::string sceneName() const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

class SceneLoader {
  public:
    // Creates every object of the document in `scene`, none of them awake yet (the caller
    // activates them). On error `scene` may hold a partial build and must be discarded.
    static bool Build(const SceneDocument& doc, Scene& scene, std::string* error);
};

}  // namespace isle
