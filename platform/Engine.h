#pragma once
// The engine: owns the facilities and runs the frame. One engine is current at a time; game
// code reaches it through the static faces (Time, Input, ...) and the free functions below.
//
// One frame, in this order (Step):
//   1. scene loads asked for in the previous frame are applied
//   2. clocks advance
//   3. input: user-interface pointer events
//   4. first-frame calls of components enabled since the last frame
//   5. physics steps at the fixed step: fixed calls, the physics world, physics-step waits
//   6. first-frame calls of components enabled during the physics steps, then per-frame calls
//   7. delayed calls by name, then routines waiting on the next frame, seconds or conditions
//   8. navigation agents move; audio advances
//   9. late per-frame calls
//  10. end-of-frame waits
//  11. deferred destruction
//  12. input's this-frame flags clear; the preference store's timed flush
// Rendering reads the scene after Step returns; the simulation never waits for it.
//
// A component joins the fixed, per-frame and late lists only when its first-frame call has
// run, so no phase can reach it before Start, whatever phase created it. Every walk that calls
// into game code holds the walk lock: an immediate destroy inside it runs its disable and
// destroy calls at once, but the object or component stays in the tree (skipped by every
// walk and look-up) until the outermost walk ends, so no walk loses its place.

#include <cassert>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/routines/Time.h"

namespace isle {

class Scene;
class SceneManager;
class PreferenceStore;
class NavigationSystem;
class AudioSystem;
class PhysicsWorld;
class UiSystem;

struct EngineOptions {
    std::filesystem::path dataDir;   // where the preference store lives; empty: in memory
    std::filesystem::path sceneDir;  // scene files and the build list; empty: the sources' scenes/
    uint64_t seed = 1;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Inline: routines ask for it at every wait.
    static Engine& current() {
        assert(current_ && "no engine is running");
        return *current_;
    }
    static Engine* currentOrNull() { return current_; }

    // One frame of `realSeconds` of real time (scaled by the time scale for game time).
    void Step(float realSeconds);
    // Fixed frames, as headless runs and tests use.
    void RunFrames(int frames, float frameSeconds = 1.0f / 60.0f);
    void RunSeconds(float seconds, float frameSeconds = 1.0f / 60.0f);

    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return *scenes_; }
    Scene& activeScene();  // where new objects go (the object model's way to reach it)
    PreferenceStore& prefs() { return *prefs_; }
    NavigationSystem& navigation() { return *navigation_; }
    AudioSystem& audio() { return *audio_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }
    const EngineOptions& options() const { return options_; }

    // Whether anyone sees the frames (on by default). Off, as headless runs set it, the work
    // whose results only a picture shows is left out: clip animation writes no poses, animation
    // controllers stand still, particle systems emit nothing, and presentation components skip
    // their motion for the eye. What the game reads (clip states and times, animation
    // parameters, the draws from the game's random source) runs the same either way.
    void SetPresentation(bool shown) { presentation_ = shown; }
    bool presentation() const { return presentation_; }
    // The current engine's switch; on without an engine.
    static bool presentationShown() {
        const Engine* e = currentOrNull();
        return !e || e->presentation_;
    }

