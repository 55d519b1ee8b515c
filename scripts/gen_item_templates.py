#!/usr/bin/env python3
"""Writes the templates of items and of the world objects that hold them: the weapons held in a
hand, the pickables of weapons, armour, keys, potions and coins, the glow of each equipment level,
the chests, the statues, the coin effect and the coin picker (content/templates/items/ and
content/templates/world/). The items themselves (content/items/) and the statue upgrades
(content/statues/) are written by hand; they name these templates. Every value of the written files
lives in this file: edit it here, not in them, which CI regenerates and compares byte for byte.

    scripts/gen_item_templates.py [OUT_DIR]

OUT_DIR (default: the repository's content/) receives templates/items/... and templates/world/....

Weapons are rigid parts under the hand bone: a weapon's origin is the grip, and it reaches along
-y (the way the arm hangs) for blades and axes, along +y for staves."""
import content_json
import json
import math
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
INTERACTABLE, WALLS = 5, 4


def fmt(v, indent=0):
    return content_json.fmt(v, 110, indent)


def write(path, data):
    content_json.write(ROOT, path, data, 110)


def r(x):
    x = round(x, 4)
    return int(x) if x == int(x) else x


def vec(*a):
    return [r(x) for x in a]


def part(name, pos, mesh, color, emission=None, rot=None, scale=None, unlit=False, shadows=True, layer=None,
         collider=None):
    node = {"name": name}
    if layer is not None:
        node["layer"] = layer
    t = {"position": vec(*pos)}
    if rot:
        t["rotation"] = vec(*rot)
    if scale:
        t["scale"] = vec(*scale)
    node["transform"] = t
    renderer = {"type": "MeshRenderer", "color": color, "useProbes": True}
    if emission:
        renderer["emission"] = emission
    if unlit:
        renderer["unlit"] = True
    if not shadows:
        renderer["castShadows"] = False
    comps = [dict({"type": "MeshFilter"}, **mesh), renderer]
    if collider:
        comps.append(collider)
    node["components"] = comps
    return node


def box(x, y, z):
    return {"mesh": "Box", "size": vec(x, y, z)}


def cyl(radius, height, segments=10):
    return {"mesh": "Cylinder", "radius": r(radius), "height": r(height), "segments": segments}


def sph(radius, segments=12):
    return {"mesh": "Sphere", "radius": r(radius), "segments": segments}


# ---- weapons held in the hand ---------------------------------------------------------------

STEEL, BRIGHT, LEATHER, WOOD, GOLD = [0.74, 0.77, 0.82], [0.92, 0.94, 0.98], [0.3, 0.2, 0.13], [0.36, 0.24, 0.13], [
    0.95, 0.78, 0.3]


def sword(blade_len, blade_w, blade_color, guard_w, guard_color, grip_color, pommel_color, blade_glow=None,
          pommel_glow=None, fuller=None):
    parts = [
        part("Grip", (0, 0.02, 0), cyl(0.032, 0.2, 8), grip_color),
        part("Pommel", (0, 0.14, 0), sph(0.045, 10), pommel_color, pommel_glow),
        part("Guard", (0, -0.1, 0), box(0.06, 0.05, guard_w), guard_color),
        part("Blade", (0, -0.12 - blade_len / 2, 0), box(0.03, blade_len, blade_w), blade_color, blade_glow),
        part("Tip", (0, -0.12 - blade_len - 0.04, 0), box(0.028, 0.08, blade_w * 0.55), blade_color, blade_glow,
             rot=(45, 0, 0)),
    ]
    if fuller:
        parts.append(part("Fuller", (0.016, -0.12 - blade_len * 0.45, 0), box(0.005, blade_len * 0.75, blade_w * 0.3),
                          fuller[0], fuller[1]))
    return {"name": "Sword", "children": parts}, -0.12 - blade_len / 2


