"""Writes the twelve marketing scenes (scenes/marketing/), one per director, each a staged copy
of an island table: the director, the touch hand on the level's canvas, and whatever its beats
reveal (hidden points and slots, worker boxes, choice panels, piers, a new stretch of land).

The scenes are not in scenes/build.json: they open by name (isle --scene CreativeControl_2D_1)
and run on a store of their own. make_scenes.py calls write_all() after the islands."""

import copy
import os

import island
import shared
from scenekit import Binding, C, Node, image, label, sprite, ui, write_scene

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "marketing")
# Found in the scene folder above (scenes/templates/).
INCLUDES = ["templates/customers.json", "templates/items.json", "templates/emojis.json",
            "templates/effects.json", "templates/marketing.json"]

HAND_CLIPS = [
    {"name": "Ani_CreativeHand_Touch", "wrapMode": "ClampForever",
     "curves": [{"property": "localScale", "curve": [[0, 1], [0.08, 0.82]]}]},
    {"name": "Ani_CreativeHand_TouchFinish", "wrapMode": "Once",
     "curves": [{"property": "localScale", "curve": [[0, 0.82], [0.1, 1.08], [0.18, 1]]}]},
]


# ---- pieces ---------------------------------------------------------------------------------

def hand(scene, active=True):
    """The fake finger on the level's canvas; its tip is the pivot, where the pointer is."""
    node = ui("CreativeHand", size=(170, 170), pivot=(0.3, 0.9), active=None if active else False,
              comps=[image("hand_pointer"),
                     C("Animation", clips=HAND_CLIPS, playAutomatically=False)])
    scene.canvas.add(node)
    return node


def station_parts(station):
    """The station's slots, their boxes and circles, and its station menu (component 1)."""
    slots = [c for c in station.children if c.name.startswith("Slot")]
    return {"menu": station.ref(1), "slots": slots,
            "boxes": [s.child("Box") for s in slots],
            "circles": [s.child("Circle") for s in slots]}


def point_component(node):
    return node.comps[0]


def set_points(scene, open_flags, visible=None):
    """Which customer points are open (isUnlocked) and which objects are active; a point that
    a beat opens stays active so its mat and circle are where the customer walks."""
    for i, node in enumerate(scene.points):
        point_component(node)["isUnlocked"] = open_flags[i]
        node.active = None if (visible is None or visible[i]) else False


def plain_figure(worker):
    """A worker figure without its work loop or agent: moved by the director only."""
    worker.comps = [c for c in worker.comps if c["$type"] == "SortingGroup"]
    return worker


def jetty(name, x, z0, z1):
    """A plank walk out over the water at ground height, drawn as the piers are (a hidden walk
    under a deck on posts): it joins to the ground a point where a director starts its figures
    out at sea. The water lane at y = -1 is the boats' and never meets the ground."""
    walk = island.top_box(f"{name}Walk", x - 0.8, x + 0.8, z0, z1, 0, 0.3, visible=False,
                          walkable=True)
    deck = island.top_box(name, x - 0.8, x + 0.8, z0, z1, 0.02, 0.32, color="#b07a47")
    post_z = z0 + 1.2
    while post_z < z1:
        for side in (-0.75, 0.75):
            deck.add(Node(f"Post{len(deck.children) + 1}",
                          pos=(side, -0.55, round(post_z - (z0 + z1) / 2, 3)),
                          comps=[C("MeshRenderer", shape="Cylinder", size=[0.22, 1.0, 0.22],
                                   color="#7a5230")]))
        post_z += 2
    return [walk, deck]


def store_seed(values):
    """Keys written when the scene starts, for staged state the V directors do not set up
    themselves (a bought station, ready slots)."""
    keys = sorted(values)
    return Node("StagedState", comps=[C("CreativeStoreSeed", keys=keys,
                                        values=[values[k] for k in keys])])


