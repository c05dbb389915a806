#include "platform/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavTileCheck.h"

namespace isle {
namespace {

// Rounding left over after the crowd steps of an Update (two frames of 1/60 s in float add up
// to a step and a few nanoseconds): below this it is dropped rather than gathered for ever.
constexpr double kStepSlack = 1e-6;
// Half extents of the first, local search for the mesh under a point; when it finds nothing
// the whole mesh is searched, so that no point near the mesh is left without a nearest one.
constexpr float kNearExtents[3] = {2.0f, 4.0f, 2.0f};
// Metres outside the mesh's bounds beyond which a point has no nearest mesh point: the query
// box would span that far, and Detour visits every tile position inside it one by one.
constexpr float kNearestReach = 1000.0f;
// FindFlatPolygons' mark of a polygon that is not flat.
constexpr float kNotFlat = std::numeric_limits<float>::quiet_NaN();
// Within this of its stopping point an agent has arrived.
constexpr float kArriveTolerance = 0.01f;
// Braking aims this far inside the stopping distance and the agent stops on crossing it, so
// that a figure ends up strictly closer than the stopping distance to where it was sent (game
// code compares with "<"), halting from a walking pace of only sqrt(2 x acceleration x inset).
constexpr float kStopInset = 0.02f;
// An agent that gains no ground for this long while within its stopping distance plus two
// radii of the end has reached its goal as far as it can (another figure stands there).
constexpr float kStallSeconds = 1.0f;
// An arrived agent pushed out of its stopping distance walks back at once: game code tests
// arrival by the straight distance to the destination as often as by the remaining distance.
constexpr float kPushedBack = 0.0f;
constexpr float kStuckSeconds = 0.5f;    // standing still while wanting to walk, before unsticking
constexpr float kUnstickSeconds = 1.0f;  // how long an unstuck agent walks without avoidance
constexpr int kAvoidanceQuality = 1;     // index into the avoidance presets set up in Build
constexpr int kMaxCorridor = 256;        // DetourCrowd's corridor length

// One crowd agent as Survey and RestStanders see it.
struct RestBody {
    float x = 0, y = 0, z = 0, radius = 0;
    float range = 0, height = 0;  // the crowd's neighbour query: its range, the agent's height
    float drift = 0;              // bound on integration's move this step
    float shove = 0;              // bound on the collision passes' move, should it touch anyone
    uint32_t slot = 0;
    bool standing = false;
    bool free = false;  // steered by velocity or not at all, no avoidance: may walk alone
    bool walking = false;
    bool touchable = false;  // may touch someone this step
};
struct RestPair {
    RestBody *a, *b;
    float d2;  // squared distance on the ground
};

template <class T, void (*Free)(T*)>
struct DetourDeleter {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using DetourPtr = std::unique_ptr<T, DetourDeleter<T, Free>>;

Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}
void Put(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

NavAgentParams Sanitized(NavAgentParams p) {
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    p.speed = std::max(0.0f, finite(p.speed, 0.0f));
    p.acceleration = std::max(0.0f, finite(p.acceleration, 0.0f));
    p.radius = Mathf::Clamp(finite(p.radius, 0.5f), 0.05f, NavigationSystem::kMaxAgentRadius);
    p.height = std::max(0.05f, finite(p.height, 2.0f));
    p.stoppingDistance = std::max(0.0f, finite(p.stoppingDistance, 0.0f));
    return p;
}

// Arrival: strictly inside the stopping distance, or on the end itself.
bool ArrivedAt(const NavAgentParams& p, float remaining) {
    return remaining < p.stoppingDistance || remaining <= kArriveTolerance;
}

// How far `p` lies from the segment from `a` to `b`.
float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float length2 = ab.sqrMagnitude();
    const float t = length2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / length2) : 0.0f;
    return Vector3::Distance(p, a + ab * t);
}

// Where braking aims to stop, counted back from the end of the path.
float AimDistance(const NavAgentParams& p) {
    return std::max(0.0f, p.stoppingDistance - kStopInset);
}

}  // namespace

struct NavigationSystem::Detour {
    std::vector<unsigned char> tile;  // owned here; the mesh only points into it
    DetourPtr<dtNavMesh, dtFreeNavMesh> mesh;
    DetourPtr<dtNavMeshQuery, dtFreeNavMeshQuery> query;
    DetourPtr<dtCrowd, dtFreeCrowd> crowd;  // declared last: goes first
    dtQueryFilter filter;
    Bounds bounds;
    mutable std::vector<float> straight = std::vector<float>((kMaxCorridor + 2) * 3);
    std::vector<RestBody> bodies;  // RestStanders' scratch
    std::vector<RestPair> near;    // and the pairs close enough to matter
    // Polygons by connected piece of the mesh (an island, or ground walled in by obstacles).
    std::vector<int> islandOf;  // by polygon index in the tile
    std::vector<std::vector<dtPolyRef>> islands;
    std::vector<float> flatHeight;  // by polygon index in the tile; NaN where not flat

