/*
 * Reads typed field values out of parsed JSON and turns them back into short text for messages.
 * DataNode wraps one JSON value and answers mismatched questions with empty results instead of
 * throwing. The FieldCodec loaders check a node's kind and range first, report problems through
 * the LoadContext, and assign the field only once the whole value is good. LoadRecord applies the
 * same idea key by key to nested objects.
 */
#include "platform/core/FieldTable.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace isle {

using json = nlohmann::ordered_json;

namespace {
// The node keeps its JSON value as an untyped pointer; callers must have ruled out null, usually
// through a kind check.
const json& J(const void* p) {
    return *static_cast<const json*>(p);
}
}  // namespace

DataNode::Kind DataNode::kind() const {
    // A node with no value is Missing, which is distinct from an explicit JSON null.
    if (!impl_) return Kind::Missing;
    const json& j = J(impl_);
    switch (j.type()) {
        case json::value_t::null:
            return Kind::Null;
        case json::value_t::boolean:
            return Kind::Bool;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return Kind::Number;
        case json::value_t::string:
            return Kind::String;
        case json::value_t::array:
            return Kind::Array;
        case json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;
    }
}

bool DataNode::asBool() const {
    return isBool() && J(impl_).get<bool>();
}
double DataNode::asNumber() const {
    return isNumber() ? J(impl_).get<double>() : 0.0;
}
// Judges by value, not spelling: 3.0 counts as an integer and 3.5 does not. The finite test is
// needed because infinity equals its own floor.
bool DataNode::isInteger() const {
    if (!isNumber()) return false;
    const json& j = J(impl_);
    if (j.is_number_integer()) return true;
    double v = j.get<double>();
    return std::isfinite(v) && std::floor(v) == v;
}
std::string DataNode::asString() const {
    return isString() ? J(impl_).get<std::string>() : std::string();
}
size_t DataNode::size() const {
    return isArray() || isObject() ? J(impl_).size() : 0;
}
DataNode DataNode::at(size_t i) const {
    if (!isArray() || i >= J(impl_).size()) return DataNode{};
    // The child node points into the parent's JSON, so it is valid only while that document lives
    // unchanged.
    return DataNode{&J(impl_)[i]};
}
DataNode DataNode::find(std::string_view key) const {
    if (!isObject()) return DataNode{};
    const json& j = J(impl_);
    auto it = j.find(key);
    return it == j.end() ? DataNode{} : DataNode{&*it};
}
std::vector<std::string> DataNode::keys() const {
    std::vector<std::string> out;
    if (!isObject()) return out;
    for (auto it = J(impl_).begin(); it != J(impl_).end(); ++it)
        out.push_back(it.key());
    return out;
}
namespace {
// Writes `j` as JSON text until `out` holds more than `budget` characters: a huge or deeply
// nested value costs no more than its first few dozen characters.
void DumpSome(const json& j, std::string& out, size_t budget, int depth) {
    // Output may pass the budget a little, because closing brackets are still added while the
    // recursion unwinds; Dump trims the result.
    if (out.size() > budget) return;
    // Bounds the recursion: the outermost value is depth 0, so depth 16 is still written and
    // anything deeper becomes "...".
    if (depth > 16) {
        out += "...";
        return;
    }
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object())
                out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ':';
            DumpSome(*it, out, budget, depth + 1);
        }
        out += j.is_array() ? ']' : '}';
    } else if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        // Copying budget + 1 characters is enough to pass the budget without escaping a huge
        // string. The cut may split a UTF-8 character, and the replace handler substitutes it
        // where the default one would throw.
        out +=
            json(text.substr(0, budget + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
    } else {
        out += j.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}
}  // namespace

std::string DataNode::Dump() const {
    if (!impl_) return "nothing";
    constexpr size_t kShown = 60;
    std::string s;
    DumpSome(J(impl_), s, kShown, 0);
    // Keeps 57 characters and adds three dots, so a shortened dump is exactly 60 long.
    if (s.size() > kShown) s = s.substr(0, kShown - 3) + "...";
    return s;
}