def axe_woodcutter():
    # The axe Oswin has always carried.
    parts = [
        part("Haft", (0, -0.3, 0.02), cyl(0.032, 1.15, 8), [0.32, 0.2, 0.11]),
        part("Grip", (0, 0.2, 0.02), cyl(0.04, 0.12, 8), [0.28, 0.2, 0.14]),
        part("Collar", (0, -0.76, 0.02), box(0.09, 0.14, 0.09), [0.78, 0.5, 0.2]),
        part("BladeFront", (0, -0.76, 0.21), box(0.045, 0.42, 0.32), [0.82, 0.86, 0.9]),
        part("EdgeFront", (0, -0.76, 0.385), box(0.05, 0.5, 0.04), [0.95, 0.97, 1.0]),
        part("BladeBack", (0, -0.76, -0.16), box(0.045, 0.28, 0.2), [0.82, 0.86, 0.9]),
        part("Spike", (0, -0.92, 0.02), cyl(0.025, 0.14, 6), [0.82, 0.86, 0.9]),
    ]
    return {"name": "Axe", "children": parts}, -0.35


def axe_double(haft_color, blade_color, edge_color, edge_glow, size, haft_len, collar_color, gem=None):
    head_y = -haft_len + 0.3
    parts = [
        part("Haft", (0, 0.275 - haft_len / 2, 0.02), cyl(0.034, haft_len, 8), haft_color),
        part("Grip", (0, 0.2, 0.02), cyl(0.042, 0.14, 8), LEATHER),
        part("Collar", (0, head_y, 0.02), box(0.1, 0.18, 0.1), collar_color),
    ]
    for side, sign in (("Front", 1), ("Back", -1)):
        parts.append(part(f"Blade{side}", (0, head_y, 0.02 + sign * (0.06 + size * 0.17)),
                          box(0.045, size * 0.5, size * 0.34), blade_color))
        parts.append(part(f"Edge{side}", (0, head_y, 0.02 + sign * (0.06 + size * 0.35)),
                          box(0.05, size * 0.62, 0.045), edge_color, edge_glow))
    if gem:
        parts.append(part("Gem", (0.055, head_y, 0.02), sph(0.04, 10), gem[0], gem[1]))
    parts.append(part("Spike", (0, head_y - 0.16, 0.02), cyl(0.026, 0.16, 6), blade_color))
    return {"name": "Axe", "children": parts}, head_y / 2


def staff_sun():
    # The staff Talia has always carried.
    parts = [
        part("Shaft", (0, 0.3, 0.03), cyl(0.026, 1.5, 8), [0.78, 0.74, 0.66]),
        part("Band", (0, 0.85, 0.03), cyl(0.04, 0.06, 8), [0.95, 0.8, 0.35]),
        part("Ring", (0, 1.14, 0.03), cyl(0.15, 0.025, 16), [0.95, 0.8, 0.35], rot=(0, 0, 90)),
        part("Sun", (0, 1.14, 0.03), sph(0.085, 12), [1.0, 0.9, 0.5], [0.9, 0.65, 0.2]),
    ]
    return {"name": "Staff", "children": parts}, 0.4


def staff_moon():
    parts = [
        part("Shaft", (0, 0.3, 0.03), cyl(0.024, 1.55, 8), [0.82, 0.84, 0.9]),
        part("Band", (0, 0.88, 0.03), cyl(0.038, 0.05, 8), [0.55, 0.62, 0.8]),
        part("HornLeft", (0, 1.17, -0.09), box(0.03, 0.3, 0.05), [0.78, 0.82, 0.95], rot=(-25, 0, 0)),
        part("HornRight", (0, 1.17, 0.15), box(0.03, 0.3, 0.05), [0.78, 0.82, 0.95], rot=(25, 0, 0)),
        part("Orb", (0, 1.16, 0.03), sph(0.075, 12), [0.6, 0.8, 1.0], [0.25, 0.5, 1.0]),
    ]
    return {"name": "Staff", "children": parts}, 0.4


