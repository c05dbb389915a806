#pragma once
// Named float properties of a material ("_Arc2", "_BendAmount", ...), as a small list: a
// renderer carries a handful, so a linear search beats a map and allocates only when a new
// name is first set.

#include <string>
#include <string_view>
#include <vector>

namespace isle {

struct FloatProperty {
    std::string name;
    float value = 0;
    bool operator==(const FloatProperty&) const = default;
};

class MaterialPropertyBlock {
  public:
    void SetFloat(std::string_view name, float value);
    // The value set under `name`, or `fallback` when none is.
    float GetFloat(std::string_view name, float fallback = 0) const;
    bool HasFloat(std::string_view name) const;
    void Clear() { floats_.clear(); }
    bool isEmpty() const { return floats_.empty(); }

    const std::vector<FloatProperty>& floats() const { return floats_; }
    std::vector<FloatProperty>& floats() { return floats_; }

    // The same operations on any list of properties (renderers keep theirs as a field).
    static void Set(std::vector<FloatProperty>& list, std::string_view name, float value);
    static const FloatProperty* Find(const std::vector<FloatProperty>& list, std::string_view name);

  private:
    std::vector<FloatProperty> floats_;
};

}  // namespace isle
