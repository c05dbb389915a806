"""The templates both islands copy: customers, items, emojis and effects (scenes/templates/)."""

from scenekit import C, Node, shadow, sprite

PRODUCTS = ["Coconut", "Fish", "Milk", "Sashimi", "Icecream"]
PRODUCT_ART = ["coconut", "fish", "milk", "sashimi", "icecream"]


def item_name(product):
    return "Item_" + product


# ---- customers ------------------------------------------------------------------------------

def customer_animator(art):
    """Customers show one clip per state; the triggers come from CustomerControl."""
    states = [{"name": s, "clip": f"{art}_{s.lower()}"} for s in
              ("Walk", "Idle", "CarryIdle", "CarryWalk")]
    transitions = [{"from": "*", "to": s["name"], "trigger": s["name"]} for s in states]
    return C("Animator", controller=art, states=states, transitions=transitions,
             defaultState="Walk")


def walker(name, art):
    root = Node(name)
    body = sprite("Body", art, pos=(0, 0.95, 0), size=(1.3, 1.9),
                  comps=[customer_animator(art)])
    root.add(shadow(1.0), body,
             Node("Stack", pos=(0, 0.8, -0.55)),
             Node("Emoji", pos=(0, 2.4, 0)))
    root.comps = [
        C("NavMeshAgent", enabled=False, speed=3, acceleration=12, angularSpeed=0,
          stoppingDistance=0.1, radius=0.3, height=1.8),
        C("CustomerControl", agent=root, stackingPoint=root.child("Stack"), animator=body,
          emojiTransform=root.child("Emoji"), emojiHappyChance=0.4),
        C("SortingGroup", sortingOrder=0),
    ]
    return root


def boat(name, art):
    root = Node(name)
    body = sprite("Body", art, pos=(0, 0.7, 0), size=(2.4, 1.9),
                  comps=[customer_animator(art)])
    # The wake behind the boat: hidden while it waits at the pier, back when it sails off.
    wake = sprite("Wake", "boat_wake", pos=(0, 0.05, 0.4), size=(2.6, 1.6), flat=True,
                  color="#ffffffc0")
    root.add(wake, body,
             Node("Stack", pos=(0, 1.0, -0.7)),
             Node("Emoji", pos=(0, 2.5, 0)))
    root.comps = [
        C("NavMeshAgent", enabled=False, speed=3, acceleration=8, angularSpeed=0,
          stoppingDistance=0.1, radius=0.3, height=1.5),
        C("CustomerControl", agent=root, stackingPoint=root.child("Stack"), animator=body,
          emojiTransform=root.child("Emoji"), emojiHappyChance=0.5, spindrift=wake),
        C("SortingGroup", sortingOrder=0),
    ]
    return root


WALKERS = [("Customer_Walker_A", "customer_a"), ("Customer_Walker_B", "customer_b"),
           ("Customer_Walker_C", "customer_c"), ("Customer_Walker_D", "customer_d")]
BOATS = [("Customer_Boat_A", "boat_a"), ("Customer_Boat_B", "boat_b")]


def customer_templates():
    return [walker(n, a) for n, a in WALKERS] + [boat(n, a) for n, a in BOATS]


# ---- items ----------------------------------------------------------------------------------

# Base prices an item is labelled with (the simulation pays the station's price instead).
ITEM_PRICE = {"Coconut": 4, "Fish": 12, "Milk": 10, "Sashimi": 30, "Icecream": 80}


def item_templates():
    out = []
    for product, art in zip(PRODUCTS, PRODUCT_ART):
        out.append(Node(item_name(product), comps=[
            C("SpriteRenderer", sprite=art, size=[0.75, 0.75], sortingOrder=5),
            C("Product", price=ITEM_PRICE[product]),
        ]))
    return out


# ---- emojis ---------------------------------------------------------------------------------

GOOD_EMOJIS = [("Emoji_Happy", "emoji_happy"), ("Emoji_Love", "emoji_love"),
               ("Emoji_Yum", "emoji_yum"), ("Emoji_Wow", "emoji_wow")]