def staff_star():
    parts = [
        part("Shaft", (0, 0.3, 0.03), cyl(0.028, 1.6, 8), [0.25, 0.16, 0.32]),
        part("Band", (0, 0.9, 0.03), cyl(0.042, 0.07, 8), [0.75, 0.55, 0.95]),
        part("Ring", (0, 1.2, 0.03), cyl(0.17, 0.03, 16), [0.7, 0.5, 0.95], [0.25, 0.1, 0.45], rot=(90, 0, 0)),
        part("Star", (0, 1.2, 0.03), sph(0.09, 12), [0.95, 0.85, 1.0], [0.75, 0.45, 1.0]),
    ]
    for k in range(4):
        a = math.radians(45 + 90 * k)
        parts.append(part(f"Mote {k}", (0, 1.2 + 0.17 * math.sin(a), 0.03 + 0.17 * math.cos(a)), sph(0.03, 8),
                          [0.9, 0.8, 1.0], [0.6, 0.4, 1.0]))
    return {"name": "Staff", "children": parts}, 0.45


WEAPONS = {
    "iron_sword": sword(0.78, 0.075, STEEL, 0.26, [0.45, 0.45, 0.48], LEATHER, [0.45, 0.45, 0.48]),
    "knights_longsword": sword(0.92, 0.085, [0.72, 0.8, 0.92], 0.34, GOLD, [0.18, 0.22, 0.45], [0.3, 0.5, 1.0],
                               pommel_glow=[0.1, 0.25, 0.7], fuller=([0.5, 0.6, 0.8], None)),
    "sunsteel_blade": sword(1.0, 0.11, [1.0, 0.86, 0.45], 0.42, [0.95, 0.6, 0.2], [0.45, 0.15, 0.1],
                            [1.0, 0.4, 0.15], blade_glow=[0.45, 0.3, 0.05], pommel_glow=[0.9, 0.3, 0.05],
                            fuller=([1.0, 0.95, 0.7], [0.8, 0.6, 0.2])),
    "woodcutter_axe": axe_woodcutter(),
    "ember_cleaver": axe_double([0.18, 0.12, 0.1], [0.35, 0.3, 0.3], [1.0, 0.45, 0.15], [0.8, 0.25, 0.05], 1.0, 1.1,
                                [0.6, 0.25, 0.1]),
    "worldsplitter": axe_double([0.2, 0.22, 0.3], [0.7, 0.75, 0.85], [0.5, 0.95, 1.0], [0.2, 0.6, 0.8], 1.25, 1.25,
                                GOLD, gem=([0.4, 0.9, 1.0], [0.2, 0.7, 0.9])),
    "sun_staff": staff_sun(),
    "moonwood_staff": staff_moon(),
    "starcaller": staff_star(),
}

# ---- pickables ----------------------------------------------------------------------------------


def body(radius):
    return {"type": "SphereCollider", "radius": r(radius)}


def trigger(radius):
    return {"type": "SphereCollider", "radius": r(radius), "isTrigger": True}


def weapon_pickable(name, centre):
    # Lying tilted, its middle over the pickable's centre. It names its weapon, so that a scene can
    # lay one out as it is (a dropped weapon is given its item anyway).
    tilt = 75.0
    a = math.radians(tilt)
    off = (centre * math.sin(a), -centre * math.cos(a))
    return {"name": f"{name} pickable", "layer": INTERACTABLE,
            "components": [{"type": "PickableItem", "_autoPickup": False, "_item": f"items/{name}.json"}, body(0.45)],
            "children": [{"template": f"templates/items/{name}.json", "name": "Visual",
                          "transform": {"position": vec(off[0], off[1], 0), "rotation": [0, 30, tilt]}}]}


