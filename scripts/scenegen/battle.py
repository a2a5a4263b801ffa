"""The battle scene and the way into it from the play scene."""

import copy

from .common import *  # noqa: F401,F403

from .figure import SKIN_SUITS, SUIT_LOOKS, figure_prefab, spike_shell
from .widgets import PROMPT_BACKING, corner_control, sound_switch

BATTLE_SCENE = "WobbalonPlaBattle"
ARENA_HALF = 8.0  # the arena is a 16 m square with its top at y = 0
START_Z = 4.0  # the fighters start this far either side of the centre
BODY_Y = 0.97 + 0.02
# The referee's knock-backs are the same impulse on every body of a fighter, so light
# fighters fly tens of metres from one touch. Heavier fighters with more drag are thrown a few
# metres instead, and a fall has to be earned. The bar of 10 takes three dashes: a round is over
# at the third clean dash, or sooner when one of them throws the rival off.
FIGHTER_HEFT = 8.0
FIGHTER_DRAG = 2.0
TOUCH_DAMAGE = 1
DASH_DAMAGE = 4
# The spiky fighter's spikes stand out of its swollen bubble (1.1 m), and while they are out a
# touch throws the rival off on its own, harder than a plain touch and a little softer than a
# dash.
SPIKE_REACH = 2.6  # the play figure's spikes stretched this much: tips 1.35 m out
SPIKE_TIPS = 1.35
SPIKE_KNOCK = 150
# The spikes' reach sits on layers of its own that see only the other fighter: the sensors
# never take it for a body, and it costs nothing against the arena or its own figure.
PLAYER_SPIKE_LAYER = 11
RIVAL_SPIKE_LAYER = 12
SPIKE_DAMAGE = 2
# The rival's dash throws every body as the play figure's would, so on a fighter this heavy it
# barely moves; scaled up, and drawn early when the player comes within reach and stays a
# moment, it lands on a player who dawdles in front of it, and still loses to a sharp attack
# (the player's own dash wins a clash).
RIVAL_DASH_POWER = 10.0
RIVAL_DASH_REACH = 5.5  # metres between the bodies
RIVAL_DASH_WAIT = 10  # physics steps, its reaction
RIVAL_DASH_REST = 50  # physics steps between dashes at the least
DRIFTS = ((-1.45, -1.8), (1.45, 1.8), (-3.6, -4.4), (3.6, 4.4))
DRIFT_RADIUS = 1.0

# ------------------------------------------------------------------ the fighters


def _retype(o, enemy):
    """The play figure's components as the battle's, and the rival's layers for the enemy."""
    if enemy and "layer" in o:
        o["layer"] = {PLAYER_BUBBLE_LAYER: RIVAL_BUBBLE_LAYER,
                      PLAYER_LAYER: RIVAL_LAYER}.get(o["layer"], o["layer"])
    for c in o.get("components", []):
        if c["type"] == "Rigidbody" and not c.get("isKinematic"):
            c["mass"] = c["mass"] * FIGHTER_HEFT
            c["drag"] = FIGHTER_DRAG
        elif c["type"] == "PlayerController":
            c["type"] = "BattleController"
            c.pop("toBattle", None)
            # A battle bubble is no BoundController; the intro close-up has no place here.
            c.pop("bc", None)
            c.pop("cam2", None)
            c["isEnemy"] = 1 if enemy else 0
            c["rc"] = "/Figure"  # the opponent's side never looks its rig up
        elif c["type"] == "BoundController":
            c["type"] = "BoundControllerX"
            c["isEnemy"] = 1 if enemy else 0
            c["isSuiko"] = 1  # releasing the finger dashes
            if enemy:
                c.update(dashPower=RIVAL_DASH_POWER, dashReach=RIVAL_DASH_REACH,
                         dashWait=RIVAL_DASH_WAIT, dashRest=RIVAL_DASH_REST)
        elif c["type"] == "ChilSphere":
            c["type"] = "ChilSphereX"
            if enemy:
                c.pop("pc")
                c["isEnem"] = 1  # pops and regrows, kicks nobody
        elif c["type"] == "ChilToge":
            c.pop("pc")  # not read, and no PlayerController to point at here
    o["children"] = [_retype(ch, enemy) for ch in o.get("children", [])
                     if ch["name"] != "IntroCam"]
    if not o["children"]:
        del o["children"]
    for ch in o.get("children", []):
        if ch["name"] == "Comp":
            ch["active"] = False  # the confetti of a clear
    return o


