#include "platform/core/ClassRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace isle {

namespace {
std::map<std::string, ClassInfo*, std::less<>>& registry() {
    static std::map<std::string, ClassInfo*, std::less<>> r;
    return r;
}
}  // namespace

const FieldBase* ClassInfo::FindField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& f : c->fields)
            if (f->name == n) return f.get();
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->methods)
            if (m.name == n) return &m;
    return nullptr;
}

std::vector<const FieldBase*> ClassInfo::AllFields() const {
    std::vector<const FieldBase*> out;
    if (base) out = base->AllFields();
    for (const auto& f : fields)
        out.push_back(f.get());
    return out;
}

void ClassRegistry::Add(ClassInfo& info) {
    registry()[info.name] = &info;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : registry())
        out.push_back(info);
    return out;
}

namespace detail {
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : type.name();
    std::free(d);
    if (out.rfind("isle::", 0) == 0) out = out.substr(6);
    return out;
}
}  // namespace detail

}  // namespace isle