    void FindIslands() {
        const dtNavMesh& m = *mesh;
        const dtMeshTile* tile = m.getTile(0);
        if (!tile || !tile->header) return;
        const int count = tile->header->polyCount;
        const dtPolyRef base = m.getPolyRefBase(tile);
        islandOf.assign(count, -1);
        std::vector<int> stack;
        for (int seed = 0; seed < count; ++seed) {
            if (islandOf[seed] >= 0) continue;
            const int id = static_cast<int>(islands.size());
            islands.emplace_back();
            islandOf[seed] = id;
            stack.push_back(seed);
            while (!stack.empty()) {
                int i = stack.back();
                stack.pop_back();
                islands[id].push_back(base | static_cast<dtPolyRef>(i));
                const dtPoly& poly = tile->polys[i];
                for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                    int j = static_cast<int>(m.decodePolyIdPoly(tile->links[k].ref));
                    if (j < count && islandOf[j] < 0) {
                        islandOf[j] = id;
                        stack.push_back(j);
                    }
                }
            }
        }
    }

    // Where a lone walk's move ends, when it ends inside the walker's first polygon (most do):
    // dtPathCorridor::movePosition's surface walk would stop there at once, the end as its
    // result and the corridor's start unchanged, and only the height would be looked up (read
    // here from FindFlatPolygons' table when the polygon is flat). The rest of the corridor is
    // dropped, as WalkAlone drops it. False (nothing changed) for any other move.
    bool MoveWithinFirstPolygon(dtPathCorridor& corridor, const float* to) const {
        const dtPolyRef ref = corridor.getFirstPoly();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (!dtVisfinite(to) || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
            poly->getType() != DT_POLYTYPE_GROUND)
            return false;
        float verts[DT_VERTS_PER_POLYGON * 3];
        for (int i = 0; i < poly->vertCount; ++i)
            dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        if (!dtPointInPolygon(to, verts, poly->vertCount)) return false;
        float result[3] = {to[0], corridor.getPos()[1], to[2]};
        const unsigned int index = mesh->decodePolyIdPoly(ref);
        const float flat = index < flatHeight.size() ? flatHeight[index] : kNotFlat;
        if (std::isnan(flat))
            query->getPolyHeight(ref, result, &result[1]);
        else
            result[1] = flat;
        corridor.reset(ref, result);
        return true;
    }

    // A polygon whose corners and detail points all lie at one height answers every height
    // query inside it with that height (each detail triangle's interpolation adds only zeros;
    // a height of -0 would come back as +0, so it is left out).
    void FindFlatPolygons() {
        const dtMeshTile* tile = std::as_const(*mesh).getTile(0);
        if (!tile || !tile->header || !tile->detailMeshes) return;
        flatHeight.assign(tile->header->polyCount, kNotFlat);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            const dtPolyDetail& detail = tile->detailMeshes[i];
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
            const float y = tile->verts[poly.verts[0] * 3 + 1];
            bool flat = !(y == 0.0f && std::signbit(y));
            for (int k = 1; flat && k < poly.vertCount; ++k)
                flat = tile->verts[poly.verts[k] * 3 + 1] == y;
            for (unsigned int k = 0; flat && k < detail.vertCount; ++k)
                flat = tile->detailVerts[(detail.vertBase + k) * 3 + 1] == y;
            if (flat) flatHeight[i] = y;
        }
    }

    void WalkAlone(dtCrowdAgent& ag, float dt, const dtQueryFilter* filter) const;

    int IslandOf(dtPolyRef ref) const {
        unsigned int i = mesh->decodePolyIdPoly(ref);
        return i < islandOf.size() ? islandOf[i] : -1;
    }

    // The point nearest `p` on one island, by looking at each of its polygons.
    bool NearestOnIsland(int island, Vector3 p, dtPolyRef& ref, Vector3& out) const {
        float best = Mathf::Infinity, pt[3];
        for (dtPolyRef candidate : islands[island]) {
            if (dtStatusFailed(query->closestPointOnPoly(candidate, &p.x, pt, nullptr))) continue;
            float d = dtVdistSqr(pt, &p.x);
            if (d < best) {
                best = d;
                ref = candidate;
                out = V(pt);
            }
        }
        return best < Mathf::Infinity;
    }

    // The mesh point nearest `p`: locally first, then anywhere on the mesh.
    bool Nearest(Vector3 p, dtPolyRef& ref, Vector3& out) const {
        float c[3], pt[3];
        Put(c, p);
        ref = 0;
        if (dtStatusSucceed(query->findNearestPoly(c, kNearExtents, &filter, &ref, pt)) && ref) {
            out = V(pt);
            return true;
        }
        const Vector3 away{std::fabs(p.x - bounds.center.x), std::fabs(p.y - bounds.center.y),
                           std::fabs(p.z - bounds.center.z)};
        const Vector3 outside = Vector3::Max(away - bounds.extents, Vector3::zero());
        if (!(outside.magnitude() <= kNearestReach)) return false;  // NaN too
        Vector3 reach = bounds.extents + away + Vector3::one();
        float ext[3];
        Put(ext, reach);
        if (dtStatusSucceed(query->findNearestPoly(c, ext, &filter, &ref, pt)) && ref) {
            out = V(pt);
            return true;
        }
        return false;
    }
};

namespace {

// A crowd of `capacity` agents on `mesh`, with the avoidance presets the agents use.
DetourPtr<dtCrowd, dtFreeCrowd> MakeCrowd(int capacity, dtNavMesh& mesh) {
    DetourPtr<dtCrowd, dtFreeCrowd> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, NavigationSystem::kMaxAgentRadius, &mesh)) return nullptr;
    // Avoidance presets from coarse to fine sampling (velocity samples 11, 22, 45, 66).
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = presets[i][0];
        avoid.adaptiveRings = presets[i][1];
        avoid.adaptiveDepth = presets[i][2];
        crowd->setObstacleAvoidanceParams(i, &avoid);
    }
    return crowd;
}

// Carries one agent over to a larger crowd as it stood: corridor, local walls, speeds and its
// move request, so that growing the crowd does not change where anyone walks. A path still in
// the old crowd's planning queue is asked for again from the same corridor.
void CopyAgent(const dtCrowdAgent& from, dtCrowdAgent& to) {
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(),
                            from.corridor.getPathCount());
    // The boundary is plain data (segments and polygon refs); its class forbids copying only
    // to keep it out of containers.
    std::memcpy(static_cast<void*>(&to.boundary), static_cast<const void*>(&from.boundary),
                sizeof(dtLocalBoundary));
    to.topologyOptTime = from.topologyOptTime;
    std::memcpy(to.neis, from.neis, sizeof(from.neis));
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    to.params = from.params;
    std::memcpy(to.cornerVerts, from.cornerVerts, sizeof(from.cornerVerts));
    std::memcpy(to.cornerFlags, from.cornerFlags, sizeof(from.cornerFlags));
    std::memcpy(to.cornerPolys, from.cornerPolys, sizeof(from.cornerPolys));
    to.ncorners = from.ncorners;
    to.targetState = from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH
                         ? static_cast<unsigned char>(DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
                         : from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetPathqRef = DT_PATHQ_INVALID;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
}

// dtCrowd::addAgent leaves the corners, the move request's target and the collision
// displacement as the agent table's memory had them (a reused slot keeps its last agent's);
// the crowd reads some of them before its first update sets them.
void ClearUnsetFields(dtCrowdAgent& ag) {
    ag.ncorners = 0;
    std::memset(ag.cornerVerts, 0, sizeof(ag.cornerVerts));
    std::memset(ag.cornerFlags, 0, sizeof(ag.cornerFlags));
    std::memset(ag.cornerPolys, 0, sizeof(ag.cornerPolys));
    dtVset(ag.disp, 0, 0, 0);
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
}

// What a crowd step reads and writes of one standing agent (walking state, no move target,
// no velocity, a corridor of one polygon): as plain bytes, so that "the step left it exactly
// as it was" is one comparison. Scratch the step recomputes before use (neighbours, collision
// displacement, corners) is left out.
struct Stance {
    float npos[3], vel[3], nvel[3], dvel[3];
    float pos[3], target[3];  // the corridor's
    dtPolyRef first;
    int pathCount;
    float boundaryCenter[3];
    int boundarySegments;
    unsigned char state, targetState;
    bool partial;
    dtCrowdAgentParams params;
};

Stance StanceOf(const dtCrowdAgent& ag) {
    Stance s;
    std::memset(&s, 0, sizeof(s));  // padding too: compared bytewise
    dtVcopy(s.npos, ag.npos);
    dtVcopy(s.vel, ag.vel);
    dtVcopy(s.nvel, ag.nvel);
    dtVcopy(s.dvel, ag.dvel);
    dtVcopy(s.pos, ag.corridor.getPos());
    dtVcopy(s.target, ag.corridor.getTarget());
    s.first = ag.corridor.getFirstPoly();
    s.pathCount = ag.corridor.getPathCount();
    dtVcopy(s.boundaryCenter, ag.boundary.getCenter());
    s.boundarySegments = ag.boundary.getSegmentCount();
    s.state = ag.state;
    s.targetState = ag.targetState;
    s.partial = ag.partial;
    std::memcpy(static_cast<void*>(&s.params), &ag.params, sizeof(s.params));
    return s;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool SameBits3(const float* a, const float (&b)[3]) {
    return std::memcmp(a, b, sizeof(b)) == 0;
}

// Whether `ag` stands exactly as `s` recorded (StanceOf(ag) == s, without building it).
bool InStance(const dtCrowdAgent& ag, const Stance& s) {
    return SameBits3(ag.npos, s.npos) && SameBits3(ag.vel, s.vel) && SameBits3(ag.nvel, s.nvel) &&
           SameBits3(ag.dvel, s.dvel) && SameBits3(ag.corridor.getPos(), s.pos) &&
           SameBits3(ag.corridor.getTarget(), s.target) && ag.corridor.getFirstPoly() == s.first &&
           ag.corridor.getPathCount() == s.pathCount &&
           SameBits3(ag.boundary.getCenter(), s.boundaryCenter) &&
           ag.boundary.getSegmentCount() == s.boundarySegments && ag.state == s.state &&
           ag.targetState == s.targetState && ag.partial == s.partial &&
           SameBits(ag.params, s.params);
}

float Norm1(const float* v) {  // >= the length
    return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]);
}

