#!/usr/bin/env python3
"""Writes the race scenes ("Dravik2".."Dravik6"), the race menu ("Dravikmenu") and the race templates
(road pieces, traffic cars) into data/. The five races share their layout and differ in the car, the
scenery theme and the traffic; keeping them in one script keeps the shared parts in step. It also
registers the scenes, tags and layers in the scene list.

    tools/race_scenes.py [DATA_DIR]
"""
import json
import math
import os
import random
import sys

import shell_ui

# ---------------------------------------------------------------- object trees


class Obj:
    def __init__(self, name, pos=(0, 0, 0), rot=None, scale=None, tag=None, layer=None, active=True):
        self.name, self.pos, self.rot, self.scale = name, pos, rot, scale
        self.tag, self.layer, self.active = tag, layer, active
        self.comps = []
        self.children = []

    def add(self, type_, fields=None, **more):
        self.comps.append((type_, dict(fields or {}, **more)))
        return self

    def child(self, o):
        self.children.append(o)
        return o


class Ref:
    """A reference to an object of the same file by its path of names ("Canvas/HUD/Score")."""

    def __init__(self, path, component=None):
        self.path, self.component = path, component


class Template:
    def __init__(self, name):
        self.name = name


def box(o, size, color, offset=(0, 0, 0), material=None, shape="Box"):
    f = dict(shape=shape, size=list(size), color=list(color), offset=list(offset))
    if material:
        f["material"] = material
    return o.add("MeshRenderer", **f)


def piece(name, pos, size, color, shape="Box", material=None, layer=None, rot=None):
    o = Obj(name, pos, rot=rot, layer=layer)
    box(o, size, color, shape=shape, material=material)
    return o

# ---------------------------------------------------------------- road and scenery

PIECE = 95.4
LANE = 3.5
ROAD_HALF = 8.0  # asphalt half width: four lanes and a shoulder each side
LANES = [-5.25, -1.75, 1.75, 5.25]
WHITE = (0.92, 0.92, 0.88, 1)

THEMES = {
    # grass colour, sky/fog colour, light, scenery kinds
    "meadow": dict(ground=(0.30, 0.55, 0.22, 1), sky=(0.55, 0.75, 0.95, 1), fog=(0.70, 0.82, 0.92, 1),
                   light=(1, 0.96, 0.88, 1), ambient=(0.38, 0.42, 0.48, 1), kinds=["tree", "tree", "fence", "bush"]),
    "desert": dict(ground=(0.80, 0.66, 0.42, 1), sky=(0.80, 0.78, 0.70, 1), fog=(0.88, 0.80, 0.66, 1),
                   light=(1, 0.90, 0.75, 1), ambient=(0.45, 0.40, 0.35, 1), kinds=["cactus", "rock", "rock", "mesa"]),
    "city": dict(ground=(0.45, 0.45, 0.47, 1), sky=(0.62, 0.58, 0.70, 1), fog=(0.60, 0.58, 0.66, 1),
                 light=(1, 0.85, 0.75, 1), ambient=(0.36, 0.36, 0.42, 1), kinds=["building", "building", "lamp", "tree"]),
    "coast": dict(ground=(0.86, 0.80, 0.60, 1), sky=(0.45, 0.72, 0.98, 1), fog=(0.70, 0.86, 0.98, 1),
                  light=(1, 0.98, 0.92, 1), ambient=(0.42, 0.46, 0.52, 1), kinds=["palm", "palm", "rock", "hut"]),
    "night": dict(ground=(0.10, 0.16, 0.12, 1), sky=(0.04, 0.05, 0.10, 1), fog=(0.05, 0.06, 0.12, 1),
                  light=(0.55, 0.60, 0.80, 1), ambient=(0.12, 0.13, 0.20, 1), kinds=["lamp", "lamp", "tree", "building"]),
}


def scenery_item(kind, x, z, rnd, theme):
    side = 1 if x > 0 else -1
    o = Obj(kind, (x, 0, z), layer="Scenery")
    if kind == "tree":
        h = rnd.uniform(3, 6)
        box(o, (0.5, h, 0.5), (0.40, 0.28, 0.16, 1), offset=(0, h / 2, 0), shape="Cylinder")
        o.child(piece("crown", (0, h + 1.2, 0), (3.2, 3.0, 3.2), (0.18, rnd.uniform(0.38, 0.55), 0.16, 1),
                      shape="Sphere", layer="Scenery"))
    elif kind == "bush":
        box(o, (2.4, 1.4, 2.4), (0.22, 0.48, 0.18, 1), offset=(0, 0.6, 0), shape="Sphere")
    elif kind == "fence":
        box(o, (0.15, 1.1, 14), (0.55, 0.42, 0.30, 1), offset=(0, 0.55, 0))
    elif kind == "cactus":
        h = rnd.uniform(2.5, 4.5)
        box(o, (0.7, h, 0.7), (0.24, 0.50, 0.26, 1), offset=(0, h / 2, 0), shape="Capsule")
        o.child(piece("arm", (0.7 * side, h * 0.6, 0), (0.45, 1.4, 0.45), (0.24, 0.50, 0.26, 1), shape="Capsule",
                      layer="Scenery"))
    elif kind == "rock":
        s = rnd.uniform(1.5, 4)
        box(o, (s * 1.4, s, s * 1.1), (0.55, 0.45, 0.38, 1), offset=(0, s * 0.35, 0), shape="Sphere")
    elif kind == "mesa":
        w = rnd.uniform(20, 35)
        box(o, (w, rnd.uniform(12, 25), w * 0.8), (0.70, 0.42, 0.28, 1), offset=(0, 8, 0))
        o.pos = (x + side * 40, 0, z)
    elif kind == "building":
        w, h, d = rnd.uniform(8, 14), rnd.uniform(10, 40), rnd.uniform(10, 20)
        g = rnd.uniform(0.35, 0.65)
        box(o, (w, h, d), (g, g * 0.97, g * 1.05, 1), offset=(0, h / 2, 0))
        o.pos = (x + side * (w / 2 + 4), 0, z)
    elif kind == "lamp":
        box(o, (0.2, 7, 0.2), (0.30, 0.30, 0.32, 1), offset=(0, 3.5, 0), shape="Cylinder")
        o.child(piece("bulb", (-side * 1.2, 7, 0), (1.0, 0.35, 0.6), (1, 0.92, 0.65, 1), material="emissive",
                      layer="Scenery"))
        o.pos = (side * (ROAD_HALF + 1.2), 0, z)
    elif kind == "palm":
        h = rnd.uniform(6, 9)
        box(o, (0.45, h, 0.45), (0.55, 0.42, 0.28, 1), offset=(0, h / 2, 0), shape="Cylinder")
        o.child(piece("leaves", (0, h, 0), (5, 0.8, 5), (0.20, 0.55, 0.22, 1), shape="Sphere", layer="Scenery"))
    elif kind == "hut":
        box(o, (5, 3, 4), (0.85, 0.72, 0.55, 1), offset=(0, 1.5, 0))
        o.child(piece("roof", (0, 3.4, 0), (5.8, 0.8, 4.8), (0.65, 0.25, 0.18, 1), layer="Scenery"))
    return o


