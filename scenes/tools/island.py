"""Builds an island scene (a level) from a description: ground, water lanes and piers for the
navigation mesh, stations with their output slots and menus, customer points, workers, the
wallet and its counters, the settings panel and the other panels of the level's canvas."""

import math

import shared
from scenekit import (Binding, C, Node, image, label, shadow, sprite, text, ui)

MENU_HEIGHT = 620       # canvas units of a station menu (bottom sheet)
UNLOCK_HEIGHT = 470     # canvas units of an unlock menu
HUD_HEIGHT = 230        # canvas units of the top bar

BUTTON_SPRITES = {
    "upgradeButton_nor_Sprite_Top": "btn_green_top",
    "upgradeButton_NotBuyable_Sprite_Top": "btn_grey_top",
    "upgradeButton_nor_Sprite_Base": "btn_green_base",
    "upgradeButton_NotBuyable_Sprite_Base": "btn_grey_base",
}


def coin_text(amount):
    """An amount as the game shows it (DataManager.CoinFormatting): 999, 1k, 1.5k, 2.1M."""
    suffixes = ["", "k", "M", "B", "T"]
    if amount <= 999:
        return str(amount)
    v, n = float(amount), 0
    while v >= 900 and n < len(suffixes) - 1:
        v = math.floor(v / 100) / 10
        n += 1
    return (f"{v:.1f}" if v != int(v) else str(int(v))) + suffixes[n]


# ---- world ----------------------------------------------------------------------------------

def box(name, center, size, color=None, walkable=None, visible=True, active=None, comps=()):
    """A box of scene geometry: drawn (a mesh), walked on or cut out (a navigation surface)."""
    parts = []
    if visible:
        parts.append(C("MeshRenderer", shape="Box", size=list(size), color=color))
    if walkable is not None:
        parts.append(C("NavMeshSurface", size=list(size), walkable=walkable))
    return Node(name, pos=center, active=active, comps=parts + list(comps))