bool IsZero(const float* v) {
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

}  // namespace

// One crowd step of a walker that DetourCrowd would steer by velocity (or not at all) without
// avoidance and that nobody touches, taken as dtCrowd::update takes it: the velocity wanted is
// the desired one, the velocity turns towards it by at most the acceleration, moves the agent,
// and the move is kept to the mesh along the corridor, which is cut back to the agent's polygon.
void NavigationSystem::Detour::WalkAlone(dtCrowdAgent& ag, float dt,
                                         const dtQueryFilter* filter) const {
    dtVcopy(ag.nvel, ag.dvel);
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f)
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else
        dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.disp, 0, 0, 0);
    dtVadd(ag.npos, ag.npos, ag.disp);  // the collision passes' (none), for the same bits
    if (!MoveWithinFirstPolygon(ag.corridor, ag.npos))
        ag.corridor.movePosition(ag.npos, query.get(), filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
    ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    ag.partial = false;
    ag.targetReplanTime += dt;  // as the crowd's path check does for walking agents
}

namespace {

// No corridor work this step: steered by velocity or not steered at all, and without avoidance or
// separation, so that neighbours would only reach it by collision.
bool WalksWithoutCorridor(const dtCrowdAgent& ag) {
    return (ag.targetState == DT_CROWDAGENT_TARGET_NONE ||
            ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) &&
           (ag.params.updateFlags & (DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION)) == 0;
}

// Walking without a move target and without any velocity: the crowd integrates nothing for it.
bool Standing(const dtCrowdAgent& ag) {
    return ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING &&
           ag.targetState == DT_CROWDAGENT_TARGET_NONE && IsZero(ag.vel) && IsZero(ag.nvel) &&
           IsZero(ag.dvel) && ag.corridor.getPathCount() == 1;
}

}  // namespace

bool NavigationSystem::GrowCrowd() {
    dtCrowd& old = *dt_->crowd;
    const int capacity = old.getAgentCount();
    if (capacity >= kMaxAgents) return false;
    auto grown = MakeCrowd(std::min(capacity * 2, kMaxAgents), *dt_->mesh);
    if (!grown) return false;
    // A new crowd hands out the lowest free index first: adding one agent per old index keeps
    // every agent at its index, and so the crowd's walking order.
    for (int i = 0; i < capacity; ++i) {
        const dtCrowdAgent& from = *old.getAgent(i);
        if (grown->addAgent(from.npos, &from.params) != i) return false;
        CopyAgent(from, *grown->getEditableAgent(i));
    }
    for (int i = 0; i < capacity; ++i)
        if (!old.getAgent(i)->active) grown->removeAgent(i);
    dt_->crowd = std::move(grown);
    return true;
}

int NavigationSystem::crowdCapacity() const {
    return dt_ ? dt_->crowd->getAgentCount() : 0;
}

struct NavigationSystem::Slot {
    uint32_t generation = 0;
    bool live = false;
    int crowd = -1;  // index in the crowd; -1 while off the mesh
    NavAgentParams params;
    NavAgentListener* listener = nullptr;
    Vector3 position;  // last known; where the agent is re-placed after a rebuild
    NavPathState state = NavPathState::Idle;
    Vector3 requested;         // destination as asked, re-planned after a rebuild
    Vector3 target;            // reachable end of the path (the reported destination)
    bool approaching = false;  // final straight run, steered here rather than by the corridor
    bool straight = false;     // walking straight at the end in plain sight, nobody near
    bool alone = false;        // nobody within the crowd's neighbour range this step
    bool carry = false;        // walking: the pose is carried on between crowd steps
    // Its local walls: as the crowd keeps them, gathered with no reach, or left behind by a
    // walk outside the crowd (see BareWalls).
    enum class Walls : uint8_t { Crowd, Bare, Stale } walls = Walls::Crowd;
    dtPolyRef targetRef = 0;  // the end's polygon, kept while the crowd steers by velocity
    bool stopped = false;
    bool warnedOffMesh = false;
    float arrivedRemaining = 0.0f;
    float bestDistance = Mathf::Infinity;  // stall watch during the final run
    float stallTime = 0.0f;
    float stuckTime = 0.0f;          // wants to move along its path, yet does not
    float unstickTime = 0.0f;        // steering without avoidance left, after being stuck
    unsigned char appliedFlags = 0;  // crowd update flags last pushed
    float appliedSpeed = -1.0f;
    NavAgentParams applied;  // parameters last pushed to the crowd
    mutable float remainingCache = 0.0f;
    mutable uint64_t remainingStamp = ~uint64_t{0};
    // Resting (see RestStanders): the stance a contact-free step last found and left as it was.
    bool settled = false;
    bool watched = false;        // this step is contact-free and standing: see whether it settles
    bool resting = false;        // sits this step out
    bool onItsOwn = false;       // walks this step outside the crowd (see RestStanders)
    bool restedThrough = false;  // sat out every step of this Update
    Stance stance;
};

NavigationSystem::NavigationSystem(int initialCrowdCapacity)
    : initialCapacity_(std::clamp(initialCrowdCapacity, 1, kMaxAgents)) {}
NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::hasMesh() const {
    return dt_ != nullptr;
}

NavigationSystem::Slot* NavigationSystem::Find(NavAgentHandle agent) {
    if (!agent || agent.index >= slots_.size()) return nullptr;
    Slot& s = slots_[agent.index];
    return s.live && s.generation == agent.generation ? &s : nullptr;
}

const NavigationSystem::Slot* NavigationSystem::Find(NavAgentHandle agent) const {
    return const_cast<NavigationSystem*>(this)->Find(agent);
}

bool NavigationSystem::IsValid(NavAgentHandle agent) const {
    return Find(agent) != nullptr;
}

// ---- the mesh -------------------------------------------------------------------------------

bool NavigationSystem::Build(const std::vector<NavBox>& walkable,
                             const std::vector<NavBox>& obstacles,
                             const NavBuildSettings& settings) {
    return Install(NavMeshBuilder::Bake(walkable, obstacles, settings));
}

