/*
 * Builds a scene tree in memory and serializes it to JSON text. Node calls collect transforms,
 * components and children; nothing is checked or resolved while building. Text() then walks the
 * tree depth first, handing each node its parent's path, and that running path turns relative
 * references into full ones. Lookups descend one path segment per level, and a miss records a test
 * failure and yields a placeholder object, so the calling test keeps running.
 */
#include "tests/kit/SceneBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace isle::kit {
namespace {

void NewLine(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<size_t>(indent) * 2, ' ');
}

// Quotes and escapes text as a JSON string; field names and object names pass through here as well
// as values.
void WriteString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Shortest text that reads back as the same number, in the precision it was given in.
template <class F>
void WriteNumber(std::string& out, F n) {
    // 32 characters hold the longest int64 (20) and the longest shortest-form double (24), so
    // to_chars doesn't run out of room and its error code isn't looked at.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, n).ptr;
    out.append(text, end);
}

// Pass `first` as false when the enclosing object already has a member, so that a comma precedes
// the first field too.
void WriteFields(std::string& out, const Fields& fields, const std::string& holder, int indent,
                 bool first) {
    for (const FieldValue& f : fields) {
        if (!first) out += ',';
        first = false;
        NewLine(out, indent);
        WriteString(out, f.name);
        out += ": ";
        f.value.Write(out, holder, indent);
    }
}

// An empty side adds no slash: a root's path is its bare name, and an empty relative path gives
// the holder itself.
std::string Joined(const std::string& parent, const std::string& name) {
    if (parent.empty()) return name;
    if (name.empty()) return parent;
    return parent + "/" + name;
}

// The first path segment and the rest ("Slot/Circle" -> "Slot", "Circle").
std::pair<std::string, std::string> Split(const std::string& path) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return {path, ""};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// Takes the first node whose name matches the leading segment, then lets Node::Find follow the
// rest. Null therefore means that no node here has that name; a miss further down is reported by
// Node::Find, which returns its placeholder instead.
Node* FindIn(std::vector<Node>& nodes, const std::string& path) {
    const auto [head, rest] = Split(path);
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](Node& n) { return n.name() == head; });
    if (it == nodes.end()) return nullptr;
    return rest.empty() ? &*it : &it->Find(rest);
}

}  // namespace

Value::Value(Fields record) : kind_(Kind::Record), record_(std::move(record)) {}

Value Value::Relative(std::string path) {
    // The path is kept as given and joined to the holder in Write, so placing the node under
    // another parent needs no change here. "Circle" held by "Board/P0" is written as
    // "Board/P0/Circle".
    Value v(std::move(path));
    v.kind_ = Kind::Relative;
    return v;
}

void Value::Write(std::string& out, const std::string& holder, int indent) const {
    switch (kind_) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Flag:
            out += flag_ ? "true" : "false";
            break;
        case Kind::Integer:
            WriteNumber(out, integer_);
            break;
        case Kind::Single:
            // A float is stored widened to double, and narrowing it again is exact. Without the
            // cast, 0.1f would be written as 0.10000000149011612 rather than 0.1.
            WriteNumber(out, static_cast<float>(number_));
            break;
        case Kind::Double:
            WriteNumber(out, number_);
            break;
        case Kind::String:
            WriteString(out, text_);
            break;
        case Kind::Relative:
            WriteString(out, Joined(holder, text_));
            break;
        case Kind::List:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ", ";
                // The items get the same holder as the list, so relative references work inside
                // lists and, likewise, inside records.
                items_[i].Write(out, holder, indent);
            }
            out += ']';
            break;
        case Kind::Record:
            out += '{';
            WriteFields(out, record_, holder, indent + 1, true);
            out += '}';
            break;
    }
}

// An existing field is replaced in place and keeps its position in the output. If the name occurs
// twice, the first one changes, whereas Drop removes every match.
ComponentData& ComponentData::Set(const std::string& name, Value value) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const FieldValue& f) { return f.name == name; });
    if (it == fields_.end())
        fields_.push_back({name, std::move(value)});
    else
        it->value = std::move(value);
    return *this;
}

ComponentData& ComponentData::Drop(const std::string& name) {
    const size_t before = fields_.size();
    std::erase_if(fields_, [&](const FieldValue& f) { return f.name == name; });
    if (fields_.size() == before) ADD_FAILURE() << type_ << " has no field \"" << name << "\"";
    return *this;
}

void ComponentData::Write(std::string& out, const std::string& holder, int indent) const {
    out += '{';
    NewLine(out, indent + 1);
    out += "\"$type\": ";
    WriteString(out, type_);
    if (!enabled_) out += ", \"$enabled\": false";
    // "$type" has already been written, hence false for `first`.
    WriteFields(out, fields_, holder, indent + 1, false);
    out += '}';
}