def top_box(name, x0, x1, z0, z1, top, depth, **kw):
    """A box given by its x and z extents and the height of its top face."""
    return box(name, ((x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2),
               (x1 - x0, depth, z1 - z0), **kw)


def arrow(pos):
    """The bouncing arrow over something that can be bought (shown by the menus)."""
    anchor = Node("Arrow", pos=pos, active=False)
    anchor.add(Node("Bob", comps=[
        C("SpriteRenderer", sprite="arrow_down", size=[0.9, 0.9], sortingOrder=50),
        C("Animation", clip="Ani_ArrowIdle"),
    ]))
    return anchor


def progress_circle(pos):
    circle = Node("Circle", pos=pos, active=False)
    circle.add(sprite("Back", "progress_ring_back", size=(1.1, 1.1), order=44),
               Node("Ring", comps=[C("SpriteRenderer", sprite="progress_ring", size=[1.1, 1.1],
                                     sortingOrder=45, floats=[{"name": "_Arc2", "value": 360}])]))
    circle.comps = [C("ProgressCircle", doneCircle=circle.child("Ring"), endPercent=0)]
    return circle


# ---- stations -------------------------------------------------------------------------------

def station(island, st, board, game_manager, menus):
    """A station: its table, locked frame, tap area, arrow, output slots and both menus."""
    key = f"{island['key']}_{st['product'].lower()}"
    root = Node(st["product"], pos=st["pos"], tag="ProductionPoint")
    stall_pos = st.get("stall", (0, 0, -1.6))

    stall = Node("Stall", pos=stall_pos, active=False,
                 comps=[C("AppearScript", enabled=False)])
    stall.add(sprite("Art", st["stall_art"], pos=(0, 1.25, 0), size=(3.4, 2.6), order=2))
    locked = Node("LockedFrame", pos=stall_pos)
    locked.add(sprite("Frame", "stall_locked", pos=(0, 1.0, 0), size=(3.2, 2.2), order=1),
               Node("Price", pos=(0, 1.05, -0.3), comps=[
                   C("TextMesh", text=coin_text(st["unlock"]), fontSize=56, characterSize=0.1,
                     color="#ffffff", sortingOrder=3)]))
    tap = Node("TapArea", pos=stall_pos, tag="ProductionPoint",
               comps=[C("BoxCollider", center=[0, 1.2, 0], size=[3.6, 2.6, 2.4])])
    # Workers and customers walk round the stall.
    block = Node("Block", pos=stall_pos, comps=[
        C("NavMeshSurface", center=[0, 0.5, 0], size=[3.0, 1.2, 1.4], walkable=False)])
    root.add(stall, locked, tap, block, arrow((stall_pos[0], 3.0, stall_pos[2])))

    slots = []
    for i, (sx, sz) in enumerate(st["slots"], start=1):
        slot = Node(f"Slot{i}", pos=(sx, 0, sz))
        side = 1 if st.get("worker_side", "right") == "right" else -1
        spot = Node("WorkerSpot", pos=(1.25 * side, 0, -0.2),
                    comps=[C("WaitPoint", direction="Left" if side > 0 else "Right")])
        equipment = Node("Equipment", active=False, comps=[C("AppearScript", enabled=False)])
        equipment.add(shadow(1.6, (0, 0.03, 0)),
                      sprite("Art", st["equip_art"], pos=(0, st["equip_h"] / 2, 0),
                             size=(st["equip_w"], st["equip_h"]), order=2))
        crate_box = Node("Box", active=False,
                         comps=[C("BoxCollider", center=[0, 0.7, 0], size=[1.8, 1.6, 1.8])])
        crate = sprite("Crate", "crate", pos=(0, 0.65, 0), size=(1.3, 1.3), order=6)
        crate_box.add(shadow(1.2), crate)
        crate_box.comps.insert(0, C("UnlockBoxControl", smokeEffect="Smoke_Puff",
                                    tapDetectCollider=crate_box, boxSpriteRenderer=crate))
        circle = progress_circle((0, st["equip_h"] + 0.6, 0))
        work = shared.work_effect(st.get("work_fx", "sparkle"), (0, st["equip_h"] * 0.6, -0.3))
        slot.add(spot, equipment, crate_box, circle, work)
        slot.comps = [C("GetProductPoint", playerWaitPoint=spot, progressCircle=circle,
                        keystring=f"{key}_slot{i}", unlockBox=crate_box,
                        productionObj=equipment, getEffectScript=work.ref())]
        slots.append(slot)
    root.add(*slots)

    unlock_menu, station_menu = station_menus(st, root, game_manager, menus)
    upgrade_common = dict(
        productionPoint=root, upgradeAvailableArrow=root.child("Arrow"),
        tapDetectCollider=tap, gameManager=game_manager, touchManager=game_manager)
    root.comps = [
        C("ProductionPoint", customerManager=board, productType=st["product"],
          productObj=shared.item_name(st["product"]), productPrice=st["prices"][0],
          getProductTime=st["time"], getProductPoints=slots, keystring=key,
          isUnlocked=st.get("first", False), isFirstProduct=st.get("first", False),
          tableObj=stall, unlockFrame=locked, UnlockMenu=root.ref(0),
          productionUpgrade=root.ref(1)),
        # The unlock menu (enabled while the station is locked) and the station menu; the
        # station turns on the right one on its first frame.
        C("ProductionUpgrade", enabled=False, **upgrade_common, upgradeMenu=unlock_menu["panel"],
          upgradeCost_Text=unlock_menu["cost"], upgradeButtonImage=unlock_menu["button"],
          upgradeButtonImage_Top=unlock_menu["top"], **BUTTON_SPRITES,
          buttonAni=unlock_menu["button"], isUnlockMenu=True, unlockCost=st["unlock"]),
        C("ProductionUpgrade", enabled=False, **upgrade_common, upgradeMenu=station_menu["panel"],
          lvKey=f"{key}_lv", CostList=st["costs"], SellingPriceList=st["prices"],
          level_Text=station_menu["level"], price_Text=station_menu["price"],
          duration_Text=station_menu["time"], upgradeCost_Text=station_menu["cost"],
          upgradeButtonImage=station_menu["button"], upgradeButtonImage_Top=station_menu["top"],
          upgradeCostMax_Text=station_menu["max"], upgradeButtonCoinImage=station_menu["coin"],
          **BUTTON_SPRITES, buttonAni=station_menu["button"],
          bonusDoubleProfit=menus["double"], bonusNewOutput=menus["output"],
          stars=[{"startLevel": a, "targetLevel": b, "starImage": station_menu["stars"][i],
                  "isExtraPP": extra, "isDoublePrice": double}
                 for i, (a, b, extra, double) in enumerate(st["stars"])],
          LightedStarSprite="star_lit", progressBar=station_menu["bar"], isUnlockMenu=False),
    ]
    return root


def press_button(name, owner, index, pos, size, anchor, pivot, caption, cost_size=54):
    """A purchase button: base and top layers, a caption, the price with its coin; it acts on
    press and release (the station menu buys on press and repeats while held)."""
    binding = dict(component="ProductionUpgrade", index=index)
    button = ui(name, pos, size, anchor=anchor, pivot=pivot, comps=[
        image("btn_green_base", raycast=True),
        C("Button", onPointerDown=[Binding(owner, "PointerDown", **binding)],
          onPointerUp=[Binding(owner, "PointerUp", **binding)]),
        C("Animation"),
    ])
    top = ui("Top", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), comps=[image("btn_green_top")])
    caption_node = label("Caption", caption, pos=(0, -34), size=(size[0] - 40, 60), fsize=44,
                         anchor=(0.5, 1), pivot=(0.5, 1), bold=True)
    coin = ui("Coin", pos=(-size[0] / 2 + 70, -40), size=(64, 64), anchor=(0.5, 0.5),
              comps=[image("coin")])
    cost = label("Cost", "0", pos=(30, -40), size=(size[0] - 130, 70), fsize=cost_size,
                 bold=True)
    top.add(caption_node, coin, cost)
    button.add(top)
    return button, top, cost, coin


