#include "platform/scenes/SceneLoader.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace isle {

using json = nlohmann::ordered_json;

// The builder keeps pointers into these JSON trees while it works, so they must stay unchanged for
// the length of a Build. The ordered JSON type keeps keys as written, and fields load in that
// order.
struct SceneDocument::Impl {
    std::string fileName;
    json root;
    // Templates pulled in by "include", with the file each came from.
    std::vector<std::pair<std::string, json>> included;
};

SceneDocument::~SceneDocument() = default;
const std::string& SceneDocument::fileName() const {
    return impl->fileName;
}
// A missing or non-string "name" falls back to the file name without folder and extension:
// "levels/cave.json" gives "cave". Build, unlike this, refuses a "name" that is not a string.
std::string SceneDocument::sceneName() const {
    auto it = impl->root.find("name");
    if (it != impl->root.end() && it->is_string()) return it->get<std::string>();
    return std::filesystem::path(impl->fileName).stem().string();
}

namespace {

// Reads a scene file whole. Only a regular file of bounded size: a device (/dev/zero) would be
// read for ever and a pipe would block the load for ever.
bool ReadFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        if (error) *error = file.string() + ": cannot open the file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        if (error) *error = file.string() + ": not a regular file (a scene is a plain JSON file)";
        return false;
    }
    // A failing size query is not an error here: `ec` then only skips the early test and the
    // reserve, and the count kept in the read loop is what enforces the limit.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMostSceneBytes) {
        if (error)
            *error = file.string() + ": " + std::to_string(size) +
                     " bytes is too large for a scene" + " (at most " +
                     std::to_string(kMostSceneBytes) + ")";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot open the file";
        return false;
    }
    // In pieces, stopping one byte past the limit in case the file grew since its size was read.
    out.clear();
    if (!ec) out.reserve(static_cast<size_t>(size));
    char piece[1 << 16];
    // The last piece is usually short: read() then marks the stream failed, yet gcount() still
    // gives the bytes to append. The next read gets 0 and ends the loop.
    while (out.size() <= kMostSceneBytes && in.read(piece, sizeof piece).gcount() > 0)
        out.append(piece, static_cast<size_t>(in.gcount()));
    if (out.size() > kMostSceneBytes) {
        if (error) *error = file.string() + ": too large for a scene";
        return false;
    }
    return true;
}

// Builds the document from the parser's events, as json::parse does, except that it refuses
// nesting deeper than kMostSceneDepth where it meets it (before the builder or an error message
// would walk such a tree recursively), and that it finds an object's members through an index
// once the object has many. Both keep a parse linear in the text: the parser with a callback,
// which json::parse offers for limiting depth, scans a container's elements each time one of
// them ends, and an ordered object looks for every new key among those before it.
class DocumentBuilder {
  public:
    using string_t = json::string_t;

    explicit DocumentBuilder(json& root) : root_(root) {}

    bool tooDeep() const { return tooDeep_; }
    const std::string& syntaxError() const { return syntaxError_; }

    // The depth of an event is the number of containers open around it, as the callback
    // parser counts it: a start counts those outside what it starts.
    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const string_t&) { return Value(v); }
    bool string(string_t& v) { return Value(std::move(v)); }
    bool binary(json::binary_t& v) { return Value(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& k) {
        if (!Fits()) return false;
        OpenContainer& open = open_.back();
        // The members as the list they are: the ordered map's own insert and [] would search.
        auto& members =
            static_cast<json::object_t::Container&>(open.value->get_ref<json::object_t&>());
        // A repeated key keeps its first place and takes the last value, as json::parse does.
        if (open.index) {
            if (auto it = open.index->find(k); it != open.index->end()) {
                element_ = &members[it->second].second;
                return true;
            }
        } else {
            for (auto& [name, value] : members)
                if (name == k) {
                    element_ = &value;
                    return true;
                }
            if (members.size() >= kIndexFrom) {
                open.index = std::make_unique<std::unordered_map<std::string, size_t>>();
                for (size_t i = 0; i < members.size(); ++i)
                    open.index->emplace(members[i].first, i);
            }
        }
        if (open.index) open.index->emplace(k, members.size());
        members.emplace_back(std::move(k), nullptr);
        element_ = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        syntaxError_ = e.what();
        return false;
    }

  private:
    // Members an object gathers before its keys are looked up by index.
    static constexpr size_t kIndexFrom = 16;

    struct OpenContainer {
        json* value;
        std::unique_ptr<std::unordered_map<std::string, size_t>> index;  // objects, once wide
    };

    bool Fits() {
        if (open_.size() > static_cast<size_t>(kMostSceneDepth)) tooDeep_ = true;
        return !tooDeep_;
    }
    // Where a new value goes: the root, the end of the open array, or the member just keyed.
    template <class V>
    json* Place(V&& v) {
        if (open_.empty()) {
            root_ = json(std::forward<V>(v));
            return &root_;
        }
        json& container = *open_.back().value;
        if (container.is_array()) {
            container.get_ref<json::array_t&>().emplace_back(std::forward<V>(v));
            return &container.get_ref<json::array_t&>().back();
        }
        *element_ = json(std::forward<V>(v));
        return element_;
    }
    template <class V>
    bool Value(V&& v) {
        if (!Fits()) return false;
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(json::value_t type) {
        if (!Fits()) return false;
        open_.push_back({Place(type), nullptr});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    json* element_ = nullptr;
    std::vector<OpenContainer> open_;
    bool tooDeep_ = false;
    std::string syntaxError_;
};

bool ParseJson(std::string_view text, const std::string& fileName, json& out, std::string* error) {
    DocumentBuilder builder(out);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        if (error) *error = fileName + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!parsed) {
        out = nullptr;  // a part is never kept
        if (!error) return false;
        if (builder.tooDeep())
            *error = fileName + ": nested deeper than " + std::to_string(kMostSceneDepth) +
                     " levels; a scene is never that deep";
        else  // syntax errors, and numbers too large for a double
            *error = fileName + ": not valid JSON (" + builder.syntaxError() + ")";
        return false;
    }
    if (!out.is_object()) {
        if (error) *error = fileName + ": expected a JSON object at the top";
        return false;
    }
    return true;
}

}  // namespace

