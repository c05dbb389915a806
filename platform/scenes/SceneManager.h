#pragma once
// The build list and scene loading. A scene file is parsed and checked in full before any
// object of it exists: a broken file is refused with a message naming the file, the object
// and the field, and the running scene stays as it is.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WorkerThread.h"
#include "platform/core/Event.h"

namespace isle {

class Engine;
class Scene;
class SceneDocument;

// A background load. The scene activates on the first frame after loading finished and
// allowSceneActivation is true; until then progress holds at 0.9. A later background load
// replaces one still waiting: the first then finishes (isDone, progress 1) with `error` saying
// so, and its scene never activates.
class AsyncOperation {
  public:
    std::atomic<float> progress{0};
    std::atomic<bool> isDone{false};
    bool allowSceneActivation = true;
    std::string error;  // set if the scene file was refused
};

class SceneManager {
  public:
    SceneManager(Engine& engine, std::filesystem::path sceneDir);
    ~SceneManager();

    const std::filesystem::path& sceneDir() const { return sceneDir_; }

    // The build list, `build.json` in the scene folder: ["startup", "GameScene", ...].
    bool LoadBuildList(std::string* error = nullptr);
    void SetBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
    int BuildIndexOf(std::string_view name) const;  // -1 if not in the build list
    std::string NameOfBuildIndex(int index) const;  // "" if out of range

    Scene& active() { return *active_; }
    // Raised when a scene has become the active one: its objects are awake and enabled, none
    // has had its first frame yet.
    Event<Scene&> sceneActivated;
    Scene& persistent() { return *persistent_; }
    std::vector<Scene*> loaded();  // the active scene, then the persistent one

    // Loads at the start of the next frame. False (with a log line) if the scene is unknown.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Parses on a background thread; activation waits for allowSceneActivation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Blocks until the background parse in flight (if any) has finished; activation still
    // waits for the next frame. Lets tests and tools make frame counts independent of threads.
    void WaitForBackgroundLoad();

    // Loads at once: a build-list name, or a path to a scene file. On failure the message
    // goes to `error` (and the log) and nothing changes.
    bool LoadSceneNow(std::string_view nameOrPath, std::string* error = nullptr);
    // The same from text already in memory (tests, the fuzz target, the checker).
    bool LoadSceneFromText(std::string_view text, std::string_view fileName,
                           std::string* error = nullptr);
    // Parses and builds a scene file without making it active: the checker's test.
    static bool CheckSceneFile(const std::filesystem::path& file, std::string* error);
    static bool CheckSceneText(std::string_view text, std::string_view fileName,
                               const std::filesystem::path& includeDir, std::string* error);

    // Frame phase 1 (the engine calls it).
    void ApplyPending();
    bool loadPending() const { return pendingName_.has_value(); }

    // A path is taken as it stands; a name is NAME.json in the scene folder, or in its
    // marketing/ folder when only that one exists.
    std::filesystem::path PathOf(std::string_view nameOrPath) const;

  private:
    struct Pending;
    bool Activate(std::unique_ptr<Scene> scene);
    void TearDown(Scene& scene);
    // `entry` is what the scene was loaded as (a build-list name or a file); its build index
    // comes from there, never from the file's own "name".
    bool BuildAndActivate(const SceneDocument& doc, std::string_view entry, std::string* error);

    Engine& engine_;
    std::filesystem::path sceneDir_;
    std::vector<std::string> build_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<std::string> pendingName_;
    struct AsyncLoad {
        std::shared_ptr<AsyncOperation> op;
        std::string name;
        std::unique_ptr<SceneDocument> doc;
        WorkerThread worker;
    };
    std::unique_ptr<AsyncLoad> async_;
};

}  // namespace isle