def station_menus(st, owner, game_manager, menus):
    title = st["title"]
    container = menus["container"]

    # The unlock menu: one button that buys the station.
    panel = ui(f"{st['product']}Unlock", size=(0, UNLOCK_HEIGHT), anchor=(0, 0),
               anchor_max=(1, 0), pivot=(0.5, 0), active=False)
    panel.add(ui("Back", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1),
                 comps=[image("panel_menu", raycast=True)]),
              label("Title", title, pos=(48, -40), size=(700, 72), fsize=56, anchor=(0, 1),
                    pivot=(0, 1), align="MiddleLeft", bold=True),
              label("Hint", st["pitch"], pos=(48, -120), size=(760, 60), fsize=38,
                    anchor=(0, 1), pivot=(0, 1), align="MiddleLeft", color="#5b4636"),
              ui("Icon", pos=(160, 170), size=(190, 190), anchor=(0, 0),
                 comps=[image(shared.PRODUCT_ART[shared.PRODUCTS.index(st["product"])])]),
              close_button(owner, 0))
    button, top, cost, _ = press_button("BuyButton", owner, 0, (-60, 60), (480, 210), (1, 0),
                                        (1, 0), "OPEN")
    panel.add(button)
    container.add(panel)
    unlock = {"panel": panel, "button": button, "top": top, "cost": cost}

    # The station menu: level, price, time, stars and the upgrade button.
    menu = ui(f"{st['product']}Menu", size=(0, MENU_HEIGHT), anchor=(0, 0), anchor_max=(1, 0),
              pivot=(0.5, 0), active=False)
    level = label("Level", "LEVEL 1", pos=(48, -118), size=(420, 60), fsize=44, anchor=(0, 1),
                  pivot=(0, 1), align="MiddleLeft", color="#5b4636", bold=True)
    price_row = ui("Price", pos=(48, -200), size=(460, 76), anchor=(0, 1), pivot=(0, 1))
    price = label("Value", "0", pos=(90, 0), size=(360, 76), fsize=52, anchor=(0, 0.5),
                  pivot=(0, 0.5), align="MiddleLeft", bold=True)
    price_row.add(ui("Coin", pos=(36, 0), size=(68, 68), anchor=(0, 0.5), comps=[image("coin")]),
                  price,
                  label("Caption", "per item", pos=(250, 0), size=(200, 60), fsize=34,
                        anchor=(0, 0.5), pivot=(0, 0.5), align="MiddleLeft", color="#7a6552"))
    time_row = ui("Time", pos=(48, -286), size=(460, 76), anchor=(0, 1), pivot=(0, 1))
    duration = label("Value", "0s", pos=(90, 0), size=(360, 76), fsize=52, anchor=(0, 0.5),
                     pivot=(0, 0.5), align="MiddleLeft", bold=True)
    time_row.add(ui("Clock", pos=(36, 0), size=(68, 68), anchor=(0, 0.5),
                    comps=[image("icon_clock")]), duration)

    stars_row = ui("Stars", pos=(48, 150), size=(560, 80), anchor=(0, 0), pivot=(0, 0))
    star_images = []
    for i in range(len(st["stars"])):
        star = ui(f"Star{i + 1}", pos=(40 + i * 90, 40), size=(76, 76), anchor=(0, 0),
                  comps=[image("star_dim")])
        stars_row.add(star)
        star_images.append(star)
    bar = ui("Bar", pos=(48, 70), size=(560, 46), anchor=(0, 0), pivot=(0, 0))
    white = ui("White", size=(-10, -10), anchor=(0, 0), anchor_max=(1, 1), comps=[
        image("bar_fill", color="#ffffff", fillMethod="Horizontal", fillAmount=0)])
    fill = ui("Fill", size=(-10, -10), anchor=(0, 0), anchor_max=(1, 1), comps=[
        image("bar_fill", color="#ffc83d", fillMethod="Horizontal", fillAmount=0)])
    bar.add(ui("Back", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1),
               comps=[image("bar_back")]), white, fill)
    bar.comps.append(C("ProgressBarControl", middleWhiteBar=white, topBar=fill))

    button, top, cost, coin = press_button("UpgradeButton", owner, 1, (-48, 56), (420, 240),
                                           (1, 0), (1, 0), "UPGRADE")
    top.add(label("Max", "MAX", pos=(0, -40), size=(300, 80), fsize=64, bold=True, active=False))
    menu.add(ui("Back", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1),
                comps=[image("panel_menu", raycast=True)]),
             label("Title", title, pos=(48, -40), size=(700, 72), fsize=56, anchor=(0, 1),
                   pivot=(0, 1), align="MiddleLeft", bold=True),
             level, price_row, time_row, stars_row, bar, close_button(owner, 1), button)
    container.add(menu)
    station_menu = {"panel": menu, "level": level, "price": price, "time": duration,
                    "cost": cost, "button": button, "top": top, "coin": coin,
                    "max": top.child("Max"), "stars": star_images, "bar": bar}
    return unlock, station_menu


