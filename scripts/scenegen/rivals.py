"""Rivals on the stages: the roster, rival figures and knock-over figures.

The nine rivals sit inactive under "Rivals" at the top of the scene, shared by every stage.
Each stage carries its own "EnemyManager" with the ten start positions that fit its course;
only the active stage's manager wakes, so the positions always follow the stage shown."""

import copy
import math

from .common import *  # noqa: F401,F403

from .figure import (SKIN_SUITS, SUIT_LOOKS, SPIKY_SKIN, body, capsule, box, cone,
                     figure_prefab, look, SKIN)

ROSTER = 9
# Where the first rival stands on levels 2 and 3, which never move it: beside the player,
# a little behind.
FIRST_RIVAL_AT = (-2.4, 0.02, -1.5)
# The skins the rivals wear, in roster order: every one but the player's first.
RIVAL_SKINS = [1, 2, 3, 4, 5, 6, 7, 8, 9]
# Stages with knock-over figures standing along the course.
KNOCK_OVER_STAGES = (2, 4, 6, 8, 10, 12)


class RivalPieces:
    """Course pieces for rivals; mixed into `Course`."""

    def finish_rivals(self):
        """Runs as the stage is built, after every piece is laid."""
        names = ["/Rivals/Rival%d" % (i + 1) for i in range(ROSTER)]
        self.pieces.append(obj("EnemyManager", components=[
            comp("EnemyManager", enemys=names, Poses=[list(p) for p in self._rival_poses()],
                 segment="", PosesX=[]),
        ]))
        if self.number in KNOCK_OVER_STAGES:
            for i, p in enumerate(self._knock_over_spots()):
                self.pieces.append(knock_over_figure("KnockOver%d" % (i + 1), p, i))

    def _floors(self):
        """(x0, x1, z0, z1, top) of each flat floor slab, in course order."""
        out = []
        for p in self.pieces:
            if not p["name"].startswith("Floor") or any(p.get("rotation") or []):
                continue
            (x, y, z), (w, t, length) = p["position"], p["scale"]
            out.append((x - w / 2, x + w / 2, z - length / 2, z + length / 2, y + t / 2))
        return out

    def _clear_of(self):
        """Spots already taken near the start: the figure, the junior, a skateboard."""
        spots = [(0.0, 0.0)]
        for p in self.pieces:
            if p["name"].startswith(("Junior", "Skateboard")):
                spots.append((p["position"][0], p["position"][2]))
        return spots

    def _rival_poses(self):
        """Ten spots on the start floor around and behind the figure, clear of whatever else
        stands there; rivals start with the player and chase it from there."""
        floors = [f for f in self._floors() if f[2] <= 0.0 <= f[3]] or [(-5, 5, -8, 4, 0.0)]
        x0, x1, z0, z1, top = floors[0]
        zs = [z0 + 1.5 + (min(z1 - 1.0, 3.0) - z0 - 1.5) * k / 2 for k in range(3)]
        width = x1 - x0
        xs = [x0 + width * f for f in (0.16, 0.33, 0.67, 0.84)]
        taken = self._clear_of()
        poses = []
        for z in zs:
            for x in xs:
                if all(math.hypot(x - sx, z - sz) > 2.0 for sx, sz in taken):
                    poses.append((x, top + 0.02, z))
        # Rows nearer the start platform's back edge, should the clear spots run short.
        z = z0 + 0.8
        for x in xs * 3:
            if len(poses) >= 10:
                break
            poses.append((x, top + 0.02, z))
            z += 0.01
        return [r(list(p)) for p in poses[:10]]

    def _knock_over_spots(self):
        """Two or three figures on long flat stretches past the start, off the middle line."""
        spots = []
        # The last slab carries the goal.
        for x0, x1, z0, z1, top in self._floors()[:-1]:
            if z0 < 10 or z1 - z0 < 10 or len(spots) >= 3:
                continue
            side = 1 if len(spots) % 2 == 0 else -1
            spots.append(((x0 + x1) / 2 + side * (x1 - x0) * 0.22, top, (z0 + z1) / 2))
        return spots


# ------------------------------------------------------------------ the rival figure

def _retarget(node, old, new):
    """Rewrites references inside the prefab from its old root name to the new one."""
    if isinstance(node, dict):
        return {k: _retarget(v, old, new) for k, v in node.items()}
    if isinstance(node, list):
        return [_retarget(v, old, new) for v in node]
    if isinstance(node, str) and node.startswith("/%s/" % old):
        return "/%s/%s" % (new, node[len(old) + 2:])
    if node == "/" + old:
        return "/" + new
    return node


def _walk(node):
    yield node
    for c in node.get("children", []):
        yield from _walk(c)


# The player's components a rival has no use for: its spikes throw fire for the player only.
PLAYER_ONLY = {"ChilToge", "TogeController"}


# A rival's joints take part in four of the solver's six rounds: nobody looks at a rival's
# elbow closely, and its twelve bodies cost what the player's do.
RIVAL_JOINT_ROUNDS = 4


def _capsule_as_box(c):
    """A rival's limb as a box of its capsule's extents: box pairs collide for about a third
    less than capsule pairs, and a rival's limbs hit each other and the course all the time."""
    d = 2 * c["radius"]
    size = [d, d, d]
    size[c.get("direction", 1)] = max(c["height"], d)
    return comp("BoxCollider", size=r(size), friction=c["friction"], bounciness=c["bounciness"])


