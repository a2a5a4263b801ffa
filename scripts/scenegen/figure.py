"""The figure prefab, its effects, the junior and the ten skins."""

import math

from .common import *  # noqa: F401,F403

# ------------------------------------------------------------------ the figure

# The figure stands with its feet at y = 0 and faces +z; every body is a direct child of the
# root so the physics writes each pose straight into its own transform. Twelve bodies weigh
# 47 kg together: the start kick (20 on each body) then gives about 5 m/s, a release launch
# about 13 m/s, and the stick's 40 per step on the torso about 40 m/s² until the 15 m/s cap.
# Grippy, springy limbs make the spin pushes tumble the figure instead of sliding it.
BODY_DRAG = 0.35
BODY_ANGULAR_DRAG = 0.6
LIMB_BOUNCE = 0.5
LIMB_FRICTION = 0.9


def body(mass):
    return comp("Rigidbody", mass=mass, drag=BODY_DRAG, angularDrag=BODY_ANGULAR_DRAG)


def capsule(radius, height, direction):
    return comp("CapsuleCollider", radius=radius, height=height, direction=direction,
                friction=LIMB_FRICTION, bounciness=LIMB_BOUNCE)


def limb_detector():
    # Arms and legs slip through snow and halls they push against.
    return comp("FootHandDetection")


def box(size):
    return comp("BoxCollider", size=size, friction=LIMB_FRICTION, bounciness=LIMB_BOUNCE)


def cone(connected, anchor, axis, swing1, swing2, twist, swing_axis=(0, 1, 0)):
    return comp("ConeTwistJoint", connectedBody=connected, anchor=anchor, axis=axis,
                swingAxis=swing_axis, swing1=swing1, swing2=swing2, twist=twist)


def hinge(connected, anchor, axis, lower, upper):
    return comp("HingeJoint", connectedBody=connected, anchor=anchor, axis=axis,
                useLimits=True, lower=lower, upper=upper)



SKIN = "#ffd2b0"
SHOE = "#2b2b35"
BASE_SUIT = "#3d8bfd"


def spike_shell(reach=1.0, girth=1.0):
    """The spike shell around the torso: cones of steel pointing out in a ring and up and
    down. Its scale is what the shell animates (0.1 drawn in, 1 out), so the spikes carry no
    colliders; the spike children below do the touching. `reach` stretches the spikes out
    from the torso, `girth` thickens them."""
    spikes = []
    t = 0.07 * girth
    for i in range(8):
        yaw = i * 45.0
        a = math.radians(yaw)
        for y in (0.14, -0.12):
            spikes.append(obj("Spike", position=(math.sin(a) * 0.36 * reach, y,
                                                 math.cos(a) * 0.3 * reach),
                              rotation=(90, yaw + (22.5 if y < 0 else 0), 0),
                              scale=(t, 0.16 * reach, t),
                              components=[renderer("capsule", "#d9dde6")]))
    for y in (0.42, -0.42):
        spikes.append(obj("Spike", position=(0, y * reach, 0), scale=(t, 0.16 * reach, t),
                          components=[renderer("capsule", "#d9dde6")]))
    return obj("Spikes", scale=(1, 1, 1), children=spikes)


def spike_children():
    # Small balls inside the torso box: they join its body without changing how it collides,
    # and each one throws a "Fire" when it runs into snow or a hall.
    out = []
    for i, p in enumerate(((0.12, 0.2, 0.08), (-0.12, 0.2, 0.08), (0.12, -0.2, -0.08),
                           (-0.12, -0.2, -0.08))):
        out.append(obj("Toge%d" % (i + 1), position=p, layer=PLAYER_LAYER, components=[
            comp("SphereCollider", radius=0.05, friction=LIMB_FRICTION,
                 bounciness=LIMB_BOUNCE),
            comp("ChilToge", pc="/Figure"),
        ]))
    return out