ARMOUR_SHAPES = {
    "shoulder": [
        part("Plate", (0, 0, 0), sph(0.26, 14), [0.5, 0.4, 0.3], scale=(1, 0.55, 1.1)),
        part("Rim", (0, -0.05, 0), cyl(0.27, 0.04, 14), [0.8, 0.7, 0.45]),
        part("Strap", (0, 0.02, 0), box(0.08, 0.16, 0.5), [0.3, 0.2, 0.12]),
    ],
    "gauntlet": [
        part("Plate", (0, 0.05, 0), cyl(0.11, 0.3, 12), [0.5, 0.4, 0.3]),
        part("Knuckles", (0, -0.15, 0.02), box(0.22, 0.12, 0.16), [0.78, 0.7, 0.5]),
        part("Cuff", (0, 0.2, 0), cyl(0.13, 0.05, 12), [0.8, 0.7, 0.45]),
    ],
    "leg": [
        part("Plate", (0, 0, 0.02), box(0.2, 0.5, 0.12), [0.5, 0.4, 0.3]),
        part("Knee", (0, 0.25, 0.06), sph(0.1, 10), [0.8, 0.7, 0.45]),
        part("Back", (0, 0, -0.06), box(0.18, 0.46, 0.04), [0.3, 0.2, 0.12]),
    ],
}


def armour_pickable(kind):
    return {"name": f"{kind} armour pickable", "layer": INTERACTABLE,
            "components": [{"type": "PickableItem", "_autoPickup": False}, body(0.4)],
            "children": [{"name": "Visual", "transform": {"rotation": [0, 25, 20]}, "children": ARMOUR_SHAPES[kind]}]}


def key_pickable():
    gold = [0.95, 0.78, 0.3]
    glow = [0.35, 0.25, 0.05]
    return {"name": "Key pickable", "layer": INTERACTABLE,
            "components": [{"type": "PickableItem", "_autoPickup": True, "_playerOnly": True}, trigger(0.7), body(0.25)],
            "children": [{"name": "Visual", "transform": {"rotation": [0, 0, 60]}, "children": [
                part("Bow", (0, 0.16, 0), cyl(0.08, 0.03, 14), gold, glow, rot=(90, 0, 0)),
                part("Shaft", (0, -0.04, 0), box(0.035, 0.34, 0.035), gold, glow),
                part("Tooth 0", (0, -0.16, 0.05), box(0.03, 0.05, 0.07), gold, glow),
                part("Tooth 1", (0, -0.08, 0.04), box(0.03, 0.04, 0.05), gold, glow)]}]}


def potion_pickable():
    return {"name": "Potion pickable", "layer": INTERACTABLE,
            "components": [{"type": "HealthPickable", "_autoPickup": True, "_playerOnly": True, "_healAmount": 35},
                           trigger(0.7), body(0.25)],
            "children": [{"name": "Visual", "children": [
                part("Flask", (0, 0, 0), sph(0.16, 14), [0.9, 0.15, 0.2], [0.5, 0.05, 0.08]),
                part("Neck", (0, 0.17, 0), cyl(0.05, 0.12, 10), [0.85, 0.88, 0.92]),
                part("Cork", (0, 0.25, 0), cyl(0.055, 0.06, 10), [0.55, 0.38, 0.2])]}]}


def coin_pickable(name, amount, stack):
    gold, glow = [1.0, 0.8, 0.25], [0.45, 0.3, 0.02]
    coins = []
    for k, (x, z, h) in enumerate(stack):
        coins.append(part(f"Coin {k}", (x, -0.12 + h * 0.045, z), cyl(0.09, 0.035, 12), gold, glow,
                          rot=(0, k * 23, 4 * (k % 3 - 1))))
    return {"name": f"{name} pickable", "layer": INTERACTABLE,
            "components": [{"type": "EventPickable", "_autoPickup": True, "_playerOnly": True,
                            "_onPick": [{"target": "#", "type": "PickableCoin", "method": "Pickup"}]},
                           {"type": "PickableCoin", "coinAmount": amount}, trigger(0.75), body(0.2)],
            "children": [{"name": "Visual", "children": coins}]}


