"""The growth parts of every island, added once its own objects are built: the drag camera,
the global-upgrade button, panel and rows, the whole next-island offer with its panel, the two
first tutorials, the pop-in of every upgrade arrow, and an arrow over the crate of each newly
opened slot until it is tapped.

Island table entries read here (all optional):
  "camera_range": (low, high) z of the point the camera looks at; the player drags the view
                  between them (default: the table's own "camera_look" z, no drag range).
  "upgrades":     the global-upgrade rows in display order, each a dict with "type" (a
                  MainUpgradeType name), "cost" and, by type: "station" (a product, for xProfit
                  and xProductionSpeed), "box" (index into "worker_boxes", AddOneWorker),
                  "customer" (a template of "pool", AddOneCustomer), "factor" (the factors);
                  "key" overrides the stored key. Default: one row of each kind (see
                  default_upgrades).
  "first_tutorial": whether the island runs the global-upgrade and next-island tutorials
                  (default: only "GameScene").
  "tutorial_station": the product whose level 15 reveals the next-island button (default:
                  the first station)."""

import math

import island
import shared
from scenekit import Binding, C, Node, image, label, ui

PANEL_ROWS_TOP = 430     # canvas units: centre of the first row in the upgrade window
PANEL_PADDING_TOP = 170  # canvas units above the first row (the title)
PANEL_PADDING_BOTTOM = 50
ROW_HEIGHT = 150
ROW_STEP = 165

BUTTON_SPRITES = island.BUTTON_SPRITES

BOB_UI = {"name": "Ani_ArrowBobUI", "wrapMode": "Loop", "curves": [
    {"property": "localPosition.y", "curve": [[0, 0], [0.5, 18], [1, 0]]}]}


# ---- arrows ---------------------------------------------------------------------------------

def pop_in_world_arrow(arrow_node):
    """The world arrow of island.arrow(): pops in when shown, then bobs (its "Bob" child)."""
    bob = arrow_node.child("Bob")
    bob.comp("Animation")["playAutomatically"] = False
    arrow_node.comps.append(C("UpgradeAvailableArrowControl", idleAni=bob))


def ui_arrow(name, pos, size=64, active=False):
    """A UI arrow pointing down at what to tap: pops in, then bobs; the bob runs on real time,
    like the buttons', so that an arrow over a paused island still moves."""
    root = ui(name, pos=pos, size=(size, size), active=active)
    bob = ui("Bob", size=(size, size), comps=[
        image("arrow_down"),
        C("Animation", clip="Ani_ArrowBobUI", clips=[BOB_UI], playAutomatically=False,
          unscaledTime=True)])
    root.add(bob)
    root.comps.append(C("UpgradeAvailableArrowControl", idleAni=bob))
    return root


def tutorial_arrow(name, pos, size=96):
    """The switch a tutorial that pauses the game shows and hides beside its mask. It draws
    nothing: the guide's hand and line (tutorial_guide) point the way instead."""
    return ui(name, pos=pos, size=(size, size), anchor=(0, 1), active=False)


def crate_arrows(scene):
    """An arrow over each slot's crate: shown with the crate, gone when it is tapped."""
    for st in scene.stations:
        for slot in st.children:
            if not slot.name.startswith("Slot"):
                continue
            crate = slot.child("Box")
            crate.add(island.arrow((0, 2.3, 0)))
            arrow_node = crate.child("Arrow")
            arrow_node.active = None
            pop_in_world_arrow(arrow_node)


# ---- camera ---------------------------------------------------------------------------------

def drag_camera(table, scene):
    look_z = table["camera_look"][2]
    low, high = table.get("camera_range", (look_z, look_z))
    cam_z = scene.camera.pos[2]
    scene.camera.comps.append(C(
        "CameraControl", touchManager=scene.game_manager, minZ=cam_z + (low - look_z),
        maxZ=cam_z + (high - look_z), isLocked=False))


# ---- global upgrades ------------------------------------------------------------------------

