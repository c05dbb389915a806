#pragma once
// A multicast event held by the component that raises it. Subscribers are called in the
// order they subscribed; subscribing or unsubscribing while the event runs is safe (a
// subscriber removed during a call is not called afterwards; one added is called next time).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace isle {

template <class... Args>
class Event {
  public:
    using Id = uint32_t;

    Id Subscribe(std::function<void(Args...)> fn) {
        Id id = ++lastId_;
        subscribers_.push_back({id, std::move(fn)});
        return id;
    }
    void Unsubscribe(Id id) {
        for (auto& s : subscribers_)
            if (s.id == id) s.id = 0;  // removed after the current walk
        if (depth_ == 0) Compact();
    }
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = subscribers_.size();
        for (size_t i = 0; i < n; ++i) {
            if (subscribers_[i].id == 0) continue;
            // A copy: the subscriber may subscribe others, which can move the list.
            auto fn = subscribers_[i].fn;
            fn(args...);
        }
        if (--depth_ == 0) Compact();
    }
    size_t count() const {
        size_t c = 0;
        for (auto& s : subscribers_)
            c += s.id != 0;
        return c;
    }
    void Clear() {
        for (auto& s : subscribers_)
            s.id = 0;
        if (depth_ == 0) Compact();
    }

  private:
    struct Subscriber {
        Id id;
        std::function<void(Args...)> fn;
    };
    void Compact() {
        std::erase_if(subscribers_, [](const Subscriber& s) { return s.id == 0; });
    }
    std::vector<Subscriber> subscribers_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace isle