def glow(name, color, emission):
    faint = color[:3] + [0.0]
    return {"name": f"{name} glow",
            "children": [
                part("Disc", (0, 0.02, 0), cyl(0.55, 0.01, 20), color[:3] + [0.35], emission, unlit=True,
                     shadows=False),
                {"name": "Motes", "transform": {"rotation": [-90, 0, 0]},
                 "components": [{"type": "ParticleSystem", "looping": True, "playOnEnable": True, "duration": 1,
                                 "startLifetime": [0.8, 1.4], "startSpeed": [0.3, 0.7], "startSize": [0.06, 0.12],
                                 "startColor": color[:3] + [0.9], "endColor": faint, "rateOverTime": 10,
                                 "maxParticles": 16, "shape": "Cone", "radius": 0.45, "angle": 5,
                                 "simulationSpace": "World"},
                                {"type": "ParticleRenderer", "additive": True}]}]}


# ---- chests ---------------------------------------------------------------------------------------


def chest(name, wood, band, locked, item_chances, required_item, message, locked_message):
    model = [
        part("Base", (0, 0.28, 0), box(1.0, 0.56, 0.66), wood),
        part("Band Left", (-0.32, 0.28, 0), box(0.08, 0.58, 0.68), band),
        part("Band Right", (0.32, 0.28, 0), box(0.08, 0.58, 0.68), band),
        {"name": "LidPivot", "transform": {"position": [0, 0.56, -0.33]}, "children": [
            part("Lid", (0, 0.1, 0.33), box(1.02, 0.2, 0.68), wood),
            part("Lid Band Left", (-0.32, 0.1, 0.33), box(0.08, 0.22, 0.7), band),
            part("Lid Band Right", (0.32, 0.1, 0.33), box(0.08, 0.22, 0.7), band),
            part("Clasp", (0, 0.02, 0.69), box(0.12, 0.14, 0.04), band)]},
        part("Glint", (0, 0.5, 0), box(0.84, 0.04, 0.52), [1.0, 0.85, 0.4], [0.9, 0.6, 0.1], shadows=False),
    ]
    if locked:
        model.append(part("Padlock", (0, 0.46, 0.36), box(0.16, 0.18, 0.06), [0.55, 0.55, 0.6]))
        model.append(part("Shackle", (0, 0.58, 0.36), cyl(0.055, 0.03, 12), [0.55, 0.55, 0.6], rot=(90, 0, 0)))
    c = {"type": "Chest", "_openAnimationDelay": 0.1, "_lootDelay": 0.55, "_despawnDelay": 6.0,
         "_itemChances": item_chances, "_spawnItemForce": [2.2, 5.5], "_ads": False,
         "_openAnimation": "Open", "_lockedMessage": locked_message,
         "_itemSpawnEffect": "templates/world/chest_sparkle.json",
         "_chestDespawnEffect": "templates/world/chest_dust.json",
         "_openSound": {"_clip": "sounds/chest_open.json", "_volume": 0.8},
         "_showMessage": True, "_popupMessage": message}
    if required_item:
        c["_requiredItem"] = required_item
    return {"name": name, "layer": INTERACTABLE,
            "components": [c, {"type": "BoxCollider", "size": [1.1, 0.8, 0.76], "center": [0, 0.4, 0]}],
            "children": [
                {"name": "Blocker", "layer": WALLS,
                 "components": [{"type": "BoxCollider", "size": [1.0, 0.8, 0.66], "center": [0, 0.4, 0]}]},
                {"name": "Model", "components": [{"type": "Animator", "controller": "clips/chest.json"}],
                 "children": model}]}


