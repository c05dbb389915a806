#pragma once
// One field table per component class: the same entries load a component from a scene file,
// copy it when a template is copied (rewiring references), and show it in the inspector.
// Scene values reach the codecs as DataNode views, so no JSON header leaks into game code.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

namespace isle {

class GameObject;
class Component;

// A read-only view of one value of a scene file.
class DataNode {
  public:
    enum class Kind { Missing, Null, Bool, Number, String, Array, Object };

    DataNode() = default;
    explicit DataNode(const void* impl) : impl_(impl) {}

    Kind kind() const;
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool missing() const { return impl_ == nullptr; }

    bool asBool() const;
    double asNumber() const;
    bool isInteger() const;  // a number without fraction
    std::string asString() const;
    size_t size() const;                        // elements of an array, members of an object
    DataNode at(size_t index) const;            // array element
    DataNode find(std::string_view key) const;  // object member; missing() when absent
    std::vector<std::string> keys() const;      // object member names in file order
    std::string Dump() const;                   // the value as text, for messages

    static const char* KindName(Kind k);

  private:
    const void* impl_ = nullptr;
};

// What loading needs from its caller: where errors go and how references resolve.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // Records an error about the current field; the first error is the one reported.
    virtual void Error(const std::string& message) = 0;
    virtual bool failed() const = 0;
    // Resolves a reference text ("#id" or "Root/Child/Leaf") to an object; nullptr if none.
    virtual GameObject* ResolveObject(std::string_view reference) = 0;
    // The path of the value being read inside the current field, e.g. "stars[2].count".
    std::string valuePath;
};

// Visits every reference inside a value, so copies of templates can rewire them.
class RefVisitor {
  public:
    virtual ~RefVisitor() = default;
    virtual void Visit(HandleId& id) = 0;
};

// Names for enumeration values 0..N-1, so scenes can say "Fish" instead of 1.
template <class E>
struct EnumNames {
    static constexpr std::array<std::string_view, 0> names{};
};
#define ISLE_ENUM_NAMES(E, ...)                         \
    template <>                                         \
    struct isle::EnumNames<E> {                         \
        static constexpr std::array names{__VA_ARGS__}; \
    }

template <class T>
struct FieldCodec;  // Load, VisitRefs, Describe for one value type

namespace detail {
bool LoadNumber(const DataNode& n, double& out, LoadContext& ctx, bool integer);
// The same, refusing values the target type cannot hold (converting those is undefined).
bool LoadNumberIn(const DataNode& n, double& out, LoadContext& ctx, bool integer, double lowest,
                  double highest);
void ExpectError(LoadContext& ctx, const char* expected, const DataNode& n);
std::string DescribeNumber(double v);
// Splits "Path/To/Object@2" into the object reference and the component index.
std::string_view SplitComponentIndex(std::string_view reference, int& index);
}  // namespace detail

template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static void Load(const DataNode& n, T& out, LoadContext& ctx) {
        double v;
        if (detail::LoadNumberIn(n, v, ctx, std::is_integral_v<T>,
                                 static_cast<double>(std::numeric_limits<T>::lowest()),
                                 static_cast<double>(std::numeric_limits<T>::max())))
            out = static_cast<T>(v);
    }
    static void VisitRefs(T&, RefVisitor&) {}
    static std::string Describe(const T& v) {
        return detail::DescribeNumber(static_cast<double>(v));
    }
};

template <>
struct FieldCodec<bool> {
    static void Load(const DataNode& n, bool& out, LoadContext& ctx);
    static void VisitRefs(bool&, RefVisitor&) {}
    static std::string Describe(const bool& v) { return v ? "true" : "false"; }
};

template <>
struct FieldCodec<std::string> {
    static void Load(const DataNode& n, std::string& out, LoadContext& ctx);
    static void VisitRefs(std::string&, RefVisitor&) {}
    static std::string Describe(const std::string& v) { return '"' + v + '"'; }
};

#define ISLE_DECLARE_CODEC(T)                                          \
    template <>                                                        \
    struct FieldCodec<T> {                                             \
        static void Load(const DataNode& n, T& out, LoadContext& ctx); \
        static void VisitRefs(T&, RefVisitor&) {}                      \
        static std::string Describe(const T& v);                       \
    }
