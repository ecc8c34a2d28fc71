#!/usr/bin/env python3
"""Writes the endless run's content into data/templates: the track pieces of every theme with their
scenery and the generator that lays them (RunTrack.json), the obstacles, coins and pickups that stand
on the track (RunCollidables.json), and the vehicles' forward-speed curve (the "forwardSpeeds" fields
of Run.json; nothing else there is touched).

Before writing, it checks that a good player can cross every piece at the speeds the curves give:
gaps shorter than a jump, bars high enough to slide under, walls that leave a lane, and obstacles,
gaps and junctions far enough apart to land, look and act between them. A curve edit that breaks
this stops the tool with the reason.

    tools/run_content.py [DATA_DIR]     write the files
    tools/run_content.py --check        only say whether the committed files are what the tool writes

Standard-library Python; the output depends on nothing but this file (no clock, no random source).
"""
import json
import math
import os
import re
import sys

# ======================================================================== DISTANCE CURVES
# The run's difficulty over the distance travelled, in track units. The balance tool tunes these;
# edit only this block by hand too. A curve is a list of (distance, value) points: the value ramps
# linearly between points, is 0 before the first and stays at the last one after it.

# Forward speed of every vehicle (units per second).
FORWARD_SPEED = [(0, 13), (1200, 22), (3500, 25)]
# Chance that a platform carries no obstacle, coin or pickup at all.
EMPTY_PLATFORM = [(0, 1), (60, 1), (61, 0.4), (1500, 0.1)]
# Least distance between two obstacles, from the given distance on (steps, not ramps).
OBSTACLE_SPACING = [(0, 44), (800, 40), (2000, 38)]
# Appearance weights. An easy obstacle (a barrier, a crate, a wall in one lane) weighs 1; the hard
# pieces' weights rise with distance, so their share of what the track brings rises.
HARD_OBSTACLE_WEIGHT = [(300, 0), (900, 0.8), (3500, 1.6)]
MOVING_OBSTACLE_WEIGHT = [(300, 0), (900, 0.5), (4000, 1.1)]
GAP_WEIGHT = [(150, 0), (300, 3.0), (2000, 6.0)]
WIDE_GAP_WEIGHT = [(500, 0), (2000, 4.0)]
JUNCTION_WEIGHT = [(250, 1.6)]
CURVE_WEIGHT = [(300, 1.3), (2500, 1.8)]
# Chance per platform that the track moves on to the next theme.
SECTION_CHANGE = [(150, 0.12)]
# The least platform distance a theme lasts before the next change may come: no theme ends one piece
# after its gate.
SECTION_LEAST = 100
# ==================================================================== END OF DISTANCE CURVES

TRACK_FILE = "templates/RunTrack.json"
COLLIDABLES_FILE = "templates/RunCollidables.json"
CHARACTERS_FILE = "templates/Run.json"

WIDTH = 6  # three lanes
# The coin that rows, arcs and pieces are built from: a coin like "Coin" without its appearance
# rules (which name the obstacles, some of which are built from coins themselves).
PATTERN_COIN = "Pattern Coin"
LANE = 2  # the generator's slotDistance
RISE = 2  # height a slope climbs or drops
CURVE_RADIUS = 10
CURVE_TAIL = 3.5  # past the branch start by more than a lane: the lane offset rounds a curve unturned
JUNCTION_SIZE = 10
TURN_SPACING = 150  # least distance between two junctions or curves
REACTION = 0.25  # seconds a good player needs between landing and the next move
BOOST = 10  # the vehicles' powerUpSpeedIncrease (the default)

THEMES = [
    # name, road, lane lines, edge, scenery pieces (name, [(offset, size, colour, shape)])
    dict(name="City", road="#5d626e", ground="#6f7a68", line="#e8e4d0", edge="#9aa0ab", gate="#f2c230",
         scenery=[
             ("Towers", [((-7.5, 6, 0), (3.5, 12, 9), "#51647a"), ((7.5, 4.5, 0), (3.5, 9, 9), "#6b7c90"),
                         ((-7.5, 12.5, 0), (2.5, 1, 6), "#c9d6e3")]),
             ("Shops", [((-7, 2, -2), (2.5, 4, 5), "#b35d4c"), ((7, 2.5, 1), (2.5, 5, 7), "#d9a441"),
                        ((7, 0.9, -4), (0.3, 1.8, 0.3), "#30343b", "Cylinder"),
                        ((-5, 4, 3), (0.25, 8, 0.25), "#30343b", "Cylinder")]),
         ]),
    dict(name="Desert", road="#b38b55", ground="#d9bb7f", line="#f4e3bd", edge="#8f6a3b", gate="#e0662a",
         scenery=[
             ("Dunes", [((-9, -0.3, 0), (8, 3, 9.6), "#e2bf7b", "Sphere"), ((9.5, -0.4, 0), (9, 4, 9.6), "#d9b26f", "Sphere")]),
             ("Mesas", [((-8.5, 3, 0), (4, 6, 8), "#b5653a"), ((7, 1.2, 2), (0.5, 2.4, 0.5), "#4f8a3c", "Cylinder"),
                        ((7.6, 1.4, 2), (0.3, 0.9, 0.3), "#4f8a3c", "Cylinder")]),
         ]),
    dict(name="Glacier", road="#9fc3d8", ground="#e8f3f8", line="#ffffff", edge="#6d93ad", gate="#4ad0e0",
         scenery=[
             ("Ice Cliffs", [((-8, 3.5, 0), (4, 7, 9.6), "#d8ecf6"), ((8, 2, 0), (4, 4, 9.6), "#bcdcec")]),
             ("Pines", [((-6.5, 1.6, -2), (1.2, 3.2, 1.2), "#2f5d43", "Capsule"), ((7, 2, 2), (1.4, 4, 1.4), "#2f5d43", "Capsule"),
                        ((-7.5, 0.3, 3), (3, 0.6, 3), "#f4fbff", "Sphere")]),
         ]),
    dict(name="Volcano", road="#4a4044", ground="#3b3331", line="#ffb060", edge="#2c2426", gate="#ff5a1f",
         scenery=[
             ("Basalt", [((-7.5, 4, 0), (2.6, 8, 2.6), "#3d3a40", "Cylinder"), ((-8.8, 2.5, 3), (2, 5, 2), "#4b464e", "Cylinder"),
                         ((7.5, 3, -1), (3, 6, 3), "#36333a", "Cylinder"), ((8.2, 1.5, 3), (1.8, 3, 1.8), "#524c54", "Cylinder")]),
             # Lava lies in the ash just above the ground, below the road's surface.
             ("Lava Pools", [((-8.5, -0.37, 0), (5, 0.06, 6), "#ff6a1a"), ((8.5, -0.37, 1), (4, 0.06, 5), "#ff8c1a"),
                             ((-8, 0.3, -3.6), (2, 1.4, 2), "#2e2a2c", "Sphere"), ((7, 0.6, -3.4), (2.5, 2, 2.5), "#3a3034", "Sphere")]),
         ]),
]


# ------------------------------------------------------------------------------------- helpers


def curve(points):
    """A designer curve from (distance, value) points: ramps between them, then the last value on."""
    values = []
    for (d0, v0), (d1, v1) in zip(points, points[1:]):
        values.append(dict(startDistance=d0, startValue=v0, endDistance=d1, endValue=v1, useEndDistance=True))
    d, v = points[-1]
    values.append(dict(startDistance=d, startValue=v, useEndDistance=False))
    return {"values": values}


def value_at(points, d):
    if d < points[0][0]:
        return 0
    for (d0, v0), (d1, v1) in zip(points, points[1:]):
        if d <= d1:
            return v0 + (v1 - v0) * (d - d0) / (d1 - d0) if d1 > d0 else v1
    return points[-1][1]


