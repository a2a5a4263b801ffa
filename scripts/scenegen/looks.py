"""Looks of the stages: materials, skies, generated terrain and scatter.

Every stage has one look family (a phase) for its course surfaces; each family has three looks,
picked by the stored "isNewMat": 0 summer, 1 autumn, 2 winter. Props keep their own textured
materials (phase 3) and only follow the sky; the terrain under the courses is phase 9."""

from .common import *  # noqa: F401,F403

LOOKS = ("Summer", "Autumn", "Winter")

# Look families: phase -> (name, [(texture, colour) per look]). Phases 1, 2, 4 and 5 are
# course surfaces, one family a stage; the others dress the same kind of thing on every stage.
SURFACES = {
    1: ("Meadow", [("noise", "#8fd06a"), ("sand", "#e8904a"), ("snow", "#c9d5e4")]),
    2: ("Dune", [("sand", "#f2e6d0"), ("sand", "#d9825a"), ("ice", "#c4d6ea")]),
    4: ("Cobble", [("rock", "#e6dccb"), ("rock", "#c98d62"), ("snow", "#c6d2e2")]),
    5: ("Candy", [("candy", "#fff0f4"), ("candy", "#ffc27a"), ("stripes", "#b4d2ee")]),
    6: ("Brick", [("brick", "#ffffff"), ("brick", "#c8845a"), ("brick", "#b4c4da")]),
    7: ("Timber", [("wood", "#ffffff"), ("wood", "#b86a3c"), ("wood", "#a9bad2")]),
    8: ("Rock", [("rock", "#c9c3b8"), ("rock", "#a07458"), ("snow", "#ccd7e5")]),
    9: ("Ground", [("noise", "#7cbc5a"), ("sand", "#cf7a3e"), ("snow", "#d2dceb")]),
}
THEMES = (1, 2, 4, 5)  # stage n's course uses THEMES[(n - 1) % 4]
WALL_PHASE = 6
WOOD_PHASE = 7
ROCK_PHASE = 8
PROP_PHASE = 3  # keeps its own material, follows the sky
TERRAIN_PHASE = 9

SKIES = {
    "SkySummer": {"shader": "sky", "color": "#3f8fe8", "secondColor": "#d4ecff",
                  "groundColor": "#8fb07a", "texture": "clouds", "clouds": 0.45},
    "SkyAutumn": {"shader": "sky", "color": "#6d5aa6", "secondColor": "#ffc28a",
                  "groundColor": "#a0704a", "texture": "clouds", "clouds": 0.6},
    "SkyWinter": {"shader": "sky", "color": "#8ea9c7", "secondColor": "#f3f6fa",
                  "groundColor": "#dde6ef", "texture": "clouds", "clouds": 0.85},
}
SKY_TABLE = ["Sky" + name for name in LOOKS]

# Props by piece name: (phase, scene material, metres per texture repeat).
PROPS = {
    "Wall": (WALL_PHASE, "BrickSummer", 2.0),
    "Post": (WOOD_PHASE, "TimberSummer", 2.0),
    "Beam": (WOOD_PHASE, "TimberSummer", 2.0),
    "Bump": (PROP_PHASE, "Stripes", 1.0),
    "HallPost": (PROP_PHASE, "Plum", 2.0),
    "Bank": (PROP_PHASE, "SnowBank", 2.0),
}
# Drawn parts of props, by the prop's name: they take the prop's family.
PARTS = {"Crate": WOOD_PHASE, "Swing": WOOD_PHASE, "Cabin": WOOD_PHASE}
# Families in the library that no phase table uses; other scenes name them.
EXTRA_FAMILIES = {
    "Deck": [("wood", "#ffffff"), ("wood", "#b86a3c"), ("wood", "#dfe9f7")],
    "Tiles": [("checker", "#a6e38a"), ("checker", "#f2a65a"), ("checker", "#d6e9ff")],
    "Paving": [("grid", "#8fd6a8"), ("grid", "#e9b06e"), ("grid", "#eef6ff")],
}
PROP_MATERIALS = {
    "Brick": {"texture": "brick", "color": "#ffffff"},
    "Timber": {"texture": "wood", "color": "#ffffff"},
    "Crate": {"texture": "wood", "color": "#e8b27a"},
    "Rock": {"texture": "rock", "color": "#c9c3b8"},
    "Stripes": {"texture": "stripes", "color": "#ffd27a"},
    "Plum": {"texture": "noise", "color": "#5a4a80"},
    "SnowBank": {"texture": "snow", "color": "#ffffff", "glossiness": 0.35},
    "DarkRock": {"texture": "rock", "color": "#8c8478"},
    "SnowBall": {"texture": "snow", "color": "#ffffff", "glossiness": 0.4},
    "BeachBall": {"texture": "stripes", "color": "#ff6b6b", "glossiness": 0.6},
    "Candy": {"texture": "candy", "color": "#ffffff", "glossiness": 0.7},
    "Mint": {"texture": "candy", "color": "#8fe3c0", "glossiness": 0.7},
    "Stick": {"texture": "white", "color": "#f4efe6"},
}
TEXTURE_METRES = 4.0  # one repeat of a course texture