def sparkle(name, color, count, speed, lifetime):
    return {"name": name, "components": [{"type": "PoolObject", "_despawnMethod": "Delay", "_delay": 1.5}],
            "children": [{"name": "Burst", "transform": {"position": [0, 0.6, 0], "rotation": [-90, 0, 0]},
                          "components": [{"type": "ParticleSystem", "looping": False, "playOnEnable": True,
                                          "duration": 0.1, "startLifetime": lifetime, "startSpeed": speed,
                                          "startSize": [0.08, 0.18], "startColor": color + [1],
                                          "endColor": color + [0], "gravity": [0, -2, 0],
                                          "bursts": [{"time": 0, "count": count}], "maxParticles": count,
                                          "shape": "Cone", "radius": 0.35, "angle": 30, "simulationSpace": "World"},
                                         {"type": "ParticleRenderer", "additive": True}]}]}


# ---- statues ----------------------------------------------------------------------------------------

STONE, DARK_STONE = [0.62, 0.6, 0.55], [0.45, 0.43, 0.42]


def statue(name, database, figure, indicator_color):
    ring = part("Ring", (0, 0.03, 0), cyl(0.95, 0.02, 24), indicator_color + [0.45], indicator_color, unlit=True,
                shadows=False)
    sparks = {"name": "Sparks", "transform": {"position": [0, 0.9, 0], "rotation": [-90, 0, 0]},
              "components": [{"type": "ParticleSystem", "looping": True, "playOnEnable": True, "duration": 1,
                              "startLifetime": [0.9, 1.5], "startSpeed": [0.4, 0.9], "startSize": [0.06, 0.12],
                              "startColor": indicator_color + [1], "endColor": indicator_color + [0],
                              "rateOverTime": 12, "maxParticles": 24, "shape": "Cone", "radius": 0.5,
                              "angle": 10, "simulationSpace": "World"},
                             {"type": "ParticleRenderer", "additive": True}]}
    return {"name": name, "layer": INTERACTABLE,
            "components": [{"type": "StatueShop", "_database": database,
                            "_purchaseAudio": {"_clip": "sounds/statue_claim.json", "_volume": 0.8},
                            "_ads": False, "_availableIndicators": ["#Available"]},
                           {"type": "BoxCollider", "size": [1.5, 2.6, 1.5], "center": [0, 1.3, 0]}],
            "children": [
                part("Plinth", (0, 0.4, 0), box(1.2, 0.8, 1.2), STONE, layer=WALLS,
                     collider={"type": "BoxCollider", "size": [1.2, 0.8, 1.2]}),
                part("Plinth Top", (0, 0.84, 0), box(1.3, 0.08, 1.3), DARK_STONE),
                {"name": "Figure", "transform": {"position": [0, 0.88, 0]}, "children": figure},
                {"name": "Available", "children": [ring, sparks]}]}


def warrior_figure():
    # A warrior raising a sword: the statue of strength.
    return [
        part("Legs", (0, 0.35, 0), box(0.34, 0.7, 0.22), STONE),
        part("Torso", (0, 0.95, 0), box(0.46, 0.55, 0.28), STONE),
        part("Head", (0, 1.38, 0), sph(0.15, 12), STONE),
        part("Arm", (0.3, 1.35, 0), box(0.12, 0.55, 0.12), STONE),
        part("Blade", (0.3, 1.95, 0), box(0.05, 0.75, 0.1), [0.8, 0.78, 0.7], [0.25, 0.15, 0.05]),
        part("Shield", (-0.3, 0.95, 0.1), cyl(0.22, 0.05, 14), DARK_STONE, rot=(90, 0, 0)),
    ]


def twins_figure():
    # Two companions back to back: the statue of fellowship.
    out = []
    for k, x in enumerate((-0.22, 0.22)):
        out += [part(f"Legs {k}", (x, 0.32, 0), box(0.22, 0.64, 0.18), STONE),
                part(f"Torso {k}", (x, 0.85, 0), box(0.3, 0.5, 0.22), STONE),
                part(f"Head {k}", (x, 1.24, 0), sph(0.12, 12), STONE)]
    out.append(part("Banner Pole", (0, 1.1, -0.16), cyl(0.025, 1.8, 8), DARK_STONE))
    out.append(part("Banner", (0.18, 1.75, -0.16), box(0.34, 0.4, 0.03), [0.3, 0.55, 0.85], [0.05, 0.15, 0.3]))
    return out


