"""The life of every island beyond its service loop: tween effects on the canvas (bouncing
icons, popping panels, pressed buttons, fades) and ambient scenery in the world (cows, fish
shadows and dorsal fins in the water, bobbing buoys and boats, trees bending in the wind, gulls,
props of random size, the knife chopping at the sashimi station).

make_scenes.py registers decorate() in island.DECORATORS, so it runs on every island once the
island's own objects are built. Where things go comes from the island's layout: a table's own
"ambient" entry if it has one (same keys as LAYOUTS below), else the entry for its scene name,
else a layout derived from its piers (water life only). Nothing here takes part in the economy:
a run that skips all of it earns the same."""

import math

from scenekit import Binding, C, Node, sprite, ui, image

GRAVITY = 9.81
SHADOW = "#00000040"

# Scene content for the islands written today. Positions are (x, z) on the ground or the water.
LAYOUTS = {
    "GameScene": {
        "cows": [dict(pos=(5.9, 3.7), radius=0.6)],
        "fish": [dict(z=15.6, x=(-7.5, 7.5)), dict(z=13.6, x=(-6.5, 6.5))],
        "fins": [dict(center=(-1.8, 15.0), radius=1.4, period=11)],
        "buoys": [(6.1, 13.4), (-6.3, 15.8)],
        "boats": [dict(pos=(5.2, 15.6), art="rowboat")],
        "gulls": [dict(center=(1.5, 6.5), radius=4.5, height=7, period=16)],
        "trees": [],
    },
    "MarketScene": {
        "cows": [dict(pos=(-5.7, 6.8), radius=0.5)],
        "fish": [dict(z=-10.8, x=(-7.5, 7.5)), dict(z=-8.4, x=(-6.0, 6.0))],
        "fins": [dict(center=(5.0, -10.3), radius=1.2, period=10)],
        "buoys": [(-5.6, -11.3), (1.4, -12.2)],
        "boats": [dict(pos=(5.9, -6.0), art="rowboat")],
        "gulls": [dict(center=(-1.0, 4.5), radius=4.0, height=7, period=14)],
        "trees": [dict(art="palm_tree", pos=(6.5, 6.9), size=(2.2, 3.2)),
                  dict(art="bush", pos=(-6.0, 11.8), size=(1.3, 0.95))],
    },
}

BENDING = {"palm_tree": 0.35, "coconut_tree": 0.25, "bush": 0.15}  # sprite: default bend amount
PLACED = {"shell", "starfish", "rock", "bush"}  # props given a random size and heading


def decorate(table, scene):
    layout = table.get("ambient") or LAYOUTS.get(table["name"]) or derived_layout(table)
    water = table["water_top"]
    world = scene.world
    props(world)
    trees(world, scene.stations)
    bobbing_buoys(world, water)
    for t in layout.get("trees", ()):
        world.add(tree(t))
    for i, c in enumerate(layout.get("cows", ()), start=1):
        world.add(cow(f"Cow{i}", c))
    for i, f in enumerate(layout.get("fish", ()), start=1):
        world.add(fish_school(f"FishShadows{i}", f, water, i))
    for i, f in enumerate(layout.get("fins", ()), start=1):
        world.add(dorsal_fin(f"DorsalFin{i}", f, water, i))
    for i, pos in enumerate(layout.get("buoys", ()), start=1):
        world.add(floating(f"FloatingBuoy{i}", "buoy", pos, (0.8, 1.0), water, i))
    for i, b in enumerate(layout.get("boats", ()), start=1):
        world.add(floating(f"MooredBoat{i}", b["art"], b["pos"], (1.9, 1.25), water, i + 2))
    for i, g in enumerate(layout.get("gulls", ()), start=1):
        world.add(gull(f"Gull{i}", g, i))
    for st in scene.stations:
        locked_price_pulse(st)
        if st.comp("ProductionPoint")["productType"] == "Sashimi":
            sashimi_knives(st)
    canvas_life(scene)


def derived_layout(table):
    """Water life for an island without a layout: off the sea ends of its piers."""
    look_z = table["camera_look"][2]
    fish, fins, buoys = [], [], []
    for i, (x, z0, z1) in enumerate(table.get("piers", {}).values()):
        d = 1 if z1 > look_z else -1
        end = z1 if d > 0 else z0
        if i == 0:
            fish.append(dict(z=end + d * 2.8, x=(-7.0, 7.0)))
            fins.append(dict(center=(-x * 1.5, end + d * 2.0), radius=1.2, period=10))
        buoys.append((x * 1.8, end + d * 1.2))
    return {"fish": fish, "fins": fins, "buoys": buoys}