    // Objects. New objects go to the active scene (or under `parent`), active, at the origin.
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Copies `original` and its whole subtree with every component; references that point
    // inside the copied subtree are rewired to the copy.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Destroys at the end of this frame, or after `delaySeconds` of scaled time.
    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component, float delaySeconds = 0);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Keeps a root object (and its subtree) alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Every object of the loaded scenes, depth first; inactive ones only if asked.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false);
    GameObject* Find(std::string_view name);
    GameObject* FindWithTag(std::string_view tag);
    // Components of a type (enabled ones on active objects, or all) in the order ForEachObject
    // meets them, components of one object in their order; from the live lists of their
    // classes, so a search costs its matches, not the scene.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // Every component attached while this engine is current, by class.
    ComponentIndex& componentIndex() { return componentIndex_; }

    // How many components the per-frame phase visits (for tests and benchmarks).
    size_t updateListSize() const { return updateList_.size(); }

    // True while a walk into game code is in progress (structural change is deferred).
    bool walking() const { return walkDepth_ > 0; }

  private:
    // The lifecycle, written once. Only the object model reaches it: objects, transforms and
    // components forward their activation, attachment, switches and delayed calls here, and
    // the scene manager activates a loaded scene's trees.
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class SceneManager;
    void AttachComponent(GameObject& object, Component& component);
    void SetObjectActive(GameObject& object, bool active);
    void SetComponentEnabled(Component& component, bool enabled);
    // Brings a subtree to the activity its flags and its parent give it (after a move).
    void RefreshActivation(GameObject& object);
    void AddInvoke(Component& owner, std::string_view method, float delay, float repeat);
    void CancelInvokes(const Component& owner, std::string_view method);  // "" cancels all
    bool IsInvoking(const Component& owner, std::string_view method) const;
    // Runs creation and enable calls for a subtree that was built inactive-in-hierarchy.
    void ActivateTree(GameObject& root);
    void DestroyTreeNow(GameObject& object);

    struct Invocation {
        HandleId owner;
        const MethodInfo* method;
        double at;
        float repeat;  // <= 0: once
        bool live;     // false once run (if once) or cancelled; swept after the pass
    };
    // Held by every walk that calls into game code; the last one out applies deferred removals.
    class WalkLock {
      public:
        explicit WalkLock(Engine& e) : e_(e) { ++e_.walkDepth_; }
        ~WalkLock() {
            if (--e_.walkDepth_ == 0 && !e_.detach_.empty()) e_.ApplyDetach();
        }
        WalkLock(const WalkLock&) = delete;
        WalkLock& operator=(const WalkLock&) = delete;

      private:
        Engine& e_;
    };
    struct DelayedDestroy {
        HandleId target;
        double at;
    };
    using List = std::vector<Component*>;

    void Activate(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Awake(Component& c);
    void JoinFrameLists(Component& c);
    void ApplyDetach();
    void AddTo(List& list, Component* c, int32_t& slot);
    void RemoveFrom(List& list, int32_t& slot, bool& dirty);
    void Compact(List& list, int32_t Component::*slot, bool& dirty);
    void RunStarts();
    // The hook is a template argument: each list's walk makes a plain virtual call.
    template <void (Component::*hook)()>
    void RunList(List& list, int32_t Component::*slot, bool& dirty);
    void RunInvokes();
    void SweepInvokes();
    void RunDelayedDestroys();
    void CollectActivation(GameObject& object, bool parentActive, std::vector<GameObject*>& on,
                           std::vector<GameObject*>& off);
    GameObject& CopyInactive(const GameObject& original, Transform* parent,
                             bool worldPositionStays);
    void CopyTree(const GameObject& from, GameObject& to,
                  std::vector<std::pair<HandleId, HandleId>>& map);
    // Keeps of `found` what a walk of the loaded scenes would meet, in the walk's order.
    void InTreeOrder(std::vector<Component*>& found, bool includeInactive);
    // Appends c's place in the walk: scene, root, child indices, component index. False when
    // the walk would not meet it.
    bool TreeKey(const Component& c, bool includeInactive, const std::vector<Scene*>& scenes,
                 std::vector<uint32_t>& keys) const;

    EngineOptions options_;
    ComponentIndex componentIndex_;  // before every member that holds components: freed last
    TimeState time_;
    InputState input_;
    RoutineScheduler routines_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<NavigationSystem> navigation_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;

    List updateList_, fixedList_, lateList_, startList_;
    bool updateDirty_ = false, fixedDirty_ = false, lateDirty_ = false, startDirty_ = false;
    std::vector<Invocation> invokes_;
    bool invokesDirty_ = false;    // some entries are dead: sweep when no pass is running
    bool invokesWalking_ = false;  // a pass over invokes_ is running
    std::vector<DelayedDestroy> destroys_;
    std::vector<HandleId> destroyNow_;
    std::vector<HandleId> detach_;  // torn down during a walk, removed when it ends
    int walkDepth_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t physicsSteps_ = 0;
    bool presentation_ = true;
    static inline Engine* current_ = nullptr;  // the newest engine alive
    Engine* previous_ = nullptr;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) {
    std::vector<Component*> found;
    componentIndex_.Collect<T>(found);
    InTreeOrder(found, includeInactive);
    return found.empty() ? nullptr : ComponentAs<T>(found.front());
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) {
    std::vector<Component*> found;
    componentIndex_.Collect<T>(found);
    InTreeOrder(found, includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found)
        out.push_back(ComponentAs<T>(c));
    return out;
}

// The free functions game code calls, on the current engine.
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::current().Instantiate(original, parent);
}
inline GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return Engine::current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(GameObject& object, float delaySeconds = 0) {
    Engine::current().Destroy(object, delaySeconds);
}
inline void Destroy(Component& component, float delaySeconds = 0) {
    Engine::current().Destroy(component, delaySeconds);
}
inline void DontDestroyOnLoad(GameObject& object) {
    Engine::current().DontDestroyOnLoad(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::current().FindObjectOfType<T>(includeInactive);
}

}  // namespace isle