def table(base, name, **changes):
    t = copy.deepcopy(base)
    # A staged scene has points and boxes of its own and moves the camera itself: the island's
    # boost rows, drag range and tutorials are not its.
    for own in ("upgrades", "camera_range", "first_tutorial"):
        t.pop(own, None)
    t.update(changes, name=name)
    t["key"] = name.lower()
    return t


def build(t):
    scene = island.build_scene(t)
    for decorate in island.DECORATORS:
        decorate(t, scene)
    return scene


def director(type_name, **fields):
    return Node("Director", comps=[C(type_name, **fields)])


def first_in_line(scene, node):
    """Puts the director just before the stations: when it is created the camera, the board,
    the points and the workers are there for its set-up, and the stations and their menus read
    the state it writes when they are created after it."""
    stations = [r for r in scene.roots if r.name == "Stations"]
    others = [r for r in scene.roots if r.name != "Stations"]
    scene.roots = others + [node] + stations


def long_table(t, levels=60):
    """The first station with `levels` levels (the presets store level 50): its price and cost
    tables go on growing by a tenth a level."""
    st = t["stations"][0]
    for name in ("prices", "costs"):
        values = st[name]
        while len(values) < levels:
            values.append(int(round(values[-1] * 1.1)))
    start, _, extra, double = st["stars"][-1]
    st["stars"][-1] = (start, levels, extra, double)
    return t


def worker_rows(count_active, count_hidden, z=3.6):
    xs = [-1.6, 1.6, 2.3, -2.6, 3.0, -3.0]  # clear of the slots' equipment
    out = []
    for i in range(count_active + count_hidden):
        out.append(((xs[i % len(xs)], 0, z + (0.8 if i >= 2 else 0)), i < count_active))
    return out


# ---- the 2D and T2 scenes -------------------------------------------------------------------

def scene_2d_1(cove):
    t = long_table(table(cove, "CreativeControl_2D_1", workers=worker_rows(1, 3),
                         worker_boxes=[((-5.4, 0, 4.4), 1), ((5.4, 0, 4.4), 2),
                                       ((-5.4, 0, 1.2), 3)]))
    s = build(t)
    coconut = station_parts(s.stations[0])
    set_points(s, [True, False, False, False, False])
    b = s.points
    d = director("CreativeControl_2D_1", parentCanvas=s.canvas, creativeHand=hand(s, False),
                 PP=s.stations[0], pUgrade=coconut["menu"], moneyManager=s.game_manager,
                 customerManager=s.board, unlockedGPP=coconut["slots"][:1],
                 unlockedCustomerPoints=[b[0], b[2]], hiddenCustomerPoints=[b[1], b[3], b[4]],
                 unlockWorkerBox1=s.worker_boxes[0], unlockWorkerBox2=s.worker_boxes[1],
                 unlockWorkerBox3=s.worker_boxes[2], HiddenGPP=coconut["slots"][1:])
    first_in_line(s, d)
    return s


class ObjectBinding(Binding):
    """A binding whose argument is an object of the scene, written as its path."""

    def value(self):
        out = super().value()
        out["arg"] = self.arg.path()
        return out


def choice_panel(name, caption, director_node, y):
    panel = ui(name, pos=(0, y), size=(860, 420), active=False,
               comps=[image("panel_window", raycast=True)])
    button = ui("Choose", pos=(0, -90), size=(460, 170), comps=[image("btn_green_base", raycast=True)])
    button.comps.append(C("Button",
                          onPointerEnter=[ObjectBinding(director_node, "PointerEnter", arg=button)],
                          onPointerExit=[ObjectBinding(director_node, "PointerExit", arg=button)],
                          onClick=[ObjectBinding(director_node, "PointerClick", arg=button)]))
    button.add(label("Caption", "CHOOSE", size=(420, 120), fsize=58, bold=True))
    panel.add(label("Title", caption, pos=(0, 110), size=(780, 100), fsize=56, bold=True),
              button)
    return panel, button