def default_upgrades(table):
    """One row per closed customer point and per worker box, a profit and a speed factor for
    each station, walking speed and a profit factor for all: prices doubling from 60."""
    rows = []
    for _ in (p for p in table["points"] if not p["open"]):
        rows.append(dict(type="AddOneCustomer"))
    for i, _ in enumerate(table["worker_boxes"]):
        rows.append(dict(type="AddOneWorker", box=i))
    rows.append(dict(type="xWalkingSpeed", factor=2))
    for st in table["stations"]:
        rows.append(dict(type="xProfit", station=st["product"], factor=2))
        rows.append(dict(type="xProductionSpeed", station=st["product"], factor=2))
    rows.append(dict(type="GlobalProfit", factor=2))
    for i, row in enumerate(rows):
        row["cost"] = 60 * 2 ** i
    return rows


def row_caption(row, stations_by_product):
    kind = row["type"]
    factor = row.get("factor", 2)
    if kind == "AddOneCustomer":
        return "One more customer", "customer_a"
    if kind == "AddOneWorker":
        return "One more worker", "worker_head"
    if kind == "xWalkingSpeed":
        return f"Workers walk x{factor}", "worker_head"
    if kind == "GlobalProfit":
        return f"Every price x{factor}", "coin"
    st = stations_by_product[row["station"]]
    art = shared.PRODUCT_ART[shared.PRODUCTS.index(st["product"])]
    what = "price" if kind == "xProfit" else "speed"
    return f"{st['title']} {what} x{factor}", art


