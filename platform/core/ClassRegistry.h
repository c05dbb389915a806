#pragma once
// Component classes by name: how to make one, its field table and its operations callable by
// name (delayed calls, button events). Every scene-facing class registers once, in its source:
//
//   ISLE_COMPONENT(CustomerManager) {
//       c.Field("customerMovingSpeed", &CustomerManager::customerMovingSpeed);
//       c.Method("GenFirstCustomer", &CustomerManager::GenFirstCustomer);
//   }

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/FieldTable.h"

namespace isle {

class Component;
class GameObject;

// The one argument a button or a delayed call may pass (a scene object for handlers that take
// the button that called them).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

class FieldBase {
  public:
    virtual ~FieldBase() = default;
    std::string name;
    virtual void Load(const DataNode& n, Component& self, LoadContext& ctx) const = 0;
    virtual void Copy(Component& dst, const Component& src) const = 0;
    virtual void VisitRefs(Component& self, RefVisitor& vis) const = 0;
    virtual std::string Describe(const Component& self) const = 0;
};

template <class T, class M>
class Field final : public FieldBase {
  public:
    explicit Field(M T::*member) : member_(member) {}
    void Load(const DataNode& n, Component& self, LoadContext& ctx) const override {
        FieldCodec<M>::Load(n, static_cast<T&>(self).*member_, ctx);
    }
    void Copy(Component& dst, const Component& src) const override {
        static_cast<T&>(dst).*member_ = static_cast<const T&>(src).*member_;
    }
    void VisitRefs(Component& self, RefVisitor& vis) const override {
        FieldCodec<M>::VisitRefs(static_cast<T&>(self).*member_, vis);
    }
    std::string Describe(const Component& self) const override {
        return FieldCodec<M>::Describe(static_cast<const T&>(self).*member_);
    }

  private:
    M T::*member_;
};

struct MethodInfo {
    enum class Arg { None, Bool, Int, Float, String, Object };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct ClassInfo {
    std::string name;
    std::string typeName;                              // the C++ type, for messages
    std::unique_ptr<Component> (*create)() = nullptr;  // nullptr for abstract classes
    const ClassInfo* base = nullptr;                   // fields and methods are inherited
    std::vector<std::unique_ptr<FieldBase>> fields;
    std::vector<MethodInfo> methods;
    // Which per-frame calls the class overrides; the engine visits only those.
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    // Whether objects of this class are a given type, by detail::TypeIndexOf: 0 not asked yet,
    // 1 yes, 2 no. Filled on the first question, so that component look-ups cost a compare
    // instead of a dynamic_cast (which compares type names on every miss).
    mutable std::vector<int8_t> isA;
    // The per-object slot that holds an object's first component of this class family, for
    // classes looked up on nearly every object every frame (T::kObjectSlot); -1: none.
    int objectSlot = -1;

    const FieldBase* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    // Own fields after the base class's, in registration order.
    std::vector<const FieldBase*> AllFields() const;
};

class ClassRegistry {
  public:
    // Registers under info.name. A name already taken by another class is an error (logged,
    // naming both; the first keeps the name and scenes naming it are refused), and so is a
    // concrete class without a default constructor (copies and scenes cannot make it).
    static void Add(ClassInfo& info);
    static const ClassInfo* Find(std::string_view name);
    // Why scenes may not name this class ("" if they may).
    static std::string Refusal(std::string_view name);
    static std::vector<const ClassInfo*> All();
};

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> ClassBuilder& Field(std::string name, M Owner::*member) {
        auto f = std::make_unique<isle::Field<Owner, M>>(member);
        f->name = std::move(name);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class Owner, class R>
    ClassBuilder& Method(std::string name, R (Owner::*fn)()) {
        info_.methods.push_back(
            {std::move(name), MethodInfo::Arg::None,
             [fn](Component& self, const MethodArg&) { (static_cast<Owner&>(self).*fn)(); }});
        return *this;
    }
    // An operation taking a scene object; it is not called when the object is gone.
    template <class Owner, class R>
    ClassBuilder& Method(std::string name, R (Owner::*fn)(GameObject&)) {
        info_.methods.push_back(
            {std::move(name), MethodInfo::Arg::Object, [fn](Component& self, const MethodArg& a) {
                 if (auto* r = std::get_if<Ref<GameObject>>(&a))
                     if (GameObject* object = r->get()) (static_cast<Owner&>(self).*fn)(*object);
             }});
        return *this;
    }
    template <class Owner, class R, class A>
    ClassBuilder& Method(std::string name, R (Owner::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        MethodInfo::Arg kind;
        if constexpr (std::is_same_v<Plain, bool>)
            kind = MethodInfo::Arg::Bool;
        else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>)
            kind = MethodInfo::Arg::Int;
        else if constexpr (std::is_floating_point_v<Plain>)
            kind = MethodInfo::Arg::Float;
        else
            kind = MethodInfo::Arg::String;
        info_.methods.push_back({std::move(name), kind, [fn](Component& self, const MethodArg& a) {
                                     (static_cast<Owner&>(self).*fn)(Convert<Plain>(a));
                                 }});
        return *this;
    }

    template <class B>
    ClassBuilder& Base();

  private:
    template <class P>
    static P Convert(const MethodArg& a) {
        if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
            // A view reads the argument's own text, which outlives the call.
            if (auto* s = std::get_if<std::string>(&a)) return P(*s);
            return {};
        } else {
            return std::visit(
                [](const auto& v) -> P {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_arithmetic_v<V>)
                        return static_cast<P>(v);
                    else
                        return P{};
                },
                a);
        }
    }
    ClassInfo& info_;
};

template <class T>
ClassInfo& ClassInfoFor();

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = &ClassInfoFor<B>();
    return *this;
}

class Component;

namespace detail {
std::string DemangledName(const std::type_info& type);
int NextTypeIndex();
// A small dense number per type that component look-ups are asked about.
template <class T>
int TypeIndexOf() {
    static const int index = NextTypeIndex();
    return index;
}
}  // namespace detail

// The class information of T, made on first use; registration only adds the name and table.
template <class T>
ClassInfo& ClassInfoFor() {
    static ClassInfo info = [] {
        ClassInfo i;
        i.name = detail::DemangledName(typeid(T));
        i.typeName = i.name;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            i.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        i.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        i.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        i.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (requires { T::kObjectSlot; }) i.objectSlot = T::kObjectSlot;
        return i;
    }();
    return info;
}

namespace detail {
void ReportNotConstructible(const ClassInfo& info);
}

template <class T>
bool RegisterClass(const char* name, void (*describe)(ClassBuilder<T>&)) {
    ClassInfo& info = ClassInfoFor<T>();
    info.name = name;
    ClassBuilder<T> builder(info);
    describe(builder);
    ClassRegistry::Add(info);
    if constexpr (!std::is_abstract_v<T> && !std::is_default_constructible_v<T>)
        detail::ReportNotConstructible(info);
    return true;
}

#define ISLE_COMPONENT(T)                                     \
    static void isleDescribe_##T(::isle::ClassBuilder<T>& c); \
    [[maybe_unused]] static const bool isleRegistered_##T =   \
        ::isle::RegisterClass<T>(#T, &isleDescribe_##T);      \
    static void isleDescribe_##T([[maybe_unused]] ::isle::ClassBuilder<T>& c)

}  // namespace isle
