"""Coins, the result screen, the skin screens and the screen widgets of the play scene.

Screen objects are laid out from the canvas centre: every panel between the canvas and a
coin (or the counter's icon) stretches over its parent at local position zero, so a screen
object's world position is its offset from the centre in canvas units on both sides, and a
coin flying in world space lands on the icon."""

import math

from .common import *  # noqa: F401,F403
from .figure import SKIN, SKIN_SUITS, spike_shell

CANVAS = "/Canvas"
SCREENS = CANVAS + "/SkinCanvasController"
SKIN_SCREEN = SCREENS + "/SkinCanvas"
GET_PANEL = SCREENS + "/GetSkinCanvas"
STUDIO = "/SkinPlayers"

GOLD = (1, 0.8, 0.15, 1)
INK = (0.13, 0.16, 0.3, 1)
PANEL = (1, 1, 1, 0.94)
GREEN = (0.2, 0.75, 0.4, 1)
ORANGE = (1, 0.55, 0.15, 1)
DIM = (0.05, 0.07, 0.16, 0.55)

SKIN_NAMES = ["CLASSIC", "RED ROCKET", "SUNNY", "LEAF", "SPIKY", "BERRY", "SKY", "COCOA",
              "STEEL", "LEMON"]

# The skin screen's grid: two columns, five rows of entries (canvas offsets from the centre).
GRID_X = (-250, 250)
GRID_Y = (620, 360, 100, -160, -420)
CARD = (470, 250)

# The display figures stand in a studio far below the stages, seen by the studio's own
# camera; at this distance one canvas unit is STUDIO_K metres, so each figure stands inside
# its entry on the screen.
STUDIO_AT = (0, -400, 0)
STUDIO_DISTANCE = 10.0
STUDIO_K = STUDIO_DISTANCE * math.tan(math.radians(30)) / 960
DISPLAY_SCALE = 0.62


def full(**extra):
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0], **extra)


def at(x, y, w, h):
    """An element centred at (x, y) from its parent's centre."""
    return rect((0.5, 0.5), (w, h))


def element(name, x, y, w, h, components=(), children=None, active=None, scale=None):
    return obj(name, position=(x, y, 0), scale=scale, active=active,
               components=[at(x, y, w, h)] + list(components), children=children)


def image(color, sprite="round", raycast=False):
    return comp("Image", color=list(color), sprite=sprite, raycastTarget=raycast)


def veil(color):
    """A screen's backing: a control with no operation, so every tap that misses the
    screen's own controls stays with the screen instead of reaching the stage."""
    return [image(color, "", raycast=True), comp("Button", sound="")]


def screen_dim(name, panel, alpha=DIM[3]):
    """The dim over the whole screen behind a panel that pops by scale: it fades in whole
    instead of growing with the panel, and holds the taps only while the panel is up."""
    return obj(name, components=[full(), image(DIM[:3] + (0,), "", raycast=True),
                                 comp("Button", sound=""),
                                 comp("ScreenDim", panel=panel, alpha=alpha)])


def text(name, x, y, w, h, words, size, color=INK, outline=False):
    return element(name, x, y, w, h, [comp("Text", text=words, fontSize=size,
                                            color=list(color), outline=outline)])


def action(target, component, op, arg=None):
    a = {"target": target, "component": component, "op": op}
    if arg is not None:
        a["arg"] = arg
    return a


def control(name, x, y, w, h, words, color, actions, size=46, extra=()):
    return element(name, x, y, w, h, [image(color, "pill", raycast=True),
                                      comp("Button", onClick=actions)] + list(extra),
                   children=[text("Label", 0, 0, w, h, words, size, (1, 1, 1, 1), True)])


# ------------------------------------------------------------------ coins and the result

# The right-hand column under the restart control (offsets from the canvas centre), clear of
# the middle of the screen where the course runs off to its goal. The canvas is narrower on
# tall phones (about 966 wide at 9:20), so the column ends 450 from the centre.
COIN_PILL = (320, 682, 260, 100)
SKIN_BUTTON = (365, 515, 170, 170)