def close_button(owner, index):
    return ui("Close", pos=(-28, -28), size=(104, 104), anchor=(1, 1), pivot=(1, 1), comps=[
        image("btn_close", raycast=True),
        C("Button", onClick=[Binding(owner, "CloseUpgradeMenu", component="ProductionUpgrade",
                                     index=index)]),
    ])


# ---- customer points ------------------------------------------------------------------------

def customer_point(island, cp, board, index):
    """A serving place on the beach (customers on foot) or at a pier's end (boats)."""
    on_pier = cp["kind"] == "pier"
    root = Node(cp["name"], pos=cp["pos"], active=None if cp["open"] else False)
    if on_pier:
        # The boat waits off the pier's end; the worker stands on the end.
        customer_at = (0, island["water_top"], 1.9 * cp.get("pier_dir", 1))
        worker_at = (0, 0, 0)
    else:
        customer_at = cp.get("customer_offset", (0, 0, -0.8))
        worker_at = cp.get("worker_offset", (0, 0, 0.9))
    head = customer_at[1] + (1.9 if on_pier else 2.0)
    customer_spot = Node("CustomerSpot", pos=customer_at, comps=[C("WaitPoint")])
    worker_spot = Node("WorkerSpot", pos=worker_at, comps=[C("WaitPoint")])
    mat = None if on_pier else Node("Mat", pos=(customer_at[0], 0.02, customer_at[2]), comps=[
        C("MeshRenderer", shape="Disc", size=[1.6, 0.02, 1.2], color="#ffffff50")])
    circle = progress_circle((0, max(head, 1.0) + 0.9, (customer_at[2] + worker_at[2]) / 2))
    bubble = Node("Bubble", pos=(1.0, head + 0.5, customer_at[2]))
    panel = Node("Panel", active=False)
    icon = sprite("Icon", "coconut", pos=(-0.22, 0.06, -0.05), size=(0.62, 0.62), order=61)
    count = Node("Count", pos=(0.32, 0.04, -0.05), comps=[
        C("TextMesh", text="1", fontSize=52, characterSize=0.1, color="#3d2b1f",
          sortingOrder=62)])
    panel.add(sprite("Back", "bubble", size=(1.5, 1.15), order=60), icon, count)
    bubble.add(panel)
    bubble.comps = [C("OrderBubble", productSprites=shared.PRODUCT_ART, spriteRenderer=icon,
                      orderText=count, bubbleObj=panel)]
    burst = shared.coin_burst((0, customer_at[1] + 1.4, customer_at[2]))
    money_anchor = Node("MoneyAnchor", pos=(0, head + 0.2, customer_at[2] - 0.2))
    root.add(customer_spot, worker_spot, mat, circle, bubble, burst, money_anchor)
    root.comps = [C(
        "CustomerPoint", customerManager=board, customerWaitPoint=customer_spot,
        playerWaitPoint=worker_spot, progressCircle=circle, coinEffectObj=burst,
        moneyEarnedEffectObj="MoneyText", moneyEffectTransform=money_anchor,
        isUnlocked=cp["open"], orderBubble=bubble, withPier=on_pier,
        piers=[cp["pier_node"]] if on_pier else [], orderWaitingTime=island["order_time"],
        isFixedDirection=True)]
    return root


