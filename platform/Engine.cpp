#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace isle {

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    previous_ = current_;
    current_ = this;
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
    // A drawer's layout shows the scene before the load, not the one loaded.
    scenes_->sceneActivated.Subscribe([this](Scene&) { ui_->ForgetPaintLayout(); });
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
    current_ = previous_;
}

// ---------------------------------------------------------------------------------------
// The frame

void Engine::Step(float realSeconds) {
    if (!(realSeconds >= 0)) realSeconds = 0;

    // 1. Scene loads asked for in the previous frame.
    scenes_->ApplyPending();

    // 2. Clocks.
    time_.BeginFrame(realSeconds);
    routines_.BeginFrame();

    // 3. Input: pointer events of the user interface.
    {
        WalkLock lock(*this);
        ui_->DispatchPointer(input_);
    }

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
        RunList<&Component::FixedUpdate>(fixedList_, &Component::fixedSlot_, fixedDirty_);
        {
            WalkLock lock(*this);
            physics_->Step(time_.fixedDeltaTime);
            routines_.ResumePhysicsStep();
        }
        time_.inFixedStep = false;
        // A long frame does not snowball into ever more steps.
        if (++steps >= 8) {
            fixedAccumulator_ = 0;
            break;
        }
    }

    // 6. Per-frame calls.
    RunStarts();  // components enabled during the physics steps
    RunList<&Component::Update>(updateList_, &Component::updateSlot_, updateDirty_);

    // 7. Delayed calls, then routines.
    RunInvokes();
    {
        WalkLock lock(*this);
        routines_.ResumeFrame(time_.time, time_.realtimeSinceStartup);
    }

    // 8. Navigation and audio.
    {
        WalkLock lock(*this);
        navigation_->Update(time_.deltaTime);
        audio_->Advance(time_.unscaledDeltaTime);
    }

    // 9. Late per-frame calls.
    RunList<&Component::LateUpdate>(lateList_, &Component::lateSlot_, lateDirty_);

    // 10. End of frame.
    {
        WalkLock lock(*this);
        routines_.ResumeEndOfFrame();
    }

    // 11. Deferred destruction.
    RunDelayedDestroys();

    // 12. Input flags and the store's timed flush (on its own clock, and on play time).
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

template <void (Component::*hook)()>
void Engine::RunList(List& list, int32_t Component::*slot, bool& dirty) {
    // Components that join during the walk are appended and wait for the next frame; those
    // that leave are nulled, so the walk never loses its place.
    WalkLock lock(*this);
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) (c->*hook)();
    Compact(list, slot, dirty);
}

