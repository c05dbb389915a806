#!/usr/bin/env python3
"""Writes the game's scene files: Startup, Scene_Comic, every island of ISLANDS and the shared
templates they include. Edit the tables here and run it again:

    python3 scenes/tools/make_scenes.py && build/release/isle --check scenes

Prices, level costs and stars of every station are in the tables at the top of each island.
scenes/build.json (the order in which islands follow each other) is the designer's: it is
written only when missing, and checked against the tables otherwise."""

import json
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the scene folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ambient  # noqa: E402
import growth  # noqa: E402
import island  # noqa: E402
import looks  # noqa: E402
import marketing  # noqa: E402
import pickups  # noqa: E402
import rewards  # noqa: E402
import shared  # noqa: E402
from scenekit import C, Node, image, label, sprite, ui, write_scene  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.dirname(HERE)
SPRITES = os.path.join(os.path.dirname(SCENES), "assets", "sprites")
INCLUDES = ["templates/customers.json", "templates/items.json", "templates/emojis.json",
            "templates/effects.json"]

SAND = "#f3d9a0"
WET_SAND = "#e4c283"
GRASS = "#9fd56b"
SEA = "#3fb4d8"


# ---- station tables -------------------------------------------------------------------------

def table(first, growth, levels, doubles=(), step=1):
    """first × growth^(level − 1), doubled from each level in `doubles`, rounded to `step`."""
    out = []
    for level in range(1, levels + 1):
        v = first * growth ** (level - 1) * 2 ** sum(1 for d in doubles if level >= d)
        out.append(max(step, int(round(v / step)) * step))
    return out


def stars(levels, slots):
    """Four stars: the first and third open the next output slot (as long as there is one),
    the second and the last double the price (the price table doubles there too)."""
    q = levels // 4
    marks = [1, q, 2 * q, 3 * q, levels]
    return [(marks[0], marks[1], slots > 1, False), (marks[1], marks[2], False, True),
            (marks[2], marks[3], slots > 2, False), (marks[3], marks[4], False, True)]


def economy(levels, price, price_growth, cost, cost_growth, slots=3):
    s = stars(levels, slots)
    doubles = [b for (_, b, _, double) in s if double]
    return {"prices": table(price, price_growth, levels, doubles),
            "costs": table(cost, cost_growth, levels), "stars": s}


# ---- the first island: Coconut Cove ---------------------------------------------------------

def cove_scenery(isl):
    return [
        island.top_box("Ground", -32, 32, -34, 11, 0, 1.5, color=SAND, walkable=True),
        island.top_box("Lawn", -9, 9, -2.6, 10.2, 0.012, 0.01, color=GRASS),
        island.top_box("Path", -1.3, 1.3, -5, 10.6, 0.02, 0.01, color=WET_SAND),
        island.top_box("Shore", -32, 32, -34, -7.6, 0.014, 0.01, color=WET_SAND),
        island.top_box("WaterLane", -40, 40, 12, 40, -1, 1, visible=False, walkable=True),
        island.box("Sea", (0, -1.65, 0), (260, 1.1, 260), color=SEA),
        sprite("Palm1", "palm_tree", pos=(-6.3, 1.9, 9.6), size=(2.6, 3.8), order=1),
        sprite("Palm2", "palm_tree", pos=(6.2, 1.9, 5.8), size=(2.6, 3.8), order=1),
        sprite("Palm3", "palm_tree", pos=(-6.6, 1.9, -0.8), size=(2.6, 3.8), order=1),
        sprite("Hut", "beach_hut", pos=(6.0, 1.3, 10.2), size=(2.8, 2.6), order=1),
        sprite("Umbrella1", "beach_umbrella", pos=(-6.2, 1.1, -6.8), size=(2.0, 2.2), order=1),
        sprite("Umbrella2", "beach_umbrella", pos=(6.4, 1.1, -5.2), size=(2.0, 2.2), order=1),
        sprite("Bush1", "bush", pos=(-6.4, 0.5, 3.6), size=(1.4, 1.0), order=1),
        sprite("Bush2", "bush", pos=(6.5, 0.5, 1.2), size=(1.4, 1.0), order=1),
        sprite("Rock1", "rock", pos=(-7.5, -0.6, 13.5), size=(1.6, 1.2), order=1),
        sprite("Rock2", "rock", pos=(8.0, -0.6, 15.5), size=(1.4, 1.0), order=1),
        sprite("Shell1", "shell", pos=(-2.6, 0.04, -8.4), size=(0.5, 0.5), flat=True),
        sprite("Shell2", "shell", pos=(3.1, 0.04, -9.3), size=(0.5, 0.5), flat=True),
        sprite("Shell3", "shell", pos=(5.2, 0.04, -10.6), size=(0.45, 0.45), flat=True),
        sprite("Starfish", "starfish", pos=(-4.8, 0.04, -10.2), size=(0.7, 0.7), flat=True),
        sprite("Sandcastle", "sandcastle", pos=(1.2, 0.7, -10.8), size=(1.6, 1.4), order=1),
    ]