# ---- workers --------------------------------------------------------------------------------

def worker(name, pos, board, active=True):
    root = Node(name, pos=pos, active=None if active else False)
    body = Node("Body", pos=(0, 0.95, 0))
    states = [{"name": s, "clip": f"worker_{s.lower()}"} for s in
              ("Idle", "Walk", "CarryWalk", "Throw", "Handling", "Mining", "CrazyWalk")]
    transitions = [{"from": "*", "to": s["name"], "trigger": s["name"]} for s in states]
    body.comps = [C("Animator", controller="worker", states=states, transitions=transitions,
                    defaultState="Idle")]
    hand = sprite("RightHand", "worker_hand", pos=(0.42, -0.05, 0), size=(0.45, 0.45), order=0)
    head = sprite("Head", "worker_head", pos=(0, 0.78, 0), size=(0.95, 0.95), order=2)
    body.add(sprite("Torso", "worker_body", size=(1.1, 1.3), order=1), head, hand)
    hold = Node("Hold", pos=(0, 2.35, -0.1))
    root.add(shadow(1.0), body, hold)
    root.comps = [
        # A slim radius: an idle worker left standing on a spot must not keep the next one
        # from reaching it (PlayerControl waits until it is within the stopping distance).
        C("NavMeshAgent", speed=3.5, acceleration=20, angularSpeed=0, stoppingDistance=1.0,
          radius=0.05, height=1.8),
        C("PlayerControl", agent=root, customerManager=board, animator=body, stackingPoint=hold,
          SpriteBody=body, SpriteHead=head, SpriteRightHand=hand),
        C("SortingGroup", sortingOrder=0),
    ]
    return root


def worker_box(name, pos, key, worker_node):
    root = Node(name, pos=pos, comps=[C("BoxCollider", center=[0, 0.7, 0], size=[1.8, 1.6, 1.8])])
    crate = sprite("Crate", "crate_worker", pos=(0, 0.7, 0), size=(1.4, 1.4), order=6)
    root.add(shadow(1.3), crate, arrow((0, 2.1, 0)))
    root.child("Arrow").active = None  # shown with the box
    root.comps.insert(0, C("UnlockWorkerBox", smokeEffect="Smoke_Puff", tapDetectCollider=root,
                           boxSpriteRenderer=crate, keystring=key, Worker=worker_node))
    return root


# ---- the level's canvas ---------------------------------------------------------------------