def scene_2d_2(cove):
    t = table(cove, "CreativeControl_2D_2", workers=worker_rows(1, 3),
              worker_boxes=[((-5.4, 0, 4.4), 2), ((5.4, 0, 4.4), 3)])
    s = build(t)
    coconut = station_parts(s.stations[0])
    set_points(s, [True, False, True, False, False])
    point_component(s.points[2])["isUnlocked"] = False
    for slot in coconut["slots"][1:]:
        slot.active = False
    sashimi = sprite("SashimiBar", "stall_sashimi", pos=(7.2, 1.3, 8.0), size=(3.0, 2.3),
                     order=2, active=False)
    s.world.add(sashimi)
    d = director("CreativeControl_2D_2")
    first, _ = choice_panel("FirstChoice", "Hire a new worker?", d, 260)
    second, _ = choice_panel("SecondChoice", "Open the sashimi bar?", d, 260)
    s.canvas.add(first, second)
    d.comps[0].update(
        parentCanvas=s.canvas, creativeHand=hand(s), PP=s.stations[0], pUgrade=coconut["menu"],
        moneyManager=s.game_manager, customerManager=s.board, unlockedGPP=coconut["slots"][:1],
        unlockedCustomerPoints=[s.points[0], s.points[2]], unlockWorkerBox1=s.worker_boxes[0],
        unlockWorkerBox2=s.worker_boxes[1], firstPPBox=coconut["boxes"][0],
        firstHiddenGPP=coconut["slots"][1], secondHiddenGPP=coconut["slots"][2],
        firstChoice=first, firstWorker=s.workers[1], secondChoice=second, sashimi=sashimi,
        playerAnimator=s.workers[0].child("Body"))
    first_in_line(s, d)
    return s


def scene_2d_3(cove):
    # The drag camera rests anywhere between the island and the push-in of key 2 (z = -19).
    t = long_table(table(cove, "CreativeControl_2D_3", workers=worker_rows(2, 2),
                         worker_boxes=[((-5.4, 0, 4.4), 2), ((5.4, 0, 4.4), 3)],
                         camera_range=(cove["camera_look"][2], 20)))
    s = build(t)
    coconut = station_parts(s.stations[0])
    set_points(s, [False] * 5)
    wave = Node("Tsunami", pos=(0, -0.2, -12), comps=[
        C("MeshRenderer", shape="Box", size=[70, 0.9, 3], color="#2f8fc0")])
    wave.add(Node("Crest", pos=(0, 0.5, 0), comps=[
        C("MeshRenderer", shape="Box", size=[70, 0.2, 1.2], color="#e8f6fb")]))
    s.world.add(wave)
    d = director("CreativeControl_2D_3", parentCanvas=s.canvas, creativeHand=hand(s, False),
                 PP=s.stations[0], pUgrade=coconut["menu"], moneyManager=s.game_manager,
                 customerManager=s.board, unlockedGPP=coconut["slots"][:1],
                 unlockedCustomerPoints=[s.points[0], s.points[2], s.points[4]],
                 unlockWorkerBox1=s.worker_boxes[0], unlockWorkerBox2=s.worker_boxes[1],
                 firstPPBox=coconut["boxes"][0], playerControls=[s.workers[0], s.workers[1]],
                 newPlayerControls=[s.workers[2], s.workers[3]], Tsunami=wave)
    first_in_line(s, d)
    return s


def scene_2d_4(cove):
    t = table(cove, "CreativeControl_2D_4", workers=worker_rows(1, 3),
              worker_boxes=[((-5.4, 0, 4.4), 1), ((5.4, 0, 4.4), 2), ((-5.4, 0, 1.2), 3)])
    s = build(t)
    coconut = station_parts(s.stations[0])
    set_points(s, [True, False, False, False, False], visible=[True, True, False, True, False])
    coconut["slots"][1].active = False
    drop = Node("CoconutDrop", pos=(-6.3, 3.4, 9.6))
    s.world.add(drop)
    cam = s.camera
    d = director("CreativeControl_2D_4", parentCanvas=s.canvas, creativeHand=hand(s),
                 PP=s.stations[0], pUgrade=coconut["menu"], moneyManager=s.game_manager,
                 customerManager=s.board, unlockedGPP=coconut["slots"][0],
                 unlockedCustomerPoints=[s.points[0], s.points[1]],
                 hiddenCustomerPoints=[s.points[2], s.points[4]],
                 firstPPBox=coconut["boxes"][0], firstUnlock=s.worker_boxes[0],
                 secondUnlockHelper=s.worker_boxes[1], firstHiddenGPP=coconut["slots"][1],
                 progressCircle=coconut["circles"][0], targetCameraPosition=list(cam.pos),
                 targetCameraZoom=t["camera_size"], dropCoconutTransform=drop,
                 coconutTemplate="Falling_Coconut", secondSetUnlocks=[s.worker_boxes[2]])
    first_in_line(s, d)
    return s