def coin_counter():
    x, y, w, h = COIN_PILL
    panel = element("CoinPanel", x, y, w, h, [image((0.1, 0.12, 0.25, 0.7), "pill")],
                    children=[
        element("TargetCoinPos", -w / 2 + 50, 0, 80, 80, [image(GOLD, "circle")], children=[
            text("Mark", 0, 0, 80, 80, "C", 48, (0.75, 0.5, 0.05, 1))]),
        text("CoinText", 40, 0, 180, 90, "0", 58, (1, 1, 1, 1), True),
    ])
    return obj("CoinManager", components=[
        full(), comp("CoinManager", coinText=CANVAS + "/CoinManager/CoinPanel/CoinText",
                     coinCanvas=CANVAS + "/CoinManager/CoinPanel"),
    ], children=[panel])


def result_screen():
    base = CANVAS + "/ResultManager/ResultCanvas"
    card = element("Card", 0, 120, 820, 760, [image(PANEL)], children=[
        text("Title", 0, 270, 760, 140, "STAGE CLEAR!", 96, GOLD, True),
        element("Coin", -150, 40, 150, 150, [image(GOLD, "circle")], children=[
            text("Mark", 0, 0, 150, 150, "C", 90, (0.75, 0.5, 0.05, 1))]),
        text("Next", 0, -260, 760, 80, "NEXT STAGE COMING UP", 40, (0.4, 0.45, 0.6, 1)),
    ])
    canvas = obj("ResultCanvas", components=[full()], children=[
        card,
        text("ResultText", 90, 160, 320, 160, "X100", 110, INK),
        element("GenPos", -150, 160, 10, 10),
    ])
    return obj("ResultManager", components=[
        full(), comp("ResultManager", resultCanvas=base, resultText=base + "/ResultText",
                     GenPos=base + "/GenPos"),
    ], children=[screen_dim("ResultDim", base), canvas])


def coin_prefab():
    return obj("CoinImg", components=[
        at(0, 0, 72, 72), image(GOLD, "circle"), comp("CoinImgMove"),
    ], children=[text("Mark", 0, 0, 72, 72, "C", 44, (0.75, 0.5, 0.05, 1))])


# ------------------------------------------------------------------ the skin screens

def entry_path(n):
    return SKIN_SCREEN + "/Entry%d" % n


# Each entry's figure is seen through a window in the screen: the screen is the studio's own
# colour everywhere else, so nothing of the stage's screen shows through.
WINDOW = (220, 240)
WINDOW_DX = -115
BACKDROP = "#5b6fd1"


