#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace isle {

namespace {

void VisitGraphics(GameObject& o, const std::function<void(Graphic&)>& fn) {
    for (size_t i = 0; i < o.components().size(); ++i)
        if (auto* g = ComponentAs<Graphic>(o.components()[i].get()); g && g->isActiveAndEnabled())
            fn(*g);
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (child.activeInHierarchy()) VisitGraphics(child, fn);
    }
}

// Topmost first: later siblings, then children over their parent, are drawn later.
void HitsInTree(GameObject& o, Vector2 screen, std::vector<Graphic*>& out, bool firstOnly) {
    Transform& t = o.transform();
    for (int i = t.childCount() - 1; i >= 0; --i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (child.activeInHierarchy()) HitsInTree(child, screen, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
    const auto& components = o.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* g = ComponentAs<Graphic>(it->get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsLaidOut(screen)) continue;
        out.push_back(g);
        if (firstOnly) return;
    }
}

bool HasHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && ComponentAs<PointerHandler>(c.get())) return true;
    return false;
}

// The object itself or the first one above it with a handler.
GameObject* HandlerAbove(GameObject* o) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (HasHandler(*o)) return o;
    return nullptr;
}

// Sends one event to every enabled handler on the object. The handlers are gathered
// first, since a handler may switch others on or off.
void Send(GameObject* o, void (PointerHandler::*event)(const PointerEvent&),
          const PointerEvent& e) {
    if (!o) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components())
        if (ComponentAs<PointerHandler>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        (ComponentAs<PointerHandler>(c)->*event)(e);
    }
}

void ChainOf(GameObject* o, std::vector<Ref<GameObject>>& chain) {
    chain.clear();
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        chain.emplace_back(o);
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const GameObject* o) {
    return std::any_of(chain.begin(), chain.end(),
                       [o](const Ref<GameObject>& r) { return r == o; });
}

}  // namespace

void UiSystem::Add(Canvas& canvas) {
    if (canvas.uiSlot_ >= 0) return;
    canvas.uiSlot_ = static_cast<int32_t>(canvases_.size());
    canvas.enableOrder_ = ++enableCounter_;
    canvases_.push_back(&canvas);
}

void UiSystem::Remove(Canvas& canvas) {
    if (canvas.uiSlot_ < 0) return;
    canvases_.erase(canvases_.begin() + canvas.uiSlot_);
    for (size_t i = static_cast<size_t>(canvas.uiSlot_); i < canvases_.size(); ++i)
        canvases_[i]->uiSlot_ = static_cast<int32_t>(i);
    canvas.uiSlot_ = -1;
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() const {
    drawOrder_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) drawOrder_.push_back(c);
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enableOrder_ < b->enableOrder_;
    });
    return drawOrder_;
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    return SortedCanvases();
}

// Returns how many rectangles changed; `visited` counts the rectangles laid out.
size_t UiSystem::LayoutTree(GameObject& o, Rect parent, Canvas& canvas, size_t& visited) {
    RectTransform* rt = o.GetComponent<RectTransform>();
    size_t changed = 0;
    if (rt) {
        ++visited;
        // Only the walk's own root is a root canvas: a canvas below it is part of this one.
        changed +=
            rt->ApplyLayoutIn(parent, &canvas, &o == &canvas.gameObject() ? &canvas : nullptr);
    }
    Rect own = rt ? rt->laidOutRect_ : Rect{};
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (child.activeInHierarchy()) changed += LayoutTree(child, own, canvas, visited);
    }
    return changed;
}