bool NavigationSystem::Install(NavMeshBakeResult bake) {
    for (Slot& s : slots_)
        if (s.live) Unplace(s);
    dt_.reset();
    polygonCount_ = 0;
    settings_ = bake.settings;
    if (!bake.ok()) {
        Log::Error(bake.error);
        return false;
    }

    // Detour believes every count and index in a tile; it only sees one that holds together.
    if (std::string why = CheckNavTile(bake.tileData); !why.empty()) {
        Log::Error("navigation mesh: refused, " + why);
        return false;
    }
    auto d = std::make_unique<Detour>();
    d->tile = std::move(bake.tileData);
    d->bounds = bake.bounds;
    d->mesh.reset(dtAllocNavMesh());
    d->query.reset(dtAllocNavMeshQuery());
    int capacity = initialCapacity_;
    while (capacity < liveAgents_ && capacity < kMaxAgents)
        capacity *= 2;
    if (!d->mesh || !d->query ||
        dtStatusFailed(d->mesh->init(d->tile.data(), static_cast<int>(d->tile.size()), 0)) ||
        dtStatusFailed(d->query->init(d->mesh.get(), 2048)) ||
        !(d->crowd = MakeCrowd(std::min(capacity, kMaxAgents), *d->mesh))) {
        Log::Error("navigation mesh: Detour could not load the baked mesh");
        return false;
    }
    d->FindIslands();
    d->FindFlatPolygons();
    dt_ = std::move(d);
    polygonCount_ = bake.polygonCount;
    for (Slot& s : slots_)
        if (s.live) Place(s, s.position);
    return true;
}

void NavigationSystem::Clear() {
    for (Slot& s : slots_)
        if (s.live) Unplace(s);
    dt_.reset();
    polygonCount_ = 0;
}

bool NavigationSystem::SamplePosition(Vector3 position, float maxDistance, Vector3& hit) const {
    if (!dt_ || !(maxDistance >= 0.0f)) return false;
    float c[3], ext[3] = {maxDistance, maxDistance, maxDistance}, pt[3];
    Put(c, position);
    dtPolyRef ref = 0;
    if (dtStatusFailed(dt_->query->findNearestPoly(c, ext, &dt_->filter, &ref, pt)) || !ref)
        return false;
    // The query looks at polygons whose bounds touch the box; keep to the distance asked.
    if (dtVdist(pt, c) > maxDistance) return false;
    hit = V(pt);
    return true;
}

// ---- agents ---------------------------------------------------------------------------------

NavAgentHandle NavigationSystem::AddAgent(Vector3 position, const NavAgentParams& params,
                                          NavAgentListener* listener) {
    if (liveAgents_ >= kMaxAgents) {
        Log::Error("navigation: all " + std::to_string(kMaxAgents) + " agents are in use");
        return {};
    }
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    uint32_t generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s = Slot{};
    s.generation = generation;
    s.live = true;
    s.params = Sanitized(params);
    s.listener = listener;
    s.position = position;
    ++liveAgents_;
    if (dt_) Place(s, position);
    return {index, generation};
}

void NavigationSystem::RemoveAgent(NavAgentHandle agent) {
    Slot* s = Find(agent);
    if (!s) return;
    Unplace(*s);
    s->live = false;
    s->listener = nullptr;
    freeSlots_.push_back(agent.index);
    --liveAgents_;
}

bool NavigationSystem::Place(Slot& s, Vector3 position) {
    dtPolyRef ref;
    Vector3 onMesh;
    if (!dt_ || !dt_->Nearest(position, ref, onMesh)) return false;
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = s.params.radius;
    p.height = s.params.height;
    s.crowd = dt_->crowd->addAgent(&onMesh.x, &p);
    if (s.crowd < 0 && GrowCrowd()) {
        for (Slot& other : slots_)
            other.settled = false;  // a new crowd: everyone settles again
        s.crowd = dt_->crowd->addAgent(&onMesh.x, &p);
    }
    s.settled = false;
    if (s.crowd < 0) return false;
    ClearUnsetFields(*dt_->crowd->getEditableAgent(s.crowd));
    s.position = onMesh;
    s.applied = {};
    s.appliedSpeed = -1.0f;
    PushParams(s);
    // A path asked for before the mesh existed (or on the previous mesh) is planned again.
    if (s.state == NavPathState::Pending || s.state == NavPathState::Following)
        Request(s, s.requested);
    return true;
}

void NavigationSystem::Unplace(Slot& s) {
    if (s.crowd < 0 || !dt_) {
        s.crowd = -1;
        return;
    }
    s.position = V(dt_->crowd->getAgent(s.crowd)->npos);
    dt_->crowd->removeAgent(s.crowd);
    s.crowd = -1;
    s.approaching = false;
    s.straight = false;
    s.carry = false;
}

void NavigationSystem::PushParams(Slot& s) {
    if (s.crowd < 0) return;
    // Standing agents skip avoidance: it is wasted on them and keeps their velocity exactly 0.
    // The final run skips them too: its end may lie on the mesh's edge, which avoidance
    // treats as a wall to keep clear of, and collisions still keep agents apart. So does a
    // figure with nobody in its neighbour range: the corridor's corners already keep it off the
    // mesh's edges, and sampling velocities round no obstacle costs a walker a quarter of its
    // step.
    const bool moving = s.state == NavPathState::Pending || s.state == NavPathState::Following;
    unsigned char flags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (moving && !s.approaching && !s.alone && s.unstickTime <= 0)
        flags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const float speed = s.stopped ? 0.0f : s.params.speed;
    if (s.applied == s.params && s.appliedFlags == flags && s.appliedSpeed == speed) return;
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    // The mesh keeps walls one baked radius away; steering with a larger radius would have
    // avoidance shy away from every edge, so agents steer with at most the baked one.
    p.radius = std::max(0.05f, std::min(s.params.radius, settings_.agentRadius));
    p.height = s.params.height;
    p.maxAcceleration = s.params.acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = kAvoidanceQuality;
    p.queryFilterType = 0;
    dt_->crowd->updateAgentParameters(s.crowd, &p);
    s.applied = s.params;
    s.appliedFlags = flags;
    s.appliedSpeed = speed;
}

void NavigationSystem::SetParams(NavAgentHandle agent, const NavAgentParams& params) {
    if (Slot* s = Find(agent)) {
        // Agents hand in their fields every frame. Unchanged, nothing needs pushing now: every
        // crowd step pushes each agent's parameters before it moves anyone.
        if (params == s->params) return;
        s->params = Sanitized(params);
        PushParams(*s);
    }
}

void NavigationSystem::Sync(NavAgentHandle agent, const NavAgentParams& params, bool stopped) {
    Slot* s = Find(agent);
    if (!s || (params == s->params && stopped == s->stopped)) return;  // as SetParams
    s->params = Sanitized(params);
    s->stopped = stopped;
    PushParams(*s);
}

NavAgentParams NavigationSystem::Params(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    return s ? s->params : NavAgentParams{};
}

// ---- paths ----------------------------------------------------------------------------------

bool NavigationSystem::Request(Slot& s, Vector3 target) {
    dtPolyRef ref;
    Vector3 onMesh;
    if (s.crowd < 0 || !dt_->Nearest(target, ref, onMesh)) return false;
    // Out of reach (another island): the nearest point the agent can walk to instead.
    const dtPolyRef from = dt_->crowd->getAgent(s.crowd)->corridor.getFirstPoly();
    const int home = from ? dt_->IslandOf(from) : -1;
    if (home >= 0 && dt_->IslandOf(ref) != home) dt_->NearestOnIsland(home, target, ref, onMesh);
    if (!dt_->crowd->requestMoveTarget(s.crowd, ref, &onMesh.x)) return false;
    s.requested = target;
    s.target = onMesh;
    s.state = NavPathState::Pending;
    s.approaching = false;
    s.straight = false;
    s.bestDistance = Mathf::Infinity;
    s.stallTime = 0.0f;
    s.remainingStamp = ~uint64_t{0};
    PushParams(s);
    return true;
}

