#!/usr/bin/env python3
"""Writes the dungeon's templates (rooms, corridors, exit blockers, torch, the level generator and
the tutorial's fixed-level generator, the minimap, the overview camera and the light) from the room shapes in content/dungeon/rooms/*.json and
the generator settings in content/dungeon/level_generator.json (the shapes stay the single source of
sizes and exits). Every other value of those templates lives in this file: edit it here, not in the
written files, which CI regenerates and compares byte for byte.

    scripts/gen_dungeon_templates.py [OUT_DIR] [--content DIR]

OUT_DIR (default: the repository's content/) receives templates/dungeon/...; the shapes and the
settings are read from --content (default: the repository's content/).
"""
import content_json
import argparse
import json
import math
import os

REPO_CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
OUT = None            # <OUT_DIR>/templates/dungeon, set by main()

TERRAIN, WALLS, PROPS = 3, 4, 4
WALL_T = 0.5          # wall thickness
DOOR_W = 3.0          # door width = corridor width
DOOR_H = 3.0
HEADROOM = 3.5        # wall height above the highest floor

# ---- level group palettes -------------------------------------------------------------------
# Every room is authored in the first group's palette; the generator swaps each of these materials,
# index by index (floor, wall, pillar, door closer), for the group's own on the levels it covers.
# Floors carry a side shade so the edge of a raised floor or landing reads as a drop; the shader's
# pattern adds treads on ramps.

def surface(color, pattern, scale, side_shade=0.0, **extra):
    m = {"color": color, "surface": pattern, "surfaceScale": scale}
    if side_shade:
        m["sideShade"] = side_shade
    m.update(extra)
    return m


def group_palettes():
    """Each level group's floor, wall, pillar and door-closer materials, in that order."""
    return {
        # Dressed grey stone: square floor tiles, block walls.
        "Crypt": [surface([0.50, 0.47, 0.43], "tiles", 1.5, 0.5, castShadows=False),
                  surface([0.40, 0.38, 0.44], "flagstones", 0.6),
                  surface([0.56, 0.53, 0.49], "tiles", 0.5),
                  surface([0.30, 0.27, 0.26], "flagstones", 0.4)],
        # Damp green stone overgrown with moss.
        "Moss": [surface([0.42, 0.45, 0.36], "moss", 1.2, 0.5, castShadows=False),
                 surface([0.33, 0.38, 0.32], "moss", 0.7),
                 surface([0.45, 0.50, 0.42], "moss", 0.5),
                 surface([0.22, 0.27, 0.21], "flagstones", 0.4)],
        # Dark rust rock split by glowing cracks.
        "Ember": [surface([0.36, 0.25, 0.22], "cracked", 1.6, 0.55, castShadows=False),
                  surface([0.30, 0.19, 0.17], "cracked", 1.1),
                  surface([0.42, 0.28, 0.23], "cracked", 0.6, emission=[0.05, 0.012, 0.0]),
                  surface([0.25, 0.15, 0.13], "cracked", 0.5)],
    }


FLOOR, WALL, PILLAR, CLOSER = group_palettes()["Crypt"]
SWAP = [FLOOR, WALL, PILLAR, CLOSER]


# ---- formatting ----------------------------------------------------------------------------

def fmt(v, indent=0):
    return content_json.fmt(v, 118, indent)


def write(path, data):
    content_json.write(OUT, path, data, 118)


def r(x):
    x = round(x, 4)
    return int(x) if x == int(x) else x


def vec(*a):
    return [r(x) for x in a]


# ---- pieces --------------------------------------------------------------------------------

def box(name, centre, size, material, layer=None, collider=True, rotation=None):
    node = {"name": name}
    if layer is not None:
        node["layer"] = layer
    t = {"position": vec(*centre)}
    if rotation:
        t["rotation"] = vec(*rotation)
    node["transform"] = t
    comps = [{"type": "MeshFilter", "mesh": "Box", "size": vec(*size)},
             dict({"type": "MeshRenderer"}, **material)]
    if collider:
        comps.append({"type": "BoxCollider", "size": vec(*size)})
    node["components"] = comps
    return node