COVE = {
    "name": "GameScene", "title": "Coconut Cove",
    "picture": "island_cove",
    "camera_pitch": 50, "camera_size": 12, "camera_look": (0, 0, 4),
    "sea_color": SEA, "water_top": -1,
    "scenery": cove_scenery,
    "piers": {"PierLeft": (-3.2, 10.4, 12.8), "PierRight": (3.2, 10.4, 12.8)},
    "order_time": 1.0, "customer_speed": 3, "appear_distance": 9,
    "next_level_cost": 6000,
    "stations": [
        dict(product="Coconut", title="Coconut Stall", pitch="Fresh coconuts for thirsty guests",
             pos=(0, 0, 0.5), slots=[(-4.3, 1.3), (0, 1.5), (4.3, 1.3)],
             stall_art="stall_coconut", equip_art="coconut_tree", equip_w=2.0, equip_h=2.6,
             time=2.0, unlock=10, first=True,
             **economy(20, 4, 1.13, 6, 1.24)),
        dict(product="Fish", title="Fish Stall", pitch="Grilled fish straight from the sea",
             pos=(0, 0, 7.0), slots=[(-4.3, 1.6), (0, 1.9), (4.3, 1.6)],
             stall_art="stall_fish", equip_art="fish_grill", equip_w=2.0, equip_h=1.9,
             time=3.0, unlock=120, work_fx="smoke",
             **economy(20, 12, 1.13, 40, 1.225)),
    ],
    # Only the first point is open: the board fills the first open point on its first frame
    # and every other point when it is opened (by the one-more-customer upgrade).
    "points": [
        dict(name="Beach1", kind="beach", pos=(-3.6, 0, -5.4), open=True),
        dict(name="PierLeft", kind="pier", pier="PierLeft", pos=(-3.2, 0, 12.4), open=False),
        dict(name="Beach2", kind="beach", pos=(3.6, 0, -5.4), open=False),
        dict(name="PierRight", kind="pier", pier="PierRight", pos=(3.2, 0, 12.4), open=False),
        dict(name="Beach3", kind="beach", pos=(0, 0, -6.2), open=False),
    ],
    # Walkers serve the beach points and boats the piers (the board draws by the point's kind).
    "pool": [name for name, _ in shared.WALKERS + shared.BOATS],
    # One worker to begin with; the boxes (shown by the one-more-worker upgrade) bring the
    # others.
    "workers": [((-1.6, 0, 3.6), True), ((1.6, 0, 3.6), True), ((-2.3, 0, 4.4), False)],
    "worker_boxes": [((-5.4, 0, 4.4), 2)],
    # The global upgrades, in the panel's order. AddOneCustomer opens the next closed point
    # (and adds its customer to the pool); AddOneWorker shows a worker box.
    "upgrades": [
        dict(type="AddOneCustomer", cost=150, customer="Customer_Walker_B"),
        dict(type="AddOneCustomer", cost=600, customer="Customer_Boat_A"),
        dict(type="AddOneWorker", cost=900, box=0),
        dict(type="xProfit", station="Coconut", cost=1000, factor=2),
        dict(type="xWalkingSpeed", cost=1200, factor=2),
        dict(type="AddOneCustomer", cost=1800, customer="Customer_Walker_C"),
        dict(type="xProductionSpeed", station="Fish", cost=2500, factor=2),
        dict(type="AddOneCustomer", cost=3500, customer="Customer_Boat_B"),
        dict(type="GlobalProfit", cost=5000, factor=2),
    ],
    # The ground z the camera may look at; a drag moves it between the two.
    "camera_range": (2, 6),
}


