#!/usr/bin/env python3
"""Writes the looks of the run's vehicles into data/templates/Run.json: the three characters and the
chaser get bodies made of boxes and cylinders, clips for the vehicle's actions and (for Nitro) an
animator. Only the look is written: each template's other components and settings, and its "Magnet"
child, are kept as the file has them, so the run's tuning can be edited in the JSON directly.

Every look has the same shape: the template's root is moved by the run, its "Body" child (cabin,
lights and trim) is what the clips move, and the wheels stay on the root, so the body leans, dips and
bounces over its wheels.

    tools/run_vehicles.py [DATA_DIR]
"""
import json
import os
import sys

DARK = "#15171c"
GLASS = "#1d2733"
TYRE = "#0b0b0c"
WHITE = "#f2f2f2"
HEAD = "#fff4c8"
TAIL = "#e3201b"

# name, colour, body (w, h, l), cabin (w, h, l, z), style
CHARACTERS = [
    ("Rookie", "#2f7fd8", (1.4, 0.55, 2.8), (1.2, 0.5, 1.5, -0.25), "hatch"),
    ("Drifter", "#d8512f", (1.45, 0.45, 3.0), (1.15, 0.4, 1.3, -0.35), "coupe"),
    ("Nitro", "#39c26a", (1.5, 0.6, 3.1), (1.2, 0.45, 1.4, -0.45), "muscle"),
]
# Nitro's look runs on an animator; the others play named clips.
STATE_MACHINE = {"Nitro"}
CLEARANCE = 0.3  # the underside above the road
WHEEL = 0.6  # diameter


def part(name, position, size, colour, shape="Box", rotation=None, material=None):
    renderer = {"shape": shape, "size": list(size), "color": colour}
    if material:
        renderer["material"] = material
    o = {"name": name, "position": [round(v, 3) for v in position]}
    if rotation:
        o["rotation"] = rotation
    o["components"] = {"MeshRenderer": renderer}
    return o


def wheels(w, l, diameter=WHEEL, width=0.3):
    out = []
    for side, x in (("L", -w / 2), ("R", w / 2)):
        for end, z in (("F", l / 2 - 0.55), ("B", -l / 2 + 0.55)):
            out.append(part(f"Wheel{end}{side}", (x, diameter / 2, z), (diameter, width, diameter), TYRE,
                            shape="Cylinder", rotation=[0, 0, 90]))
    return out


def car_body(colour, body, cabin, style):
    w, h, l = body
    cw, ch, cl, cz = cabin
    top = CLEARANCE + h
    parts = [
        part("Chassis", (0, CLEARANCE + h / 2, 0), (w, h, l), colour, material="paint"),
        part("Cabin", (0, top + ch / 2, cz), (cw, ch, cl), GLASS, material="glass"),
        part("Roof", (0, top + ch + 0.03, cz - 0.05), (cw * 0.92, 0.06, cl * 0.8), colour, material="paint"),
        part("Bumper", (0, CLEARANCE + 0.08, l / 2 + 0.04), (w * 0.96, 0.16, 0.1), DARK),
        part("RearBumper", (0, CLEARANCE + 0.08, -l / 2 - 0.04), (w * 0.96, 0.16, 0.1), DARK),
    ]
    for side in (-1, 1):
        parts.append(part("HeadLight" + ("L" if side < 0 else "R"), (side * w * 0.33, CLEARANCE + h * 0.6, l / 2 + 0.01),
                          (0.3, 0.12, 0.04), HEAD, material="emissive"))
        parts.append(part("TailLight" + ("L" if side < 0 else "R"), (side * w * 0.36, CLEARANCE + h * 0.65, -l / 2 - 0.01),
                          (0.32, 0.12, 0.04), TAIL, material="emissive"))
    if style == "coupe":
        parts.append(part("WingStrutL", (-0.4, top + 0.12, -l / 2 + 0.2), (0.06, 0.24, 0.12), DARK))
        parts.append(part("WingStrutR", (0.4, top + 0.12, -l / 2 + 0.2), (0.06, 0.24, 0.12), DARK))
        parts.append(part("Wing", (0, top + 0.26, -l / 2 + 0.18), (w * 1.02, 0.05, 0.35), DARK))
        parts.append(part("SideStripeL", (-w / 2 - 0.005, CLEARANCE + h * 0.5, 0), (0.01, 0.08, l * 0.85), WHITE))
        parts.append(part("SideStripeR", (w / 2 + 0.005, CLEARANCE + h * 0.5, 0), (0.01, 0.08, l * 0.85), WHITE))
    elif style == "muscle":
        parts.append(part("Scoop", (0, top + 0.08, l / 2 - 0.6), (0.5, 0.16, 0.7), DARK))
        parts.append(part("StripeL", (-0.14, top + 0.005, 0.2), (0.12, 0.01, l * 0.9), WHITE))
        parts.append(part("StripeR", (0.14, top + 0.005, 0.2), (0.12, 0.01, l * 0.9), WHITE))
        for side in (-1, 1):
            parts.append(part("Exhaust" + ("L" if side < 0 else "R"), (side * 0.35, CLEARANCE + 0.05, -l / 2 - 0.1),
                              (0.12, 0.2, 0.12), "#8a8d93", shape="Cylinder", rotation=[90, 0, 0]))
    else:  # hatch
        parts.append(part("RoofRack", (0, top + ch + 0.1, cz - 0.05), (cw * 0.8, 0.04, cl * 0.6), DARK))
        parts.append(part("Spoiler", (0, top + ch - 0.02, cz - cl / 2 - 0.08), (cw, 0.05, 0.18), colour, material="paint"))
    return {"name": "Body", "children": parts}


