"""The own look of each island after the first two: ground, shore, water, path, props and
palette, so that a glance at the screen tells Sunset Reef from Lagoon Bay and both from Coconut
Cove. Each `*_scenery(table)` is an island table's "scenery"; LOOK holds the table entries that
go with it (sea colour, stall and pier style, where the pickups drift, ambient life).

Both islands keep the long row of stations of make_scenes.row_station and bring the sea up to
the near shore (SHORE), so that the pickups' lane and the bottle lie in the first view. Walkers
of the beach points may be placed in that water; the navigation mesh puts them on the nearest
shore, where they walk in from.

Only a few standing props go between the rows and at the screen's edges (x about +-6.3): the
view of a phone held upright is about 13.5 units wide."""

import island
from scenekit import C, Node, sprite

SHORE = -7.6         # z of the near shore of the long islands
LANE = -9.4          # z the pickups drift along, off that shore
BOTTLE = (1.8, -8.7)  # where the bottle bobs, between the lane and the shore
WATER = -1.0         # the water's surface (every island's "water_top")


# ---- helpers --------------------------------------------------------------------------------

def path(name, art, tile, z0, z1, y=0.022, per_piece=4):
    """A path up the island's middle: whole tiles of `tile` = (width, length) world units, as
    many as fit between z0 and z1, in pieces of a few tiles."""
    w, d = tile
    n = max(1, int((z1 - z0) / d))
    root = Node(name)
    for i, k in enumerate(range(0, n, per_piece), start=1):
        m = min(per_piece, n - k)
        piece = flat(f"Piece{i}", art, -w / 2, w / 2, z0 + k * d, z0 + (k + m) * d, y)
        root.add(piece)
    return root


def flat(name, art, x0, x1, z0, z1, y, order=0, tiled=True, color=None):
    """A picture lying flat over the rectangle x0..x1, z0..z1 at height y; tiled, it repeats at
    100 SVG units per world unit."""
    node = sprite(name, art, pos=((x0 + x1) / 2, y, (z0 + z1) / 2), size=(x1 - x0, z1 - z0),
                  order=order, flat=True, color=color)
    if tiled:
        node.comps[0]["drawMode"] = "Tiled"
    return node


def stand(name, art, x, z, w, h, base=0.0, order=1):
    """A standing prop whose foot is at (x, base, z)."""
    return sprite(name, art, pos=(x, base + h / 2, z), size=(w, h), order=order)


def in_water(name, art, x, z, w, h, sink=0.12):
    """A standing prop whose foot is drawn a little under the water line."""
    return stand(name, art, x, z, w, h, base=WATER - sink)


def solid(name, x, z, w, d):
    """Ground nobody walks through (a lighthouse's foot, a hut on the shore)."""
    return Node(name, pos=(x, 0, z), comps=[
        C("NavMeshSurface", center=[0, 0.5, 0], size=[w, 1.2, d], walkable=False)])


def pool(name, x, z, w, d, colour="#33bca9"):
    """A round pool of still water on the grass."""
    return Node(name, pos=(x, 0.02, z), comps=[
        C("MeshRenderer", shape="Disc", size=[w, 0.02, d], color=colour)])


def shore_end(table):
    return table["stations"][-1]["pos"][2] + 5


def rows(table):
    """The z of every station of a long island."""
    return [st["pos"][2] for st in table["stations"]]


def ground(table, colour, depth=1.5):
    end = shore_end(table)
    return [island.top_box("Ground", -32, 32, SHORE, end, 0, depth, color=colour, walkable=True),
            island.top_box("WaterLane", -40, 40, end + 1, end + 29, -1, 1, visible=False,
                           walkable=True)]


def sea(colour):
    return island.box("Sea", (0, -1.65, 0), (260, 1.1, 260), color=colour)


# ---- Sunset Reef ----------------------------------------------------------------------------

REEF_SAND = "#f8d3ab"
REEF_TERRACE = "#e9a083"
REEF_WET = "#dc9c7f"
REEF_SEA = "#2d7fb6"