def chalice_figure():
    # A chalice heaped with treasure: the statue of plenty.
    return [
        part("Foot", (0, 0.08, 0), cyl(0.3, 0.16, 16), STONE),
        part("Stem", (0, 0.4, 0), cyl(0.09, 0.5, 12), STONE),
        part("Cup", (0, 0.85, 0), sph(0.38, 16), STONE, scale=(1, 0.8, 1)),
        part("Treasure", (0, 1.08, 0), sph(0.28, 14), [1.0, 0.8, 0.3], [0.55, 0.35, 0.05], scale=(1, 0.5, 1)),
        part("Gem", (0, 1.26, 0), sph(0.1, 10), [0.4, 0.9, 0.6], [0.1, 0.6, 0.3]),
    ]


# ---- coins flying to the counter -----------------------------------------------------------------


def coin_effect(trails):
    gold, glow = [1.0, 0.82, 0.3], [0.9, 0.6, 0.1]
    children = []
    for k in range(trails):
        children.append({"name": f"Coin {k}", "active": False, "components": [
            {"type": "MeshFilter", "mesh": "Sphere", "radius": 0.09, "segments": 10},
            {"type": "MeshRenderer", "color": gold, "emission": glow, "castShadows": False},
            {"type": "TrailRenderer", "time": 0.35, "startWidth": 0.16, "endWidth": 0.0,
             "startColor": [1.0, 0.85, 0.35, 0.9], "endColor": [1.0, 0.6, 0.1, 0.0], "minVertexDistance": 0.05,
             "maxPoints": 32, "additive": True}]})
    children.append({"name": "Burst", "components": [
        {"type": "ParticleSystem", "looping": False, "playOnEnable": False, "duration": 0.1,
         "startLifetime": [0.25, 0.45], "startSpeed": [1.0, 2.5], "startSize": [0.06, 0.14],
         "startColor": [1.0, 0.85, 0.35, 1], "endColor": [1.0, 0.6, 0.1, 0], "bursts": [{"time": 0, "count": 14}],
         "maxParticles": 14, "shape": "Sphere", "radius": 0.1, "simulationSpace": "World"},
        {"type": "ParticleRenderer", "additive": True}]})
    return {"name": "Coin effect", "components": [{
        "type": "CoinEffect",
        "trails": [f"#Coin {k}" for k in range(trails)],
        "heightCurves": [{"keys": [[0, 0], [0.45, 1], [1, 0]]}, {"keys": [[0, 0], [0.3, 1.2], [1, 0]]},
                         {"keys": [[0, 0], [0.6, 0.8], [1, 0]]}],
        "zCurves": [{"keys": [[0, 0], [0.5, 1], [1, 0]]}, {"keys": [[0, 0], [0.3, 0.6], [0.7, 0.4], [1, 0]]}],
        "heightMultiMinMax": [1.0, 2.2], "zMultiMinMax": [0.4, 1.4],
        "particles": "#Burst", "hangonTime": 0.5,
        "pickupAudio": {"_clip": "sounds/coin.json", "_volume": 0.7, "_pitch": {"_minRange": 0.95, "_maxRange": 1.1}}}],
        "children": children}


