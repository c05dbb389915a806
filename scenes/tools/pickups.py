"""Life on the water and the developers' panel, added to every island (an island decorator, see
island.DECORATORS): a pickup that drifts by every half minute to two minutes and pays when
tapped, a bottle letter with a message, and the debug overlay that only `--debug` shows.

Where things float follows from the island's table: the pickups cross the water beyond the
piers' sea ends, or the table says so itself with
    "pickup_lane": z,                 world z of the drift line
    "pickup_reward": coins,           paid for one tap (default: 3 x the first station's price)
    "bottle_at": (x, z),              where the bottle bobs
"""

import shared
from scenekit import Binding, C, Node, image, label, sprite, ui

LOOKS = [("Chest", "pickup_chest"), ("Duck", "pickup_duck"), ("Raft", "pickup_raft")]
DRIFT = 20         # world units a pickup crosses (FloatingObject)
LOOK_SIZE = 1.9    # world units of a look

MESSAGES = [
    "Dear finder, the coconuts on this island are the best I ever had. Save one for me!",
    "Day 41 at sea. Still dreaming of that grilled fish by the pier.",
    "If you read this, the ice cream cart owes me a double scoop.",
    "To whoever runs these stalls: your sashimi made a grumpy old sailor smile.",
    "A note from a seagull: more fish, fewer questions.",
    "Fair winds! Grandma's secret for the milk bar: cold milk, warm smile.",
]


def lane(table):
    """The drift line's world z: a little beyond the sea end of the first pier, seen from the
    stations (the end farther from them is the one in the water)."""
    if "pickup_lane" in table:
        return table["pickup_lane"]
    stations_z = sum(st["pos"][2] for st in table["stations"]) / len(table["stations"])
    piers = list(table["piers"].values())
    if not piers:
        return table["camera_look"][2] + 10
    _, z0, z1 = piers[0]
    far = z0 if abs(z0 - stations_z) > abs(z1 - stations_z) else z1
    return far + (2.3 if far > stations_z else -2.3)


def bobbing(name, art, size):
    """A look that rides the waves: the art bobs and rocks, a ripple lies round it."""
    look = Node(name, active=False)
    look.add(sprite("Ripple", "water_ripple", pos=(0, 0.03, 0), size=(size * 1.1, size * 0.33),
                    flat=True, color="#ffffffc0"),
             sprite("Art", art, pos=(0, size / 2 - 0.35, 0), size=(size, size), order=3,
                    comps=[C("FloatingControl", floatStrength=0.12, floatSpeed=2.2,
                             rotateStrength=6, floatZ=True)]))
    return look


def floating_pickup(table, water_y, z, scene):
    reward = table.get("pickup_reward", 3 * table["stations"][0]["prices"][0])
    pickup = Node("FloatingPickup", pos=(0, water_y, z))
    looks = [bobbing(name, art, LOOK_SIZE) for name, art in LOOKS]
    # The burst rides along with the pickup, so the copies play where it was tapped.
    burst = shared.coin_burst((0, 1.4, 0))
    burst.comps[0].update(burstCount=16, startSize=0.62, startSpeed=6)  # seen from afar
    pickup.add(*looks, burst)
    pickup.comps = [
        C("FloatingObject", tapDetectCollider=pickup, coinsReward=reward, moneyManager=scene.game_manager,
          floatingObjs=looks, coinEffectObj=burst, moneyEarnedEffectObj="MoneyText",
          smokeEffect="Smoke_Puff"),
        C("BoxCollider", enabled=False, center=[0, 0.7, 0], size=[2.6, 2.2, 2.6]),
    ]
    return pickup


def bottle(table, water_y, z, canvas):
    # Between the middle of the shore and the right pier, clear of the boats at its end.
    x, bz = table.get("bottle_at", (1.2, z + (-1.4 if z > 0 else 1.4)))
    # The letter on its paper over the dimmed island; a tap on the dim or the close button
    # puts it away, one on the paper does not.
    node = Node("BottleLetter", pos=(x, water_y, bz))
    hide = [Binding(node, "HideMsg", component="BottleLetter")]
    panel = ui("BottleMessage", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
               comps=[image(color="#000000a0", raycast=True), C("Button", onClick=hide)])
    # The paper's own button, bound to nothing, keeps its taps from reaching the dim's.
    paper = ui("Paper", size=(880, 560), comps=[image("letter_paper", raycast=True), C("Button")])
    message = label("Message", "", pos=(0, 0), size=(740, 280), fsize=46, color="#4a2f1f")
    message.comp("Text")["alignment"] = "UpperLeft"
    message.comp("Text")["lineSpacing"] = 1.15
    close = ui("Close", pos=(-20, -20), size=(104, 104), anchor=(1, 1), pivot=(1, 1), comps=[
        image("btn_close", raycast=True), C("Button", onClick=hide)])
    paper.add(label("Title", "A message in a bottle", pos=(0, 190), size=(600, 70), fsize=44,
                    color="#a0643c", bold=True),
              message,
              label("Signature", "- a friend at sea", pos=(170, -200), size=(360, 60),
                    fsize=36, color="#a0643c", align="MiddleRight"),
              close)
    panel.add(paper)
    canvas.add(panel)
    node.add(sprite("Ripple", "water_ripple", pos=(0, 0.03, 0), size=(1.6, 0.5), flat=True,
                    color="#ffffffc0"),
             sprite("Art", "bottle_letter", pos=(0, 0.35, 0), size=(1.5, 1.3), order=3,
                    comps=[C("FloatingControl", floatStrength=0.1, floatSpeed=1.6,
                             rotateStrength=8, floatZ=True)]))
    node.comps = [
        C("BottleLetter", msgUI=panel, bottleMsgText=message, tapDetectCollider=node,
          msgContents=MESSAGES),
        C("BoxCollider", center=[0, 0.4, 0], size=[1.8, 1.4, 1.8]),
    ]
    return node