def scene_t2_1(cove):
    t = table(cove, "CreativeControl_T2_1", workers=worker_rows(1, 3),
              worker_boxes=[((-5.4, 0, 4.4), 1), ((5.4, 0, 4.4), 2), ((-5.4, 0, 1.2), 3)])
    s = build(t)
    coconut = station_parts(s.stations[0])
    set_points(s, [True, True, True, False, False])
    d = director("CreativeControl_T2_1", parentCanvas=s.canvas, creativeHand=hand(s),
                 PP=s.stations[0], pUgrade=coconut["menu"], moneyManager=s.game_manager,
                 customerManager=s.board, unlockedGPP=coconut["slots"][:1],
                 unlockedCustomerPoints=s.points[:3], unlockWorkerBox1=s.worker_boxes[0],
                 unlockWorkerBox2=s.worker_boxes[1], unlockWorkerBox3=s.worker_boxes[2],
                 gpp_1=coconut["slots"][0], gpp_2=coconut["slots"][1])
    first_in_line(s, d)
    return s


def scene_t2_5(cove):
    t = table(cove, "CreativeControl_T2_5", workers=worker_rows(1, 3),
              worker_boxes=[((-5.4, 0, 4.4), 1), ((5.4, 0, 4.4), 2), ((-5.4, 0, 1.2), 3)])
    s = build(t)
    set_points(s, [True, True, True, True, False])
    ship = sprite("Ship", "boat_b", pos=(9.5, -0.2, 17.0), size=(6.0, 4.8), order=3,
                  comps=[C("FloatingControl", enabled=False)])
    s.world.add(ship)
    d = director("CreativeControl_T2_5", moneyManager=s.game_manager, customerManager=s.board,
                 unlockWorkerBox1=s.worker_boxes[0], unlockWorkerBox2=s.worker_boxes[1],
                 unlockWorkerBox3=s.worker_boxes[2], parentCanvas=s.canvas,
                 creativeHand=hand(s), Ship=ship)
    first_in_line(s, d)
    return s


# ---- the V scenes ---------------------------------------------------------------------------

def bought(t, product="coconut", slots=3, level=10):
    key = t["key"]
    values = {f"{key}_{product}": 1, f"{key}_{product}_lv": level}
    for i in range(1, slots + 1):
        values[f"{key}_{product}_slot{i}"] = 2
    return values


def staged(t, s, extra_roots=()):
    s.roots = [store_seed(bought(t))] + s.roots + list(extra_roots)


