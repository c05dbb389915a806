#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scenes/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace isle {

namespace {
Engine*& currentEngine() {
    static Engine* e = nullptr;
    return e;
}
}  // namespace

Engine& Engine::current() {
    assert(currentEngine() && "no engine is running");
    return *currentEngine();
}
Engine* Engine::currentOrNull() {
    return currentEngine();
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    previous_ = currentEngine();
    currentEngine() = this;
    Random::InitState(options_.seed);
    if (options_.dataDir.empty()) {
        prefs_ = std::make_unique<PreferenceStore>();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        prefs_ = std::make_unique<PreferenceStore>(options_.dataDir / "prefs.sqlite");
    }
    std::filesystem::path sceneDir = options_.sceneDir.empty()
                                         ? std::filesystem::path(ISLE_SOURCE_DIR) / "scenes"
                                         : options_.sceneDir;
    navigation_ = std::make_unique<NavigationSystem>();
    audio_ = std::make_unique<AudioSystem>();
    physics_ = std::make_unique<PhysicsWorld>();
    ui_ = std::make_unique<UiSystem>();
    scenes_ = std::make_unique<SceneManager>(*this, sceneDir);
}

Engine::~Engine() {
    // Scenes first, with their disable and destroy calls, while every facility still exists.
    scenes_.reset();
    prefs_->Save();
    prefs_->WaitIdle();
    ui_.reset();
    physics_.reset();
    audio_.reset();
    navigation_.reset();
    prefs_.reset();
    currentEngine() = previous_;
}

// ---------------------------------------------------------------------------------------
// The frame

void Engine::Step(float realSeconds) {
    if (!(realSeconds >= 0)) realSeconds = 0;

    // 1. Scene loads asked for in the previous frame.
    scenes_->ApplyPending();

    // 2. Clocks.
    time_.BeginFrame(realSeconds);
    routines_.BeginFrame(time_.frameCount);

    // 3. Input: pointer events of the user interface.
    ui_->DispatchPointer(input_);

    // 4. First-frame calls.
    RunStarts();

    // 5. Physics steps at the fixed step, on scaled time.
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        routines_.BeginPhysicsStep(++physicsSteps_);
        time_.inFixedStep = true;
        RunList(fixedList_, &Component::FixedUpdate, &Component::fixedSlot_, fixedDirty_);
        physics_->Step(time_.fixedDeltaTime);
        routines_.ResumePhysicsStep();
        time_.inFixedStep = false;
        // A long frame does not snowball into ever more steps.
        if (++steps >= 8) {
            fixedAccumulator_ = 0;
            break;
        }
    }

    // 6. Per-frame calls.
    RunStarts();  // components enabled during the physics steps
    RunList(updateList_, &Component::Update, &Component::updateSlot_, updateDirty_);

    // 7. Delayed calls, then routines.
    RunInvokes();
    routines_.ResumeFrame(time_.time, time_.unscaledTime);

    // 8. Navigation and audio.
    navigation_->Update(time_.deltaTime);
    audio_->Advance(time_.unscaledDeltaTime);

    // 9. Late per-frame calls.
    RunList(lateList_, &Component::LateUpdate, &Component::lateSlot_, lateDirty_);

    // 10. End of frame.
    routines_.ResumeEndOfFrame();

    // 11. Deferred destruction.
    RunDelayedDestroys();

    // 12. Input flags and the store's timed flush.
    input_.EndFrame();
    prefs_->Tick(time_.unscaledDeltaTime);
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Step(frameSeconds);
}

void Engine::RunSeconds(float seconds, float frameSeconds) {
    RunFrames(static_cast<int>(std::lround(seconds / frameSeconds)), frameSeconds);
}

void Engine::RunList(List& list, void (Component::*hook)(), int32_t Component::*slot, bool& dirty) {
    // Components enabled during the walk are appended and wait for the next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) (c->*hook)();
    Compact(list, slot, dirty);
}

void Engine::RunStarts() {
    // Start calls may enable, disable or destroy other components: the batch is taken out of
    // the list first (slots cleared) and read through handles.
    while (!startList_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.reserve(startList_.size());
        for (Component* c : startList_) {
            if (!c) continue;
            c->startSlot_ = -1;
            batch.emplace_back(c);
        }
        startList_.clear();
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c || c->started_ || !c->enabledState_) continue;
            c->started_ = true;
            c->Start();
        }
    }
    startDirty_ = false;
}

void Engine::AddTo(List& list, Component* c, int32_t& slot) {
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(c);
}