Node& Node::At(float x, float y, float z) {
    // Removing the earlier entry first keeps the key single in the JSON, so the last call wins.
    // Rotated and Scaled do the same.
    std::erase_if(transform_, [](const FieldValue& f) { return f.name == "position"; });
    transform_.push_back({"position", {x, y, z}});
    return *this;
}

Node& Node::Rotated(float ex, float ey, float ez) {
    std::erase_if(transform_, [](const FieldValue& f) { return f.name == "rotation"; });
    transform_.push_back({"rotation", {ex, ey, ez}});
    return *this;
}

Node& Node::Scaled(float x, float y, float z) {
    std::erase_if(transform_, [](const FieldValue& f) { return f.name == "scale"; });
    transform_.push_back({"scale", {x, y, z}});
    return *this;
}

Node& Node::Tagged(std::string tag) {
    tag_ = std::move(tag);
    return *this;
}

Node& Node::Identified(std::string id) {
    id_ = std::move(id);
    return *this;
}

Node& Node::Active(bool active) {
    active_ = active;
    return *this;
}

Node& Node::With(std::string type, Fields fields) {
    components_.emplace_back(std::move(type), std::move(fields), true);
    return *this;
}

Node& Node::WithDisabled(std::string type, Fields fields) {
    components_.emplace_back(std::move(type), std::move(fields), false);
    return *this;
}

// The child is stored by value, so later edits to the caller's own copy don't reach the tree.
// Appending may also move the siblings in memory, which invalidates references obtained from Find
// before this call.
Node& Node::Child(Node child) {
    children_.push_back(std::move(child));
    return *this;
}

ComponentData& Node::Component(const std::string& type, int index) {
    // `seen` advances on type matches alone: with components A, B, A, index 1 of A is the third
    // component.
    int seen = 0;
    for (ComponentData& c : components_)
        if (c.type() == type && seen++ == index) return c;
    ADD_FAILURE() << name_ << " has no " << type << " component number " << index;
    static ComponentData none("", {}, true);  // somewhere for the failed test's edits to go
    // The placeholder is reset on each miss, so edits made after one failed lookup don't show up
    // in the next.
    return none = ComponentData("", {}, true);
}

// The search starts among the children, so the path must not begin with this node's own name.
Node& Node::Find(const std::string& path) {
    if (Node* n = FindIn(children_, path)) return *n;
    ADD_FAILURE() << name_ << " has no object at \"" << path << "\"";
    static Node none("");
    return none = Node("");
}

void Node::Write(std::string& out, const std::string& parentPath, int indent) const {
    // This node's own path serves as holder for its transform and components, and as parent path
    // for its children.
    const std::string path = Joined(parentPath, name_);
    out += "{\"name\": ";
    WriteString(out, name_);
    // The comma operator keeps both writes under the one `if`; a semicolon there would write the
    // value even with no id.
    if (!id_.empty()) out += ", \"id\": ", WriteString(out, id_);
    if (!tag_.empty()) out += ", \"tag\": ", WriteString(out, tag_);
    if (!active_) out += ", \"active\": false";
    for (const FieldValue& f : transform_) {
        out += ", ";
        WriteString(out, f.name);
        out += ": ";
        f.value.Write(out, path, indent);
    }
    if (!components_.empty()) {
        out += ",";
        NewLine(out, indent + 1);
        out += "\"components\": [";
        for (size_t i = 0; i < components_.size(); ++i) {
            if (i) out += ", ";
            components_[i].Write(out, path, indent + 2);
        }
        out += ']';
    }
    if (!children_.empty()) {
        out += ",";
        NewLine(out, indent + 1);
        out += "\"children\": [";
        for (size_t i = 0; i < children_.size(); ++i) {
            if (i) out += ",";
            NewLine(out, indent + 2);
            children_[i].Write(out, path, indent + 2);
        }
        out += ']';
    }
    out += '}';
}

TestScene& TestScene::Add(Node object) {
    objects_.push_back(std::move(object));
    return *this;
}

TestScene& TestScene::Template(Node object) {
    templates_.push_back(std::move(object));
    return *this;
}

Node& TestScene::Find(const std::string& path) {
    if (Node* n = FindIn(objects_, path)) return *n;
    if (Node* n = FindIn(templates_, path)) return *n;
    ADD_FAILURE() << name_ << " has no object or template at \"" << path << "\"";
    static Node none("");
    return none = Node("");
}

std::string TestScene::Text() const {
    std::string out = "{\"name\": ";
    WriteString(out, name_);
    // Both keys are written even when their list is empty, and the list's address decides which
    // key it gets. Roots receive an empty parent path, so their paths start at their own names.
    for (const auto* list : {&objects_, &templates_}) {
        out += ",\n\"";
        out += list == &objects_ ? "objects" : "templates";
        out += "\": [";
        for (size_t i = 0; i < list->size(); ++i) {
            if (i) out += ",";
            NewLine(out, 1);
            (*list)[i].Write(out, "", 1);
        }
        out += "]";
    }
    out += "}\n";
    return out;
}

}  // namespace isle::kit