# ---------------------------------------------------------------- clips


def keys(*pairs):
    return [{"time": t, "value": list(v)} for t, v in pairs]


def track(prop, *pairs, path="Body"):
    return {"path": path, "property": prop, "keys": keys(*pairs)}


def clip(name, wrap, *tracks, length=0):
    c = {"name": name, "wrapMode": wrap}
    if length:
        c["length"] = length
    c["tracks"] = list(tracks)
    return c


REST = (0, 0, 0)
ONE = (1, 1, 1)
# Speed lifts the nose a little.
RUN_PITCH = -1.2
# The jump lasts about 0.66 s with the shipped height and gravity: the clip's landing bounce starts there.
LAND = 0.66


def lean(name, side, lean_angle):
    # Into the lane change: the roof tips and the nose turns the way the vehicle goes.
    return clip(name, "Once",
                track("Rotation", (0, (RUN_PITCH, 0, 0)), (0.12, (RUN_PITCH, 6 * side, -lean_angle * side)),
                      (0.4, (RUN_PITCH, 0, 0))),
                track("Position", (0, REST), (0.12, (0.06 * side, 0.02, 0)), (0.4, REST)))


def vehicle_clips(lean_angle=7, slide_hold=0.0):
    """The character clips. With slide_hold the slide clip holds the duck that long and rises again
    (for the animator, which leaves the state when the clip ends); without, it stays down (the clip
    player keeps it until the run goes on)."""
    slide = [(0, REST), (0.15, (0, -0.28, 0))]
    squash = [(0, ONE), (0.15, (1.06, 0.62, 1.04))]
    tilt = [(0, (RUN_PITCH, 0, 0)), (0.15, (3, 0, 0))]
    if slide_hold:
        slide += [(slide_hold, (0, -0.28, 0)), (slide_hold + 0.15, REST)]
        squash += [(slide_hold, (1.06, 0.62, 1.04)), (slide_hold + 0.15, ONE)]
        tilt += [(slide_hold, (3, 0, 0)), (slide_hold + 0.15, (RUN_PITCH, 0, 0))]
    return [
        clip("Idle", "Loop",
             track("Position", (0, REST), (0.6, (0, 0.02, 0)), (1.2, REST)),
             track("Rotation", (0, REST), (0.3, (0, 0, 0.5)), (0.9, (0, 0, -0.5)), (1.2, REST))),
        clip("Run", "Loop",
             track("Position", (0, REST), (0.25, (0, 0.035, 0)), (0.5, REST)),
             track("Rotation", (0, (RUN_PITCH, 0, 0)), (0.25, (RUN_PITCH - 0.8, 0, 0.4)), (0.5, (RUN_PITCH, 0, 0)))),
        lean("RunLeftStrafe", -1, lean_angle),
        lean("RunRightStrafe", 1, lean_angle),
        clip("RunJump", "ClampForever",
             track("Rotation", (0, (RUN_PITCH, 0, 0)), (0.1, (-9, 0, 0)), (0.45, (3, 0, 0)), (LAND, (2, 0, 0)),
                   (LAND + 0.08, (-2, 0, 0)), (LAND + 0.26, (RUN_PITCH, 0, 0))),
             track("Position", (0, REST), (0.1, (0, 0.08, 0)), (LAND, REST), (LAND + 0.08, (0, -0.2, 0)),
                   (LAND + 0.18, (0, 0.05, 0)), (LAND + 0.26, REST)),
             track("Scale", (0, ONE), (LAND, ONE), (LAND + 0.08, (1.04, 0.86, 1.04)), (LAND + 0.18, (0.99, 1.03, 0.99)),
                   (LAND + 0.26, ONE))),
        clip("RunSlide", "ClampForever", track("Position", *slide), track("Scale", *squash), track("Rotation", *tilt)),
        clip("Attack", "Once",
             track("Position", (0, REST), (0.05, (0, 0.03, -0.18)), (0.35, REST)),
             track("Rotation", (0, (RUN_PITCH, 0, 0)), (0.05, (-6, 0, 0)), (0.35, (RUN_PITCH, 0, 0)))),
        # Nose into what it hit, tipping a little to one side; the crash stays until the run goes on.
        clip("ForwardDeath", "ClampForever",
             track("Rotation", (0, REST), (0.2, (24, 0, 5)), (0.5, (15, 0, 7))),
             track("Position", (0, REST), (0.2, (0, 0.1, 0.35)), (0.5, (0, -0.08, 0.3)))),
        # Thrown back by a wall or a bar: nose up, rear down.
        clip("BackwardDeath", "ClampForever",
             track("Rotation", (0, REST), (0.2, (-20, 0, -4)), (0.5, (-11, 0, -5))),
             track("Position", (0, REST), (0.2, (0, 0.15, -0.5)), (0.5, (0, -0.02, -0.6)))),
    ]