void Engine::RemoveFrom(List& list, int32_t& slot, bool& dirty) {
    if (slot < 0) return;
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    dirty = true;
}

void Engine::Compact(List& list, int32_t Component::*slot, bool& dirty) {
    if (!dirty) return;
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*slot = static_cast<int32_t>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
    dirty = false;
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void Engine::Awake(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    c.Awake();
}

void Engine::Enable(Component& c) {
    if (c.enabledState_) return;
    c.enabledState_ = true;
    c.OnEnable();
    // OnEnable may have switched it off again.
    if (!c.enabledState_) return;
    const ClassInfo& info = c.classInfo();
    if (info.hasUpdate) AddTo(updateList_, &c, c.updateSlot_);
    if (info.hasFixedUpdate) AddTo(fixedList_, &c, c.fixedSlot_);
    if (info.hasLateUpdate) AddTo(lateList_, &c, c.lateSlot_);
    if (!c.started_) AddTo(startList_, &c, c.startSlot_);
}

void Engine::Disable(Component& c) {
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    RemoveFrom(updateList_, c.updateSlot_, updateDirty_);
    RemoveFrom(fixedList_, c.fixedSlot_, fixedDirty_);
    RemoveFrom(lateList_, c.lateSlot_, lateDirty_);
    RemoveFrom(startList_, c.startSlot_, startDirty_);
    c.OnDisable();
}

void Engine::AttachComponent(GameObject& object, Component& c) {
    if (!object.activeInHierarchy_) return;
    Awake(c);
    if (c.enabled_ && object.activeInHierarchy_ && !c.destroyed_) Enable(c);
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.owner_ || !c.owner_->activeInHierarchy_ || c.destroyed_) return;
    if (enabled) {
        Awake(c);
        Enable(c);
    } else {
        Disable(c);
    }
}

void Engine::CollectActivation(GameObject& o, bool parentActive, std::vector<GameObject*>& on,
                               std::vector<GameObject*>& off) {
    bool now = parentActive && o.activeSelf_ && !o.isTemplate_;
    if (now == o.activeInHierarchy_) return;  // the subtree below keeps its state
    o.activeInHierarchy_ = now;
    (now ? on : off).push_back(&o);
    for (auto& child : o.transform_.children_)
        CollectActivation(*child, now, on, off);
}

void Engine::SetObjectActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    if (object.isTemplate_) return;
    const Transform* p = object.transform_.parent();
    bool parentActive = p ? p->gameObject().activeInHierarchy_ : object.scene_ != nullptr;
    std::vector<GameObject*> on, off;
    // Flags first for the whole subtree, then the calls, parents before children.
    CollectActivation(object, parentActive, on, off);
    std::vector<Ref<GameObject>> refs(on.begin(), on.end());
    for (auto& r : refs) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            Awake(c);
            if (c.enabled_ && o->activeInHierarchy_) Enable(c);
        }
    }
    std::vector<Ref<GameObject>> offRefs(off.begin(), off.end());
    for (auto& r : offRefs) {
        GameObject* o = r.get();
        if (!o || o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            Disable(c);
            routines_.StopAll(c);
        }
    }
}

void Engine::ActivateTree(GameObject& root) {
    // Built inactive-in-hierarchy (a loaded scene, a fresh copy): bring it up as if switched on.
    bool self = root.activeSelf_;
    root.activeSelf_ = false;
    root.activeInHierarchy_ = false;
    SetObjectActive(root, self);
}

// ---------------------------------------------------------------------------------------
// Objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *obj;
    if (parent) {
        ref.scene_ = parent->gameObject().scene_;
        ref.transform_.parent_ = parent;
        parent->children_.push_back(std::move(obj));
        ref.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        scenes_->active().AddRoot(std::move(obj));
        ref.activeInHierarchy_ = true;
    }
    return ref;
}

void Engine::CopyTree(const GameObject& from, GameObject& to,
                      std::vector<std::pair<HandleId, HandleId>>& map) {
    to.name = from.name;
    to.tag = from.tag;
    to.layer = from.layer;
    to.activeSelf_ = from.activeSelf_;
    to.transform_.localPosition = from.transform_.localPosition;
    to.transform_.localRotation = from.transform_.localRotation;
    to.transform_.localScale = from.transform_.localScale;
    map.emplace_back(from.handle(), to.handle());
    for (const auto& c : from.components_) {
        const ClassInfo& info = c->classInfo();
        if (!info.create) continue;
        std::unique_ptr<Component> copy = info.create();
        copy->SetClassInfo(info);
        for (const FieldBase* f : info.AllFields())
            f->Copy(*copy, *c);
        copy->enabled_ = c->enabled_;
        map.emplace_back(c->handle(), copy->handle());
        copy->owner_ = &to;
        to.components_.push_back(std::move(copy));
    }
    for (const auto& child : from.transform_.children_) {
        auto childCopy = std::make_unique<GameObject>(child->name);
        GameObject& cc = *childCopy;
        cc.transform_.parent_ = &to.transform_;
        cc.scene_ = to.scene_;
        to.transform_.children_.push_back(std::move(childCopy));
        CopyTree(*child, cc, map);
    }
}