def road_piece(theme_name, variant):
    """A 95.4-unit road piece starting at its own z: four lanes, shoulders, rails, and scenery."""
    theme = THEMES[theme_name]
    rnd = random.Random(f"{theme_name}-{variant}")
    root = Obj(f"Road_{theme_name}_{variant}", layer="Trigger")
    # Entered and left by the player's car: covers the asphalt, a little above it.
    root.add("BoxCollider", isTrigger=True, center=[0, 2, PIECE / 2], size=[2 * ROAD_HALF + 2, 4, PIECE])
    root.add("Spawn_platform")
    ground = root.child(Obj("Ground", layer="Floor"))
    ground.add("BoxCollider", center=[0, -0.5, PIECE / 2], size=[60, 1, PIECE])
    box(ground, (2 * ROAD_HALF, 1, PIECE), (0.20, 0.20, 0.22, 1), offset=(0, -0.5, PIECE / 2), material="road")
    for side in (-1, 1):
        ground.child(piece("Verge", (side * (ROAD_HALF + 11), -0.52, PIECE / 2), (22, 1, PIECE), theme["ground"],
                           layer="Floor"))
        rail = root.child(Obj("Rail", (side * (ROAD_HALF + 0.4), 0, PIECE / 2), layer="Wall"))
        rail.add("BoxCollider", center=[0, 0.45, 0], size=[0.3, 0.9, PIECE])
        box(rail, (0.25, 0.35, PIECE), (0.72, 0.74, 0.76, 1), offset=(0, 0.7, 0), material="metal")
        root.child(piece("EdgeLine", (side * (ROAD_HALF - 0.6), 0.01, PIECE / 2), (0.15, 0.02, PIECE), WHITE))
    dash, gap = 5.9, 10.0
    for x in (-LANE, 0.0, LANE):
        z = 2.0
        while z + dash < PIECE:
            root.child(piece("Dash", (x, 0.01, z + dash / 2), (0.14, 0.02, dash), WHITE))
            z += dash + gap
    kinds = theme["kinds"]
    z = rnd.uniform(3, 12)
    while z < PIECE - 4:
        for side in (-1, 1):
            if rnd.random() < 0.75:
                x = side * rnd.uniform(ROAD_HALF + 4, ROAD_HALF + 20)
                root.child(scenery_item(rnd.choice(kinds), x, z, rnd, theme))
        z += rnd.uniform(12, 22)
    return root

# ---------------------------------------------------------------- traffic

# m/s per lane, fast on the left: the cars of a lane share its speed, so they never run into each other. The lanes
# differ a lot, so cars side by side soon part and a wall of traffic across the road opens within seconds.
LANE_SPEEDS = [34.0, 24.0, 14.0, 6.0]
TRAFFIC_GAP = 45.0  # room a car wants in a lane, ahead and behind, to take it
# A car changing lanes signals for a second, then moves over in 1.6 s; it keeps 12 m clear of the cars of both
# lanes and never pulls out in front of the player's car less than 2.5 s before that car would reach it.
LANE_CHANGE = dict(signalTime=1.0, moveTime=1.6, changeGap=12.0, fairReaction=0.5, fairBraking=7.0, blinkPeriod=0.6,
                   indicatorColor=[1.0, 0.62, 0.05, 1])
INDICATOR_OFF = (0.30, 0.18, 0.06, 1)

TRAFFIC = [
    # name, body (w, h, l), cabin (w, h, l, z), colour
    ("Sedan", (1.8, 0.75, 4.5), (1.6, 0.6, 2.3, -0.2), (0.75, 0.10, 0.12, 1)),
    ("Hatchback", (1.75, 0.8, 3.9), (1.6, 0.65, 2.2, -0.5), (0.95, 0.80, 0.15, 1)),
    ("Van", (1.95, 1.7, 5.0), (1.9, 0.5, 1.2, 1.6), (0.92, 0.92, 0.94, 1)),
    ("Truck", (2.4, 1.2, 8.5), (2.4, 2.2, 6.2, -1.0), (0.18, 0.35, 0.70, 1)),
    ("Bus", (2.5, 2.6, 11.0), (2.45, 0.6, 10.0, 0.0), (0.95, 0.62, 0.10, 1)),
    ("Pickup", (1.9, 0.9, 5.2), (1.8, 0.7, 1.8, 0.6), (0.20, 0.45, 0.25, 1)),
    ("Taxi", (1.8, 0.75, 4.6), (1.6, 0.6, 2.3, -0.2), (0.98, 0.85, 0.10, 1)),
    ("Estate", (1.85, 0.8, 4.8), (1.7, 0.65, 3.2, -0.6), (0.30, 0.30, 0.34, 1)),
]