def speed_sphere():
    """The speed sphere on the figure's back: snow and halls pop it for a kick forward, and
    it grows back. Its ball sits mostly inside the torso so the figure collides as before."""
    return obj("Speed", position=(0, 0.12, -0.1), scale=(0.3, 0.3, 0.3), layer=PLAYER_LAYER,
               components=[comp("SphereCollider", radius=0.5, friction=LIMB_FRICTION,
                                bounciness=LIMB_BOUNCE),
                           renderer("sphere", "#7fdcff", castShadows=False),
                           comp("ChilSphere", pc="/Figure")])


def figure_prefab(spiky=False, sphere=False, spikes=None):
    """The figure; `spikes` replaces the spike shell's default layout when spiky."""
    suit = BASE_SUIT
    children = []

    # Torso and pelvis are one body; the bubble rides on it as the one kinematic body.
    bubble = obj("Bubble", layer=PLAYER_BUBBLE_LAYER, components=[
        comp("Rigidbody", mass=1, isKinematic=True, useGravity=False),
        comp("SphereCollider", radius=0.8, friction=0.3, bounciness=0.6),
        comp("BoundController", rc="/Figure", pc="/Figure", sp1="/Figure/bod/Bound/Shell",
             isSkin=0, isSuiko=0, airLoc="/Figure/bod/AirLoc", smoke="/Figure/bod/Smoke",
             headhead="/Figure/head",
             lhc="/Figure/handL", rhc="/Figure/handR", lfc="/Figure/llegL/footL",
             rfc="/Figure/llegR/footR", lac="/Figure/larmL", rac="/Figure/larmR",
             lufc="/Figure/ulegL", rufc="/Figure/ulegR", la="/Figure/uarmL",
             ra="/Figure/uarmR", lu="/Figure/llegL", ru="/Figure/llegR"),
    ])
    # The player scales "Bound" from 0.002 up to 0.01, so its shell is authored 100 times
    # larger; the spherify percentage then swells it from a snug ball (0.55 m radius) to a
    # 1.1 m one while the finger is down.
    shell = obj("Shell", scale=(110, 110, 110), components=[
        renderer("sphere", "Bubble", castShadows=False, receiveShadows=False),
        comp("Spherify", percentage=100, radius=1.0),
    ])
    bound = obj("Bound", position=(0, 0.05, 0), scale=(0.01, 0.01, 0.01), children=[shell])
    children.append(obj("bod", position=(0, 0.97, 0), layer=PLAYER_LAYER, components=[
        body(12),
        box((0.46, 0.6, 0.28)),
    ], children=[
        look("cube", (0.46, 0.6, 0.28), suit),
        bubble,
        bound,
        obj("AirLoc", position=(0, -0.2, -0.35)),
        obj("Smoke", components=[comp(
            "ParticleSystem", burst=24, rate=0, duration=0.6, lifetime=0.9, speed=2.5,
            spread=180, size=0.35, endSize=0.05, sprite="smoke",
            startColor=[0.95, 0.95, 1, 0.8], endColor=[1, 1, 1, 0])]),
        obj("Start", components=[comp(
            "ParticleSystem", burst=30, rate=0, duration=0.5, lifetime=0.8, speed=4,
            spread=180, size=0.25, endSize=0.02, sprite="star",
            startColor=[1, 0.9, 0.3, 1], endColor=[1, 1, 1, 0])]),
    ] + ([spikes or spike_shell()] + spike_children() if spiky else [])
      + ([speed_sphere()] if sphere else [])))

    def eye(x, squash):
        return obj("Eye", position=(x, 0.03, 0.185), scale=(0.05, 0.05 * squash, 0.02),
                   components=[renderer("sphere", "#1b1b1b", castShadows=False)])

    def mouth(scale, mesh="sphere"):
        return obj("Mouth", position=(0, -0.08, 0.185), scale=scale,
                   components=[renderer(mesh, "#7a1f1f", castShadows=False)])

    children.append(obj("head", position=(0, 1.49, 0), layer=PLAYER_LAYER, components=[
        body(4),
        comp("SphereCollider", radius=0.2, friction=LIMB_FRICTION, bounciness=LIMB_BOUNCE),
        cone("/Figure/bod", (0, -0.2, 0), (0, 1, 0), 35, 35, 40, swing_axis=(1, 0, 0)),
    ], children=[
        look("sphere", (0.4, 0.4, 0.4), SKIN),
        obj("face1", children=[eye(-0.07, 1.2), eye(0.07, 1.2), mouth((0.06, 0.02, 0.02))]),
        obj("face2", children=[eye(-0.07, 0.3), eye(0.07, 0.3), mouth((0.08, 0.07, 0.02))]),
        obj("face3", children=[eye(-0.07, 0.6), eye(0.07, 0.6),
                               mouth((0.12, 0.035, 0.02), "cube")]),
    ]))

    # Arms hang forty degrees below the shoulder line in the idle pose; each arm body's local
    # x runs along it, outwards on the right, inwards on the left.
    drop = math.radians(40)
    for side, sx in (("L", -1), ("R", 1)):
        tilt = 40 if sx < 0 else -40

        def along(dist):
            return (0.25 * sx + sx * dist * math.cos(drop), 1.22 - dist * math.sin(drop), 0)

        children.append(obj("uarm" + side, position=along(0.16), rotation=(0, 0, tilt),
                            layer=PLAYER_LAYER, components=[
            body(2.5), capsule(0.075, 0.32, 0), limb_detector(),
            cone("/Figure/bod", (-0.16 * sx, 0, 0), (sx, 0, 0), 80, 80, 45,
                 swing_axis=(0, 0, 1)),
        ], children=[look("capsule", (0.15, 0.16, 0.15), suit, rotation=(0, 0, 90))]))
        elbow = (-110, 5) if sx > 0 else (-5, 110)
        children.append(obj("larm" + side, position=along(0.47), rotation=(0, 0, tilt),
                            layer=PLAYER_LAYER, components=[
            body(2), capsule(0.065, 0.3, 0), limb_detector(),
            hinge("/Figure/uarm" + side, (-0.15 * sx, 0, 0), (0, 1, 0), *elbow),
        ], children=[look("capsule", (0.13, 0.15, 0.13), SKIN, rotation=(0, 0, 90))]))
        children.append(obj("hand" + side, position=along(0.69), rotation=(0, 0, tilt),
                            layer=PLAYER_LAYER, components=[
            body(1), box((0.14, 0.09, 0.11)),
            cone("/Figure/larm" + side, (-0.07 * sx, 0, 0), (sx, 0, 0), 40, 40, 30,
                 swing_axis=(0, 0, 1)),
        ], children=[look("sphere", (0.15, 0.1, 0.12), SKIN)]))

        x = 0.12 * sx
        children.append(obj("uleg" + side, position=(x, 0.5, 0), layer=PLAYER_LAYER,
                            components=[
            body(5), capsule(0.09, 0.36, 1), limb_detector(),
            cone("/Figure/bod", (0, 0.18, 0), (0, -1, 0), 70, 35, 25, swing_axis=(1, 0, 0)),
        ], children=[look("capsule", (0.18, 0.18, 0.18), suit)]))
        # The foot is part of the lower leg's body: one body fewer per leg for the solver.
        children.append(obj("lleg" + side, position=(x, 0.21, 0), layer=PLAYER_LAYER,
                            components=[
            body(5), capsule(0.075, 0.26, 1), limb_detector(),
            hinge("/Figure/uleg" + side, (0, 0.13, 0), (1, 0, 0), -5, 120),
        ], children=[
            look("capsule", (0.15, 0.13, 0.15), suit),
            obj("foot" + side, position=(0, -0.15, 0.05), layer=PLAYER_LAYER,
                components=[box((0.12, 0.08, 0.22))],
                children=[look("cube", (0.12, 0.08, 0.22), SHOE)]),
        ]))

    # The idle view, from ahead and to the left; the run switches it off after 60 steps and
    # the rig's camera shows. It stands well beyond where the start kick lays the figure down
    # (about 2.5 m on) and aims between there and the start, so the figure stays in frame.
    # Turned and widened enough that the figure stands whole in the middle of the picture,
    # arms and all, with the junior lying beside it on the first stage.
    children.append(obj("IntroCam", position=(-2.0, 2.2, 7.0), rotation=(13, 163, 0),
                        components=[comp("Camera", depth=2, fieldOfView=46)]))
    # Confetti shown on clear; a scene wires what else the clear brings up (the result panel)
    # to its coming on.
    children.append(obj("Comp", position=(0, 2.5, 0), components=[comp(
        "ParticleSystem", playOnAwake=True, burst=60, rate=20, duration=1.5, lifetime=1.6,
        speed=5, spread=60, size=0.22, endSize=0.1, gravity=4, sprite="star",
        startColor=[1, 0.85, 0.2, 1], endColor=[1, 0.3, 0.6, 0.2]),
        comp("ActionsOnEnable", delay=0.2)]))

    spiky_parts = [comp("TogeController", toge="/Figure/bod/Spikes", pc="/Figure")] if spiky else []
    return obj("Figure", tag="Player", position=(0, 0.02, 0), components=spiky_parts + [
        comp("PlayerController", Bound="/Figure/bod/Bound", bod="/Figure/bod",
             sp1="/Figure/bod/Bound/Shell", face1="/Figure/head/face1",
             face2="/Figure/head/face2", face3="/Figure/head/face3",
             cam2="/Figure/IntroCam", ps="/Figure/bod/Start", Comp="/Figure/Comp",
             bc="/Figure/bod/Bubble", isSkin=0,
             lhc="/Figure/handL", rhc="/Figure/handR", lfc="/Figure/llegL/footL",
             rfc="/Figure/llegR/footR", lac="/Figure/larmL", rac="/Figure/larmR",
             lufc="/Figure/ulegL", rufc="/Figure/ulegR", la="/Figure/uarmL",
             ra="/Figure/uarmR", lu="/Figure/llegL", ru="/Figure/llegR"),
        comp("Ragcontroller", bound="/Figure/bod/Bubble", bod="/Figure/bod",
             head="/Figure/head", foot="/Figure/llegR", rhand="/Figure/handR",
             lhand="/Figure/handL"),
        comp("Animator"),
    ], children=children)