def ramp(name, low, high, width, axis, thickness=0.5):
    """A sloped slab whose top runs from `low` (x, y, z) to `high`, `width` across."""
    dx, dy, dz = high[0] - low[0], high[1] - low[1], high[2] - low[2]
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    top = ((low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2)
    if axis == "x":
        phi = math.atan(dy / dx)
        up = (-math.sin(phi), math.cos(phi), 0.0)
        rot, size = (0, 0, math.degrees(phi)), (length, thickness, width)
    else:
        phi = -math.atan(dy / dz)
        up = (0.0, math.cos(phi), math.sin(phi))
        rot, size = (math.degrees(phi), 0, 0), (width, thickness, length)
    centre = tuple(top[i] - up[i] * thickness / 2 for i in range(3))
    return box(name, centre, size, FLOOR, TERRAIN, rotation=rot)


RAIL_T = 0.2          # rail thickness
RAIL_H = 1.0          # rail height above the floor it runs along


def rails(e, door, direction, h, land, run):
    """Walls along both sides of a raised landing and its ramp, from the pit floor to RAIL_H above
    the walkway. Raised floor is terrain, which only the vertical probe of a character sees: without
    a wall on its sides a character walks straight into it from below."""
    px, pz = door
    ddx, ddz = direction
    # The sloped rail is a slab turned like the ramp (see ramp()) and as long, its top RAIL_H above
    # the ramp's top, thick enough to reach down to the pit floor at the ramp's high end. (A slab
    # reaching past the ramp's ends cuts the navigation mesh where the ramp meets the landing.)
    slope = math.atan(h / run)
    thick = (h + RAIL_H) * math.cos(slope) + RAIL_T
    length = math.hypot(run, h)
    out = []
    for k, side in enumerate((-1, 1)):
        off = side * (DOOR_W / 2 + RAIL_T / 2)
        if ddx:
            phi = math.atan(h / (ddx * run))
            up = (-math.sin(phi), math.cos(phi), 0.0)
            landing = ((px - ddx * land / 2, (h + RAIL_H) / 2, pz + off), (land, h + RAIL_H, RAIL_T))
            top = (px - ddx * (land + run / 2), h / 2 + RAIL_H, pz + off)
            size, rot = (length, thick, RAIL_T), (0, 0, math.degrees(phi))
        else:
            phi = -math.atan(h / (ddz * run))
            up = (0.0, math.cos(phi), math.sin(phi))
            landing = ((px + off, (h + RAIL_H) / 2, pz - ddz * land / 2), (RAIL_T, h + RAIL_H, land))
            top = (px + off, h / 2 + RAIL_H, pz - ddz * (land + run / 2))
            size, rot = (RAIL_T, thick, length), (math.degrees(phi), 0, 0)
        centre = tuple(top[i] - up[i] * thick / 2 for i in range(3))
        out.append(box(f"Rail {e}.{2 * k}", landing[0], landing[1], WALL, WALLS))
        out.append(box(f"Rail {e}.{2 * k + 1}", centre, size, WALL, WALLS, rotation=rot))
    return out


def torch(name, position, yaw):
    return {"template": "templates/dungeon/torch.json", "name": name,
            "transform": {"position": vec(*position), "rotation": [0, yaw, 0]}}


# ---- rooms ---------------------------------------------------------------------------------

def floors(shape):
    """Floor pieces and the floor height at a point (for probes and torches)."""
    name = shape["name"]
    sx, sz = shape["size"]
    if name == "stair_hall":
        pieces = [ramp("Stairs", (0, 0, -sz / 2), (0, 3, sz / 2), sx, "z")]
        return pieces, lambda x, z: 3 * (z + sz / 2) / sz
    if name == "sunken_arena":
        pieces = [box("Pit", (0, -0.25, 0), (sx, 0.5, sz), FLOOR, TERRAIN)]
        # Landings and ramps short enough that the rails of neighbouring ramps leave the way into
        # the pit's corners open (with 3 + 4 the ramps' feet met in the middle and walled them off).
        h, land, run = 1.5, 2.0, 3.0
        for e, ex in enumerate(shape["exits"]):
            px, _, pz = ex["position"]
            ddx, ddz = ex["direction"]
            if ddx:
                cx = px - ddx * land / 2
                pieces.append(box(f"Landing {e}", (cx, h / 2, pz), (land, h, DOOR_W + 0.4), FLOOR, TERRAIN))
                inner = px - ddx * land
                pieces.append(ramp(f"Ramp {e}", (inner - ddx * run, 0, pz), (inner, h, pz), DOOR_W, "x"))
            else:
                cz = pz - ddz * land / 2
                pieces.append(box(f"Landing {e}", (px, h / 2, cz), (DOOR_W + 0.4, h, land), FLOOR, TERRAIN))
                inner = pz - ddz * land
                pieces.append(ramp(f"Ramp {e}", (px, 0, inner - ddz * run), (px, h, inner), DOOR_W, "z"))
            pieces += rails(e, (px, pz), (ddx, ddz), h, land, run)
        return pieces, lambda x, z: 0.0
    if name == "terrace":
        low_end, high_start, h = -3.0, 1.0, 2.0
        pieces = [
            box("Lower Floor", ((-sx / 2 + low_end) / 2, -0.25, 0), (low_end + sx / 2, 0.5, sz), FLOOR, TERRAIN),
            ramp("Ramp", (low_end, 0, 0), (high_start, h, 0), sz, "x"),
            box("Terrace", ((high_start + sx / 2) / 2, h / 2 - 0.25, 0), (sx / 2 - high_start, h + 0.5, sz),
                FLOOR, TERRAIN),
        ]

        def height(x, z):
            if x <= low_end:
                return 0.0
            if x >= high_start:
                return h
            return h * (x - low_end) / (high_start - low_end)
        return pieces, height
    return [box("Floor", (0, -0.25, 0), (sx, 0.5, sz), FLOOR, TERRAIN)], lambda x, z: 0.0


def walls(shape, top):
    """The four walls with a doorway per exit; each doorway is closed by 'Door i' until used."""
    sx, sz = shape["size"]
    bottom = -0.5
    sides = {(1, 0): [], (-1, 0): [], (0, 1): [], (0, -1): []}
    for i, ex in enumerate(shape["exits"]):
        sides[tuple(int(v) for v in ex["direction"])].append((i, ex))
    children, closers = [], {}
    for (ddx, ddz), doors in sides.items():
        along_x = ddz != 0  # the wall runs along x
        half = sx / 2 if along_x else sz / 2
        off = (sz / 2 if along_x else sx / 2) - WALL_T / 2
        label = {(1, 0): "East", (-1, 0): "West", (0, 1): "North", (0, -1): "South"}[(ddx, ddz)]

        def place(a0, a1, y0, y1, name, material=WALL):
            mid, length = (a0 + a1) / 2, a1 - a0
            yc, hgt = (y0 + y1) / 2, y1 - y0
            if along_x:
                return box(name, (mid, yc, ddz * off), (length, hgt, WALL_T), material, WALLS)
            return box(name, (ddx * off, yc, mid), (WALL_T, hgt, length), material, WALLS)

        cuts = sorted(((ex["position"][0] if along_x else ex["position"][2]), ex["position"][1], i) for i, ex in doors)
        start, piece = -half, 0
        for at, floor_y, i in cuts:
            a0, a1 = at - DOOR_W / 2, at + DOOR_W / 2
            if a0 - start > 0.01:
                children.append(place(start, a0, bottom, top, f"Wall {label} {piece}"))
                piece += 1
            if floor_y - bottom > 0.01:
                children.append(place(a0, a1, bottom, floor_y, f"Sill {i}"))
            if top - (floor_y + DOOR_H) > 0.01:
                children.append(place(a0, a1, floor_y + DOOR_H, top, f"Lintel {i}"))
            children.append(place(a0, a1, floor_y, floor_y + DOOR_H, f"Door {i}", CLOSER))
            closers[i] = f"#Walls/Door {i}"
            start = a1
        if half - start > 0.01:
            children.append(place(start, half, bottom, top, f"Wall {label} {piece}"))
    return {"name": "Walls", "children": children}, closers


PILLARS = {
    "great_hall": [(-6, -3.5), (6, -3.5), (-6, 3.5), (6, 3.5)],
    "pillar_hall": [(-3.5, -3.5), (3.5, -3.5), (-3.5, 3.5), (3.5, 3.5), (0, -3.5), (0, 3.5)],
    "boss_arena": [(-6, -6), (6, -6), (-6, 6), (6, 6)],
    "gallery": [(-7.5, -2.5), (-7.5, 2.5), (7.5, -2.5), (7.5, 2.5)],
    "hall_long": [(-2.5, -7.5), (2.5, -7.5), (-2.5, 0), (2.5, 0), (-2.5, 7.5), (2.5, 7.5)],
    "chamber_square": [(-3.5, -3.5), (3.5, -3.5), (-3.5, 3.5), (3.5, 3.5)],
    "corner_room": [(2.5, -2.5)],
    "start_hall": [(-4, -4), (4, -4), (-4, 4), (4, 4)],
    "start_gate": [(-2.5, -3.5), (-2.5, 3.5)],
    "statue_shrine": [],
    "treasure_vault": [],
}
# Chests and statues (content/templates/world): every level has one of these two rooms (the
# generator's "Shrine" special room), so every level holds chests and a statue.
WORLD_OBJECTS = {
    "statue_shrine": [("statue_might", -2.5, 0, 90), ("statue_fellowship", 2.5, 0, -90), ("chest", -2.6, 3.6, 180)],
    "treasure_vault": [("chest", -3, -2.8, 0), ("chest_locked", 0, -2.8, 0), ("chest", 3, -2.8, 0),
                       ("statue_plenty", 0, 2.6, 180)],
}
ICONS = {"boss_arena": "skull", "end_chamber": "arrow_down", "statue_shrine": "star", "treasure_vault": "coin"}


def props(shape, height):
    name = shape["name"]
    out = []
    for k, (x, z) in enumerate(PILLARS.get(name, [])):
        big = 1.6 if name == "boss_arena" else 1.0
        out.append(box(f"Pillar {k}", (x, 2.0, z), (big, 4.0, big), PILLAR, PROPS))
    for k, (kind, x, z, yaw) in enumerate(WORLD_OBJECTS.get(name, [])):
        out.append({"template": f"templates/world/{kind}.json", "name": f"{kind} {k}",
                    "transform": {"position": vec(x, height(x, z), z), "rotation": [0, yaw, 0]}})
    if name == "end_chamber":
        out.append(box("Stairs Down", (0, 0.01, 0), (3.2, 0.02, 3.2),
                       {"color": [0.08, 0.07, 0.09], "emission": [0.1, 0.25, 0.5]}, collider=False))
    if name == "boss_arena":
        out.append(box("Dais", (0, 0.15, 4), (6, 0.3, 4), PILLAR, TERRAIN))
    return out


def torches(shape, height):
    sx, sz = shape["size"]
    doors = [(ex["direction"], ex["position"]) for ex in shape["exits"]]
    out = []
    for (ddx, ddz), yaw in (((1, 0), 90), ((-1, 0), -90), ((0, 1), 0), ((0, -1), 180)):
        along_x = ddz != 0
        length = sx if along_x else sz
        spots = [-length / 4, length / 4] if length >= 10 else [0.0]
        for a in spots:
            clear = all(not (tuple(d) == (ddx, ddz) and abs((p[0] if along_x else p[2]) - a) < DOOR_W / 2 + 0.8)
                        for d, p in doors)
            if not clear or len(out) >= 6:
                continue
            x = a if along_x else ddx * (sx / 2 - WALL_T)
            z = ddz * (sz / 2 - WALL_T) if along_x else a
            out.append(torch(f"Torch {len(out)}", (x, height(x, z) + 2.4, z), yaw))
    return out


def probes(shape, height):
    sx, sz = shape["size"]
    pts = [(0, 0)] + [(i * sx / 4, j * sz / 4) for i in (-1, 1) for j in (-1, 1)]
    return {"name": "Probes", "components": [
        {"type": "LightProbeGroup", "positions": [vec(x, height(x, z) + 1.0, z) for x, z in pts]}]}


def room(shape, shape_path):
    pieces, height = floors(shape)
    tops = [ex["position"][1] for ex in shape["exits"]] + [0.0]
    if shape["name"] == "stair_hall":
        tops.append(3.0)
    wall_group, closers = walls(shape, max(tops) + HEADROOM)
    prefab = {"type": "RoomPrefab", "roomTemplate": shape_path,
              "exits": [{"objectsToDelete": [closers[i]]} for i in range(len(shape["exits"]))]}
    if shape["name"] in ICONS:
        prefab["icon"] = ICONS[shape["name"]]
    children = [{"name": "Floor", "children": pieces}, wall_group]
    extra = props(shape, height)
    if extra:
        children.append({"name": "Props", "children": extra})
    children.append({"name": "Torches", "children": torches(shape, height)})
    children.append(probes(shape, height))
    return {"name": shape["name"],
            "components": [prefab, {"type": "NavMeshSurface", "layerMask": [TERRAIN, WALLS]}],
            "children": children}


# ---- corridors, blockers, torch -------------------------------------------------------------

def corridor(along_x, length, width):
    wall_h = HEADROOM
    if along_x:
        floor = box("Floor", (0, -0.25, 0), (length, 0.5, width), FLOOR, TERRAIN)
        sides = [box(f"Wall {k}", (0, wall_h / 2 - 0.25, s * (width / 2 + WALL_T / 2)), (length, wall_h + 0.5, WALL_T),
                     WALL, WALLS) for k, s in enumerate((-1, 1))]
    else:
        floor = box("Floor", (0, -0.25, 0), (width, 0.5, length), FLOOR, TERRAIN)
        sides = [box(f"Wall {k}", (s * (width / 2 + WALL_T / 2), wall_h / 2 - 0.25, 0), (WALL_T, wall_h + 0.5, length),
                     WALL, WALLS) for k, s in enumerate((-1, 1))]
    return {"name": "Corridor",
            "components": [{"type": "NavMeshSurface", "layerMask": [TERRAIN, WALLS]}, {"type": "NavMeshBaker"}],
            "children": [floor] + sides}


# A sealing gate thuds; an opening one plays the same sound higher and softer.
# How the level generator fills rooms and corridors with breakable props (a set per level group) and,
# from the second dungeon level, traps with their pressure plates.
PROP_PLACEMENT = json.loads(r"""
[
    {
        "type": "BreakablePlacement",
        "breakableObjectPrefabs": [
            "templates/world/crate_crypt.json",
            "templates/world/barrel_crypt.json",
            "templates/world/urn_crypt.json"
        ],
        "levelBreakables": [
            {
                "levelsMinMax": [
                    3,
                    5
                ],
                "prefabs": [
                    "templates/world/crate_moss.json",
                    "templates/world/barrel_moss.json",
                    "templates/world/urn_moss.json"
                ]
            },
            {
                "levelsMinMax": [
                    6,
                    1000
                ],
                "prefabs": [
                    "templates/world/crate_ember.json",
                    "templates/world/barrel_ember.json",
                    "templates/world/urn_ember.json"
                ]
            }
        ],
        "breakableObjectInRoomsMinMax": [
            8,
            12
        ],
        "breakableObjectInRoomsDistance": 1,
        "breakableObjectInCorridorsMinMax": [
            1,
            3
        ],
        "breakableObjectInCorridorsDistance": 0.25,
        "minDistanceBetweenBreakableObjects": 3
    },
    {
        "type": "TrapPlacement",
        "trapPrefabs": [
            "templates/world/spike_trap.json",
            "templates/world/blade_trap.json"
        ],
        "trapsInRoomsMinMax": [
            2,
            4
        ],
        "fromDungeonLevel": 2,
        "inset": 3,
        "distanceFromExits": 4,
        "distanceBetweenTraps": 7,
        "distanceFromBreakables": 2.5
    }
]
""")

DOOR_SOUNDS = {
    "sealSound": {"_clip": "sounds/door.json", "_volume": 0.7},
    "openSound": {"_clip": "sounds/door.json", "_volume": 0.5, "_pitch": {"_minRange": 1.25, "_maxRange": 1.25}},
}


def blocker(name, color, emission):
    return {
        "name": name,
        "components": [dict({"type": "ExitBlocker", "timeToDisable": 0.6, "particles": ["#Sparks"]}, **DOOR_SOUNDS)],
        "children": [
            {"name": "Gate", "layer": WALLS, "transform": {"position": [0, 1.5, 0]},
             "components": [{"type": "MeshFilter", "mesh": "Box", "size": [0.3, 3, DOOR_W + 0.2]},
                            {"type": "MeshRenderer", "color": color, "emission": emission, "castShadows": False},
                            {"type": "BoxCollider", "size": [0.3, 3, DOOR_W + 0.2]}]},
            {"name": "Sparks", "transform": {"position": [0, 0.1, 0], "rotation": [-90, 0, 0]},
             "components": [{"type": "ParticleSystem", "duration": 1, "looping": True, "playOnEnable": False,
                             "startLifetime": [0.5, 1.0], "startSpeed": [1.5, 3], "startSize": [0.08, 0.16],
                             "startColor": color[:3] + [1], "endColor": color[:3] + [0], "rateOverTime": 30,
                             "maxParticles": 40, "shape": "Cone", "radius": 1.4, "angle": 8},
                            {"type": "ParticleRenderer", "additive": True}]},
        ],
    }


TORCH = {
    "name": "Torch",
    "children": [
        {"name": "Bracket", "transform": {"position": [0, 0, -0.1]},
         "components": [{"type": "MeshFilter", "mesh": "Box", "size": [0.16, 0.5, 0.2]},
                        {"type": "MeshRenderer", "color": [0.26, 0.22, 0.2]}]},
        {"name": "Head", "transform": {"position": [0, 0.3, -0.25]},
         "components": [{"type": "MeshFilter", "mesh": "Cylinder", "radius": 0.09, "height": 0.22, "segments": 8},
                        {"type": "MeshRenderer", "color": [0.4, 0.25, 0.12], "emission": [0.6, 0.3, 0.05]}]},
        {"name": "Flame", "transform": {"position": [0, 0.42, -0.25], "rotation": [-90, 0, 0]},
         "components": [{"type": "ParticleSystem", "duration": 1, "looping": True, "startLifetime": [0.3, 0.6],
                         "startSpeed": [0.6, 1.1], "startSize": [0.18, 0.3], "startColor": [1, 0.8, 0.3, 1],
                         "endColor": [1, 0.2, 0.05, 0], "rateOverTime": 25, "maxParticles": 30, "shape": "Cone",
                         "radius": 0.06, "angle": 10, "simulationSpace": "World"},
                        {"type": "ParticleRenderer", "additive": True}]},
        {"name": "Light", "transform": {"position": [0, 0.6, -0.7]},
         "components": [{"type": "Light", "lightType": "Point", "color": [1, 0.62, 0.3], "intensity": 1.3,
                         "range": 7}]},
    ],
}


# ---- the generator, the minimap and the level's other objects ---------------------------------

def mat(color, **extra):
    return dict({"color": color}, **extra)


def level_objects(rooms):
    palettes = group_palettes()
    moss, ember = palettes["Moss"], palettes["Ember"]
    corridors = [
        {"direction": [1, 0], "prefab": "templates/dungeon/corridor_x.json"},
        {"direction": [-1, 0], "prefab": "templates/dungeon/corridor_x.json"},
        {"direction": [0, 1], "prefab": "templates/dungeon/corridor_z.json"},
        {"direction": [0, -1], "prefab": "templates/dungeon/corridor_z.json"}]
    # The tutorial's level: the fixed chain of the settings' tutorialRooms, built once when the
    # scene starts (no regeneration, no enemies or props of its own: the tutorial places them).
    write("tutorial_generator.json", {
        "name": "Level Generator",
        "components": [
            {"type": "LevelPrefabSticher",
             "settings": "dungeon/level_generator.json",
             "regenerateOnStart": False,
             "roomPrefabs": [r for r in rooms if os.path.basename(r).startswith("tutorial_")],
             "corridorPrefabs": corridors,
             "swapMaterials": SWAP,
             "levelGroups": [{"name": "Tutorial", "levelsMinMax": [1, 1000]}],
             "defaultExitBlockerPrefab": "templates/dungeon/blocker.json",
             "playerObject": "Player",
             "loadingScreenType": "Disabled", "enterPopupType": "Disabled", "bossPopupTypes": ["Disabled"],
             "mapArea": "Minimap Area",
             "roomImagePrefab": "templates/dungeon/minimap_room.json",
             "corrdiorImagePrefab": "templates/dungeon/minimap_corridor.json",
             "minimapResolution": 2.5,
             "exploredRoomColor": [0.62, 0.6, 0.58, 0.95], "knownRoomColor": [0.32, 0.31, 0.34, 0.9],
             "currentRoomColor": [1.0, 0.82, 0.4, 1.0]},
            {"type": "LightProbeBaker", "intesityFactor": 1, "contrast": 1}]})
    write("generator.json", {
        "name": "Level Generator",
        "components": [
            {"type": "LevelPrefabSticher",
             "settings": "dungeon/level_generator.json",
             "regenerateOnStart": True,
             "roomPrefabs": rooms,
             "corridorPrefabs": corridors,
             "swapMaterials": SWAP,
             "levelGroups": [
                 {"name": "Crypt", "levelsMinMax": [1, 2], "enemies": "dungeon/enemies_crypt.json"},
                 {"name": "Moss", "levelsMinMax": [3, 5], "exitBlockerPrefab": "templates/dungeon/blocker_moss.json",
                  "enemies": "dungeon/enemies_moss.json", "dungeonMaterialSwaps": moss},
                 {"name": "Ember", "levelsMinMax": [6, 1000],
                  "exitBlockerPrefab": "templates/dungeon/blocker_ember.json", "enemies": "dungeon/enemies_ember.json",
                  "dungeonMaterialSwaps": ember}],
             "defaultExitBlockerPrefab": "templates/dungeon/blocker.json",
             "playerObject": "Player",
             "loadingScreenType": "Loading", "loadingScreenText": "Descending...",
             "enterPopupType": "LevelBanner", "enterPopupText": "Dungeon level ", "enterPopupDuration": 2.5,
             "bossPopupTypes": ["BossBanner"],
             "bossPopupTexts": ["The guardian awakens", "Something stirs in the dark"],
             "endRoomPopupTexts": ["The stairs lead deeper", "A way down opens"],
             "bossPopupTime": 2.5, "bossRoomGenDelay": 3, "levelCompleteHeal": 0.5,
             "spawnTravelTimeMinMax": [0.3, 0.7], "spawnDelay": 0.2, "spawnEffectHeight": 0.3,
             "travelSpawnEffect": "templates/fx/spawn_travel.json",
             "unitSpawnEffect": "templates/fx/spawn_arrival.json",
             "mainSpawnAudio": {"_clip": "sounds/spawn_wave.json", "_volume": 0.7},
             "individualSpawnAudio": {"_clip": "sounds/spawn_unit.json", "_volume": 0.6,
                                      "_pitch": {"_minRange": 0.9, "_maxRange": 1.15}},
             "mapArea": "Minimap Area",
             "roomImagePrefab": "templates/dungeon/minimap_room.json",
             "corrdiorImagePrefab": "templates/dungeon/minimap_corridor.json",
             "minimapResolution": 2.5,
             "exploredRoomColor": [0.62, 0.6, 0.58, 0.95], "knownRoomColor": [0.32, 0.31, 0.34, 0.9],
             "currentRoomColor": [1.0, 0.82, 0.4, 1.0]},
            *PROP_PLACEMENT,
            {"type": "LightProbeBaker", "intesityFactor": 1, "contrast": 1}]})
    write("minimap.json", {
        "name": "Minimap",
        "components": [{"type": "RectTransform"},
                       {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                        "matchWidthOrHeight": 0.5, "sortingOrder": 5}],
        "children": [{
            "name": "Minimap Panel",
            "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                            "anchoredPosition": [-32, -32], "sizeDelta": [340, 340]},
                           {"type": "Image", "color": [0.06, 0.07, 0.1, 0.7], "sprite": "rounded",
                            "raycastTarget": False},
                           {"type": "RectMask"}],
            "children": [
                {"name": "Minimap Area",
                 "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                 "pivot": [0.5, 0.5], "sizeDelta": [100, 100]}]},
                {"name": "Player Dot",
                 "components": [{"type": "RectTransform", "sizeDelta": [14, 14]},
                                {"type": "Image", "color": [0.4, 0.8, 1.0, 1.0], "sprite": "circle",
                                 "raycastTarget": False}]}]}]})
    write("minimap_room.json", {
        "name": "Minimap Room",
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5]},
                       {"type": "Image", "color": [1, 1, 1, 1], "sprite": "rounded", "raycastTarget": False}],
        "children": [{"name": "Icon",
                      "components": [{"type": "RectTransform", "sizeDelta": [18, 18]},
                                     {"type": "Image", "color": [0.1, 0.08, 0.08, 1], "raycastTarget": False}]}]})
    write("minimap_corridor.json", {
        "name": "Minimap Corridor",
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5]},
                       {"type": "Image", "color": [0.5, 0.49, 0.52, 0.9], "raycastTarget": False}]})
    write("overview_camera.json", {
        "name": "Overview Camera",
        "components": [{"type": "Camera", "fieldOfView": 45, "nearClip": 0.5, "farClip": 600,
                        "clearColor": [0.05, 0.05, 0.07]},
                       {"type": "LevelOverviewCamera", "pitch": 68, "margin": 1.05}]})
    write("environment.json", {
        "name": "Dungeon Light",
        "components": [{"type": "Light", "lightType": "Directional", "color": [0.85, 0.86, 0.95], "intensity": 0.8,
                        "shadows": "Hard", "shadowStrength": 0.65, "shadowDistance": 45},
                       {"type": "RenderSettings", "ambientColor": [0.36, 0.36, 0.44],
                        "ambientGroundColor": [0.16, 0.14, 0.13]}]})


