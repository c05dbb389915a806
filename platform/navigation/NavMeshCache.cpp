/*
 * Looks up a baked mesh in a folder of entries and bakes it only when no entry fits. The boxes and
 * settings are flattened to a byte string, which Encode stores beside the result and Decode
 * compares with the string of the current call. Writer and Reader share no schema, so Encode and
 * Decode must handle the same fields in the same order. A stale or damaged entry leads to the same
 * place as a missing one: a new bake, whose result is written over it if it succeeds.
 */
#include "platform/navigation/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <unistd.h>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/base/Log.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'I', 'S', 'L', 'E', 'N', 'A', 'V', '\0'};
// Bump when the bake (NavMeshBuilder) or this layout changes: old entries then read as stale.
constexpr uint32_t kFormat = 1;
// The format sits in the upper 16 bits and Detour's tile version in the lower, so a Detour with
// another tile layout makes old entries stale without touching kFormat.
constexpr uint32_t kVersion = kFormat << 16 | static_cast<uint32_t>(DT_NAVMESH_VERSION);

// Bytes in, bytes out, in this machine's layout: entries are rebuilt, never shipped.
struct Writer {
    std::string bytes;
    template <class T>
    void Put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // Chosen over the template for vectors; writing the components one by one keeps any padding
    // out of the bytes.
    void Put(Vector3 v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void PutBytes(std::string_view b) {
        Put(static_cast<uint64_t>(b.size()));
        bytes.append(b);
    }
};

struct Reader {
    std::string_view bytes;
    size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        // A failed read returns zero and leaves `at` in place, while `ok` stays false from then
        // on, so callers can read several fields and check once.
        if (at + sizeof v > bytes.size()) {
            ok = false;
            return v;
        }
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    Vector3 GetVector() {
        Vector3 v;
        v.x = Get<float>();
        v.y = Get<float>();
        v.z = Get<float>();
        return v;
    }
    std::string_view GetBytes() {
        auto n = Get<uint64_t>();
        // Compared with the bytes left rather than as at + n, which a huge damaged length could
        // wrap round. The view returned points into `bytes` and copies nothing.
        if (!ok || n > bytes.size() - at) {
            ok = false;
            return {};
        }
        std::string_view b = bytes.substr(at, n);
        at += n;
        return b;
    }
};

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Everything the bake depends on, as bytes: equal bytes, equal bake.
std::string InputsOf(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                     const NavBuildSettings& s) {
    Writer w;
    for (const auto* list : {&walkable, &obstacles}) {
        // The count marks where each list ends: two walkable boxes and one obstacle differ from
        // one and two, even with the same boxes in the same order.
        w.Put(static_cast<uint64_t>(list->size()));
        for (const NavBox& b : *list) {
            w.Put(b.center);
            w.Put(b.halfExtents);
            w.Put(b.rotation.x);
            w.Put(b.rotation.y);
            w.Put(b.rotation.z);
            w.Put(b.rotation.w);
            w.Put(b.area);
        }
    }
    // A setting added to NavBuildSettings has to be added here too, or a change to it would still
    // match the old entry.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                    s.agentMaxSlope, s.regionMinArea, s.regionMergeArea, s.edgeMaxLength,
                    s.edgeMaxError, s.detailSampleDistance, s.detailMaxError})
        w.Put(f);
    w.Put(s.maxGridCells);
    return std::move(w.bytes);
}

std::string Encode(const std::string& inputs, const NavMeshBakeResult& r) {
    Writer w;
    w.bytes.append(kMagic, sizeof kMagic);
    w.Put(kVersion);
    w.PutBytes(inputs);
    w.Put(static_cast<int32_t>(r.polygonCount));
    w.Put(static_cast<int32_t>(r.gridWidth));
    w.Put(static_cast<int32_t>(r.gridDepth));
    w.Put(r.bounds.center);
    w.Put(r.bounds.extents);
    w.PutBytes(
        std::string_view(reinterpret_cast<const char*>(r.tileData.data()), r.tileData.size()));
    // The sum covers everything before it, magic included, and must stay last because Decode takes
    // the final eight bytes for it.
    w.Put(Fnv1a(w.bytes));
    return std::move(w.bytes);
}