def weight(points):
    return {"occurProbabilities": curve(points)}


def r3(v):
    return [round(float(x), 4) for x in v]


def box(size, color, offset=(0, 0, 0), shape="Box"):
    return {"shape": shape, "size": r3(size), "offset": r3(offset), "color": color}


def node(name, position=(0, 0, 0), rotation=None, layer=None, components=None, children=None, **more):
    o = {"name": name}
    if layer:
        o["layer"] = layer
    if any(position):
        o["position"] = r3(position)
    if rotation and any(rotation):
        o["rotation"] = r3(rotation)
    o.update(more)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def slab(name, center, size, color, yaw=0, pitch=0, collide=True, layer="Platform"):
    """A piece of road surface: its top at center.y + size.y / 2."""
    comps = {"MeshRenderer": box(size, color)}
    if collide:
        comps["BoxCollider"] = {"size": r3(size)}
    return node(name, center, (pitch, yaw, 0), layer=layer, components=comps)


def ref(template):
    return {"template": template}


# ------------------------------------------------------------------------------------- runner


class Runner:
    """What the shipped vehicles can do, read from their templates."""

    def __init__(self, data_dir):
        with open(os.path.join(data_dir, CHARACTERS_FILE)) as f:
            chars = json.load(f)["templates"]
        players = [t for t in chars if "PlayerController" in t.get("components", {})]
        pcs = [t["components"]["PlayerController"] for t in players]
        self.jump_height = min(p.get("jumpHeight", 5) for p in pcs)
        self.gravity = min(abs(p.get("gravity", -15)) for p in pcs)
        self.lane_speed = min(p.get("horizontalSpeed", 15) for p in pcs)
        self.slide_time = min(p.get("slideDuration", 0.75) for p in pcs)
        self.boost = max(p.get("powerUpSpeedIncrease", BOOST) for p in pcs)
        caps = [t["components"]["CapsuleCollider"] for t in players]
        self.tallest = max(c.get("height", 2) for c in caps)
        self.widest = max(c.get("radius", 0.5) for c in caps)
        self.air_time = 2 * math.sqrt(2 * self.jump_height / self.gravity)

    def height_at(self, t):
        v0 = math.sqrt(2 * self.gravity * self.jump_height)
        return v0 * t - self.gravity * t * t / 2

    def time_above(self, h):
        """How long a jump stays above height h."""
        if h >= self.jump_height:
            return 0
        v0 = math.sqrt(2 * self.gravity * self.jump_height)
        root = math.sqrt(v0 * v0 - 2 * self.gravity * h)
        return 2 * root / self.gravity


SPEED_MIN = min(v for _, v in FORWARD_SPEED)
STUMBLE = 3  # speed lost while stumbling after a hit (the vehicles' default)

# Shapes and distances the checks below hold the pieces to.
BAR_UNDERSIDE = 1.1  # above a sliding vehicle, below an upright one
WALL_HEIGHT = 3.2  # above the top of a jump
CAR_SPEED, TRUCK_SPEED = 12, 16
MOVING_EXTRA = 18  # a moving obstacle keeps this much more room in front of it: it drives into it
CLEAR_BEFORE_GAP = 15  # track-distance rules; the checks turn them into room on the ground
CLEAR_AFTER = 56  # no obstacle this soon after a gap, a junction or a curve began
CLEAR_BEFORE_TURN = 40  # no junction or curve this soon after an obstacle: lane changes are turns near one
COIN_SPACING = 0  # at most one coin pattern per platform
# No coin pattern while an obstacle stands on the platform being laid (its place lies ahead of the
# track's end); any distance above 0 does, as 0 would mean never again once one has stood anywhere.
COIN_CLEAR = 1
PICKUP_SPACING = 150
SLOPES_FROM = 100


# ------------------------------------------------------------------------------------- platforms


def platform_object(**fields):
    f = dict(collidablePositions=0, collidableLeftSpawn=True, collidableCenterSpawn=True,
             collidableRightSpawn=True)
    f.update(fields)
    return f


def lane_lines(theme, length, y=0.01):
    return [node("Line %d" % i, (x, y, 0), components={"MeshRenderer": box((0.12, 0.02, length), theme["line"])})
            for i, x in enumerate((-LANE / 2, LANE / 2))]


def coin_line(name, start, step, count, lift=1.0, x=0.0):
    """Coins built into a platform, one behind the other along it (following its slope)."""
    children = []
    for i in range(count):
        z = start[2] + step[2] * i
        y = start[1] + step[1] * i + lift
        children.append({"template": PATTERN_COIN, "name": "%s %d" % (name, i), "position": r3((x, y, z))})
    return children


def jump_arc(runner, z_from, z_to, count, x=0.0, lift=0.8):
    """Coins along the path of a jump taken at z_from and landing at z_to."""
    out = []
    for i in range(count):
        f = (i + 0.5) / count
        z = z_from + (z_to - z_from) * f
        y = runner.height_at(runner.air_time * f) + lift
        out.append((x, y, z))
    return out


def themed(theme, kind):
    return "%s %s" % (theme["name"], kind)


def straight_piece(theme, kind, length, positions, w):
    name = themed(theme, kind)
    return dict(name=name, layer="Platform", components={
        "PlatformObject": platform_object(collidablePositions=positions),
        "PlatformAppearanceRules": {},
        "AppearanceProbability": weight(w),
        "BoxCollider": {"size": [WIDTH, 1, length], "center": [0, -0.5, 0]},
        "MeshRenderer": box((WIDTH, 1, length), theme["road"], (0, -0.5, 0)),
    }, children=lane_lines(theme, length))


def slope_piece(theme, up, slopes):
    length = 20
    sign = 1 if up else -1
    pitch = -sign * math.degrees(math.atan(RISE / length))
    kind = "Slope Up" if up else "Slope Down"
    surface_len = math.hypot(length, RISE) + 0.1
    mid = sign * RISE / 2
    # The slab's top runs from the start height to the end height through the piece's middle.
    center_y = mid - 0.5 / math.cos(math.atan(RISE / length))
    coins = coin_line("Coin", (0, 0, -6), (0, sign * RISE * 3 / length, 3), 5)
    return dict(name=themed(theme, kind), layer="Platform", components={
        "PlatformObject": platform_object(slope="Up" if up else "Down", overrideSize=[WIDTH, sign * RISE, length]),
        # A slope never follows a slope straight away: the track keeps a level stretch between.
        "PlatformAppearanceRules": {"avoidObjectRuleMaps": [
            {"targetObject": ref(s), "rules": [{"minObjectSeparation": 1}]} for s in slopes]},
        "AppearanceProbability": weight([(SLOPES_FROM, 2)]),
    }, children=[
        node("Surface", (0, center_y, 0), (pitch, 0, 0), layer="Platform", components={
            "BoxCollider": {"size": r3((WIDTH, 1, surface_len))},
            "MeshRenderer": box((WIDTH, 1, surface_len), theme["road"])}),
    ] + [node("Line %d" % i, (x, mid + 0.02, 0), (pitch, 0, 0), components={
        "MeshRenderer": box((0.12, 0.02, surface_len), theme["line"])})
         for i, x in enumerate((-LANE / 2, LANE / 2))] + coins)


def turn_avoid(turns):
    return [{"targetObject": ref(t), "rules": [{"minDistance": TURN_SPACING}]} for t in turns]


def keep_clear_of(targets, distance):
    """Weight rules: this piece is not chosen while any of the targets lies within distance behind."""
    # The generator reads a distance of 0 as no limit: the rule would hold for the rest of the run.
    assert distance > 0, "keep_clear_of needs a distance above 0"
    zero = {"startDistance": 0, "startValue": 0, "useEndDistance": False}
    return [{"targetObject": ref(t), "rules": [{"minDistance": distance, "probability": zero}]} for t in targets]