def canvas(island, game_manager):
    cv = Node("Canvas", comps=[
        C("RectTransform"),
        C("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=0)])
    parts = {}

    # Top bar: coins, gems, the island's progress, settings.
    top = ui("TopBar", pos=(0, 0), size=(0, HUD_HEIGHT), anchor=(0, 1), anchor_max=(1, 1),
             pivot=(0.5, 1), comps=[image(color="#00000026")])
    coins = ui("Coins", pos=(24, -24), size=(340, 100), anchor=(0, 1), pivot=(0, 1),
               comps=[image("pill"), C("UIShaker", Amplitude=10, Frequency=28)])
    coin_icon = ui("Icon", pos=(52, 0), size=(88, 88), anchor=(0, 0.5), comps=[
        image("coin"), C("Animation", clip="Ani_CounterPop", playAutomatically=False)])
    coin_text = label("Value", "0", pos=(110, 0), size=(220, 84), fsize=56, anchor=(0, 0.5),
                      pivot=(0, 0.5), align="MiddleLeft", bold=True)
    coins.add(coin_icon, coin_text)
    gems = ui("Gems", pos=(388, -24), size=(250, 100), anchor=(0, 1), pivot=(0, 1),
              comps=[image("pill")])
    gem_icon = ui("Icon", pos=(52, 0), size=(84, 84), anchor=(0, 0.5), comps=[
        image("gem"), C("Animation", clip="Ani_CounterPop", playAutomatically=False)])
    gem_text = label("Value", "0", pos=(110, 0), size=(130, 84), fsize=56, anchor=(0, 0.5),
                     pivot=(0, 0.5), align="MiddleLeft", bold=True)
    gems.add(gem_icon, gem_text)
    settings_button = ui("Settings", pos=(-24, -24), size=(108, 108), anchor=(1, 1),
                         pivot=(1, 1), comps=[
                             image("btn_settings", raycast=True),
                             C("Button", onClick=[Binding(game_manager, "ShowSetting",
                                                          component="GameManager")])])
    progress = ui("Progress", pos=(-40, -150), size=(640, 52), anchor=(0.5, 1), pivot=(0.5, 1))
    progress_fill = ui("Fill", size=(-12, -12), anchor=(0, 0), anchor_max=(1, 1), comps=[
        image("bar_fill", color="#6fd66f", fillMethod="Horizontal", fillAmount=0)])
    progress.add(ui("Back", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1),
                    comps=[image("bar_back")]),
                 progress_fill,
                 label("Name", island["title"], size=(600, 48), fsize=34, anchor=(0.5, 0.5)))
    next_island = ui("NextIsland", pos=(372, -150), size=(96, 96), anchor=(0.5, 1), pivot=(0.5, 1),
                     comps=[image("island_next")])
    next_arrow = ui("Arrow", pos=(0, 70), size=(64, 64), active=False,
                    comps=[image("arrow_down"), C("Animation", clip="Ani_ArrowIdle")])
    next_island.add(next_arrow)
    top.add(coins, gems, settings_button, progress, next_island)

    menus = ui("Menus", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))
    bonus = ui("Bonus", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))
    double = ui("DoubleProfit", pos=(0, 642), size=(640, 120), anchor=(0.5, 0), active=False,
                comps=[image("bonus_ribbon")])
    double.add(label("Text", "DOUBLE PROFIT!", size=(600, 90), fsize=54, bold=True))
    output = ui("NewOutput", pos=(0, 784), size=(640, 120), anchor=(0.5, 0), active=False,
                comps=[image("bonus_ribbon")])
    output.add(label("Text", "NEW OUTPUT!", size=(600, 90), fsize=54, bold=True))
    bonus.add(double, output)

    next_panel = ui("NextIslandPanel", size=(860, 900), active=False,
                    comps=[image("panel_window", raycast=True)])
    next_panel.add(label("Title", "NEXT ISLAND", pos=(0, 360), size=(700, 90), fsize=64,
                         bold=True),
                   ui("Picture", pos=(0, 60), size=(520, 420), comps=[image("island_next")]),
                   label("Hint", "Buy every level on this island first", pos=(0, -260),
                         size=(760, 80), fsize=40, color="#5b4636"))

    settings = settings_panel(game_manager)
    win = ui("WinPanel", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
             comps=[image(color="#00000080", raycast=True)])
    win.add(ui("Window", size=(820, 560), comps=[image("panel_window")], children=[
        label("Title", "ISLAND COMPLETE!", pos=(0, 120), size=(760, 100), fsize=68, bold=True),
        label("Hint", "Sailing on to the next island...", pos=(0, -60), size=(760, 80),
              fsize=42, color="#5b4636")]))
    flying_coin = ui("FlyingCoin", size=(84, 84), active=False, comps=[image("coin")])
    dim = ui("LightDim", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False, comps=[
        image(color="#000000"),
        C("Animation", clip="Ani_LightDim", clips=[{
            "name": "Ani_LightDim", "wrapMode": "Once",
            "curves": [{"property": "color.a", "curve": [[0, 1], [0.4, 1], [1.6, 0]]}]}])])
    cv.add(top, menus, bonus, next_panel, flying_coin, settings, win, dim)

    parts.update(canvas=cv, coin_text=coin_text, coin_icon=coin_icon, coins=coins,
                 gem_text=gem_text, gem_icon=gem_icon, flying_coin=flying_coin,
                 progress=progress, progress_fill=progress_fill, next_island=next_island,
                 next_arrow=next_arrow, next_panel=next_panel, settings=settings, win=win,
                 dim=dim, menus={"container": menus, "double": double, "output": output})
    return parts


