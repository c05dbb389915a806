/*
 * Draws the scene's renderers in two groups: flat things lying on the ground, then standing ones
 * as pictures turned to the camera. Draw() culls the sorted renderers, blends their positions,
 * bends animated figures into their pose and sorts the flat group, whose opaque meshes go through
 * DrawGround() into a texture that is reused while nothing in its key changes. RememberPoses()
 * must record the scene before a step for Draw() to blend towards the state after it; without a
 * record, things appear at their current place.
 */
#include "app/window/WorldPainter.h"

#include <algorithm>
#include <cmath>

#include "app/window/GeometryBatch.h"
#include "app/window/MappedQuad.h"
#include "app/window/TextPainter.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SortingGroup.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace isle {

namespace {

constexpr float kSvgUnitsPerWorldUnit = 100;  // for sliced borders and tiles
// Points towards the light, so a face is brightest when its normal runs along this vector.
const Vector3 kLight = Vector3{0.35f, 1.0f, -0.55f}.normalized();

// Shade darkens the colour channels and leaves alpha alone. Channels are clamped first, then
// rounded: 0.5 becomes 128.
SDL_Color ToSdl(Color c, float shade = 1) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r * shade), byte(c.g * shade), byte(c.b * shade), byte(c.a)};
}

// Expects a unit normal. The result runs from 0.62 for a face turned away from the light to 1 for
// one square to it.
float Shade(Vector3 normal) {
    return 0.62f + 0.38f * std::max(0.0f, Vector3::Dot(normal, kLight));
}

// The axes are differences of transformed points, so they carry the object's turn and scale: at
// scale 2 each is two units long. Code that needs a direction alone has to normalise them.
WorldPainter::Basis BasisOf(const Transform& t) {
    Vector3 o = t.TransformPoint(Vector3::zero());
    return {o, t.TransformPoint(Vector3::right()) - o, t.TransformPoint(Vector3::up()) - o,
            t.TransformPoint(Vector3::forward()) - o};
}

// True when the plane of the two axes lies within about 45 degrees of level, whether its normal
// points up or down.
bool FacesUp(Vector3 a, Vector3 b) {
    Vector3 n = Vector3::Cross(a, b).normalized();
    return std::fabs(n.y) > 0.7f;
}

SDL_FPoint Add(SDL_FPoint p, SDL_FPoint v, float k) {
    return {p.x + v.x * k, p.y + v.y * k};
}

// A standing picture facing the camera: its centre, its screen axes (unit, SDL's y down for
// `down`) and its size in pixels.
struct Billboard {
    SDL_FPoint center, right, down;
    float width, height;
    bool mirrored;  // seen from behind, or a negative x scale
};

// The size comes from the lengths of the world axes, not from their projection, so a tilted camera
// does not squash the picture. Only the roll on screen is taken from the object's turn.
Billboard BillboardOf(const WorldPainter::Basis& b, Vector2 size, const ViewProjector& view) {
    ViewProjector::Projected pc = view.ProjectStanding(b.origin);
    float ppu = view.PixelsPerUnit(pc.depth);
    Billboard bb;
    bb.center = pc.point;
    bb.width = (b.x * size.x).magnitude() * ppu;
    bb.height = (b.y * size.y).magnitude() * ppu;
    // Roll from where the object's up points on screen; straight up when it points at us.
    float ur = Vector3::Dot(b.y, view.right()), uu = Vector3::Dot(b.y, view.up());
    float len = std::hypot(ur, uu);
    // The limit scales with the axis length, so small objects keep their roll; the inner floor
    // covers a scale of zero, which would otherwise divide by zero below.
    if (len < 1e-4f * std::max(b.y.magnitude(), 1e-6f)) {
        ur = 0;
        uu = len = 1;
    }
    // An upright object gives down (0, 1) and right (1, 0). One whose up points to the screen's
    // right gives down (-1, 0) and right (0, 1), a quarter turn clockwise with y running down.
    bb.down = {-ur / len, uu / len};
    bb.right = {uu / len, ur / len};
    // The cross product follows the view direction for an object seen from the front. A half turn
    // about its up axis or one negative scale reverses it, and both together cancel out.
    bb.mirrored = Vector3::Dot(Vector3::Cross(b.x, b.y), view.forward()) < 0;
    return bb;
}

// A centre of (100, 100) with width 40, height 20 and no roll gives corners (80, 90), (120, 90)
// and (80, 110); the fourth follows from these three.
MappedQuad QuadOf(const Billboard& bb) {
    SDL_FPoint tl = Add(Add(bb.center, bb.right, -bb.width / 2), bb.down, -bb.height / 2);
    SDL_FPoint tr = Add(tl, bb.right, bb.width);
    SDL_FPoint bl = Add(tl, bb.down, bb.height);
    return MappedQuad(tl, tr, bl);
}

// The centred part of a quad of w × h (any units) with the art's proportions.
MappedQuad FitArt(const MappedQuad& q, float w, float h, float aspect) {
    if (w <= 0 || h <= 0 || aspect <= 0) return q;
    // The quad is wider than the art, so its sides are trimmed. For 4 × 1 and an aspect of 2, f is
    // 0.5 and the art fills 0.25 to 0.75 of the width.
    if (w / h > aspect) {
        float f = aspect * h / w;
        return q.Sub(0.5f - f / 2, 0, 0.5f + f / 2, 1);
    }
    // Here the height is trimmed instead: a 1 × 1 quad with an aspect of 2 uses 0.25 to 0.75 of
    // its height.
    float f = w / aspect / h;
    return q.Sub(0, 0.5f - f / 2, 1, 0.5f + f / 2);
}

// Whole tiles of `tile` world units along a side of `length`, the last one cut short. Texture
// coordinates stay within 0..1: SDL refuses a whole draw call (every shape batched with this
// texture) over one coordinate a rounding error past 1. A side longer than kMaxTiles tiles gets
// that many, stretched, so that it is still covered from end to end.
constexpr int kMaxTiles = 256;