namespace {
class Rewire final : public RefVisitor {
  public:
    explicit Rewire(std::vector<std::pair<HandleId, HandleId>>& map) : map_(map) {
        std::sort(map_.begin(), map_.end(), [](auto& a, auto& b) {
            return a.first.index != b.first.index ? a.first.index < b.first.index
                                                  : a.first.generation < b.first.generation;
        });
    }
    void Visit(HandleId& id) override {
        auto it = std::lower_bound(map_.begin(), map_.end(), id, [](auto& e, const HandleId& v) {
            return e.first.index != v.index ? e.first.index < v.index
                                            : e.first.generation < v.generation;
        });
        if (it != map_.end() && it->first == id) id = it->second;
    }

  private:
    std::vector<std::pair<HandleId, HandleId>>& map_;
};
}  // namespace

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent,
                                bool worldPositionStays) {
    GameObject& copy = CopyInactive(original, parent, worldPositionStays);
    ActivateTree(copy);
    return copy;
}

GameObject& Engine::CopyInactive(const GameObject& original, Transform* parent,
                                 bool worldPositionStays) {
    auto root = std::make_unique<GameObject>(original.name);
    GameObject& copy = *root;
    std::vector<std::pair<HandleId, HandleId>> map;
    Scene& scene =
        parent && parent->gameObject().scene_ ? *parent->gameObject().scene_ : scenes_->active();
    copy.scene_ = &scene;
    CopyTree(original, copy, map);
    // Everything in the copy that pointed into the original now points into the copy.
    Rewire rewire(map);
    std::vector<GameObject*> stack{&copy};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &scene;
        for (auto& c : o->components_)
            for (const FieldBase* f : c->classInfo().AllFields())
                f->VisitRefs(*c, rewire);
        for (auto& ch : o->transform_.children_)
            stack.push_back(ch.get());
    }
    Vector3 worldPos = original.transform_.position();
    Quaternion worldRot = original.transform_.rotation();
    if (parent) {
        copy.transform_.parent_ = parent;
        parent->children_.push_back(std::move(root));
        if (worldPositionStays) {
            copy.transform_.SetPosition(worldPos);
            copy.transform_.SetRotation(worldRot);
        }
    } else {
        scene.AddRoot(std::move(root));
        if (!original.isTemplate_) {
            copy.transform_.localPosition = worldPos;
            copy.transform_.localRotation = worldRot;
        }
    }
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    // Placed before it wakes, as the copy's creation calls may read where they stand.
    GameObject& copy = CopyInactive(original, parent, false);
    copy.transform_.SetPosition(position);
    copy.transform_.SetRotation(rotation);
    ActivateTree(copy);
    return copy;
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
    if (object.destroying_) return;
    if (delaySeconds > 0) {
        destroys_.push_back({object.handle(), time_.time + delaySeconds});
        return;
    }
    object.destroying_ = true;
    destroyNow_.push_back(object.handle());
}

void Engine::Destroy(Component& component) {
    if (component.destroyed_) return;
    destroyNow_.push_back(component.handle());
}

void Engine::RunDelayedDestroys() {
    for (size_t i = 0; i < destroys_.size();) {
        if (destroys_[i].at <= time_.time) {
            if (auto* o = static_cast<GameObject*>(HandleTable::Resolve(destroys_[i].target)))
                Destroy(*o);
            destroys_[i] = destroys_.back();
            destroys_.pop_back();
        } else {
            ++i;
        }
    }
    // Destruction may destroy more (OnDestroy calling Destroy): loop until settled.
    while (!destroyNow_.empty()) {
        std::vector<HandleId> batch;
        batch.swap(destroyNow_);
        for (HandleId id : batch) {
            Object* target = HandleTable::Resolve(id);
            if (!target) continue;
            if (auto* o = dynamic_cast<GameObject*>(target))
                DestroyImmediate(*o);
            else if (auto* c = dynamic_cast<Component*>(target))
                DestroyImmediate(*c);
        }
    }
}