def settings_panel(game_manager):
    panel = ui("SettingsPanel", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
               comps=[image(color="#000000a0", raycast=True)])
    window = ui("Window", size=(840, 960), comps=[image("panel_window", raycast=True)])
    window.add(label("Title", "SETTINGS", pos=(0, 380), size=(700, 100), fsize=68, bold=True))
    rows = [("Sound", "Sfx", "icon_sfx"), ("Music", "Music", "icon_music"),
            ("Vibration", "Vibration", "icon_vibration")]
    for i, (caption, kind, icon) in enumerate(rows):
        y = 190 - i * 170
        row = ui(kind, pos=(0, y), size=(740, 130))
        toggle = ui("Toggle", pos=(110, 0), size=(260, 104))
        knob = ui("Knob", pos=(74, 4), size=(100, 100), comps=[image("toggle_knob")])
        status = label("Status", "ON", pos=(196, 0), size=(110, 70), fsize=44, bold=True,
                       color="#3d2b1f")
        toggle.add(knob, status)
        toggle.comps += [
            image("toggle_track", color="#00e600e6", raycast=True),
            C("ToggleButton", buttonType=kind, statusText=status, buttonCirle=knob,
              baseImage=toggle),
            C("Button", onClick=[Binding(toggle, "BtnTapped", component="ToggleButton")]),
        ]
        row.add(ui("Icon", pos=(-300, 0), size=(96, 96), comps=[image(icon)]),
                label("Name", caption, pos=(-130, 0), size=(240, 80), fsize=48,
                      align="MiddleLeft", color="#3d2b1f"),
                toggle)
        window.add(row)
    close = ui("Close", pos=(0, -350), size=(420, 150), comps=[
        image("btn_green_base", raycast=True),
        C("Button", onClick=[Binding(game_manager, "HideSetting", component="GameManager")])])
    close.add(label("Caption", "OK", size=(380, 110), fsize=60, bold=True))
    window.add(close)
    panel.add(window)
    return panel


# ---- the island -----------------------------------------------------------------------------

def camera(island):
    pitch = island["camera_pitch"]
    look = island["camera_look"]
    distance = 60
    fx = 0
    fy = -math.sin(math.radians(pitch))
    fz = math.cos(math.radians(pitch))
    pos = (look[0] - fx * distance, look[1] - fy * distance, look[2] - fz * distance)
    return Node("Main Camera", pos=pos, rot=(pitch, 0, 0), tag="MainCamera", comps=[
        C("Camera", orthographic=True, orthographicSize=island["camera_size"],
          nearClipPlane=0.3, farClipPlane=200, backgroundColor=island["sea_color"])])


def sound_manager():
    root = Node("SoundManager", comps=[C(
        "SoundManager", audio_button="button", audio_box="box", audio_missionCompleted="star",
        audio_bubble="bubble", audio_money="money", audio_upgrade="upgrade")])
    efx = Node("Efx", comps=[C("AudioSource")])
    music = Node("Music", comps=[C("AudioSource", clip="music", loop=True, volume=0.45)])
    root.add(efx, music)
    root.comps[0]["efxSource"] = efx
    root.comps[0]["musicSource"] = music
    return root


class IslandScene:
    """An island being built: its root objects and the parts other generator modules hang
    content on (see DECORATORS)."""

    def __init__(self, table):
        self.table = table
        self.roots = []
        self.world = None          # "Island": scenery, piers
        self.camera = None         # "Main Camera"
        self.canvas = None         # the level's canvas
        self.ui = {}               # named parts of the canvas (see canvas())
        self.game_manager = None   # GameManager, MoneyManager, TouchManager
        self.board = None          # CustomerManager
        self.stations = []         # station nodes, in table order
        self.points = []           # customer point nodes, in table order
        self.workers = []          # worker nodes, in table order
        self.worker_boxes = []     # worker box nodes, in table order

    def add(self, *nodes):
        """Adds root objects after the island's own."""
        self.roots.extend(n for n in nodes if n is not None)


# Content that other generator modules add to every island: each entry is called as
# decorate(table, scene) once the island's own objects are built, in list order.
DECORATORS = []


def build(island):
    """Every root object of an island scene, in creation order."""
    scene = build_scene(island)
    for decorate in DECORATORS:
        decorate(island, scene)
    return scene.roots