def turn_volume(position, width, runner):
    """A junction's turn volume, reaching from the road to the top of the highest jump (one taken at
    the top of a slope down too): a vehicle that jumps just before the junction still turns."""
    reach = RISE + runner.jump_height + runner.tallest
    return node("Turn", (position[0], reach / 2, position[2]), layer="Trigger", components={
        "TurnTrigger": {}, "BoxCollider": {"isTrigger": True, "size": r3((width, reach, 1))}})


def junction_piece(theme, kind, left, right, turns, obstacles, runner):
    s = JUNCTION_SIZE
    return dict(name=themed(theme, kind), layer="Platform", components={
        # Measured as its road: the wall beyond it would make it a unit longer than its scenery.
        "PlatformObject": platform_object(straight=False, leftTurn=left, rightTurn=right,
                                          centerOffset=[s / 2, 0, 0], overrideSize=[s, 0, s]),
        "PlatformAppearanceRules": {"avoidObjectRuleMaps": turn_avoid(turns),
                                    "probabilityAdjustmentMaps": keep_clear_of(obstacles, CLEAR_BEFORE_TURN)},
        "AppearanceProbability": weight(JUNCTION_WEIGHT),
        "BoxCollider": {"size": [s, 1, s], "center": [0, -0.5, 0]},
        "MeshRenderer": box((s, 1, s), theme["road"], (0, -0.5, 0)),
    }, children=[
        turn_volume((0, 0, 0), s, runner),
        node("Arrow", (0, 0.02, 0), components={"MeshRenderer": box((s - 2, 0.02, 0.4), theme["line"])}),
        # No way on: the far side is a wall.
        node("Wall", (0, 1.5, s / 2 + 0.5), components={"MeshRenderer": box((s, 3, 1), theme["edge"])}),
    ])


def bezier_length(p0, p1, p2, steps=64):
    total, prev = 0.0, p0
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        p = [u * u * a + 2 * t * u * b + t * t * c for a, b, c in zip(p0, p1, p2)]
        total += math.dist(p, prev)
        prev = p
    return total


def curve_piece(theme, right, turns, obstacles, runner):
    """A quarter circle into a branch to the side; the vehicle follows its curve once it turns."""
    r, sx = CURVE_RADIUS, (1 if right else -1)
    centre = (sx * r, 0, -r)

    def at(angle, radius=r):
        a = math.radians(angle)
        return (centre[0] - sx * radius * math.cos(a), 0, centre[2] + radius * math.sin(a))

    parts = 3
    step = 90 / parts
    # The curve runs on a little into the branch, so the vehicle is over the branch when it ends.
    end = at(90)
    cps = [at(0)] + [at(step * (i + 0.5), r / math.cos(math.radians(step / 2))) for i in range(parts)] + \
          [end, (end[0] + sx * CURVE_TAIL, 0, end[2])]
    parts += 1
    lengths, total = [], 0.0
    for i in range(parts):
        p0 = cps[0] if i == 0 else [(a + b) / 2 for a, b in zip(cps[i], cps[i + 1])]
        p2 = cps[i + 2] if i + 3 == len(cps) else [(a + b) / 2 for a, b in zip(cps[i + 1], cps[i + 2])]
        total += bezier_length(p0, cps[i + 1], p2)
        lengths.append(round(total, 4))
    slabs = []
    n = 8
    for i in range(n):
        a = (i + 0.5) * 90 / n
        c = at(a)
        chord = 2 * (r + WIDTH / 2) * math.sin(math.radians(90 / n / 2)) + 0.3
        slabs.append(slab("Road %d" % i, (c[0], -0.5, c[2]), (WIDTH, 1, chord), theme["road"], yaw=sx * a))
        slabs.append(node("Line %d" % i, (c[0], 0.01, c[2]), (0, sx * a, 0), components={
            "MeshRenderer": box((0.12, 0.02, chord - 0.3), theme["line"])}))
    kind = "Curve Right" if right else "Curve Left"
    return dict(name=themed(theme, kind), layer="Platform", components={
        "PlatformObject": platform_object(straight=False, leftTurn=not right, rightTurn=right,
                                          centerOffset=[r, 0, 0], overrideSize=[2 * r, 0, 2 * r],
                                          controlPoints=[r3(p) for p in cps], curveIndexDistanceMap=lengths,
                                          curveLength=lengths[-1]),
        "PlatformAppearanceRules": {"avoidObjectRuleMaps": turn_avoid(turns),
                                    "probabilityAdjustmentMaps": keep_clear_of(obstacles, CLEAR_BEFORE_TURN)},
        "AppearanceProbability": weight(CURVE_WEIGHT),
    }, children=slabs + [
        # Met once the vehicle's middle is on the curve: the turn looks for the piece under it.
        turn_volume((0, 0, -r + 1.2), WIDTH, runner),
        node("Arrow", (0, 0.02, -r + 2), (0, sx * 30, 0), components={"MeshRenderer": box((0.4, 0.02, 2), theme["line"])}),
    ])


def gap_piece(theme, kind, hole, w, gaps, obstacles, runner):
    """A hole across the track with a pit volume under it and an arc of coins over it."""
    length = 20
    solid = (length - hole) / 2
    zc = hole / 2 + solid / 2
    take_off = -hole / 2 - 1
    land = take_off + runner.air_time * SPEED_MIN
    arc = [{"template": PATTERN_COIN, "name": "Arc %d" % i, "position": r3(p)}
           for i, p in enumerate(jump_arc(runner, take_off, land, 5))]
    return dict(name=themed(theme, kind), layer="Platform", components={
        "PlatformObject": platform_object(),
        "PlatformAppearanceRules": {
            "avoidObjectRuleMaps": [{"targetObject": ref(g), "rules": [{"minObjectSeparation": 1}]} for g in gaps],
            "probabilityAdjustmentMaps": keep_clear_of(obstacles, CLEAR_BEFORE_GAP)},
        "AppearanceProbability": weight(w),
    }, children=[
        slab("Near", (0, -0.5, -zc), (WIDTH, 1, solid), theme["road"]),
        slab("Far", (0, -0.5, zc), (WIDTH, 1, solid), theme["road"]),
        node("Near Edge", (0, 0.01, -hole / 2 - 0.2), components={"MeshRenderer": box((WIDTH, 0.02, 0.4), theme["gate"])}),
        # Just under the surface: a vehicle that drops into the hole meets it before the far side.
        node("Pit", (0, -1.15, 0), layer="Trigger", components={
            "DeathTrigger": {}, "BoxCollider": {"isTrigger": True, "size": r3((WIDTH + 4, 2, hole))}}),
    ] + arc)


def gate_piece(theme, section, sections):
    """The way into a theme, from any other: the branches after a junction each change section on
    their own, so a branch may come to a theme from one that is not the one before it."""
    length = 10
    others = [s for s in range(sections) if s != section]
    posts = [node("Post %d" % i, (x, 2.5, 0), components={"MeshRenderer": box((0.5, 5, 0.5), theme["gate"])})
             for i, x in enumerate((-WIDTH / 2 - 0.6, WIDTH / 2 + 0.6))]
    return dict(name="%s Gate" % theme["name"], layer="Platform", components={
        "PlatformObject": platform_object(sectionTransition=True, fromSection=others,
                                          toSection=[section] * len(others)),
        "PlatformAppearanceRules": {},
        "AppearanceProbability": weight([(0, 1)]),
        "BoxCollider": {"size": [WIDTH, 1, length], "center": [0, -0.5, 0]},
        "MeshRenderer": box((WIDTH, 1, length), theme["road"], (0, -0.5, 0)),
    }, children=posts + [node("Banner", (0, 5.2, 0), components={
        "MeshRenderer": box((WIDTH + 1.7, 0.8, 0.3), theme["gate"])})])