def upgrade_row(table, scene, row, index, y, height, holder):
    stations_by_product = {st["product"]: st for st in table["stations"]}
    nodes_by_product = {st["product"]: node for st, node in zip(table["stations"],
                                                                  scene.stations)}
    caption, icon = row_caption(row, stations_by_product)
    node = ui(f"Row{index + 1}", pos=(0, y), size=(820, height), comps=[image(color="#fff3dd")])
    button = ui("Buy", pos=(-12, 0), size=(300, height - 20), anchor=(1, 0.5), pivot=(1, 0.5),
                comps=[
        image("btn_green_base", raycast=True),
        C("Button", onPointerDown=[Binding(node, "PointerDown", component="MainUpgradeContent")],
          onPointerUp=[Binding(node, "PointerUp", component="MainUpgradeContent")],
          onPointerExit=[Binding(node, "PointerExit", component="MainUpgradeContent")]),
        C("Animation")])
    top = ui("Top", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), comps=[image("btn_green_top")])
    price = label("Price", island.coin_text(row["cost"]), pos=(34, 4), size=(200, 80),
                  fsize=min(54, height // 2), bold=True)
    top.add(ui("Coin", pos=(-96, 4), size=(64, 64), comps=[image("coin")]), price)
    button.add(top)
    icon_size = min(110, height - 20)
    node.add(ui("Icon", pos=(80, 0), size=(icon_size, icon_size), anchor=(0, 0.5),
                comps=[image(icon)]),
             label("Caption", caption, pos=(150, 0), size=(350, height - 10), fsize=34,
                   anchor=(0, 0.5),
                   pivot=(0, 0.5), align="MiddleLeft", color="#3d2b1f", bold=True),
             button)
    tutorial_arrow = None
    if index == 0:
        # Over the row's buy button (the right edge less its margin and half its width).
        tutorial_arrow = ui_arrow("TutorialArrow", (410 - 12 - 150, height / 2 + 34))
        node.add(tutorial_arrow)

    kind = row["type"]
    fields = dict(upgradeCost=row["cost"], upgradePriceText=price, buttonAni=button,
                  upgradeButtonImage=button, upgradeButtonImage_Top=top, **BUTTON_SPRITES,
                  keystring=row.get("key", f"{table['key']}_upgrade{index + 1}"),
                  mainUpgradeType=kind, tutorialArrow=tutorial_arrow)
    factor = row.get("factor", 2)
    if kind == "AddOneCustomer":
        pool = table["pool"]
        fields.update(customerManager=scene.board,
                      newCustomer=row.get("customer", pool[holder["customers"] % len(pool)]))
        holder["customers"] += 1
    elif kind == "AddOneWorker":
        box = row.get("box", holder["boxes"])
        holder["boxes"] += 1
        fields.update(unlockWorkerBox=scene.worker_boxes[box])
    elif kind == "xProfit":
        fields.update(productionPoint=nodes_by_product[row["station"]],
                      multipleProfitAmount=factor)
    elif kind == "xProductionSpeed":
        fields.update(productionPoint=nodes_by_product[row["station"]],
                      multipleProductionSpeedAmount=factor)
    elif kind == "xWalkingSpeed":
        fields.update(workers=list(scene.workers), multipleWalkingSpeedAmount=factor)
    elif kind == "GlobalProfit":
        fields.update(allPPs=list(scene.stations), multipleProfitAmount=factor)
    else:
        raise SystemExit(f"growth: island \"{table['name']}\": unknown upgrade type \"{kind}\"")
    node.comps.append(C("MainUpgradeContent", **fields))
    return node


def upgrade_panel(table, scene, tutorial):
    """The button under the top bar, its arrow, the panel of rows and the tutorial's parts."""
    canvas = scene.canvas
    holder = ui("MainUpgrade", size=(0, 0))
    # In the top bar's second row, left of the progress bar: it never covers the island.
    button = ui("UpgradesButton", pos=(24, island.HUD_ROW2_CENTRE + 50), size=(100, 100),
                anchor=(0, 1), pivot=(0, 1),
                comps=[image("btn_upgrades", raycast=True), C("Animation", unscaledTime=True)])
    # The arrow points at it from its right, inside the bar (above it sit the coins).
    arrow = ui_arrow("Arrow", (80, 0), size=56)
    arrow.rot = (0, 0, -90)
    button.add(arrow)

    panel = ui("UpgradesPanel", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
               comps=[image(color="#00000080", raycast=True)])
    rows = table.get("upgrades") or default_upgrades(table)
    step = min(ROW_STEP, 1180 / max(len(rows), 1))
    height = min(ROW_HEIGHT, int(step) - 10)
    window = ui("Window", size=(900, 1440), comps=[image("panel_window", raycast=True)])
    title = label("Title", "UPGRADES", pos=(0, -40), size=(700, 100), fsize=66, bold=True,
                  anchor=(0.5, 1), pivot=(0.5, 1))
    window.add(title)
    close = ui("Close", pos=(-24, -24), size=(104, 104), anchor=(1, 1), pivot=(1, 1), comps=[
        image("btn_close", raycast=True),
        C("Button", onClick=[Binding(holder, "HideMainUpgradeMenu", component="MainUpgradePanel")])])
    all_done = label("AllUpgraded", "Everything is upgraded!", size=(760, 90), fsize=48,
                     color="#3d2b1f", bold=True, active=False)
    counters = {"customers": 0, "boxes": 0}
    row_nodes = [upgrade_row(table, scene, row, i, PANEL_ROWS_TOP - i * step, height, counters)
                 for i, row in enumerate(rows)]
    window.add(*row_nodes)
    window.add(all_done, close)
    # Bought rows leave the panel: the rest close up under the title and the window shrinks.
    window.comps.append(C("VerticalLayoutGroup", paddingTop=PANEL_PADDING_TOP,
                          paddingBottom=PANEL_PADDING_BOTTOM, spacing=step - height,
                          fitHeight=True, minHeight=420, ignore=[title, close]))
    panel.add(window)

    mask = ui("UpgradesMask", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
              comps=[image(color="#00000099", raycast=True)])
    first_arrow = tutorial_arrow("UpgradesFirstArrow", (82, island.HUD_ROW2_CENTRE + 100))

    button.comps.append(C(
        "Button", onPointerDown=[Binding(holder, "PointerDown", component="MainUpgradePanel")],
        onPointerUp=[Binding(holder, "PointerUp", component="MainUpgradePanel")],
        onPointerExit=[Binding(holder, "PointerExit", component="MainUpgradePanel")]))
    holder.comps.append(C(
        "MainUpgradePanel", mainUpgradePanel=panel, moneyManager=scene.game_manager,
        mainUpgradeContents=row_nodes, allUpgradedText=all_done, upgradeAvailableArrow=arrow,
        buttonAni=button, withFirstTutorial=tutorial, mainUpgradeButton=button,
        mainUpgradeMask=mask, firstArrow=first_arrow, firstUpgrade=row_nodes[0] if row_nodes
        else None))
    return holder, mask, button, first_arrow, panel


# ---- next island ----------------------------------------------------------------------------

def next_island_offer(table, scene, tutorial):
    """Moves the offer off its button (the tutorial hides the button) and completes it: the
    button's press, the panel's purchase button, the island picture's locked look, the hint,
    the reward and the tutorial's mask and arrow."""
    parts = scene.ui
    button = parts["next_island"]
    offer = button.comp("NextLevelPanel")
    button.comps.remove(offer)
    holder = ui("NextIslandOffer", size=(0, 0))
    parts["progress"].comp("MainProgression")["nextLevelPanel"] = holder

    button.comp("Image")["raycastTarget"] = True
    button.comps += [
        C("Button", onPointerDown=[Binding(holder, "PointerDown", component="NextLevelPanel")],
          onPointerUp=[Binding(holder, "PointerUp", component="NextLevelPanel")],
          onPointerExit=[Binding(holder, "PointerExit", component="NextLevelPanel")]),
        C("Animation", unscaledTime=True)]
    # The top bar's arrow becomes a popping, bobbing one.
    old_arrow = button.child("Arrow")
    button.children.remove(old_arrow)
    old_arrow.parent = None
    arrow = ui_arrow("Arrow", (0, 86))
    button.add(arrow)

    panel = parts["next_panel"]
    panel.child("Title").comps[0]["anchoredPosition"] = [0, 375]
    picture = panel.child("Picture")
    picture.comp("Image").update(sprite=table.get("next_picture", "island_next"),
                                 material="locked_island")
    picture.comps[0].update(anchoredPosition=[0, 140], sizeDelta=[360, 260])
    # Which island comes next, and how far this one has come (written by MainProgression).
    name = label("IslandName", table.get("next_title", ""), pos=(0, 298), size=(760, 64),
                 fsize=50, color="#3d2b1f", bold=True)
    levels = ui("Levels", pos=(0, -30), size=(560, 48))
    levels_fill = ui("Fill", size=(-10, -10), anchor=(0, 0), anchor_max=(1, 1), comps=[
        image("bar_fill", color="#6fd66f", fillMethod="Horizontal", fillAmount=0)])
    progression = parts["progress"].comp("MainProgression")
    levels_text = label("Count", f"0 / {progression['totalUpgradesCount']} levels",
                        size=(540, 44), fsize=30, bold=True)
    levels.add(ui("Back", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1),
                  comps=[image("bar_back")]), levels_fill, levels_text)
    progression.update(progressText=levels_text, progressFill=levels_fill)
    # One line, clear of the turning glow behind the reward's gem below it.
    hint = panel.child("Hint")
    hint.comps[0].update(anchoredPosition=[0, -88], sizeDelta=[800, 50])
    hint.comp("Text").update(text="Buy every level, then save up the price", fontSize=34)
    panel.add(name, levels)
    buy = ui("Buy", pos=(0, -365), size=(460, 150), comps=[
        image("btn_green_base", raycast=True),
        C("Button", onPointerDown=[Binding(holder, "PointerDownPurchase",
                                           component="NextLevelPanel")],
          onPointerUp=[Binding(holder, "PointerUpPurchase", component="NextLevelPanel")],
          onPointerExit=[Binding(holder, "PointerExitPurchase", component="NextLevelPanel")]),
        C("Animation")])
    top = ui("Top", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), comps=[image("btn_green_top")])
    price = label("Price", island.coin_text(table["next_level_cost"]), pos=(40, 6),
                  size=(300, 90), fsize=60, bold=True)
    top.add(ui("Coin", pos=(-130, 6), size=(76, 76), comps=[image("coin")]), price)
    buy.add(top)
    reward = ui("Reward", pos=(0, -205), size=(300, 70))
    reward.add(ui("Gem", pos=(-60, 0), size=(64, 64), comps=[image("gem")]),
               label("Amount", "+5", pos=(30, 0), size=(120, 70), fsize=48, bold=True,
                     color="#3d2b1f"))
    close = ui("Close", pos=(-24, -24), size=(104, 104), anchor=(1, 1), pivot=(1, 1), comps=[
        image("btn_close", raycast=True),
        C("Button", onClick=[Binding(holder, "HideNextLevelMenu", component="NextLevelPanel")])])
    panel.add(reward, buy, close)

    mask = ui("NextIslandMask", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
              comps=[image(color="#00000099", raycast=True)])
    first_arrow = tutorial_arrow("NextIslandFirstArrow", (912, island.HUD_ROW2_CENTRE + 100))

    watched_product = table.get("tutorial_station", table["stations"][0]["product"])
    watched = next(node for st, node in zip(table["stations"], scene.stations)
                   if st["product"] == watched_product)
    offer.update(upgradePriceText=price, buttonAni=button, upgradeButtonImage=buy,
                 upgradeButtonImage_Top=top, **BUTTON_SPRITES, buttonAni_Purchase=buy,
                 nextIslandImage=picture, upgradeAllText=hint, withFirstTutorial=tutorial,
                 nextLvButton=button, mainUpgradeMask=mask, firstArrow=first_arrow,
                 productionUpgrade=watched.ref(1), gemRewardAmount=5, upgradeAvailableArrow=arrow)
    holder.comps.append(offer)
    return holder, mask, first_arrow


