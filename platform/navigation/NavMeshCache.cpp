#include "platform/navigation/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/navigation/NavTileCheck.h"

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

// Whether what the entry says beside its tile fits the tile and the bake's settings: the
// polygon count, the grid and the box the queries are sized by.
std::string CheckBesideTile(const NavMeshBakeResult& r, const NavTileSummary& tile,
                            const NavBuildSettings& settings) {
    if (r.polygonCount != tile.groundPolygons)
        return "it counts " + std::to_string(r.polygonCount) + " polygons for a tile of " +
               std::to_string(tile.groundPolygons);
    if (tile.quantFactor != 1.0f / settings.cellSize)
        return "its tile was baked with another cell size";
    const Vector3 size = tile.boundsMax - tile.boundsMin;
    const double cellsX = static_cast<double>(size.x) * tile.quantFactor;
    const double cellsZ = static_cast<double>(size.z) * tile.quantFactor;
    if (!(std::fabs(r.gridWidth - cellsX) <= 1 && std::fabs(r.gridDepth - cellsZ) <= 1))
        return "its grid of " + std::to_string(r.gridWidth) + " x " + std::to_string(r.gridDepth) +
               " cells does not fit its tile";
    // The baked volume lies inside the tile's box (up to a cell for rounding).
    const Vector3 lo = r.bounds.center - r.bounds.extents, hi = r.bounds.center + r.bounds.extents;
    const float slack = settings.cellSize + 1e-4f * std::max({size.x, size.y, size.z});
    const float extents[] = {r.bounds.extents.x, r.bounds.extents.y, r.bounds.extents.z};
    const float low[] = {lo.x - tile.boundsMin.x, lo.y - tile.boundsMin.y, lo.z - tile.boundsMin.z};
    const float high[] = {tile.boundsMax.x - hi.x, tile.boundsMax.y - hi.y,
                          tile.boundsMax.z - hi.z};
    for (int i = 0; i < 3; ++i)
        if (!(extents[i] >= 0 && low[i] >= -slack && high[i] >= -slack))
            return "its bounds do not fit its tile";
    return {};
}

// Reads an entry into `out`; Stale when it is sound but holds other inputs (or another format).
Read Decode(std::string_view file, const std::string& inputs, const NavBuildSettings& settings,
            NavMeshBakeResult& out, std::string& why) {
    if (file.size() < sizeof kMagic + sizeof(uint64_t) ||
        std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a navigation mesh entry";
        return Read::Damaged;
    }
    std::string_view body = file.substr(0, file.size() - sizeof(uint64_t));
    uint64_t sum;
    std::memcpy(&sum, file.data() + body.size(), sizeof sum);
    Reader r{body, sizeof kMagic};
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
    if (!r.ok || r.at != body.size() || tile.empty()) {
        why = "it is cut short";
        return Read::Damaged;
    }
    // The checksum only catches accidents; the tile is checked as if a stranger wrote it.
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(tile.data()),
                                               tile.size());
    NavTileSummary summary;
    why = CheckNavTile(bytes, &summary);
    if (why.empty()) why = CheckBesideTile(out, summary, settings);
    if (!why.empty()) return Read::Damaged;
    out.tileData.assign(bytes.begin(), bytes.end());
    return Read::Match;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

std::string ErrnoText(int e) {
    return std::error_code(e, std::generic_category()).message();
}

enum class Entry { Missing, Read, Refused };

// Reads the entry at `path` whole into `out`, trusting nothing about what is there: only a
// regular file of at most kMostEntryBytes is read. The type is looked at before opening, and
// the file is opened without blocking (a pipe swapped in between cannot hang the load) and
// looked at again once open. Refused with `why` set to a phrase that follows the path.
Entry ReadEntry(const fs::path& path, std::string& out, std::string& why) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // No entry yet, a link to nothing, or a cache folder that is not a folder: just bake.
        if (errno == ENOENT || errno == ENOTDIR) return Entry::Missing;
        why = "cannot be read (" + ErrnoText(errno) + ")";
        return Entry::Refused;
    }
    auto refuse = [&](const struct stat& s) {
        if (!S_ISREG(s.st_mode)) {
            why = std::string("is ") + KindOf(s.st_mode) + ", not a cache entry";
            return true;
        }
        if (s.st_size > static_cast<off_t>(kMostEntryBytes)) {
            why = "is damaged (" + std::to_string(s.st_size) + " bytes, more than the " +
                  std::to_string(kMostEntryBytes) + " an entry may hold)";
            return true;
        }
        return false;
    };
    if (refuse(st)) return Entry::Refused;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Entry::Missing;  // removed since
        why = "cannot be read (" + ErrnoText(errno) + ")";
        return Entry::Refused;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) {
        why = "cannot be read (" + ErrnoText(errno) + ")";
        return Entry::Refused;
    }
    if (refuse(st)) return Entry::Refused;
    // One byte more than its size: a file that grows while it is read is not taken whole.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read (" + ErrnoText(errno) + ")";
            return Entry::Refused;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != static_cast<size_t>(st.st_size)) {
        why = "is damaged (its size changed while it was read)";
        return Entry::Refused;
    }
    out.resize(got);
    return Entry::Read;
}

// Puts `bytes` at `path`: written to a new file beside it and renamed over it, so that readers
// (parallel runs sharing the folder) see the old entry or the new one, never a part. Whatever
// stood there (a damaged file, a link, a pipe, an empty folder) is replaced. Empty on success,
// else why it could not be done.
std::string Replace(const fs::path& path, std::string_view bytes) {
    static std::atomic<unsigned> serial{0};
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    // A name of our own: never follows a link planted there, never truncates another's file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText(errno);
    size_t put = 0;
    int error = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        put += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        // A folder in the entry's place: an empty one goes, a full one is not ours to empty.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            if (::rmdir(path.c_str()) != 0)
                error = errno;
            else if (::rename(temp.c_str(), path.c_str()) != 0)
                error = errno;
            else
                error = 0;
        }
    }
    if (!error) return {};
    ::unlink(temp.c_str());
    return error == ENOTEMPTY || error == EEXIST ? "a folder with files in it is in its place"
                                                 : ErrnoText(error);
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
    std::string file, problem;  // problem: what was wrong with the entry, after its path
    if (ReadEntry(path, file, problem) == Entry::Read) {
        NavMeshBakeResult cached;
        cached.settings = settings;
        std::string why;
        const Read read = Decode(file, inputs, settings, cached, why);
        if (read == Read::Match) {
            if (source) *source = Source::Cached;
            return cached;
        }
        if (read == Read::Damaged) problem = "is damaged (" + why + ")";
    }

    NavMeshBakeResult baked = NavMeshBuilder::Bake(walkable, obstacles, settings);
    if (source) *source = Source::Baked;
    std::string notStored;  // why the new bake was not stored; empty when it was
    if (baked.ok()) {
        const std::string bytes = Encode(inputs, baked);
        // One that could not be read back is not written: it would be refused every run.
        notStored =
            bytes.size() > kMostEntryBytes ? "the bake is too large to keep" : Replace(path, bytes);
    }
    // Once per load, with what became of it: a folder we cannot write to keeps the entry, and
    // every run then says so and bakes.
    if (!problem.empty())
        Log::Error("navigation: the cached mesh " + path.string() + " " + problem +
                   (!baked.ok() ? "; baking it again failed"
                    : notStored.empty()
                        ? "; baked it again and replaced it"
                        : "; baked it again, but cannot replace it (" + notStored + ")"));
    return baked;
}

}  // namespace isle