struct TileRun {
    int count;
    float step;  // one tile's share of the side
    float last;  // how much of the texture the last tile shows
    struct Piece {
        float from, to, uv;
    };
    // Gives tile i, from 0 to count - 1, as fractions of the side. The last one ends at exactly 1
    // instead of a multiplied step, so rounding leaves no gap at the edge.
    Piece Tile(int i) const {
        if (i + 1 < count)
            return {static_cast<float>(i) * step, static_cast<float>(i + 1) * step, 1};
        return {static_cast<float>(i) * step, 1, last};
    }
};

// A length of 2.5 with tiles of 1 gives three tiles with a step of 0.4: 0 to 0.4, 0.4 to 0.8, and
// 0.8 to 1 showing half the texture.
TileRun TilesAlong(float length, float tile) {
    // Written as negations so that NaN also ends here, with one tile stretched over the side.
    if (!(length > 0) || !(tile > 0)) return {1, 1, 1};
    float tiles = length / tile;
    if (!(tiles < static_cast<float>(kMaxTiles))) return {kMaxTiles, 1.0f / kMaxTiles, 1};
    // The slack keeps a rounding error from adding a sliver: 3.0005 tiles count as 3, and the
    // clamp then holds the last one's texture share at 1.
    int count = std::max(1, static_cast<int>(std::ceil(tiles - 1e-3f)));
    float last = std::clamp(tiles - static_cast<float>(count - 1), 0.0f, 1.0f);
    return {count, tile / length, last};
}

bool IsGreyMaterial(const std::string& m) {
    std::string l = m;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which plain char can hold.
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    return l.find("grey") != std::string::npos || l.find("gray") != std::string::npos ||
           l.find("lock") != std::string::npos;
}

}  // namespace

// Tests a sphere around the bounds, so an object's turn does not matter. It uses the current
// bounds, before any blending or pose.
bool WorldPainter::Culled(const Renderer& r, const ViewProjector& view) const {
    Bounds bd = r.bounds();
    float reach = bd.extents.magnitude();
    ViewProjector::Projected pc =
        r.kind() == RendererKind::Mesh ? view.Project(bd.center) : view.ProjectStanding(bd.center);
    // Adding the reach tests the far side of the sphere: a thing that straddles the near plane is
    // kept.
    if (!view.Visible(pc.depth + reach)) return true;
    // The depth is held at 0.3 or more so that the scale stays usable for things around the
    // camera. Half as much again plus 8 pixels is margin: a reach of 1 at 50 pixels per unit gives
    // 83.
    float rad = reach * view.PixelsPerUnit(std::max(pc.depth, 0.3f)) * 1.5f + 8;
    return pc.point.x + rad < 0 || pc.point.x - rad > view.width() || pc.point.y + rad < 0 ||
           pc.point.y - rad > view.height();
}

// SDL_DestroyRenderer frees its textures as well, so the painter must be destroyed before the
// renderer.
WorldPainter::~WorldPainter() {
    if (ground_) SDL_DestroyTexture(ground_);
}

namespace {
// FNV-1a over plain values: the ground's key.
struct KeyHash {
    uint64_t h = 1469598103934665603ull;
    // Hashes the raw bytes, so T should have no padding, whose stray values would change the key
    // and force needless repaints.
    template <class T>
    void Add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
};
}  // namespace

// Draws the first `count` items of flat_, which Draw() has sorted so that the solid meshes lead,
// and also clears the screen. The key covers the view, the background and the items; when it
// matches, one copy of the texture replaces all their triangles.
void WorldPainter::DrawGround(SDL_Renderer* renderer, GeometryBatch& batch,
                              const ViewProjector& view, SDL_Color background, size_t count) {
    groundReused_ = false;
    const int w = static_cast<int>(view.width()), h = static_cast<int>(view.height());
    // Clears whichever target is set when it is called: the screen, or further down the ground
    // texture.
    auto clear = [&] {
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer);
    };
    if (count == 0) {
        // The stored texture and key stay, so the same ground can be reused if it comes back.
        clear();
        return;
    }
    KeyHash key;
    key.Add(w);
    key.Add(h);
    key.Add(background);
    for (Vector3 v : {view.eye(), view.forward(), view.up()})
        key.Add(v);
    // Stands in for the field of view or the orthographic size, which the eye and the directions
    // do not show.
    key.Add(view.PixelsPerUnit(1));
    for (size_t i = 0; i < count; ++i) {
        const Item& item = flat_[i];
        // The cast holds because Draw() marks only meshes as solid.
        const auto* m = static_cast<const MeshRenderer*>(item.renderer);
        key.Add(item.renderer);
        key.Add(item.basis);
        key.Add(m->color);
        key.Add(m->shape);
        key.Add(m->size);
        key.Add(m->innerRadius);
        key.Add(item.renderer->material.size());
    }
    // The texture has the screen's size and is copied without blending, so it overwrites every
    // pixel and no clear is needed.
    if (ground_ && groundW_ == w && groundH_ == h && groundKey_ == key.h) {
        SDL_SetTextureBlendMode(ground_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, ground_, nullptr, nullptr);
        groundReused_ = true;
        // Reused items still count as drawn, so the statistics do not jump between repainted and
        // reused frames.
        drawn_ += static_cast<int>(count);
        return;
    }
    if (!ground_ || groundW_ != w || groundH_ != h) {
        if (ground_) SDL_DestroyTexture(ground_);
        ground_ =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // Stored even when the creation failed; the null texture alone makes the next frame try
        // again.
        groundW_ = w;
        groundH_ = h;
    }
    bool toTexture = ground_ && SDL_SetRenderTarget(renderer, ground_) == 0;
    // Must follow the change of target, so that the background goes into the texture along with
    // the meshes.
    clear();
    for (size_t i = 0; i < count; ++i) {
        ++drawn_;
        DrawMesh(batch, *static_cast<MeshRenderer*>(flat_[i].renderer), flat_[i].basis, view);
    }
    // Batched triangles go to the target that is current when they are flushed, so this must come
    // before the target is set back to the screen.
    batch.Flush();
    if (!toTexture) {  // no render targets here: drawn straight to the screen, every frame
        // The texture was not painted, so its old key must not let a later frame reuse it.
        groundKey_ = 0;
        return;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    groundKey_ = key.h;
    SDL_SetTextureBlendMode(ground_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, ground_, nullptr, nullptr);
}