def main():
    for name, (node, centre) in WEAPONS.items():
        write(f"templates/items/{name}.json", node)
        write(f"templates/items/{name}_pickable.json", weapon_pickable(name, centre))
    for kind in ARMOUR_SHAPES:
        write(f"templates/items/armor_{kind}_pickable.json", armour_pickable(kind))
    write("templates/items/key_pickable.json", key_pickable())
    write("templates/items/potion_pickable.json", potion_pickable())
    write("templates/items/coins_small_pickable.json",
          coin_pickable("Coins", 5, [(0, 0, 0), (0.03, 0.02, 1), (-0.02, 0.01, 2)]))
    write("templates/items/coins_large_pickable.json",
          coin_pickable("Coin pile", 15, [(0, 0, 0), (0.16, 0.05, 0), (-0.12, 0.1, 0), (0.03, -0.13, 0),
                                          (0.02, 0.02, 1), (0.12, 0.04, 1), (-0.08, 0.06, 1), (0.04, 0.0, 2)]))
    write("templates/items/glow_common.json", glow("Common", [0.85, 0.85, 0.85], [0.3, 0.3, 0.3]))
    write("templates/items/glow_rare.json", glow("Rare", [0.3, 0.55, 1.0], [0.1, 0.25, 0.6]))
    write("templates/items/glow_epic.json", glow("Epic", [0.7, 0.3, 0.95], [0.35, 0.1, 0.5]))
    write("templates/items/glow_legendary.json", glow("Legendary", [1.0, 0.65, 0.1], [0.6, 0.35, 0.05]))

    normal = {"_spawnChance": 1.0, "_chances": [
        {"_name": "potion", "_chances": 2, "_item": "items/healing_potion.json"},
        {"_name": "pauldrons", "_chances": 2, "_item": "items/iron_pauldrons.json"},
        {"_name": "greaves", "_chances": 2, "_item": "items/iron_greaves.json"},
        {"_name": "bracers", "_chances": 2, "_item": "items/leather_bracers.json"},
        {"_name": "longsword", "_chances": 1, "_item": "items/knights_longsword.json"},
        {"_name": "moonwood", "_chances": 1, "_item": "items/moonwood_staff.json"},
        {"_name": "key", "_chances": 1, "_item": "items/iron_key.json"},
        {"_name": "coins", "_chances": 2, "_item": "items/coins_large.json"}]}
    locked = {"_spawnChance": 1.0, "_chances": [
        {"_name": "gauntlets", "_chances": 2, "_item": "items/iron_gauntlets.json"},
        {"_name": "cleaver", "_chances": 2, "_item": "items/ember_cleaver.json"},
        {"_name": "starcaller", "_chances": 2, "_item": "items/starcaller.json"},
        {"_name": "sunsteel", "_chances": 1, "_item": "items/sunsteel_blade.json"},
        {"_name": "worldsplitter", "_chances": 1, "_item": "items/worldsplitter.json"}]}
    write("templates/world/chest.json", chest("Chest", [0.45, 0.29, 0.15], [0.8, 0.65, 0.3], False, normal, None,
                                              "Open the chest?", ""))
    write("templates/world/chest_locked.json",
          chest("Locked chest", [0.3, 0.22, 0.2], [0.55, 0.57, 0.62], True, locked, "items/iron_key.json",
                "Open the chest with a key?", "The chest is locked. You need a key."))
    write("templates/world/chest_sparkle.json", sparkle("Chest sparkle", [1.0, 0.85, 0.35], 24, [2, 4], [0.4, 0.8]))
    write("templates/world/chest_dust.json", sparkle("Chest dust", [0.75, 0.7, 0.62], 18, [0.8, 1.6], [0.5, 0.9]))
    write("templates/world/statue_might.json",
          statue("Statue of Might", "statues/might_database.json", warrior_figure(), [1.0, 0.45, 0.2]))
    write("templates/world/statue_fellowship.json",
          statue("Statue of Fellowship", "statues/fellowship_database.json", twins_figure(), [0.35, 0.65, 1.0]))
    write("templates/world/statue_plenty.json",
          statue("Statue of Plenty", "statues/plenty_database.json", chalice_figure(), [1.0, 0.8, 0.3]))
    write("templates/world/coin_effect.json", coin_effect(5))
    write("templates/world/coin_picker.json", {"name": "Coin picker", "components": [
        {"type": "CoinPicker", "effectPrefab": "templates/world/coin_effect.json", "pickupTime": 0.9,
         "counterDistance": 6}]})


main()
