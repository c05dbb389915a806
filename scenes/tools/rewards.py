"""The daily gift and the free spin, added to every island (an island decorator, see
island.DECORATORS): two buttons on the top bar, each with a dot while something is there to
collect, and the two panels they open over a dimmed world. What they pay follows the island's
price for the next island, so a later island's gifts are worth as much to its player as the
first island's are to a beginner:
    "next_level_cost": coins          the island's own table entry (required already)
"""

import math

from scenekit import Binding, C, image, label, ui

GIFT_SHARES = [0.02, 0.04, 0.06, 0.08, 0.15]  # of the next island's price, days 1 to 5
GIFT_GEMS = [1, 1, 2, 2, 5]
# The wheel's six wedges, counter-clockwise from the pointer: (share of the price, gems).
WHEEL = [(0.02, 0), (0, 1), (0.05, 0), (0.01, 0), (0, 3), (0.1, 0)]
WHEEL_RADIUS = 300   # canvas units of the drawn wheel
PRIZE_RADIUS = 190   # where each wedge's prize sits


def amount(table, share):
    """A share of the island's price, kept to two significant digits: 120, 2 400, 18 000."""
    value = table["next_level_cost"] * share
    if value <= 0:
        return 0
    digits = max(int(math.floor(math.log10(value))) - 1, 0)
    return int(round(value / 10 ** digits) * 10 ** digits)


def top_button(name, art, x, component):
    """A round button of the top bar that opens its panel: `component` sits on it."""
    button = ui(name, pos=(x, -20), size=(104, 104), anchor=(0, 1), pivot=(0, 1))
    button.comps += [image(art, raycast=True),
                     C("Button", onClick=[Binding(button, "Open", component=component)])]
    badge = ui("Badge", pos=(-2, -2), size=(38, 38), anchor=(1, 1), pivot=(0.5, 0.5),
               active=False, comps=[image("badge_dot")])
    button.add(badge)
    return button, badge


def window(name, size, title):
    """A panel over a dimmed world that catches every press, a window on it and its title."""
    panel = ui(name, size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), active=False,
               comps=[image(color="#000000b0", raycast=True)])
    win = ui("Window", size=size, comps=[image("panel_window", raycast=True)])
    win.add(label("Title", title, pos=(0, -56), size=(size[0] - 200, 90), fsize=64,
                  anchor=(0.5, 1), pivot=(0.5, 1), bold=True))
    panel.add(win)
    return panel, win


def close_button(owner, component):
    return ui("Close", pos=(-28, -28), size=(104, 104), anchor=(1, 1), pivot=(1, 1), comps=[
        image("btn_close", raycast=True),
        C("Button", onClick=[Binding(owner, "Close", component=component)])])


def green_button(name, caption, owner, component, method, pos):
    button = ui(name, pos=pos, size=(460, 170), anchor=(0.5, 0), pivot=(0.5, 0), comps=[
        image("btn_green_base", raycast=True),
        C("Button", onClick=[Binding(owner, method, component=component)])])
    top = ui("Top", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), comps=[image("btn_green_top")])
    top.add(label("Caption", caption, pos=(0, 8), size=(400, 90), fsize=60, bold=True))
    button.add(top)
    return button, top


def gift_panel(table, owner):
    panel, win = window("DailyGiftPanel", (960, 900), "DAILY GIFT")
    cards, coins, gems = [], [], []
    for d in range(5):
        card = ui(f"Day{d + 1}", pos=(-352 + d * 176, 70), size=(160, 300),
                  comps=[image("panel_menu")])
        coin_text = label("Coins", "0", pos=(0, -2), size=(150, 56), fsize=40, bold=True)
        gem_text = label("Gems", "+0", pos=(18, -110), size=(90, 50), fsize=36, bold=True,
                         color="#1f8a6c")
        card.add(label("Day", f"Day {d + 1}", pos=(0, 112), size=(150, 50), fsize=34,
                       color="#5b4636", bold=True),
                 ui("Coin", pos=(0, 58), size=(64, 64), comps=[image("coin")]),
                 coin_text,
                 ui("Gem", pos=(-40, -110), size=(52, 52), comps=[image("gem")]),
                 gem_text)
        win.add(card)
        cards.append(card)
        coins.append(coin_text)
        gems.append(gem_text)
    status = label("Status", "", pos=(0, -165), size=(860, 70), fsize=40, color="#5b4636")
    collect, collect_top = green_button("Collect", "COLLECT", owner, "DailyRewardPanel",
                                        "Collect", (0, 60))
    win.add(status, collect, close_button(owner, "DailyRewardPanel"))
    fields = dict(panel=panel, coinRewards=[amount(table, s) for s in GIFT_SHARES],
                  gemRewards=GIFT_GEMS, dayImages=cards, coinTexts=coins, gemTexts=gems,
                  statusText=status, collectButton=collect, collectImage=collect_top)
    return panel, fields


def spin_panel(table, owner):
    panel, win = window("FreeSpinPanel", (960, 1300), "FREE SPIN")
    wheel = ui("Wheel", pos=(0, 90), size=(2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS),
               comps=[image("spin_wheel")])
    texts = []
    for k, (share, gems) in enumerate(WHEEL):
        angle = 90 + k * 360 / len(WHEEL)
        x = PRIZE_RADIUS * math.cos(math.radians(angle))
        y = PRIZE_RADIUS * math.sin(math.radians(angle))
        prize = ui(f"Prize{k + 1}", pos=(round(x, 1), round(y, 1)), size=(150, 150))
        prize.rot = (0, 0, k * 360 / len(WHEEL))  # reads outwards from the wheel's centre
        icon = "gem" if gems else "coin"
        amount_text = label("Amount", "0", pos=(0, -34), size=(150, 56), fsize=44, bold=True)
        prize.add(ui("Icon", pos=(0, 30), size=(70, 70), comps=[image(icon)]), amount_text)
        wheel.add(prize)
        texts.append(amount_text)
    pointer = ui("Pointer", pos=(0, 90 + WHEEL_RADIUS - 20), size=(86, 90), pivot=(0.5, 0),
                 comps=[image("spin_pointer")])
    status = label("Status", "", pos=(0, -300), size=(860, 70), fsize=40, color="#5b4636")
    spin, spin_top = green_button("Spin", "SPIN", owner, "FreeSpinWheel", "Spin", (0, 50))
    win.add(wheel, pointer, status, spin, close_button(owner, "FreeSpinWheel"))
    fields = dict(panel=panel, wheel=wheel,
                  prizeCoins=[amount(table, share) for share, _ in WHEEL],
                  prizeGems=[gems for _, gems in WHEEL], prizeTexts=texts, statusText=status,
                  spinButton=spin, spinImage=spin_top)
    return panel, fields


def decorate(table, scene):
    """Adds the gift and spin buttons to the top bar and their panels to the canvas."""
    top = scene.canvas.child("TopBar")
    wallet = scene.game_manager
    gift, gift_badge = top_button("Gift", "btn_gift", 662, "DailyRewardPanel")
    spin, spin_badge = top_button("Spin", "btn_spin", 784, "FreeSpinWheel")
    gift_panel_node, gift_fields = gift_panel(table, gift)
    spin_panel_node, spin_fields = spin_panel(table, spin)
    gift.comps.append(C("DailyRewardPanel", moneyManager=wallet, badge=gift_badge,
                        **gift_fields))
    spin.comps.append(C("FreeSpinWheel", moneyManager=wallet, badge=spin_badge, **spin_fields))
    top.add(gift, spin)
    scene.canvas.add(gift_panel_node, spin_panel_node)