ISLE_DECLARE_CODEC(Vector2);
ISLE_DECLARE_CODEC(Vector3);
ISLE_DECLARE_CODEC(Vector4);
ISLE_DECLARE_CODEC(Quaternion);  // Euler angles in degrees in the file
ISLE_DECLARE_CODEC(Color);       // [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
ISLE_DECLARE_CODEC(Rect);

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void Load(const DataNode& n, E& out, LoadContext& ctx) {
        if (n.isString()) {
            std::string s = n.asString();
            const auto& names = EnumNames<E>::names;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == s) {
                    out = static_cast<E>(i);
                    return;
                }
            detail::ExpectError(ctx, "an enumeration value name", n);
            return;
        }
        // Game code indexes tables by these values: only the named ones are accepted.
        double v;
        double highest = static_cast<double>(std::numeric_limits<std::underlying_type_t<E>>::max());
        if constexpr (!EnumNames<E>::names.empty())
            highest = static_cast<double>(EnumNames<E>::names.size() - 1);
        if (detail::LoadNumberIn(n, v, ctx, true, 0, highest))
            out = static_cast<E>(static_cast<int64_t>(v));
    }
    static void VisitRefs(E&, RefVisitor&) {}
    static std::string Describe(const E& v) {
        auto i = static_cast<size_t>(v);
        const auto& names = EnumNames<E>::names;
        if (i < names.size()) return std::string(names[i]);
        return std::to_string(static_cast<int64_t>(v));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(const DataNode& n, std::vector<T>& out, LoadContext& ctx) {
        if (!n.isArray()) {
            detail::ExpectError(ctx, "an array", n);
            return;
        }
        std::string base = ctx.valuePath;
        std::vector<T> values(n.size());
        for (size_t i = 0; i < n.size() && !ctx.failed(); ++i) {
            ctx.valuePath = base + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Load(n.at(i), values[i], ctx);
        }
        ctx.valuePath = base;
        if (!ctx.failed()) out = std::move(values);
    }
    static void VisitRefs(std::vector<T>& v, RefVisitor& vis) {
        for (auto& e : v)
            FieldCodec<T>::VisitRefs(e, vis);
    }
    static std::string Describe(const std::vector<T>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) s += ", ";
            if (i == 16) {
                s += "... " + std::to_string(v.size()) + " in all";
                break;
            }
            s += FieldCodec<T>::Describe(v[i]);
        }
        return s + "]";
    }
};

// References: "Path/From/Root" or "#id", with "@N" to pick the Nth component of the type.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(const DataNode& n, Ref<T>& out, LoadContext& ctx);
    static void VisitRefs(Ref<T>& r, RefVisitor& vis) { vis.Visit(r.rawId()); }
    static std::string Describe(const Ref<T>& r);
};

// Plain value records (a station milestone, say) described once with ISLE_RECORD.
class RecordFieldBase {
  public:
    virtual ~RecordFieldBase() = default;
    std::string name;
    virtual void Load(const DataNode& n, void* record, LoadContext& ctx) const = 0;
    virtual void VisitRefs(void* record, RefVisitor& vis) const = 0;
    virtual std::string Describe(const void* record) const = 0;
};

template <class R, class M>
class RecordField final : public RecordFieldBase {
  public:
    explicit RecordField(M R::*member) : member_(member) {}
    void Load(const DataNode& n, void* r, LoadContext& ctx) const override {
        FieldCodec<M>::Load(n, static_cast<R*>(r)->*member_, ctx);
    }
    void VisitRefs(void* r, RefVisitor& vis) const override {
        FieldCodec<M>::VisitRefs(static_cast<R*>(r)->*member_, vis);
    }
    std::string Describe(const void* r) const override {
        return FieldCodec<M>::Describe(static_cast<const R*>(r)->*member_);
    }

  private:
    M R::*member_;
};

template <class R>
class RecordBuilder {
  public:
    template <class M>
    RecordBuilder& Field(std::string name, M R::*member) {
        auto f = std::make_unique<RecordField<R, M>>(member);
        f->name = std::move(name);
        fields.push_back(std::move(f));
        return *this;
    }
    std::vector<std::unique_ptr<RecordFieldBase>> fields;
};

template <class R>
struct RecordDescription;  // specialised by ISLE_RECORD

namespace detail {
// Loads an object-shaped value member by member; unknown members are errors.
void LoadRecord(const DataNode& n, void* record,
                const std::vector<std::unique_ptr<RecordFieldBase>>& fields, LoadContext& ctx);
std::string DescribeRecord(const void* record,
                           const std::vector<std::unique_ptr<RecordFieldBase>>& fields);
}  // namespace detail

template <class R>
requires requires {
    RecordDescription<R>::fields();
}
struct FieldCodec<R> {
    static void Load(const DataNode& n, R& out, LoadContext& ctx) {
        R value = out;
        detail::LoadRecord(n, &value, RecordDescription<R>::fields(), ctx);
        if (!ctx.failed()) out = std::move(value);
    }
    static void VisitRefs(R& r, RefVisitor& vis) {
        for (const auto& f : RecordDescription<R>::fields())
            f->VisitRefs(&r, vis);
    }
    static std::string Describe(const R& r) {
        return detail::DescribeRecord(&r, RecordDescription<R>::fields());
    }
};

// Describes a value record in one place: ISLE_RECORD(Star) { r.Field("count", &Star::count); }
#define ISLE_RECORD(R)                                                                 \
    template <>                                                                        \
    struct isle::RecordDescription<R> {                                                \
        static void Describe(::isle::RecordBuilder<R>& r);                             \
        static const std::vector<std::unique_ptr<::isle::RecordFieldBase>>& fields() { \
            static ::isle::RecordBuilder<R> b = [] {                                   \
                ::isle::RecordBuilder<R> rb;                                           \
                Describe(rb);                                                          \
                return rb;                                                             \
            }();                                                                       \
            return b.fields;                                                           \
        }                                                                              \
    };                                                                                 \
    void isle::RecordDescription<R>::Describe(::isle::RecordBuilder<R>& r)

}  // namespace isle