def fire_prefab():
    # Sparks thrown by a spike running into snow; gone after 80 steps.
    return obj("Fire", components=[
        comp("ParticleSystem", playOnAwake=True, burst=26, rate=40, duration=0.35,
             lifetime=0.6, speed=3.2, speedRandom=0.5, spread=35, size=0.32, endSize=0.04,
             sprite="spark", additive=True, gravity=-2.0, drag=1.0,
             startColor=[1, 0.78, 0.2, 1], endColor=[0.95, 0.2, 0.05, 0]),
        comp("DestroyerBall"),
    ])


def air_out_prefab():
    # A puff of air behind the figure; it stays (spent) until the next scene load.
    return obj("AirOut", components=[comp("AirOutController"), comp(
        "ParticleSystem", burst=18, rate=30, duration=0.4, lifetime=0.7, speed=5, spread=25,
        size=0.3, endSize=0.05, sprite="smoke", drag=1.5,
        startColor=[1, 1, 1, 0.85], endColor=[0.9, 0.95, 1, 0])])


def junior_figure(position):
    """A half-size figure for the junior: six bodies, limp from the start."""
    suit = "#ff9f1c"

    def jbody(mass):
        return comp("Rigidbody", mass=mass, drag=BODY_DRAG, angularDrag=BODY_ANGULAR_DRAG)

    # The shell is a small ball tucked in the torso at rest; at the junior's ceiling of 40
    # the spherify has swollen it to about 0.7 m round the torso.
    shell = obj("Shell", scale=(0.3, 0.3, 0.3), components=[
        renderer("sphere", "Bubble", castShadows=False, receiveShadows=False),
        comp("Spherify", percentage=100, radius=5.5),
    ])
    bubble = obj("Bubble", layer=JUNIOR_BUBBLE_LAYER, components=[
        comp("Rigidbody", mass=1, isKinematic=True, useGravity=False),
        comp("SphereCollider", radius=0.5, friction=0.3, bounciness=0.6),
        comp("JuniorController", rc="../..", sp1="../Shell"),
    ])
    children = [
        obj("bod", position=(0, 0.5, 0), layer=JUNIOR_LAYER, components=[
            jbody(4), box((0.24, 0.3, 0.16))], children=[
            look("cube", (0.24, 0.3, 0.16), suit), bubble, shell]),
        obj("head", position=(0, 0.77, 0), layer=JUNIOR_LAYER, components=[
            jbody(1.5),
            comp("SphereCollider", radius=0.12, friction=LIMB_FRICTION, bounciness=LIMB_BOUNCE),
            cone("../bod", (0, -0.12, 0), (0, 1, 0), 35, 35, 40, swing_axis=(1, 0, 0)),
        ], children=[look("sphere", (0.24, 0.24, 0.24), SKIN)]),
    ]
    for side, sx in (("L", -1), ("R", 1)):
        children.append(obj("arm" + side, position=(sx * 0.24, 0.58, 0), layer=JUNIOR_LAYER,
                            components=[
            jbody(0.8), capsule(0.045, 0.26, 0),
            cone("../bod", (-0.12 * sx, 0, 0), (sx, 0, 0), 80, 80, 45, swing_axis=(0, 0, 1)),
        ], children=[look("capsule", (0.09, 0.13, 0.09), suit, rotation=(0, 0, 90))]))
        children.append(obj("leg" + side, position=(sx * 0.07, 0.2, 0), layer=JUNIOR_LAYER,
                            components=[
            jbody(1.5), capsule(0.055, 0.32, 1),
            cone("../bod", (0, 0.16, 0), (0, -1, 0), 70, 35, 25, swing_axis=(1, 0, 0)),
        ], children=[look("capsule", (0.11, 0.16, 0.11), suit)]))
    return obj("Junior", position=position, components=[
        comp("Ragcontroller", isJunior=1, bound="bod/Bubble", bod="bod", head="head",
             foot="legR", rhand="armR", lhand="armL"),
    ], children=children)