// Reads the included files at once, one level deep: an "include" inside an included file is not
// followed, and Build refuses it as an unknown key. The included names are stored as written, for
// use in error messages.
std::unique_ptr<SceneDocument> SceneDocument::Parse(std::string_view text, std::string fileName,
                                                    const std::filesystem::path& includeDir,
                                                    std::string* error) {
    auto doc = std::make_unique<SceneDocument>();
    doc->impl = std::make_unique<Impl>();
    doc->impl->fileName = fileName;
    if (!ParseJson(text, fileName, doc->impl->root, error)) return nullptr;
    auto inc = doc->impl->root.find("include");
    if (inc != doc->impl->root.end()) {
        if (!inc->is_array()) {
            if (error) *error = fileName + ": \"include\": expected an array of file names";
            return nullptr;
        }
        for (const json& name : *inc) {
            if (!name.is_string()) {
                if (error)
                    *error = fileName + ": \"include\": expected a file name, got " +
                             DataNode(&name).Dump();
                return nullptr;
            }
            std::string rel = name.get<std::string>();
            std::filesystem::path p(rel);
            // Includes stay inside the scene folder.
            if (p.is_absolute() || rel.find("..") != std::string::npos) {
                if (error)
                    *error = fileName + ": \"include\": \"" + rel +
                             "\" must be a path inside the scene folder";
                return nullptr;
            }
            // A scene in a folder of the scene folder (the marketing scenes) shares the
            // templates of the scene folder: an include not beside the file is looked up one
            // folder up, when that one holds the build list.
            std::filesystem::path found = includeDir / p;
            const std::filesystem::path above = includeDir.parent_path();
            std::error_code ec;
            // For "scenes/promo" and "props.json" it tries "scenes/promo/props.json", then
            // "scenes/props.json" if "scenes/build.json" exists. `above` is empty for a bare
            // folder name and equals includeDir at a file system root, so neither has a folder to
            // try. If both fail, `found` keeps the first path, and ReadFile reports that one.
            if (!std::filesystem::exists(found, ec) && !above.empty() && above != includeDir &&
                std::filesystem::exists(above / "build.json", ec) &&
                std::filesystem::exists(above / p, ec))
                found = above / p;
            std::string text2;
            if (!ReadFile(found, text2, error)) return nullptr;
            json j;
            if (!ParseJson(text2, rel, j, error)) return nullptr;
            doc->impl->included.emplace_back(rel, std::move(j));
        }
    }
    return doc;
}

std::unique_ptr<SceneDocument> SceneDocument::ParseFile(const std::filesystem::path& file,
                                                        std::string* error) {
    std::string text;
    if (!ReadFile(file, text, error)) return nullptr;
    return Parse(text, file.string(), file.parent_path(), error);
}

namespace {

class Builder final : public LoadContext {
  public:
    Builder(Scene& scene, std::string* error) : scene_(scene), error_(error) {}