def _wear_spikes(doc, bod, enemy):
    """The shell goes on its own object, so only a fighter that wears it runs it, and its
    reach strikes while the spikes are out (the rival's while its dash lasts)."""
    doc["components"] = [c for c in doc["components"] if c["type"] != "TogeController"]
    shell = next(ch for ch in bod["children"] if ch["name"] == "Spikes")
    shell.setdefault("components", []).append(
        comp("TogeControllerX", toge="/Figure/bod/Spikes", pc="/Figure", isBattle=1))
    layer = RIVAL_SPIKE_LAYER if enemy else PLAYER_SPIKE_LAYER
    bod["children"].append(obj("SpikeTips", layer=layer, components=[
        comp("SphereCollider", radius=SPIKE_TIPS, isTrigger=True),
        comp("SpikeStrike", shell="/Figure/bod/Spikes", isEnemy=1 if enemy else 0),
    ]))
    return [ch["name"] for ch in bod["children"]
            if ch["name"] in ("Spikes", "SpikeTips") or ch["name"].startswith("Toge")]


def fighter_prefab(enemy):
    """A fighter carries the parts of every skin that has its own, switched off; BattleSkin
    wears the right ones."""
    figure = figure_prefab(spiky=True, sphere=True,
                           spikes=spike_shell(reach=SPIKE_REACH, girth=1.6))
    doc = _retype(copy.deepcopy(figure), enemy)
    own = RIVAL_LAYER if enemy else PLAYER_LAYER
    bod = next(ch for ch in doc["children"] if ch["name"] == "bod")
    gear = {name: SPIKY_SKIN for name in _wear_spikes(doc, bod, enemy)}
    gear["Speed"] = SPHERE_SKIN
    for ch in bod["children"]:
        if ch["name"] in gear:
            ch["active"] = False
    # The sensor reaches a little past the bubble, so bubbles pressed together keep it
    # touching the other fighter; its own figure's layers are kept from it in the matrix.
    bod["children"].append(obj("Sensor", layer=own, components=[
        comp("SphereCollider", radius=1.0, isTrigger=True),
        comp("BattleContatct", isEnemy=1 if enemy else 0),
    ]))
    doc["components"].append(comp(
        "BattleSkin", isEnemy=1 if enemy else 0, suits=SKIN_SUITS,
        looks=["/Figure/" + p for p in SUIT_LOOKS],
        gear=["/Figure/bod/" + name for name in gear], gearSkins=list(gear.values())))
    return doc


def fighter(enemy):
    z = START_Z if enemy else -START_Z
    return {"prefab": "FighterEnemy" if enemy else "Fighter",
            "name": "Enemy" if enemy else "Player", "tag": "Enemy" if enemy else "Player",
            "position": [0, 0.02, z], "rotation": [0, 180 if enemy else 0, 0],
            "set": {".": {"BattleController": {"t1": "/Marker"} if enemy else
                          {"cam1": "/Chaser/MainCamera"}}}}


# ------------------------------------------------------------------ the arena


def _fall_volume(name, position, scale):
    return obj(name, tag="BFail", position=position, scale=scale,
               components=[comp("BoxCollider", isTrigger=True)])