# ------------------------------------------------------------------------------------- scenery


def ground(theme, length, pitch=0, rise=0):
    """The land either side of the road, a little below it (the track has no ground of its own)."""
    return [((sx * (WIDTH / 2 + 6.5), rise / 2 - 0.9, 0), (12, 1, length + 0.05), theme["ground"], "Box", pitch)
            for sx in (-1, 1)]


def scenery(name, section, length, parts, linked=None, height=0, width=WIDTH):
    children = []
    for i, part in enumerate(parts):
        offset, size, color = part[:3]
        shape = part[3] if len(part) > 3 else "Box"
        pitch = part[4] if len(part) > 4 else 0
        children.append(node("Part %d" % i, offset, (pitch, 0, 0), layer="Scenery",
                             components={"MeshRenderer": box(size, color, shape=shape)}))
    rules = {}
    if linked:
        rules["linkedPlatforms"] = [{"platform": ref(p), "canSpawn": True} for p in linked]
    return dict(name=name, layer="Scenery", components={
        "SceneObject": {"sections": [section], "overrideSize": [width, height, length]},
        "SceneAppearanceRules": rules,
        "AppearanceProbability": weight([(0, 1)]),
    }, children=children)


def slope_side(theme, section, up):
    sign = 1 if up else -1
    pitch = -sign * math.degrees(math.atan(RISE / 20))
    kerbs = [((x, sign * RISE / 2 + 0.25, 0), (0.5, 0.5, 20.1), theme["edge"], "Box", pitch)
             for x in (-WIDTH / 2 - 0.25, WIDTH / 2 + 0.25)]
    return scenery(themed(theme, "Slope Up Side" if up else "Slope Down Side"), section, 20,
                   kerbs + ground(theme, 20.1, pitch, sign * RISE),
                   linked=[themed(theme, "Slope Up" if up else "Slope Down")], height=sign * RISE)


# ------------------------------------------------------------------------------------- collidables

# What each obstacle asks of the player; the checks below hold every template to it.
JUMP, SLIDE, LANE_CHANGE, ON_TOP, MOVING = "jump", "slide", "lane change", "run on top", "moving"
OBSTACLE_KINDS = {}


def rules_obstacle(spacing_extra, extra_maps):
    rules = [{"minDistanceSameObjectType": True, "minDistance": m + spacing_extra,
              "probability": window(d, nxt)} for (d, m), nxt in zip(OBSTACLE_SPACING, [d for d, _ in OBSTACLE_SPACING[1:]] + [None])]
    return {"avoidObjectRuleMaps": [{"rules": rules}], "probabilityAdjustmentMaps": extra_maps}


def window(start, end):
    if end is None:
        return {"startDistance": start, "useEndDistance": False}
    return {"startDistance": start, "endDistance": end - 1, "useEndDistance": True}


def obstacle(name, kind, comment, comps, children=None, w=((0, 1),), lanes=(True, True, True), extra=0,
             layer="Obstacle", rotation=None, after=()):
    OBSTACLE_KINDS[name] = kind
    c = dict(comps)
    o = {"name": name, "comment": comment, "layer": layer}
    if rotation:
        o["rotation"] = rotation
    first = next(iter(c))
    c[first] = dict(c[first], **lane_flags(lanes))
    c["CollidableAppearanceRules"] = rules_obstacle(extra, keep_clear_of(after[0], after[1]) if after else [])
    c["AppearanceProbability"] = weight(list(w))
    o["components"] = c
    if children:
        o["children"] = children
    return o


def lane_flags(lanes):
    names = ("canSpawnInLeftSlot", "canSpawnInCenterSlot", "canSpawnInRightSlot")
    return {n: False for n, on in zip(names, lanes) if not on}


def trigger_box(size, center):
    return {"isTrigger": True, "size": r3(size), "center": r3(center)}


