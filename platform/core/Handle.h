#pragma once
// Small value handles for scene objects and components. A handle is an index into one table
// plus the generation of that slot; destroying the target bumps the generation, so every
// handle that still names it reads as none from then on (it never reaches a newer object).

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace isle {

struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never issued: all zero is none
    constexpr bool operator==(const HandleId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
};

class Object;

// The process-wide table behind every handle. Touched from the frame loop's thread only.
class HandleTable {
  public:
    static HandleId Add(Object* target);
    static void Remove(HandleId id);
    static Object* Resolve(HandleId id) {
        const auto* s = table_;
        if (!s || id.index >= s->size()) return nullptr;
        const Slot& slot = (*s)[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }
    static size_t LiveCount();

  private:
    struct Slot {
        Object* target = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot>& slots();
    // slots(), once the first handle is made: every reference resolves through it, inline.
    static inline const std::vector<Slot>* table_ = nullptr;
    static std::vector<uint32_t>& freeList();
};

// Base of everything a handle can name (scene objects and components).
class Object {
  public:
    Object() : handle_(HandleTable::Add(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { HandleTable::Remove(handle_); }

    HandleId handle() const { return handle_; }

  private:
    HandleId handle_;
};

// A reference that reads as none once its target is destroyed. T derives from Object.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: lets `ref = nullptr` read naturally
    Ref(T* target)
        : id_(target ? static_cast<const Object*>(target)->handle() : HandleId{}) {}  // NOLINT
    Ref(T& target) : id_(static_cast<const Object&>(target).handle()) {}              // NOLINT
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
        : Ref(other.get()) {}  // NOLINT: upcast

    T* get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    HandleId id() const { return id_; }
    HandleId& rawId() { return id_; }  // for the scene loader and template copies

  private:
    HandleId id_;
};

}  // namespace isle