def arena():
    h = ARENA_HALF
    parts = [
        obj("Floor", position=(0, -0.5, 0), components=[
            comp("BoxCollider", size=[2 * h, 1, 2 * h], friction=0.8, bounciness=0.2),
        ], children=[
            obj("Look", scale=(2 * h, 1, 2 * h), components=[
                renderer("cube", "TilesSummer")]),
        ]),
        # The centre circle and the two start marks.
        obj("Centre", position=(0, 0.005, 0), scale=(4, 0.005, 4), components=[
            renderer("cylinder", "#ffffff", castShadows=False)]),
        obj("CentreInner", position=(0, 0.011, 0), scale=(3.6, 0.005, 3.6), components=[
            renderer("cylinder", "#e8734a", castShadows=False)]),
    ]
    marks = [obj("StartMark", position=(0, 0.006, z), scale=(1.8, 0.005, 1.8),
                 components=[renderer("cylinder", colour, castShadows=False)])
             for z, colour in ((-START_Z, "#3d8bfd"), (START_Z, "#ff5d5d"))]
    parts.append(obj("StartMarks", children=marks))
    # A bright edge all round, flush with the floor, so the way out reads at a glance.
    for i, (x, z, sx, sz) in enumerate(((0, h - 0.2, 2 * h, 0.4), (0, -h + 0.2, 2 * h, 0.4),
                                        (h - 0.2, 0, 0.4, 2 * h), (-h + 0.2, 0, 0.4, 2 * h))):
        parts.append(obj("Edge%d" % i, position=(x, 0.008, z), scale=(sx, 0.01, sz),
                         components=[renderer("cube", "#ffd23f", castShadows=False)]))
    # Corner posts with lamps: looks only, a fighter can be knocked past them.
    for i, (x, z) in enumerate(((h, h), (-h, h), (h, -h), (-h, -h))):
        parts.append(obj("Post%d" % i, position=(x, 0.6, z), scale=(0.35, 0.6, 0.35),
                         components=[renderer("cylinder", "#2b2b35")]))
        parts.append(obj("Lamp%d" % i, position=(x, 1.35, z), scale=(0.5, 0.5, 0.5),
                         components=[renderer("sphere", "#fff3b0", castShadows=False)]))
    # Snow drifts to cross: soft, they lift a fighter a little and pop a speed sphere.
    for i, (x, z) in enumerate(DRIFTS):
        parts.append(obj("Drift%d" % i, tag="Snow", position=(x, 0.5, z), components=[
            comp("SphereCollider", radius=DRIFT_RADIUS, isTrigger=True),
        ], children=[
            look("cylinder", (2.2 * DRIFT_RADIUS, 0.01, 2.2 * DRIFT_RADIUS), "#d6e4f2",
                 position=(0, -0.49, 0), shadows=False),
            look("sphere", (2 * DRIFT_RADIUS, 0.6, 2 * DRIFT_RADIUS), "SnowBank",
                 position=(0, -0.5, 0)),
            look("sphere", (1.1 * DRIFT_RADIUS, 0.7, 1.3 * DRIFT_RADIUS), "SnowBank",
                 position=(0.25, -0.42, 0.15), rotation=(0, 30, 0)),
            look("sphere", (0.7 * DRIFT_RADIUS, 0.5, 0.6 * DRIFT_RADIUS), "SnowBank",
                 position=(-0.4, -0.4, -0.3), rotation=(0, -20, 0)),
        ]))
    # The plinth under the floor and the sea far below.
    parts.append(obj("Plinth", position=(0, -3, 0), scale=(2 * h - 1, 4, 2 * h - 1),
                     components=[renderer("cube", "Rock")]))
    parts.append(obj("Sea", position=(0, -9, 0), scale=(30, 1, 30),
                     components=[renderer("plane", "Sea", receiveShadows=False)]))
    # Fall-out volumes: one under everything, four walls a little outside the edges.
    out = h + 2.5
    parts += [
        _fall_volume("BFailBelow", (0, -6, 0), (80, 2, 80)),
        _fall_volume("BFailNorth", (0, 0, out), (2 * out, 16, 1)),
        _fall_volume("BFailSouth", (0, 0, -out), (2 * out, 16, 1)),
        _fall_volume("BFailEast", (out, 0, 0), (1, 16, 2 * out)),
        _fall_volume("BFailWest", (-out, 0, 0), (1, 16, 2 * out)),
    ]
    return obj("Arena", children=parts)


# ------------------------------------------------------------------ health bars and smoke


def health_bar(enemy):
    name = "EnemyHP" if enemy else "PlayerHP"
    z = START_Z if enemy else -START_Z
    colour = "#ff5d5d" if enemy else "#2ec27e"
    return obj(name, components=[comp("HPController", HPBar="/%s/Bar" % name,
                                      HPMeter="/%s/Bar/Meter" % name,
                                      isEnemy=1 if enemy else 0,
                                      readout=_readout_meter(enemy))], children=[
        obj("Bar", position=(0, BODY_Y + 1.05, z), rotation=(30, 0, 0), children=[
            obj("Back", scale=(1.7, 0.26, 0.04), components=[
                renderer("cube", "#1b1b24", castShadows=False)]),
            obj("Meter", position=(0, 0, -0.03), scale=(1.56, 0.16, 0.04), components=[
                renderer("cube", colour, castShadows=False),
                comp("Image", fillMethod="horizontal", raycastTarget=False),
                comp("FillScaler"),
            ]),
        ]),
    ])