# ---- the first island's guide ---------------------------------------------------------------

def tutorial_guide(table, scene, top, upgrades, upgrades_panel, offer):
    """The hand and the line of the first steps and of the two pausing tutorials, over the
    panels; neither takes taps, so what they point at stays tappable."""
    first = next((node for st, node in zip(table["stations"], scene.stations)
                  if st.get("first")), scene.stations[0])
    root = ui("TutorialGuide", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))
    hand = ui("Hand", size=(150, 150), comps=[image("hand_pointer")], active=False)
    caption = ui("Caption", size=(820, 110), comps=[image("panel_window")], active=False)
    line = label("Text", "", size=(780, 96), fsize=38, color="#3d2b1f", bold=True)
    caption.add(line)
    root.add(caption, hand)
    parts = scene.ui
    root.comps.append(C(
        "TutorialGuide", hand=hand, caption=caption, captionText=line, topBar=top,
        firstStation=first, moneyManager=scene.game_manager,
        mainUpgradePanel=upgrades, nextLevelPanel=offer,
        blockers=[parts["settings"], parts["next_panel"], upgrades_panel]))
    return root


# ---- the decorator --------------------------------------------------------------------------

def insert_after(parent, node, after_name):
    """Adds `node` to `parent` right after its child `after_name` (drawn above it)."""
    parent.add(node)
    parent.children.remove(node)
    at = next(i for i, c in enumerate(parent.children) if c.name == after_name)
    parent.children.insert(at + 1, node)