    // Only the first error is written; the flag is set even without a string to write to. Codecs
    // report through this too, so callers test failed_ after a Load. A message reads like:
    // cave.json: object "Hall/Door", field "tag": expected a string.
    void Error(const std::string& message) override {
        if (failed_) return;
        failed_ = true;
        if (!error_) return;
        std::string where = file_;
        if (!objectPath_.empty()) where += ": object \"" + objectPath_ + "\"";
        if (!component_.empty()) where += ", component " + component_;
        if (!field_.empty()) where += ", field \"" + field_ + valuePath + "\"";
        *error_ = where + ": " + message;
    }
    bool failed() const override { return failed_; }
    // "#door" looks up the id "door"; anything else, an empty text too, goes to FindPath.
    GameObject* ResolveObject(std::string_view ref) override {
        if (!ref.empty() && ref[0] == '#') return scene_.FindById(ref.substr(1));
        return scene_.FindPath(ref);
    }

    // `spec` points into the document and `component` to one its GameObject now owns, so neither
    // is freed here. The path and file are copies, because the builder's own move on before
    // LoadFields needs them.
    struct Pending {
        const json* spec;
        Component* component;
        std::string objectPath;
        std::string file;
    };

    // Pass 1: objects and components. Pass 2 (fields) runs once every object exists, so
    // references may point forwards.
    bool BuildObject(const json& spec, Transform* parent, bool isTemplate,
                     const std::string& parentPath) {
        component_.clear();
        field_.clear();
        valuePath.clear();
        if (!spec.is_object()) {
            objectPath_ = parentPath;
            Error("expected an object description, got " + DataNode(&spec).Dump());
            return false;
        }
        auto nameIt = spec.find("name");
        std::string name =
            nameIt != spec.end() && nameIt->is_string() ? nameIt->get<std::string>() : "";
        objectPath_ = parentPath.empty() ? name : parentPath + "/" + name;
        if (name.empty()) {
            Error("every object needs a \"name\" string");
            return false;
        }
        // A leading '#' would make the name look like an id to ResolveObject, and '/' separates
        // the names in a path. name[0] is valid because empty names were refused above.
        if (name.find('/') != std::string::npos || name.find('@') != std::string::npos ||
            name[0] == '#') {
            Error("an object name may not hold '/' or '@' or start with '#'");
            return false;
        }
        auto obj = std::make_unique<GameObject>(name);
        GameObject& o = *obj;
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            field_ = key;
            if (key == "name" || key == "components" || key == "children") continue;
            if (key == "id") {
                if (!v.is_string() || v.get<std::string>().empty())
                    return Fail("expected a non-empty string");
                if (scene_.FindById(v.get<std::string>())) return Fail("the id is used twice");
                scene_.SetId(v.get<std::string>(), o);
            } else if (key == "tag") {
                if (!v.is_string()) return Fail("expected a string");
                o.tag = v.get<std::string>();
            } else if (key == "layer") {
                FieldCodec<int>::Load(DataNode(&v), o.layer, *this);
            } else if (key == "active") {
                if (!v.is_boolean()) return Fail("expected true or false");
                o.SetActive(v.get<bool>());
            } else if (key == "position") {
                FieldCodec<Vector3>::Load(DataNode(&v), o.transform().localPosition, *this);
            } else if (key == "rotation") {
                FieldCodec<Quaternion>::Load(DataNode(&v), o.transform().localRotation, *this);
            } else if (key == "scale") {
                float uniform = 1;
                if (v.is_number()) {
                    FieldCodec<float>::Load(DataNode(&v), uniform, *this);
                    o.transform().localScale = Vector3::one() * uniform;
                } else {
                    FieldCodec<Vector3>::Load(DataNode(&v), o.transform().localScale, *this);
                }
            } else {
                return Fail("unknown object property");
            }
            if (failed_) return false;
        }
        field_.clear();