bool NavigationSystem::SetDestination(NavAgentHandle agent, Vector3 target) {
    Slot* s = Find(agent);
    if (!s) return false;
    if (s->crowd < 0) {
        if (!s->warnedOffMesh)
            Log::Error("navigation: SetDestination on an agent that is not on a navigation mesh");
        s->warnedOffMesh = true;
        return false;
    }
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return false;
    // Asked again for the walk under way or just ended (game code may ask every frame): keep
    // the plan, or a long path would stay pending for ever and an arrival never be seen.
    const bool same = (target - s->requested).sqrMagnitude() < 1e-6f;
    if (same && s->state != NavPathState::Idle) return true;
    return Request(*s, target);
}

void NavigationSystem::Halt(Slot& s) {
    s.approaching = false;
    s.straight = false;
    s.remainingStamp = ~uint64_t{0};
    if (s.crowd < 0) return;
    dt_->crowd->resetMoveTarget(s.crowd);
    dtCrowdAgent* ag = dt_->crowd->getEditableAgent(s.crowd);
    ag->desiredSpeed = 0.0f;
    PushParams(s);
}

void NavigationSystem::ResetPath(NavAgentHandle agent) {
    if (Slot* s = Find(agent)) {
        s->state = NavPathState::Idle;
        Halt(*s);
    }
}

void NavigationSystem::SetStopped(NavAgentHandle agent, bool stopped) {
    if (Slot* s = Find(agent)) {
        if (s->stopped == stopped) return;  // as SetParams
        s->stopped = stopped;
        PushParams(*s);
    }
}

bool NavigationSystem::IsStopped(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    return s && s->stopped;
}

bool NavigationSystem::Warp(NavAgentHandle agent, Vector3 position) {
    Slot* s = Find(agent);
    if (!s) return false;
    if (!dt_) {
        s->position = position;
        s->state = NavPathState::Idle;
        return false;
    }
    if (s->crowd < 0 && !Place(*s, position)) return false;
    if (!Move(agent, position)) return false;
    s->state = NavPathState::Idle;
    Halt(*s);
    dtCrowdAgent* ag = dt_->crowd->getEditableAgent(s->crowd);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    return true;
}

bool NavigationSystem::Move(NavAgentHandle agent, Vector3 position) {
    Slot* s = Find(agent);
    if (!s) return false;
    if (s->crowd < 0) {
        s->position = position;  // where a later mesh will place it
        return false;
    }
    dtPolyRef ref;
    Vector3 onMesh;
    if (!dt_->Nearest(position, ref, onMesh)) return false;
    dtCrowdAgent* ag = dt_->crowd->getEditableAgent(s->crowd);
    ag->corridor.reset(ref, &onMesh.x);
    ag->boundary.reset();
    dtVcopy(ag->npos, &onMesh.x);
    s->position = onMesh;
    s->carry = false;  // it stands where it was put until the next crowd step
    s->remainingStamp = ~uint64_t{0};
    // The walk goes on from the new place; the public state stays as it was.
    if (s->state == NavPathState::Pending || s->state == NavPathState::Following) {
        NavPathState was = s->state;
        if (Request(*s, s->requested)) s->state = was;
    } else if (s->state == NavPathState::Arrived) {
        s->state = NavPathState::Idle;  // no longer where it arrived
    }
    return true;
}

// ---- reading agents -------------------------------------------------------------------------

NavPathState NavigationSystem::PathState(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    return s ? s->state : NavPathState::Idle;
}

bool NavigationSystem::HasPath(NavAgentHandle agent) const {
    return PathState(agent) == NavPathState::Following;
}

bool NavigationSystem::IsOnNavMesh(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    return s && s->crowd >= 0;
}

Vector3 NavigationSystem::Position(NavAgentHandle agent) const {
    Vector3 position, velocity;
    if (Pose(agent, position, velocity)) return position;
    const Slot* s = Find(agent);
    return s ? s->position : Vector3{};
}

bool NavigationSystem::Pose(NavAgentHandle agent, Vector3& position, Vector3& velocity) const {
    const Slot* s = Find(agent);
    if (!s || s->crowd < 0) return false;
    const dtCrowdAgent* ag = dt_->crowd->getAgent(s->crowd);
    position = V(ag->npos);
    velocity = V(ag->vel);
    if (s->carry && sinceStep_ > 0) position += velocity * static_cast<float>(sinceStep_);
    return true;
}

Vector3 NavigationSystem::Velocity(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    if (!s || s->crowd < 0) return {};
    return V(dt_->crowd->getAgent(s->crowd)->vel);
}

Vector3 NavigationSystem::DesiredVelocity(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    if (!s || s->crowd < 0) return {};
    return V(dt_->crowd->getAgent(s->crowd)->dvel);
}

Vector3 NavigationSystem::Destination(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    if (!s) return {};
    return s->state == NavPathState::Idle ? Position(agent) : s->target;
}

float NavigationSystem::RemainingDistance(NavAgentHandle agent) const {
    const Slot* s = Find(agent);
    return s ? Remaining(*s) : Mathf::Infinity;
}

float NavigationSystem::Remaining(const Slot& s) const {
    switch (s.state) {
        case NavPathState::Idle:
        case NavPathState::Pending:
            return Mathf::Infinity;
        case NavPathState::Arrived:
            return s.arrivedRemaining;
        case NavPathState::Following:
            break;
    }
    if (s.crowd < 0) return Mathf::Infinity;
    // Computed at most once per crowd step (game code asks every frame).
    if (s.remainingStamp != updates_) {
        s.remainingCache = CorridorLength(s);
        s.remainingStamp = updates_;
    }
    return s.remainingCache;
}

// Length of the straightened path from the agent through its corridor to the end. While the
// crowd re-plans, the corridor may stop short of the end; the straight line from where it stops
// to the end is added, so the figure never reads as arrived early.
float NavigationSystem::CorridorLength(const Slot& s) const {
    const dtCrowdAgent* ag = dt_->crowd->getAgent(s.crowd);
    Vector3 pos = V(ag->npos);
    // The final run and a straight run have no corridor left; the end is in plain sight.
    if (s.approaching || s.straight || ag->corridor.getPathCount() == 0)
        return Vector3::Distance(pos, s.target);
    const int maxPoints = static_cast<int>(dt_->straight.size() / 3);
    int count = 0;
    dtStatus st = dt_->query->findStraightPath(
        ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
        dt_->straight.data(), nullptr, nullptr, &count, maxPoints, 0);
    if (dtStatusFailed(st) || count == 0) return Vector3::Distance(pos, s.target);
    float length = 0.0f;
    Vector3 prev = pos;
    for (int i = 0; i < count; ++i) {
        Vector3 p = V(&dt_->straight[i * 3]);
        length += Vector3::Distance(prev, p);
        prev = p;
    }
    return length + Vector3::Distance(prev, s.target);
}

// ---- the crowd step -------------------------------------------------------------------------

