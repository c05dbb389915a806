/*
 * Builds the triangles for pictures laid on a parallelogram and hands them to a GeometryBatch.
 * Shapes are worked out in (s, t) and At turns each point into pixels, so turned or slanted quads
 * need no special case. Emit passes four corners to AddQuad, while the grid and the two fans fill
 * lists for AddTriangles. Those lists are thread_local and cleared on each call: their memory is
 * reused, and pointers into them hold only until the same method next runs on that thread.
 */
#include "app/window/MappedQuad.h"

#include <algorithm>
#include <cmath>

#include "app/window/GeometryBatch.h"
#include "platform/base/Math.h"

namespace isle {

float MappedQuad::width() const {
    return std::hypot(s_.x, s_.y);
}
float MappedQuad::height() const {
    return std::hypot(t_.x, t_.y);
}

// Three mapped corners are enough, since the fourth follows from them; the part keeps the slant of
// the whole.
MappedQuad MappedQuad::Sub(float s0, float t0, float s1, float t1) const {
    return MappedQuad(At(s0, t0), At(s1, t0), At(s0, t1));
}

MappedQuad MappedQuad::Fit(float aspect) const {
    float w = width(), h = height();
    if (w <= 0 || h <= 0 || aspect <= 0) return *this;
    // Too wide for the ratio, so the height stays full and the width shrinks: 200x100 at aspect 1
    // gives f = 1 * 100 / 200 = 0.5, and s runs from 0.25 to 0.75.
    if (w / h > aspect) {
        float f = aspect * h / w;  // share of the width used
        return Sub(0.5f - f / 2, 0, 0.5f + f / 2, 1);
    }
    float f = w / aspect / h;
    return Sub(0, 0.5f - f / 2, 1, 0.5f + f / 2);
}

void MappedQuad::EmitGrid(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend,
                          const std::vector<Stop>& sStops, const std::vector<Stop>& tStops,
                          SDL_Color color, float bendPixels) const {
    if (sStops.size() < 2 || tStops.size() < 2) return;
    float len = width();
    // Unit vector of the top edge, so that the bend is measured in pixels; a quad without width
    // bends towards screen right.
    SDL_FPoint along = len > 0 ? SDL_FPoint{s_.x / len, s_.y / len} : SDL_FPoint{1, 0};
    thread_local std::vector<SDL_Vertex> vertices;
    thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    const int ns = static_cast<int>(sStops.size()), nt = static_cast<int>(tStops.size());
    for (const Stop& t : tStops) {
        // Full bend at t = 0, a quarter at 0.5, none at 1. Only the stops move, so a smooth curve
        // needs several tStops.
        float push = bendPixels * (1 - t.at) * (1 - t.at);
        for (const Stop& s : sStops) {
            SDL_FPoint p = At(s.at, t.at);
            vertices.push_back({{p.x + along.x * push, p.y + along.y * push}, color, {s.uv, t.uv}});
        }
    }
    for (int j = 0; j + 1 < nt; ++j)
        for (int i = 0; i + 1 < ns; ++i) {
            // Vertices lie row by row, ns to a row. With ns = 3, j = 0 and i = 1 the corners are
            // 1, 2, 5, 4, giving triangles 1-2-5 and 1-5-4.
            int a = j * ns + i, b = a + 1, c = a + ns + 1, d = a + ns;
            for (int k : {a, b, c, a, c, d})
                indices.push_back(k);
        }
    batch.AddTriangles(texture, blend, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void MappedQuad::Emit(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend,
                      SDL_Color color, float u0, float v0, float u1, float v1) const {
    const SDL_FPoint corners[4] = {At(0, 0), At(1, 0), At(1, 1), At(0, 1)};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    batch.AddQuad(texture, blend, corners, uv, color);
}

void MappedQuad::EmitFan(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend,
                         SDL_Color color, float startDeg, float sweepDeg, bool mirrorU,
                         bool mirrorV, float radius) const {
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    if (std::fabs(sweepDeg) < 0.01f) return;
    // At most 6 degrees a segment: a sweep of 90 gives 15, and a very small one still gets 2.
    int segments = std::max(2, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 6.0f)));
    thread_local std::vector<SDL_Vertex> vertices;
    thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    auto vertex = [&](float s, float t) {
        // Mirroring flips the texture coordinates alone; the slice keeps its place on screen.
        float u = mirrorU ? 1 - s : s, v = mirrorV ? 1 - t : t;
        vertices.push_back({At(s, t), color, {u, v}});
    };
    vertex(0.5f, 0.5f);
    for (int i = 0; i <= segments; ++i) {
        float a = (startDeg + sweepDeg * static_cast<float>(i) / segments) * Mathf::Deg2Rad;
        vertex(0.5f + radius * std::sin(a), 0.5f - radius * std::cos(a));
    }
    for (int i = 1; i <= segments; ++i)
        for (int k : {0, i, i + 1})
            indices.push_back(k);
    batch.AddTriangles(texture, blend, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void MappedQuad::EmitRadialFill(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend,
                                SDL_Color color, float startDeg, float sweepDeg) const {
    // Rays from the centre out to the quad's edge: the fan's rim follows the square, not a circle.
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    if (std::fabs(sweepDeg) < 0.01f) return;
    int segments = std::max(2, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 4.0f)));
    thread_local std::vector<SDL_Vertex> vertices;
    thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    auto vertex = [&](float s, float t) { vertices.push_back({At(s, t), color, {s, t}}); };
    vertex(0.5f, 0.5f);
    for (int i = 0; i <= segments; ++i) {
        float a = (startDeg + sweepDeg * static_cast<float>(i) / segments) * Mathf::Deg2Rad;
        float dx = std::sin(a), dy = -std::cos(a);
        // Stretches the ray until its longer component is 0.5, which puts it on the edge: at 45
        // degrees both are about 0.707, k is about 0.707, and the point is the corner (1, 0). The
        // two are never both 0, so the division holds.
        float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        vertex(0.5f + dx * k, 0.5f + dy * k);
    }
    for (int i = 1; i <= segments; ++i)
        for (int k : {0, i, i + 1})
            indices.push_back(k);
    batch.AddTriangles(texture, blend, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

}  // namespace isle