def reef_scenery(table):
    """Peach sand and a terrace of coral clay crossed by a pebble path; the sea comes up to the
    near shore over coral shallows, a lighthouse on the rocks at its left; volcanic boulders,
    torches and tide pools along the rows."""
    end = shore_end(table)
    out = ground(table, REEF_SAND) + [
        island.top_box("Terrace", -8.6, 8.6, -3.0, end - 0.8, 0.012, 0.01, color=REEF_TERRACE),
        island.top_box("Shore", -32, 32, SHORE, SHORE + 1.1, 0.014, 0.01, color=REEF_WET),
        island.top_box("FarShore", -32, 32, end - 0.6, end, 0.014, 0.01, color=REEF_WET),
        sea(REEF_SEA),
        path("Path", "pebble_path", (2.4, 1.6), -4.8, end - 0.4),
        # The shallows: clear water over coral, the surf along the shore.
        flat("Shallows", "reef_shallows", -16, 16, SHORE - 6.2, SHORE - 0.2, WATER + 0.06),
        flat("Surf", "foam_edge", -16, 16, SHORE - 0.75, SHORE - 0.15, WATER + 0.08),
        # The lighthouse on its rocks at the near left corner, clear of the walkers' shore.
        stand("Lighthouse", "lighthouse", -5.6, SHORE + 0.5, 1.6, 4.0),
        solid("LighthouseFoot", -5.6, SHORE + 0.5, 1.4, 1.2),
        stand("LighthouseRock", "reef_rock", -4.5, SHORE + 0.2, 1.3, 0.95),
        in_water("Coral1", "coral_branch", -2.7, SHORE - 2.6, 1.1, 1.1),
        in_water("Coral2", "coral_fan", 3.3, SHORE - 3.0, 1.2, 1.05),
        in_water("Coral3", "coral_branch", 6.2, SHORE - 2.2, 0.9, 0.9),
        in_water("SeaRock1", "reef_rock", 5.3, SHORE - 1.0, 1.5, 1.1),
        in_water("SeaRock2", "reef_rock", -6.3, SHORE - 2.6, 1.2, 0.9),
        stand("Crab", "crab", 1.4, SHORE + 0.55, 0.6, 0.4),
        stand("Driftwood", "driftwood", 5.6, SHORE + 0.6, 1.5, 0.6),
        flat("TidePool", "tide_pool", -1.9, -0.3, SHORE + 0.25, SHORE + 1.35, 0.03,
             tiled=False),
        # Far end: the sea beyond the piers, rocks round the jetties.
        stand("FarRockL", "reef_rock", -5.8, end - 0.6, 1.6, 1.2),
        stand("FarRockR", "reef_rock", 5.9, end - 0.8, 1.4, 1.0),
        stand("FarLamp", "tiki_torch", 1.9, end - 0.7, 0.4, 1.6),
    ]
    # Between the rows, at the screen's edges: boulders, torches and pools, side by side.
    for k, z in enumerate(rows(table)):
        left, right = (-6.4, 6.4) if k % 2 == 0 else (6.4, -6.4)
        out += [stand(f"Boulder{k + 1}", "reef_rock", left, z + 3.4, 1.3, 0.95),
                stand(f"Torch{k + 1}", "tiki_torch", right, z + 3.0, 0.4, 1.6),
                flat(f"Pool{k + 1}", "tide_pool", right - 0.4, right + 1.2, z + 4.3, z + 5.4,
                     0.03, tiled=False)]
    return out


# ---- Lagoon Bay -----------------------------------------------------------------------------

LAGOON_GRASS = "#5fb65a"
LAGOON_MEADOW = "#7ccc62"
LAGOON_SEA = "#33bca9"
CHANNEL = (2.5, 4.7)   # z of the calm inlets that cut in from both sides after the first row
NECK = 4.7             # half the width of the grass left between them


