/*
 * Keeps floats by name in a plain list, with a static Set and Find that the member methods share
 * with other owners of such a list.
 */
#include "platform/render/MaterialPropertyBlock.h"

namespace isle {

void MaterialPropertyBlock::Set(std::vector<FloatProperty>& list, std::string_view name,
                                float value) {
    for (FloatProperty& p : list)
        if (p.name == name) {
            p.value = value;
            return;
        }
    // New names go at the end, which may move the list and so invalidate a pointer returned by
    // Find.
    list.push_back({std::string(name), value});
}

const FloatProperty* MaterialPropertyBlock::Find(const std::vector<FloatProperty>& list,
                                                 std::string_view name) {
    for (const FloatProperty& p : list)
        if (p.name == name) return &p;
    return nullptr;
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    Set(floats_, name, value);
}

float MaterialPropertyBlock::GetFloat(std::string_view name, float fallback) const {
    const FloatProperty* p = Find(floats_, name);
    return p ? p->value : fallback;
}

bool MaterialPropertyBlock::HasFloat(std::string_view name) const {
    return Find(floats_, name) != nullptr;
}

}  // namespace isle
