"""The campaign: the stages of the play scene."""

import math

from .common import *  # noqa: F401,F403

from . import hazards
from .course import Course


PALETTES = [
    ("#7ccf6a", "#6cbd5c", "#f2a541"),
    ("#e8d7a8", "#dcc791", "#c0604d"),
    ("#9ad0ec", "#86bfdd", "#f25f5c"),
    ("#c3a0e8", "#b08cd8", "#ffd166"),
    ("#f4b6c2", "#eca1b0", "#5b8e7d"),
    ("#a8e6cf", "#94d6bd", "#ff8b94"),
]


def stage(n, width=10.0):
    return Course(n, width, PALETTES[(n - 1) % len(PALETTES)])


def ridge_course(c):
    """Up a rise, over a narrow bridge and a jump, through two doors and swinging logs."""
    c.floor(22)
    c.slope(20, 3.0)
    c.bridge(24, 4.0)
    c.gap(4)
    c.gates(34, 2, opening=4.5)
    c.pendulums(28, 2)
    c.slope(22, -5.0)
    c.bumps(20, 3)
    c.goal()


def crate_course(c):
    """Crates to plough through, a jump, bumps, sweets and three swinging logs."""
    c.floor(22)
    c.crates(34, 4)
    c.gap(5)
    c.bumps(26, 4)
    c.scatter(24, 1, (5, 8), min_scale=25)  # sweets
    c.pendulums(30, 3)
    c.slope(22, -4.0)
    c.floor(12)
    c.bumps(20, 3)
    c.goal()


def narrow_course(c):
    """Rows of posts, a narrow bridge, a jump and logs, on a narrower course."""
    c.floor(22)
    c.posts(30, 5)
    c.bridge(28, 3.5)
    c.gap(4)
    c.pendulums(28, 2)
    c.floor(14)
    c.scatter(12, 3, (3, 5), min_scale=0.5)  # snowballs
    c.bumps(22, 3)
    c.goal()


def stair_course(c):
    """Ledges: a flight of drops to bounce down, bumps, a squall, and a second flight."""
    c.floor(16)
    c.steps(5)
    c.bumps(24, 3)
    c.snow(16)
    c.slope(18, 2.0)
    c.steps(4, length=8.0, drop=0.8)
    c.posts(24, 3)
    c.floor(12)
    c.goal()


def slider_course(c):
    """Spans that glide in from both sides, over magma and a pond between them."""
    c.floor(18)
    c.slider(6.0, side=1)
    c.floor(10)
    c.magma(10, pool=3.0)
    c.floor(26)
    c.slider(6.0, side=-1)
    c.floor(10)
    c.pond(12)
    c.slope(18, -2.5)
    c.crates(22, 2)
    c.bumps(22, 3)
    c.floor(12)
    c.goal()


def winter_course(c):
    """Winter all the way: snowballs, two squalls, a snowball wall, ice and a hall."""
    c.floor(14)
    c.snowballs(20, 4)
    c.snow(16)
    c.ice(24, 2)
    c.hall(12)
    c.snow_wall(10)
    c.slope(18, -2.5)
    c.snow(16, angle=-35.0)
    c.snowballs(18, 3)
    c.floor(14)
    c.crates(22, 2)
    c.snow_wall(10)
    c.floor(12)
    c.goal()


def funnel_course(c):
    """Doors that narrow one after another, posts between them, balls at the end."""
    c.floor(16)
    c.gates(20, 1, opening=6.5)
    c.posts(20, 2)
    c.gates(20, 1, opening=5.5)
    c.slope(18, 2.0)
    c.gates(20, 1, opening=4.5)
    c.posts(20, 3)
    c.slope(18, -3.0)
    c.spheres(14, 3)
    c.floor(14)
    c.goal()


def street_course(c):
    """A street: parked cars, sweets stalls, traffic both ways, props and paint."""
    c.floor(14)
    c.parked_cars(24, 3)
    c.sweets(20, 4)
    c.traffic(14)
    c.props(24, 4)
    c.traffic(14, speed=0.14, side=-1)
    c.paint(10)
    c.slope(16, -2.0)
    c.parked_cars(22, 2)
    c.sweets(16, 3)
    c.floor(14)
    c.goal()


def garden_course(c):
    """A garden down a hill: mushrooms to bounce off, balloons, ledges and a pond."""
    c.floor(14)
    c.mushrooms(22, 3)
    c.steps(3)
    c.balloons(20, 4)
    c.pond(12)
    c.mushrooms(20, 2)
    c.steps(3, length=8.0)
    c.bumps(22, 3)
    c.floor(12)
    c.goal()


def finale_course(c):
    """The last course: a bit of every kind, with room to breathe between them."""
    c.floor(14)
    c.steps(3)
    c.magma(8, pool=3.0)
    c.floor(28)
    c.pendulums(26, 2)
    c.houses(16)
    c.slider(6.0)
    c.floor(10)
    c.snowballs(16, 3)
    c.traffic(14)
    c.slope(18, -2.5)
    c.spheres(12, 2)
    c.floor(10)
    c.goal()