# ---- props and trees ------------------------------------------------------------------------

def sprite_of(node):
    for c in node.comps:
        if c["$type"] == "SpriteRenderer":
            return c
    return None


def props(world):
    """Shells, starfish, rocks and bushes get their own size and heading each time the island
    loads. A flat prop keeps lying flat: the turn is about the vertical, on a parent."""
    for node in list(world.children):
        s = sprite_of(node)
        if not s or s["sprite"] not in PLACED:
            continue
        if node.rot == (90, 0, 0):
            node.comps.remove(s)
            node.add(Node("Art", rot=(90, 0, 0), comps=[s]))
            node.rot = None
        node.comps.append(C("RandomPlacing", minScale=0.85, maxScale=1.15))


def bend(node, art, i):
    s = sprite_of(node)
    # Trees side by side sway out of step.
    s["floats"] = [{"name": "_BendSpeed", "value": round(1.3 + 0.23 * (i % 4), 2)}]
    node.comps.append(C("TreeBendEffectScript", defaultBendAmount=BENDING[art]))


def trees(world, stations):
    """Every palm, bush and coconut tree of the island sways in the wind."""
    found = [n for n in world.children if sprite_of(n) and sprite_of(n)["sprite"] in BENDING]
    for st in stations:
        for slot in st.children:
            for part in slot.children:
                for art in part.children:
                    if sprite_of(art) and sprite_of(art)["sprite"] in BENDING:
                        found.append(art)
    for i, node in enumerate(found):
        bend(node, sprite_of(node)["sprite"], i)


def tree(t):
    x, z = t["pos"]
    w, h = t["size"]
    node = sprite(f"Tree_{t['art']}_{x:g}_{z:g}".replace(".", "_").replace("-", "m"), t["art"],
                  pos=(x, h / 2, z), size=(w, h), order=1)
    bend(node, t["art"], int(abs(x * 3 + z)))
    return node


# ---- animals --------------------------------------------------------------------------------

def cow(name, c):
    x, z = c["pos"]
    root = Node(name, pos=(x, 0, z))
    # The art faces left; turned a quarter about the vertical, it shows facing the way the
    # cow walks (the window mirrors a sprite that faces the camera).
    art = Node("Body", rot=(0, -90, 0), children=[
        sprite("Art", "cow", pos=(0, 0.65, 0), size=(1.6, 1.3), order=1)])
    states = [{"name": s, "clip": f"cow_{s.lower()}"} for s in ("StandIdle", "Walk", "Idle")]
    transitions = [{"from": "*", "to": s["name"], "whenTrue": s["name"]} for s in states]
    root.add(Node("Shadow", pos=(0, 0.03, 0), comps=[
        C("MeshRenderer", shape="Disc", size=[1.5, 0.02, 1.0], color=SHADOW)]), art)
    root.comps = [
        C("Animator", controller="cow", states=states, transitions=transitions,
          defaultState="StandIdle"),
        C("CowMovement", animator=root, walkSpeed=0.5, walkAreaRadius=c["radius"], idleTime=2.5,
          standTime=1.5, rotationSpeed=3),
    ]
    return root


def fish_school(name, f, water, seed):
    """Three fish shadows under the surface; the clips swim them across and back along the
    lane, each clip on its own paths, and FishAnimationControl switches clips now and then."""
    x0, x1 = f["x"]
    z = f["z"]
    root = Node(name, pos=(0, water + 0.03, z))
    fish = []
    for k in range(3):
        node = Node(f"Fish{k + 1}", comps=[C("SpriteRenderer", sprite="fish_shadow",
                                             size=[1.15 - 0.15 * k, 0.77 - 0.1 * k],
                                             color="#ffffffd0")])
        fish.append(node)
        root.add(node)
    for node in fish:
        node.rot = (90, 0, 0)
    clips = []
    for n in range(1, 4):
        length = 14 + 2 * n
        curves = []
        for k, node in enumerate(fish):
            phase = ((seed * 3 + n + k * 2) % 7) / 7
            lane = (k - 1) * (0.5 + 0.15 * n)
            curves += swim_curves(node.name, x0, x1, lane, length, phase)
        clips.append({"name": f"FishSwim{n}", "wrapMode": "Loop", "curves": curves})
    root.comps = [
        C("Animation", clip="FishSwim1", clips=clips),
        C("FishAnimationControl", _animation=root, aniName="FishSwim", maxNum=4),
    ]
    return root