void Engine::RunStarts() {
    // The one place a first-frame call runs. Start calls may enable, disable or destroy other
    // components: the batch is taken out of the list first (slots cleared) and read through
    // handles. Only after its Start does a component join the fixed, per-frame and late lists.
    WalkLock lock(*this);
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
            if (!c || c->started_ || !c->enabledState_ || c->destroyed_) continue;
            c->started_ = true;
            c->Start();
            if (c->enabledState_ && !c->destroyed_) JoinFrameLists(*c);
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

void Engine::Activate(Component& c) {
    // The one step every path takes for a component whose object is active in the hierarchy:
    // its creation call once, then its enable call if it is switched on. The creation call may
    // switch the object off, disable or destroy the component: each is checked after it.
    if (c.destroyed_ || !c.owner_ || !c.owner_->activeInHierarchy_) return;
    Awake(c);
    if (c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy_) Enable(c);
}

void Engine::Enable(Component& c) {
    if (c.enabledState_) return;
    c.enabledState_ = true;
    c.OnEnable();
    // OnEnable may have switched it off again.
    if (!c.enabledState_ || c.destroyed_) return;
    if (c.started_)
        JoinFrameLists(c);
    else
        AddTo(startList_, &c, c.startSlot_);
}

void Engine::JoinFrameLists(Component& c) {
    const ClassInfo& info = c.classInfo();
    if (info.hasUpdate) AddTo(updateList_, &c, c.updateSlot_);
    if (info.hasFixedUpdate) AddTo(fixedList_, &c, c.fixedSlot_);
    if (info.hasLateUpdate) AddTo(lateList_, &c, c.lateSlot_);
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

void Engine::AttachComponent(GameObject&, Component& c) {
    WalkLock lock(*this);
    Activate(c);
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.owner_ || !c.owner_->activeInHierarchy_ || c.destroyed_) return;
    WalkLock lock(*this);
    if (enabled)
        Activate(c);
    else
        Disable(c);
}

void Engine::CollectActivation(GameObject& o, bool parentActive, std::vector<GameObject*>& on,
                               std::vector<GameObject*>& off) {
    bool now = parentActive && o.activeSelf_ && !o.isTemplate_ && !o.dead_;
    if (now == o.activeInHierarchy_) return;  // the subtree below keeps its state
    o.activeInHierarchy_ = now;
    (now ? on : off).push_back(&o);
    for (auto& child : o.transform_.children_)
        CollectActivation(*child, now, on, off);
}

void Engine::RefreshActivation(GameObject& object) {
    // The one propagation of activation: switching an object, moving it under another parent,
    // a fresh copy and a loaded scene all come here. Flags first for the whole subtree, then
    // the calls, parents before children; a creation call that switches its own object off
    // ends the calls of that object's later components.
    const Transform* p = object.transform_.parent();
    bool parentActive = p ? p->gameObject().activeInHierarchy_ : object.scene_ != nullptr;
    std::vector<GameObject*> on, off;
    CollectActivation(object, parentActive, on, off);
    if (on.empty() && off.empty()) return;
    WalkLock lock(*this);  // removals wait until the walk ends
    std::vector<Ref<GameObject>> onRefs(on.begin(), on.end()), offRefs(off.begin(), off.end());
    for (const Ref<GameObject>& r : onRefs)
        for (size_t i = 0; r && i < r->components_.size() && r->activeInHierarchy_; ++i)
            Activate(*r->components_[i]);
    for (const Ref<GameObject>& r : offRefs)
        for (size_t i = 0; r && i < r->components_.size() && !r->activeInHierarchy_; ++i) {
            Component& c = *r->components_[i];
            Disable(c);
            routines_.StopAll(c);
        }
}

void Engine::SetObjectActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    if (object.isTemplate_) return;
    RefreshActivation(object);
}

void Engine::ActivateTree(GameObject& root) {
    // Built inactive-in-hierarchy (a loaded scene, a fresh copy): bring it up.
    RefreshActivation(root);
}

// ---------------------------------------------------------------------------------------
// Objects