def surface_name(phase, look):
    return SURFACES[phase][0] + LOOKS[look]


def materials():
    """The material library: {name: definition}."""
    out = {}
    for phase, (_, looks) in SURFACES.items():
        for k, (texture, color) in enumerate(looks):
            out[surface_name(phase, k)] = {"texture": texture, "color": color,
                                           "glossiness": 0.15}
    for name, looks in EXTRA_FAMILIES.items():
        for k, (texture, color) in enumerate(looks):
            out[name + LOOKS[k]] = {"texture": texture, "color": color, "glossiness": 0.15}
    out.update(SKIES)
    out.update(PROP_MATERIALS)
    return out


def stage_phase(number):
    return THEMES[(number - 1) % len(THEMES)]


def _tiles(metres, per):
    return max(1, int(round(metres / per)))


def _component(o, type_name):
    for c in o.get("components", []):
        if c["type"] == type_name:
            return c
    return None


def _kind(name):
    return name.rstrip("0123456789")


class LookPieces:
    """Course pieces for terrain and scatter; mixed into `Course`."""

    def scatter(self, length, stype, count, min_scale=0.5, spread=None):
        """Strews the last `length` metres laid with loose objects of one kind (see
        `StoneGenerator`): fixed stones sit half sunk in the floor, the rest drop onto it."""
        start = self.z - length
        drop = 0.0 if stype == 0 else 0.8
        half = spread if spread is not None else self.width / 2 - 1.2
        self.pieces.append(obj(self._name("Scatter"), components=[comp(
            "StoneGenerator", minX=-half, maxX=half, minY=self.y + drop, maxY=self.y + drop,
            minZ=start + 2, maxZ=start + length - 2, minKosu=count[0], maxKosu=count[1],
            minScale=min_scale, stype=stype)]))

    def finish_looks(self):
        """Runs as the stage is built, after every piece is laid: puts the stage's look on
        its surfaces, textures on the props, and lays the terrain under the course."""
        phase = stage_phase(self.number)
        for piece in self.pieces:
            self._dress(piece, phase)
        self.pieces.append(self._terrain())

    def _dress(self, o, phase):
        r = _component(o, "MeshRenderer")
        box = _component(o, "BoxCollider")
        solid_piece = r is not None and box is not None and not box.get("isTrigger") \
            and _component(o, "Rigidbody") is None
        kind = _kind(o["name"])
        if kind == "Goal":
            return  # the goal keeps its own bright frame
        sx, sy, sz = o.get("scale", (1, 1, 1))
        if solid_piece and kind in ("Floor", "Slope"):
            o["components"].append(comp("MaterialController", phase=phase,
                                        yoko=_tiles(sx, TEXTURE_METRES),
                                        tate=_tiles(sz, TEXTURE_METRES)))
        elif solid_piece:
            prop_phase, material, per = PROPS.get(kind, (PROP_PHASE, None, 2.0))
            if material:
                r["material"] = material
            o["components"].append(comp("MaterialController", phase=prop_phase,
                                        yoko=_tiles(max(sx, sz), per), tate=_tiles(sy, per)))
        for child in o.get("children", []):
            part = _component(child, "MeshRenderer")
            if kind in PARTS and part is not None and _component(child, "MaterialController") is None:
                cx, cy, cz = child.get("scale", (1, 1, 1))
                part["material"] = surface_name(PARTS[kind], 0)
                child.setdefault("components", []).append(comp(
                    "MaterialController", phase=PARTS[kind], yoko=_tiles(max(cx, cz), 1.5),
                    tate=_tiles(cy, 1.5)))
            self._dress(child, phase)

    def _terrain(self):
        """Rolling ground far below the course, out of reach: the fail volume under the
        course catches a fall long before it. Its hills stay under that volume's bottom."""
        width, height, scale = 60, 40, 5.0
        peak1, peak2, peak3 = 1.2, 24.0, 14.0
        top = peak1 + 0.85 * peak2 + peak3  # noise stays within about 0.15..0.85
        y = self.low - 11 - top
        x = -width * scale / 2
        z = -60.0
        return obj("Terrain", position=(x, y, z), components=[
            renderer("", surface_name(TERRAIN_PHASE, 0), castShadows=False),
            comp("AutoGenerateFloor", width=width, height=height, scale=scale, peak1=peak1,
                 peak2=peak2, peak3=peak3),
            comp("MaterialController", phase=TERRAIN_PHASE, yoko=40, tate=48),
        ])


