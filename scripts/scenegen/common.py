"""Building blocks of scene data: objects, components, looks and the physics layers."""

import json
import math
import os

SCENE_NAME = "WobbalonPlayVer1.07"
PLAYER_BUBBLE_LAYER = 3
PLAYER_LAYER = 6
RIVAL_LAYER = 7
RIVAL_BUBBLE_LAYER = 8
JUNIOR_BUBBLE_LAYER = 9  # off the player's layers: goals and fail volumes never see the junior
JUNIOR_LAYER = 10
# A snowball wall's balls sit inside each other's sensors; on a layer that ignores itself they
# never pair with one another, only with what comes at the wall.
SNOW_WALL_LAYER = 13
SPIKY_SKIN = 4  # the skin whose figure wears the spike shell
SPHERE_SKIN = 7  # the skin whose figure carries the speed sphere


def r(v):
    """Rounds floats so the files stay short and diffs stay readable."""
    if isinstance(v, float):
        return round(v, 4)
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    return v


def obj(name, position=None, rotation=None, scale=None, components=None, children=None,
        tag=None, layer=None, active=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r(list(position))
    if rotation is not None:
        o["rotation"] = r(list(rotation))
    if scale is not None:
        o["scale"] = r(list(scale))
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    for k, v in fields.items():
        c[k] = r(v)
    return c


def renderer(mesh, color, **extra):
    return comp("MeshRenderer", mesh=mesh, material=color, **extra)


def look(mesh, scale, color, position=(0, 0, 0), rotation=(0, 0, 0), shadows=True):
    """The drawn part of a body: primitives are 1 m across, so the size is the scale."""
    return obj("Look", position=position, rotation=rotation, scale=scale,
               components=[renderer(mesh, color, castShadows=shadows)])


FLOOR_T = 1.0  # floor slab thickness
GROUND_BOUNCE = 0.35
GROUND_FRICTION = 0.7


def solid(name, position, scale, color, rotation=(0, 0, 0), bounce=GROUND_BOUNCE,
          friction=GROUND_FRICTION, mesh="cube", tag=None):
    return obj(name, tag=tag, position=position, rotation=rotation, scale=scale, components=[
        comp("BoxCollider", friction=friction, bounciness=bounce),
        renderer(mesh, color),
    ])



def rect(anchor, size, pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor),
                pivot=list(pivot), size=list(size))


def label(text, size, color=(1, 1, 1, 1)):
    return comp("Text", text=text, fontSize=size, color=list(color))


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, separators=(",", ": "))
        f.write("\n")