// Stores where each renderer and figure stands at `seconds`. The pointers serve as map keys and
// both maps are replaced on each call, so renderers and animators that are gone drop out.
void WorldPainter::RememberPoses(const RenderRegistry& registry, double seconds) {
    remembered_.clear();
    std::unordered_map<const Animator*, RememberedFigure> figures;
    for (const Renderer* r : registry.renderers()) {
        remembered_.emplace(r, r->transform().TransformPoint(Vector3::zero()));
        FigureOf f = FindFigure(*r);
        // A figure has several renderers under one animator; the first one found records it.
        if (!f.animator || figures.count(f.animator)) continue;
        RememberedFigure& m = figures[f.animator];
        m.state = f.animator->currentState();
        m.phase = f.animator->normalizedTime();
        m.feet = f.feet->position();
        // PoseFigure() measures the speed while drawing, so it is carried over into the new map
        // for a draw in which no time has passed.
        if (auto it = figures_.find(f.animator); it != figures_.end()) m.speed = it->second.speed;
    }
    figures_ = std::move(figures);
    rememberedSeconds_ = seconds;
}

// Walks from the renderer towards the root until it meets an animator with states or a sorting
// group. The result says which animator moves this renderer, as which part, and around which
// point. A null animator means the renderer belongs to no figure.
WorldPainter::FigureOf WorldPainter::FindFigure(const Renderer& r) {
    FigureOf f;
    bool hand = false;
    for (const Transform* t = &r.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        // Checked on each object on the way up, so art nested below a hand counts as part of it,
        // and an animator's own name is included.
        if (o.name.find("Hand") != std::string::npos) hand = true;
        if (const auto* a = o.GetComponent<Animator>(); a && !a->states.empty()) {
            f.animator = a;
            f.part = hand ? FigurePart::Hand : FigurePart::Body;
            break;
        }
        // A sorting group keeps a figure together: what hangs from it rides with the animator
        // of one of its children.
        if (o.GetComponent<SortingGroup>()) {
            for (int i = 0; i < t->childCount() && !f.animator; ++i) {
                const auto* a = t->GetChild(i).gameObject().GetComponent<Animator>();
                if (a && !a->states.empty()) f.animator = a;
            }
            if (f.animator) {
                f.part = FigurePart::Carried;
                f.feet = t;
            }
            // The group ends the search even when none of its children has an animator, so nothing
            // takes its motion from beyond its own group.
            break;
        }
    }
    if (!f.animator) return {};
    // The feet are the nearest sorting group at or above the animator, or the animator itself
    // without one. Parts of one figure thus turn about the same point.
    if (!f.feet) {
        f.feet = &f.animator->transform();
        for (const Transform* t = f.feet; t; t = t->parent())
            if (t->gameObject().GetComponent<SortingGroup>()) {
                f.feet = t;
                break;
            }
    }
    return f;
}

// Works out one figure's pose for a moment between the remembered step (0) and the current one
// (1). It also updates the stored walking speed, which is why figures_ changes while drawing.
WorldPainter::Posed WorldPainter::PoseFigure(const FigureOf& f, const ViewProjector& view,
                                             double seconds, float between) {
    const Animator& a = *f.animator;
    Posed p;
    p.feet = f.feet->position();
    float phase = a.normalizedTime();
    double shown = seconds;
    float speed = 0, across = 0;  // across: the screen's right per second
    auto it = figures_.find(&a);
    if (it != figures_.end()) {
        RememberedFigure& m = it->second;
        const Vector3 moved = p.feet - m.feet;
        const double dt = seconds - rememberedSeconds_;
        // A move of a whole unit or more since the record counts as a jump and is shown at its new
        // place at once, instead of sliding across the scene.
        if (moved.sqrMagnitude() < 1) {
            // Feet that went from x = 2 to 2.5 are shown at 2.25 when `between` is 0.5.
            if (between < 1) p.feet = m.feet + moved * between;
            // When no time has passed the division is skipped and the last measured speed stays in
            // use.
            if (dt > 1e-9) {
                // Height is left out, so rising or falling does not count as walking.
                m.speed = static_cast<float>(std::hypot(moved.x, moved.z) / dt);
                across = static_cast<float>(Vector3::Dot(moved, view.right()) / dt);
            }
        } else {
            m.speed = 0;  // a jump, not a walk
        }
        speed = m.speed;
        if (between < 1) {
            // Blended only within one state and while the phase runs forward by less than a whole
            // cycle; a restarted or changed clip shows its new phase directly. From 0.2 to 0.6 at
            // a quarter of the way gives 0.3.
            if (m.state == a.currentState() && phase >= m.phase && phase - m.phase < 1)
                phase = m.phase + (phase - m.phase) * between;
            // The clock is blended like the position and the phase, so that motion driven by time
            // stays in step with them.
            shown = rememberedSeconds_ + (seconds - rememberedSeconds_) * between;
        }
    }
    p.pose = PoseOf(a, speed, shown, p.feet.x, phase);
    // A figure under way faces where it goes (customers never turn their art); one that stands
    // faces as its art does: to its left unless mirrored, a cow's the way it walks.
    if (std::fabs(across) > 0.3f) {
        p.facing = across > 0 ? 1.0f : -1.0f;
        return p;
    }
    const bool cow = ClipMotion::Of(a.currentClip()).family == MotionFamily::Cow;
    const Transform& t = a.transform();
    // TransformPoint includes the scale, so a negative x scale reverses this axis and with it the
    // facing. Exactly edge-on, both rules below give 1.
    const Vector3 side = cow ? t.forward() : t.TransformPoint(Vector3::right()) - t.position();
    const float art = Vector3::Dot(side, view.right());
    p.facing = cow ? (art < 0 ? -1.0f : 1.0f) : (art > 0 ? -1.0f : 1.0f);
    return p;
}