namespace {
Vector2 ScreenNow() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

void UiSystem::LayoutForPaint() const {
    Layout();
    paintLayout_ = true;
    paintScreen_ = ScreenNow();
}

void UiSystem::Layout() const {
    ++layoutPasses_;
    paintLayout_ = false;  // made in a frame: game code may change it before the frame ends
    size_t changed = 0, visited = 0;
    for (Canvas* c : SortedCanvases()) {
        c->ApplyScreenPlacement();
        changed += LayoutTree(c->gameObject(), {}, *c, visited);
    }
    // A pass that moved no rectangle over the same rectangles as the last pass leaves what
    // the pointer is over as it was (see DispatchPointer).
    if (changed > 0 || visited != laidOutCount_ || drawOrder_ != laidOutCanvases_) {
        ++layoutVersion_;
        laidOutCount_ = visited;
        laidOutCanvases_ = drawOrder_;
    }
}

void UiSystem::ForEachGraphic(const std::function<void(Graphic&)>& fn) const {
    for (Canvas* c : CanvasesInDrawOrder())
        VisitGraphics(c->gameObject(), fn);
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) const {
    Layout();
    std::vector<Graphic*> hits;
    const auto& canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        HitsInTree((*it)->gameObject(), screen, hits, false);
    return hits;
}

GameObject* UiSystem::TopmostAt(Vector2 screen) const {
    hitScratch_.clear();
    const auto& canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend() && hitScratch_.empty(); ++it)
        HitsInTree((*it)->gameObject(), screen, hitScratch_, true);
    return hitScratch_.empty() ? nullptr : &hitScratch_.front()->gameObject();
}

GameObject* UiSystem::HitTest(Vector2 screen) {
    Layout();
    return TopmostAt(screen);
}

bool UiSystem::IsPointerOverUI() const {
    Engine* e = Engine::currentOrNull();
    if (!e) return false;
    Layout();
    return TopmostAt(e->input().pointer()) != nullptr;
}

GameObject* UiSystem::hovered() const {
    return hoverChain_.empty() ? nullptr : hoverChain_.front().get();
}

GameObject* UiSystem::pressed() const {
    return press_.get();
}

void UiSystem::DispatchPointer(const InputState& input) {
    Vector2 pos = input.pointer();
    const bool pressing = input.buttonDownThisFrame() || input.buttonUpThisFrame();
    // The drawer's layout of the last frame stands when only input came since (the pointer does
    // not move rectangles; a resized screen does).
    const bool painted = paintLayout_ && paintScreen_ == ScreenNow();
    paintLayout_ = false;
    // A still pointer is over what it was over: no layout, no hit test, no enter or exit. With
    // the drawer's layout at hand, a rectangle it moved under the pointer is tested too.
    if (!pressing && hitValid_ && pos == hitPointer_ && (!painted || layoutVersion_ == hitLayout_))
        return;
    if (!painted) Layout();
    GameObject* hit = TopmostAt(pos);
    ++dispatchHitTests_;
    hitValid_ = true;
    hitPointer_ = pos;
    hitLayout_ = layoutVersion_;
    PointerEvent e{pos, pressPosition_, press_.get()};

    // Enter and exit: the objects the pointer left, then the ones it entered, innermost first.
    ChainOf(hit, nextChain_);
    hoverChain_.swap(nextChain_);  // nextChain_ now holds the previous one
    for (auto& r : nextChain_)
        if (GameObject* o = r.get(); o && !Contains(hoverChain_, o))
            Send(o, &PointerHandler::OnPointerExit, e);
    for (auto& r : hoverChain_)
        if (GameObject* o = r.get(); o && !Contains(nextChain_, o))
            Send(o, &PointerHandler::OnPointerEnter, e);

    // Press: the first handler from the hit upwards takes it.
    if (input.buttonDownThisFrame()) {
        press_ = HandlerAbove(hit);
        pressPosition_ = pos;
        e.pressPosition = pos;
        e.pointerPress = press_.get();
        Send(press_.get(), &PointerHandler::OnPointerDown, e);
    }

    // Release: up to the pressed object wherever the pointer is, a click if still over it.
    if (input.buttonUpThisFrame() && press_) {
        Ref<GameObject> pressedObject = press_;
        press_ = nullptr;
        e.pointerPress = pressedObject.get();
        Send(pressedObject.get(), &PointerHandler::OnPointerUp, e);
        // The up call may have changed what is under the pointer.
        Layout();
        GameObject* over = HandlerAbove(TopmostAt(pos));
        if (over && over == pressedObject.get()) Send(over, &PointerHandler::OnPointerClick, e);
    }
}

}  // namespace isle