Scene& Engine::activeScene() {
    return scenes_->active();
}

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
        if (c->destroyed_) continue;
        const ClassInfo& info = c->classInfo();
        if (!info.create) {
            // Registration already said so; a copy that quietly lacks a part is worse.
            Log::Error("Instantiate: " + info.name +
                       " cannot be copied (it has no default constructor); the copy of \"" +
                       from.name + "\" lacks it");
            continue;
        }
        std::unique_ptr<Component> copy = info.create();
        copy->SetClassInfo(info);
        for (const FieldBase* f : info.AllFields())
            f->Copy(*copy, *c);
        copy->enabled_ = c->enabled_;
        map.emplace_back(c->handle(), copy->handle());
        copy->owner_ = &to;
        to.components_.push_back(std::move(copy));
        to.NoteAttached(*to.components_.back());
    }
    for (const auto& child : from.transform_.children_) {
        if (child->dead_) continue;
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

void Engine::Destroy(Component& component, float delaySeconds) {
    if (component.destroyed_) return;
    if (delaySeconds > 0)
        destroys_.push_back({component.handle(), time_.time + delaySeconds});
    else
        destroyNow_.push_back(component.handle());
}

void Engine::RunDelayedDestroys() {
    for (size_t i = 0; i < destroys_.size();) {
        if (destroys_[i].at <= time_.time) {
            destroyNow_.push_back(destroys_[i].target);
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
    // Disable calls first, children before their parent, then destroy calls. Components a
    // call adds to a dying object are torn down with it.
    WalkLock lock(*this);
    std::vector<Ref<GameObject>> order;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.emplace_back(o);
        o->destroying_ = true;
        for (auto& ch : o->transform_.children_)
            stack.push_back(ch.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (size_t i = 0; *it && i < (*it)->components_.size(); ++i) {
            Component& c = *(*it)->components_[i];
            if (c.destroyed_) continue;
            Disable(c);
            routines_.StopAll(c);
            CancelInvokes(c, "");
        }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (size_t i = 0; *it && i < (*it)->components_.size(); ++i) {
            Component& c = *(*it)->components_[i];
            if (c.destroyed_) continue;
            Disable(c);
            c.destroyed_ = true;
            (*it)->NoteDestroyed(c);
            if (c.awoken_) c.OnDestroy();
            routines_.StopAll(c);  // OnDestroy may have started one
        }
    // From here on every walk and look-up passes the subtree by.
    for (const Ref<GameObject>& o : order)
        if (o) {
            o->dead_ = true;
            o->activeInHierarchy_ = false;
        }
}

void Engine::DestroyImmediate(GameObject& object) {
    WalkLock lock(*this);
    DestroyTreeNow(object);
    detach_.push_back(object.handle());  // removed as the lock is released
}

void Engine::DestroyImmediate(Component& c) {
    if (c.destroyed_) return;
    WalkLock lock(*this);
    Disable(c);
    routines_.StopAll(c);
    CancelInvokes(c, "");
    c.destroyed_ = true;
    c.owner_->NoteDestroyed(c);
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(c);
    detach_.push_back(c.handle());
}

void Engine::ApplyDetach() {
    // The safe point: no walk is in progress. Objects and components torn down during the
    // walks leave the tree and are freed.
    while (!detach_.empty()) {
        std::vector<HandleId> batch;
        batch.swap(detach_);
        {
            // Whatever was added to a dying subtree after its teardown is torn down too.
            WalkLock lock(*this);
            for (HandleId id : batch)
                if (auto* o = dynamic_cast<GameObject*>(HandleTable::Resolve(id)))
                    DestroyTreeNow(*o);
        }
        for (HandleId id : batch) {
            Object* target = HandleTable::Resolve(id);
            if (auto* o = dynamic_cast<GameObject*>(target)) {
                std::unique_ptr<GameObject> doomed;
                if (Transform* p = o->transform_.parent_) {
                    auto& kids = p->children_;
                    auto it = std::find_if(kids.begin(), kids.end(),
                                           [&](auto& k) { return k.get() == o; });
                    if (it != kids.end()) {
                        doomed = std::move(*it);
                        kids.erase(it);
                    }
                } else if (o->scene_) {
                    doomed = o->scene_->DetachRoot(*o);
                }
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                auto& list = c->owner_->components_;
                auto it =
                    std::find_if(list.begin(), list.end(), [&](auto& k) { return k.get() == c; });
                if (it != list.end()) {
                    std::unique_ptr<Component> doomed = std::move(*it);
                    list.erase(it);
                }
            }
        }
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
            if (o->dead_ || (!includeInactive && !o->activeInHierarchy())) continue;
            fn(*o);
            auto& kids = o->transform_.children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back(it->get());
        }
    }
}

void Engine::InTreeOrder(std::vector<Component*>& found, bool includeInactive) {
    if (found.empty()) return;
    const std::vector<Scene*> scenes = scenes_->loaded();
    struct Entry {
        Component* c;
        uint32_t begin, end;  // its key in `keys`
    };
    std::vector<uint32_t> keys;
    std::vector<Entry> entries;
    entries.reserve(found.size());
    for (Component* c : found) {
        if (c->destroyed_ || (!includeInactive && !c->enabled_)) continue;
        const auto begin = static_cast<uint32_t>(keys.size());
        if (TreeKey(*c, includeInactive, scenes, keys))
            entries.push_back({c, begin, static_cast<uint32_t>(keys.size())});
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(keys.begin() + a.begin, keys.begin() + a.end,
                                            keys.begin() + b.begin, keys.begin() + b.end);
    });
    found.clear();
    for (const Entry& e : entries)
        found.push_back(e.c);
}

bool Engine::TreeKey(const Component& c, bool includeInactive, const std::vector<Scene*>& scenes,
                     std::vector<uint32_t>& keys) const {
    // Built leaf first, then reversed. Below the root, a child's index is stored plus one and
    // an object's own components behind a 0, so an object's components sort before its
    // children's, as the walk meets them.
    const size_t begin = keys.size();
    const GameObject* o = c.owner_;
    const auto& own = o->components_;
    const auto at = std::find_if(own.begin(), own.end(), [&](auto& k) { return k.get() == &c; });
    keys.push_back(static_cast<uint32_t>(at - own.begin()));
    keys.push_back(0);
    auto refuse = [&] {
        keys.resize(begin);
        return false;
    };
    for (;;) {
        if (o->dead_ || (!includeInactive && !o->activeInHierarchy_)) return refuse();
        const Transform* parent = o->transform_.parent_;
        if (!parent) break;
        const auto& kids = parent->children_;
        const auto it =
            std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == o; });
        if (it == kids.end()) return refuse();
        keys.push_back(static_cast<uint32_t>(it - kids.begin()) + 1);
        o = &parent->gameObject();
    }
    // A root of a loaded scene (its own first): templates, scenes being checked and objects
    // on their way out are not.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t s = 0; s < scenes.size(); ++s) {
            if ((pass == 0) != (scenes[s] == o->scene_)) continue;
            const auto& roots = scenes[s]->roots();
            const auto it =
                std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == o; });
            if (it == roots.end()) continue;
            keys.push_back(static_cast<uint32_t>(it - roots.begin()));
            keys.push_back(static_cast<uint32_t>(s));
            std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(begin), keys.end());
            return true;
        }
    return refuse();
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
//
// One list, walked in place: calls made during a pass are appended (and wait for a later
// pass), cancelled ones are marked and swept after it, so a call cancelled by an earlier one
// in the same pass never runs and IsInvoking reads the list as it stands.

