/*
 * Holds what renderers share: their drawing-order key, their float properties, a world box helper
 * and their listing in the registry. Enabling lists a renderer in the current engine's registry,
 * which stamps the sequence number that sortKey copies as the last tie-break. sortKey combines the
 * renderer's own layer, order and depth with those of its outermost enabled group, and DrawsBefore
 * compares the results.
 */
#include "platform/render/Renderer.h"

#include "platform/render/RenderRegistry.h"
#include "platform/render/SortingGroup.h"

ISLE_RECORD(isle::FloatProperty) {
    r.Field("name", &isle::FloatProperty::name);
    r.Field("value", &isle::FloatProperty::value);
}

namespace isle {

ISLE_COMPONENT(Renderer) {
    c.Field("color", &Renderer::color);
    c.Field("sortingLayer", &Renderer::sortingLayer);
    c.Field("sortingOrder", &Renderer::sortingOrder);
    c.Field("material", &Renderer::material);
    c.Field("floats", &Renderer::floats);
}

bool SortKey::DrawsBefore(const SortKey& a, const SortKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // Reversed, because a greater depth is further from the eye: depth 8 draws before depth 3.
    if (a.depth != b.depth) return a.depth > b.depth;
    // Keeps two groups that tie so far from interleaving their members.
    if (a.group != b.group) return a.group < b.group;
    if (a.innerLayer != b.innerLayer) return a.innerLayer < b.innerLayer;
    if (a.innerOrder != b.innerOrder) return a.innerOrder < b.innerOrder;
    if (a.innerDepth != b.innerDepth) return a.innerDepth > b.innerDepth;
    return a.sequence < b.sequence;
}

// The registry holds raw pointers, so a renderer still listed must leave before it dies; after
// OnDisable this does nothing.
Renderer::~Renderer() {
    if (registry_) registry_->Remove(*this);
}

void Renderer::SetFloat(std::string_view name, float value) {
    MaterialPropertyBlock::Set(floats, name, value);
}

float Renderer::GetFloat(std::string_view name) const {
    const FloatProperty* p = MaterialPropertyBlock::Find(floats, name);
    return p ? p->value : 0.0f;
}

bool Renderer::HasFloat(std::string_view name) const {
    return MaterialPropertyBlock::Find(floats, name) != nullptr;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block.floats() = floats;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    floats = block.floats();
}

SortingGroup* Renderer::sortingGroup() const {
    SortingGroup* outermost = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (SortingGroup* g : t->gameObject().GetComponents<SortingGroup>())
            if (g->enabled()) {
                // Each higher ancestor overwrites the last find, so the one nearest the root wins;
                // the break ends only this object's search.
                outermost = g;
                break;
            }
    return outermost;
}

SortKey Renderer::sortKey(const RenderRegistry& registry, Vector3 eye, Vector3 forward) const {
    SortKey k;
    k.sequence = sequence_;
    float depth = Vector3::Dot(bounds().center - eye, forward);
    if (const SortingGroup* g = sortingGroup()) {
        k.layer = registry.LayerRank(g->sortingLayer);
        k.order = g->sortingOrder;
        // Measured at the group's own position, so its members all tie here and sort by the inner
        // fields.
        k.depth = Vector3::Dot(g->transform().position() - eye, forward);
        // The + 1 keeps a group at index 0 distinct from no group.
        k.group = g->handle().index + 1;
        k.innerLayer = registry.LayerRank(sortingLayer);
        k.innerOrder = sortingOrder;
        k.innerDepth = depth;
    } else {
        k.layer = registry.LayerRank(sortingLayer);
        k.order = sortingOrder;
        k.depth = depth;
    }
    return k;
}

Bounds Renderer::LocalBoxToWorld(Vector3 center, Vector3 size) const {
    Vector3 h = size * 0.5f;
    // An inside-out box, so the first corner sets both ends. Rotation can make any corner the
    // extreme one, hence all eight: i = 5 is +x, -y, +z.
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        Vector3 w = transform().TransformPoint(center + corner);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Renderer::OnEnable() {
    RenderRegistry::current().Add(*this);
}

// Uses the stored registry, since another engine may be current by now.
void Renderer::OnDisable() {
    if (registry_) registry_->Remove(*this);
}

}  // namespace isle