void NavigationSystem::Update(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    sinceStep_ += dt;
    const double due = std::floor((sinceStep_ + kStepSlack) / kCrowdStep);
    if (due < 1) {
        Coast(dt);
        return;
    }
    int steps = kMaxCrowdSteps;
    if (due > kMaxCrowdSteps) {
        sinceStep_ = 0;
    } else {
        steps = static_cast<int>(due);
        sinceStep_ -= steps * static_cast<double>(kCrowdStep);
        if (sinceStep_ < kStepSlack) sinceStep_ = 0;
    }
    // Listeners may push parameters or moves, never add or remove agents here: walk by index.
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.restedThrough = false;
        if (s.live && s.listener) s.restedThrough = !s.listener->OnNavigationPrepare() && dt_;
    }
    if (dt_)
        for (int i = 0; i < steps; ++i)
            StepCrowd(kCrowdStep);
    // An agent that sat out every step stands exactly where and as its listener last heard.
    carried_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.live || !s.listener) continue;
        if (!s.restedThrough) s.listener->OnNavigationMoved(dt);
        if (s.carry) carried_.push_back(static_cast<uint32_t>(i));
    }
}

void NavigationSystem::Coast(float dt) {
    // Between crowd steps only walking agents' poses change, carried on along their velocity.
    for (uint32_t i : carried_) {
        const Slot& s = slots_[i];
        if (s.live && s.listener && s.carry) s.listener->OnNavigationMoved(dt);
    }
}

void NavigationSystem::StepCrowd(float dt) {
    // Look around: who has another figure within the crowd's neighbour range.
    Survey();
    // Steer: stopping, braking, straight runs and the final run are decided before the crowd
    // moves.
    for (Slot& s : slots_)
        if (s.live && s.crowd >= 0) Prepare(s, dt);
    // Move: paths, avoidance and collisions; standing agents nobody can reach sit it out, and
    // with nobody left walking the crowd has nothing to do.
    if (RestStanders(dt)) {
        for (Slot& s : slots_)
            if (s.live && s.crowd >= 0) BareWalls(s);
        dt_->crowd->update(dt, nullptr);
    } else {
        ++idleSteps_;
    }
    WakeStanders(dt);
    ++updates_;
    // Read back: plans that finished, arrivals.
    for (Slot& s : slots_)
        if (s.live && s.crowd >= 0) Advance(s, dt);
}

// The crowd's neighbours of an agent are the others (walking or not) whose position lies within
// its collision query range on the ground and whose height span overlaps its own; they are
// gathered from the positions before the step moves anyone. The same test here tells, before
// the step, who will have none: such a figure needs no avoidance, and with the end in plain
// sight no corridor either (see PushParams and Prepare).
void NavigationSystem::Survey() {
    std::vector<RestBody>& bodies = dt_->bodies;
    bodies.clear();
    const dtCrowdAgent* const agents = dt_->crowd->getAgent(0);
    float maxRange = 0.0f;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.live || s.crowd < 0) continue;
        const dtCrowdAgent& ag = agents[s.crowd];
        bodies.push_back({.x = ag.npos[0],
                          .y = ag.npos[1],
                          .z = ag.npos[2],
                          .radius = ag.params.radius,
                          .range = ag.params.collisionQueryRange,
                          .height = ag.params.height,
                          .slot = static_cast<uint32_t>(i)});
        maxRange = std::max(maxRange, ag.params.collisionQueryRange);
        s.alone = true;
    }
    // By x, for the sweeps here and in RestStanders (a handful is sorted cheapest by insertion).
    auto byX = [](const RestBody& a, const RestBody& b) { return a.x < b.x; };
    if (bodies.size() > 16) {
        std::sort(bodies.begin(), bodies.end(), byX);
    } else {
        for (size_t i = 1; i < bodies.size(); ++i)
            for (size_t j = i; j > 0 && byX(bodies[j], bodies[j - 1]); --j)
                std::swap(bodies[j], bodies[j - 1]);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        const RestBody& a = bodies[i];
        for (size_t j = i + 1; j < bodies.size() && bodies[j].x - a.x <= maxRange; ++j) {
            const RestBody& b = bodies[j];
            // As dtCrowd's getNeighbours computes it, so that "none" here is none there.
            if (std::fabs(a.y - b.y) >= (a.height + b.height) / 2.0f) continue;
            const float dx = a.x - b.x, dz = a.z - b.z, d2 = dx * dx + dz * dz;
            if (!(d2 > a.range * a.range)) slots_[a.slot].alone = false;
            if (!(d2 > b.range * b.range)) slots_[b.slot].alone = false;
        }
    }
}

// A standing agent costs the crowd a full step (boundary, neighbours, a move along the mesh)
// that changes nothing about it unless someone pushes it. Such an agent is set aside for the
// step (DetourCrowd skips agents that are not walking, yet keeps them in its neighbour grid, so
// others still see, avoid and collide with it) when two things hold:
//  - the last step it took in the same stance, touching nobody, left that stance bit for bit as
//    it was: the step is then a fixed point, and a step changes nothing but what it reads;
//  - it can touch nobody during this step. Each agent moves at most (|vel| + maxAcceleration
//    dt) dt by integration, and each of the four collision passes moves it at most 0.35 x (its
//    radius + the largest radius) (0.01 x its steering speed when two stand on each other), and
//    only once it touches someone.
// The one thing the step changes of a standing agent, its replanning clock, is advanced by hand.
// Returns whether anyone is left walking: with nobody, the crowd's step would change nothing.
bool NavigationSystem::RestStanders(float dt) {
    // Survey gathered every agent on the mesh, sorted by x; Prepare may have changed their
    // move requests since, so who stands is seen only now.
    std::vector<RestBody>& bodies = dt_->bodies;
    // The crowd's agents are one array: indexed here rather than called for one by one.
    dtCrowdAgent* const agents = dt_->crowd->getEditableAgent(0);
    bool anyStanding = false, anyFree = false, anyWalking = false;
    float maxRadius = 0.0f;
    for (RestBody& b : bodies) {
        Slot& s = slots_[b.slot];
        s.watched = s.resting = s.onItsOwn = false;
        const dtCrowdAgent& ag = agents[s.crowd];
        b.radius = ag.params.radius;
        b.standing = restStanders_ && Standing(ag);
        if (b.standing)
            anyStanding = true;
        else
            s.settled = false;
        if (ag.state == DT_CROWDAGENT_STATE_WALKING) {
            b.walking = anyWalking = true;
            b.free = restStanders_ && WalksWithoutCorridor(ag);
            anyFree = anyFree || b.free;
            if (!b.standing) b.drift = (Norm1(ag.vel) + ag.params.maxAcceleration * dt) * dt;
            b.shove = 0.01f * std::max(Norm1(ag.dvel), ag.params.maxSpeed);
        }
        maxRadius = std::max(maxRadius, b.radius);
    }
    if (!anyStanding && !anyFree) return anyWalking;
    constexpr float kSlack = 0.01f;  // metres, far above any rounding in these sums
    float maxDrift = 0.0f, maxShove = 0.0f;
    for (RestBody& b : bodies) {
        // Four passes, each at most 0.35 x the overlap, or 0.01 x the steering speed for two
        // figures on top of each other (doubled: the step steers before it collides).
        if (b.walking) b.shove = 4.0f * std::max(0.35f * (b.radius + maxRadius), 2.0f * b.shove);
        maxDrift = std::max(maxDrift, b.drift);
        maxShove = std::max(maxShove, b.shove);
    }
    const float window = 2.0f * (maxRadius + maxDrift + maxShove) + kSlack;
    // Who may touch anyone this step, spread from those who move: at first everyone moves by
    // integration alone; whoever might then touch someone may also be shoved, and so reach
    // further, and so on until nobody more is found. Whoever is not found touches nobody.
    std::vector<RestPair>& near = dt_->near;  // the pairs that could touch at all
    near.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        RestBody& a = bodies[i];
        for (size_t j = i + 1; j < bodies.size() && bodies[j].x - a.x <= window; ++j) {
            RestBody& b = bodies[j];
            const float dx = b.x - a.x, dz = b.z - a.z, d2 = dx * dx + dz * dz;
            const float most = a.radius + b.radius + a.drift + b.drift + a.shove + b.shove + kSlack;
            if (d2 <= most * most) near.push_back({&a, &b, d2});
        }
    }
    for (bool spread = true; spread;) {
        spread = false;
        for (const RestPair& p : near) {
            RestBody &a = *p.a, &b = *p.b;
            if (a.touchable && b.touchable) continue;
            const float reach = a.radius + b.radius + kSlack + a.drift + b.drift +
                                (a.touchable ? a.shove : 0.0f) + (b.touchable ? b.shove : 0.0f);
            if (p.d2 > reach * reach) continue;
            a.touchable = b.touchable = true;
            spread = true;
        }
    }
    // A figure with no path to follow (a straight run, the final run, braking, standing) and no
    // avoidance that nobody can touch walks this step on its own (WalkAlone): the crowd would
    // give it no neighbour's influence and no collision, only the move. It stays in the crowd's
    // neighbour grid meanwhile, with the desired velocity the crowd's steering would give it, so
    // that others see, avoid and collide with it as before. A standing one that has settled
    // rests instead; one still settling walks alone and is watched.
    bool walkers = false;  // agents left walking in the crowd
    for (const RestBody& b : bodies) {
        Slot& s = slots_[b.slot];
        dtCrowdAgent& ag = agents[s.crowd];
        if (b.touchable || !b.free) {
            if (b.standing) s.settled = false;
            walkers = walkers || b.walking;
            continue;
        }
        if (b.standing && s.settled && InStance(ag, s.stance)) {
            s.resting = true;
            ag.state = DT_CROWDAGENT_STATE_INVALID;
            continue;
        }
        if (b.standing) {
            s.settled = false;
            s.watched = true;
            s.stance = StanceOf(ag);
        }
        if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            dtVcopy(ag.dvel, ag.targetPos);  // a velocity request keeps its velocity there
            ag.desiredSpeed = dtVlen(ag.targetPos);
        }
        ag.nneis = 0;
        ag.state = DT_CROWDAGENT_STATE_INVALID;
        s.onItsOwn = true;
    }
    return walkers;
}