def scene_v1_1(cove):
    t = table(cove, "CreativeControl_V1_1", workers=worker_rows(1, 0), worker_boxes=[])
    s = build(t)
    set_points(s, [False] * 5)
    coconut = station_parts(s.stations[0])
    figure = plain_figure(island.worker("SpeedWorker", (-4.0, 0, 1.0), s.board))
    anchor = Node("CustomerGrid", pos=(-2.0, 0, -8.5))
    floor = sprite("SpeedFloor", "bar_fill", pos=(-2.0, 0.03, 3.2), size=(1.6, 0), flat=True,
                   color="#ffd23d")
    price = ui("PriceMenu", pos=(0, 420), size=(760, 200), active=False,
               comps=[image("panel_window")])
    price.add(label("Text", "PRICE  x2", size=(700, 120), fsize=72, bold=True))
    bar = ui("Bar", pos=(0, -520), size=(640, 60), comps=[
        image("bar_fill", color="#6fd66f"),
        C("Animation", clip="Ani_BarFill", playAutomatically=False, clips=[{
            "name": "Ani_BarFill", "wrapMode": "Once",
            "curves": [{"property": "localScale.x", "curve": [[0, 0.05], [1.2, 1]]}]}])])
    s.canvas.add(price, bar)
    # The director places each customer at (0, 0, 15), out over the water between the piers:
    # a jetty from the path's end brings them ashore, on to their spots in the grid.
    s.world.add(anchor, floor, figure, *jetty("Jetty", 0, 10.4, 16.4))
    d = director("CreativeControl_V1_1", parentCanvas=s.canvas, customerManager=s.board,
                 PP=s.stations[0], pUgrade=coconut["menu"],
                 customers=[n for n, _ in shared.WALKERS], startTransform=anchor,
                 numOfCustomer=12, posGapX=1.0, posGapZ=1.0, orderBubble="Staged_Bubble",
                 playerAnimator=s.workers[0].child("Body"), workerAnimator=figure.child("Body"),
                 PriceMenu=price, barAni=bar, SpeedFloorRender=floor)
    staged(t, s, [d])
    return s


def scene_v1_2(cove):
    t = table(cove, "CreativeControl_V1_2", workers=worker_rows(0, 2), worker_boxes=[])
    s = build(t)
    set_points(s, [False] * 5, visible=[False] * 5)
    coconut = station_parts(s.stations[0])
    # Nothing to order until key 1 buys the station.
    s.stations[0].comps[0].update(isUnlocked=False, isFirstProduct=False)
    d = director("CreativeControl_V1_2", parentCanvas=s.canvas, customerManager=s.board,
                 PP=s.stations[0], pUgrade=coconut["menu"], gpp_1=coconut["slots"][0],
                 gpp_2=coconut["slots"][1], gpp_3=coconut["slots"][2],
                 gpp_4=station_parts(s.stations[1])["slots"][0],
                 firstCustomerPoint=s.points[0], worker1=s.workers[0], worker2=s.workers[1])
    first_in_line(s, d)
    return s


def scene_v1_3(cove):
    t = table(cove, "CreativeControl_V1_3", workers=worker_rows(1, 1), worker_boxes=[])
    s = build(t)
    set_points(s, [True, False, False, False, False])
    coconut = station_parts(s.stations[0])
    d = Node("Director")
    buttons = []
    for i, (caption, x) in enumerate((("SPEED", -230), ("WORKER", 230))):
        b = ui(f"{caption.title()}Button", pos=(x, 170), size=(400, 200), anchor=(0.5, 0),
               comps=[image("btn_grey_base", raycast=True)])
        price = label("Price", "250" if i == 0 else "400", pos=(0, -40), size=(360, 80),
                      fsize=56, bold=True, color="#ff0000")
        b.add(label("Caption", caption, pos=(0, 40), size=(360, 80), fsize=52, bold=True), price)
        b.comps += [C("UIPopUpEffect", enabled=False),
                    C("Button", onPointerEnter=[ObjectBinding(d, "PointerEnter", arg=b)],
                      onPointerExit=[ObjectBinding(d, "PointerExit", arg=b)],
                      onClick=[ObjectBinding(d, "PointerClick", arg=b)])]
        s.canvas.add(b)
        buttons.append((b, price))
    d.comps = [C("CreativeControl_V1_3", parentCanvas=s.canvas, creativeHand=hand(s, False),
                 customerManager=s.board, PP=s.stations[0], pUgrade=coconut["menu"],
                 firstButtonImage=buttons[0][0], secondButtonImage=buttons[1][0],
                 firstSprite="btn_grey_base", firstSprite_ready="btn_green_base",
                 secondSprite="btn_grey_base", secondSprite_ready="btn_green_base",
                 firstPrice=buttons[0][1], secondPrice=buttons[1][1],
                 playerAgent=s.workers[0], playerAnimator=s.workers[0].child("Body"),
                 powerUpEffect="Smoke_Puff", worker=s.workers[1])]
    staged(t, s, [d])
    return s