# ---- the second island: Market Harbour ------------------------------------------------------

def harbour_scenery(isl):
    return [
        island.top_box("Ground", -32, 32, -3.6, 40, 0, 1.5, color=SAND, walkable=True),
        island.top_box("Plaza", -7.5, 7.5, -1.5, 15, 0.012, 0.01, color="#e8e0cf"),
        island.top_box("Street", -32, 32, 15, 40, 0.014, 0.01, color=GRASS),
        island.top_box("WaterLane", -40, 40, -40, -5, -1, 1, visible=False, walkable=True),
        island.box("Sea", (0, -1.65, 0), (260, 1.1, 260), color=SEA),
        sprite("Lamp1", "street_lamp", pos=(-6.4, 1.6, 2.6), size=(0.9, 3.2), order=1),
        sprite("Lamp2", "street_lamp", pos=(6.4, 1.6, 2.6), size=(0.9, 3.2), order=1),
        sprite("Crates", "crate_stack", pos=(-6.3, 0.8, 13.2), size=(1.8, 1.6), order=1),
        sprite("Barrel", "barrel", pos=(6.5, 0.6, 13.0), size=(1.0, 1.2), order=1),
        sprite("Buoy1", "buoy", pos=(-7.2, -0.7, -9.5), size=(0.8, 1.0), order=1),
        sprite("Buoy2", "buoy", pos=(7.4, -0.7, -12.0), size=(0.8, 1.0), order=1),
    ]


HARBOUR = {
    "name": "MarketScene", "title": "Market Harbour",
    "picture": "island_harbour",
    "camera_pitch": 50, "camera_size": 12, "camera_look": (0, 0, 3.5),
    "sea_color": SEA, "water_top": -1,
    "scenery": harbour_scenery,
    "piers": {"PierLeft": (-3.4, -7.6, -2.8), "PierRight": (3.4, -7.6, -2.8)},
    "order_time": 1.0, "customer_speed": 3, "appear_distance": 9,
    "next_level_cost": 20000,
    "stations": [
        dict(product="Milk", title="Milk Bar", pitch="Cool milk from happy cows",
             pos=(0, 0, 1.2), slots=[(-4.2, 1.5), (4.2, 1.5)], stall=(0, 0, -1.2),
             stall_art="stall_milk", equip_art="cow", equip_w=2.4, equip_h=1.9,
             time=2.5, unlock=40, first=True, **economy(16, 10, 1.15, 18, 1.25, slots=2)),
        dict(product="Sashimi", title="Sashimi Bar", pitch="Sliced fresh at the counter",
             pos=(0, 0, 6.6), slots=[(-4.2, 1.4), (4.2, 1.4)], stall=(0, 0, -1.2),
             stall_art="stall_sashimi", equip_art="cutting_board", equip_w=2.0, equip_h=1.5,
             time=3.5, unlock=250, **economy(16, 30, 1.15, 90, 1.23, slots=2)),
        dict(product="Icecream", title="Ice Cream Cart", pitch="Sweet scoops for everyone",
             pos=(0, 0, 11.8), slots=[(-4.2, 1.3), (4.2, 1.3)], stall=(0, 0, -1.2),
             stall_art="stall_icecream", equip_art="icecream_machine", equip_w=1.6,
             equip_h=2.2, time=4.0, unlock=1500, **economy(16, 80, 1.15, 450, 1.2, slots=2)),
    ],
    "points": [
        dict(name="PierLeft", kind="pier", pier="PierLeft", pos=(-3.4, 0, -7.2), open=True,
             pier_dir=-1),
        dict(name="SideLeft", kind="beach", pos=(-5.9, 0, 9.2), open=False,
             customer_offset=(-0.9, 0, 0), worker_offset=(0.5, 0, 0)),
        dict(name="PierRight", kind="pier", pier="PierRight", pos=(3.4, 0, -7.2), open=False,
             pier_dir=-1),
        dict(name="SideRight", kind="beach", pos=(5.9, 0, 9.2), open=False,
             customer_offset=(0.9, 0, 0), worker_offset=(-0.5, 0, 0)),
    ],
    "pool": [name for name, _ in shared.WALKERS + shared.BOATS],
    "workers": [((-1.6, 0, 3.9), True), ((1.6, 0, 3.9), False), ((0, 0, 9.2), False)],
    "worker_boxes": [((-5.6, 0, 4.2), 1), ((5.6, 0, 4.2), 2)],
    "upgrades": [
        dict(type="AddOneCustomer", cost=400, customer="Customer_Walker_A"),
        dict(type="AddOneWorker", cost=800, box=0),
        dict(type="AddOneCustomer", cost=1500, customer="Customer_Boat_B"),
        dict(type="xProfit", station="Milk", cost=2000, factor=2),
        dict(type="xWalkingSpeed", cost=2500, factor=2),
        dict(type="AddOneWorker", cost=3000, box=1),
        dict(type="AddOneCustomer", cost=5000, customer="Customer_Walker_D"),
        dict(type="xProductionSpeed", station="Icecream", cost=6000, factor=2),
        dict(type="GlobalProfit", cost=12000, factor=2),
    ],
    "camera_range": (0, 8),
}