void Engine::AddInvoke(Component& owner, std::string_view method, float delay, float repeat) {
    if (owner.destroyed_) return;
    const MethodInfo* m = owner.classInfo().FindMethod(method);
    if (!m) {
        Log::Error("Invoke: " + owner.classInfo().name + " has no operation \"" +
                   std::string(method) + "\"");
        return;
    }
    invokes_.push_back({owner.handle(), m, time_.time + std::max(0.0f, delay), repeat, true});
}

void Engine::CancelInvokes(const Component& owner, std::string_view method) {
    for (Invocation& i : invokes_)
        if (i.live && i.owner == owner.handle() && (method.empty() || i.method->name == method)) {
            i.live = false;
            invokesDirty_ = true;
        }
    if (invokesDirty_ && !invokesWalking_) SweepInvokes();
}

bool Engine::IsInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& i) {
        return i.live && i.owner == owner.handle() && (method.empty() || i.method->name == method);
    });
}

void Engine::SweepInvokes() {
    std::erase_if(invokes_, [](const Invocation& i) { return !i.live; });
    invokesDirty_ = false;
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    WalkLock lock(*this);
    invokesWalking_ = true;
    // Those due now run in order of making; indices stay put while the pass runs.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        Invocation& inv = invokes_[i];
        if (!inv.live || inv.at > time_.time) continue;
        auto* owner = static_cast<Component*>(HandleTable::Resolve(inv.owner));
        const MethodInfo* method = inv.method;
        if (!owner) {
            inv.live = false;
            invokesDirty_ = true;
            continue;
        }
        if (inv.repeat > 0) {
            inv.at += inv.repeat;
        } else {
            inv.live = false;  // a one-time call no longer counts as invoking while it runs
            invokesDirty_ = true;
        }
        method->call(*owner, {});  // may append to invokes_: `inv` is not used after this
    }
    invokesWalking_ = false;
    if (invokesDirty_) SweepInvokes();
}

// ---------------------------------------------------------------------------------------
// Time and input faces

void TimeState::BeginFrame(float realSeconds) {
    // The cap keeps one long frame from jumping the simulation; real time is never cut.
    realtimeSinceStartup += realSeconds;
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
    return static_cast<float>(Engine::current().time().realtimeSinceStartup);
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