const char* DataNode::KindName(Kind k) {
    switch (k) {
        case Kind::Missing:
            return "nothing";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

namespace detail {

// Builds messages such as: expected a number, got a string "abc". A missing node ends at "got
// nothing", since its dump would only repeat the word.
void ExpectError(LoadContext& ctx, const char* expected, const DataNode& n) {
    std::string message =
        std::string("expected ") + expected + ", got " + DataNode::KindName(n.kind());
    if (!n.missing()) {
        message += ' ';
        message += n.Dump();
    }
    ctx.Error(message);
}

// Leaves `out` untouched on failure, so callers must check the result before using it.
bool LoadNumber(const DataNode& n, double& out, LoadContext& ctx, bool integer) {
    if (!n.isNumber()) {
        ExpectError(ctx, integer ? "an integer" : "a number", n);
        return false;
    }
    double v = n.asNumber();
    if (!std::isfinite(v)) {
        ExpectError(ctx, "a finite number", n);
        return false;
    }
    if (integer && !n.isInteger()) {
        ExpectError(ctx, "an integer", n);
        return false;
    }
    // The bounds lie just inside the int64 range of about 9.22e18 either way, so an accepted
    // integer converts to int64 without overflow.
    if (integer && (v < -9.2e18 || v > 9.2e18)) {
        ExpectError(ctx, "an integer in range", n);
        return false;
    }
    out = v;
    return true;
}

// Both limits are inclusive. The value goes through LoadNumber first, so a wrong kind, a fraction
// or a non-finite number gets its own message before the range is tested.
bool LoadNumberIn(const DataNode& n, double& out, LoadContext& ctx, bool integer, double lowest,
                  double highest) {
    double v;
    if (!LoadNumber(n, v, ctx, integer)) return false;
    if (v < lowest || v > highest) {
        // Integer limits are printed in full, because %g keeps six significant digits and would
        // show 2147483647 as 2.14748e+09.
        auto limit = [integer](double x) {
            if (!integer) return DescribeNumber(x);
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.0f", x);
            return std::string(buf);
        };
        ctx.Error("expected " + std::string(integer ? "an integer" : "a number") + " from " +
                  limit(lowest) + " to " + limit(highest) + ", got " + n.Dump());
        return false;
    }
    out = v;
    return true;
}

// Six significant digits hide float rounding noise: 0.1f widened to double still prints as 0.1.
std::string DescribeNumber(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Splits "Door@2" into "Door" and index 2. Without a purely numeric suffix after the last '@', the
// whole text is returned with index 0, so names that contain '@' still work.
std::string_view SplitComponentIndex(std::string_view ref, int& index) {
    index = 0;
    size_t at = ref.rfind('@');
    if (at == std::string_view::npos || at + 1 >= ref.size()) return ref;
    int v = 0;
    for (size_t i = at + 1; i < ref.size(); ++i) {
        char c = ref[i];
        // Testing v before the multiplication keeps it from overflowing: the largest index
        // accepted is 10009, and longer numbers make the text count as a plain name.
        if (c < '0' || c > '9' || v > 1000) return ref;
        v = v * 10 + (c - '0');
    }
    index = v;
    return ref.substr(0, at);
}

// Loads only the keys present in the JSON; other fields keep their values. Loading stops at the
// first failure, and fields loaded before it stay changed.
void LoadRecord(const DataNode& n, void* record,
                const std::vector<std::unique_ptr<RecordFieldBase>>& fields, LoadContext& ctx) {
    if (!n.isObject()) {
        ExpectError(ctx, "an object", n);
        return;
    }
    std::string base = ctx.valuePath;
    for (const std::string& key : n.keys()) {
        const RecordFieldBase* f = nullptr;
        // The scan does not stop at a match, so the last of several fields with one name wins.
        for (const auto& candidate : fields)
            if (candidate->name == key) f = candidate.get();
        ctx.valuePath = base + "." + key;
        if (!f) {
            ctx.Error("unknown field");
            break;
        }
        f->Load(n.find(key), record, ctx);
        if (ctx.failed()) break;
    }
    // After a failure the path is left as it is, still naming the value that failed, for example
    // "base.key", or a longer path from a nested record.
    if (!ctx.failed()) ctx.valuePath = base;
}

// Fields appear in table order, whatever order the JSON had, as in {a: 1, b: 2}.
std::string DescribeRecord(const void* record,
                           const std::vector<std::unique_ptr<RecordFieldBase>>& fields) {
    std::string s = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) s += ", ";
        s += fields[i]->name + ": " + fields[i]->Describe(record);
    }
    return s + "}";
}

}  // namespace detail

void FieldCodec<bool>::Load(const DataNode& n, bool& out, LoadContext& ctx) {
    // A value of the wrong kind is reported and the field keeps what it held.
    if (!n.isBool()) return detail::ExpectError(ctx, "true or false", n);
    out = n.asBool();
}

void FieldCodec<std::string>::Load(const DataNode& n, std::string& out, LoadContext& ctx) {
    if (!n.isString()) return detail::ExpectError(ctx, "a string", n);
    out = n.asString();
}

namespace {
// Reads [a, b, ...] of exactly `count` finite numbers.
bool Numbers(const DataNode& n, float* out, size_t count, LoadContext& ctx, const char* what) {
    if (!n.isArray() || n.size() != count) {
        detail::ExpectError(ctx, what, n);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        DataNode e = n.at(i);
        // The size is checked as a double, since converting a value beyond float's range is
        // undefined.
        if (!e.isNumber() || !std::isfinite(e.asNumber()) ||
            std::fabs(e.asNumber()) > std::numeric_limits<float>::max()) {
            // Reports the whole array, not the bad element. Earlier elements are already in `out`
            // by now, which is why callers read into a local array and assign only on success.
            detail::ExpectError(ctx, what, n);
            return false;
        }
        out[i] = static_cast<float>(e.asNumber());
    }
    return true;
}
std::string List(std::initializer_list<float> v) {
    std::string s = "[";
    bool first = true;
    for (float f : v) {
        if (!first) s += ", ";
        first = false;
        s += detail::DescribeNumber(f);
    }
    return s + "]";
}
// Gives the value of one hex digit in either case, or -1 for any other character.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Vector2>::Load(const DataNode& n, Vector2& out, LoadContext& ctx) {
    float v[2];
    if (Numbers(n, v, 2, ctx, "[x, y]")) out = {v[0], v[1]};
}
std::string FieldCodec<Vector2>::Describe(const Vector2& v) {
    return List({v.x, v.y});
}

void FieldCodec<Vector3>::Load(const DataNode& n, Vector3& out, LoadContext& ctx) {
    float v[3];
    if (Numbers(n, v, 3, ctx, "[x, y, z]")) out = {v[0], v[1], v[2]};
}
std::string FieldCodec<Vector3>::Describe(const Vector3& v) {
    return List({v.x, v.y, v.z});
}

void FieldCodec<Vector4>::Load(const DataNode& n, Vector4& out, LoadContext& ctx) {
    float v[4];
    if (Numbers(n, v, 4, ctx, "[x, y, z, w]")) out = {v[0], v[1], v[2], v[3]};
}
std::string FieldCodec<Vector4>::Describe(const Vector4& v) {
    return List({v.x, v.y, v.z, v.w});
}

// Scenes give rotations as three angles, not four quaternion components.
void FieldCodec<Quaternion>::Load(const DataNode& n, Quaternion& out, LoadContext& ctx) {
    float v[3];
    if (Numbers(n, v, 3, ctx, "Euler angles [x, y, z] in degrees"))
        out = Quaternion::Euler(v[0], v[1], v[2]);
}
std::string FieldCodec<Quaternion>::Describe(const Quaternion& q) {
    // These angles can differ from the ones loaded, since several Euler triples describe the same
    // rotation.
    Vector3 e = q.eulerAngles();
    return List({e.x, e.y, e.z});
}

void FieldCodec<Rect>::Load(const DataNode& n, Rect& out, LoadContext& ctx) {
    float v[4];
    if (Numbers(n, v, 4, ctx, "[x, y, width, height]")) out = {v[0], v[1], v[2], v[3]};
}
std::string FieldCodec<Rect>::Describe(const Rect& r) {
    return List({r.x, r.y, r.width, r.height});
}

void FieldCodec<Color>::Load(const DataNode& n, Color& out, LoadContext& ctx) {
    if (n.isString()) {
        std::string s = n.asString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so "#rrggbb" is opaque.
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Runs once per pair of digits: three times for 7 characters, four times for 9.
            for (size_t i = 0; i + 1 < s.size() / 2 + 1 && 1 + i * 2 + 1 < s.size(); ++i) {
                int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                // "#ff8000" gives 1, 128/255 (about 0.502) and 0. After a bad digit the number is
                // meaningless, but `ok` keeps it from being used.
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        return detail::ExpectError(ctx, "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]", n);
    }
    // Array components are taken as they are, neither scaled by 255 nor clamped, so values above 1
    // are kept.
    float v[4] = {1, 1, 1, 1};
    if (n.isArray() && n.size() == 3) {
        if (Numbers(n, v, 3, ctx, "[r, g, b] or [r, g, b, a]")) out = {v[0], v[1], v[2], 1};
        return;
    }
    // Anything that is neither a string nor a three-element array ends here, so other kinds and
    // lengths get their error from Numbers.
    if (Numbers(n, v, 4, ctx, "[r, g, b] or [r, g, b, a]")) out = {v[0], v[1], v[2], v[3]};
}
std::string FieldCodec<Color>::Describe(const Color& c) {
    // Written as four numbers even when the colour was loaded from "#rrggbb" text.
    return List({c.r, c.g, c.b, c.a});
}

}  // namespace isle