def decorate(table, scene):
    tutorial = table.get("first_tutorial", table["name"] == "GameScene")
    drag_camera(table, scene)
    for st in scene.stations:
        pop_in_world_arrow(st.child("Arrow"))
    for box in scene.worker_boxes:
        pop_in_world_arrow(box.child("Arrow"))
    crate_arrows(scene)

    upgrades, upgrades_mask, upgrades_button, upgrades_arrow, upgrades_panel = upgrade_panel(
        table, scene, tutorial)
    offer, offer_mask, offer_arrow = next_island_offer(table, scene, tutorial)
    canvas = scene.canvas
    # Drawn over the world and the menus, under the panels that cover everything: the masks
    # dim the island, the buttons they point at stay above them.
    for node, after in ((upgrades, "Bonus"), (offer, "MainUpgrade"),
                        (upgrades_mask, "NextIslandOffer"), (offer_mask, "UpgradesMask"),
                        (upgrades_arrow, "NextIslandMask"),
                        (offer_arrow, "UpgradesFirstArrow"),
                        (upgrades_panel, "NextIslandFirstArrow")):
        insert_after(canvas, node, after)
    # The top bar (with the upgrades and next-island buttons) above the tutorials' masks.
    top = canvas.child("TopBar")
    canvas.children.remove(top)
    top.parent = None
    insert_after(canvas, top, "NextIslandMask")
    top.add(upgrades_button)
    if tutorial:
        insert_after(canvas, tutorial_guide(table, scene, top, upgrades, upgrades_panel, offer),
                     "UpgradesPanel")