def window_rect(n):
    return GRID_X[n % 2] + WINDOW_DX, GRID_Y[n // 2], WINDOW[0], WINDOW[1]


def screen_cover():
    """Opaque strips that tile the screen around the ten windows."""
    far = 2000
    color = hex_color(BACKDROP)
    w, h = WINDOW
    cols = sorted(x + WINDOW_DX for x in GRID_X)
    rows = sorted(GRID_Y, reverse=True)
    strips = [(-far, rows[0] + h / 2, far, far), (-far, -far, far, rows[-1] - h / 2)]
    for upper, lower in zip(rows, rows[1:]):
        strips.append((-far, lower + h / 2, far, upper - h / 2))
    for y in rows:
        edges = [-far] + [e for x in cols for e in (x - w / 2, x + w / 2)] + [far]
        for x0, x1 in zip(edges[0::2], edges[1::2]):
            strips.append((x0, y - h / 2, x1, y + h / 2))
    return [element("Cover%d" % i, (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0,
                    [image(color, "")]) for i, (x0, y0, x1, y1) in enumerate(strips)]


def skin_entry(n, x, y):
    """The card of one skin: its figure (drawn by the studio) in the window on the left, its
    name and control on the right. The rewarded-ad control covers the select control until
    the skin is owned."""
    wx, wy, ww, wh = window_rect(n)
    cx = x + 115
    children = [
        element("Window", wx - x, wy - y, ww, wh, [image((1, 1, 1, 0.12), "round")]),
        element("Card", cx - x, 0, 230, wh, [image(PANEL)]),
        text("Name", cx - x, 62, 220, 70, SKIN_NAMES[n], 34, INK),
        control("SkinSelect%d" % n, cx - x, -45, 200, 90, "USE", GREEN,
                [action("/SkinManager", "SkinManager", "ChangeSkinX", n),
                 action(SCREENS, "SkinCanvasController", "CloseSkin")],
                extra=[comp("SkinInUse", skin=n,
                            label=entry_path(n) + "/SkinSelect%d/Label" % n)]),
    ]
    if n != 0:
        children.append(control("SkinGet%d" % n, cx - x, -45, 200, 90, "AD: GET", ORANGE,
                                [action("/SkinManager", "SkinManager", "GetSkin", n)],
                                extra=[comp("SkinDesButton", skin=n)], size=40))
    return element("Entry%d" % n, x, y, CARD[0], CARD[1], [], children=children)


def skin_screen():
    entries = [skin_entry(n, GRID_X[n % 2], GRID_Y[n // 2]) for n in range(10)]
    return obj("SkinCanvas", components=[full()] + veil((0, 0, 0, 0)),
               children=screen_cover() + [
        text("Title", 0, 850, 900, 140, "SKINS", 110, (1, 1, 1, 1), True),
        text("Hint", 0, 772, 900, 60, "EVERY SKIN ROLLS ITS OWN WAY", 36, (1, 1, 1, 0.85), True),
    ] + entries + [
        control("SkinClose", 0, -655, 380, 110, "CLOSE", (0.35, 0.4, 0.6, 1),
                [action(SCREENS, "SkinCanvasController", "CloseSkin")], size=56),
    ])


def figure_icon(n):
    """The offered skin drawn flat: head, suit, arms and legs in its colours."""
    suit = hex_color(SKIN_SUITS[n])
    skin = hex_color(SKIN)
    parts = [
        element("LegL", -40, -150, 55, 150, [image(suit, "pill")]),
        element("LegR", 40, -150, 55, 150, [image(suit, "pill")]),
        element("ArmL", -115, 15, 50, 170, [image(suit, "pill")], scale=(1, 1, 1)),
        element("ArmR", 115, 15, 50, 170, [image(suit, "pill")]),
        element("Body", 0, 10, 170, 210, [image(suit, "round")]),
        element("Head", 0, 175, 140, 140, [image(skin, "circle")]),
        element("EyeL", -28, 185, 20, 28, [image((0.1, 0.1, 0.1, 1), "circle")]),
        element("EyeR", 28, 185, 20, 28, [image((0.1, 0.1, 0.1, 1), "circle")]),
    ]
    if n == SPIKY_SKIN:
        for i in range(8):
            a = i * math.pi / 4
            parts.insert(0, element("Spike%d" % i, 125 * math.sin(a), 10 + 150 * math.cos(a),
                                    34, 34, [image((0.85, 0.87, 0.9, 1), "circle")]))
    return obj("Figure", position=(0, 40, 0), components=[at(0, 40, 400, 420)], children=parts)


def get_skin_display(n):
    return obj("Offer%d" % n, components=[full()], children=[
        figure_icon(n),
        text("Name", 0, -215, 700, 80, SKIN_NAMES[n], 56, INK),
        control("GetSkinWatch%d" % n, 0, -330, 520, 120, "WATCH AD TO GET", ORANGE,
                [action("/SkinManager", "SkinManager", "GetSkin", n)], size=48),
    ])


def get_skin_panel():
    return obj("GetSkinCanvas", components=[full()], children=[
        # Opaque: it comes up over the result panel.
        element("Card", 0, 20, 800, 1100, [image(PANEL[:3] + (1,))]),
        text("Title", 0, 470, 760, 120, "NEW SKIN!", 100, GOLD, True),
    ] + [get_skin_display(n) for n in range(1, 10)] + [
        control("GetSkinClose", 0, -455, 320, 90, "NO THANKS", (0.55, 0.58, 0.7, 1),
                [action(SCREENS, "SkinCanvasController", "CloseGetSkin")], size=40),
    ])


# The play screen's controls, out of the way while the skin screen is up: they would show
# through the windows its figures are seen through.
HUD = ["LevelText", "CoinManager", "OutSkinButton", "SkinButton", "BattleButton",
       "RestartButton", "SoundToggle", "NetworkCheck", "StartButton"]


def skin_screens():
    fields = {"skin%d" % n: STUDIO + "/Entry%d" % n for n in range(10)}
    fields.update({"skin%dx" % n: GET_PANEL + "/Offer%d" % n for n in range(1, 10)})
    return obj("SkinCanvasController", components=[
        full(),
        comp("SkinCanvasController", SkinCanvas=SKIN_SCREEN, GetSkinCanvas=GET_PANEL,
             pcs=["/SkinManager/Skin%d" % n for n in range(10)], SkinPlayers=STUDIO,
             hud=[CANVAS + "/" + name for name in HUD], **fields),
    ], children=[skin_screen(), screen_dim("GetSkinDim", GET_PANEL, 0.35), get_skin_panel()])


def skin_button():
    path = CANVAS + "/SkinButton"
    opens = [action(path, "SkinButtonController", "Pushpochi"),
             action(SCREENS, "SkinCanvasController", "PopSkin"),
             action(CANVAS + "/OutSkinButton", "OutSkinButton", "OutSkin")]
    # Skins granted since the screen was last built lose their rewarded-ad control.
    opens += [action(entry_path(n) + "/SkinGet%d" % n, "SkinDesButton", "CheckDesthis")
              for n in range(1, 10)]
    return element("SkinButton", *SKIN_BUTTON, [
        image((1, 1, 1, 0.92), "circle", raycast=True),
        comp("Button", onClick=opens),
        comp("SkinButtonController", pochi=path + "/Dot"),
        comp("ButtonAnim", buto=path, ttype=1),
    ], children=[
        element("Head", 0, 28, 62, 62, [image(hex_color(SKIN), "circle")]),
        element("Body", 0, -30, 70, 60, [image(hex_color(SKIN_SUITS[1]), "round")]),
        text("Label", 0, -118, 220, 60, "SKINS", 40, (1, 1, 1, 1), True),
        element("Dot", 62, 62, 46, 46, [image((0.95, 0.2, 0.25, 1), "circle")], children=[
            text("Mark", 0, 0, 46, 46, "!", 34, (1, 1, 1, 1))]),
    ])


def skin_teaser():
    # A tag beside the skin button that opens the skin screen and shrinks away once a skin
    # screen has been opened from it or the button. It goes with the button: not before
    # level 7 (the teaser itself would be there from 6) and gone from 12.
    path = CANVAS + "/OutSkinButton"
    x, y, w, _ = SKIN_BUTTON
    # Clear of the button at the top of its pulse.
    return element("OutSkinButton", x - w / 2 - 150, y + 10, 250, 90, [
        image(ORANGE, "pill", raycast=True),
        comp("Button", onClick=[action(SCREENS, "SkinCanvasController", "PopSkin"),
                                action(path, "OutSkinButton", "OutSkin")]),
        comp("OutSkinButton", skinButton=path),
        comp("DesSkinProps", isText=1, Ikiti=12),
        comp("DesSkinProps", isText=0, Ikiti=7),
    ], children=[text("Label", 0, 0, 250, 90, "NEW SKINS!", 36, (1, 1, 1, 1), True)])


# ------------------------------------------------------------------ the studio

# The skin screen's cheer: arms flung up, legs apart, chin up.
ACTION_POSE = {"parameter": "isAction", "blend": 0.35, "limbs": {
    "armL": [0, 0, -90], "armR": [0, 0, 90],
    "legL": [0, 0, -16], "legR": [0, 0, 16],
    "head": [-12, 0, 0]}}


def display_figure(n):
    """A skin's figure for the skin screen: looks only, no bodies, so it stands and turns."""
    suit = SKIN_SUITS[n]
    parts = [
        look("cube", (0.46, 0.6, 0.28), suit, position=(0, 0.97, 0)),
        obj("head", position=(0, 1.49, 0), children=[
            look("sphere", (0.4, 0.4, 0.4), SKIN),
            face("face1", 1.2, (0.06, 0.02, 0.02)),
            face("face2", 0.3, (0.08, 0.07, 0.02)),
            face("face3", 0.6, (0.12, 0.035, 0.02)),
        ]),
    ]
    # Arms and legs hang from pivots at the shoulders and hips, so a pose can turn them.
    for side, sx in (("L", -1), ("R", 1)):
        parts.append(obj("arm" + side, position=(0.25 * sx, 1.18, 0), children=[
            look("capsule", (0.15, 0.3, 0.15), suit, position=(0.11 * sx, -0.18, 0),
                 rotation=(0, 0, -35 * sx)),
            look("sphere", (0.14, 0.12, 0.12), SKIN, position=(0.22 * sx, -0.4, 0)),
        ]))
        parts.append(obj("leg" + side, position=(0.12 * sx, 0.72, 0), children=[
            look("capsule", (0.17, 0.33, 0.17), suit, position=(0, -0.3, 0)),
            look("cube", (0.12, 0.08, 0.22), "#2b2b35", position=(0, -0.67, 0.05)),
        ]))
    parts.append(obj("Shell", position=(0, 0.9, 0), scale=(1.2, 1.2, 1.2), components=[
        renderer("sphere", "Bubble", castShadows=False, receiveShadows=False),
        comp("Spherify", percentage=100, radius=1.0),
    ]))
    components = [comp("SkinPlayerController", face1="head/face1", face2="head/face2",
                       face3="head/face3", sp1="Shell"),
                  comp("Animator", holdPose=False, poses=[ACTION_POSE])]
    if n == SPIKY_SKIN:
        spikes = spike_shell()
        spikes["position"] = [0, 0.97, 0]
        parts.append(spikes)
        components.append(comp("SkinTogeController", toge="Spikes"))
    # Turned to face the studio camera; the controller turns it from there.
    return obj("Figure", position=(0, 0, 0), rotation=(0, 180, 0),
               scale=(DISPLAY_SCALE,) * 3, components=components, children=parts)


def face(name, squash, mouth):
    def eye(x):
        return obj("Eye", position=(x, 0.03, 0.185), scale=(0.05, 0.05 * squash, 0.02),
                   components=[renderer("sphere", "#1b1b1b", castShadows=False)])
    return obj(name, children=[eye(-0.07), eye(0.07), obj("Mouth", position=(0, -0.08, 0.185),
                                                          scale=mouth, components=[
        renderer("sphere", "#7a1f1f", castShadows=False)])])


def studio():
    x0, y0, z0 = STUDIO_AT
    entries = []
    for n in range(10):
        wx, wy, _, wh = window_rect(n)
        cx, cy = wx, wy - wh / 2 + 22
        entries.append(obj("Entry%d" % n, position=(cx * STUDIO_K, cy * STUDIO_K, 0),
                           children=[
            display_figure(n),
            obj("Pedestal", position=(0, -0.04, 0), scale=(0.75, 0.08, 0.75),
                components=[renderer("cylinder", "#e8ecf5")]),
        ]))
    return obj("SkinPlayers", position=(x0, y0, z0), children=[
        obj("SkinCam", position=(0, 0, -STUDIO_DISTANCE), components=[
            comp("Camera", depth=10, fieldOfView=60, nearClip=0.3, farClip=60,
                 clearToSky=False, backgroundColor=[0.32, 0.42, 0.78, 1])]),
        obj("Backdrop", position=(0, 0, 6), scale=(40, 40, 0.2),
            components=[renderer("cube", BACKDROP, castShadows=False)]),
    ] + entries)


# ------------------------------------------------------------------ widgets

def widgets():
    return [
        # Narrow enough to stay between the corner controls on a tall phone's canvas.
        obj("LevelText", components=[rect((0.5, 0.93), (520, 120)),
                                     comp("Text", text="LEVEL1", fontSize=84,
                                          color=[1, 1, 1, 1]),
                                     comp("LevelText", level=CANVAS + "/LevelText")]),
        # The restart control pops in shortly after the stage comes up.
        obj("RestartUI", components=[
            comp("RestartUI", RestartButton=CANVAS + "/RestartButton"),
            comp("ActionsOnEnable", delay=1.0,
                 actions=[action(CANVAS + "/RestartUI", "RestartUI", "RestartDisp")]),
        ]),
        # The start prompt breathes instead of fading out, so it can always be read.
        obj("ButtonAnim", components=[
            comp("ButtonAnim", buto=CANVAS + "/StartButton/Prompt", ttype=1)]),
        obj("NetworkCheck", components=[full(), comp("NetworkCheck",
                                                     ne=CANVAS + "/NetworkCheck/Notice")],
            # Under the start prompt (anchored with it), where the banner would be: without a
            # connection there is none.
            children=[obj("Notice", position=(0, -150, 0), components=[
                rect((0.5, 0.2), (820, 100)), image((0.9, 0.2, 0.25, 0.9), "pill")],
                children=[text("Label", 0, 0, 820, 100, "NO INTERNET CONNECTION", 44,
                               (1, 1, 1, 1))])]),
    ]


def hex_color(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (1,)


def canvas_children():
    """Screen objects added to the play scene's canvas, drawn above the base controls."""
    # The counter sits over the result's dim, so the coins are seen arriving.
    return widgets() + [skin_teaser(), skin_button(), result_screen(), coin_counter(),
                        skin_screens()]


def scene_objects():
    return [studio()]


def prefabs():
    return {"CoinImg": coin_prefab()}


def result_actions():
    """What the clear of a figure wires: its confetti coming on pops the result panel."""
    return [action(CANVAS + "/ResultManager", "ResultManager", "ScaleResultCanvas")]