# ---- the later islands: longer shores, stations one behind another ------------------------

# The look of each product's station, shared by every island that sells it.
STATION_LOOK = {
    "Coconut": dict(title="Coconut Stall", pitch="Fresh coconuts for thirsty guests",
                    stall_art="stall_coconut", equip_art="coconut_tree", equip_w=2.0,
                    equip_h=2.6),
    "Fish": dict(title="Fish Stall", pitch="Grilled fish straight from the sea",
                 stall_art="stall_fish", equip_art="fish_grill", equip_w=2.0, equip_h=1.9,
                 work_fx="smoke"),
    "Milk": dict(title="Milk Bar", pitch="Cool milk from happy cows", stall_art="stall_milk",
                 equip_art="cow", equip_w=2.4, equip_h=1.9),
    "Sashimi": dict(title="Sashimi Bar", pitch="Sliced fresh at the counter",
                    stall_art="stall_sashimi", equip_art="cutting_board", equip_w=2.0,
                    equip_h=1.5),
    "Icecream": dict(title="Ice Cream Cart", pitch="Sweet scoops for everyone",
                     stall_art="stall_icecream", equip_art="icecream_machine", equip_w=1.6,
                     equip_h=2.2),
}

ROW_SPACING = 6.5  # z between two stations of a long island


def row_station(product, index, unlock, time, first=False, **econ):
    """A station of a long island: the index-th from the beach, three output slots."""
    return dict(product=product, pos=(0, 0, 0.5 + ROW_SPACING * index),
                slots=[(-4.3, 1.3), (0, 1.5), (4.3, 1.3)], time=time, unlock=unlock,
                first=first, **STATION_LOOK[product], **economy(**econ))


def styled(stations, style):
    """The stations with the island's own stall art (stall_STYLE_PRODUCT)."""
    return [dict(st, stall_art=f"stall_{style}_{st['product'].lower()}") for st in stations]


def long_piers(end):
    return {"PierLeft": (-3.2, end - 0.6, end + 1.8), "PierRight": (3.2, end - 0.6, end + 1.8)}


def pier(name, end):
    x = -3.2 if name == "PierLeft" else 3.2
    return dict(name=name, kind="pier", pier=name, pos=(x, 0, end + 1.4), open=False)


def side(name, z):
    left = name.startswith("SideLeft")
    return dict(name=name, kind="beach", pos=(-7.4 if left else 7.4, 0, z), open=False,
                customer_offset=(-0.9 if left else 0.9, 0, 0),
                worker_offset=(0.8 if left else -0.8, 0, 0))


REEF_STATIONS = [
    row_station("Coconut", 0, 30, 2.0, first=True, levels=20, price=10, price_growth=1.13,
                cost=10, cost_growth=1.22),
    row_station("Fish", 1, 300, 3.0, levels=20, price=29, price_growth=1.13, cost=70,
                cost_growth=1.21),
    row_station("Milk", 2, 1500, 3.0, levels=20, price=72, price_growth=1.13, cost=350,
                cost_growth=1.2),
    row_station("Sashimi", 3, 12000, 3.5, levels=20, price=176, price_growth=1.13, cost=1600,
                cost_growth=1.19),
]
REEF_STATIONS = styled(REEF_STATIONS, "reef")
REEF_END = REEF_STATIONS[-1]["pos"][2] + 5