def scene_v1_4(cove):
    t = table(cove, "CreativeControl_V1_4")
    s = build(t)
    coconut = station_parts(s.stations[0])
    d = director("CreativeControl_V1_4", parentCanvas=s.canvas, creativeHand=hand(s),
                 customerManager=s.board, PP=s.stations[0], pUgrade=coconut["menu"])
    s.roots.append(d)
    return s


def scene_v1_5(cove):
    # The drag camera may rest on the pull-back of key 1 (9 units back) without gliding home.
    look_z = cove["camera_look"][2]
    t = table(cove, "CreativeControl_V1_5", workers=worker_rows(1, 1), worker_boxes=[],
              camera_range=(look_z - 9.5, look_z))
    s = build(t)
    set_points(s, [False] * 5)
    coconut = station_parts(s.stations[0])
    unlock_worker = sprite("WorkerUnlock", "crate_worker", pos=(0, 0.7, 4.4), size=(1.4, 1.4),
                           order=6)
    unlock_piers = sprite("PiersUnlock", "lock", pos=(0, 0.6, 11.4), size=(1.2, 1.2), order=6)
    piers = [n for n in s.world.children if n.name in ("PierLeft", "PierRight")]
    line = Node("CustomerLine", pos=(0, 0, -8.0))
    # Where the staged walks start off the ground, shallows at its height join them to it (the
    # water lane below is the boats' and never meets the ground). The line's last place starts
    # 15 units behind it, at z = -34.2, past the south shore. The ring boats start on a circle
    # round (-0.12, -0.24) and walk 4 units in; the first press of key 3 rings at radii 10 to
    # 13, a second at 13 to 16, whose northern arc lies out past the piers (z up to 15.8).
    south = island.top_box("LineShallows", -1.5, 1.5, -36, -33.5, 0, 0.3, visible=False,
                           walkable=True)
    north = island.top_box("RingShallows", -14, 14, 10.5, 17, 0, 0.3, visible=False,
                           walkable=True)
    s.world.add(unlock_worker, unlock_piers, line, south, north)
    d = director("CreativeControl_V1_5", parentCanvas=s.canvas, creativeHand=hand(s, False),
                 customerManager=s.board, PP=s.stations[0], pUgrade=coconut["menu"],
                 customers=[n for n, _ in shared.WALKERS], startTransform=line, numOfCustomer=8,
                 posGapZ=1.6, orderBubble="Staged_Bubble",
                 playerAnimator=s.workers[0].child("Body"),
                 workerAnimator=s.workers[1].child("Body"), newWorker=s.workers[1],
                 workerUnlockObj=unlock_worker, PiersUnlockObj=unlock_piers, Piers=piers)
    staged(t, s, [d])
    return s