BAD_EMOJIS = [("Emoji_Angry", "emoji_angry"), ("Emoji_Sad", "emoji_sad"),
              ("Emoji_Sleepy", "emoji_sleepy")]

EMOJI_POP = {
    "name": "Ani_EmojiPop", "wrapMode": "Once",
    "curves": [
        {"property": "localScale", "curve": [[0, 0], [0.15, 1.25], [0.3, 1], [4.5, 1], [5, 0]]},
        {"property": "localPosition.y", "curve": [[0, 0], [5, 1.2]]},
    ]}


def emoji_templates():
    out = []
    for name, art in GOOD_EMOJIS + BAD_EMOJIS:
        out.append(Node(name, comps=[
            C("SpriteRenderer", sprite=art, size=[0.9, 0.9], sortingOrder=20),
            C("Animation", clip="Ani_EmojiPop", clips=[EMOJI_POP]),
        ]))
    return out


# ---- effects --------------------------------------------------------------------------------

MONEY_FLOAT = {
    "name": "Ani_MoneyFloat", "wrapMode": "Once",
    "curves": [
        {"property": "localPosition.y", "curve": [[0, 0], [1.6, 1.4]]},
        {"property": "localScale", "curve": [[0, 0.6], [0.15, 1.15], [0.3, 1]]},
        {"property": "color.a", "curve": [[0, 1], [1.2, 1], [1.9, 0]]},
    ]}


def effect_templates():
    smoke = Node("Smoke_Puff", comps=[
        C("ParticleSystem", playOnAwake=False, burstCount=14, duration=1, startLifetime=0.9,
          lifetimeVariation=0.3, startSpeed=2.6, speedVariation=0.5, startSize=0.8,
          sizeVariation=0.35, startColor="#fffaf0e0", startRotationRange=180, sprite="smoke",
          gravityModifier=-0.03, spreadAngle=85,
          sizeOverLifetime=[[0, 0.6], [1, 1.5]], alphaOverLifetime=[[0, 1], [1, 0]],
          sortingOrder=30),
    ])
    money = Node("MoneyText")
    money.comps = [
        C("MoneyEarnedEffect", amountText=money),
        C("TextMesh", text="0", fontSize=64, characterSize=0.1, color="#ffd23f",
          anchor="MiddleCenter", sortingOrder=40),
        C("Animation", clip="Ani_MoneyFloat", clips=[MONEY_FLOAT]),
    ]
    return [smoke, money]


def work_effect(art, pos):
    """Switched on by an output slot while it produces: a light stream of puffs or sparkles."""
    return Node("WorkEffect", pos=pos, comps=[
        C("ParticleSystem", enabled=False, playOnAwake=True, loop=True, burstCount=0,
          rateOverTime=5, duration=1, startLifetime=1.1, lifetimeVariation=0.3, startSpeed=1.2,
          speedVariation=0.4, startSize=0.45, sizeVariation=0.3, startColor="#ffffffd0",
          startRotationRange=180, sprite=art, gravityModifier=-0.02, spreadAngle=30,
          shapeRadius=0.3, sizeOverLifetime=[[0, 0.5], [1, 1.2]],
          alphaOverLifetime=[[0, 0], [0.2, 1], [1, 0]], sortingOrder=30),
    ])


def coin_burst(pos):
    """The coin burst of a customer point: a scene object whose copies play at its place."""
    return Node("CoinBurst", pos=pos, comps=[
        C("ParticleSystem", playOnAwake=False, burstCount=9, duration=0.5, startLifetime=0.8,
          lifetimeVariation=0.25, startSpeed=4.5, speedVariation=0.4, startSize=0.42,
          sizeVariation=0.2, sprite="coin", gravityModifier=1.2, spreadAngle=40,
          alphaOverLifetime=[[0, 1], [0.7, 1], [1, 0]], sortingOrder=35),
    ])