def water(table, scene):
    water_y = table.get("water_top", -1)
    z = lane(table)
    root = Node("Water")
    lefts = [Node(f"Left{i + 1}", pos=(-DRIFT / 2, water_y, z + dz))
             for i, dz in enumerate((0, -0.8, 0.8))]
    rights = [Node(f"Right{i + 1}", pos=(DRIFT / 2, water_y, z + dz))
              for i, dz in enumerate((0, 0.8, -0.8))]
    pickup = floating_pickup(table, water_y, z, scene)
    pickup.comps[0].update(startPosLefts=lefts, startPosRights=rights)
    root.add(*lefts, *rights, pickup, bottle(table, water_y, z, scene.canvas))
    return root


# ---- the debug panel ------------------------------------------------------------------------

BUTTON = (184, 70)
GAP = 12


def debug_button(owner, caption, method, pos, arg=None):
    button = ui(caption.replace(" ", ""), pos=pos, size=BUTTON, anchor=(0, 1), pivot=(0, 1),
                comps=[image("btn_grey_top", raycast=True),
                       C("Button", onClick=[Binding(owner, method, component="DebugControl",
                                                    arg=arg)])])
    button.add(label("Caption", caption, size=(BUTTON[0] - 10, BUTTON[1] - 10), fsize=25,
                     bold=True, color="#3d2b1f"))
    return button


def debug_value(name, caption, value, pos):
    """A value DebugControl writes, under the name of what it is."""
    box = ui(name, pos=pos, size=BUTTON, anchor=(0, 1), pivot=(0, 1),
             comps=[image(color="#1e1a2ecc")])
    text = label("Value", value, pos=(0, -10), size=(BUTTON[0] - 10, 42), fsize=30, bold=True,
                 color="#ffe066")
    box.add(label("Caption", caption, pos=(0, 21), size=(BUTTON[0] - 10, 24), fsize=19,
                  color="#c9c3e6"), text)
    return box, text


def debug_panel(scene):
    """The overlay: a hide button, and under it rows of buttons bound to DebugControl."""
    owner = scene.game_manager
    root = ui("DebugPanel", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False)
    hide = ui("Hide", pos=(24, -282), size=(120, 64), anchor=(0, 1), pivot=(0, 1),
              comps=[image(color="#e8384fe0", raycast=True),
                     C("Button", onClick=[Binding(owner, "BtnHide", component="DebugControl")])])
    hide_caption = label("Caption", "DEBUG", size=(112, 56), fsize=28, bold=True)
    hide.add(hide_caption)

    step_x, step_y = BUTTON[0] + GAP, BUTTON[1] + GAP
    rows = [
        [("Reset all", "BtnResetAll"), ("Restart", "BtnRestart"), ("Start over", "BtnStartover"),
         ("Reset lv", "BtnResetLv")],
        [("Reset upg", "BtnResetUpgrade"), ("Next lv", "NextLevel"), ("Skip", "Skip")],
        [("Lv -", "LevelDown"), "level", ("Lv +", "LevelUp")],
        [("Speed -", "SpeedDown"), "speed", ("Speed +", "SpeedUp")],
        [("+100", "AddCoin", 100), ("+1k", "AddCoin", 1000), ("+10k", "AddCoin", 10000),
         ("+100k", "AddCoin", 100000)],
        ["time", ("Count", "StartCountTime"), ("Stop", "StopCountTime")],
    ]
    width = 4 * step_x + GAP
    body = ui("Body", pos=(24, -358), size=(width, len(rows) * step_y + GAP), anchor=(0, 1),
              pivot=(0, 1), comps=[image(color="#00000066")])
    texts = {}
    for r, row in enumerate(rows):
        for c, entry in enumerate(row):
            pos = (GAP + c * step_x, -GAP - r * step_y)
            if isinstance(entry, str):
                caption, initial = {"level": ("scene level", "0"),
                                    "speed": ("game speed", "1"),
                                    "time": ("seconds counted", "0")}[entry]
                box, texts[entry] = debug_value(entry.capitalize(), caption, initial, pos)
                body.add(box)
            else:
                body.add(debug_button(owner, entry[0], entry[1], pos,
                                      entry[2] if len(entry) > 2 else None))
    root.add(body, hide)
    scene.canvas.add(root)
    owner.comps.append(C(
        "DebugControl", TimeText=texts["time"], lvText=texts["level"], speedText=texts["speed"],
        hideable=body, hideImg=hide, hideText=hide_caption, panel=root))


def decorate(table, scene):
    """Adds the water life and the debug panel to an island being built."""
    scene.add(water(table, scene))
    debug_panel(scene)