def smoke(name, target):
    return obj(name, components=[
        comp("HitSmoke", target=target, ps="/%s" % name),
        comp("ParticleSystem", burst=40, rate=0, duration=0.8, lifetime=1.2, speed=4,
             spread=180, size=0.6, endSize=0.1, sprite="smoke",
             startColor=[0.9, 0.9, 0.95, 0.9], endColor=[1, 1, 1, 0]),
    ])


# ------------------------------------------------------------------ the screen

SIDES = ((False, "YOU", (0.24, 0.55, 0.99, 0.95), (0.3, 0.9, 0.55, 1)),
         (True, "RIVAL", (1, 0.36, 0.36, 0.95), (1, 0.84, 0.25, 1)))


def _readout_name(enemy):
    return "RivalHealth" if enemy else "YouHealth"


def _readout_meter(enemy):
    return "/Canvas/Health/%s/Track/Meter" % _readout_name(enemy)


def health_readout():
    """Both sides' health on the screen from the start to the end of the fight, where the
    match-up banner names them; the bars over the fighters only pop up at a hit."""
    full = comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    sides = []
    for enemy, words, colour, fill in SIDES:
        sides.append(obj(_readout_name(enemy), components=[
            rect((0.73 if enemy else 0.27, 0.815), (440, 170)),
            comp("Image", color=list(colour), sprite="pill", raycastTarget=False),
        ], children=[
            obj("Label", position=(0, 30, 0), components=[
                rect((0.5, 0.5), (400, 80)), label(words, 64)]),
            obj("Track", position=(0, -38, 0), components=[
                rect((0.5, 0.5), (340, 40)),
                comp("Image", color=[0.08, 0.09, 0.16, 0.85], sprite="pill",
                     raycastTarget=False),
            ], children=[obj("Meter", components=[
                rect((0.5, 0.5), (328, 28)),
                comp("Image", color=list(fill), sprite="pill",
                     fillMethod="horizontal", raycastTarget=False)])]),
        ]))
    return obj("Health", components=[full], children=sides)


def battle_canvas():
    full = comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    manager = "/BattleManager"
    return obj("Canvas", components=[comp("Canvas")], children=[
        obj("FJ", components=[
            full, comp("FloatingJoystick", handleRange=160, handle="/Canvas/Handle")]),
        obj("Handle", position=(540, 430, 0), components=[rect((0, 0), (10, 10))]),
        # The whole screen starts the battle; the referee takes it away once used.
        obj("StartButton", components=[
            full,
            comp("Button", onClick=[{"target": manager, "component": "BattleManager",
                                     "op": "StartBattle"}]),
        ]),
        obj("Prompt", components=[
            rect((0.5, 0.22), (760, 150)),
            comp("Image", color=list(PROMPT_BACKING), sprite="pill", raycastTarget=False),
        ], children=[obj("Label", components=[full, label("TAP TO FIGHT", 80)])]),
        # The title that shrinks away at the start.
        obj("Banner", components=[full], children=[
            obj("Title", components=[
                rect((0.5, 0.915), (500, 140)),
                label("BATTLE!", 110, (1, 0.85, 0.2, 1))]),
        ]),
        health_readout(),
        obj("WinText", components=[
            rect((0.5, 0.62), (980, 240)),
            label("YOU WIN!", 150, (1, 0.85, 0.2, 1))]),
        obj("LoseText", components=[
            rect((0.5, 0.62), (980, 240)),
            label("YOU LOSE", 150, (0.85, 0.9, 1, 1))]),
        corner_control("RestartButton", True, "RETRY", [
            {"target": manager, "component": "BattleManager", "op": "RestartBattle"}]),
        sound_switch(),
    ])