def breakable(color_a, color_b, size):
    """Two halves that fall apart when the obstacle is shot."""
    w, h, d = size
    tracks = []
    for half, sx, turn in (("Left", -1, 80), ("Right", 1, -80)):
        rest = [sx * w / 4, h / 2, 0]
        tracks += [
            {"path": half, "property": "Position", "keys": [{"time": 0, "value": rest}, {"time": 0.6, "value": [sx * 2, 0.2, 1]}]},
            {"path": half, "property": "Rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.6, "value": [0, 0, turn]}]},
        ]
    comps = {
        "Animation": {"clip": "Destruction", "playAutomatically": False,
                      "clips": [{"name": "Destruction", "wrapMode": "Once", "tracks": tracks}]},
        "ParticleSystem": {"playOnAwake": False, "looping": False, "duration": 0.5, "rateOverTime": 40, "burstCount": 30,
                           "startLifetime": 0.8, "startSpeed": 4, "startSize": 0.3, "coneAngle": 80, "gravity": 6,
                           "startColor": "#a08f7a", "endColor": "#a08f7a00"},
    }
    children = [node("Left", (-w / 4, h / 2, 0), components={"MeshRenderer": {"size": r3((w / 2, h, d)), "color": color_a}}),
                node("Right", (w / 4, h / 2, 0), components={"MeshRenderer": {"size": r3((w / 2, h, d)), "color": color_b}})]
    return comps, children


def collidables(runner, gaps, turns):
    shot = {"name": "Player Shot",
            "comment": "Flies 60 units at 30 a second; on the Trigger layer it passes scenery and meets obstacles, coins and platforms.",
            "layer": "Trigger", "active": False, "components": {
                "ProjectileObject": {"speed": 30, "destroyDistance": 60},
                "SphereCollider": {"isTrigger": True, "radius": 0.25},
                "Rigidbody": {"isKinematic": True, "useGravity": False},
                "MeshRenderer": {"shape": "Sphere", "size": [0.5, 0.5, 0.5], "color": "#ffd23f"}}}
    after = (gaps + turns, CLEAR_AFTER)
    out = [shot]

    barrier_anim, barrier_halves = breakable("#d04030", "#f0f0f0", (2, 1, 0.4))
    out.append(obstacle("Barrier", JUMP, "Jump it; hit it and it is reported; shoot it and it falls apart.", dict(
        ObstacleObject={"isDestructible": True, "destructionAnimation": {"object": "Barrier"},
                        "destructionParticles": {"object": "Barrier"}},
        BoxCollider=trigger_box((2, 1, 0.4), (0, 0.5, 0)), **barrier_anim), barrier_halves, after=after))
    take_off = -runner.air_time * SPEED_MIN / 2
    arc = [{"template": PATTERN_COIN, "name": "Arc %d" % i, "position": r3(p)}
           for i, p in enumerate(jump_arc(runner, take_off, -take_off, 5))]
    arc_anim, arc_halves = breakable("#2f6fd0", "#f0f0f0", (2, 1, 0.4))
    out.append(obstacle("Barrier Arc", JUMP, "A barrier with an arc of coins over it for the jump.", dict(
        ObstacleObject={"isDestructible": True, "destructionAnimation": {"object": "Barrier Arc"},
                        "destructionParticles": {"object": "Barrier Arc"}},
        BoxCollider=trigger_box((2, 1, 0.4), (0, 0.5, 0)), **arc_anim), arc_halves + arc, w=[(0, 0.8)], after=after))
    out.append(obstacle("Low Crate", ON_TOP, "Low enough to land on: from above it becomes ground.", dict(
        ObstacleObject={"canRunOnTop": True},
        BoxCollider=trigger_box((2, 0.8, 2), (0, 0.4, 0)),
        MeshRenderer={"size": [2, 0.8, 2], "offset": [0, 0.4, 0], "color": "#9a6a3a"}), w=[(0, 0.7)], after=after))
    out.append(obstacle("Flatbed", ON_TOP, "A long low trailer: jump on, ride along its top and drop off the end.", dict(
        ObstacleObject={"canRunOnTop": True},
        BoxCollider=trigger_box((1.8, 1.2, 8), (0, 0.6, 0)),
        MeshRenderer={"size": [1.8, 1.2, 8], "offset": [0, 0.6, 0], "color": "#6a7a3a"}),
        [{"template": PATTERN_COIN, "name": "Top %d" % i, "position": [0, 2.2, -2 + 2 * i]} for i in range(3)],
        w=HARD_OBSTACLE_WEIGHT, after=after))
    out.append(obstacle("Overhead Bar", SLIDE, "A bar across one lane at head height: slide under it.", dict(
        ObstacleObject={},
        BoxCollider=trigger_box((1.8, 1.4, 0.4), (0, BAR_UNDERSIDE + 0.7, 0)),
        MeshRenderer={"size": [1.8, 0.5, 0.4], "offset": [0, BAR_UNDERSIDE + 0.25, 0], "color": "#e8b020"}),
        [node("Post %d" % i, (x, (BAR_UNDERSIDE + 0.5) / 2, 0), components={
            "MeshRenderer": box((0.12, BAR_UNDERSIDE + 0.5, 0.12), "#30343b")}) for i, x in enumerate((-0.95, 0.95))],
        after=after))
    out.append(obstacle("Low Gate", SLIDE, "A bar across the whole track: no lane gets round it, slide under.", dict(
        ObstacleObject={},
        BoxCollider=trigger_box((WIDTH - 0.2, 1.4, 0.4), (0, BAR_UNDERSIDE + 0.7, 0)),
        MeshRenderer={"size": [WIDTH - 0.2, 0.5, 0.4], "offset": [0, BAR_UNDERSIDE + 0.25, 0], "color": "#e05a20"}),
        [node("Post %d" % i, (x, (BAR_UNDERSIDE + 0.5) / 2, 0), components={
            "MeshRenderer": box((0.15, BAR_UNDERSIDE + 0.5, 0.15), "#30343b")}) for i, x in enumerate((-WIDTH / 2, WIDTH / 2))],
        w=HARD_OBSTACLE_WEIGHT, lanes=(False, True, False), after=after))
    out.append(obstacle("Wall", LANE_CHANGE, "Too tall to jump, too low to slide under: change lanes.", dict(
        ObstacleObject={},
        BoxCollider=trigger_box((1.8, WALL_HEIGHT, 1), (0, WALL_HEIGHT / 2, 0)),
        MeshRenderer={"size": [1.8, WALL_HEIGHT, 1], "offset": [0, WALL_HEIGHT / 2, 0], "color": "#8a8f99"}), after=after))
    for side, sx in (("Left", -1), ("Right", 1)):
        out.append(obstacle("Wall Pair %s" % side, LANE_CHANGE,
                            "Blocks the centre lane and the %s one: only the other lane is open." % side.lower(), dict(
            ObstacleObject={},
            BoxCollider=trigger_box((LANE + 1.8, WALL_HEIGHT, 1), (sx * LANE / 2, WALL_HEIGHT / 2, 0)),
            MeshRenderer={"size": [LANE + 1.8, WALL_HEIGHT, 1], "offset": [sx * LANE / 2, WALL_HEIGHT / 2, 0], "color": "#7a808c"}),
            w=HARD_OBSTACLE_WEIGHT, lanes=(False, True, False), after=after))
    fence_anim, fence_halves = breakable("#8b5a2b", "#a0703a", (1.8, WALL_HEIGHT, 0.3))
    out.append(obstacle("Fence", LANE_CHANGE, "A wooden fence too tall to jump: change lanes or shoot it down.", dict(
        ObstacleObject={"isDestructible": True, "destructionAnimation": {"object": "Fence"},
                        "destructionParticles": {"object": "Fence"}},
        BoxCollider=trigger_box((1.8, WALL_HEIGHT, 0.3), (0, WALL_HEIGHT / 2, 0)), **fence_anim), fence_halves,
        w=[(0, 0.6)], after=after))
    out.append(obstacle("Oncoming Car", MOVING, "Waits until the runner is 30 units off on its straight, then drives at it.", dict(
        MovingObstacleObject={"startMoveSquaredDistance": 900, "forwardSpeed": CAR_SPEED, "horizontalSpeed": 0.05},
        Rigidbody={"useGravity": False, "constraints": 116},
        AudioSource={"clip": {"name": "engine"}, "playOnAwake": False, "loop": True, "volume": 0.6},
        BoxCollider=trigger_box((1.6, 1.2, 3), (0, 0.6, 0)),
        MeshRenderer={"size": [1.6, 1.2, 3], "offset": [0, 0.6, 0], "color": "#3a6ad8"}),
        w=MOVING_OBSTACLE_WEIGHT, extra=MOVING_EXTRA, rotation=[0, 180, 0], after=after))
    out.append(obstacle("Oncoming Truck", MOVING, "A truck that starts 40 units off and drives at the runner faster than the car.", dict(
        MovingObstacleObject={"startMoveSquaredDistance": 1600, "forwardSpeed": TRUCK_SPEED, "horizontalSpeed": 0.05},
        Rigidbody={"useGravity": False, "constraints": 116},
        AudioSource={"clip": {"name": "engine"}, "playOnAwake": False, "loop": True, "volume": 0.8},
        BoxCollider=trigger_box((1.8, 2.4, 6), (0, 1.2, 0)),
        MeshRenderer={"size": [1.8, 2.4, 6], "offset": [0, 1.2, 0], "color": "#c03a3a"}),
        [node("Cab", (0, 1.4, -3.4), components={"MeshRenderer": box((1.8, 1.6, 1.2), "#e0e0e0")})],
        w=[(1000, 0), (5000, 0.6)], extra=MOVING_EXTRA + 10, rotation=[0, 180, 0], after=after))

    obstacles = [o["name"] for o in out if o["name"] in OBSTACLE_KINDS]

    def coin(name, comment, coin_type, spin, delay, w, children=None, lanes=(True, True, True), face=None, position=(0, 1, 0)):
        comps = {"CoinObject": dict({"coinType": coin_type, "rotationSpeed": spin, "rotationDelay": delay}, **lane_flags(lanes))}
        if face:
            comps["BoxCollider"] = {"isTrigger": True, "size": [0.8, 0.8, 0.4]}
        # No coins where an obstacle stands: its platform is left to it.
        comps["CollidableAppearanceRules"] = {"avoidObjectRuleMaps": [{"rules": [{"minDistanceSameObjectType": True, "minDistance": COIN_SPACING}]}],
                                              "probabilityAdjustmentMaps": keep_clear_of(obstacles, COIN_CLEAR)}
        comps["AppearanceProbability"] = weight(w)
        o = {"name": name}
        if comment:
            o["comment"] = comment
        if face:
            o["layer"] = "Coin"
            o["position"] = list(position)
            o["children"] = [face]
        o["components"] = comps
        if children:
            o["children"] = children
        return o

    coin_face = node("Face", rotation=(90, 0, 0), components={
        "MeshRenderer": {"shape": "Cylinder", "size": [0.8, 0.1, 0.8], "color": "#f2c230"}})
    out.append(coin("Coin", None, "Primary", 3, 0, [(0, 1)], face=coin_face))
    out.insert(1, {"name": PATTERN_COIN, "comment": "One coin of a row, an arc or a piece; not laid on its own.",
                   "layer": "Coin", "position": [0, 1, 0], "components": {
                       "CoinObject": {"coinType": "Primary", "rotationSpeed": 3, "rotationDelay": 0},
                       "BoxCollider": {"isTrigger": True, "size": [0.8, 0.8, 0.4]}}, "children": [coin_face]})
    out.append(coin("Gem", "The secondary currency: rare.", "Secondary", 2, 0.5, [(0, 0.06), (3000, 0.15)], face=node(
        "Face", rotation=(90, 0, 0), components={"MeshRenderer": {"shape": "Sphere", "size": [0.6, 0.6, 0.6], "color": "#9b4dff"}})))
    row = [{"template": PATTERN_COIN, "name": "Coin %d" % i, "position": [0, 1, 3 * i]} for i in range(5)]
    out.append(coin("Coin Row", "Five coins one behind the other; each goes back into the row when collected.",
                    "Primary", 0, 0, [(0, 1.5)], children=row))
    for side, sx, lanes in (("Right", 1, (True, True, False)), ("Left", -1, (False, True, True))):
        switch = [{"template": PATTERN_COIN, "name": "Coin %d" % i, "position": r3((sx * LANE * min(1, max(0, (i - 1) / 3)), 1, 2.5 * i))}
                  for i in range(6)]
        out.append(coin("Coin Switch %s" % side, "Six coins that lead into the lane to the %s." % side.lower(),
                        "Primary", 0, 0, [(200, 0.6)], children=switch, lanes=lanes))

    pickups = [("Double Coins Pickup", "DoubleCoin", "#ffe066"), ("Magnet Pickup", "CoinMagnet", "#e0453a"),
               ("Shield Pickup", "Invincibility", "#4ad0e0"), ("Boost Pickup", "SpeedIncrease", "#6ad04a")]
    for name, kind, color in pickups:
        out.append({"name": name, "position": [0, 1, 0], "components": {
            "PowerUpObject": {"powerUpType": kind},
            "BoxCollider": {"isTrigger": True, "size": [1, 1, 1]},
            "MeshRenderer": {"shape": "Box", "size": [0.7, 0.7, 0.7], "color": color},
            "PowerUpAppearanceRules": {"avoidObjectRuleMaps": [{"rules": [{"minDistanceSameObjectType": True, "minDistance": PICKUP_SPACING}]}]},
            "AppearanceProbability": weight([(150, 0.05)])}})
    return out, obstacles, [c[0] for c in pickups]


# ------------------------------------------------------------------------------------- the track


def track(runner):
    platforms, sceneries = [], []
    names = lambda ks: [themed(t, k) for t in THEMES for k in ks]
    gaps = names(["Gap", "Wide Gap"])
    turns = names(["Junction Left", "Junction Right", "Junction T", "Curve Left", "Curve Right"])
    items, obstacles, pickups = collidables(runner, gaps, turns)
    coins = [o["name"] for o in items if "CoinObject" in o["components"] and o["name"] != PATTERN_COIN]
    for section, theme in enumerate(THEMES):
        slopes = [themed(theme, "Slope Up"), themed(theme, "Slope Down")]
        pieces = [
            straight_piece(theme, "Straight", 20, 3, [(0, 10)]),
            straight_piece(theme, "Short", 10, 1, [(0, 3)]),
            slope_piece(theme, True, slopes),  # slopes from SLOPES_FROM on: the run opens on the level
            slope_piece(theme, False, slopes),
            gap_piece(theme, "Gap", 4, GAP_WEIGHT, gaps, obstacles, runner),
            gap_piece(theme, "Wide Gap", 6, WIDE_GAP_WEIGHT, gaps, obstacles, runner),
            junction_piece(theme, "Junction Left", True, False, turns, obstacles, runner),
            junction_piece(theme, "Junction Right", False, True, turns, obstacles, runner),
            junction_piece(theme, "Junction T", True, True, turns, obstacles, runner),
            curve_piece(theme, False, turns, obstacles, runner),
            curve_piece(theme, True, turns, obstacles, runner),
            gate_piece(theme, section, len(THEMES)),
        ]
        for p in pieces:
            p["components"]["PlatformObject"]["sections"] = [section]
        platforms += pieces
        for kind, parts in theme["scenery"]:
            sceneries.append(scenery(themed(theme, kind), section, 10, parts + ground(theme, 10)))
        sceneries.append(slope_side(theme, section, True))
        sceneries.append(slope_side(theme, section, False))
        # Beside junctions and curves the branches leave sideways: nothing may stand there.
        sceneries.append(scenery(themed(theme, "Junction Side"), section, JUNCTION_SIZE, [],
                                 linked=[themed(theme, k) for k in ("Junction Left", "Junction Right", "Junction T")],
                                 width=JUNCTION_SIZE))
        sceneries.append(scenery(themed(theme, "Curve Side"), section, 2 * CURVE_RADIUS, [],
                                 linked=[themed(theme, k) for k in ("Curve Left", "Curve Right")], width=2 * CURVE_RADIUS))
    offsets, at = {}, 0
    for kind, listed in (("Platform", platforms), ("Scene", sceneries), ("Obstacle", obstacles), ("Coin", coins),
                         ("PowerUp", pickups)):
        offsets[kind] = at
        at += len(listed)
    tutorial = tutorial_stretch(platforms, sceneries, at, offsets)
    run_track = {"name": "Run Track",
                 "comment": "The run's track: the catalogue of pieces, the spawn history, the section choice and the generator.",
                 "components": {
                     "InfiniteObjectManager": {
                         "prespawnCache": 2,
                         "platforms": [ref(p["name"]) for p in platforms],
                         "platformParent": {"object": "Run Track/Idle Platforms"},
                         "scenes": [ref(s["name"]) for s in sceneries],
                         "sceneParent": {"object": "Run Track/Idle Scenery"},
                         "obstacles": [ref(o) for o in obstacles],
                         "obstacleParent": {"object": "Run Track/Idle Collidables"},
                         "coins": [ref(c) for c in coins],
                         "coinParent": {"object": "Run Track/Idle Collidables"},
                         "powerUps": [ref(p) for p in pickups],
                         "powerUpParent": {"object": "Run Track/Idle Collidables"},
                         "tutorialObjects": ref("Tutorial Stretch")},
                     "InfiniteObjectHistory": {},
                     # Sections run 0, 1, 2, 0, ... each change through the next theme's gate.
                     "SectionSelection": {"sectionSelectionType": "ProbabilityLoop", "useSectionTransitions": True,
                                          "startSection": len(THEMES) - 1, "endSection": 0,
                                          "sectionList": curve(SECTION_CHANGE),
                                          "minSectionLength": SECTION_LEAST},
                     "InfiniteObjectGenerator": {"sqrHorizon": 38000, "removeHorizon": -25, "slotDistance": LANE,
                                                 "heightReposition": True, "reviveMoveBackDistance": -20,
                                                 "noCollidableProbability": curve(EMPTY_PLATFORM)}},
                 "children": [{"name": "Idle Platforms"}, {"name": "Idle Scenery"}, {"name": "Idle Collidables"}]}
    track_doc = {"comment": "Written by tools/run_content.py: the endless run's track pieces in %d themes (%s), their "
                            "scenery and the generator that lays them. Pieces are %d wide with three lanes, their top at "
                            "y = 0; the collidables are in RunCollidables.json." % (
                                len(THEMES), ", ".join(t["name"] for t in THEMES), WIDTH),
                 "templates": platforms + sceneries + [tutorial, run_track]}
    collidables_doc = {"comment": "Written by tools/run_content.py: what stands on the run's track and what the runner "
                                  "fires. Obstacles to jump, slide under, land on, steer round (walls), shoot down and "
                                  "dodge (oncoming vehicles); coins in rows, arcs and lane switches, the rare gem; the "
                                  "four power-up pickups. Coins are on the Coin layer for the coin magnet; pickups only "
                                  "answer the runner itself.",
                       "templates": items}
    return track_doc, collidables_doc


# ------------------------------------------------------------------------------------- tutorial

TYPES = ["Platform", "Scene", "Obstacle", "PowerUp", "Coin"]  # the order of the per-type records

# The opening stretch shown when the tutorial is on, oldest piece first: the piece, what stands on
# it (template, lane, place along it) and the lessons shown while the vehicle runs up to it. The
# stretch ends at a junction, where the turn is taught; the generated track goes on from its branches.
TUTORIAL = [
    ("City Straight", [], []),
    ("City Straight", [("Wall", 0, 6)], ["Strafe"]),
    ("City Straight", [("Barrier", -1, 4), ("Barrier", 0, 4), ("Barrier", 1, 4)], ["Jump"]),
    ("City Straight", [("Low Gate", 0, 4)], ["Slide"]),
    ("City Straight", [("Fence", -1, 6), ("Fence", 0, 6), ("Fence", 1, 6)], ["Attack"]),
    ("City Straight", [("Coin Row", 0, -6)], []),
    ("City Gap", [], ["Jump"]),
    ("City Straight", [], []),
    ("City Junction T", [], ["Turn", "GoodLuck"]),
]
LESSON_LEAD = 14  # how long a lesson is up before what it is about


def lesson_triggers(lessons, length, junction):
    """The lessons' trigger volumes on a piece: up while the vehicle runs towards what they are about."""
    def trigger(lesson, centre, size):
        return node("Lesson", centre, layer="Trigger", components={
            "TutorialTrigger": {"tutorialType": lesson}, "BoxCollider": {"isTrigger": True, "size": r3(size)}})
    out = []
    for lesson in lessons:
        if junction and lesson == "Turn":
            # Over the last stretch before the junction's middle, all of it within the turn-request
            # distance, where left or right is a turn.
            reach = 20
            out.append(trigger(lesson, (0, 1.5, -reach / 2), (WIDTH, 3, reach)))
        elif junction:
            # Met only once turned, on either way out: beside the road that runs into the junction,
            # and clear of the turn lesson by more than a vehicle's width, so that one goes first.
            for sx in (-1, 1):
                out.append(trigger(lesson, (sx * (WIDTH / 2 + 2 + LESSON_LEAD / 2), 1.5, 0),
                                   (LESSON_LEAD, 3, JUNCTION_SIZE)))
        else:
            out.append(trigger(lesson, (0, 1.5, -length / 2 + LESSON_LEAD / 2), (WIDTH, 3, LESSON_LEAD)))
    return out


def tutorial_stretch(platforms, sceneries, total_objects, offsets):
    """A prebuilt stretch with the spawn history the generator would have kept laying it."""
    sizes = {p["name"]: (JUNCTION_SIZE if "Junction" in p["name"] else 20) for p in platforms}
    names = [p["name"] for p in platforms]
    scenes = [s["name"] for s in sceneries]
    city = [n for n in scenes if n in ("City Towers", "City Shops")]
    per = lambda fill: [fill] * (3 * total_objects)
    spawn_index, spawn_distance = per(-1), per(0.0)
    type_index, last_local, type_distance = [-1] * 15, [-1] * 15, [-1.0] * 15

    def record(kind, local, distance):
        t = TYPES.index(kind)
        type_index[t] += 1
        spawn_index[offsets[kind] + local] = type_index[t]
        spawn_distance[offsets[kind] + local] = distance
        type_distance[t] = distance
        last_local[t] = local

    pieces, total, beside = [], 0.0, []
    for name, stands, lessons in TUTORIAL:
        length = sizes[name]
        junction = "Junction" in name
        record("Platform", names.index(name), total)
        children = [{"template": what, "name": "%s %d" % (what, i), "position": r3((lane * LANE, 0, z))}
                    for i, (what, lane, z) in enumerate(stands)]
        children += lesson_triggers(lessons, length, junction)
        pieces.append((name, total + length / 2, children))
        total += length
        # The scenery the generator lays beside each piece: a junction's side keeps its branches clear.
        if junction:
            beside.append("City Junction Side")
        else:
            beside += [city[(len(beside) + i) % len(city)] for i in range(int(length // 10))]
    scenery_pieces, scene_total = [], 0.0
    for name in beside:
        record("Scene", scenes.index(name), scene_total)
        scenery_pieces.append((name, scene_total + 5))
        scene_total += 10

    def chain(items, label, make):
        """Newest piece at the top, each older one its child: the generator's chains."""
        below = None
        for k, item in enumerate(items):
            o = make(k, item)
            if below is not None:
                below["position"] = r3((0, 0, below["position"][2] - item[1]))
                o.setdefault("children", []).insert(0, below)
            o["position"] = r3((0, 0, item[1]))
            below = o
        # Each piece keeps its template's name: the generator takes the template's index from it.
        bottom = "Tutorial Stretch/%s/" % label + "/".join(reversed([item[0] for item in items]))
        return below, "/".join(bottom.split("/")[:3]), bottom

    platform_root, top_platform, bottom_platform = chain(
        pieces, "Platforms", lambda k, item: {"template": item[0], "children": item[2]})
    scenery_root, top_scene, bottom_scene = chain(scenery_pieces, "Scene", lambda k, item: {"template": item[0]})
    # Stored for the centre only: the branches start from the centre's records at a junction.
    refs = lambda path: [{"object": path}, None, None]
    persistence = {
        "objectSpawnIndex": spawn_index, "objectTypeSpawnIndex": type_index, "lastLocalIndex": last_local,
        "lastObjectSpawnDistance": spawn_distance, "latestObjectTypeSpawnDistance": type_distance,
        "totalDistance": [total, 0, 0], "totalSceneDistance": [scene_total, 0, 0], "objectLocationAngle": [0, 0, 0],
        "topPlatformObjectSpawned": refs(top_platform), "bottomPlatformObjectSpawned": refs(bottom_platform),
        "topSceneObjectSpawned": refs(top_scene), "bottomSceneObjectSpawned": refs(bottom_scene),
        "previousPlatformSection": [0, 0, 0], "previousSceneSection": [0, 0, 0],
        "spawnedPlatformSectionTransition": [0, 0, 0], "spawnedSceneSectionTransition": [0, 0, 0]}
    need(scene_total == total, "the tutorial's scenery does not end with its track")
    return {"name": "Tutorial Stretch",
            "comment": "The opening stretch when the tutorial is on: a lesson before each kind of obstacle, then the "
                       "generated track. Pieces nest as the generator chains them, the newest outermost.",
            "components": {"InfiniteObjectPersistence": persistence},
            "children": [{"name": "Scene", "children": [scenery_root]},
                         {"name": "Platforms", "children": [platform_root]}]}


# ------------------------------------------------------------------------------------- checks


class Uncrossable(Exception):
    pass


def need(ok, what):
    if not ok:
        raise Uncrossable(what)


def first_distance(points):
    """Where a weight curve first allows the piece."""
    for d, v in points:
        if v > 0:
            return d
    for (d0, v0), (d1, v1) in zip(points, points[1:]):
        if v1 > 0:
            return d0
    return points[-1][0]


def speeds_from(d):
    """Slowest (stumbling) and fastest (boosted) forward speed at and after distance d."""
    slow = value_at(FORWARD_SPEED, d) - STUMBLE
    fast = max([value_at(FORWARD_SPEED, d)] + [v for x, v in FORWARD_SPEED if x >= d]) + BOOST
    return slow, fast


def obstacle_boxes(template):
    c = template["components"]["BoxCollider"]
    (sx, sy, sz), (cx, cy, cz) = c["size"], c.get("center", [0, 0, 0])
    return (cx - sx / 2, cx + sx / 2), (cy - sy / 2, cy + sy / 2), sz


def check(runner, track_doc, collidables_doc):
    """Raises Uncrossable when a good player could not get past something the track can bring."""
    air = runner.air_time
    room = lambda v: v * (air + REACTION)  # a jump, then time to see and act again
    slide_height = 0.4 * runner.tallest
    need(slide_height < BAR_UNDERSIDE - 0.1, "a sliding vehicle (%.2f high) does not fit under a bar at %.2f" % (slide_height, BAR_UNDERSIDE))
    need(BAR_UNDERSIDE > 0.8 + 0.1, "a bar at %.2f is not above the runner's duck line" % BAR_UNDERSIDE)
    need(WALL_HEIGHT > runner.jump_height + 0.5, "a wall of %.1f can be jumped (jump height %.1f)" % (WALL_HEIGHT, runner.jump_height))

    templates = {t["name"]: t for t in collidables_doc["templates"]}
    for name, kind in OBSTACLE_KINDS.items():
        t = templates[name]
        (x0, x1), (y0, y1), depth = obstacle_boxes(t)
        d = first_distance([(v["startDistance"], v["startValue"]) for v in t["components"]["AppearanceProbability"]["occurProbabilities"]["values"]])
        slow, fast = speeds_from(d)
        if kind == JUMP:
            window = runner.time_above(y1 + 0.05) * slow
            need(window >= depth + 2 * runner.widest + REACTION * slow,
                 "%s: a jump at %.0f units/s is above its top for %.1f units only" % (name, slow, window))
        elif kind == ON_TOP:
            need(y1 < runner.jump_height - 0.5, "%s: its top %.1f is not below a jump" % (name, y1))
        elif kind == SLIDE:
            need(abs(y0 - BAR_UNDERSIDE) < 1e-6, "%s: its underside is not the bar height" % name)
            need(runner.slide_time * slow >= depth + 2 * runner.widest, "%s: a slide ends before it is passed" % name)
        else:
            flags = next(iter(t["components"].values()))
            lanes = [s for s, f in zip((-1, 0, 1), ("canSpawnInLeftSlot", "canSpawnInCenterSlot", "canSpawnInRightSlot"))
                     if flags.get(f, True)]
            for lane in lanes:
                lo, hi = x0 + lane * LANE, x1 + lane * LANE
                free = [k for k in (-1, 0, 1) if k * LANE + runner.widest + 0.1 <= lo or k * LANE - runner.widest - 0.1 >= hi]
                need(free, "%s in lane %d leaves no lane open" % (name, lane))
            need(runner.lane_speed * REACTION >= LANE, "a lane change takes longer than the reaction time")

    # Obstacles keep their distance: the rules measure track totals, the player needs room on the
    # ground. The nearest two obstacles can stand at the spacing less the longest platform plus the
    # nearest place on a platform; see the generator's collidable positions.
    lengths = {20: 3, 10: 1}
    worst = min(lengths) - max(lengths) + near_position()
    steps = OBSTACLE_SPACING + [(math.inf, 0)]
    for (d, m), (nxt, _) in zip(steps, steps[1:]):
        slow, fast = speeds_from(d)
        need(m + worst >= room(fast), "obstacles from %d on may stand %.0f apart; at %.0f units/s a player needs %.0f"
             % (d, m + worst, fast, room(fast)))
        for speed, start, extra in ((CAR_SPEED, 30, MOVING_EXTRA), (TRUCK_SPEED, 40, MOVING_EXTRA + 10)):
            drive = speed * start / (slow + speed)
            need(extra >= drive, "an oncoming vehicle drives %.0f towards the last obstacle" % drive)
    _, fast = speeds_from(0)
    for t in track_doc["templates"]:
        name = t["name"]
        if not name.endswith("Gap"):
            continue
        near_slab, far_slab = (c for c in t["children"] if c["name"] in ("Near", "Far"))
        hole = (far_slab["position"][2] - far_slab["components"]["BoxCollider"]["size"][2] / 2) - \
               (near_slab["position"][2] + near_slab["components"]["BoxCollider"]["size"][2] / 2)
        solid = near_slab["components"]["BoxCollider"]["size"][2]
        pts = [(v["startDistance"], v["startValue"]) for v in t["components"]["AppearanceProbability"]["occurProbabilities"]["values"]]
        slow, _ = speeds_from(first_distance(pts))
        need(slow * air > hole, "%s: a stumbling vehicle at %.0f units/s jumps %.1f over a hole of %.1f" % (name, slow, slow * air, hole))
        need((slow + STUMBLE) * air - hole >= REACTION * (slow + STUMBLE), "%s: the jump over it leaves no time to spare" % name)
        before = CLEAR_BEFORE_GAP + min(lengths) + solid
        need(before >= room(fast), "%s: an obstacle may stand %.0f before its hole; a player needs %.0f" % (name, before, room(fast)))
        after = CLEAR_AFTER - max(lengths) + near_position() - solid - hole
        need(after + hole >= room(fast), "%s: an obstacle may stand %.0f after its hole; a player needs %.0f" % (name, after, room(fast) - hole))
    after_turn = CLEAR_AFTER - JUNCTION_SIZE / 2 - max(lengths) + near_position()
    need(after_turn >= room(fast), "an obstacle may stand %.0f after a turn; a player needs %.0f" % (after_turn, room(fast)))
    before_turn = CLEAR_BEFORE_TURN + min(lengths)
    # Within the turn-request distance a left or right is a turn, not a lane change.
    need(before_turn - JUNCTION_SIZE / 2 >= 30 - JUNCTION_SIZE / 2 + 2 * REACTION * fast,
         "an obstacle may stand %.0f before a junction" % before_turn)


def near_position():
    """The nearest place to a platform's start where the generator stands a collidable."""
    return min(0.1 * L + 0.8 * L / (n + 1) for L, n in ((20, 3), (10, 1)))


# ------------------------------------------------------------------------------------- output


def dumps(value, indent=0, width=120):
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), dumps(v, indent + 2, width)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + dumps(v, indent + 2, width) for v in value) + "\n" + " " * indent + "]"


def with_forward_speeds(text):
    """Run.json with every vehicle's forwardSpeeds replaced by the curve, the rest as it was."""
    out, pos = [], 0
    for m in re.finditer(r'"forwardSpeeds"\s*:\s*', text):
        start = m.end()
        depth, i = 0, start
        while True:
            ch = text[i]
            depth += ch == "{"
            depth -= ch == "}"
            i += 1
            if depth == 0:
                break
        out.append(text[pos:start] + json.dumps(curve(FORWARD_SPEED), separators=(", ", ": ")))
        pos = i
    out.append(text[pos:])
    return "".join(out)


def outputs(data_dir):
    runner = Runner(data_dir)
    track_doc, collidables_doc = track(runner)
    check(runner, track_doc, collidables_doc)
    with open(os.path.join(data_dir, CHARACTERS_FILE)) as f:
        characters = with_forward_speeds(f.read())
    return {TRACK_FILE: dumps(track_doc) + "\n", COLLIDABLES_FILE: dumps(collidables_doc) + "\n",
            CHARACTERS_FILE: characters}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in argv if a != "--check"]
    data_dir = args[0] if args else os.path.join(here, "..", "data")
    try:
        files = outputs(data_dir)
    except Uncrossable as e:
        print("run_content: not crossable: %s" % e, file=sys.stderr)
        return 1
    stale = []
    for rel, text in files.items():
        path = os.path.join(data_dir, rel)
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        stale.append(rel)
        if "--check" not in argv:
            with open(path, "w") as f:
                f.write(text)
    if "--check" in argv:
        for rel in stale:
            print("run_content: %s is not what tools/run_content.py writes; run the tool" % rel, file=sys.stderr)
        return 1 if stale else 0
    for rel in stale:
        print("wrote %s" % rel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
