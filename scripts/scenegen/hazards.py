"""Hazards and props: liquids, ice, snowballs, reactive props and vehicles."""

import math

from .common import *  # noqa: F401,F403

# The magma is a shallow sheet: its push acts on every rig body for every player collider
# inside, each step (about 1.5 m/s on the figure's 47 kg per collider), so only the limbs and
# body that reach the floor may be in it. The figure then leaves it within a step or two at
# a few metres a second, falls back in and is tossed again: a hot floor, not a catapult.
MAGMA_DEPTH = 0.3
MAGMA_TOP = -0.02  # the sheet top, from the floor top
# Liquids scroll their surface through these shared materials, so every pool of a kind
# flows together.
MATERIALS = {
    "MagmaFlow": {"texture": "magma", "color": "#ffffff", "shader": "unlit",
                  "tiling": [2, 1]},
    "WaterFlow": {"texture": "water", "color": "#bfe4ffd0", "transparent": True,
                  "glossiness": 0.8, "tiling": [2, 1]},
    # Open water far below an arena: the same ripples, deep and opaque, tiled small.
    "Sea": {"texture": "water", "color": "#2f7fc4", "glossiness": 0.7, "tiling": [24, 24]},
    "Ice": {"texture": "ice", "color": "#d8f3ffe0", "transparent": True, "glossiness": 0.9},
    "HouseWall": {"texture": "brick", "color": "#f3d9b1"},
    "HouseRoof": {"texture": "stripes", "color": "#c8553d"},
    "HouseLog": {"texture": "wood", "color": "#b07a4f"},
    "CarPaint": {"texture": "white", "color": "#ffffff", "glossiness": 0.8},
    "Road": {"texture": "stripes", "color": "#4a4a52"},
}
CAR_COLORS = ["#e63946", "#457b9d", "#f4a261", "#2a9d8f", "#8338ec"]
BALLOON_COLORS = ["#ff4d6d", "#ffd166", "#06d6a0", "#4cc9f0", "#b5179e"]
SWEET_MATERIALS = ["Candy", "Mint"]
# The paint ball thrown for skins 0, 1 and 2.
PAINT = {"BallX": "#ff3b3b", "BallX2": "#3b7bff", "BallX3": "#ffd000"}


def shatterer(pieces, lifetime=2.5, force=5.0, thickness=0.12, mass=3.0):
    return comp("MeshShatterer", pieces=pieces, lifetime=lifetime, force=force,
                thickness=thickness, mass=mass)


def sparks(color, end, count, speed, gravity=4.0, sprite="spark", spread=60, size=0.3,
           lifetime=0.7, additive=True, **extra):
    return comp("ParticleSystem", playOnAwake=True, burst=count, rate=0, duration=0.2,
                lifetime=lifetime, speed=speed, speedRandom=0.5, spread=spread, size=size,
                endSize=0.05, sprite=sprite, additive=additive, gravity=gravity, drag=0.8,
                startColor=color, endColor=end, **extra)


def effect(name, main, splash=None):
    """A self-removing effect: its burst, and a splash that is let go where it was made."""
    comps = [main, comp("DestroyerBall", spla="Splash" if splash else None)]
    children = [obj("Splash", components=[splash, comp("DestroyerBall")])] if splash else None
    return obj(name, components=comps, children=children)


def snowfall(position, angle, length, height):
    """Flakes falling through a squall: a box of them along its line, drifting down slowly,
    already full when the stage shows."""
    flakes = 640
    lifetime = 3.0
    return obj("Snowfall", position=position, rotation=(180, angle, 0), components=[comp(
        "ParticleSystem", playOnAwake=True, loop=True, prewarm=True, duration=1,
        rate=flakes / lifetime, lifetime=lifetime, speed=1.4, speedRandom=0.4, spread=18,
        size=0.34, endSize=0.26, sprite="soft", startColor=[1, 1, 1, 1],
        endColor=[0.94, 0.97, 1, 0.3], maxParticles=flakes,
        emitBox=(length, height, 1.0))])