SKIN_SUITS = ["#3d8bfd", "#ff5d5d", "#ffb000", "#2ec27e", "#9b5de5",
              "#f15bb5", "#00bbf9", "#8d6e63", "#555b6e", "#fee440"]
SUIT_LOOKS = ["bod/Look", "uarmL/Look", "uarmR/Look", "ulegL/Look", "ulegR/Look",
              "llegL/Look", "llegR/Look"]


def skin(n):
    s = {
        ".": {"PlayerController": {"isSkin": n, "cam1": "/Chaser/MainCamera",
                                   "cam3": "/Chaser/ClearCam", "rt": "/Canvas/RestartButton"}},
        "bod/Bubble": {"BoundController": {"isSkin": n, "water": "/Canvas/Water"}},
    }
    for path in SUIT_LOOKS:
        s[path] = {"MeshRenderer": {"material": SKIN_SUITS[n]}}
    from . import meta
    s["Comp"] = {"ActionsOnEnable": {"actions": meta.result_actions()}}
    prefab = {SPIKY_SKIN: "FigureSpiky", SPHERE_SKIN: "FigureSphere"}.get(n, "Figure")
    o = {"prefab": prefab, "name": "Skin%d" % n,
         "set": s}
    if n != 0:
        o["active"] = False  # the catalogue switches the stored skin on
    return o