def scene_v2_4(harbour):
    t = table(harbour, "Creative_Control_V2_4", workers=worker_rows(1, 1), worker_boxes=[])
    s = build(t)
    set_points(s, [True, False, False, False])
    milk = station_parts(s.stations[0])
    new_land = Node("NewLand", pos=(14, 0, 6), active=False)
    new_land.add(island.top_box("Ground", -4, 4, -4, 4, 0.01, 0.3, color="#9fd56b"))
    expand = sprite("ExpandUnlock", "lock", pos=(8.0, 0.6, 6.0), size=(1.2, 1.2), order=6)
    new_land_unlock = sprite("NewLandUnlock", "island_next", pos=(11.0, 1.0, 6.0),
                             size=(2.0, 2.0), order=6, active=False)
    worker_unlock = sprite("WorkerUnlock", "crate_worker", pos=(1.6, 0.7, 3.9), size=(1.4, 1.4),
                           order=6)
    piers_unlock = sprite("PiersUnlock", "lock", pos=(3.4, 0.6, -5.0), size=(1.2, 1.2), order=6)
    p1 = Node("WalkPoint1", pos=(6.0, 0, 5.0))
    p2 = Node("WalkPoint2", pos=(13.0, 0, 6.0))
    s.world.add(new_land, expand, new_land_unlock, worker_unlock, piers_unlock, p1, p2)
    d = director("Creative_Control_V2_4", parentCanvas=s.canvas, creativeHand=hand(s, False),
                 customerManager=s.board, PP=s.stations[0], pUgrade=milk["menu"],
                 playerAnimator=s.workers[0].child("Body"),
                 workerAnimator=s.workers[1].child("Body"), newWorker=s.workers[1],
                 workerUnlockObj=worker_unlock, PiersUnlockObj=piers_unlock,
                 newCustomer1=shared.BOATS[1][0], expandUnlockObj=expand,
                 newLandUnlockObj=new_land_unlock, newLand=new_land,
                 getProductPoints=station_parts(s.stations[1])["slots"],
                 playerControl=s.workers[0], point1=p1, point2=p2, mainCamera=s.camera)
    seed = bought(t, "milk", slots=2)
    s.roots = [store_seed(seed)] + s.roots + [d]
    return s


SCENES = [scene_2d_1, scene_2d_2, scene_2d_3, scene_2d_4, scene_t2_1, scene_t2_5, scene_v1_1,
          scene_v1_2, scene_v1_3, scene_v1_4, scene_v1_5, scene_v2_4]


def templates():
    """The pieces only the marketing scenes copy: a falling coconut and a staged bubble."""
    coconut = sprite("Falling_Coconut", "coconut", size=(0.8, 0.8), comps=[
        C("Rigidbody2D", gravityScale=1.5),
        C("SortingGroup", sortingOrder=20)])
    panel = Node("Panel")
    count = Node("Count", pos=(0.32, 0.04, -0.05), comps=[
        C("TextMesh", text="99", fontSize=52, characterSize=0.1, color="#3d2b1f",
          sortingOrder=62)])
    icon = sprite("Icon", "coconut", pos=(-0.22, 0.06, -0.05), size=(0.62, 0.62), order=61)
    panel.add(sprite("Back", "bubble", size=(1.5, 1.15), order=60), icon, count)
    bubble = Node("Staged_Bubble", pos=(1.0, 2.6, 0))
    bubble.add(panel)
    bubble.comps = [C("OrderBubble", productSprites=shared.PRODUCT_ART, spriteRenderer=icon,
                      orderText=count, bubbleObj=panel, isDynamic=False)]
    return [coconut, bubble]


def fixture_2d_1(cove):
    """The 2D_1 scene with four hidden points and its first listed point closed: the zoom's
    timing and the skipped first point show on it (tests/fixtures/marketing/)."""
    s = scene_2d_1(cove)
    set_points(s, [False] * 5)
    d = next(r for r in s.roots if r.name == "Director").comps[0]
    b = s.points
    d["unlockedCustomerPoints"] = [b[0], b[2]]
    d["hiddenCustomerPoints"] = [b[1], b[3], b[4], b[0]]
    return s


def write_all(islands):
    """Writes every marketing scene from the prepared island tables (by scene name)."""
    by_name = {isl["name"]: isl for isl in islands}
    cove, harbour = by_name["GameScene"], by_name["MarketScene"]
    os.makedirs(OUT, exist_ok=True)
    write_scene(os.path.join(os.path.dirname(OUT), "templates", "marketing.json"),
                templates=templates())
    for make in SCENES:
        s = make(harbour if make is scene_v2_4 else cove)
        write_scene(os.path.join(OUT, s.table["name"] + ".json"), s.table["name"], s.roots,
                    include=INCLUDES)
    fixtures = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "fixtures",
                            "marketing")
    os.makedirs(fixtures, exist_ok=True)
    write_scene(os.path.join(fixtures, "FourHiddenPoints.json"), "FourHiddenPoints",
                fixture_2d_1(cove).roots, include=INCLUDES[:4] + ["templates/marketing.json"])