def swim_curves(path, x0, x1, lane, length, phase):
    """Across the lane to the right, a quick turn (the shadow flips), back to the left, on a
    gentle wave; `phase` (0..1) starts the fish part-way round."""
    half, turn = length / 2, 0.5
    xs = [(0, x0), (half - turn, x1), (half, x1), (length - turn, x0)]
    zs = [(0, lane), (half / 2, lane + 0.35), (half, lane), (half * 1.5, lane - 0.35)]
    flip = [(0, 1), (half - turn, 1), (half, -1), (length - turn, -1)]
    shift = phase * length
    return [{"path": path, "property": prop, "curve": shifted(keys, shift, length)}
            for prop, keys in (("localPosition.x", xs), ("localPosition.z", zs),
                               ("localScale.x", flip))]


def shifted(keys, shift, length):
    """A looping straight-segment curve (keys from time 0, back to the first value at
    `length`) started `shift` seconds in."""
    def value(t):
        pts = list(keys) + [(length, keys[0][1])]
        for (ta, va), (tb, vb) in zip(pts, pts[1:]):
            if ta <= t <= tb:
                return va + (vb - va) * (t - ta) / (tb - ta)
        return keys[0][1]

    start = value(shift % length)
    moved = sorted(((t - shift) % length, v) for t, v in keys)
    inner = [[round(t, 3), round(v, 3)] for t, v in moved if 1e-3 < t < length - 1e-3]
    return [[0, round(start, 3)]] + inner + [[length, round(start, 3)]]


def dorsal_fin(name, f, water, i):
    """A fin circling under the surface: the pivot turns, the fin rides at the radius, turned
    a quarter so that the window shows it swimming the way it goes."""
    cx, cz = f["center"]
    pivot = Node(name, pos=(cx, water, cz), comps=[
        C("Rotate", speed=1, eulerAngles=[0, round(360 / f["period"], 2), 0])])
    fin = Node("Fin", pos=(f["radius"], 0, 0), rot=(0, 90, 0), comps=[C("DorsalFinControl")])
    fin.add(sprite("Art", "dorsal_fin", pos=(0, 0.32, 0), size=(0.95, 0.72), order=1))
    pivot.add(fin)
    return pivot


def gull(name, g, i):
    cx, cz = g["center"]
    pivot = Node(name, pos=(cx, g["height"], cz), comps=[
        C("Rotate", speed=1, eulerAngles=[0, round(360 / g["period"], 2), 0])])
    bird = Node("Gull", pos=(g["radius"], 0, 0), rot=(0, 90, 0), children=[
        sprite("Art", "seagull", size=(1.1, 0.63), order=80)])
    pivot.add(bird)
    return pivot


# ---- the water ------------------------------------------------------------------------------

def floating(name, art, pos, size, water, i):
    """A float on the water line of the physics (y = 0): pushed up while below it, it bobs.
    The art hangs below so that the drawn hull sits in the island's water."""
    x, z = pos
    root = Node(name, pos=(x, -0.2 - 0.03 * (i % 3), z))
    root.add(sprite("Art", art, pos=(0, water + size[1] * 0.32 + 0.08, 0), size=size, order=1))
    root.comps = [
        C("Rigidbody", mass=1, useGravity=True, freezePositionX=True, freezePositionZ=True,
          freezeRotation=True),
        C("Buoyancy", buoyancy_force=round(1.1 * GRAVITY, 2), rig=root),
    ]
    return root


def bobbing_buoys(world, water):
    """The island's own buoys float too, where the designer put them."""
    for i, node in enumerate(list(world.children)):
        s = sprite_of(node)
        if s and s["sprite"] == "buoy":
            world.children.remove(node)
            world.add(floating(node.name, "buoy", (node.pos[0], node.pos[2]), tuple(s["size"]),
                               water, i))


# ---- stations -------------------------------------------------------------------------------

def locked_price_pulse(st):
    """The price on a station not yet bought pulses gently."""
    price = st.find("LockedFrame/Price")
    price.comps.append(C("BiggerAndSmaller", effectSpeed=1.4, targetScale=1.07))