def rival_prefab(spiky=False):
    """The player's figure turned rival: the chase AI in place of the stick, the rival's
    bubble, layers 7 and 8, no intro camera, no confetti."""
    f = _retarget(copy.deepcopy(figure_prefab(spiky=spiky)), "Figure", "Rival")
    f["name"] = "Rival"
    f.pop("tag", None)
    f["children"] = [c for c in f["children"] if c["name"] not in ("IntroCam", "Comp")]
    for node in _walk(f):
        if node.get("layer") == PLAYER_BUBBLE_LAYER:
            node["layer"] = RIVAL_BUBBLE_LAYER
        elif node.get("layer") == PLAYER_LAYER:
            node["layer"] = RIVAL_LAYER
        comps = [c for c in node.get("components", []) if c["type"] not in PLAYER_ONLY]
        for i, c in enumerate(comps):
            if c["type"] == "Rigidbody":
                # Unswept: a rival limb that slips through a wall now and then costs nothing,
                # and three rivals' sweeps were a tenth of a step.
                c["continuous"] = False
            elif c["type"] == "CapsuleCollider":
                comps[i] = _capsule_as_box(c)
            elif c["type"] in ("ConeTwistJoint", "HingeJoint"):
                c["solverIterations"] = RIVAL_JOINT_ROUNDS
            elif c["type"] == "PlayerController":
                comps[i] = comp("EnemyController", Bound=c["Bound"], bod=c["bod"], sp1=c["sp1"],
                                face1=c["face1"], face2=c["face2"], face3=c["face3"],
                                ps=c["ps"], bc=c["bc"])
            elif c["type"] == "BoundController":
                fields = dict(rc=c["rc"], sp1=c["sp1"], ec="/Rival")
                if spiky:
                    fields.update(isSkin=1, toge="/Rival/bod/Spikes")
                comps[i] = comp("BoundControllerEnemy", **fields)
        if "components" in node:
            node["components"] = comps
        if node["name"] == "head":
            # Frowning brows: a rival in the player's own suit colour still reads as a rival.
            node["children"] += [
                obj("Brow", position=(sx * 0.075, 0.1, 0.18), rotation=(0, 0, -sx * 20),
                    scale=(0.09, 0.02, 0.02),
                    components=[renderer("cube", "#1b1b1b", castShadows=False)])
                for sx in (-1, 1)]
    return f


def rival(i, skin_number):
    s = {}
    for path in SUIT_LOOKS:
        s[path] = {"MeshRenderer": {"material": SKIN_SUITS[skin_number]}}
    position = FIRST_RIVAL_AT if i == 0 else (-2.4 - i * 0.01, 0.02, -1.5)
    return {"prefab": "RivalSpiky" if skin_number == SPIKY_SKIN else "Rival",
            "name": "Rival%d" % (i + 1), "active": False, "position": r(list(position)),
            "set": s}


# ------------------------------------------------------------------ knock-over figures

KNOCK_OVER_SUITS = ["#e85d75", "#5da9e9", "#f9c74f"]


def knock_over_figure(name, position, variant):
    """A bystander of six bodies, posed until the player's figure bumps into it; then it
    drops forwards. Its torso and head feel the touch."""
    suit = KNOCK_OVER_SUITS[variant % len(KNOCK_OVER_SUITS)]

    def sensor():
        return comp("TouchDetection", rc="..")

    children = [
        obj("bod", position=(0, 0.97, 0), components=[
            body(12), box((0.46, 0.6, 0.28)), sensor()], children=[
            look("cube", (0.46, 0.6, 0.28), suit)]),
        obj("head", position=(0, 1.49, 0), components=[
            body(4), comp("SphereCollider", radius=0.2), sensor(),
            cone("../bod", (0, -0.2, 0), (0, 1, 0), 35, 35, 40, swing_axis=(1, 0, 0)),
        ], children=[look("sphere", (0.4, 0.4, 0.4), SKIN)]),
    ]
    for side, sx in (("L", -1), ("R", 1)):
        children.append(obj("arm" + side, position=(sx * 0.45, 1.05, 0),
                            rotation=(0, 0, -sx * 70), components=[
            body(3), capsule(0.07, 0.6, 0),
            cone("../bod", (-0.3 * sx, 0, 0), (sx, 0, 0), 80, 80, 45, swing_axis=(0, 0, 1)),
        ], children=[look("capsule", (0.14, 0.3, 0.14), suit, rotation=(0, 0, 90))]))
        children.append(obj("leg" + side, position=(sx * 0.12, 0.35, 0), components=[
            body(7), capsule(0.09, 0.7, 1),
            cone("../bod", (0, 0.35, 0), (0, -1, 0), 70, 35, 25, swing_axis=(1, 0, 0)),
        ], children=[look("capsule", (0.18, 0.35, 0.18), suit)]))
    return obj(name, position=position, rotation=(0, 180, 0), components=[
        comp("RagControllerEnem", bod="bod", head="head", foot="legR", rhand="armR",
             lhand="armL"),
        comp("Animator"),
    ], children=children)


# ------------------------------------------------------------------ the scene's part

def scene_objects(courses):
    return [obj("Rivals", children=[rival(i, s) for i, s in enumerate(RIVAL_SKINS)])]


def prefabs():
    return {"Rival": rival_prefab(), "RivalSpiky": rival_prefab(spiky=True)}