def lagoon_scenery(table):
    """Lush grass and a plank boardwalk instead of sand; the near shore is a muddy bank on a calm
    lagoon with lily pads, mangroves, a jetty with a canoe and a hut on stilts; inlets of the
    lagoon cut in from both sides between the first two rows."""
    end = shore_end(table)
    c0, c1 = CHANNEL
    out = [
        # The grass in three pieces: before the inlets, between them, after them.
        island.top_box("Ground", -32, 32, SHORE, c0, 0, 1.5, color=LAGOON_GRASS, walkable=True),
        island.top_box("Neck", -NECK, NECK, c0, c1, 0, 1.5, color=LAGOON_GRASS, walkable=True),
        island.top_box("Back", -32, 32, c1, end, 0, 1.5, color=LAGOON_GRASS, walkable=True),
        island.top_box("WaterLane", -40, 40, end + 1, end + 29, -1, 1, visible=False,
                       walkable=True),
        island.top_box("Meadow", -8.6, 8.6, -3.0, c0, 0.012, 0.01, color=LAGOON_MEADOW),
        island.top_box("MeadowBack", -8.6, 8.6, c1, end - 0.8, 0.012, 0.01, color=LAGOON_MEADOW),
        sea(LAGOON_SEA),
        path("Path", "boardwalk", (2.4, 0.8), -4.8, end - 0.4),
        flat("Bank", "mud_bank", -16, 16, SHORE, SHORE + 0.7, 0.03),
        # The near lagoon.
        island.top_box("Jetty", -5.0, -3.9, SHORE - 2.8, SHORE + 0.2, -0.35, 0.3,
                       color="#b07a47"),
        in_water("Mangrove1", "mangrove", -6.5, SHORE - 1.3, 2.1, 2.45),
        in_water("Mangrove2", "mangrove", 6.7, SHORE - 2.4, 2.2, 2.55),
        in_water("StiltHut", "stilt_hut", 4.1, SHORE - 2.7, 2.2, 2.35, sink=0.05),
        in_water("Flamingo", "flamingo", -2.2, SHORE - 2.9, 0.6, 1.0),
        in_water("Reeds1", "reeds", 2.0, SHORE - 0.6, 0.8, 1.05),
        in_water("Reeds2", "reeds", -3.1, SHORE - 0.5, 0.7, 0.95),
        # Inlets: the edges of the grass show as banks, lily pads and reeds on the water.
        in_water("InletMangroveL", "mangrove", -6.4, (c0 + c1) / 2 + 0.4, 1.7, 1.95),
        in_water("InletReedsR", "reeds", 5.6, c0 + 0.7, 0.7, 0.95),
        stand("FarReedsL", "reeds", -5.8, end - 0.6, 0.8, 1.05),
        stand("FarReedsR", "reeds", 6.0, end - 0.8, 0.8, 1.05),
    ]
    for i, (x, z, w) in enumerate(((-0.6, SHORE - 2.4, 1.1), (1.5, SHORE - 3.4, 0.9),
                                   (-3.2, SHORE - 3.6, 1.0), (5.9, SHORE - 0.9, 0.8),
                                   (-5.6, c0 + 0.6, 0.9), (6.3, c1 - 0.8, 1.0)), start=1):
        out.append(flat(f"LilyPad{i}", "lily_pad", x - w / 2, x + w / 2, z - w * 0.37,
                        z + w * 0.37, WATER + 0.05, tiled=False))
    # Between the later rows, at the screen's edges: mangroves in little pools, and reeds.
    for k, z in enumerate(rows(table)[1:], start=1):
        left, right = (-6.5, 6.5) if k % 2 else (6.5, -6.5)
        out += [pool(f"Pool{k}", left, z + 3.6, 2.2, 1.1),
                stand(f"Tree{k}", "mangrove", left, z + 3.6, 1.7, 1.95, base=-0.1),
                stand(f"Reeds{k + 2}", "reeds", right, z + 3.2, 0.7, 0.95)]
    return out


# ---- what the tables take from here ---------------------------------------------------------

REEF_LOOK = {
    "sea_color": REEF_SEA, "scenery": reef_scenery, "stall_style": "reef",
    "pier_color": "#8f8296", "post_color": "#5c5068",
    "pickup_lane": LANE, "bottle_at": BOTTLE,
}

LAGOON_LOOK = {
    "sea_color": LAGOON_SEA, "scenery": lagoon_scenery, "stall_style": "lagoon",
    "pier_color": "#c79a66", "post_color": "#8e6a48",
    "pickup_lane": LANE, "bottle_at": BOTTLE,
}


def reef_ambient(end):
    return {
        "fish": [dict(z=LANE - 1.2, x=(-7.0, 7.0)), dict(z=end + 4.5, x=(-6.5, 6.5))],
        "fins": [dict(center=(-3.5, end + 5.0), radius=1.4, period=11)],
        "buoys": [(6.4, LANE - 2.0), (-6.0, end + 3.0)],
        "boats": [dict(pos=(6.4, end + 3.6), art="rowboat")],
        "gulls": [dict(center=(-4.5, SHORE + 1.0), radius=3.0, height=6.5, period=15)],
        "trees": [],
    }


def lagoon_ambient(end):
    return {
        "fish": [dict(z=LANE - 1.6, x=(-6.0, 6.0)), dict(z=end + 4.5, x=(-6.5, 6.5))],
        "fins": [],
        "buoys": [],
        "boats": [dict(pos=(-4.5, SHORE - 3.3), art="canoe"),
                  dict(pos=(6.2, end + 3.6), art="canoe")],
        "gulls": [dict(center=(1.5, 8.0), radius=4.0, height=7, period=17)],
        "trees": [],
    }
