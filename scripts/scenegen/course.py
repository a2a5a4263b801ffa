"""A stage laid out piece by piece along +z from the start platform to the goal."""

import math

from .common import *  # noqa: F401,F403

from .figure import junior_figure
from .hazards import HazardPieces, snowfall
from .looks import LookPieces
from .rivals import RivalPieces


class Course(HazardPieces, LookPieces, RivalPieces):
    """A stage laid out piece by piece along +z from the start platform to the goal.

    The pieces of hazards, looks and rivals live in their own modules as mixins."""

    def __init__(self, number, width, colors):
        self.number = number
        self.width = width
        self.floor_color, self.alt_color, self.prop_color = colors
        self.z = -8.0
        self.y = 0.0
        self.low = 0.0
        self.pieces = []
        self.count = 0
        self.alt = False

    def _name(self, kind):
        self.count += 1
        return "%s%02d" % (kind, self.count)

    def _color(self):
        self.alt = not self.alt
        return self.floor_color if self.alt else self.alt_color

    def floor(self, length, width=None, x=0.0):
        w = width or self.width
        self.pieces.append(solid(self._name("Floor"),
                                 (x, self.y - FLOOR_T / 2, self.z + length / 2),
                                 (w, FLOOR_T, length), self._color()))
        start = self.z
        self.z += length
        return start

    def slope(self, length, rise, width=None):
        w = width or self.width
        theta = math.atan2(rise, length)
        run = math.hypot(length, rise) + 0.4  # a little overlap hides the seams
        normal = (0, math.cos(theta), -math.sin(theta))
        top = (0, self.y + rise / 2, self.z + length / 2)
        centre = tuple(t - n * FLOOR_T / 2 for t, n in zip(top, normal))
        self.pieces.append(solid(self._name("Slope"), centre, (w, FLOOR_T, run), self._color(),
                                 rotation=(-math.degrees(theta), 0, 0)))
        self.z += length
        self.y += rise
        self.low = min(self.low, self.y)

    def gap(self, length, kicker=True):
        """A jump: a short kicker ramp, then nothing for `length` metres."""
        if kicker:
            self.slope(3.0, 0.8)
            self.y -= 0.8  # land at the height we took off from
        self.z += length

    def bridge(self, length, width):
        self.floor(length, width=width)

    def bumps(self, length, count):
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            self.pieces.append(solid(self._name("Bump"), (0, self.y - 0.15, z),
                                     (self.width - 0.5, 0.6, 0.6), self.prop_color,
                                     rotation=(45, 0, 0)))

    def posts(self, length, rows, spread=None):
        start = self.floor(length)
        spread = spread or self.width * 0.3
        for i in range(rows):
            z = start + length * (i + 1) / (rows + 1)
            xs = (-spread, spread) if i % 2 == 0 else (0.0,)
            for x in xs:
                self.pieces.append(solid(self._name("Post"), (x, self.y + 1.0, z),
                                         (0.8, 2.0, 0.8), self.prop_color, bounce=0.6))

    def gates(self, length, count, opening=5.0):
        """Walls across the course with an opening in the middle."""
        start = self.floor(length)
        side = (self.width - opening) / 2
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            for sx in (-1, 1):
                x = sx * (opening / 2 + side / 2)
                self.pieces.append(solid(self._name("Wall"), (x, self.y + 0.9, z),
                                         (side, 1.8, 0.5), self.prop_color, bounce=0.5))

    def crates(self, length, stacks):
        start = self.floor(length)
        for i in range(stacks):
            z = start + length * (i + 1) / (stacks + 1)
            x = (-1 if i % 2 else 1) * self.width * 0.22
            for level in range(2):
                for k in range(2 - level):
                    px = x + (k - (1 - level) / 2) * 1.05
                    self.pieces.append(obj(self._name("Crate"),
                                           position=(px, self.y + 0.5 + level * 1.0, z),
                                           components=[
                        comp("Rigidbody", mass=6, drag=0.1, angularDrag=0.2),
                        comp("BoxCollider", friction=0.6, bounciness=0.2),
                    ], children=[look("cube", (1, 1, 1), "#c98a4a")]))

    def pendulums(self, length, count):
        """Heavy logs on hinges above the course, let go from the side so they keep swinging."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            side = 1 if i % 2 == 0 else -1
            pivot_y = self.y + 5.5
            arm = 4.3
            angle = math.radians(55) * side
            x = math.sin(angle) * arm
            y = pivot_y - math.cos(angle) * arm
            self.pieces.append(solid(self._name("Beam"), (0, pivot_y + 0.3, z),
                                     (self.width, 0.4, 0.4), self.prop_color))
            self.pieces.append(obj(self._name("Swing"), position=(x, y, z),
                                   rotation=(0, 0, math.degrees(angle)), components=[
                comp("Rigidbody", mass=60, drag=0, angularDrag=0, maxAngularVelocity=20),
                comp("BoxCollider", size=(1.2, 1.6, 1.2), friction=0.4, bounciness=0.6),
                comp("HingeJoint", anchor=(0, arm, 0), axis=(0, 0, 1), useLimits=False),
            ], children=[look("cube", (1.2, 1.6, 1.2), "#8d5a3b"),
                         look("cube", (0.12, arm, 0.12), "#5b3a29", position=(0, arm / 2, 0))]))

    # --- pieces the bubble reacts to, by tag

    def snow(self, length, angle=35.0):
        """A snow squall across the course: a tall, thin trigger set at an angle, with banks
        of solid snow along both edges. The squall runs well past the course on both sides
        and far above it, so the bubble always meets it with its centre inside the squall's
        bounds, where nothing pushes it back; it is carried along the camera's way instead."""
        start = self.floor(length)
        z = start + length * 0.45
        a = math.radians(angle)
        reach = (self.width / 2 + 2.5) / math.cos(a) + 2.0 / (math.sin(a) * math.cos(a))
        self.pieces.append(obj(self._name("Squall"), tag="Snow", position=(0, self.y + 6, z),
                               rotation=(0, angle, 0), scale=(2 * reach + 4, 18, 0.3),
                               components=[comp("BoxCollider", isTrigger=True),
                                           renderer("cube", "#ffffff38", castShadows=False,
                                                    receiveShadows=False)]))
        self.pieces.append(snowfall((0, self.y + 6, z), angle, 2 * reach, 12))
        for i in range(3):
            bz = start + length * (0.2 + 0.3 * i)
            for sx in (-1, 1):
                self.pieces.append(solid(self._name("Bank"), (sx * (self.width / 2 - 0.5),
                                                              self.y + 0.2, bz),
                                         (1.6, 1.2, 3.0), "#f4f8ff", rotation=(0, 0, sx * 20),
                                         tag="Snow", bounce=0.1, friction=0.3,
                                         mesh="sphere"))

    def hall(self, length):
        """A hall: a ring on the floor that throws the figure up the first time it is entered
        (once per load) and carries it forwards while it stays, between two solid hall posts."""
        start = self.floor(length)
        z = start + length * 0.4
        self.pieces.append(obj(self._name("Hall"), tag="Hall", position=(0, self.y + 0.6, z),
                               components=[comp("BoxCollider", isTrigger=True,
                                                size=(2.6, 1.2, 1.2))],
                               children=[look("cylinder", (2.6, 0.04, 2.6), "#2a2340",
                                              position=(0, -0.58, 0), shadows=False),
                                         look("cylinder", (1.8, 0.05, 1.8), "#ff9f1c",
                                              position=(0, -0.57, 0), shadows=False)]))
        for sx in (-1, 1):
            self.pieces.append(solid(self._name("HallPost"), (sx * 2.6, self.y + 1.2, z),
                                     (0.5, 2.4, 0.5), "#2a2340", tag="Hall", bounce=0.4))

    def spheres(self, length, count):
        """Light bouncing balls; the bubble pops off them, and they off it."""
        start = self.floor(length)
        for i in range(count):
            z = start + length * (i + 1) / (count + 1)
            x = (i % 3 - 1) * self.width * 0.25
            self.pieces.append(obj(self._name("Ball"), tag="Sphere",
                                   position=(x, self.y + 0.7, z), components=[
                comp("Rigidbody", mass=2, drag=0.2, angularDrag=0.3),
                comp("SphereCollider", radius=0.7, friction=0.4, bounciness=0.8),
            ], children=[
                look("sphere", (1.4, 1.4, 1.4), "#ff5fa2"),
                obj("Aura", tag="Sphere", components=[
                    comp("SphereCollider", isTrigger=True, radius=1.0)]),
            ]))

    def water(self, length, puddle=6.0):
        """A sheet of water on the floor: the screen takes its tint while the bubble is in it."""
        start = self.floor(length)
        z = start + length * 0.5
        self.pieces.append(obj(self._name("Water"), tag="Water", position=(0, self.y + 1.0, z),
                               components=[comp("BoxCollider", isTrigger=True,
                                                size=(self.width, 2.0, puddle))],
                               children=[look("cube", (self.width - 0.2, 0.04, puddle),
                                              "#3fa2ffa0", position=(0, -0.97, 0),
                                              shadows=False)]))

    def log_house(self, length, side=1):
        """A log cabin beside the course; its yard, which the course runs through, is a
        trigger the bubble ignores."""
        start = self.floor(length)
        z = start + length * 0.5
        x = side * (self.width / 2 + 3.5)
        walls = []
        for i in range(6):
            walls.append(look("cylinder", (0.5, 2.4, 0.5), "#8d5a3b" if i % 2 else "#7a4b30",
                              position=(0, -1.1 + i * 0.45, 0), rotation=(90, 0, 0)))
        self.pieces.append(obj(self._name("Cabin"), tag="LogHouse",
                               position=(x, self.y + 1.4, z), components=[
            comp("BoxCollider", size=(4.4, 2.8, 4.8), friction=0.6, bounciness=0.2),
        ], children=[
            look("cube", (4.4, 2.8, 4.8), "#9c6b45"),
            look("cube", (3.6, 3.6, 5.2), "#6b3e26", position=(0, 1.9, 0), rotation=(0, 0, 45)),
            obj("Logs", position=(side * -2.3, 0, 0), rotation=(0, 90, 0), children=walls),
        ]))
        self.pieces.append(obj(self._name("Yard"), tag="LogHouse",
                               position=(side * 2.0, self.y + 1.5, z),
                               components=[comp("BoxCollider", isTrigger=True,
                                                size=(self.width + 6, 3.0, 8.0))]))

    def slider(self, gap_length=6.0, side=1):
        """A gap with no kicker; once play begins a platform glides in from the side and
        spans it, carrying an arrow pinned on it."""
        z = self.z + gap_length / 2
        far = side * (self.width + 4)
        name = self._name("Slider")
        spot = self._name("SliderSpot")
        self.pieces.append(obj(spot, position=(0, self.y - FLOOR_T / 2, z)))
        self.pieces.append(obj(name, position=(far, self.y - FLOOR_T / 2, z), components=[
            comp("Rigidbody", mass=50, isKinematic=True, useGravity=False),
            comp("BoxCollider", size=(self.width, FLOOR_T, gap_length + 0.6),
                 friction=GROUND_FRICTION, bounciness=GROUND_BOUNCE),
            comp("Push", target="../" + spot),
        ], children=[look("cube", (self.width, FLOOR_T, gap_length + 0.6), "#ffd166")]))
        self.pieces.append(obj(self._name("Arrow"), position=(far, self.y + 1.5, z),
                               components=[comp("HandKotei", target="../" + name)],
                               children=[look("cube", (0.5, 0.08, 1.6), "#ffffff",
                                              position=(0, 0.5, 0), shadows=False),
                                         look("cube", (1.1, 0.08, 0.5), "#ffffff",
                                              position=(0, 0.5, 0.8), rotation=(0, 45, 0),
                                              shadows=False)]))
        self.z += gap_length

    def skateboard(self, z_ahead=3.0):
        """A board just ahead of the start; it rights itself over its first steps."""
        pose = self._name("BoardPose")
        self.pieces.append(obj(pose, position=(0, 0, 0)))
        self.pieces.append(obj(self._name("Skateboard"), position=(0.3, self.y + 0.3, z_ahead),
                               rotation=(0, 30, 15), components=[
            comp("Rigidbody", mass=3, drag=0.05, angularDrag=0.3),
            comp("BoxCollider", size=(0.7, 0.12, 1.6), friction=0.05, bounciness=0.1),
            comp("SkateboardController", TargetRot="../" + pose),
        ], children=[look("cube", (0.7, 0.06, 1.6), "#ff4f6d")] + [
            look("cylinder", (0.16, 0.05, 0.16), "#222222", position=(wx, -0.08, wz),
                 rotation=(0, 0, 90)) for wx in (-0.28, 0.28) for wz in (-0.55, 0.55)]))

    def junior(self, x=1.4, z=0.8):
        """The junior companion: a small limp figure whose bubble breathes with the finger,
        near enough to the figure's side that the opening view shows both."""
        self.pieces.append(junior_figure((x, self.y, z)))

    def goal(self, runout=26.0):
        """The gate, then a walled run-out. The figure rolls on through the count-down after
        the clear, deflated and still fast, and must still be on the platform when the next
        stage loads: the walls are low enough to see over and soak up the hit."""
        self.floor(8)
        start = self.floor(runout)
        z = start + 1.0
        y = self.y
        gate = obj("Goal", tag="Goal", position=(0, y, z), components=[
            comp("Rigidbody", mass=40, isKinematic=True, drag=0.2, angularDrag=0.5),
            comp("GoalController"),
        ], children=[
            solid("PostL", (-3.0, 2.0, 0), (0.6, 4.0, 0.6), "#ffffff", bounce=0.6),
            solid("PostR", (3.0, 2.0, 0), (0.6, 4.0, 0.6), "#ffffff", bounce=0.6),
            solid("Beam", (0, 4.3, 0), (6.6, 0.6, 0.6), "#ff4f6d", bounce=0.6),
            obj("Zone", position=(0, 2.0, 0.4),
                components=[comp("BoxCollider", isTrigger=True, size=(5.4, 4.0, 1.6))]),
            obj("Flag", position=(0, 5.2, 0), scale=(1.2, 0.8, 0.05),
                components=[renderer("cube", "#ffd23f")]),
        ])
        self.pieces.append(gate)
        wall = dict(bounce=0.05, friction=0.8)
        half = self.width / 2
        side_z = start + 1.5 + (runout - 1.5) / 2
        for sx in (-1, 1):
            self.pieces.append(solid(self._name("GoalWall"), (sx * (half + 0.3), y + 1.1, side_z),
                                     (0.6, 2.2, runout - 1.5), "#f4f1ea", **wall))
        self.pieces.append(solid(self._name("GoalWall"), (0, y + 1.6, self.z + 0.3),
                                 (self.width + 1.2, 3.2, 0.6), "#f4f1ea", **wall))
        return z

    def build(self):
        # Fail volumes: a wide one below everything, walls beyond the sides and the end.
        half = self.width / 2 + 40
        bottom = self.low - 9
        length = self.z + 60
        mid = length / 2 - 30
        fails = [
            ("FailBelow", (0, bottom, mid), (2 * half + 40, 4, length + 80)),
            ("FailLeft", (-half - 2, bottom + 20, mid), (4, 60, length + 80)),
            ("FailRight", (half + 2, bottom + 20, mid), (4, 60, length + 80)),
            ("FailEnd", (0, bottom + 20, self.z + 40), (2 * half + 8, 60, 4)),
        ]
        for name, pos, size in fails:
            self.pieces.append(obj(name, position=pos, components=[
                comp("BoxCollider", isTrigger=True, size=size),
                comp("FailController"),
            ]))
        self.finish_looks()
        self.finish_rivals()
        return obj("Stage%d" % self.number, active=False, children=self.pieces)

