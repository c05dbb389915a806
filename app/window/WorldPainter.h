#pragma once
// Draws the world's renderers (RenderRegistry) through the main camera with the painter's
// algorithm: SDL_Renderer has no depth buffer, so the order decides what covers what.
//
//   1. Things that lie flat (ground, water, piers, decals, rings on the floor: meshes much wider
//      than tall, discs, rings, and sprites or quads whose face points up) are drawn first:
//      solid meshes from the lowest top to the highest, then flat sprites and see-through meshes
//      by sorting layer, sorting order and height. So a pier lies over the water and a shadow
//      over the pier whatever their centres' depths.
//   2. Everything that stands (sprites, boxes, cylinders, world text, particles) in the
//      registry's order: sorting layer, sorting order, then further first, sorting groups
//      kept together.
//
// Sprites that stand face the camera (billboards) and stand up: a standing thing is drawn
// above the camera's projection of the ground point under it by its full height
// (ViewProjector::ProjectStanding), so a figure built of parts (a worker's torso, head and
// hand, a customer's emoji above the head) keeps its layout at any camera tilt, at the size the
// scene gives it. Ground-level points are exactly where the camera puts them. A billboard's size
// follows the object's scale; a negative x scale (or a turn past 90 degrees) mirrors it, a turn
// about the view axis rolls it. With drawMode Simple the art keeps its proportions, as large as
// fits in `size`; Sliced and Tiled fill `size` (nine-slice borders from the SVG, tiles at 100
// SVG units per world unit). Material properties the drawer knows:
//   "_Arc2"          only the arc from 12 o'clock clockwise over 360 − _Arc2 degrees is drawn
//                    (360: nothing, 0: the whole ring), the progress circle's sweep;
//   "_EnableBending" above 0.5 sways the sprite's top by "_BendAmount" (0..1) at "_BendSpeed".
// Meshes are flat-shaded by a light from above; a material naming a sprite textures the top.
//
// Figures move as their animators' clips say (FigureMotion): a figure is an Animator with states
// and the renderers at or below its object (its body; a part named "...Hand" is its hand), or,
// under a sorting group whose child holds the Animator, the rest of the group (what it carries,
// its emoji; flat things there are its shadow). Sprites and texts are drawn in the figure's pose
// about its feet (the sorting group's object, or the Animator's); solid meshes stay as they are.
// The pose reads the game's state after the last step, drawn between steps like the places.
//
// The solid ground (the opaque flat meshes, drawn first) changes rarely but covers the screen
// several times over, which is most of a frame's fill for a software rasteriser; it is drawn
// into a texture of the screen's size and that texture is copied while the camera, the screen
// and every ground mesh's place, shape and colour stay as they were.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/ArtLibrary.h"
#include "app/window/FigureMotion.h"
#include "app/window/ViewProjector.h"
#include "platform/base/Math.h"

namespace isle {

class Animator;
class GeometryBatch;
class MeshRenderer;
class ParticleSystem;
class RenderRegistry;
class Renderer;
class SpriteRenderer;
class TextMesh;
class TextPainter;
class Transform;

class WorldPainter {
  public:
    WorldPainter(ArtLibrary& art, TextPainter& text) : art_(art), text_(text) {}
    ~WorldPainter();
    WorldPainter(const WorldPainter&) = delete;
    WorldPainter& operator=(const WorldPainter&) = delete;

    // Draws every listed renderer over a screen cleared to `background`; `seconds` (game time)
    // drives the material animations (bending) and the boats' swell. With `between` under 1, a
    // renderer whose pose was remembered is drawn that far from its remembered place towards
    // its current one, and a figure that far through its clip's last step.
    void Draw(SDL_Renderer* renderer, GeometryBatch& batch, const RenderRegistry& registry,
              const ViewProjector& view, SDL_Color background, double seconds, float between = 1);
    // Where every renderer and figure is now (at game time `seconds`), to draw from after the
    // next step.
    void RememberPoses(const RenderRegistry& registry, double seconds = 0);
    // Whether the last Draw reused the ground drawn before.
    bool groundReused() const { return groundReused_; }
    // Renderers drawn and left out (off screen) by the last Draw.
    int drawnCount() const { return drawn_; }
    int culledCount() const { return culled_; }

    // An object's local axes in the world, scale included: world = origin + x·lx + y·ly + z·lz.
    struct Basis {
        Vector3 origin, x, y, z;
        Vector3 At(Vector3 l) const { return origin + x * l.x + y * l.y + z * l.z; }
    };
    // Where the last Draw placed a renderer (its figure's pose included); nullptr when it was
    // not drawn.
    const Basis* DrawnBasis(const Renderer& r) const;

    // The figure a renderer belongs to, and as what.
    enum class FigurePart { None, Body, Hand, Carried, Shadow };
    struct FigureOf {
        const Animator* animator = nullptr;
        const Transform* feet = nullptr;  // the figure's ground point and its motion
        FigurePart part = FigurePart::None;
    };
    static FigureOf FindFigure(const Renderer& r);

  private:
    struct Item {
        Renderer* renderer;
        Basis basis;
        float top;    // highest world y of the bounds
        float depth;  // of the bounds' centre
        int layer, order;
        int solid;  // flat pass: 0 solid meshes first, 1 the rest
        size_t sequence;
    };

    bool Culled(const Renderer& r, const ViewProjector& view) const;
    // A figure's pose between the last two steps, and where its feet are drawn.
    struct Posed {
        FigurePose pose;
        Vector3 feet;
        float facing;  // +1: forward is the screen's right
    };
    Posed PoseFigure(const FigureOf& f, const ViewProjector& view, double seconds, float between);
    void ApplyPose(Basis& b, FigurePart part, const Posed& p, const ViewProjector& view) const;
    struct RememberedFigure {
        std::string state;
        float phase = 0;
        Vector3 feet;
        float speed = 0;  // last drawn, kept while the game clock stands still
    };
    std::unordered_map<const Animator*, RememberedFigure> figures_;
    std::unordered_map<const Animator*, Posed> posed_;  // this Draw's, once a figure
    double rememberedSeconds_ = 0;
    // Renderers' places before the last step. Keyed by address: a renderer made at the place of
    // one destroyed meanwhile is far from it, and a jump of more than a unit is drawn as a jump.
    std::unordered_map<const Renderer*, Vector3> remembered_;
    void DrawSprite(GeometryBatch& batch, const SpriteRenderer& s, const Basis& b,
                    const ViewProjector& view, double seconds, bool flat);
    void DrawMesh(GeometryBatch& batch, const MeshRenderer& m, const Basis& b,
                  const ViewProjector& view);
    void DrawText(GeometryBatch& batch, const TextMesh& t, const Basis& b,
                  const ViewProjector& view);
    void DrawParticles(GeometryBatch& batch, const ParticleSystem& p, const ViewProjector& view);
    // The clear and the solid ground: drawn, or copied from the last frame's when nothing in
    // them changed. `count` solid items lead flat_.
    void DrawGround(SDL_Renderer* renderer, GeometryBatch& batch, const ViewProjector& view,
                    SDL_Color background, size_t count);

    ArtLibrary& art_;
    TextPainter& text_;
    std::vector<Renderer*> sorted_;
    std::vector<Item> flat_, standing_;
    int drawn_ = 0, culled_ = 0;
    SDL_Texture* ground_ = nullptr;  // the solid ground of the last frame, screen-sized
    int groundW_ = 0, groundH_ = 0;
    uint64_t groundKey_ = 0;
    bool groundReused_ = false;
};

}  // namespace isle