namespace {
// `v` turned about `axis` (unit) by `angle` radians.
Vector3 Turned(Vector3 v, Vector3 axis, float angle) {
    // Rodrigues' rotation formula; an axis that is not of unit length would also change the
    // vector's size. About the view direction, a positive angle takes the screen's right towards
    // its up, which is counter-clockwise.
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + Vector3::Cross(axis, v) * s + axis * (Vector3::Dot(axis, v) * (1 - c));
}
}  // namespace

// Moves and reshapes one part's basis in place, with the feet as the fixed point. The order is
// offset, squash, lean, lift: squashing first keeps it along the figure's own axes, and lifting
// last keeps it straight up.
void WorldPainter::ApplyPose(Basis& b, FigurePart part, const Posed& p,
                             const ViewProjector& view) const {
    const FigurePose& q = p.pose;
    if (part == FigurePart::None || q.still()) return;
    // A shadow changes size about its own origin and stays on the ground: it takes no lean, squash
    // or lift.
    if (part == FigurePart::Shadow) {
        b.x = b.x * q.shadow;
        b.y = b.y * q.shadow;
        b.z = b.z * q.shadow;
        return;
    }
    const Vector3 right = view.right(), up = Vector3::up();
    // Standing things are drawn by their ground point and height (ProjectStanding): a turn on
    // screen is a turn in the plane of the view's right and the world's up.
    const float roll = -p.facing * q.lean;  // counter-clockwise on screen
    Vector3 o = b.origin;
    // Offsets are given for a figure facing right; multiplying by the facing mirrors them for one
    // facing left.
    if (part == FigurePart::Hand) o = o + right * (p.facing * q.hand.x) + up * q.hand.y;
    if (part == FigurePart::Carried) o = o + right * (p.facing * q.load.x) + up * q.load.y;
    const Vector3 d = o - p.feet;
    float across = Vector3::Dot(d, right), height = d.y;
    // What remains is the offset in depth, which is added back unchanged so that the pose does not
    // shift a part nearer or farther.
    const Vector3 rest = d - right * across - up * height;
    across *= q.squashX;
    height *= q.squashY;
    const float c = std::cos(roll), s = std::sin(roll);
    // A point 1 above the feet with a lean of 0.1, facing right, has a roll of -0.1 and lands 0.1
    // to the right at height 0.995: the lean goes towards the facing.
    const float a2 = across * c - height * s, h2 = across * s + height * c;
    b.origin = p.feet + rest + right * a2 + up * (h2 + q.lift);
    // The art turns with the figure, about the view's axis; a load keeps its own shape.
    float turn = roll;
    if (part == FigurePart::Hand) turn += -p.facing * q.handTurn;
    for (Vector3* axis : {&b.x, &b.y, &b.z}) {
        if (part != FigurePart::Carried) {
            // Scales only the parts of the axis along right and up: with squashY at 0.8, an up
            // part of 1 becomes 1 + (0.8 - 1) = 0.8.
            const float ar = Vector3::Dot(*axis, right), au = Vector3::Dot(*axis, up);
            *axis = *axis + right * (ar * (q.squashX - 1)) + up * (au * (q.squashY - 1));
        }
        *axis = Turned(*axis, view.forward(), turn);
    }
}

// Searches the lists of the last Draw(), so it gives the blended and posed basis, or null for a
// renderer that was culled or absent. The pointer is good only until the next Draw() refills the
// lists.
const WorldPainter::Basis* WorldPainter::DrawnBasis(const Renderer& r) const {
    for (const std::vector<Item>* items : {&flat_, &standing_})
        for (const Item& item : *items)
            if (item.renderer == &r) return &item.basis;
    return nullptr;
}