ONE_SHOTS = ["RunJump", "RunSlide", "Attack", "RunRightStrafe", "RunLeftStrafe", "ForwardDeath", "BackwardDeath"]


def animator():
    """The state machine: idle while standing, run while moving, and one state per one-shot bool that
    any state leads into. The one-shots go back to the run once played; a crash stays until the vehicle
    moves again (a revive) or, standing, settles back to idle."""
    clips = vehicle_clips(lean_angle=9, slide_hold=0.6)
    for c in clips:
        if c["name"] in ("ForwardDeath", "BackwardDeath"):
            c["length"] = 2.5  # the crash shows this long before settling
    states = [{"name": c["name"], "clip": c["name"]} for c in clips]
    params = [{"name": "Speed", "type": "Float"}] + [{"name": n, "type": "Bool"} for n in ONE_SHOTS]
    moving = {"parameter": "Speed", "mode": "Greater", "threshold": 0.1}
    standing = {"parameter": "Speed", "mode": "Less", "threshold": 0.1}
    fades = {"RunJump": 0.08, "RunSlide": 0.12, "Attack": 0.08, "RunRightStrafe": 0.05, "RunLeftStrafe": 0.05,
             "ForwardDeath": 0.08, "BackwardDeath": 0.08}
    transitions = [{"from": "Idle", "to": "Run", "duration": 0.25, "conditions": [moving]},
                   {"from": "Run", "to": "Idle", "duration": 0.3, "conditions": [standing]}]
    for name in ONE_SHOTS:
        transitions.append({"from": "Any State", "to": name, "duration": fades[name],
                            "conditions": [{"parameter": name, "mode": "If"}]})
    for name in ONE_SHOTS:
        if name.endswith("Death"):
            transitions.append({"from": name, "to": "Run", "duration": 0.2, "conditions": [moving]})
            transitions.append({"from": name, "to": "Idle", "duration": 0.5, "hasExitTime": True, "exitTime": 1,
                                "conditions": [standing]})
        else:
            transitions.append({"from": name, "to": "Run", "duration": 0.15, "hasExitTime": True, "exitTime": 1})
    return {"defaultState": "Idle", "parameters": params, "states": states, "transitions": transitions,
            "clips": clips}


# ---------------------------------------------------------------- the chaser

CHASER = "#2d3038"


def chaser_body():
    w, h, l = 1.8, 0.6, 2.6
    top = 0.35 + h
    parts = [
        part("Chassis", (0, 0.35 + h / 2, 0), (w, h, l), CHASER, material="paint"),
        part("Cabin", (0, top + 0.25, -0.45), (1.6, 0.5, 1.2), GLASS, material="glass"),
        part("Hood", (0, top + 0.04, 0.75), (1.5, 0.08, 0.9), "#23252b"),
        part("BullBar", (0, 0.6, l / 2 + 0.12), (w * 1.02, 0.5, 0.1), "#9aa0a8"),
        part("BullBarTop", (0, 0.86, l / 2 + 0.05), (w * 0.9, 0.06, 0.22), "#9aa0a8"),
        part("LightBase", (0, top + 0.53, -0.45), (1.1, 0.06, 0.3), DARK),
        part("LightRed", (-0.3, top + 0.62, -0.45), (0.45, 0.14, 0.24), "#ff2a2a", material="emissive"),
        part("LightBlue", (0.3, top + 0.62, -0.45), (0.45, 0.14, 0.24), "#2a6bff", material="emissive"),
    ]
    for side in (-1, 1):
        parts.append(part("HeadLight" + ("L" if side < 0 else "R"), (side * 0.6, 0.35 + h * 0.6, l / 2 + 0.01),
                          (0.32, 0.14, 0.04), HEAD, material="emissive"))
    return {"name": "Body", "children": parts}


