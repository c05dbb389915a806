/*
 * Covers what renderers share: per-renderer float properties, the registry of drawable renderers,
 * sorting, bounds and loading from scene text, with text layout for TextMesh at the end. Renderers
 * enter and leave the registry as they are enabled, deactivated or destroyed, and the
 * drawing-order tests ask it for a sorted list. The fixture's Sprite builds a renderer with its
 * sorting values, and DrawOrder turns the sorted list into object names, first drawn first, so
 * that an order can be compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SortingGroup.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

class RendererTest : public ::testing::Test {
  protected:
    // With a parent, z is local to it, and the sprite falls under any sorting group the parent
    // carries.
    SpriteRenderer& Sprite(const std::string& name, const std::string& layer, int order, float z,
                           Transform* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent);
        o.transform().localPosition = {0, 0, z};
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sortingLayer = layer;
        s.sortingOrder = order;
        return s;
    }
    std::vector<std::string> DrawOrder() {
        std::vector<Renderer*> sorted;
        // The registry fills the caller's vector with pointers it does not hand over; they are
        // read at once, before anything can be destroyed.
        registry().SortedForDrawing(sorted);
        std::vector<std::string> names;
        for (Renderer* r : sorted)
            names.push_back(r->gameObject().name);
        return names;
    }
    RenderRegistry& registry() { return RenderRegistry::current(); }
    Engine engine;
};

TEST_F(RendererTest, FloatPropertiesArePerRendererAndCopyWithTemplates) {
    auto& circle = Sprite("circle", "Default", 0, 0);
    auto& other = Sprite("other", "Default", 0, 0);
    EXPECT_FALSE(circle.HasFloat("_Arc2"));
    EXPECT_EQ(circle.GetFloat("_Arc2"), 0) << "unset reads 0";
    circle.SetFloat("_Arc2", 360);
    circle.SetFloat("_Arc2", 180);
    EXPECT_EQ(circle.GetFloat("_Arc2"), 180);
    EXPECT_EQ(circle.floats.size(), 1u) << "setting again overwrites";
    EXPECT_FALSE(other.HasFloat("_Arc2")) << "another renderer of the same material is untouched";

    MaterialPropertyBlock block;
    // The block takes a copy of circle's values, so adding _EnableBending to it changes neither
    // renderer until it is set on the other one.
    circle.GetPropertyBlock(block);
    block.SetFloat("_EnableBending", 1);
    other.SetPropertyBlock(block);
    EXPECT_EQ(other.GetFloat("_Arc2"), 180);
    EXPECT_EQ(other.GetFloat("_EnableBending"), 1);

    GameObject& copy = engine.Instantiate(circle.gameObject());
    EXPECT_EQ(copy.GetComponent<SpriteRenderer>()->GetFloat("_Arc2"), 180);
}

TEST_F(RendererTest, TheRegistryFollowsEnableActivationAndDestruction) {
    // Counts are compared with this starting size, so the test does not depend on the registry
    // being empty.
    size_t base = registry().size();
    auto& a = Sprite("a", "Default", 0, 0);
    auto& b = Sprite("b", "Default", 0, 0);
    EXPECT_EQ(registry().size(), base + 2);
    a.SetEnabled(false);
    EXPECT_EQ(registry().size(), base + 1);
    a.SetEnabled(true);
    b.gameObject().SetActive(false);
    EXPECT_EQ(registry().size(), base + 1);
    engine.Destroy(a.gameObject());
    // Destroy is deferred, so a frame must run before the renderer leaves the registry. b is still
    // inactive, which brings the size back to base.
    engine.RunFrames(1);
    EXPECT_EQ(registry().size(), base);
}

TEST_F(RendererTest, DrawingOrderIsLayerThenOrderThenDepth) {
    // A layer's rank is its position in this list. It outweighs the order: sea, with order 10 in
    // Background, comes first, and front, with order -5 in Foreground, comes last.
    registry().SetSortingLayers({"Background", "Default", "Foreground"});
    Sprite("front", "Foreground", -5, 0);
    Sprite("sea", "Background", 10, 0);
    Sprite("near", "Default", 1, -2);
    // At equal layer and order the larger z is drawn first, so far (3) goes under near (-2). Depth
    // decides nothing between different orders: low comes before both despite its z of -9.
    Sprite("far", "Default", 1, 3);
    Sprite("low", "Default", 0, -9);
    Sprite("unknownLayer", "NoSuchLayer", 2, 0);  // ranks as Default
    EXPECT_EQ(DrawOrder(),
              (std::vector<std::string>{"sea", "low", "far", "near", "unknownLayer", "front"}));
}

// Within a group the children's own orders sort them against each other; against the outside the
// group's order counts. The shell's 100 therefore does not lift it over "above" at 6, nor does the
// shadow's -1 drop it under "below" at 4.
TEST_F(RendererTest, ASortingGroupDrawsItsChildrenTogetherAtItsOwnOrder) {
    Sprite("below", "Default", 4, 0);
    Sprite("above", "Default", 6, 0);
    GameObject& coconut = engine.CreateObject("coconut");
    auto& group = coconut.AddComponent<SortingGroup>();
    group.sortingOrder = 5;
    Sprite("shell", "Default", 100, 0, &coconut.transform());
    Sprite("shadow", "Default", -1, 0, &coconut.transform());
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"below", "shadow", "shell", "above"}));
    group.sortingOrder = 0;
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"shadow", "shell", "below", "above"}));
}

TEST_F(RendererTest, BoundsFollowSizeScaleAndRotation) {
    auto& s = Sprite("s", "Default", 0, 0);
    s.size = {2, 1};
    s.transform().localPosition = {1, 1, 0};
    s.transform().localScale = {2, 2, 1};
    // Extents are half sizes: 2 x 1 scaled by 2 is 4 x 2, hence 2 and 1. A quarter turn about z
    // swaps them and leaves the centre where it was.
    Bounds b = s.bounds();
    EXPECT_NEAR(b.extents.x, 2, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1, 1e-5f);
    s.transform().localRotation = Quaternion::Euler(0, 0, 90);
    b = s.bounds();
    EXPECT_NEAR(b.extents.x, 1, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2, 1e-4f);
    EXPECT_NEAR(b.center.x, 1, 1e-5f);

    GameObject& floor = engine.CreateObject("floor");
    auto& disc = floor.AddComponent<MeshRenderer>();
    disc.shape = MeshShape::Disc;
    disc.size = {3, 3, 3};
    EXPECT_EQ(disc.bounds().extents, (Vector3{1.5f, 0, 1.5f})) << "a disc lies flat";
}

TEST_F(RendererTest, SceneFieldsLoadOnEveryRenderer) {
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadSceneFromText(
        R"({"name": "R", "objects": [{"name": "Circle", "components": [
            {"$type": "SpriteRenderer", "sprite": "circle", "sortingOrder": 3, "drawMode": "Tiled",
             "color": "#ff000080", "floats": [{"name": "_Arc2", "value": 360}]},
            {"$type": "TextMesh", "text": "3", "anchor": "LowerLeft"}]}]})",
        "r.json", &error))
        << error;
    auto* s = engine.Find("Circle")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(s->sprite, "circle");
    EXPECT_EQ(s->sortingOrder, 3);
    EXPECT_EQ(s->drawMode, SpriteDrawMode::Tiled);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(s->color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(s->GetFloat("_Arc2"), 360);
    EXPECT_EQ(engine.Find("Circle")->GetComponent<TextMesh>()->anchor, TextMesh::Anchor::LowerLeft);
}

TEST(TextMeshTest, RunsStartFromTheRenderersColourAndSize) {
    Engine engine;
    auto& t = engine.CreateObject("label").AddComponent<TextMesh>();
    t.color = Color::black();
    t.fontSize = 20;
    t.text = "<color=#ff0000>12</color> left";
    // The closing tag returns to the renderer's own colour, so the text after it forms a second
    // run, with the tags themselves removed.
    EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"12", Color::red(), false, false, 20},
                                              {" left", Color::black(), false, false, 20}}));
    EXPECT_EQ(t.PlainText(), "12 left");
    t.text = "a\nbcd";
    Vector2 block = t.blockSize();
    // A line is 0.1 * 20 / 10 = 0.2 high, so two make 0.4. Width is 0.55 of that height per glyph:
    // 3 * 0.2 * 0.55 = 0.33.
    EXPECT_NEAR(block.y, 2 * 0.1f * 20 / 10, 1e-5f) << "two lines";
    EXPECT_NEAR(block.x, 3 * 0.1f * 20 / 10 * 0.55f, 1e-5f) << "the longer line, three glyphs";
    t.anchor = TextMesh::Anchor::LowerLeft;
    EXPECT_NEAR(t.bounds().min().x, 0, 1e-5f) << "the block starts at the anchor";
    EXPECT_NEAR(t.bounds().min().y, 0, 1e-5f);
}

}  // namespace
}  // namespace isle
