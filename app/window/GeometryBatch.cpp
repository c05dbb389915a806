/*
 * Gathers shapes into one vertex list and one index list and sends them to SDL together. Adding a
 * shape first goes through Switch, which flushes when the texture or blend mode differs, so shapes
 * reach the screen in the order they were added. Whoever adds the last shape must call Flush, or
 * it stays queued.
 */
#include "app/window/GeometryBatch.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"

namespace isle {

void GeometryBatch::Switch(SDL_Texture* texture, SDL_BlendMode blend) {
    if (texture == texture_ && blend == blend_) return;
    Flush();
    texture_ = texture;
    blend_ = blend;
}

void GeometryBatch::AddQuad(SDL_Texture* texture, SDL_BlendMode blend, const SDL_FPoint corners[4],
                            const SDL_FPoint uv[4], SDL_Color color) {
    Switch(texture, blend);
    // Taken after Switch, which may have emptied the list. With 4 vertices already queued the base
    // is 4, and the quad's indices become 4, 5, 6, 4, 6, 7.
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i], color, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

void GeometryBatch::AddRect(SDL_FRect r, SDL_Color color) {
    const SDL_FPoint corners[4] = {
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    // With no texture these coordinates have no effect; they only fill the vertices.
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    AddQuad(nullptr, SDL_BLENDMODE_BLEND, corners, uv, color);
}

void GeometryBatch::AddTriangles(SDL_Texture* texture, SDL_BlendMode blend,
                                 const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
    Switch(texture, blend);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(base + indices[i]);
}

void GeometryBatch::Flush() {
    if (!indices_.empty()) {
        if (texture_) {
            SDL_SetTextureBlendMode(texture_, blend_);
            // SDL refuses the whole call over one texture coordinate outside 0..1, and every
            // shape batched with it would vanish: a rounding error must not cost that.
            for (SDL_Vertex& v : vertices_) {
                v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
                v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
            }
        } else {
            // Without a texture, SDL takes the blend mode from the renderer's draw state.
            SDL_SetRenderDrawBlendMode(renderer_, blend_);
        }
        // The call stands first in the condition so that it runs every time; `reported_` silences
        // only the message.
        if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size())) != 0 &&
            !reported_) {
            reported_ = true;
            Log::Error(std::string("isle: a batch of shapes was not drawn: ") + SDL_GetError());
        }
        // Refused calls count as well.
        ++drawCalls_;
        // A texture shared by several blend modes goes back to the usual one.
        if (texture_ && blend_ != SDL_BLENDMODE_BLEND)
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    // Cleared even after a refusal, so a bad batch is not sent again; the vectors keep their
    // capacity for the next one.
    vertices_.clear();
    indices_.clear();
}

}  // namespace isle