def battle_scene():
    objects = [
        obj("BattleManager", components=[
            comp("BattleManager", Player="/Player", Enemy="/Enemy", bs="/Canvas/Prompt",
                 winText="/Canvas/WinText", loseText="/Canvas/LoseText", cam1="/Chaser/WinCam",
                 cam2="/Chaser/LoseCam", b1="/Canvas/Banner", b2="/Arena/StartMarks",
                 StartButton="/Canvas/StartButton", hs="/PlayerSmoke", ehs="/EnemySmoke",
                 playerHP="/PlayerHP", enemyHP="/EnemyHP", touchDamage=TOUCH_DAMAGE,
                 dashDamage=DASH_DAMAGE, spikeKnock=SPIKE_KNOCK, spikeDamage=SPIKE_DAMAGE),
            comp("CameraImpulse", amplitude=0.3, duration=0.35, frequency=20),
        ]),
        obj("SoundController", components=[
            comp("AudioSource", clip=c) for c in
            ("crush", "splash", "burst", "paint", "air", "fire")] + [comp("SoundController")]),
        obj("Directional Light", position=(0, 20, 0), rotation=(55, -35, 0),
            components=[comp("Light", intensity=1.1)]),
        obj("RenderSettings", components=[comp("RenderSettings", skybox="SkySummer")]),
        obj("Chaser", position=(0, BODY_Y, -START_Z), components=[
            comp("ChaserControllerX", target="/Player/bod", bc="/Player/bod/Bubble"),
        ], children=[
            obj("MainCamera", tag="MainCamera", position=(0, 7.5, -9.5), rotation=(32, 0, 0),
                components=[comp("Camera", depth=1, fieldOfView=60, farClip=300)]),
            # The result cameras ride the rig too, so the player's fighter stays in the shot
            # wherever the last knock-back threw it: face on after a win, from high after a
            # loss.
            obj("WinCam", position=(1.5, 2.6, 6.0), rotation=(16, 195, 0),
                components=[comp("Camera", depth=3, fieldOfView=55, farClip=300)]),
            obj("LoseCam", position=(0, 11, -6), rotation=(55, 0, 0),
                components=[comp("Camera", depth=3, fieldOfView=55, farClip=300)]),
        ]),
        obj("Marker", position=(0, BODY_Y, 1.0)),
        arena(),
        fighter(False),
        fighter(True),
        health_bar(False),
        health_bar(True),
        smoke("PlayerSmoke", "/Player/bod"),
        smoke("EnemySmoke", "/Enemy/bod"),
        battle_canvas(),
    ]
    return {
        # Each fighter's sensor sees the other fighter and the fall-out volumes, never its own
        # figure; bubbles and limbs of one figure pass through each other as on the stages.
        "physics": {"gravity": [0, -9.81, 0],
                    "ignore": [[PLAYER_BUBBLE_LAYER, PLAYER_LAYER], [PLAYER_LAYER, PLAYER_LAYER],
                               [RIVAL_LAYER, RIVAL_BUBBLE_LAYER], [RIVAL_LAYER, RIVAL_LAYER]] +
                              [[spikes, other] for spikes, own in
                               ((PLAYER_SPIKE_LAYER, (PLAYER_BUBBLE_LAYER, PLAYER_LAYER)),
                                (RIVAL_SPIKE_LAYER, (RIVAL_LAYER, RIVAL_BUBBLE_LAYER)))
                               for other in (0, PLAYER_SPIKE_LAYER, RIVAL_SPIKE_LAYER) + own]},
        "objects": objects,
    }


def play_canvas_children():
    """Screen objects the play scene's canvas gets for the entry to battle."""
    button = "/Canvas/BattleButton"
    return [obj("BattleButton", components=[
        rect((0, 1), (190, 190), pivot=(-0.2, 2.25)),  # below the sound switch
        comp("Image", color=[1, 0.36, 0.3, 0.95], sprite="circle"),
        comp("Button", onClick=[
            {"target": button, "component": "ToBattleController", "op": "PunchScale"},
            {"target": button, "component": "ToBattleController", "op": "ToBattle"}]),
        comp("ToBattleController"),
    ], children=[obj("Label", components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0]),
        label("VS", 70, (1, 1, 1, 1))])])]


def scenes():
    """Scenes of the battle mode, as {name: document}."""
    return {BATTLE_SCENE: battle_scene()}


def prefabs():
    return {"Fighter": fighter_prefab(False), "FighterEnemy": fighter_prefab(True)}