// A `between` of 1 shows the current state with no blending; smaller values go back towards the
// remembered one.
void WorldPainter::Draw(SDL_Renderer* renderer, GeometryBatch& batch,
                        const RenderRegistry& registry, const ViewProjector& view,
                        SDL_Color background, double seconds, float between) {
    drawn_ = culled_ = 0;
    posed_.clear();
    registry.SortedForDrawing(sorted_, view.eye(), view.forward());
    flat_.clear();
    standing_.clear();
    for (size_t i = 0; i < sorted_.size(); ++i) {
        Renderer* r = sorted_[i];
        if (Culled(*r, view)) {
            ++culled_;
            continue;
        }
        Item item{r, BasisOf(r->transform()), 0, 0, 0, 0, 1, i};
        if (between < 1) {
            if (auto it = remembered_.find(r); it != remembered_.end()) {
                Vector3 moved = item.basis.origin - it->second;
                // The same blend and the same one-unit limit as for the feet in PoseFigure(), so a
                // figure's parts and its feet move together.
                if (moved.sqrMagnitude() < 1) item.basis.origin = it->second + moved * between;
            }
        }
        Bounds bd = r->bounds();
        // Together with the depth, this orders flat things from the lowest to the highest.
        item.top = bd.max().y;
        item.depth = Vector3::Dot(bd.center - view.eye(), view.forward());
        item.layer = registry.LayerRank(r->sortingLayer);
        item.order = r->sortingOrder;
        bool flat = false;
        switch (r->kind()) {
            case RendererKind::Sprite:
                flat = FacesUp(item.basis.x, item.basis.y);
                break;
            case RendererKind::Mesh: {
                auto* m = static_cast<MeshRenderer*>(r);
                switch (m->shape) {
                    case MeshShape::Disc:
                    case MeshShape::Ring:
                        flat = true;
                        break;
                    case MeshShape::Quad:
                        flat = FacesUp(item.basis.x, item.basis.y);
                        break;
                    case MeshShape::Box:
                    case MeshShape::Cylinder:
                        // A slab counts as ground when it is thin for its width: 4 × 0.5 × 4 has
                        // extents of 2 and 0.25, and 0.25 is below the limit of 0.5. Taller ones
                        // are drawn with the standing things.
                        flat = bd.extents.y < 0.25f * std::max(bd.extents.x, bd.extents.z);
                        break;
                }
                // Zero sorts first and sends a flat mesh into the stored ground; translucent ones
                // must be blended over it each frame.
                item.solid = m->color.a >= 0.99f ? 0 : 1;
                break;
            }
            case RendererKind::Text:
            case RendererKind::Particles:
                break;
        }
        // Standing meshes and particles take no pose.
        if (r->kind() == RendererKind::Sprite || r->kind() == RendererKind::Text || flat) {
            if (FigureOf f = FindFigure(*r); f.animator) {
                // The pose is worked out once per animator and draw, then shared by all its parts,
                // so that they cannot drift apart.
                auto [it, fresh] = posed_.try_emplace(f.animator);
                if (fresh) it->second = PoseFigure(f, view, seconds, between);
                // Whatever lies flat under a figure is treated as its shadow, even when it was
                // found as a body, hand or load.
                ApplyPose(item.basis, flat ? FigurePart::Shadow : f.part, it->second, view);
            }
        }
        (flat ? flat_ : standing_).push_back(item);
    }
    std::stable_sort(flat_.begin(), flat_.end(), [](const Item& a, const Item& b) {
        // Solid items must form an unbroken run at the front, because DrawGround() takes them by
        // count alone.
        if (a.solid != b.solid) return a.solid < b.solid;
        // Only translucent items follow sorting layer and order; solid ones go by height, where
        // the higher surface covers the lower.
        if (a.solid == 1) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
        }
        if (a.top != b.top) return a.top < b.top;
        // At equal height the farther item comes first, so the nearer one is painted over it.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    size_t solid = 0;
    while (solid < flat_.size() && flat_[solid].solid == 0)
        ++solid;
    // Called even with no solid items, since this is also what clears the screen.
    DrawGround(renderer, batch, view, background, solid);
    for (const std::vector<Item>* pass : {&flat_, &standing_}) {
        bool flat = pass == &flat_;
        // The flat pass starts behind the solid items, which are already on the screen. The
        // standing list keeps the registry's sorted order.
        for (size_t i = flat ? solid : 0; i < pass->size(); ++i) {
            const Item& item = (*pass)[i];
            ++drawn_;
            switch (item.renderer->kind()) {
                case RendererKind::Sprite:
                    DrawSprite(batch, *static_cast<SpriteRenderer*>(item.renderer), item.basis,
                               view, seconds, flat);
                    break;
                case RendererKind::Mesh:
                    DrawMesh(batch, *static_cast<MeshRenderer*>(item.renderer), item.basis, view);
                    break;
                case RendererKind::Text:
                    DrawText(batch, *static_cast<TextMesh*>(item.renderer), item.basis, view);
                    break;
                case RendererKind::Particles:
                    DrawParticles(batch, *static_cast<ParticleSystem*>(item.renderer), view);
                    break;
            }
        }
    }
}

// Finds the quad, fits the art to it, picks a texture of matching size and then emits it by draw
// mode. Flat sprites are projected corner by corner and so follow the ground's perspective;
// standing ones use a billboard.
void WorldPainter::DrawSprite(GeometryBatch& batch, const SpriteRenderer& s, const Basis& b,
                              const ViewProjector& view, double seconds, bool flat) {
    if (s.sprite.empty() || s.color.a <= 0) return;
    const float W = s.size.x, H = s.size.y;
    MappedQuad q({0, 0}, {0, 0}, {0, 0});
    bool mirrored = false;
    float localW, localH;  // the quad's sides in comparable units, for fitting the art
    if (flat) {
        q = MappedQuad(view.Project(b.At({-W / 2, H / 2, 0})).point,
                       view.Project(b.At({W / 2, H / 2, 0})).point,
                       view.Project(b.At({-W / 2, -H / 2, 0})).point);
        // World lengths rather than projected ones: the view shortens a flat quad, which would
        // spoil the comparison with the art's proportions.
        localW = (b.x * W).magnitude();
        localH = (b.y * H).magnitude();
    } else {
        Billboard bb = BillboardOf(b, s.size, view);
        // Less than a quarter of a pixel both ways would not be seen.
        if (bb.width < 0.25f && bb.height < 0.25f) return;
        q = QuadOf(bb);
        mirrored = bb.mirrored;
        localW = bb.width;
        localH = bb.height;
    }
    SDL_Color color = ToSdl(s.color);
    const ArtInfo* art = art_.Find(s.sprite);
    if (!art) {
        // A sprite without art still shows, as a plain rectangle in its colour at half its
        // opacity.
        color.a = static_cast<uint8_t>(color.a / 2);
        q.Emit(batch, nullptr, SDL_BLENDMODE_BLEND, color);
        return;
    }
    if (s.drawMode == SpriteDrawMode::Simple) q = FitArt(q, localW, localH, art->aspect());
    ArtLook look = IsGreyMaterial(s.material) ? ArtLook::Grey : ArtLook::Normal;

    float pixels = std::max(q.width(), q.height());
    // Each tile shows the whole texture, so the size asked for is one tile's, not the quad's. Art
    // 200 units wide covers 2 world units; on a sprite 10 wide drawn at 500 pixels that is 100
    // pixels.
    if (s.drawMode == SpriteDrawMode::Tiled)
        pixels = std::max(art->width, art->height) / kSvgUnitsPerWorldUnit * q.width() /
                 std::max(W, 1e-3f);
    ArtTexture tex = art_.Texture(*art, pixels, look);
    if (!tex.texture) return;

    // A flip on a mirrored sprite cancels out, hence the comparison instead of an or.
    bool flipU = s.flipX != mirrored, flipV = s.flipY;
    float u0 = flipU ? 1.0f : 0.0f, u1 = 1 - u0, v0 = flipV ? 1.0f : 0.0f, v1 = 1 - v0;

    if (s.HasFloat("_Arc2")) {
        // The value is the part cut away: 90 leaves a sweep of 270 degrees, and 360 leaves
        // nothing. This path returns early, so such a sprite is neither bent, sliced nor tiled.
        float sweep = 360 - std::clamp(s.GetFloat("_Arc2"), 0.0f, 360.0f);
        q.EmitFan(batch, tex.texture, SDL_BLENDMODE_BLEND, color, 0, sweep, flipU, flipV);
        return;
    }
    float bend = 0;
    if (s.GetFloat("_EnableBending") > 0.5f) {
        float amount = std::clamp(s.GetFloat("_BendAmount"), 0.0f, 1.0f);
        float speed = std::clamp(s.GetFloat("_BendSpeed"), 0.0f, 10.0f);
        if (speed <= 0) speed = 1;
        // Swings by up to a quarter of the quad's height each way: 20 pixels for a height of 80 at
        // full amount.
        bend = static_cast<float>(std::sin(seconds * speed)) * amount * q.height() * 0.25f;
    }

    using Stop = MappedQuad::Stop;
    switch (s.drawMode) {
        case SpriteDrawMode::Simple:
            // A single quad has only straight edges, so a bent sprite is split into four bands
            // that can follow the curve. The middle stop is 0.5 whichever way the art is flipped.
            if (bend != 0)
                q.EmitGrid(batch, tex.texture, SDL_BLENDMODE_BLEND, {{0, u0}, {1, u1}},
                           {{0, v0},
                            {0.25f, v0 + (v1 - v0) * 0.25f},
                            {0.5f, 0.5f},
                            {0.75f, v0 + (v1 - v0) * 0.75f},
                            {1, v1}},
                           color, bend);
            else
                q.Emit(batch, tex.texture, SDL_BLENDMODE_BLEND, color, u0, v0, u1, v1);
            break;
        case SpriteDrawMode::Sliced: {
            // Art without borders is stretched over the whole quad; unlike in Simple mode its
            // proportions are not kept.
            if (!art->sliced()) {
                q.Emit(batch, tex.texture, SDL_BLENDMODE_BLEND, color, u0, v0, u1, v1);
                break;
            }
            // Borders in world units, shrunk together when the sprite is smaller than them.
            float l = art->slice[0] / kSvgUnitsPerWorldUnit,
                  t = art->slice[1] / kSvgUnitsPerWorldUnit;
            float r = art->slice[2] / kSvgUnitsPerWorldUnit,
                  bo = art->slice[3] / kSvgUnitsPerWorldUnit;
            // Borders of 0.3 on each side of a sprite 0.3 wide give a factor of 0.5, so each
            // shrinks to 0.15 and they meet in the middle instead of crossing.
            float kx = std::min(1.0f, W / std::max(l + r, 1e-6f));
            float ky = std::min(1.0f, H / std::max(t + bo, 1e-6f));
            auto u = [&](float v) { return flipU ? 1 - v : v; };
            auto v = [&](float x) { return flipV ? 1 - x : x; };
            // Each stop pairs a place on the quad with one on the texture. A border of 20 in art
            // 100 wide, on a sprite 4 wide, ends at 0.05 of the quad but 0.2 of the texture:
            // corners keep their size and the middle stretches.
            std::vector<Stop> ss = {{0, u(0)},
                                    {l * kx / W, u(art->slice[0] / art->width)},
                                    {1 - r * kx / W, u(1 - art->slice[2] / art->width)},
                                    {1, u(1)}};
            std::vector<Stop> ts = {{0, v(0)},
                                    {t * ky / H, v(art->slice[1] / art->height)},
                                    {1 - bo * ky / H, v(1 - art->slice[3] / art->height)},
                                    {1, v(1)}};
            q.EmitGrid(batch, tex.texture, SDL_BLENDMODE_BLEND, ss, ts, color, bend);
            break;
        }
        case SpriteDrawMode::Tiled: {
            TileRun across = TilesAlong(W, art->width / kSvgUnitsPerWorldUnit);
            TileRun down = TilesAlong(H, art->height / kSvgUnitsPerWorldUnit);
            for (int j = 0; j < down.count; ++j)
                for (int i = 0; i < across.count; ++i) {
                    auto [s0, s1, uw] = across.Tile(i);
                    auto [t0, t1, vh] = down.Tile(j);
                    // A flipped tile runs from 1 downwards, so a last tile showing half the
                    // texture covers 1 to 0.5 and still joins its neighbour at the right edge of
                    // the art.
                    float a0 = flipU ? 1 : 0, a1 = flipU ? 1 - uw : uw;
                    float b0 = flipV ? 1 : 0, b1 = flipV ? 1 - vh : vh;
                    q.Sub(s0, t0, s1, t1)
                        .Emit(batch, tex.texture, SDL_BLENDMODE_BLEND, color, a0, b0, a1, b1);
                }
            break;
        }
    }
}

// Draws a mesh as shaded faces, leaving out those of boxes and cylinders that point away from the
// camera. The material name is looked up as art for the top of a box or for a whole quad, disc or
// ring; such art is drawn in the plain colour, without shading.
void WorldPainter::DrawMesh(GeometryBatch& batch, const MeshRenderer& m, const Basis& b,
                            const ViewProjector& view) {
    if (m.color.a <= 0) return;
    const Vector3 h = m.size * 0.5f;
    auto facing = [&](Vector3 normal, Vector3 at) {
        // In perspective the line of sight differs from face to face, so it is taken from the eye
        // to the face; an orthographic camera looks the same way everywhere.
        Vector3 toward = view.orthographic() ? view.forward() : at - view.eye();
        return Vector3::Dot(normal, toward) < 0;
    };
    const ArtInfo* topArt = m.material.empty() ? nullptr : art_.Find(m.material);
    auto project = [&](Vector3 local) { return view.Project(b.At(local)).point; };
    // Solid faces need no blending, which saves a software rasteriser most of a ground's cost.
    const SDL_BlendMode solid = m.color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;

    switch (m.shape) {
        case MeshShape::Box: {
            Vector3 p[8];
            SDL_FPoint sp[8];
            for (int i = 0; i < 8; ++i) {
                // The bits of the index choose the signs of x, y and z: corner 5 (binary 101) is
                // at +x, -y, +z.
                p[i] = b.At({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
                sp[i] = view.Project(p[i]).point;
            }
            // Corners of each face in order around it; the top is listed with its far edge first.
            static const int faces[6][4] = {{6, 7, 3, 2}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                            {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
            for (int f = 0; f < 6; ++f) {
                const int* c = faces[f];
                Vector3 centre = (p[c[0]] + p[c[1]] + p[c[2]] + p[c[3]]) * 0.25f;
                Vector3 n = Vector3::Cross(p[c[1]] - p[c[0]], p[c[3]] - p[c[0]]).normalized();
                // Turned to point away from the box's centre, so the faces in the table need not
                // all wind the same way.
                if (Vector3::Dot(n, centre - b.origin) < 0) n = -n;
                // The faces left over on a convex box do not overlap on screen, so they need no
                // sorting.
                if (!facing(n, centre)) continue;
                SDL_Color color = ToSdl(m.color, Shade(n));
                const SDL_FPoint corners[4] = {sp[c[0]], sp[c[1]], sp[c[2]], sp[c[3]]};
                static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                SDL_Texture* tex = nullptr;
                if (f == 0 && topArt) {
                    // The longer of the two projected sides sets the texture's resolution, so that
                    // the art is not blurred along it.
                    float px =
                        std::max(std::hypot(sp[c[1]].x - sp[c[0]].x, sp[c[1]].y - sp[c[0]].y),
                                 std::hypot(sp[c[3]].x - sp[c[0]].x, sp[c[3]].y - sp[c[0]].y));
                    tex = art_.Texture(*topArt, px).texture;
                    if (tex) color = ToSdl(m.color);
                }
                batch.AddQuad(tex, tex ? SDL_BLENDMODE_BLEND : solid, corners, uv, color);
            }
            break;
        }
        case MeshShape::Quad: {
            Vector3 n = Vector3::Cross(b.x, b.y).normalized();
            // Quads are drawn from both sides, with the normal taken upwards so that the shade is
            // the same whichever way they were laid.
            SDL_Color color = ToSdl(m.color, Shade(n.y < 0 ? -n : n));
            MappedQuad q(project({-h.x, h.y, 0}), project({h.x, h.y, 0}), project({-h.x, -h.y, 0}));
            SDL_Texture* tex = nullptr;
            if (topArt && (tex = art_.Texture(*topArt, std::max(q.width(), q.height())).texture))
                color = ToSdl(m.color);
            q.Emit(batch, tex, tex ? SDL_BLENDMODE_BLEND : solid, color);
            break;
        }
        case MeshShape::Disc:
        case MeshShape::Ring: {
            constexpr int N = 48;
            Vector3 up = b.y.normalized();
            SDL_Color color = ToSdl(m.color, Shade(up.y < 0 ? -up : up));
            // A disc is a ring whose inner radius is 0: its inner points all fall on the centre.
            // The cap below 1 leaves a ring some width.
            float inner = m.shape == MeshShape::Ring ? std::clamp(m.innerRadius, 0.0f, 0.999f) : 0;
            // One spoke more than there are segments: the last repeats the first, so the strip
            // closes without wrapping the indices.
            SDL_Vertex v[2 * (N + 1)];
            int idx[6 * N];
            int n = 0, k = 0;
            for (int i = 0; i <= N; ++i) {
                float a = static_cast<float>(i) / N * 2 * Mathf::PI;
                float cx = std::cos(a), cz = std::sin(a);
                // The art's inscribed circle is mapped on the disc, with v reversed so that the +z
                // side shows the top of the art.
                v[n++] = {project({cx * h.x, 0, cz * h.z}), color, {0.5f + cx / 2, 0.5f - cz / 2}};
                v[n++] = {project({cx * h.x * inner, 0, cz * h.z * inner}),
                          color,
                          {0.5f + cx * inner / 2, 0.5f - cz * inner / 2}};
            }
            for (int i = 0; i < N; ++i) {
                int o0 = 2 * i, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
                // Two triangles per segment; for the first one these are 0, 2, 3 and 0, 3, 1.
                for (int j : {o0, o1, i1, o0, i1, i0})
                    idx[k++] = j;
            }
            SDL_Texture* tex = nullptr;
            if (topArt) {
                float px =
                    2 * std::max(h.x, h.z) * view.PixelsPerUnit(view.Project(b.origin).depth);
                if ((tex = art_.Texture(*topArt, px).texture)) {
                    SDL_Color plain = ToSdl(m.color);
                    // The vertices were filled with the shaded colour before it was known whether
                    // a texture exists, so they are recoloured here.
                    for (int i = 0; i < n; ++i)
                        v[i].color = plain;
                }
            }
            batch.AddTriangles(tex, tex ? SDL_BLENDMODE_BLEND : solid, v, n, idx, k);
            break;
        }
        case MeshShape::Cylinder: {
            constexpr int N = 32;
            Vector3 top[N], bottom[N];
            SDL_FPoint st[N], sb[N];
            for (int i = 0; i < N; ++i) {
                float a = static_cast<float>(i) / N * 2 * Mathf::PI;
                top[i] = b.At({std::cos(a) * h.x, h.y, std::sin(a) * h.z});
                bottom[i] = b.At({std::cos(a) * h.x, -h.y, std::sin(a) * h.z});
                st[i] = view.Project(top[i]).point;
                sb[i] = view.Project(bottom[i]).point;
            }
            static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < N; ++i) {
                int j = (i + 1) % N;
                Vector3 mid = (top[i] + top[j] + bottom[i] + bottom[j]) * 0.25f;
                Vector3 axis = b.y.normalized();
                // Removing the part along the axis leaves the outward direction of this side
                // strip.
                Vector3 n =
                    (mid - b.origin - axis * Vector3::Dot(mid - b.origin, axis)).normalized();
                if (!facing(n, mid)) continue;
                const SDL_FPoint corners[4] = {st[i], st[j], sb[j], sb[i]};
                batch.AddQuad(nullptr, solid, corners, uv, ToSdl(m.color, Shade(n)));
            }
            for (int cap = 0; cap < 2; ++cap) {
                Vector3 n = (cap == 0 ? b.y : -b.y).normalized();
                // The axis still carries its scale, so multiplying by the half height lands
                // exactly on the cap.
                Vector3 centre = b.origin + (cap == 0 ? b.y : -b.y) * h.y;
                if (!facing(n, centre)) continue;
                SDL_Color color = ToSdl(m.color, Shade(n));
                SDL_Vertex v[N + 1];
                int idx[3 * N];
                v[0] = {view.Project(centre).point, color, {0.5f, 0.5f}};
                for (int i = 0; i < N; ++i)
                    v[i + 1] = {cap == 0 ? st[i] : sb[i], color, {0, 0}};
                for (int i = 0; i < N; ++i) {
                    idx[3 * i] = 0;
                    idx[3 * i + 1] = i + 1;
                    // Wraps to the first rim point: for i = 31 this is 1, as index 0 is the
                    // centre.
                    idx[3 * i + 2] = (i + 1) % N + 1;
                }
                batch.AddTriangles(nullptr, solid, v, N + 1, idx, 3 * N);
            }
            break;
        }
    }
}

// Lays the text out in pixels and places the block around the object's point, along the
// billboard's axes. Text therefore rolls with its object but is never mirrored.
void WorldPainter::DrawText(GeometryBatch& batch, const TextMesh& t, const Basis& b,
                            const ViewProjector& view) {
    if (t.text.empty() || !text_.available()) return;
    std::vector<TextRun> runs = t.Runs();
    if (runs.empty()) return;
    // Only the centre and the axes are used here, since the layout gives the size.
    Billboard bb = BillboardOf(b, Vector2::one(), view);
    float ppu = view.PixelsPerUnit(view.Project(b.origin).depth);
    TextPainter::Request req;
    // Makes a line fontSize × characterSize / 10 world units tall. At size 10, character size 1,
    // 60 pixels per unit and a line factor of 1.2, the scale is 5: letters of 50 pixels on a line
    // of 60.
    req.pixelsPerUnit = t.characterSize / 10.0f * ppu * b.y.magnitude() / text_.LineHeightFactor();
    req.lineSpacing = t.lineSpacing;
    req.align = t.alignment == TextMesh::Alignment::Left    ? TextPainter::Align::Left
                : t.alignment == TextMesh::Alignment::Right ? TextPainter::Align::Right
                                                            : TextPainter::Align::Center;
    req.outline = TextPainter::Outline::All;
    req.bold = true;
    // Text under two pixels is unreadable; leaving before Layout() spares the work of preparing
    // it.
    if (req.pixelsPerUnit * static_cast<float>(t.fontSize) < 2) return;
    const TextPainter::Block& block = text_.Layout(runs, req);
    // The anchor is read as a 3 × 3 grid, row by row: the remainder gives the column and the
    // quotient the row. Value 4 shifts the block back by half its width and height, 8 by all of
    // both.
    int a = static_cast<int>(t.anchor);
    float x0 = -block.width * static_cast<float>(a % 3) / 2;
    float y0 = -block.height * static_cast<float>(a / 3) / 2;
    SDL_FPoint origin = Add(Add(bb.center, bb.right, x0), bb.down, y0);
    text_.Draw(batch, block, origin, bb.right, bb.down, 1);
}

void WorldPainter::DrawParticles(GeometryBatch& batch, const ParticleSystem& p,
                                 const ViewProjector& view) {
    const auto& particles = p.particles();
    if (particles.empty()) return;
    const ArtInfo* art = p.sprite.empty() ? nullptr : art_.Find(p.sprite);
    // The largest particle decides the texture's size, so that one texture serves them all and
    // none is magnified much.
    float largest = 0;
    for (const auto& q : particles)
        largest = std::max(largest, q.size * view.PixelsPerUnit(view.Project(q.position).depth));
    ArtTexture tex = art ? art_.Texture(*art, largest) : art_.SoftDot();
    float aspect = art ? art->aspect() : 1;
    // The longer side equals the particle's size: an aspect of 2 gives half sides of 0.5 and 0.25.
    float hw = aspect >= 1 ? 0.5f : 0.5f * aspect, hh = aspect >= 1 ? 0.5f / aspect : 0.5f;
    static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& q : particles) {
        if (q.color.a <= 0 || q.size <= 0) continue;
        ViewProjector::Projected pc = view.ProjectStanding(q.position);
        // Particles are tested one by one, because a system that straddles the near plane is not
        // culled as a whole.
        if (!view.Visible(pc.depth)) continue;
        float s = q.size * view.PixelsPerUnit(pc.depth);
        // Negated because y runs down on screen: a rotation of 90 points the right axis up, a
        // counter-clockwise turn.
        float a = -q.rotation * Mathf::Deg2Rad;
        SDL_FPoint r{std::cos(a) * s, std::sin(a) * s}, d{-r.y, r.x};
        SDL_FPoint c = pc.point;
        const SDL_FPoint corners[4] = {{c.x - r.x * hw - d.x * hh, c.y - r.y * hw - d.y * hh},
                                       {c.x + r.x * hw - d.x * hh, c.y + r.y * hw - d.y * hh},
                                       {c.x + r.x * hw + d.x * hh, c.y + r.y * hw + d.y * hh},
                                       {c.x - r.x * hw + d.x * hh, c.y - r.y * hw + d.y * hh}};
        batch.AddQuad(tex.texture, SDL_BLENDMODE_BLEND, corners, uv, ToSdl(q.color));
    }
}

}  // namespace isle