def scene_objects(courses):
    tables = {}
    for phase in range(1, 10):
        if phase in SURFACES:
            tables["materials%d" % phase] = [surface_name(phase, k) for k in range(3)]
        elif phase == PROP_PHASE:
            tables["materials%d" % phase] = ["Stripes", "Plum", "SnowBank"]  # never read
        tables["sky%d" % phase] = SKY_TABLE
    every = [surface_name(p, k) for p in SURFACES for k in range(3)]  # "StageMaterial" picks
    return [obj("MaterialManager", components=[
        comp("MaterialManager", materials=every, **tables)])]


def _loose(name, mass, collider, looks, bounce=0.3, friction=0.6, tag=None, static=False):
    components = [] if static else [comp("Rigidbody", mass=mass, drag=0.1, angularDrag=0.4)]
    components.append(collider(friction, bounce))
    return obj(name, tag=tag, components=components, children=looks)


def _sphere(radius):
    return lambda f, b: comp("SphereCollider", radius=radius, friction=f, bounciness=b)


def _box(size, center=(0, 0, 0)):
    return lambda f, b: comp("BoxCollider", size=size, center=center, friction=f, bounciness=b)


def _dressed(mesh, scale, material, position=(0, 0, 0), rotation=(0, 0, 0), phase=PROP_PHASE):
    return obj("Look", position=position, rotation=rotation, scale=scale, components=[
        renderer(mesh, material),
        comp("MaterialController", phase=phase, isPaint=1),
    ])


def _rock(scale, material="RockSummer", **placement):
    return _dressed("sphere", scale, material, phase=ROCK_PHASE, **placement)


def prefabs():
    """Resource objects the scatter places by name."""
    out = {}
    # Stones sit half sunk in the floor and never move; their proportions differ by variant.
    stones = {1: (1.3, 0.8, 1.0), 2: (1.0, 0.9, 1.4), 3: (1.6, 0.6, 1.2)}
    for n, (sx, sy, sz) in stones.items():
        out["Stone%d" % n] = _loose("Stone%d" % n, 0, _box((sx * 0.8, sy * 0.9, sz * 0.8)), [
            _rock((sx, sy, sz), rotation=(0, 25 * n, 0)),
            _dressed("sphere", (sx * 0.5, sy * 0.6, sz * 0.5), "DarkRock",
                     position=(sx * 0.35, -sy * 0.1, -sz * 0.2)),
        ], static=True)
    # Loose rocks roll when hit.
    for n, (sx, sy, sz) in stones.items():
        r = 0.35 * min(sx, sy, sz) + 0.15
        out["StoneX%d" % n] = _loose("StoneX%d" % n, 4, _sphere(r), [
            _rock((sx * 0.7, sy * 0.7, sz * 0.7), rotation=(10 * n, 30 * n, 0)),
        ], bounce=0.2)
    # Sweets are modelled tiny: the generator sets their scale outright, 20 to 60.
    unit = 0.016
    out["Sweet1"] = _loose("Sweet1", 0.5, _sphere(0.5 * unit), [
        _dressed("sphere", (unit, unit, unit), "Candy"),
        _dressed("cylinder", (unit * 0.5, unit * 0.25, unit * 0.5), "Candy",
                 position=(unit * 0.6, 0, 0), rotation=(0, 0, 90)),
        _dressed("cylinder", (unit * 0.5, unit * 0.25, unit * 0.5), "Candy",
                 position=(-unit * 0.6, 0, 0), rotation=(0, 0, 90)),
    ], bounce=0.5)
    out["Sweet2"] = _loose("Sweet2", 0.5, _box((unit * 1.1, unit * 1.1, unit * 0.3)), [
        _dressed("cylinder", (unit * 1.1, unit * 0.15, unit * 1.1), "Mint",
                 rotation=(90, 0, 0)),
        _dressed("cylinder", (unit * 0.12, unit * 0.5, unit * 0.12), "Stick",
                 position=(0, -unit * 0.8, 0)),
    ], bounce=0.5)
    out["SnowBall"] = _loose("SnowBall", 2, _sphere(0.6), [
        _dressed("sphere", (1.2, 1.2, 1.2), "SnowBall"),
    ], bounce=0.1, friction=0.8)
    out["Beach"] = _loose("Beach", 0.4, _sphere(0.55), [
        _dressed("sphere", (1.1, 1.1, 1.1), "BeachBall"),
    ], bounce=0.85, friction=0.4, tag="Sphere")
    return out
