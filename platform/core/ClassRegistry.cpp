/*
 * Keeps the program-wide table of component classes by name and answers look-ups of classes,
 * fields and methods. Registration runs from static initialisers through RegisterClass, which
 * fills a ClassInfo and hands it to Add. The table stores pointers to those records and does not
 * own them. When two classes claim one name, the first keeps it and the clash is remembered for
 * Refusal.
 */
#include "platform/core/ClassRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "platform/base/Log.h"

namespace isle {

namespace {
// A function-local static, since other source files register during static initialisation,
// possibly before this file's globals would be constructed.
std::map<std::string, ClassInfo*, std::less<>>& registry() {
    static std::map<std::string, ClassInfo*, std::less<>> r;
    return r;
}
// Names taken by more than one class, with the message that says so.
std::map<std::string, std::string, std::less<>>& refusals() {
    static std::map<std::string, std::string, std::less<>> r;
    return r;
}
}  // namespace

// The search goes from the class up through its bases, so a derived field hides a base field of
// the same name.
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

// Unlike FindField, this keeps both fields when a derived class reuses a base name.
std::vector<const FieldBase*> ClassInfo::AllFields() const {
    std::vector<const FieldBase*> out;
    if (base) out = base->AllFields();
    for (const auto& f : fields)
        out.push_back(f.get());
    return out;
}

void ClassRegistry::Add(ClassInfo& info) {
    auto [it, added] = registry().try_emplace(info.name, &info);
    // Adding the same record again is harmless; only a different record under the name is a clash.
    if (added || it->second == &info) return;
    std::string message = "component class name \"" + info.name + "\" is registered twice: by " +
                          it->second->typeName + " and by " + info.typeName + "; " +
                          it->second->typeName + " keeps it";
    Log::Error(message);
    // A third claimant replaces the message left by the second.
    refusals()[info.name] = message;
}

std::string ClassRegistry::Refusal(std::string_view name) {
    auto it = refusals().find(name);
    return it == refusals().end() ? std::string() : it->second;
}

namespace detail {
void ReportNotConstructible(const ClassInfo& info) {
    Log::Error("component class " + info.name +
               " has no default constructor: copies and scenes cannot make it");
}
}  // namespace detail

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
int NextTypeIndex() {
    static int next = 0;
    return next++;
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used. The demangled buffer comes from malloc,
    // hence the free, which accepts null.
    std::string out = status == 0 && d ? d : type.name();
    std::free(d);
    // Drops the six characters of a leading "isle::", so "isle::Button" becomes "Button"; nested
    // namespaces stay.
    if (out.rfind("isle::", 0) == 0) out = out.substr(6);
    return out;
}
}  // namespace detail

}  // namespace isle