def traffic_car(name, body, cabin, colour):
    w, h, l = body
    root = Obj(f"Traffic_{name}", layer="Trigger")
    # The pass volume: a thin slab across the whole road at the car's middle, so driving past the car
    # in any lane leaves it. The car drives in any lane, so the slab reaches the far edge from either outer one.
    reach = ROAD_HALF + max(abs(x) for x in LANES) + 1
    root.add("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[2 * reach, 4, 1])
    root.add("Rigidbody", isKinematic=True, useGravity=False, mass=1500)
    root.add("dragon", speed=LANE_SPEEDS[-1])
    root.add("TrafficLane", lanes=LANES, laneSpeeds=LANE_SPEEDS, minGap=TRAFFIC_GAP,
             leftIndicator=Ref(f"{root.name}/Body/IndicatorLeft", "MeshRenderer"),
             rightIndicator=Ref(f"{root.name}/Body/IndicatorRight", "MeshRenderer"), **LANE_CHANGE)
    root.add("kocsidestroy1")
    solid = root.child(Obj("Body", layer="kocsi"))
    solid.add("BoxCollider", center=[0, 0.3 + (h + cabin[1]) / 2, 0], size=[w, h + cabin[1], l])
    box(solid, (w, h, l), colour, offset=(0, 0.3 + h / 2, 0))
    cw, ch, cl, cz = cabin
    dark = (0.12, 0.14, 0.18, 1)
    solid.child(piece("Cabin", (0, 0.3 + h + ch / 2, cz), (cw, ch, cl),
                      dark if name not in ("Truck", "Bus") else colour, layer="kocsi"))
    for zf in (l / 2 - 0.9, -l / 2 + 0.9):
        solid.child(piece("Axle", (0, 0.35, zf), (0.7, w + 0.1, 0.7), (0.05, 0.05, 0.05, 1), shape="Cylinder",
                          rot=[0, 0, 90], layer="kocsi"))
    solid.child(piece("Lights", (0, 0.3 + h * 0.6, -l / 2 - 0.02), (w * 0.8, 0.2, 0.05), (0.9, 0.1, 0.1, 1),
                      material="emissive", layer="kocsi"))
    # Indicators on the tail's corners, above the lights, large enough to read a few cars ahead.
    for side, x in (("Left", -1), ("Right", 1)):
        solid.child(piece(f"Indicator{side}", (x * (w / 2 - 0.25), 0.3 + h * 0.6 + 0.29, -l / 2 - 0.03),
                          (0.5, 0.36, 0.05), INDICATOR_OFF, material="emissive", layer="kocsi"))
    return root

# ---------------------------------------------------------------- the five player cars

# scene, car name, unlock flag (None: owned from the start), coins needed, theme, look, handling.
# Handling values are the car controller's; the look is body, cabin and wing pieces.
CARS = [
    dict(scene="Dravik2", name="Dravik Coupe", flag=None, coins=0, theme="meadow",
         colour=(0.80, 0.12, 0.10, 1), body=(1.8, 0.7, 4.3), cabin=(1.55, 0.55, 2.0, -0.3), style="coupe",
         mass=1200, cruise=150, handling=dict(maxEngineTorque=330, maxSpeed=190, tyreGrip=1.6)),
    dict(scene="Dravik3", name="Muscle V8", flag="blokk1", coins=25000, theme="desert",
         colour=(0.10, 0.25, 0.75, 1), body=(1.9, 0.8, 4.9), cabin=(1.6, 0.55, 2.1, -0.5), style="muscle",
         mass=1500, cruise=160, handling=dict(maxEngineTorque=540, maxSpeed=215, tyreGrip=1.45,
                                              steerLateralAcceleration=6, gearRatios=[2.9, 1.9, 1.4, 1.05, 0.85])),
    dict(scene="Dravik4", name="Lama GT", flag="blokklama", coins=50000, theme="city",
         colour=(0.98, 0.78, 0.05, 1), body=(2.0, 0.6, 4.5), cabin=(1.5, 0.45, 1.8, -0.2), style="wedge",
         mass=1400, cruise=175, handling=dict(maxEngineTorque=560, maxSpeed=260, tyreGrip=1.8,
                                              steerLateralAcceleration=8, shiftUpRpm=6800, maxRpm=7600)),
    dict(scene="Dravik5", name="Stock 77", flag="blokknascar", coins=75000, theme="coast",
         colour=(0.10, 0.60, 0.30, 1), body=(1.95, 0.8, 5.0), cabin=(1.6, 0.6, 2.2, -0.4), style="stock",
         mass=1550, cruise=170, handling=dict(maxEngineTorque=620, maxSpeed=250, tyreGrip=1.7,
                                              steerLateralAcceleration=7, gearRatios=[2.6, 1.8, 1.35, 1.05, 0.86])),
    dict(scene="Dravik6", name="Formula Racer", flag="blokkf1", coins=120000, theme="night",
         colour=(0.95, 0.95, 0.97, 1), body=(0.9, 0.5, 5.0), cabin=(0.6, 0.35, 1.0, -0.5), style="formula",
         mass=750, cruise=185, handling=dict(maxEngineTorque=420, maxSpeed=300, tyreGrip=2.3, maxSteerAngle=24,
                                             steerLateralAcceleration=9.5, maxRpm=12000, shiftUpRpm=11200,
                                             shiftDownRpm=6000, idleRpm=3000, finalDrive=3.2,
                                             gearRatios=[3.0, 2.2, 1.7, 1.4, 1.18, 1.02, 0.9])),
]


def wheel_track(car):
    w = car["body"][0]
    return w / 2 + (0.05 if car["style"] != "formula" else 0.5)


def car_look(car, into, wheels=True):
    """The body of one of the five cars as mesh pieces, a child tree of `into`."""
    w, h, l = car["body"]
    colour = car["colour"]
    dark = (0.08, 0.09, 0.12, 1)
    style = car["style"]
    shell = into.child(Obj("Look"))
    box(shell, (w, h, l), colour, offset=(0, 0.35 + h / 2, 0), material="paint")
    cw, ch, cl, cz = car["cabin"]
    shell.child(piece("Cabin", (0, 0.35 + h + ch / 2, cz), (cw, ch, cl), dark, material="glass"))
    if style == "formula":
        shell.child(piece("FrontWing", (0, 0.3, l / 2 + 0.2), (2.0, 0.08, 0.6), (0.85, 0.10, 0.10, 1)))
        shell.child(piece("RearWing", (0, 1.1, -l / 2 + 0.2), (1.8, 0.1, 0.5), (0.85, 0.10, 0.10, 1)))
        shell.child(piece("Sidepods", (0, 0.5, -0.3), (1.6, 0.4, 2.0), colour))
    elif style == "wedge":
        shell.child(piece("Nose", (0, 0.5, l / 2 - 0.4), (w, 0.25, 0.9), colour))
        shell.child(piece("Spoiler", (0, 1.15, -l / 2 + 0.3), (1.9, 0.08, 0.4), dark))
    elif style == "stock":
        shell.child(piece("Number", (w / 2 + 0.01, 0.35 + h * 0.55, 0.3), (0.02, 0.55, 0.9), WHITE))
        shell.child(piece("Number2", (-w / 2 - 0.01, 0.35 + h * 0.55, 0.3), (0.02, 0.55, 0.9), WHITE))
        shell.child(piece("Spoiler", (0, 0.35 + h + 0.15, -l / 2 + 0.2), (1.9, 0.3, 0.08), colour))
    elif style == "muscle":
        shell.child(piece("Stripe", (0, 0.35 + h + 0.005, 0.4), (0.5, 0.01, l * 0.9), WHITE))
        shell.child(piece("Scoop", (0, 0.35 + h + 0.1, 1.2), (0.6, 0.2, 0.9), dark))
    tyre_w = 0.35 if style != "formula" else 0.5
    track = wheel_track(car)
    for x in (-track, track):
        for z in (l / 2 - 0.9, -l / 2 + 0.9):
            if wheels:
                shell.child(piece("Wheel", (x, 0.36, z), (0.72, tyre_w, 0.72), (0.04, 0.04, 0.04, 1),
                                  shape="Cylinder", rot=[0, 0, 90]))
    shell.child(piece("Lights", (0, 0.35 + h * 0.8, -l / 2 - 0.02), (w * 0.8, 0.15, 0.05), (0.95, 0.1, 0.1, 1),
                      material="emissive"))
    return shell

# ---------------------------------------------------------------- race scenes

# Each starter places three cars 290, 490 and 690 ahead of itself (each a little further at random); from behind
# the start line they put the first cars about a hundred metres up the road. The cars pick their own lanes.
TRAFFIC_STARTERS = [(0.0, -200.0 + 25 * i) for i in range(12)]
# The road fills up: one car more every 250 m driven, sixteen more at most (52 cars: about all the lanes hold with
# the room each car wants).
TRAFFIC_GROWTH = dict(everyMetres=250, maxExtraCars=16, ahead=640)
# And it livens up: a few cars a minute change lanes at the start, more with every kilometre driven.
LANE_CHANGES = dict(perMinute=2, perMinutePerKm=6, maxPerMinute=40, nearest=40, furthest=220, intoPlayersLane=0.5)


def pool_holder(car):
    road = [Template(f"Road_{car['theme']}_{v}") for v in range(3)]
    traffic = [Template(f"Traffic_{t[0]}") for t in TRAFFIC]
    return ("ObjectPool", dict(lists=[dict(name="road", templates=road), dict(name="traffic", templates=traffic)]))


def race_scene(car):
    theme = THEMES[car["theme"]]
    objs = []
    objs.append(Obj("PoolManager").add(*pool_holder(car)))
    objs.append(Obj("RoadStart").add("kezdoplatform"))
    for i, (x, dz) in enumerate(TRAFFIC_STARTERS):
        objs.append(Obj(f"TrafficStart{i + 1}", (x, 0, dz)).add("kezdokicsik3"))
    objs.append(Obj("TrafficDensity").add("TrafficDensity", **TRAFFIC_GROWTH))
    objs.append(Obj("LaneChanges").add("LaneChanges", **LANE_CHANGES))
    objs.append(Obj("Manager_Game").add("Manager_Game", **manager_fields()))
    objs.append(player_car(car))
    objs.append(main_camera(theme))
    objs.append(sun(theme))
    objs.append(backdrop(theme))
    objs.extend(set_pieces(car))
    objs.append(race_canvas(car))
    shell_ui.race(sys.modules[__name__], objs, objs[-1], car)
    return objs


CRASH_TRIGGER_LAYER = "PlayerTrigger"


def car_controller(car):
    l = car["body"][2]
    # After the crash the controls are off and the car brakes to a stop instead of coasting into more traffic.
    f = dict(offBrake=0.6, halfTrack=wheel_track(car), frontAxle=l / 2 - 0.9, rearAxle=l / 2 - 0.9, wheelRadius=0.36,
             wheelHeight=0.5, frontLeftWheel=Ref("PlayerCar/WheelFL"), frontRightWheel=Ref("PlayerCar/WheelFR"),
             rearLeftWheel=Ref("PlayerCar/WheelRL"), rearRightWheel=Ref("PlayerCar/WheelRR"))
    f.update(car.get("handling", {}))
    return ("CarController", f)


def player_wheels(car, o):
    l = car["body"][2]
    tyre_w = 0.35 if car["style"] != "formula" else 0.5
    for name, x, z in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        wheel = o.child(Obj(name, (x * wheel_track(car), 0.5 - 0.3, z * (l / 2 - 0.9)), layer="Player"))
        wheel.child(piece("Tyre", (0, 0, 0), (0.72, tyre_w, 0.72), (0.04, 0.04, 0.04, 1), shape="Cylinder",
                          rot=[0, 0, 90], layer="Player"))


def main_camera(theme):
    o = Obj("Main Camera", (LANES[2], 3.2, 4), rot=[8, 0, 0], tag="MainCamera")
    o.add("Camera", fieldOfView=62, nearClip=0.3, farClip=900, background=list(theme["sky"]))
    o.add("AudioListener")
    # High enough to see over the car's roof: the car sits low on the screen and both the car straight ahead and
    # one two lanes away stay in view at any speed. The view widens a little at speed.
    o.add("CarCamera", distance=7.5, height=3.6, lookAtHeight=1.9, lookAhead=10, fieldOfViewPerSpeed=0.25,
          maxFieldOfViewGain=12)
    o.add("RaceCamera")
    return o


def player_car(car):
    w, h, l = car["body"]
    o = Obj("PlayerCar", (LANES[2], 0.6, 12), tag="kocsi", layer="Player")
    o.add("Rigidbody", mass=car.get("mass", 1200), angularDrag=0.4)
    # The solid chassis: the one collider of the car that the road's and the traffic's volumes see.
    o.add("BoxCollider", center=[0, 0.35 + h / 2, 0], size=[w, h + 0.2, l])
    o.add(*car_controller(car))
    o.add("CarPlayerInput")
    o.add("CarCrash", sparks=Ref("PlayerCar/Sparks", "ParticleSystem"), crashSound={"name": "crash"})
    o.add("Autopilot", enabled=False, lanes=LANES, cruiseSpeed=car.get("cruise", 150), reactionTime=1.5)
    o.add("AudioSource", clip={"name": "engine"}, loop=True, volume=0.45)
    # Thrown forward and up from the nose at the crash.
    o.child(Obj("Sparks", (0, 0.6, l / 2 + 0.1), rot=[-20, 0, 0], layer="Player").add(
        "ParticleSystem", playOnAwake=False, looping=False, duration=0.3, burstCount=60, rateOverTime=20,
        startLifetime=0.6, startSpeed=7, startSize=0.14, coneAngle=70, gravity=9, startColor=[1, 0.85, 0.3, 1],
        endColor=[1, 0.3, 0.05, 0]))
    crash = o.child(Obj("CrashTrigger", layer=CRASH_TRIGGER_LAYER))
    crash.add("BoxCollider", isTrigger=True, center=[0, 0.35 + h / 2, 0], size=[w + 0.3, h + 0.6, l + 0.3])
    car_look(car, o, wheels=False)
    player_wheels(car, o)
    # The instruments again in the world, low on the tail under the rear window, where they hide none of the
    # road ahead.
    display = o.child(Obj("RearDisplay", (0, 0.35 + h * 0.45, -l / 2 - 0.03), rot=[0, 180, 0], layer="Player"))
    display.child(Obj("Gear3D", (0.62, -0.05, 0), layer="Player").add(
        "TextMesh", text="1", color=[1, 0.8, 0.2, 1], characterSize=0.2).add("gear"))
    display.child(Obj("Rpm3D", (-0.6, -0.05, 0), layer="Player").add(
        "TextMesh", text="0", color=[0.9, 0.9, 0.9, 1], characterSize=0.12).add("rpm"))
    display.child(Obj("Speed3D", (0, -0.05, 0), layer="Player").add(
        "TextMesh", text="0", color=[1, 1, 1, 1], characterSize=0.18).add(
        "textmesh", obj=Ref("Canvas/Dashboard/Speed")))
    # A nodding mascot on the dash that leans with the phone's tilt.
    mascot = o.child(Obj("Mascot", (0, 0.35 + h + 0.1, 0.6), layer="Player").add("aaa"))
    box(mascot, (0.18, 0.3, 0.18), (1, 0.85, 0.2, 1), offset=(0, 0.15, 0), shape="Capsule")
    return o


def set_pieces(car):
    """Fixed things along the first kilometres: a gantry, a spinning sign, balloons that appear
    overhead, a bridge with a sound, and roadworks with a bonus for getting past them."""
    theme = THEMES[car["theme"]]
    out = []
    gantry = Obj("StartGantry", (0, 0, 40), layer="Scenery")
    for side in (-1, 1):
        gantry.child(piece("Post", (side * (ROAD_HALF + 1.5), 3.5, 0), (0.6, 7, 0.6), (0.25, 0.25, 0.28, 1),
                           layer="Scenery"))
    gantry.child(piece("Banner", (0, 7.2, 0), (2 * ROAD_HALF + 4, 1.6, 0.3), car["colour"], layer="Scenery"))
    out.append(gantry)

    sign = Obj("SpinningSign", (-(ROAD_HALF + 7), 6, 160), layer="Scenery").add("rotatepower")
    box(sign, (5, 2.5, 0.3), (0.95, 0.95, 0.95, 1))
    sign.child(piece("Logo", (0, 0, 0.2), (3.5, 1.5, 0.05), car["colour"], material="emissive", layer="Scenery"))
    out.append(Obj("SignPost", (-(ROAD_HALF + 7), 0, 160), layer="Scenery").add(
        "MeshRenderer", shape="Cylinder", size=[0.3, 5, 0.3], offset=[0, 2.5, 0], color=[0.3, 0.3, 0.3, 1]))
    out.append(sign)

    for i, z in enumerate((420.0, 1650.0, 3300.0, 5200.0)):
        s = Obj(f"BalloonSpawner{i + 1}", (0, 0, z), layer="Trigger")
        s.add("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[2 * ROAD_HALF + 2, 4, 2])
        s.add("Spawn3", spawnObjects=[Template("RaceBalloon"), Template("RacePlane"), Template("RaceBirds")])
        out.append(s)

    bridge = Obj("Bridge", (0, 0, 1200), layer="Scenery")
    for side in (-1, 1):
        bridge.child(piece("Pier", (side * (ROAD_HALF + 2), 4, 0), (1.5, 8, 4), (0.55, 0.55, 0.58, 1),
                           layer="Scenery"))
    bridge.child(piece("Deck", (0, 8.5, 0), (2 * ROAD_HALF + 10, 1, 6), (0.50, 0.50, 0.53, 1), layer="Scenery"))
    whoosh = bridge.child(Obj("Echo", layer="Trigger"))
    whoosh.add("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[2 * ROAD_HALF + 2, 4, 4])
    whoosh.add("AudioSource", clip={"name": "pickup"}, playOnAwake=False, volume=0.8)
    whoosh.add("matrix")
    out.append(bridge)

    # Beside the road, past the rail: the traffic keeps all four lanes, so nothing stands in them.
    works = Obj("Roadworks", (-(ROAD_HALF + 2.5), 0, 760), layer="Scenery")
    box(works, (3.0, 1.0, 0.3), (0.95, 0.45, 0.05, 1), offset=(0, 0.8, -3))
    for k in range(4):
        works.child(piece("Cone", (-1.2 + k * 0.8, 0.4, -1.5 + k * 1.2), (0.45, 0.8, 0.45), (1, 0.4, 0.05, 1),
                          shape="Capsule", layer="Scenery"))
    out.append(works)
    bonus = Obj("RoadworksBonus", (0, 0, 764), layer="Trigger")
    bonus.add("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[2 * ROAD_HALF + 2, 4, 1])
    bonus.add("rendeltun")
    bonus.add("AudioSource", playOnAwake=False)
    bonus.add("powerupsound", sound={"name": "pickup"}, sound2={"name": "coin"})
    out.append(bonus)
    return out


def backdrop(theme):
    """Hills far ahead that travel with the camera (the scene object named "sky")."""
    rnd = random.Random("backdrop")
    o = Obj("sky", layer="Scenery")
    o.add("sky", cam=Ref("Main Camera"))
    hill = tuple(c * 0.8 for c in theme["ground"][:3]) + (1,)
    for i in range(9):
        x = (-1 if i % 2 else 1) * rnd.uniform(120, 320)
        o.child(piece("Hill", (x, 0, rnd.uniform(420, 560)), (rnd.uniform(150, 260), rnd.uniform(40, 110), 120),
                      hill, shape="Sphere", layer="Scenery"))
    return o


def sun(theme):
    o = Obj("Sun", (0, 60, 100), rot=[50, -30, 0])
    o.add("Light", color=list(theme["light"]), ambient=list(theme["ambient"]), fog=True, fogColor=list(theme["fog"]),
          fogStart=180, fogEnd=620)
    o.add("fenykovet", cam=Ref("Main Camera", component="Transform"))
    return o


def flyers():
    """Templates that Spawn3 copies: they drift forward overhead on their own."""
    balloon = Obj("RaceBalloon", (0, 0, 0), layer="Scenery").add("kerek", speed=6)
    balloon.child(piece("Envelope", (0, 32, 30), (9, 11, 9), (0.90, 0.20, 0.25, 1), shape="Sphere", layer="Scenery"))
    balloon.child(piece("Basket", (0, 25.5, 30), (1.6, 1.2, 1.6), (0.55, 0.38, 0.2, 1), layer="Scenery"))
    plane = Obj("RacePlane", (0, 0, 0), layer="Scenery").add("kerek", speed=45)
    plane.child(piece("Fuselage", (0, 45, 20), (2, 2, 12), (0.9, 0.9, 0.92, 1), shape="Capsule", layer="Scenery",
                      rot=[90, 0, 0]))
    plane.child(piece("Wings", (0, 45, 21), (16, 0.3, 2.5), (0.8, 0.8, 0.85, 1), layer="Scenery"))
    birds = Obj("RaceBirds", (0, 0, 0), layer="Scenery").add("kerek", speed=14)
    for k in range(5):
        birds.child(piece("Bird", (-6 + k * 3, 18 + (k % 2), 12 + abs(k - 2) * 2), (1.2, 0.15, 0.5),
                          (0.1, 0.1, 0.1, 1), layer="Scenery"))
    return [balloon, plane, birds]

# ---------------------------------------------------------------- UI

def ui(name, amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), tag=None, active=True):
    o = Obj(name, tag=tag, active=active, layer="UI")
    o.add("UiRect", anchorMin=list(amin), anchorMax=list(amax or amin), pivot=list(pivot),
          anchoredPosition=list(pos), sizeDelta=list(size))
    return o


def label(name, text, amin=(0.5, 0.5), pos=(0, 0), size=(300, 40), font=24, colour=(1, 1, 1, 1),
          align="MiddleCenter", tag=None, amax=None, active=True, pivot=(0.5, 0.5)):
    o = ui(name, amin, amax, pos, size, pivot=pivot, tag=tag, active=active)
    o.add("Text", text=text, fontSize=font, color=list(colour), alignment=align)
    return o


def panel(name, amin=(0.5, 0.5), pos=(0, 0), size=(300, 200), colour=(0, 0, 0, 0.55), amax=None, active=True,
          tag=None, pivot=(0.5, 0.5)):
    o = ui(name, amin, amax, pos, size, pivot=pivot, active=active, tag=tag)
    o.add("Image", color=list(colour))
    return o


def button(name, text, amin=(0.5, 0.5), pos=(0, 0), size=(160, 48), colour=(0.95, 0.55, 0.10, 1), font=22):
    o = panel(name, amin, pos, size, colour)
    o.add("Button")
    o.child(label("Label", text, (0, 0), size=(0, 0), font=font, amax=(1, 1)))
    return o


UNLOCK_NAMES = {"blokk1": "unlockchev", "blokkf1": "unlockf1", "blokklama": "unlocklama",
                "blokknascar": "unlocknascar"}


def manager_fields():
    return dict(ScoreText=Ref("Canvas/ScoreCount/Score", "Text"), ScoreCount=Ref("Canvas/ScoreCount"),
                Leaderboard=Ref("Canvas/Leaderboard"), leaderscore=Ref("Canvas/Leaderboard/ScoreValue", "Text"),
                leaderbestscore=Ref("Canvas/Leaderboard/BestValue", "Text"), pause=Ref("Canvas/Pause"),
                unlockchev=Ref("Canvas/Leaderboard/unlockchev"), unlockf1=Ref("Canvas/Leaderboard/unlockf1"),
                unlocklama=Ref("Canvas/Leaderboard/unlocklama"),
                unlocknascar=Ref("Canvas/Leaderboard/unlocknascar"), newBest=Ref("Canvas/Leaderboard/NewBest"))


def race_canvas(car):
    c = Obj("Canvas", layer="UI").add("Canvas")
    score = c.child(panel("ScoreCount", (0.5, 0), (0, 16), (220, 64), pivot=(0.5, 0)))
    score.child(label("Caption", "SCORE", (0.5, 0), (0, 5), (200, 18), font=14, colour=(1, 0.85, 0.5, 1),
                      pivot=(0.5, 0)))
    score.child(label("Score", "0", (0.5, 0), (0, 22), (200, 38), font=32, pivot=(0.5, 0)))
    # "+10" under the score at every pass, drifting up into it as it fades.
    score.child(label("Pass", "+10", (0.5, 1), (0, 40), (120, 34), font=28, colour=(0.55, 1, 0.45, 1),
                      active=False))
    score.add("PassPopup", label=Ref("Canvas/ScoreCount/Pass", "Text"))
    dash = c.child(panel("Dashboard", (1, 1), (-20, -20), (300, 150), pivot=(1, 1)))
    dash.add("CarDashboard", car=Ref("PlayerCar"), speedDialEnd=max(240, car["handling"]["maxSpeed"] + 20),
             rpmDialEnd=car["handling"].get("maxRpm", 7000) + 1000)
    dash.add("RaceDashboard", speedLabel=Ref("Canvas/Dashboard/Speed"), rpmLabel=Ref("Canvas/Dashboard/Rpm"),
             gearLabel=Ref("Canvas/Dashboard/Gear"))
    dash.child(label("Speed", "0", (0.3, 0.45), (0, 0), (140, 60), font=44))
    dash.child(label("Unit", "km/h", (0.3, 0.8), (0, 0), (120, 24), font=16, colour=(0.8, 0.8, 0.8, 1)))
    dash.child(label("Rpm", "0", (0.78, 0.35), (0, 0), (110, 30), font=20, tag="Finish"))
    dash.child(label("RpmUnit", "rpm", (0.78, 0.55), (0, 0), (100, 20), font=14, colour=(0.8, 0.8, 0.8, 1)))
    dash.child(label("Gear", "1", (0.78, 0.8), (0, 0), (60, 34), font=28, colour=(1, 0.8, 0.2, 1), tag="gear"))
    # The needles are ticks running round a ring outside the digits, turning about the dial's centre.
    dash.child(panel("SpeedNeedle", (0.3, 0.45), (0, 0), (5, 14), (1, 0.3, 0.2, 1), tag="kmh", pivot=(0.5, 4.4)))
    dash.child(panel("RpmNeedle", (0.78, 0.45), (0, 0), (4, 10), (1, 0.3, 0.2, 1), tag="rpm", pivot=(0.5, 4.6)))
    c.child(button("Pause", "II", (1, 0), (-50, 44), (56, 56), (0.2, 0.2, 0.25, 0.8), font=24))
    board = c.child(panel("Leaderboard", (0.5, 0.5), (0, 0), (520, 420), (0.05, 0.06, 0.10, 0.88), active=False))
    board.child(label("Title", "RACE OVER", (0.5, 0), (0, 46), (480, 50), font=40, colour=(1, 0.6, 0.2, 1)))
    board.child(label("ScoreCaption", "This race", (0.5, 0), (-110, 120), (200, 30), font=20))
    board.child(label("ScoreValue", "0", (0.5, 0), (110, 120), (200, 40), font=32))
    board.child(label("BestCaption", "Best score", (0.5, 0), (-110, 170), (200, 30), font=20))
    board.child(label("BestValue", "0", (0.5, 0), (110, 170), (200, 40), font=32))
    board.child(label("NewBest", "NEW BEST!", (0.5, 0), (0, 92), (300, 30), font=24, colour=(1, 0.85, 0.2, 1),
                      active=False))
    for i, (flag, obj) in enumerate(UNLOCK_NAMES.items()):
        name = next(k["name"] for k in CARS if k["flag"] == flag)
        board.child(label(obj, f"NEW CAR UNLOCKED: {name.upper()}", (0.5, 0), (0, 230 + 36 * i), (480, 32),
                          font=20, colour=(0.4, 1, 0.5, 1), active=False))
    board.child(label("Back", "Back to the garage in a moment...", (0.5, 1), (0, -28), (480, 26), font=16,
                      colour=(0.75, 0.75, 0.8, 1)))
    return c

# ---------------------------------------------------------------- the race menu

COVER_COMPONENT = {"blokk1": "chevyunlock", "blokkf1": "f1unlock", "blokklama": "takaro2",
                   "blokknascar": "nascarunlock1"}
TROPHIES = [("Bronze", 1000, (0.80, 0.50, 0.25, 1)), ("Silver", 3000, (0.78, 0.80, 0.85, 1)),
            ("Gold", 5000, (1.0, 0.80, 0.15, 1)), ("Platinum", 8000, (0.75, 0.95, 1.0, 1))]


def menu_scene():
    objs = []
    cam = Obj("Main Camera", (0, 5.5, -16), rot=[14, 0, 0], tag="MainCamera")
    cam.add("Camera", fieldOfView=55, background=[0.10, 0.12, 0.18, 1], farClip=400)
    cam.add("AudioListener")
    objs.append(cam)
    objs.append(Obj("Sun", (0, 30, 0), rot=[45, -35, 0]).add(
        "Light", color=[1, 0.95, 0.88, 1], ambient=[0.35, 0.36, 0.42, 1]))
    floor = Obj("Showroom", layer="Scenery")
    box(floor, (60, 0.2, 30), (0.16, 0.17, 0.20, 1), offset=(0, -0.1, 6))
    floor.child(piece("Wall", (0, 10, 21), (60, 20, 0.5), (0.12, 0.13, 0.18, 1), layer="Scenery"))
    objs.append(floor)
    for i, car in enumerate(CARS):
        x = -12 + 6 * i
        plinth = Obj(f"Plinth{i + 1}", (x, 0, 4), layer="Scenery").add("rotatepower")
        box(plinth, (5, 0.3, 5), (0.3, 0.3, 0.34, 1), offset=(0, 0.15, 0), shape="Cylinder")
        look = car_look(car, plinth)
        look.pos = (0, 0.3, 0)
        look.rot = [0, 200, 0]
        look.scale = [0.9, 0.9, 0.9]
        objs.append(plinth)

    c = Obj("Canvas", layer="UI").add("Canvas")
    c.child(label("Title", "VELMORA", (0.5, 0), (0, 50), (600, 70), font=56, colour=(1, 0.6, 0.2, 1)))
    stats = c.child(panel("Stats", (0, 0), (24, 24), (300, 130), pivot=(0, 0)))
    stats.child(label("BestCaption", "Best score", (0, 0), (16, 14), (160, 30), font=18, align="MiddleLeft",
                      pivot=(0, 0)))
    stats.child(label("Best", "0", (1, 0), (-16, 14), (120, 30), font=24, align="MiddleRight", pivot=(1, 0)))
    stats.child(label("CoinCaption", "Coins", (0, 0), (16, 52), (160, 30), font=18, align="MiddleLeft",
                      pivot=(0, 0)))
    stats.child(label("Coins", "0", (1, 0), (-16, 52), (140, 30), font=24, align="MiddleRight",
                      colour=(1, 0.85, 0.3, 1), pivot=(1, 0)))
    stats.child(label("SessionCaption", "Best this session", (0, 0), (16, 92), (180, 24), font=14,
                      align="MiddleLeft", colour=(0.7, 0.7, 0.75, 1), pivot=(0, 0)))
    stats.child(label("SessionBest", "0", (1, 0), (-16, 92), (100, 24), font=14, align="MiddleRight",
                      colour=(0.7, 0.7, 0.75, 1), pivot=(1, 0)))
    trophies = c.child(panel("Trophies", (1, 0), (-24, 24), (360, 130), pivot=(1, 0)))
    trophies.child(label("Caption", "Coin trophies", (0.5, 0), (0, 16), (300, 24), font=16))
    for i, (name, need, colour) in enumerate(TROPHIES):
        slot = trophies.child(panel(f"Trophy{i + 1}", (0, 0), (50 + 86 * i, 78), (70, 70), colour))
        slot.child(panel(f"bl{i + 1}", (0, 0), (0, 0), (0, 0), (0.08, 0.08, 0.1, 0.92), amax=(1, 1)))
        # Over the lock, so a trophy still to win shows its name too, on a band that keeps it readable on the
        # light trophies.
        band = slot.child(panel("NameBand", (0, 1), (0, 0), (0, 20), (0, 0, 0, 0.5), amax=(1, 1), pivot=(0.5, 1)))
        band.child(label("Name", name, (0, 0), size=(0, 0), font=12, colour=(0.92, 0.92, 0.95, 1), amax=(1, 1)))
        slot.child(label("Need", f"{need}", (0.5, 0.5), (0, 0), (70, 20), font=12))
    c.add("coin", Cointext=Ref("Canvas/Stats/Best", "Text"), Cointext2=Ref("Canvas/Stats/Coins", "Text"),
          bl1=Ref("Canvas/Trophies/Trophy1/bl1"), bl2=Ref("Canvas/Trophies/Trophy2/bl2"),
          bl3=Ref("Canvas/Trophies/Trophy3/bl3"), bl4=Ref("Canvas/Trophies/Trophy4/bl4"))
    c.add("bestt", best=Ref("Canvas/Stats/SessionBest", "Text"))
    garage = c.child(ui("Garage", (0.5, 1), pos=(0, -24), size=(1180, 170), pivot=(0.5, 1)))
    for i, car in enumerate(CARS):
        tile = garage.child(panel(f"Car{i + 1}", (0, 0), (118 + 236 * i, 85), (220, 160), (0.08, 0.09, 0.13, 0.85)))
        tile.child(panel("Stripe", (0, 0), (0, 0), (0, 6), car["colour"], amax=(1, 0), pivot=(0.5, 0)))
        tile.child(label("Name", car["name"], (0.5, 0), (0, 30), (210, 30), font=20))
        start = tile.child(button("Race", "RACE", (0.5, 1), (0, -34), (150, 44)))
        start.add("RaceStartButton", scene=car["scene"])
        cover = tile.child(panel("Cover", (0, 0), (0, 0), (0, 0), (0.02, 0.02, 0.04, 0.93), amax=(1, 1)))
        if car["flag"]:
            cover.child(label("CarName", car["name"], (0.5, 0), (0, 24), (210, 28), font=20,
                              colour=(0.85, 0.85, 0.9, 1)))
            cover.child(label("Locked", "LOCKED", (0.5, 0.5), (0, -18), (200, 34), font=26, colour=(1, 0.4, 0.3, 1)))
            cover.child(label("Need", f"{car['coins']:,} coins".replace(",", " "), (0.5, 0.5), (0, 20), (200, 26),
                              font=18))
            tile.add(COVER_COMPONENT[car["flag"]], takaro11=Ref(f"Canvas/Garage/Car{i + 1}/Cover"))
            # A tap on the cover says what the car costs and how many coins are still missing.
            cover.add("LockedCarPrice", carName=car["name"].upper(), notice=Ref("Canvas/PriceNotice", "TimedNotice"))
        else:
            tile.add("kocsi1megveve", takaro1=Ref(f"Canvas/Garage/Car{i + 1}/Cover"))
    # Under the garage, where a tapped lock cover says what its car costs.
    notice = c.child(panel("PriceNotice", (0.5, 1), (0, -234), (760, 70), (0.05, 0.06, 0.10, 0.92), active=False))
    notice.child(label("Text", "", (0, 0), size=(-24, 0), font=20, amax=(1, 1)))
    notice.add("TimedNotice", label=Ref("Canvas/PriceNotice/Text", "Text"), showFor=4)
    objs.append(c)
    shell_ui.menu(sys.modules[__name__], objs, c)
    return objs

# ---------------------------------------------------------------- files

def emit_value(v):
    if isinstance(v, Ref):
        return {"object": v.path}
    if isinstance(v, Template):
        return {"template": v.name}
    if isinstance(v, (list, tuple)):
        return [emit_value(x) for x in v]
    if isinstance(v, dict):
        return {k: emit_value(x) for k, x in v.items()}
    if isinstance(v, float):
        return round(v, 4)
    return v


def emit(o):
    j = {"name": o.name}
    if o.tag:
        j["tag"] = o.tag
    if o.layer:
        j["layer"] = o.layer
    if not o.active:
        j["active"] = False
    if any(o.pos):
        j["position"] = [round(float(c), 4) for c in o.pos]
    if o.rot:
        j["rotation"] = list(o.rot)
    if o.scale:
        j["scale"] = list(o.scale)
    if o.comps:
        comps = {}
        for type_, fields in o.comps:
            f = emit_value(fields)
            if type_ in comps:
                if not isinstance(comps[type_], list):
                    comps[type_] = [comps[type_]]
                comps[type_].append(f)
            else:
                comps[type_] = f
        j["components"] = comps
    if o.children:
        j["children"] = [emit(c) for c in o.children]
    return j


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


RACE_TAGS = ["kocsi", "MainCamera", "gear", "Finish", "kmh", "rpm"]
# Who never meets whom in the races: traffic only meets the player's car, the race volumes only the
# player's chassis, the crash trigger only traffic. Keeps the pair count of a moving road low.
SEPARATE = [("Trigger", "Trigger"), ("Trigger", "kocsi"), ("Trigger", "Floor"), ("Trigger", "Wall"),
            ("Trigger", "Scenery"), ("Trigger", "Default"), ("kocsi", "kocsi"), ("kocsi", "Floor"),
            ("kocsi", "Wall"), ("kocsi", "Scenery")] + [
    (CRASH_TRIGGER_LAYER, other) for other in
    ["Default", "Player", "Floor", "Wall", "Trigger", "Scenery", "bab", CRASH_TRIGGER_LAYER]]


def register(data):
    """Adds the race scenes, tags, the crash trigger's layer and the layer pairs to the scene list."""
    path = os.path.join(data, "scenes", "scenes.json")
    with open(path) as f:
        doc = json.load(f)
    names = [s if isinstance(s, str) else s["name"] for s in doc.setdefault("scenes", [])]
    for name in ["Dravikmenu"] + [c["scene"] for c in CARS]:
        if name not in names:
            doc["scenes"].append({"name": name, "file": name + ".json"})
    tags = doc.setdefault("tags", [])
    tags += [t for t in RACE_TAGS if t not in tags]
    layers = doc.setdefault("layers", [])
    if CRASH_TRIGGER_LAYER not in layers:
        while len(layers) < 15:
            layers.append("")
        layers.insert(15, CRASH_TRIGGER_LAYER)
    pairs = doc.setdefault("separateLayers", [])
    known = {tuple(sorted(p)) for p in pairs}
    for a, b in SEPARATE:
        if tuple(sorted((a, b))) not in known:
            pairs.append([a, b])
            known.add(tuple(sorted((a, b))))
    with open(path, "w") as f:
        f.write(format_scene_list(doc))


def format_scene_list(doc):
    """The scene list stays readable: one scene per line."""
    out = ["{"]
    keys = list(doc.keys())
    for i, k in enumerate(keys):
        comma = "," if i + 1 < len(keys) else ""
        v = doc[k]
        if k == "scenes":
            out.append('  "scenes": [')
            out.append(",\n".join("    " + json.dumps(s) for s in v))
            out.append("  ]" + comma)
        elif k == "separateLayers":
            out.append('  "separateLayers": [')
            out.append(",\n".join("    " + json.dumps(p) for p in v))
            out.append("  ]" + comma)
        else:
            out.append(f"  {json.dumps(k)}: {json.dumps(v)}{comma}")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    shell_ui.configure(data)
    templates = []
    for theme in THEMES:
        templates += [road_piece(theme, v) for v in range(3)]
    templates += [traffic_car(*t) for t in TRAFFIC]
    templates += flyers()
    write(os.path.join(data, "templates", "race.json"), {"templates": [emit(t) for t in templates]})
    for car in CARS:
        write(os.path.join(data, "scenes", car["scene"] + ".json"), {"objects": [emit(o) for o in race_scene(car)]})
    write(os.path.join(data, "scenes", "Dravikmenu.json"), {"objects": [emit(o) for o in menu_scene()]})
    register(data)
    shell_ui.register(sys.modules[__name__], data)


if __name__ == "__main__":
    main()