enum class Read { Match, Stale, Damaged };

// Reads an entry into `out`; Stale when it is sound but holds other inputs (or another format).
Read Decode(std::string_view file, const std::string& inputs, NavMeshBakeResult& out,
            std::string& why) {
    // At least 16 bytes, 8 of magic and 8 of checksum; a shorter file would make the subtraction
    // below wrap.
    if (file.size() < sizeof kMagic + sizeof(uint64_t) ||
        std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a navigation mesh entry";
        return Read::Damaged;
    }
    std::string_view body = file.substr(0, file.size() - sizeof(uint64_t));
    uint64_t sum;
    std::memcpy(&sum, file.data() + body.size(), sizeof sum);
    Reader r{body, sizeof kMagic};
    // Tested before the checksum, so an entry of another format counts as stale and is replaced
    // without an error message.
    if (r.Get<uint32_t>() != kVersion) return Read::Stale;
    if (Fnv1a(body) != sum) {
        why = "its checksum does not match";
        return Read::Damaged;
    }
    std::string_view stored = r.GetBytes();
    if (!r.ok) {
        why = "it is cut short";
        return Read::Damaged;
    }
    if (stored != inputs) return Read::Stale;
    out.polygonCount = r.Get<int32_t>();
    out.gridWidth = r.Get<int32_t>();
    out.gridDepth = r.Get<int32_t>();
    out.bounds.center = r.GetVector();
    out.bounds.extents = r.GetVector();
    std::string_view tile = r.GetBytes();
    // The tile must end exactly where the body does. An empty one is refused because ok() takes
    // empty tile data for a failed bake.
    if (!r.ok || r.at != body.size() || tile.empty()) {
        why = "it is cut short";
        return Read::Damaged;
    }
    out.tileData.assign(tile.begin(), tile.end());
    return Read::Match;
}

// Separators and dots become underscores, which keeps the file inside the folder: "../a b" gives
// "___a_b.navmesh".
std::string FileNameOf(std::string_view name) {
    std::string s;
    for (char c : name)
        s += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return (s.empty() ? "scene" : s) + ".navmesh";
}

}  // namespace

fs::path NavMeshCache::PathOf(std::string_view name) const {
    return dir_ / FileNameOf(name);
}

NavMeshBakeResult NavMeshCache::BakeOrLoad(std::string_view name,
                                           const std::vector<NavBox>& walkable,
                                           const std::vector<NavBox>& obstacles,
                                           const NavBuildSettings& settings, Source* source) const {
    const std::string inputs = InputsOf(walkable, obstacles, settings);
    const fs::path path = PathOf(name);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        NavMeshBakeResult cached;
        // Decode doesn't fill in the settings; a match proves that the caller's are the ones baked
        // with.
        cached.settings = settings;
        std::string why = "it cannot be read";
        Read read = in.bad() ? Read::Damaged : Decode(file, inputs, cached, why);
        if (read == Read::Match) {
            if (source) *source = Source::Cached;
            return cached;
        }
        if (read == Read::Damaged)
            Log::Error("navigation: the cached mesh " + path.string() + " is damaged (" + why +
                       "); baking it again");
    }

    NavMeshBakeResult baked = NavMeshBuilder::Bake(walkable, obstacles, settings);
    if (source) *source = Source::Baked;
    // Failures aren't stored, so the same bad input is baked again, and its error returned, on
    // each call.
    if (!baked.ok()) return baked;
    // Written beside its final name and renamed over it: readers see the old entry or the new.
    fs::create_directories(dir_, ec);
    fs::path temp = path;
    // The process id gives parallel processes separate temporary files.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Encode(inputs, baked);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            out.close();
            fs::remove(temp, ec);
            return baked;  // a folder we cannot write to: baked again next time
        }
    }
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return baked;
}

}  // namespace isle