def sashimi_knives(st):
    """Each output slot of the sashimi station chops while it produces: the knife rests on the
    board, moves beside the fish and cuts; the slot switches the chop on and off."""
    for slot in st.children:
        if not slot.name.startswith("Slot"):
            continue
        equipment = slot.child("Equipment")
        art = equipment.child("Art")
        h = art.comps[0]["size"][1]
        chop = Node("Chopping", pos=(0, 0, -0.25))
        # The knife's picture is centred on its tip: resting, it lies along the board's right
        # half; chopping, the tip sits beside the fish and the handle rocks up and down.
        knife = sprite("Knife", "knife", pos=(0.0, h * 0.6, 0), size=(1.9, 0.48), order=4)
        fish = sprite("Fish", "fish", pos=(-0.15, h * 0.5, 0.02), size=(0.8, 0.8), order=3,
                      active=False)
        chop.add(fish, knife)
        chop.comps = [C("SasimiChoppingEffectScript", enabled=False, fishObj=fish,
                        knifeObj=knife)]
        equipment.add(chop)
        point = slot.comp("GetProductPoint")
        work = point.get("getEffectScript")
        point["getEffectScript"] = chop.ref()
        # The sparkles that stood for production here give way to the knife.
        if work is not None:
            node = work.node if hasattr(work, "node") else work
            if node in slot.children:
                slot.children.remove(node)


# ---- the canvas -----------------------------------------------------------------------------

SCALE_OWNERS = {"Animation", "UIBoune", "UIPopUpEffect", "UIAppearScript", "ButtonPressEffect",
                "BiggerAndSmaller", "AppearScript", "UIShaker"}


def free(node):
    """Whether nothing else animates the node's scale (a press clip, another tween)."""
    return not any(c["$type"] in SCALE_OWNERS for c in node.comps)


def add_tween(node, comp):
    if node is not None and free(node):
        node.comps.append(comp)


def press(button):
    """A button that squashes when pressed (on game time: a pause holds it)."""
    if not free(button):
        return
    button.comps.append(C("ButtonPressEffect"))
    for c in button.comps:
        if c["$type"] == "Button":
            c.setdefault("onPointerDown", []).append(
                Binding(button, "StartPressedEffect", component="ButtonPressEffect"))


def child(node, name):
    return next((c for c in node.children if c.name == name), None)


def canvas_life(scene):
    parts = scene.ui
    canvas = parts["canvas"]

    # Buttons of the top bar and the close buttons of every menu squash when pressed.
    press(canvas.find("TopBar/Settings"))
    menus = parts["menus"]["container"]
    for panel in menus.children:
        add_tween(panel, C("UIPopUpEffect"))
        for part in panel.children:
            if part.name == "Close":
                press(part)
            if part.name == "Icon":  # the product of a station not yet bought
                add_tween(part, C("UIBoune"))

    # The bonus ribbons grow in when shown.
    for ribbon in (parts["menus"]["double"], parts["menus"]["output"]):
        add_tween(ribbon, C("UIAppearScript"))

    # Windows pop (on real time, so also on the settings panel, which pauses the game).
    add_tween(parts["settings"].child("Window"), C("UIPopUpEffect"))
    panel = parts["next_panel"]
    add_tween(panel, C("UIPopUpEffect"))
    press(child(panel, "Close"))
    # In the next-island window the island nods now and then and the gem reward bounces
    # before a turning glow.
    add_tween(child(panel, "Picture"), C("UIBoune", intervalBouncing=True, interval=3))
    reward = child(panel, "Reward")
    gem = child(reward, "Gem") if reward else None
    if gem is not None and free(gem):
        glow = ui("Glow", pos=gem.comps[0].get("anchoredPosition", (0, 0)), size=(170, 170),
                  active=False, comps=[
                      image("light_ray"),
                      C("Rotate", speed=1, eulerAngles=[0, 0, -40], isUnscaledDeltaTime=True)])
        reward.children.insert(0, glow)
        glow.parent = reward
        gem.comps.append(C("UIBoune", keepBounding=True, lightRay=glow))

    # The island-complete screen: the backdrop fades in, the window pops, the title breathes.
    win = parts["win"]
    for c in win.comps:
        if c["$type"] == "Image":
            c["color"] = "#00000000"
    win.comps.append(C("FadeInControl", fadeInImage=win, fadeInAmount=0.5, speed=2.5))
    window = win.child("Window")
    add_tween(window, C("UIPopUpEffect", withDelay=True, delayTime=0.15))
    add_tween(window.child("Title"), C("UIBoune", stableBiggerSmaller=True))