void Engine::DestroyTreeNow(GameObject& object) {
    // Disable calls first, children before their parent, then destroy calls.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        o->destroying_ = true;
        for (auto& ch : o->transform_.children_)
            stack.push_back(ch.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (auto& c : (*it)->components_) {
            Disable(*c);
            routines_.StopAll(*c);
            CancelInvokes(*c, "");
        }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (auto& c : (*it)->components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
            routines_.StopAll(*c);  // OnDestroy may have started one
        }
}

void Engine::DestroyImmediate(GameObject& object) {
    Ref<GameObject> ref(object);
    DestroyTreeNow(object);
    if (!ref) return;
    if (Transform* p = object.transform_.parent_) {
        auto& kids = p->children_;
        auto it =
            std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == &object; });
        if (it != kids.end()) {
            std::unique_ptr<GameObject> doomed = std::move(*it);
            kids.erase(it);
        }
    } else if (object.scene_) {
        std::unique_ptr<GameObject> doomed = object.scene_->DetachRoot(object);
    }
}

void Engine::DestroyImmediate(Component& c) {
    if (c.destroyed_) return;
    Disable(c);
    routines_.StopAll(c);
    CancelInvokes(c, "");
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& k) { return k.get() == &c; });
    if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object.transform_.root().gameObject();
    Scene& persistent = scenes_->persistent();
    if (root->scene_ == &persistent || !root->scene_) return;
    std::unique_ptr<GameObject> moved = root->scene_->DetachRoot(*root);
    if (!moved) return;
    std::vector<GameObject*> stack{moved.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &persistent;
        for (auto& ch : o->transform_.children_)
            stack.push_back(ch.get());
    }
    persistent.AddRoot(std::move(moved));
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    std::vector<GameObject*> stack;
    for (Scene* s : scenes_->loaded()) {
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!includeInactive && !o->activeInHierarchy()) continue;
            fn(*o);
            auto& kids = o->transform_.children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back(it->get());
        }
    }
}

GameObject* Engine::Find(std::string_view name) {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.name == name) found = &o;
    });
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.tag == tag) found = &o;
    });
    return found;
}

// ---------------------------------------------------------------------------------------
// Delayed calls by name

void Engine::AddInvoke(Component& owner, std::string_view method, float delay, float repeat) {
    const MethodInfo* m = owner.classInfo().FindMethod(method);
    if (!m) {
        Log::Error("Invoke: " + owner.classInfo().name + " has no operation \"" +
                   std::string(method) + "\"");
        return;
    }
    invokes_.push_back({owner.handle(), m, time_.time + std::max(0.0f, delay), repeat});
}

void Engine::CancelInvokes(const Component& owner, std::string_view method) {
    std::erase_if(invokes_, [&](const Invocation& i) {
        return i.owner == owner.handle() && (method.empty() || i.method->name == method);
    });
}

bool Engine::IsInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& i) {
        return i.owner == owner.handle() && (method.empty() || i.method->name == method);
    });
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    invokeScratch_.clear();
    invokeScratch_.swap(invokes_);
    // Calls made while running go to invokes_; those due now are run in order of making.
    for (size_t i = 0; i < invokeScratch_.size(); ++i) {
        Invocation inv = invokeScratch_[i];
        auto* owner = static_cast<Component*>(HandleTable::Resolve(inv.owner));
        if (!owner) continue;
        if (inv.at > time_.time) {
            invokes_.push_back(inv);
            continue;
        }
        if (inv.repeat > 0)
            invokes_.push_back({inv.owner, inv.method, inv.at + inv.repeat, inv.repeat});
        inv.method->call(*owner, {});
    }
    invokeScratch_.clear();
}

// ---------------------------------------------------------------------------------------
// Time and input faces

void TimeState::BeginFrame(float realSeconds) {
    unscaledDeltaTime = std::min(realSeconds, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
    ++frameCount;
}

float Time::deltaTime() {
    const TimeState& t = Engine::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().time().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(Engine::current().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::current().time().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return unscaledTime();
}
float Time::fixedDeltaTime() {
    return Engine::current().time().fixedDeltaTime;
}
float Time::timeScale() {
    return Engine::current().time().timeScale;
}
void Time::SetTimeScale(float s) {
    Engine::current().time().timeScale = s > 0 ? s : 0;
}
int Time::frameCount() {
    return static_cast<int>(Engine::current().time().frameCount);
}
int Time::targetFrameRate() {
    return Engine::current().time().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Engine::current().time().targetFrameRate = fps;
}

}  // namespace isle
