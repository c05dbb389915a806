#include "platform/scenes/SceneManager.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenes/SceneLoader.h"

namespace isle {

SceneManager::SceneManager(Engine& engine, std::filesystem::path sceneDir)
    : engine_(engine),
      sceneDir_(std::move(sceneDir)),
      active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    if (async_ && async_->worker.joinable()) async_->worker.join();
    // Every object gets its disable and destroy calls before anything is freed.
    TearDown(*active_);
    TearDown(*persistent_);
}

void SceneManager::TearDown(Scene& scene) {
    // Objects that disable and destroy calls create land in the scene being torn down (it is
    // still the active one) and go with it; a few rounds catch those, a runaway chain stops.
    for (int round = 0; round < 8 && !scene.roots().empty(); ++round) {
        // Every root, those waiting for a deferred destroy too (destroying twice is harmless).
        std::vector<Ref<GameObject>> roots;
        for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
            roots.emplace_back(it->get());
        for (const Ref<GameObject>& r : roots)
            if (r) engine_.DestroyImmediate(*r);
    }
}

std::vector<Scene*> SceneManager::loaded() {
    return {active_.get(), persistent_.get()};
}

bool SceneManager::LoadBuildList(std::string* error) {
    std::filesystem::path file = sceneDir_ / "build.json";
    std::ifstream in(file);
    std::string message;
    if (!in) {
        message = file.string() + ": cannot open the build list";
    } else {
        try {
            nlohmann::json j = nlohmann::json::parse(in);
            if (!j.is_array()) throw std::runtime_error("expected an array of scene names");
            std::vector<std::string> names;
            for (const auto& n : j) {
                if (!n.is_string())
                    throw std::runtime_error("expected scene names, got " + n.dump());
                names.push_back(n.get<std::string>());
            }
            build_ = std::move(names);
            return true;
        } catch (const std::exception& e) {
            message = file.string() + ": " + e.what();
        }
    }
    if (error) *error = message;
    Log::Error(message);
    return false;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(build_.size())) return {};
    return build_[static_cast<size_t>(index)];
}

std::filesystem::path SceneManager::PathOf(std::string_view nameOrPath) const {
    std::filesystem::path p(nameOrPath);
    if (p.has_extension()) return p;
    std::filesystem::path file = sceneDir_ / (std::string(nameOrPath) + ".json");
    // The marketing scenes live in a folder of their own, outside the build list.
    std::error_code ec;  // a name too long for the file system simply names no scene
    if (!std::filesystem::exists(file, ec)) {
        std::filesystem::path marketing =
            sceneDir_ / "marketing" / (std::string(nameOrPath) + ".json");
        if (std::filesystem::exists(marketing, ec)) return marketing;
    }
    return file;
}

bool SceneManager::LoadScene(int buildIndex) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    pendingName_ = name;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("LoadScene: \"" + std::string(name) + "\" is not in the build list");
        return false;
    }
    pendingName_ = std::string(name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        auto op = std::make_shared<AsyncOperation>();
        op->error = "no scene with build index " + std::to_string(buildIndex);
        Log::Error("LoadSceneAsync: " + op->error);
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (BuildIndexOf(name) < 0) {
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
        op->error = "\"" + std::string(name) + "\" is not in the build list";
#pragma GCC diagnostic pop
        Log::Error("LoadSceneAsync: " + op->error);
        op->isDone = true;
        return op;
    }
    if (async_) {
        // One background load at a time: the one in flight is finished, not left waiting.
        if (async_->worker.joinable()) async_->worker.join();
        async_->op->error = "replaced by the background load of \"" + std::string(name) + "\"";
        async_->op->progress = 1.0f;
        async_->op->isDone = true;
        async_.reset();
    }
    async_ = std::make_unique<AsyncLoad>();
    async_->op = op;
    async_->name = std::string(name);
    std::filesystem::path file = PathOf(name);
    AsyncLoad* load = async_.get();
    // Reading and parsing happen off the frame loop; objects are made on it, at activation.
    load->worker = WorkerThread([load, file] {
        std::string error;
        load->doc = SceneDocument::ParseFile(file, &error);
        if (!load->doc) load->op->error = error;
        load->op->progress = 0.9f;
    });
    return op;
}

void SceneManager::WaitForBackgroundLoad() {
    if (async_ && async_->worker.joinable()) async_->worker.join();
}

void SceneManager::ApplyPending() {
    if (async_) {
        AsyncLoad& a = *async_;
        if (a.op->progress >= 0.9f && a.op->allowSceneActivation) {
            if (a.worker.joinable()) a.worker.join();
            if (a.doc) {
                std::string error;
                if (!BuildAndActivate(*a.doc, a.name, &error)) {
                    a.op->error = error;
                    Log::Error(error);
                }
            } else {
                Log::Error(a.op->error);
            }
            a.op->progress = 1.0f;
            a.op->isDone = true;
            async_.reset();
        }
    }
    if (pendingName_) {
        std::string name = *pendingName_;
        pendingName_.reset();
        LoadSceneNow(name);
    }
}

bool SceneManager::LoadSceneNow(std::string_view nameOrPath, std::string* error) {
    std::string message;
    auto doc = SceneDocument::ParseFile(PathOf(nameOrPath), &message);
    if (!doc || !BuildAndActivate(*doc, nameOrPath, &message)) {
        Log::Error(message);
        if (error) *error = message;
        return false;
    }
    return true;
}

bool SceneManager::LoadSceneFromText(std::string_view text, std::string_view fileName,
                                     std::string* error) {
    std::string message;
    auto doc = SceneDocument::Parse(text, std::string(fileName), sceneDir_, &message);
    if (!doc || !BuildAndActivate(*doc, fileName, &message)) {
        if (error) *error = message;
        return false;
    }
    return true;
}

bool SceneManager::BuildAndActivate(const SceneDocument& doc, std::string_view entry,
                                    std::string* error) {
    std::string name = doc.sceneName();
    // A build-list name, else a file whose name (without folder and extension) is one.
    int index = BuildIndexOf(entry);
    if (index < 0) index = BuildIndexOf(std::filesystem::path(entry).stem().string());
    auto scene = std::make_unique<Scene>(name, index);
    scene->path = doc.fileName();
    if (!SceneLoader::Build(doc, *scene, error)) {
        // Never woken: the partial build is simply freed.
        return false;
    }
    return Activate(std::move(scene));
}

bool SceneManager::Activate(std::unique_ptr<Scene> scene) {
    // The old scene goes first, with its disable and destroy calls, while it is still active.
    TearDown(*active_);
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::move(scene);
    old.reset();
    // The walkable ground exists before any agent wakes.
    engine_.navigation().BuildFromScene(*active_);
    std::vector<GameObject*> roots;
    for (auto& r : active_->roots())
        roots.push_back(r.get());
    for (GameObject* r : roots)
        engine_.ActivateTree(*r);
    sceneActivated.Invoke(*active_);
    return true;
}

bool SceneManager::CheckSceneText(std::string_view text, std::string_view fileName,
                                  const std::filesystem::path& includeDir, std::string* error) {
    auto doc = SceneDocument::Parse(text, std::string(fileName), includeDir, error);
    if (!doc) return false;
    Scene scratch(doc->sceneName());
    return SceneLoader::Build(*doc, scratch, error);
}

bool SceneManager::CheckSceneFile(const std::filesystem::path& file, std::string* error) {
    auto doc = SceneDocument::ParseFile(file, error);
    if (!doc) return false;
    Scene scratch(doc->sceneName());
    return SceneLoader::Build(*doc, scratch, error);
}

}  // namespace isle
