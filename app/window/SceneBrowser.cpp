/*
 * Shows live scene data in ImGui panels drawn over the game. The first Toggle that shows the
 * panels creates the ImGui context and its two SDL backends; until then Handle, Draw and the
 * destructor have nothing to work on and return early. Draw runs one whole ImGui frame, in which
 * Tree lists objects and sets selected_, and Details prints the selected one. Handle feeds events
 * to ImGui between frames and reports whether ImGui claims them.
 */
#include "app/window/SceneBrowser.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scenes/SceneManager.h"

namespace isle {

SceneBrowser::~SceneBrowser() {
    if (!started_) return;
    // Reverse of the order in Toggle: the backends keep their state in the context, so it has to
    // go last.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void SceneBrowser::Toggle() {
    visible_ = !visible_;
    if (!visible_ || started_) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's files
    // Readable on a phone-sized window and on a tall high-DPI one alike.
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Scales in half steps, never below 1. The width counts as 16/9 of itself, so a tall window is
    // judged by its narrow side: 720x1280 gives min(1280, 1280) / 960 * 2 = 2.67, rounded to 3 and
    // halved to 1.5. A 1920x1080 window gives 2.25, so 1.
    io.FontGlobalScale =
        std::max(1.0f, std::round(static_cast<float>(std::min(w * 16 / 9, h)) / 960.0f * 2) / 2);
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui_ImplSDLRenderer_Init(renderer_);
    started_ = true;
}

bool SceneBrowser::Handle(const SDL_Event& e) {
    if (!visible_ || !started_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    // ImGui works out its two capture flags in NewFrame, so they describe the panels as of the
    // latest frame drawn.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void SceneBrowser::Tree(GameObject& o) {
    Transform& t = o.transform();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf shows no arrow but still counts as open, so it reaches the TreePop below like any
    // other open node.
    if (t.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The id comes from the handle's index and not the name, so objects of the same name open and
    // close separately. Adding 1 keeps index 0 from becoming a null pointer.
    bool open =
        ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o.handle().index) + 1),
                          flags, "%s", o.name.c_str());
    // Popped before the children are drawn, so that each row picks its own colour.
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node; a click elsewhere on the row selects it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    if (!open) return;
    for (int i = 0; i < t.childCount(); ++i)
        Tree(t.GetChild(i).gameObject());
    ImGui::TreePop();
}

void SceneBrowser::Details(GameObject& o) {
    const Transform& t = o.transform();
    ImGui::Text(
        "%s  tag %s  %s", o.name.c_str(), o.tag.c_str(),
        o.activeSelf() ? (o.activeInHierarchy() ? "active" : "active (parent off)") : "inactive");
    Vector3 p = t.localPosition, e = t.localEulerAngles(), s = t.localScale, w = t.position();
    ImGui::Text("local position %.3f, %.3f, %.3f", p.x, p.y, p.z);
    ImGui::Text("local rotation %.1f, %.1f, %.1f", e.x, e.y, e.z);
    ImGui::Text("local scale    %.3f, %.3f, %.3f", s.x, s.y, s.z);
    ImGui::Text("world position %.3f, %.3f, %.3f", w.x, w.y, w.z);
    for (size_t i = 0; i < o.components().size(); ++i) {
        const Component& c = *o.components()[i];
        const ClassInfo& info = c.classInfo();
        // ImGui hides what follows "##" but uses it in the id, so two components of one class, say
        // "Door##0" and "Door##1", fold separately.
        std::string header = info.name + (c.enabled() ? "" : " (off)") + "##" + std::to_string(i);
        // A folded header skips its table, so its fields are not described that frame.
        if (!ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        if (ImGui::BeginTable(header.c_str(), 2,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable)) {
            for (const FieldBase* f : info.AllFields()) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(f->name.c_str());
                ImGui::TableNextColumn();
                std::string value = f->Describe(c);
                ImGui::TextWrapped("%s", value.c_str());
            }
            ImGui::EndTable();
        }
    }
}

void SceneBrowser::Draw(Engine& engine, const FramePainter::Stats& stats, float frameMs) {
    if (!visible_ || !started_) return;
    // Both backends go first: they supply the display size and input that ImGui::NewFrame reads.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // FirstUseEver sets only the starting place; after that the panel stays where it is dragged.
    // With no ini file, each run starts here again.
    ImGui::SetNextWindowPos(vp->WorkPos, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(vp->WorkSize.x * 0.5f, vp->WorkSize.y * 0.55f),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Scene")) {
        ImGui::Text("%.2f ms/frame  %d drawn  %d off screen  %d UI  %d draw calls", frameMs,
                    stats.world, stats.culled, stats.ui, stats.drawCalls);
        ImGui::Text("scene %s  time %.1f s  scale %.2f  voices %d",
                    engine.scenes().active().name.c_str(), engine.time().time,
                    engine.time().timeScale, engine.audio().voiceCount());
        ImGui::Separator();
        for (Scene* scene : engine.scenes().loaded()) {
            if (!scene || scene->roots().empty()) continue;
            if (ImGui::TreeNodeEx(scene->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                for (const auto& root : scene->roots())
                    Tree(*root);
                ImGui::TreePop();
            }
        }
    }
    // End is due even when Begin returns false for a folded window; TreePop and EndTable are due
    // only after a true result.
    ImGui::End();

    // Read after the tree is drawn, so a click there shows its object in the same frame.
    if (GameObject* o = selected_.get()) {
        ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y),
                                ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(vp->WorkSize.x * 0.5f, vp->WorkSize.y * 0.7f),
                                 ImGuiCond_FirstUseEver);
        bool open = true;
        if (ImGui::Begin("Object", &open)) Details(*o);
        ImGui::End();
        // Closing the panel drops the selection, which also keeps the panel away until another
        // object is picked.
        if (!open) selected_ = nullptr;
    }

    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace isle