def chaser_clips():
    flash = 0.3
    return [
        clip("Idle", "Loop", track("Position", (0, REST), (0.75, (0, 0.02, 0)), (1.5, REST))),
        # Chasing: rocking on its springs with the light bar flashing red and blue.
        clip("Run", "Loop",
             track("Rotation", (0, (-1, 0, 0)), (flash / 2, (-2, 0, 1)), (flash, (-1, 0, 0)), (1.5 * flash, (-2, 0, -1)),
                   (2 * flash, (-1, 0, 0))),
             track("Scale", (0, ONE), (flash / 2, ONE), (flash / 2 + 0.01, (0.2, 0.2, 0.2)), (2 * flash - 0.01, (0.2, 0.2, 0.2)),
                   (2 * flash, ONE), path="Body/LightRed"),
             track("Scale", (0, (0.2, 0.2, 0.2)), (flash / 2, (0.2, 0.2, 0.2)), (flash / 2 + 0.01, ONE), (2 * flash - 0.01, ONE),
                   (2 * flash, (0.2, 0.2, 0.2)), path="Body/LightBlue")),
        # The ram: it rears back, lunges at the vehicle and settles.
        clip("Attack", "Once",
             track("Position", (0, REST), (0.15, (0, 0.12, -0.35)), (0.35, (0, 0, 1.7)), (0.6, (0, 0, 1.2)),
                   (0.9, REST)),
             track("Rotation", (0, REST), (0.15, (-9, 0, 0)), (0.35, (6, 0, 0)), (0.6, (1, 0, 0)), (0.9, REST))),
    ]


# ---------------------------------------------------------------- writing


def look_children(template, body, wheel_parts):
    kept = [c for c in template.get("children", []) if c.get("name") == "Magnet"]
    return [body] + wheel_parts + kept


def apply(templates):
    by_name = {t["name"]: t for t in templates}
    for name, colour, body, cabin, style in CHARACTERS:
        t = by_name[name]
        comps = t["components"]
        # Assigned in place, so running the tool again leaves the file as it is.
        comps.pop("MeshRenderer", None)
        if name in STATE_MACHINE:
            comps.pop("Animation", None)
            comps["Animator"] = animator()
            comps["PlayerAnimation"] = {"useMecanim": True}
        else:
            comps.pop("Animator", None)
            comps["Animation"] = {"clip": "Idle", "playAutomatically": False, "clips": vehicle_clips()}
            comps["PlayerAnimation"] = {"runTransitionTime": 0.25, "slowRunSpeed": 0.8, "fastRunSpeed": 1.6}
        t["children"] = look_children(t, car_body(colour, body, cabin, style), wheels(body[0], body[2]))
    chaser = by_name["Chaser"]
    comps = chaser["components"]
    comps.pop("MeshRenderer", None)
    comps["Animation"] = {"clip": "Idle", "playAutomatically": False, "clips": chaser_clips()}
    chaser["children"] = look_children(chaser, chaser_body(), wheels(1.8, 2.6, diameter=0.8, width=0.4))


def write_value(v, indent, out):
    pad = " " * indent
    if isinstance(v, dict) and ("components" in v or "children" in v or "templates" in v):
        out.append("{\n")
        items = list(v.items())
        for i, (k, x) in enumerate(items):
            out.append(f"{pad}  {json.dumps(k)}: ")
            if k == "components":
                out.append("{\n")
                comps = list(x.items())
                for j, (ck, cv) in enumerate(comps):
                    out.append(f"{pad}    {json.dumps(ck)}: {json.dumps(cv)}{',' if j < len(comps) - 1 else ''}\n")
                out.append(f"{pad}  }}")
            elif k in ("children", "templates"):
                out.append("[\n")
                for j, c in enumerate(x):
                    out.append(f"{pad}    ")
                    write_value(c, indent + 4, out)
                    out.append(",\n" if j < len(x) - 1 else "\n")
                out.append(f"{pad}  ]")
            else:
                out.append(json.dumps(x))
            out.append(",\n" if i < len(items) - 1 else "\n")
        out.append(f"{pad}}}")
    else:
        out.append(json.dumps(v))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    path = os.path.join(data, "templates", "Run.json")
    with open(path) as f:
        doc = json.load(f)
    apply(doc["templates"])
    out = []
    write_value(doc, 0, out)
    with open(path, "w") as f:
        f.write("".join(out) + "\n")


if __name__ == "__main__":
    main()