void NavigationSystem::WakeStanders(float dt) {
    dtCrowdAgent* const agents = dt_->crowd->getEditableAgent(0);
    for (Slot& s : slots_) {
        s.restedThrough = s.restedThrough && s.resting;
        if (s.onItsOwn) {
            dtCrowdAgent& ag = agents[s.crowd];
            ag.state = DT_CROWDAGENT_STATE_WALKING;
            dt_->WalkAlone(ag, dt, dt_->crowd->getFilter(0));
            s.walls = Slot::Walls::Stale;  // gathered afresh once they matter
            s.onItsOwn = false;
            ++ownSteps_;
            if (s.watched) s.settled = InStance(ag, s.stance);
            s.watched = false;
        } else if (s.resting) {
            dtCrowdAgent& ag = agents[s.crowd];
            ag.state = DT_CROWDAGENT_STATE_WALKING;
            ag.targetReplanTime += dt;  // as the crowd's path check does for walking agents
            s.resting = false;
            ++restedSteps_;
        } else if (s.watched) {
            s.settled = InStance(agents[s.crowd], s.stance);
            s.watched = false;
        }
    }
}

void NavigationSystem::Prepare(Slot& s, float dt) {
    if (s.unstickTime > 0) s.unstickTime -= dt;
    PushParams(s);
    if (s.state != NavPathState::Following) return;
    dtCrowd& crowd = *dt_->crowd;
    const dtCrowdAgent* ag = crowd.getAgent(s.crowd);
    const NavAgentParams& p = s.params;
    const Vector3 pos = V(ag->npos);
    const float aim = AimDistance(p);
    const float distance = Vector3::Distance(pos, s.target);
    const float vmax = s.stopped ? 0.0f : p.speed;
    const float brakeDistance =
        p.acceleration > 1e-3f ? p.speed * p.speed / (2.0f * p.acceleration) : Mathf::Infinity;
    const float zone = aim + std::max(2.0f * p.radius, brakeDistance) + p.speed * dt;

    if (!s.approaching) {
        // DetourCrowd slows an agent within two radii of the end in proportion to the distance
        // left, which crawls for the last stretch; once the end is in plain sight and braking
        // should begin, the agent is steered straight at it instead.
        const bool endInSight =
            s.straight || (ag->ncorners == 1 && (ag->cornerFlags[0] & DT_STRAIGHTPATH_END) &&
                           ag->targetState == DT_CROWDAGENT_TARGET_VALID);
        if (endInSight && distance <= zone) {
            s.approaching = true;
            s.straight = false;
            s.bestDistance = distance;
            s.stallTime = 0.0f;
            PushParams(s);
        } else {
            // With the end in plain sight and nobody near, the crowd would steer straight at
            // the end at full speed, through the corners, visibility and topology work of a
            // path it has no use for; the agent is steered so by velocity instead, until a
            // figure comes near or the braking begins.
            const bool straight = endInSight && s.alone;
            if (s.straight && !straight) Resume(s);
            if (!straight) return;
            if (!s.straight) s.targetRef = ag->targetRef;
            s.straight = true;
            ++straightSteps_;
            Vector3 dir{s.target.x - pos.x, 0.0f, s.target.z - pos.z};
            Vector3 vel = dir.normalized() * vmax;
            crowd.requestMoveVelocity(s.crowd, &vel.x);
            return;
        }
    } else if (distance > zone + 1.0f) {
        // Pushed well away from the end: plan the way back.
        if (Request(s, s.requested)) s.state = NavPathState::Following;
        return;
    }

    // Braking: the fastest speed that still stops at the aim point at this acceleration, and
    // never more than reaches it within this step.
    const float left = std::max(0.0f, distance - aim);
    float speed = vmax;
    if (p.autoBraking) speed = std::min(speed, std::sqrt(2.0f * p.acceleration * left));
    speed = std::min(speed, left / dt);
    Vector3 dir{s.target.x - pos.x, 0.0f, s.target.z - pos.z};
    Vector3 vel = dir.normalized() * speed;
    crowd.requestMoveVelocity(s.crowd, &vel.x);
}