        GameObject& placed = Place(std::move(obj), parent, isTemplate);
        auto comps = spec.find("components");
        if (comps != spec.end()) {
            if (!comps->is_array()) {
                field_ = "components";
                return Fail("expected an array");
            }
            for (const json& c : *comps) {
                component_.clear();
                if (!c.is_object())
                    return Fail("expected a component description {\"$type\": ...}");
                auto t = c.find("$type");
                if (t == c.end() || !t->is_string())
                    return Fail("a component needs a \"$type\" string");
                component_ = t->get<std::string>();
                const ClassInfo* info = ClassRegistry::Find(component_);
                if (!info) return Fail("unknown component class");
                if (!info->create) return Fail("the class cannot be created from a scene");
                if (std::string why = ClassRegistry::Refusal(info->name); !why.empty())
                    return Fail(why);
                // LoadFields finds the fields through the ClassInfo set here. "$enabled" is
                // applied before AttachComponent, so the component joins its object already in
                // that state, and is skipped in the second pass.
                std::unique_ptr<Component> comp = info->create();
                comp->SetClassInfo(*info);
                auto en = c.find("$enabled");
                if (en != c.end()) {
                    field_ = "$enabled";
                    if (!en->is_boolean()) return Fail("expected true or false");
                    comp->SetEnabled(en->get<bool>());
                    field_.clear();
                }
                Component& ref = placed.AttachComponent(std::move(comp));
                pending_.push_back({&c, &ref, objectPath_, file_});
            }
            component_.clear();
        }
        auto kids = spec.find("children");
        if (kids != spec.end()) {
            if (!kids->is_array()) {
                field_ = "children";
                return Fail("expected an array");
            }
            // A copy is needed because each child overwrites objectPath_. Passing objectPath_
            // itself would give the children A and B of "Hall" the paths "Hall/A" and "Hall/A/B".
            // The recursion is at most as deep as the JSON, which ParseJson limits.
            std::string me = objectPath_;
            for (const json& k : *kids)
                if (!BuildObject(k, &placed.transform(), isTemplate, me)) return false;
        }
        return true;
    }

    // Runs in the order in which the components were made, and stops at the first field that is
    // unknown or fails to load. Fields not named in the file are not touched.
    bool LoadFields() {
        for (const Pending& p : pending_) {
            file_ = p.file;
            objectPath_ = p.objectPath;
            component_ = p.component->classInfo().name;
            for (auto it = p.spec->begin(); it != p.spec->end(); ++it) {
                const std::string& key = it.key();
                if (key == "$type" || key == "$enabled") continue;
                field_ = key;
                valuePath.clear();
                const FieldBase* f = p.component->classInfo().FindField(key);
                if (!f) return Fail("unknown field");
                f->Load(DataNode(&it.value()), *p.component, *this);
                if (failed_) return false;
            }
        }
        return true;
    }

    // A missing key counts as an empty list. The path, component and field are cleared because the
    // list built before may have left its own in them.
    bool BuildList(const json& root, const char* key, bool isTemplate) {
        auto it = root.find(key);
        if (it == root.end()) return true;
        objectPath_.clear();
        component_.clear();
        field_.clear();
        if (!it->is_array()) {
            field_ = key;
            return Fail("expected an array of objects");
        }
        for (const json& o : *it)
            if (!BuildObject(o, nullptr, isTemplate, "")) return false;
        return true;
    }

    std::string file_;

  private:
    bool Fail(const std::string& message) {
        Error(message);
        return false;
    }
    GameObject& Place(std::unique_ptr<GameObject> obj, Transform* parent, bool isTemplate) {
        GameObject& o = *obj;
        if (parent) {
            // Built under a parent that is not in any active hierarchy: no calls run yet. On
            // its way there it is the one root of a scene of its own, where taking it out again
            // finds it at once; the scene's own roots would be searched from the first, every
            // child costing as much as all the objects before it.
            staging_.AddRoot(std::move(obj));
            o.transform().SetParent(parent, false);
        } else if (isTemplate) {
            scene_.AddTemplate(std::move(obj));
        } else {
            scene_.AddRoot(std::move(obj));
        }
        return o;
    }

    Scene& scene_;
    Scene staging_{"staging"};  // holds each child for a moment, empty between objects
    std::string* error_;
    bool failed_ = false;
    std::string objectPath_, component_, field_;
    std::vector<Pending> pending_;
};

}  // namespace

// The scene file's own top-level keys are checked before the first object is made, so a misspelt
// one leaves the scene untouched. A later error returns false with the objects made so far still
// in the scene.
bool SceneLoader::Build(const SceneDocument& doc, Scene& scene, std::string* error) {
    const json& root = doc.impl->root;
    Builder b(scene, error);
    b.file_ = doc.fileName();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& k = it.key();
        if (k != "name" && k != "include" && k != "objects" && k != "templates") {
            b.Error("unknown top-level key \"" + k + "\"");
            return false;
        }
    }
    if (auto n = root.find("name"); n != root.end() && !n->is_string()) {
        b.Error("\"name\": expected a string");
        return false;
    }
    for (const auto& [file, j] : doc.impl->included) {
        b.file_ = file;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "templates") {
                b.Error("unknown top-level key \"" + it.key() +
                        "\" (an included file holds \"templates\")");
                return false;
            }
        if (!b.BuildList(j, "templates", true)) return false;
    }
    b.file_ = doc.fileName();
    if (!b.BuildList(root, "templates", true)) return false;
    if (!b.BuildList(root, "objects", false)) return false;
    scene.MarkTemplateTrees();
    return b.LoadFields();
}

}  // namespace isle