def main():
    global OUT
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out_dir", nargs="?", default=REPO_CONTENT,
                        help="content folder to write templates/dungeon/ into (default: the repository's content)")
    parser.add_argument("--content", default=REPO_CONTENT,
                        help="content folder to read the room shapes and generator settings from")
    args = parser.parse_args()
    OUT = os.path.join(args.out_dir, "templates", "dungeon")
    with open(os.path.join(args.content, "dungeon", "level_generator.json")) as f:
        settings = json.load(f)
    cs = settings["corridorSizes"]
    shapes_dir = os.path.join(args.content, "dungeon", "rooms")
    rooms = []
    for fname in sorted(os.listdir(shapes_dir)):
        if not fname.endswith(".json"):
            continue
        with open(os.path.join(shapes_dir, fname)) as f:
            shape = json.load(f)
        write(f"rooms/{fname}", room(shape, f"dungeon/rooms/{fname}"))
        rooms.append(f"templates/dungeon/rooms/{fname}")
    write("corridor_x.json", corridor(True, cs[0], cs[2]))
    write("corridor_z.json", corridor(False, cs[1], cs[2]))
    write("torch.json", TORCH)
    write("blocker.json", blocker("Exit Blocker", [0.95, 0.55, 0.2, 0.55], [0.9, 0.4, 0.1]))
    write("blocker_moss.json", blocker("Exit Blocker", [0.35, 0.95, 0.5, 0.55], [0.2, 0.8, 0.35]))
    write("blocker_ember.json", blocker("Exit Blocker", [1.0, 0.25, 0.2, 0.55], [1.0, 0.15, 0.1]))
    level_objects(rooms)


if __name__ == "__main__":
    main()