// The crowd keeps each walker's walls within its collision query range, gathered again whenever
// it has walked a quarter of that range: a search of the polygons around and their edges, every
// second step at our figures' size. Only avoidance reads them, and a figure alone skips
// avoidance, so for it they are gathered with no reach (its own polygon, no walls) before the
// crowd would look; as soon as someone comes near they are dropped, and the crowd gathers them
// in full within the same step.
void NavigationSystem::BareWalls(Slot& s) {
    dtCrowdAgent* ag = dt_->crowd->getEditableAgent(s.crowd);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;  // resting, or walking on its own
    if (!s.alone) {
        if (s.walls != Slot::Walls::Crowd) ag->boundary.reset();
        s.walls = Slot::Walls::Crowd;
        return;
    }
    const float reach = ag->params.collisionQueryRange * 0.25f;  // as dtCrowd::update
    if (s.walls != Slot::Walls::Bare ||
        dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) > dtSqr(reach)) {
        ag->boundary.update(ag->corridor.getFirstPoly(), ag->npos, 0.0f, dt_->query.get(),
                            &dt_->filter);
        s.walls = Slot::Walls::Bare;
    }
}

// The crowd's path following again, on the corridor from where the agent stands to the end it
// walked at (found at once: the end was in plain sight). The walk's public state goes on.
void NavigationSystem::Resume(Slot& s) {
    s.straight = false;
    dt_->crowd->requestMoveTarget(s.crowd, s.targetRef, &s.target.x);
    s.remainingStamp = ~uint64_t{0};
}

void NavigationSystem::Advance(Slot& s, float dt) {
    dtCrowdAgent* ag = dt_->crowd->getEditableAgent(s.crowd);
    const Vector3 before = s.position;
    s.position = V(ag->npos);
    s.carry = ag->vel[0] != 0.0f || ag->vel[2] != 0.0f;
    if (s.state == NavPathState::Pending) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            Log::Error("navigation: no path could be planned; the agent stays where it is");
            s.state = NavPathState::Idle;
            Halt(s);
            return;
        }
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
        // Planned. A path that stops short of the asked-for point (out of reach) now ends at
        // its last reachable point, which becomes the target, so the crowd stops re-planning.
        const dtPolyRef last = ag->corridor.getLastPoly();
        if (last && last != ag->targetRef) {
            ag->targetRef = last;
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
        }
        ag->partial = false;
        s.target = V(ag->corridor.getTarget());
        s.state = NavPathState::Following;
    }
    if (s.state == NavPathState::Arrived && !s.stopped &&
        Vector3::Distance(s.position, s.target) > s.params.stoppingDistance + kPushedBack) {
        // Pushed off its end by another figure: it walks back, as it still means to be there.
        Request(s, s.target);
        return;
    }
    if (s.state != NavPathState::Following) return;

    const NavAgentParams& p = s.params;
    const float distance = Vector3::Distance(s.position, s.target);
    if (s.approaching) {
        if (ArrivedAt(p, distance)) {
            Arrive(s, distance);
            return;
        }
        // Sent to a point and too fast to stop short of it (no braking), it may pass over the
        // point within a step: it stops there.
        if (p.stoppingDistance <= kArriveTolerance &&
            DistanceToSegment(s.target, before, s.position) <= kArriveTolerance) {
            Arrive(s, 0.0f);
            return;
        }
        if (distance < s.bestDistance - kArriveTolerance) {
            s.bestDistance = distance;
            s.stallTime = 0.0f;
        } else if ((s.stallTime += dt) >= kStallSeconds &&
                   distance <= p.stoppingDistance + 2.0f * p.radius + kStopInset && !s.stopped) {
            // Someone stands on the end: the walk ends where the agent got to, and that point
            // becomes its destination, so every test of arrival (remaining distance, or the
            // distance from position to destination) agrees that it has arrived.
            s.target = s.position;
            Arrive(s, 0.0f);
        }
        return;
    }
    // Obstacle avoidance can find no way out for an agent pressed between a standing figure
    // and the mesh's edge: it then wants to walk but stands still. Such an agent steers
    // straight along its path for a moment; collisions still keep figures apart.
    const float wanted = std::sqrt(ag->dvel[0] * ag->dvel[0] + ag->dvel[2] * ag->dvel[2]);
    const float actual = std::sqrt(ag->nvel[0] * ag->nvel[0] + ag->nvel[2] * ag->nvel[2]);
    if (wanted > 0.2f && actual < 0.05f * wanted) {
        if ((s.stuckTime += dt) >= kStuckSeconds) {
            s.stuckTime = 0.0f;
            s.unstickTime = kUnstickSeconds;
        }
    } else {
        s.stuckTime = 0.0f;
    }
    // The path is at least as long as the straight line, so most agents skip the corridor.
    if (!ArrivedAt(p, distance)) return;
    const float remaining = Remaining(s);
    if (ArrivedAt(p, remaining)) Arrive(s, remaining);
}

void NavigationSystem::Arrive(Slot& s, float remaining) {
    dtCrowdAgent* ag = dt_->crowd->getEditableAgent(s.crowd);
    // Within the tolerance of the end it stands on the end itself.
    if (remaining <= kArriveTolerance) {
        ag->corridor.movePosition(&s.target.x, dt_->query.get(), &dt_->filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
        s.position = V(ag->npos);
        remaining = Vector3::Distance(s.position, s.target);
    }
    s.state = NavPathState::Arrived;
    // An arrival reads as arrived to either test game code makes ("<" or "<=" the stopping
    // distance), also when a figure blocking the end made it stop short.
    const float inside =
        s.params.stoppingDistance > 0 ? std::nextafter(s.params.stoppingDistance, 0.0f) : 0.0f;
    s.arrivedRemaining = std::min(remaining, inside);
    Halt(s);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}

// ---- scenes ---------------------------------------------------------------------------------

namespace {
// Objects of a freshly loaded scene are not woken yet, so activity is read from the active
// flags down the hierarchy rather than from activeInHierarchy.
void CollectSurfaces(GameObject& object, std::vector<NavBox>& walkable,
                     std::vector<NavBox>& obstacles) {
    if (!object.activeSelf()) return;
    for (NavMeshSurface* surface : object.GetComponents<NavMeshSurface>()) {
        if (!surface->enabled()) continue;
        if (surface->area < 1 || surface->area > NavBox::kDefaultArea)
            Log::Error("navigation: NavMeshSurface on \"" + object.name + "\" has area " +
                       std::to_string(surface->area) + ", outside [1, 63]; using 63");
        NavBox box = surface->WorldBox();
        (surface->walkable ? walkable : obstacles).push_back(box);
    }
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        CollectSurfaces(t.GetChild(i).gameObject(), walkable, obstacles);
}
}  // namespace

bool NavigationSystem::BuildFromScene(Scene& scene) {
    lastFromCache_ = false;
    std::vector<NavBox> walkable, obstacles;
    for (const auto& root : scene.roots())
        CollectSurfaces(*root, walkable, obstacles);
    if (walkable.empty()) {
        Clear();
        return false;
    }
    if (cacheDir_.empty()) return Build(walkable, obstacles, settings_);
    NavMeshCache::Source source;
    NavMeshBakeResult bake =
        NavMeshCache(cacheDir_).BakeOrLoad(scene.name, walkable, obstacles, settings_, &source);
    lastFromCache_ = source == NavMeshCache::Source::Cached;
    const bool ok = Install(std::move(bake));
    if (ok || !lastFromCache_) return ok;
    // An entry that passed its checks yet Detour refuses: bake afresh.
    lastFromCache_ = false;
    return Build(walkable, obstacles, settings_);
}

void NavigationSystem::SetBakeCache(std::filesystem::path dir) {
    cacheDir_ = std::move(dir);
}

}  // namespace isle