# The courses after the first lap's 23, each with one new piece or a new mix of the others.
LATE_COURSES = (stair_course, slider_course, winter_course, funnel_course, street_course,
                garden_course, finale_course)


def stages():
    """The campaign, in the order of the stage list."""
    out = []

    c = stage(1, 12)  # learn to hold and steer: wide, gentle, nothing to fall off early
    c.junior()
    c.floor(14)
    c.water(20)
    c.slope(24, -2.5)
    c.bumps(28, 3)
    c.log_house(16)
    c.slope(20, 2.0)
    c.spheres(14, 3)
    c.bumps(22, 2)
    c.goal()
    out.append(c)

    c = stage(2)  # the first snow squall, a hall, the first jump and the first posts
    c.floor(12)
    c.snow(16)
    c.slope(18, 2.0)
    c.hall(12)
    c.gap(4)
    c.posts(30, 4)
    c.slope(22, -3.0)
    c.bumps(24, 3)
    c.floor(12)
    c.water(16)
    c.slope(16, -1.5)
    c.goal()
    out.append(c)

    c = stage(3)  # a board to ride, crates to plough through, a narrow bridge, a sliding span
    c.skateboard()
    c.floor(26)
    c.crates(30, 3)
    c.bridge(30, 4.5)
    c.floor(6)
    c.slider(6.0)
    c.floor(8)
    c.slope(18, -2.5)
    c.posts(24, 3)
    c.floor(10)
    c.bumps(18, 2)
    c.goal()
    out.append(c)

    c = stage(4)  # snow, up to a plateau, across a gap, down a long slope
    c.floor(8)
    c.snow(16)
    c.slope(22, 4.0)
    c.posts(22, 3)
    c.scatter(20, 2, (4, 7), min_scale=0.5)  # loose rocks
    c.gap(5)
    c.floor(10)
    c.slope(28, -6.0)
    c.bumps(24, 3)
    c.crates(22, 2)
    c.goal()
    out.append(c)

    c = stage(5)  # water, walls with a door in the middle, the first swinging logs, a cabin
    c.floor(8)
    c.water(16)
    c.gates(40, 3, opening=5.0)
    c.slope(20, -3.0)
    c.pendulums(30, 2)
    c.crates(24, 3)
    c.scatter(22, 0, (4, 6), min_scale=0.4)  # stones
    c.log_house(10, side=-1)
    c.bumps(20, 2)
    c.goal()
    out.append(c)

    c = stage(6)  # water, a long narrow bridge, a wide gap, posts and logs, bouncing balls
    c.floor(10)
    c.water(14)
    c.bridge(34, 4.0)
    c.floor(8)
    c.gap(5)
    c.posts(26, 4)
    c.pendulums(28, 2)
    c.slope(18, 2.5)
    c.spheres(12, 2)
    c.scatter(12, 4, (3, 5), min_scale=0.7)  # beach balls
    c.goal()
    out.append(c)

    # Slots 7 to 9: the clear after stage 6 jumps to 10 and a finished campaign comes round
    # again at 2, so advancing never shows these. The list still needs them, for slot 10 to
    # be the tenth; short spare courses keep them playable for a store set there by hand.
    for n in (7, 8, 9):
        c = stage(n)
        c.floor(14)
        c.goal()
        out.append(c)

    c = stage(10)
    c.floor(22)
    c.slope(26, 5.0)
    c.gates(34, 3, opening=4.5)
    c.gap(6)
    c.floor(10)
    c.slope(28, -7.0)
    c.pendulums(30, 3)
    c.crates(24, 3)
    c.scatter(22, 0, (3, 5), min_scale=0.4)  # stones
    c.goal()
    out.append(c)

    c = stage(11, 9)
    c.floor(22)
    c.bridge(38, 3.5)
    c.gap(5)
    c.posts(28, 5)
    c.scatter(26, 2, (4, 6), min_scale=0.5)  # loose rocks
    c.slope(22, -4.0)
    c.pendulums(30, 2)
    c.bumps(24, 4)
    c.goal()
    out.append(c)

    c = stage(12)
    c.floor(22)
    c.slope(24, 4.0)
    c.gap(5)
    c.bridge(30, 3.5)
    c.gap(6)
    c.gates(34, 3, opening=4.0)
    c.pendulums(30, 3)
    c.slope(26, -6.0)
    c.crates(26, 4)
    c.scatter(24, 1, (6, 9), min_scale=20)  # sweets
    c.goal()
    out.append(c)
    out += hazards.stages(stage)
    # The courses first laid out for slots 7 to 9 come last, where players reach them.
    for build, width in ((ridge_course, 10.0), (crate_course, 10.0), (narrow_course, 9.0)):
        c = stage(len(out) + 1, width)
        build(c)
        out.append(c)
    for build in LATE_COURSES:
        c = stage(len(out) + 1)
        build(c)
        out.append(c)
    return out