REEF = {
    "name": "ReefIsland", "title": "Sunset Reef",
    "picture": "island_reef",
    "camera_pitch": 50, "camera_size": 12, "camera_look": (0, 0, 4),
    "water_top": looks.WATER, **looks.REEF_LOOK, "ambient": looks.reef_ambient(REEF_END),
    "piers": long_piers(REEF_END),
    "order_time": 1.0, "customer_speed": 3, "appear_distance": 9,
    "next_level_cost": 60000,
    "stations": REEF_STATIONS,
    "points": [
        dict(name="Beach1", kind="beach", pos=(-3.6, 0, -5.4), open=True),
        dict(name="Beach2", kind="beach", pos=(3.6, 0, -5.4), open=False),
        side("SideLeft", 10.2),
        pier("PierLeft", REEF_END),
        side("SideRight", 10.2),
        pier("PierRight", REEF_END),
    ],
    "pool": [name for name, _ in shared.WALKERS + shared.BOATS],
    "workers": [((-1.6, 0, 3.6), True), ((1.6, 0, 3.6), False), ((2.3, 0, 10.1), False)],
    "worker_boxes": [((-5.4, 0, 4.4), 1), ((5.4, 0, 10.9), 2)],
    "upgrades": [
        dict(type="AddOneCustomer", cost=200, customer="Customer_Walker_B"),
        dict(type="AddOneWorker", cost=700, box=0),
        dict(type="AddOneCustomer", cost=2500, customer="Customer_Walker_C"),
        dict(type="xProfit", station="Coconut", cost=3000, factor=2),
        dict(type="xWalkingSpeed", cost=5000, factor=2),
        dict(type="AddOneCustomer", cost=8000, customer="Customer_Boat_A"),
        dict(type="AddOneWorker", cost=10000, box=1),
        dict(type="xProductionSpeed", station="Milk", cost=15000, factor=2),
        dict(type="AddOneCustomer", cost=20000, customer="Customer_Boat_B"),
        dict(type="AddOneCustomer", cost=26000, customer="Customer_Walker_D"),
        dict(type="GlobalProfit", cost=28000, factor=2),
    ],
    "camera_range": (4, REEF_END - 10),
}

LAGOON_STATIONS = [
    row_station("Coconut", 0, 60, 2.0, first=True, levels=24, price=18, price_growth=1.12,
                cost=14, cost_growth=1.21),
    row_station("Fish", 1, 600, 3.0, levels=24, price=50, price_growth=1.12, cost=100,
                cost_growth=1.2),
    row_station("Milk", 2, 5000, 3.0, levels=24, price=126, price_growth=1.12, cost=500,
                cost_growth=1.2),
    row_station("Sashimi", 3, 25000, 3.5, levels=24, price=300, price_growth=1.12, cost=2500,
                cost_growth=1.19),
    row_station("Icecream", 4, 72000, 4.0, levels=24, price=690, price_growth=1.12, cost=9000,
                cost_growth=1.18),
]
LAGOON_STATIONS = styled(LAGOON_STATIONS, "lagoon")
LAGOON_END = LAGOON_STATIONS[-1]["pos"][2] + 5