class HazardPieces:
    """Course pieces for hazards; mixed into `Course`."""

    # --- liquids

    def magma(self, length, pool=5.0):
        """A sheet of magma across the course: it sets the bubble smoking and keeps tossing
        the figure up while any of it lies in the glow."""
        start = self.floor(length)
        z = start + length / 2
        self.pieces.append(obj(self._name("Magma"), position=(0, self.y + MAGMA_TOP - MAGMA_DEPTH / 2, z),
                               components=[
            comp("BoxCollider", isTrigger=True, size=(self.width, MAGMA_DEPTH, pool)),
            comp("WaterReaction", isMag=1, _targetMaterial="MagmaFlow", _scrollY=0.15),
        ], children=[
            look("cube", (self.width, 0.05, pool), "MagmaFlow",
                 position=(0, MAGMA_DEPTH / 2 - MAGMA_TOP + 0.02, 0), shadows=False),
            obj("Embers", position=(0, 0, 0), components=[comp(
                "ParticleSystem", playOnAwake=True, loop=True, rate=6, duration=1,
                lifetime=1.2, speed=1.2, spread=25, size=0.25, endSize=0.02, sprite="spark",
                additive=True, startColor=[1, 0.6, 0.1, 1], endColor=[1, 0.1, 0, 0],
                maxParticles=24)]),
        ]))

    def pond(self, length, pool=6.0):
        """Water with a flowing surface: it splashes under any figure, and tints the
        screen while the bubble is in it."""
        start = self.floor(length)
        z = start + length / 2
        self.pieces.append(obj(self._name("Pond"), tag="Water", position=(0, self.y + 0.8, z),
                               components=[
            comp("BoxCollider", isTrigger=True, size=(self.width, 1.6, pool)),
            comp("WaterReaction", isMag=0, _targetMaterial="WaterFlow", _scrollY=0.08),
        ], children=[look("cube", (self.width - 0.1, 0.04, pool), "WaterFlow",
                          position=(0, -0.77, 0), shadows=False)]))

    # --- ice and snow

    def ice(self, length, count):
        """Ice blocks in staggered rows: the first bump cracks one, the next breaks it."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            for x in ((-2.4, 2.4) if i % 2 == 0 else (-4.2, 0.0, 4.2)):
                self.pieces.append(obj(self._name("Ice"), position=(x, self.y + 0.7, z),
                                       rotation=(0, 12 * ((i + int(x)) % 3 - 1), 0),
                                       components=[
                    comp("Rigidbody", mass=50, isKinematic=True, useGravity=False),
                    comp("BoxCollider", size=(1.4, 1.4, 1.4), friction=0.1, bounciness=0.3),
                    comp("BoxCollider", isTrigger=True, size=(1.9, 1.9, 1.9)),
                    comp("IceController"),
                    shatterer(10, force=4.0, thickness=0.15),
                ], children=[look("cube", (1.4, 1.4, 1.4), "Ice")]))

    def snowballs(self, length, count):
        """Loose snowballs that burst at the player's touch; rivals just push them."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = ((i * 7) % 5 - 2) * self.width * 0.16
            self.pieces.append(self._snowball(x, self.y + 0.55, z, 0.55, wall=False))

    def snow_wall(self, length, rows=2):
        """A wall of snowballs across the course: any figure's touch lights a ball, which
        bursts nine steps later and opens the way."""
        start = self.floor(length)
        z = start + length / 2
        per = int(self.width // 1.1)
        for row in range(rows):
            for k in range(per - row):
                x = (k - (per - row - 1) / 2) * 1.1
                self.pieces.append(self._snowball(x, self.y + 0.55 + row * 0.95, z, 0.55,
                                                  wall=True))

    def _snowball(self, x, y, z, radius, wall):
        return obj(self._name("SnowWall" if wall else "Snowball"), position=(x, y, z),
                   layer=SNOW_WALL_LAYER if wall else None, components=[
            comp("Rigidbody", mass=3, isKinematic=wall, drag=0.3, angularDrag=0.5),
            comp("SphereCollider", radius=radius, friction=0.4, bounciness=0.2),
            comp("SphereCollider", isTrigger=True, radius=radius + 0.2),
            comp("SnowballController", isWall=1 if wall else 0),
            shatterer(6, lifetime=1.8, force=3.5, thickness=0.2, mass=1.5),
        ], children=[look("sphere", (2 * radius,) * 3, "SnowBall")])

    # --- reactive props

    def balloons(self, length, count):
        """Balloons of random size on strings; a touch sends one off and it bursts."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = ((i * 3) % 5 - 2) * self.width * 0.18
            color = BALLOON_COLORS[i % len(BALLOON_COLORS)]
            self.pieces.append(obj(self._name("Balloon"), position=(x, self.y + 1.6, z),
                                   scale=(1.6, 1.6, 1.6), components=[
                comp("Rigidbody", mass=25, useGravity=False, drag=1.5, angularDrag=1.0),
                comp("SphereCollider", isTrigger=True, radius=0.55),
                comp("InteractiveObject", stype=3),
            ], children=[look("sphere", (1.0, 1.15, 1.0), color),
                         look("cylinder", (0.02, 0.4, 0.02), "#ffffff",
                              position=(0, -0.95, 0), shadows=False)]))

    def props(self, length, count):
        """Crates and barrels that fly off and break, and signs that only count the hit."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = (-1 if i % 2 else 1) * self.width * (0.12 + 0.1 * (i % 3))
            kind = (0, 2, 1)[i % 3]
            if kind == 1:
                self.pieces.append(obj(self._name("Sign"), position=(x, self.y + 1.0, z),
                                       components=[
                    comp("Rigidbody", mass=30, drag=0.2, angularDrag=0.5),
                    comp("BoxCollider", size=(1.2, 2.0, 0.2), friction=0.6, bounciness=0.3),
                    comp("InteractiveObject", stype=1),
                    comp("NewBehaviourScript"),
                ], children=[look("cube", (1.2, 0.7, 0.1), "#ffe66d", position=(0, 0.6, 0)),
                             look("cube", (0.12, 1.4, 0.12), "Stick",
                                  position=(0, -0.3, 0))]))
                continue
            barrel = kind == 2
            size = (0.9, 1.1, 0.9) if barrel else (1.0, 1.0, 1.0)
            self.pieces.append(obj(self._name("Barrel" if barrel else "Box"),
                                   position=(x, self.y + size[1] / 2, z), components=[
                comp("Rigidbody", mass=20, drag=0.1, angularDrag=0.2),
                comp("BoxCollider", size=size, friction=0.6, bounciness=0.2),
                comp("InteractiveObject", stype=kind),
                shatterer(8, lifetime=2.0, force=4.0, thickness=0.1),
            ], children=[look("cylinder" if barrel else "cube",
                              (size[0], size[1] / 2, size[2]) if barrel else size,
                              "HouseLog" if barrel else "Crate")]))

    def mushrooms(self, length, count):
        """Springy mushroom caps: a figure bounces off and the cap wobbles, once."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = ((i % 3) - 1) * self.width * 0.28
            self.pieces.append(obj(self._name("MushStem"), position=(x, self.y + 0.45, z),
                                   components=[comp("BoxCollider", size=(0.5, 0.9, 0.5))],
                                   children=[look("cylinder", (0.5, 0.45, 0.5), "#f6efe0")]))
            self.pieces.append(obj(self._name("Mushroom"), position=(x, self.y + 1.0, z),
                                   scale=(2.6, 1.1, 2.6), components=[
                comp("Rigidbody", mass=10, isKinematic=True, useGravity=False),
                renderer("sphere", "#e5383b"),
                comp("MeshCollider", convex=True, friction=0.3, bounciness=0.9),
                comp("MushroomController"),
            ], children=[look("sphere", (0.16, 0.1, 0.16), "#ffffff",
                              position=(dx, 0.42, dz), shadows=False)
                         for dx, dz in ((0.2, 0.1), (-0.18, 0.15), (0.02, -0.25))]))

    def paint(self, length):
        """A paint gate: every time the figure passes, the selected skin's paint flies."""
        start = self.floor(length)
        z = start + length / 2
        self.pieces.append(obj(self._name("Paint"), position=(0, self.y + 1.3, z), components=[
            comp("BoxCollider", isTrigger=True, size=(self.width - 1, 2.6, 1.0)),
            comp("HitPaint"),
        ], children=[
            look("cube", (0.4, 3.0, 0.4), "#ff3b3b", position=(-self.width / 2 + 0.3, 0.2, 0)),
            look("cube", (0.4, 3.0, 0.4), "#3b7bff", position=(self.width / 2 - 0.3, 0.2, 0)),
            look("cube", (self.width - 0.2, 0.4, 0.4), "#ffd000", position=(0, 1.7, 0)),
        ]))
        # The gate's banner turns over its posts.
        self.pieces.append(obj(self._name("Wheel"), position=(0, self.y + 3.6, z),
                               components=[comp("BackRotate"), comp("NoiseController")],
                               children=[look("cube", (1.4, 0.25, 0.1), c, rotation=(0, 0, a))
                                         for c, a in (("#ff3b3b", 0), ("#3b7bff", 60),
                                                      ("#ffd000", 120))]))

    def houses(self, length, count=1):
        """Little houses standing on the course: the first touch bursts one into pieces."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = 0.0 if count == 1 else (-1 if i % 2 else 1) * self.width * 0.22
            self.pieces.append(obj(self._name("House"), position=(x, self.y + 1.25, z),
                                   components=[
                comp("BoxCollider", isTrigger=True, size=(3.2, 2.5, 3.2)),
                comp("HouseDes"),
                shatterer(24, lifetime=3.0, force=6.0, thickness=0.14, mass=6.0),
            ], children=[
                look("cube", (3.0, 2.5, 3.0), "HouseWall"),
                look("cube", (2.4, 2.4, 3.2), "HouseRoof", position=(0, 1.6, 0),
                     rotation=(0, 0, 45)),
                look("cube", (0.7, 1.2, 0.06), "HouseLog", position=(0, -0.65, -1.52)),
                look("cube", (0.6, 0.6, 0.06), "#9ad0ec", position=(0.85, 0.3, -1.52)),
                look("cube", (0.6, 0.6, 0.06), "#9ad0ec", position=(-0.85, 0.3, -1.52)),
                look("cube", (0.4, 1.0, 0.4), "Brick", position=(0.8, 2.2, 0.6)),
            ]))

    def sweets(self, length, count):
        """Giant sweets lying about: each hit knocks one straight away."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = ((i * 2) % 5 - 2) * self.width * 0.17
            material = SWEET_MATERIALS[i % len(SWEET_MATERIALS)]
            self.pieces.append(obj(self._name("Sweet"), position=(x, self.y + 0.45, z),
                                   rotation=(0, 37 * i, 90), components=[
                comp("Rigidbody", mass=3, drag=0.4, angularDrag=0.4),
                comp("CapsuleCollider", radius=0.4, height=1.4, friction=0.5,
                     bounciness=0.5),
                comp("SweetImpact"),
            ], children=[look("capsule", (0.8, 0.7, 0.8), material),
                         look("sphere", (0.35, 0.35, 0.35), "#ffffff",
                              position=(0, 0.75, 0))]))

    # --- vehicles

    def traffic(self, length, speed=0.12, side=1):
        """A road across the course with a car driving over it, back at its start every
        300 steps."""
        start = self.floor(length)
        z = start + length / 2
        span = 300 * speed
        self.pieces.append(obj(self._name("Road"), position=(0, self.y + 0.01, z),
                               components=[renderer("cube", "Road", castShadows=False)],
                               scale=(span + 10, 0.02, 3.4)))
        self.pieces.append(self._car(self._name("Car"), (-side * span / 2, self.y, z),
                                     (0, 90 * side, 0), [
            comp("Rigidbody", mass=800, isKinematic=True, useGravity=False),
            comp("CarController", dir=(side * speed, 0, 0)),
        ], self.count))

    def parked_cars(self, length, count):
        """Cars parked along the course at random; a figure running into one knocks it."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = (-1 if i % 2 else 1) * self.width * 0.25
            self.pieces.append(self._car(self._name("Parked"), (x, self.y, z), (0, 0, 0), [
                comp("Rigidbody", mass=40, isKinematic=True, drag=0.3, angularDrag=0.5),
                comp("CarManager", minY=-1.2, maxX=1.2, isTrack=0),
            ], i))

    def _car(self, name, position, rotation, parts, index):
        color = CAR_COLORS[index % len(CAR_COLORS)]
        return obj(name, position=position, rotation=rotation, components=parts + [
            comp("BoxCollider", center=(0, 0.65, 0), size=(1.8, 1.1, 3.6), friction=0.5,
                 bounciness=0.4),
        ], children=[
            look("cube", (1.8, 0.7, 3.6), color, position=(0, 0.55, 0)),
            look("cube", (1.5, 0.6, 1.8), "#dff3ff", position=(0, 1.15, -0.2)),
        ] + [look("cylinder", (0.55, 0.12, 0.55), "#222222", position=(wx, 0.28, wz),
                  rotation=(0, 0, 90)) for wx in (-0.92, 0.92) for wz in (-1.2, 1.2)])


def stages(stage):
    """The stages after the first twelve, built with `stage(n)`: one or two new hazards a
    stage, mixed with the pieces met before. Magma tosses the figure a few metres up and
    on, so a long plain stretch follows every sheet of it."""
    out = []

    c = stage(13)  # magma, and a house to burst through
    c.floor(14)
    c.bumps(20, 3)
    c.magma(10, pool=4.0)
    c.floor(30)
    c.houses(16)
    c.slope(20, 2.0)
    c.posts(24, 3)
    c.water(14)
    c.slope(18, -3.0)
    c.houses(16)
    c.floor(10)
    c.goal()
    out.append(c)

    c = stage(14)  # ice blocks and flowing water
    c.floor(12)
    c.pond(14)
    c.ice(30, 3)
    c.slope(18, 2.0)
    c.posts(22, 3)
    c.gap(4)
    c.floor(10)
    c.ice(24, 2)
    c.pond(12)
    c.slope(20, -3.0)
    c.goal()
    out.append(c)

    c = stage(15)  # loose snowballs and a snowball wall
    c.floor(12)
    c.snowballs(24, 5)
    c.snow(16)
    c.snow_wall(10)
    c.slope(18, -2.5)
    c.crates(20, 2)
    c.hall(12)
    c.snowballs(20, 4)
    c.snow_wall(10)
    c.floor(10)
    c.goal()
    out.append(c)

    c = stage(16)  # balloons and mushrooms
    c.floor(12)
    c.balloons(24, 5)
    c.mushrooms(24, 3)
    c.slope(18, 2.0)
    c.magma(8, pool=3.0)
    c.floor(30)
    c.balloons(20, 4)
    c.bumps(20, 3)
    c.mushrooms(20, 2)
    c.floor(8)
    c.goal()
    out.append(c)

    c = stage(17)  # paint gates and props that break
    c.floor(12)
    c.paint(10)
    c.props(30, 6)
    c.hall(12)
    c.paint(10)
    c.houses(20, 2)
    c.slope(18, -2.5)
    c.props(24, 4)
    c.spheres(12, 2)
    c.paint(10)
    c.goal()
    out.append(c)

    c = stage(18)  # sweets, and traffic across the way
    c.floor(12)
    c.sweets(24, 6)
    c.traffic(14)
    c.slope(16, 2.0)
    c.traffic(14, speed=0.15, side=-1)
    c.sweets(20, 4)
    c.gates(30, 2, opening=5.0)
    c.traffic(14)
    c.spheres(12, 2)
    c.floor(10)
    c.goal()
    out.append(c)

    c = stage(19)  # parked cars, ice and a row of houses
    c.floor(12)
    c.parked_cars(30, 4)
    c.ice(20, 2)
    c.houses(22, 2)
    c.pond(12)
    c.slope(18, -2.5)
    c.parked_cars(24, 3)
    c.pendulums(28, 2)
    c.houses(16)
    c.goal()
    out.append(c)

    c = stage(20)  # everything at once
    c.floor(10)
    c.snowballs(14, 3)
    c.magma(8, pool=3.0)
    c.floor(30)
    c.balloons(16, 3)
    c.traffic(14)
    c.mushrooms(18, 2)
    c.snow_wall(10)
    c.props(18, 3)
    c.sweets(14, 3)
    c.paint(10)
    c.ice(16, 2)
    c.parked_cars(16, 2)
    c.pond(10)
    c.houses(14)
    c.goal()
    out.append(c)
    return out


def materials():
    """Shared materials of the hazards, {name: definition}."""
    return dict(MATERIALS)


def prefabs():
    """Resource objects placed by name, as {name: object}."""
    out = {
        # Fire splashed by magma: embers flung up, a puff of smoke left behind.
        "Magma": effect("Magma", sparks([1, 0.7, 0.15, 1], [1, 0.15, 0, 0], 30, 5.0,
                                        gravity=6.0, spread=40),
                        comp("ParticleSystem", playOnAwake=True, burst=10, rate=0,
                             duration=0.2, lifetime=1.4, speed=1.2, spread=30, size=0.6,
                             endSize=1.2, sprite="smoke", startColor=[0.3, 0.25, 0.25, 0.7],
                             endColor=[0.2, 0.2, 0.2, 0])),
        # Drops splashed by water.
        "RWater": effect("RWater", sparks([0.7, 0.88, 1, 1], [0.5, 0.75, 1, 0], 24, 4.0,
                                          gravity=9.0, sprite="drop", spread=35,
                                          additive=False)),
        # A balloon bursting: shreds of rubber and a ring of confetti; scaled to its size.
        "Balloon": effect("Balloon", sparks([1, 0.35, 0.45, 1], [1, 0.9, 0.3, 0], 26, 4.0,
                                            gravity=3.0, sprite="star", spread=180,
                                            additive=False, size=0.35)),
        # The speed sphere popping.
        "Pop": effect("Pop", sparks([0.5, 0.9, 1, 1], [0.2, 0.4, 1, 0], 20, 3.5, gravity=0,
                                    spread=180, sprite="star", lifetime=0.5)),
    }
    for name, color in PAINT.items():
        out[name] = obj(name, components=[
            comp("Rigidbody", mass=1, drag=0.2, angularDrag=0.5),
            comp("SphereCollider", radius=0.22, friction=0.8, bounciness=0.1),
            comp("DestroyerBall", spla="Splash"),
        ], children=[
            look("sphere", (0.44, 0.44, 0.44), color),
            obj("Splash", components=[
                sparks(hex_rgba(color), hex_rgba(color, 0), 16, 2.5, gravity=6.0,
                       sprite="drop", spread=70, additive=False),
                comp("DestroyerBall")]),
        ])
    return out


def scene_objects(courses):
    """Objects of the play scene outside the stages."""
    del courses
    # A smoke that follows the first figure's body, for the scene's event wiring to puff.
    return [obj("HitSmoke", components=[
        comp("ParticleSystem", burst=12, rate=0, duration=0.2, lifetime=0.9, speed=1.5,
             spread=180, size=0.5, endSize=1.1, sprite="smoke",
             startColor=[1, 1, 1, 0.8], endColor=[0.85, 0.85, 0.9, 0]),
        comp("HitSmoke", target="/SkinManager/Skin0/bod", ps="/HitSmoke"),
    ])]


def hex_rgba(color, alpha=1.0):
    c = color.lstrip("#")
    return [int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4)] + [alpha]