def build_scene(island):
    """The island's own objects, before any decorator ran."""
    scene = IslandScene(island)
    data = Node("DataManager", comps=[C("DataManager")])
    sound = sound_manager()
    cam = camera(island)

    game_manager = Node("GameManager")
    board = Node("Board")
    ui_parts = canvas(island, game_manager)
    game_manager.add(ui_parts["canvas"])

    world = Node("Island")
    world.add(*island["scenery"](island))
    piers = {}
    for name, (x, z0, z1) in island["piers"].items():
        walk = top_box(f"{name}Walk", x - 0.8, x + 0.8, z0, z1, 0, 0.3, visible=False,
                       walkable=True)
        deck = top_box(name, x - 0.8, x + 0.8, z0, z1, 0.02, 0.32,
                       color=island.get("pier_color", "#b07a47"), active=False)
        for post_z in (z0 + 1.2, (z0 + z1) / 2 + 0.6, z1 - 0.2):
            for side in (-0.75, 0.75):
                deck.add(Node(f"Post{len(deck.children) + 1}",
                              pos=(side, -0.55, post_z - (z0 + z1) / 2),
                              comps=[C("MeshRenderer", shape="Cylinder",
                                       size=[0.22, 1.0, 0.22],
                                       color=island.get("post_color", "#7a5230"))]))
        world.add(walk, deck)
        piers[name] = deck

    stations_root = Node("Stations")
    stations = [station(island, st, board, game_manager, ui_parts["menus"])
                for st in island["stations"]]
    stations_root.add(*stations)

    points_root = Node("CustomerPoints")
    points = []
    for i, cp in enumerate(island["points"]):
        if cp["kind"] == "pier":
            cp = dict(cp, pier_node=piers[cp["pier"]])
        points.append(customer_point(island, cp, board, i))
    points_root.add(*points)

    workers_root = Node("Workers")
    workers = [worker(f"Worker{i + 1}", pos, board, active) for i, (pos, active)
               in enumerate(island["workers"])]
    workers_root.add(*workers)
    boxes = [worker_box(f"WorkerBox{i + 1}", pos, f"{island['key']}_workerbox{i + 1}",
                        workers[worker_index])
             for i, (pos, worker_index) in enumerate(island["worker_boxes"])]
    workers_root.add(*boxes)

    total_levels = sum(len(st["costs"]) - 1 for st in island["stations"])
    progress = ui_parts["progress"]
    next_island = ui_parts["next_island"]
    next_island.comps.append(C("NextLevelPanel", nextLevelPanel=ui_parts["next_panel"],
                               moneyManager=game_manager,
                               nextLevelCost=island["next_level_cost"],
                               upgradeAvailableArrow=ui_parts["next_arrow"]))
    progress.comps.append(C("MainProgression", topBar=ui_parts["progress_fill"],
                            totalUpgradesCount=total_levels, nextLevelPanel=next_island))

    game_manager.comps = [
        C("GameManager", SettingPanel=ui_parts["settings"], mainProgression=progress,
          winPanel=ui_parts["win"], lightDimPanel=ui_parts["dim"], upgradeAdj=1,
          customerManager=board),
        C("MoneyManager", coinText=ui_parts["coin_text"], coinImageObj=ui_parts["flying_coin"],
          coinImageToAdd=ui_parts["coin_icon"], coinImageAni=ui_parts["coin_icon"],
          coinShaker=ui_parts["coins"], gemText=ui_parts["gem_text"],
          gemImageObj=ui_parts["gem_icon"], gemImageAni=ui_parts["gem_icon"]),
        C("TouchManager"),
        C("GameSetting"),
    ]
    board.comps = [C(
        "CustomerManager", moneyManager=game_manager,
        avaliableCustomers=list(island["pool"]), customerPoints=points,
        productionPoints=stations, customerMovingSpeed=island["customer_speed"],
        appearDistance=island["appear_distance"], isSingleOrder=False,
        goodEmojis=[n for n, _ in shared.GOOD_EMOJIS],
        badEmojis=[n for n, _ in shared.BAD_EMOJIS])]

    scene.roots = [data, sound, cam, game_manager, board, world, stations_root, points_root,
                   workers_root]
    scene.world, scene.camera, scene.canvas, scene.ui = world, cam, ui_parts["canvas"], ui_parts
    scene.game_manager, scene.board = game_manager, board
    scene.stations, scene.points, scene.workers = stations, points, workers
    scene.worker_boxes = boxes
    return scene