LAGOON = {
    "name": "LagoonIsland", "title": "Lagoon Bay",
    "picture": "island_lagoon",
    "camera_pitch": 50, "camera_size": 12, "camera_look": (0, 0, 4),
    "water_top": looks.WATER, **looks.LAGOON_LOOK, "ambient": looks.lagoon_ambient(LAGOON_END),
    "piers": long_piers(LAGOON_END),
    "order_time": 1.0, "customer_speed": 3, "appear_distance": 9,
    "next_level_cost": 300000,
    "stations": LAGOON_STATIONS,
    "points": [
        dict(name="Beach1", kind="beach", pos=(-3.6, 0, -5.4), open=True),
        dict(name="Beach2", kind="beach", pos=(3.6, 0, -5.4), open=False),
        side("SideLeft", 10.2),
        side("SideRight", 10.2),
        pier("PierLeft", LAGOON_END),
        side("SideLeft2", 23.2),
        pier("PierRight", LAGOON_END),
    ],
    "pool": [name for name, _ in shared.WALKERS + shared.BOATS],
    "workers": [((-1.6, 0, 3.6), True), ((1.6, 0, 3.6), False), ((2.3, 0, 10.1), False),
                ((-2.3, 0, 23.1), False)],
    # The first box stands on the grass between the inlets (looks.NECK).
    "worker_boxes": [((-3.4, 0, 4.3), 1), ((5.4, 0, 10.9), 2), ((-5.4, 0, 23.9), 3)],
    "upgrades": [
        dict(type="AddOneCustomer", cost=800, customer="Customer_Walker_B"),
        dict(type="AddOneWorker", cost=2000, box=0),
        dict(type="AddOneCustomer", cost=4000, customer="Customer_Walker_C"),
        dict(type="xProfit", station="Fish", cost=6000, factor=2),
        dict(type="AddOneCustomer", cost=10000, customer="Customer_Walker_D"),
        dict(type="xWalkingSpeed", cost=15000, factor=2),
        dict(type="AddOneWorker", cost=25000, box=1),
        dict(type="AddOneCustomer", cost=40000, customer="Customer_Boat_A"),
        dict(type="xProductionSpeed", station="Sashimi", cost=60000, factor=2),
        dict(type="AddOneWorker", cost=65000, box=2),
        dict(type="AddOneCustomer", cost=78000, customer="Customer_Boat_B"),
        dict(type="GlobalProfit", cost=85000, factor=2),
    ],
    "camera_range": (4, LAGOON_END - 10),
}


# ---- start-up and comic ---------------------------------------------------------------------

def startup():
    cam = Node("Main Camera", pos=(0, 0, -10), tag="MainCamera",
               comps=[C("Camera", orthographic=True, orthographicSize=5, backgroundColor=SEA)])
    canvas = Node("Canvas", comps=[C("RectTransform"), C("Canvas")])
    canvas.add(ui("Logo", pos=(0, 200), size=(760, 500), comps=[image("logo")]),
               label("Title", "Isle Stalls", pos=(0, -160), size=(900, 140), fsize=110,
                     bold=True))
    return [Node("DataManager", comps=[C("DataManager")]), island.sound_manager(), cam, canvas]


def comic():
    cam = Node("Main Camera", pos=(0, 0, -10), tag="MainCamera",
               comps=[C("Camera", orthographic=True, orthographicSize=5,
                        backgroundColor="#1b1b2f")])
    canvas = Node("Canvas", comps=[C("RectTransform"), C("Canvas")])
    full = dict(size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))
    bg1 = ui("Background1", **full, comps=[image("comic_bg_1")])
    bg2 = ui("Background2", **full, active=False, comps=[image("comic_bg_2")])
    canvas.add(bg1, bg2)
    pages = []
    for page in (1, 2):
        panels = []
        for i, y in enumerate((570, 0, -570), start=1):
            panel = ui(f"Page{page}Panel{i}", pos=(0, y), size=(960, 540), active=False,
                       comps=[image(f"comic_p{page}_{i}")])
            panels.append(panel)
        canvas.add(*panels)
        pages.append(panels)
    director = Node("Comic", comps=[C(
        "ComicControl", firstPageImages=pages[0], secondPageImages=pages[1],
        firstBackgroundImage=bg1, secondBackgroundImage=bg2, nextSceneIndex=1)])
    return [cam, canvas, director]


# ---- the islands ---------------------------------------------------------------------------

# Every island the tool writes. A new island's table goes here too (see the README).
ISLANDS = [COVE, HARBOUR, REEF, LAGOON]

# Content every island gets on top of its own, in this order: growth adds the next-island
# panel's parts that ambient then tweens; ambient only tweens what nothing scales yet; rewards
# hangs its buttons on the top bar where growth left it; pickups adds the debug overlay last, so
# it is the canvas's last child and drawn over everything.
island.DECORATORS[:] = [
    growth.decorate,    # camera range, global upgrades, the next-island offer, first tutorials
    ambient.decorate,   # UI tweens and ambient life
    rewards.decorate,   # the daily gift and the free spin
    pickups.decorate,   # floating pickups, the bottle letter, the debug overlay
]

# Preference keys of the first islands, kept as they were when players' saves were made. Any
# other island's keys start with its scene name in lower case, so a copied table never shares
# the keys of the island it was copied from.
SAVED_KEYS = {"GameScene": "gs", "MarketScene": "ms"}


def island_key(isl):
    return SAVED_KEYS.get(isl["name"], isl["name"].lower())


def prepare(islands):
    """Gives each table its key; refuses two islands with one name or one key."""
    names, keys = {}, {}
    for isl in islands:
        for derived in ("key", "first_tutorial", "next_title", "next_picture"):
            if derived in isl:
                sys.exit(f"make_scenes: island \"{isl['name']}\" sets \"{derived}\"; the tool "
                         "sets it (keys from the scene name, the tutorials on the first island)")
        picture = isl.get("picture")
        if picture is not None and not os.path.exists(os.path.join(SPRITES, picture + ".svg")):
            sys.exit(f"make_scenes: island \"{isl['name']}\": no sprite \"{picture}\" for its "
                     f"\"picture\" ({os.path.join(SPRITES, picture + '.svg')}); draw it in "
                     "assets/tools/make_sprites.py")
        key = island_key(isl)
        for seen, what, value in ((names, "scene name", isl["name"]), (keys, "key", key)):
            if value in seen:
                sys.exit(f"make_scenes: islands \"{seen[value]}\" and \"{isl['name']}\" share "
                         f"the {what} \"{value}\"")
            seen[value] = isl["name"]
    # The first island of the chain runs the two tutorials; each offers the next by its title
    # and picture, the last one the first again (the game starts over there). An island without
    # a picture of its own is offered with the generic one.
    def next_title(i):
        return islands[i + 1]["title"] if i + 1 < len(islands) else \
            "Back to " + islands[0]["title"]

    def next_picture(i):
        return islands[(i + 1) % len(islands)].get("picture", "island_next")
    return [dict(isl, key=island_key(isl), first_tutorial=i == 0, next_title=next_title(i),
                 next_picture=next_picture(i))
            for i, isl in enumerate(islands)]


def check_build_list(islands):
    """Writes scenes/build.json when missing; otherwise leaves it as the designer set it and
    says what it lacks."""
    path = os.path.join(SCENES, "build.json")
    names = [isl["name"] for isl in islands]
    if not os.path.exists(path):
        with open(path, "w") as f:
            f.write(json.dumps(["Startup"] + names + ["Scene_Comic"]) + "\n")
        return
    with open(path) as f:
        build = json.load(f)
    if not build or build[0] != "Startup" or build[-1] != "Scene_Comic":
        print(f"make_scenes: warning: {path} should start with \"Startup\" and end with "
              "\"Scene_Comic\" (after the last island the game starts over at the first)",
              file=sys.stderr)
    for name in names:
        if name not in build:
            print(f"make_scenes: note: {name} is written but not in {path}; add it before "
                  "\"Scene_Comic\" to play it in the chain of islands", file=sys.stderr)
    for name in build:
        if not os.path.exists(os.path.join(SCENES, name + ".json")):
            print(f"make_scenes: warning: {path} lists \"{name}\", which has no scene file",
                  file=sys.stderr)


def main():
    islands = prepare(ISLANDS)
    os.makedirs(os.path.join(SCENES, "templates"), exist_ok=True)
    t = os.path.join(SCENES, "templates")
    write_scene(os.path.join(t, "customers.json"), templates=shared.customer_templates())
    write_scene(os.path.join(t, "items.json"), templates=shared.item_templates())
    write_scene(os.path.join(t, "emojis.json"), templates=shared.emoji_templates())
    write_scene(os.path.join(t, "effects.json"), templates=shared.effect_templates())
    write_scene(os.path.join(SCENES, "Startup.json"), "Startup", startup())
    write_scene(os.path.join(SCENES, "Scene_Comic.json"), "Scene_Comic", comic())
    for isl in islands:
        write_scene(os.path.join(SCENES, isl["name"] + ".json"), isl["name"], island.build(isl),
                    include=INCLUDES)
    check_build_list(islands)
    marketing.write_all(islands)


if __name__ == "__main__":
    main()
