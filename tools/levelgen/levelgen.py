#!/usr/bin/env python3
"""Writes the battlefields, enemy and wave templates and the level table of Sky Marksman.

Everything comes from the tables and layout functions below with fixed seeds, so a second run
rewrites byte-identical files. See README.md next to this script for the formats.
"""
import argparse
import functools
import json
import math
import random
import sys
from pathlib import Path

import circuit
import sight
import soldier_anim

ROOT = Path(__file__).resolve().parents[2]
LEVEL_COUNT = 40

# Shared footprint: the mission scene's spawn containers rely on these staying clear.
ZONE = 45.0  # combat zone half size around the origin
GROUND = 130.0  # ground half size
KEEP_CLEAR = [(-9.0, 20.0, 9.0, 130.0), (-12.0, -10.0, 12.0, 10.0)]  # road north, centre pad

PREFABS = ["soldier", "paratrooper", "watchtower", "barrel", "soldier_cover"]  # level_elements numbers
SOLDIER, PARATROOPER, TOWER, BARREL, SOLDIER_COVER = range(5)

SPAWN_POINTS = {
    "humvee_spawn_pos": [[-4.0, 0.0, 122.0], [4.0, 0.0, 112.0], [0.0, 0.0, 102.0]],
    "humvee_end_pos": [[-5.0, 0.0, 26.0], [0.0, 0.0, 32.0], [5.0, 0.0, 38.0]],
    "heli_spawn_pos": [[-50.0, 40.0, 140.0], [0.0, 45.0, 150.0], [50.0, 40.0, 140.0]],
    "heli_wandering_pos": [
        [round(75 * math.sin(math.radians(a)), 2), 35.0, round(-75 * math.cos(math.radians(a)), 2)]
        for a in range(0, 360, 45)
    ],
}
PLAYER_START = ([0.0, 35.0, -78.0], [20.0, 0.0, 0.0])
# The first mission (levels 1-20 of the level list) is fought with the automatic rifle a new player
# owns: from the gunship's start every soldier's chest is within the rifle's 50 m reach, less a margin
# for a body that turns and sways, and in clear sight of it. The gunship hovers low, south of the
# centre pad, so the reachable ground in front of and beside it has room for every wave.
MISSION_LEVELS = 20
RIFLE_REACH = 50.0
REACH_MARGIN = 1.5
# The view turns 40 degrees up or down from the gunship's attitude, which stays level: the start
# marker moves the gunship without turning it.
AIM_PITCH = 40.0 - 3.0
GUNSHIP_ATTITUDE = (0.0, 0.0, 0.0)
RIFLE_START = ([0.0, 16.0, -40.0], [0.0, 0.0, 0.0])
# Levels 1 and 2 keep their enemies closer still, in a strip straight ahead: (x min, z min, x max, z max)
# for enemy places and wave centres.
CLOSE_IN_LEVELS = 2
CLOSE_IN_START = ([0.0, 16.0, -50.0], [25.0, 0.0, 0.0])
CLOSE_IN_BOX = (-13.0, -33.0, 13.0, -10.0)


# The second mission's hovering gunship stays where it starts, so what it can shoot is fixed: it
# hovers low and back from the battle (the nearest soldiers within the view's downward limit), and
# every soldier that can appear is placed in scoped sight of it. The sniper rifle reaches much
# further, but past this a soldier is a speck even in the scope.
SNIPER_SIGHT = 115.0
HOVER_STARTS = (([0.0, 22.0, -76.0], [0.0, 0.0, 0.0]), ([0.0, 26.0, -80.0], [0.0, 0.0, 0.0]),
                ([-8.0, 22.0, -76.0], [0.0, 0.0, 0.0]), ([8.0, 22.0, -76.0], [0.0, 0.0, 0.0]))


def hovering(n):
    """Whether level n's gunship hovers instead of flying a circuit."""
    return n % 5 == 0


def battle_fronts(n):
    """The fronts level n may be built for, in order of preference: (gunship start, box for enemy
    places or None, the reach every soldier must be aimable within, or None when the gunship flies
    past them)."""
    if n <= CLOSE_IN_LEVELS:
        return [(CLOSE_IN_START, CLOSE_IN_BOX, RIFLE_REACH)]
    if n <= MISSION_LEVELS:
        return [(RIFLE_START, None, RIFLE_REACH)]
    if hovering(n):
        return [(start, None, SNIPER_SIGHT) for start in HOVER_STARTS]
    return [(PLAYER_START, None, None)]


# ---------------------------------------------------------------- small data helpers


def num(x):
    """Rounds for stable output; whole numbers stay floats so fields read as numbers."""
    r = round(float(x), 3)
    return 0.0 if r == 0 else r


def vec(*xs):
    return [num(x) for x in xs]


def rgba(r, g, b, a=1.0):
    return vec(r, g, b, a)


def shade(c, f):
    return rgba(min(1.0, c[0] * f), min(1.0, c[1] * f), min(1.0, c[2] * f), c[3])


def obj(name, pos=None, rot=None, scale=None, tag=None, oid=None, comps=None, children=None, active=None,
        template=None):
    o = {}
    if oid:
        o["id"] = oid
    if template:
        o["template"] = template
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(*pos)
    if rot is not None and any(r != 0 for r in rot):
        o["rotation"] = vec(*rot)
    if scale is not None:
        o["scale"] = vec(*scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def ref(oid):
    return {"ref": oid}


def tpl(name):
    return {"template": name}


def look(mesh, color):
    return [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "color": color}]


COLLIDER = {
    "cube": {"type": "BoxCollider", "size": [1.0, 1.0, 1.0]},
    "sphere": {"type": "SphereCollider", "radius": 0.5},
    "capsule": {"type": "CapsuleCollider", "radius": 0.5, "height": 2.0, "direction": 1},
    "cylinder": {"type": "BoxCollider", "size": [1.0, 2.0, 1.0]},
}


def prim(name, mesh, pos, scale, color, rot=None, tag=None, solid=True, oid=None):
    """A visible primitive; `solid` adds the collider matching the mesh (scaled with the object)."""
    comps = look(mesh, color)
    if solid:
        comps.append(dict(COLLIDER[mesh]))
    return obj(name, pos, rot, scale, tag=tag, oid=oid, comps=comps)


# ---------------------------------------------------------------- layout bookkeeping


class Layout:
    """Footprints on the ground (axis-aligned in x/z) so props never overlap or block the lanes."""

    def __init__(self, rng):
        self.rng = rng
        self.used = []
        self.asked = 0
        self.missed = 0

    @staticmethod
    def rect(x, z, hx, hz):
        return (x - hx, z - hz, x + hx, z + hz)

    @staticmethod
    def overlaps(a, b):
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]

    def free(self, r, lanes=True):
        if lanes and any(self.overlaps(r, k) for k in KEEP_CLEAR):
            return False
        return not any(self.overlaps(r, u) for u in self.used)

    def claim(self, r):
        self.used.append(r)

    def fixed(self, x, z, hx, hz, what):
        r = self.rect(x, z, hx, hz)
        if not self.free(r):
            raise SystemExit(f"levelgen: authored {what} at ({x}, {z}) overlaps a lane or another prop")
        self.claim(r)

    def spot(self, hx, hz, lo, hi, lanes=True, tries=400, box=None, accept=None):
        """A free random spot whose centre lies at Chebyshev distance lo..hi from the origin (or, given
        a box (x0, z0, x1, z1), anywhere inside it) and, given `accept`, for which accept(x, z) holds."""
        self.asked += 1
        for _ in range(tries):
            if box:
                x = self.rng.uniform(box[0], box[2])
                z = self.rng.uniform(box[1], box[3])
            else:
                x = self.rng.uniform(-hi, hi)
                z = self.rng.uniform(-hi, hi)
                if max(abs(x), abs(z)) < lo:
                    continue
            r = self.rect(x, z, hx, hz)
            if self.free(r, lanes) and (accept is None or accept(x, z)):
                self.claim(r)
                return x, z
        self.missed += 1
        return None


def rotated_half(w, d, ry):
    c, s = abs(math.cos(math.radians(ry))), abs(math.sin(math.radians(ry)))
    return (w * c + d * s) / 2, (w * s + d * c) / 2


# ---------------------------------------------------------------- enemy templates


SKIN = rgba(0.86, 0.66, 0.5)
UNIFORM = rgba(0.36, 0.38, 0.22)
TROUSERS = rgba(0.27, 0.27, 0.19)
HELMET = rgba(0.22, 0.26, 0.16)
GUNMETAL = rgba(0.12, 0.12, 0.13)
MARKER_RED = rgba(1.0, 0.08, 0.05)

# Hand-written effect templates (assets/templates/fx_*.json) the soldiers create.
SOLDIER_EFFECTS = {"blood_prefab": "fx_blood", "explosion_prefeb": "fx_air_strike",
                   "barrel_explosion": "fx_barrel_explosion"}
CLIP_SOLDIER_EFFECTS = {"blood_prefab": "fx_blood", "air_strike_explosion": "fx_air_strike"}


def soldier_parts():
    """Children of a 1.8 m soldier standing on its root; returns (children, ragdoll part ids)."""
    parts = [
        prim("torso", "cube", (0, 1.2, 0), (0.44, 0.6, 0.26), UNIFORM, tag="body", oid="torso"),
        prim("head", "sphere", (0, 1.64, 0), (0.24, 0.26, 0.24), SKIN, tag="head", oid="head"),
        prim("leg_l", "cube", (-0.12, 0.45, 0), (0.17, 0.9, 0.2), TROUSERS, tag="body", oid="leg_l"),
        prim("leg_r", "cube", (0.12, 0.45, 0), (0.17, 0.9, 0.2), TROUSERS, tag="body", oid="leg_r"),
        prim("arm_l", "cube", (-0.29, 1.2, 0.08), (0.12, 0.56, 0.14), UNIFORM, rot=(-25, 0, 0), tag="body",
             oid="arm_l"),
        prim("arm_r", "cube", (0.29, 1.2, 0.08), (0.12, 0.56, 0.14), UNIFORM, rot=(-25, 0, 0), tag="body",
             oid="arm_r"),
    ]
    extras = [
        # Solid like the body they are drawn with: a shot the player sees land on them hits the soldier.
        prim("helmet", "sphere", (0, 1.74, 0), (0.29, 0.15, 0.29), HELMET, tag="head"),
        prim("rifle", "cube", (0.16, 1.18, 0.36), (0.06, 0.09, 0.75), GUNMETAL, tag="body"),
        obj("fire_pos", (0.16, 1.2, 0.76), oid="fire_pos"),
    ]
    return parts + extras, [p["id"] for p in parts]


def far_marker():
    """A bright red diamond over the helmet, shown by `enemy_damage` while the soldier is far away; two
    crossed squares on edge so it reads as a diamond from any side."""
    faces = [prim(f"diamond_{i}", "cube", (0, 0, 0), (0.6, 0.6, 0.08), MARKER_RED, rot=(0, 90 * i, 45),
                  solid=False) for i in range(2)]
    for f in faces:
        f["components"][1]["unlit"] = True
    return obj("far_marker", (0, 2.7, 0), oid="far_marker", active=False, children=faces)


# Walking pace of a route-walking soldier (its animation's stride) and the run to its attack point.
SOLDIER_WALK_SPEED = 1.5
SOLDIER_RUN_SPEED = 4.0
# The cover-seeking soldier's agent: a brisk walk that still reads as a run to its first firing point
# (after that it runs on at 4).
SOLDIER_COVER_SPEED = 2.5


def soldier_root(name, behaviour, extra_children=(), controller="soldier"):
    """A state-machine soldier; `behaviour` is its movement and attack components (the attack starts
    disabled: the movement hands over to it)."""
    children, part_ids = soldier_parts()
    next(c for c in children if c.get("id") == "fire_pos")["children"] = [muzzle_flash()]
    damage = {"type": "enemy_damage", "glow": [ref("torso")], "hud": ref("far_marker")}
    damage.update({k: tpl(v) for k, v in SOLDIER_EFFECTS.items()})
    comps = [
        {"type": "Rigidbody", "mass": 70.0, "use_gravity": False, "is_kinematic": True},
        {"type": "Ragdoll", "parts": [ref(i) for i in part_ids]},
        {"type": "Animator", "controller": controller},
        damage,
    ] + behaviour
    return obj(name, tag="enemy_soldier", oid="soldier", comps=comps,
               children=children + [far_marker()] + list(extra_children))


ENEMY_BULLET = "enemy_bullet"  # hand-written (assets/templates/enemy_bullet.json)


def attack(kind):
    return {"type": kind, "enabled": False, "speed": SOLDIER_RUN_SPEED, "bullet_fire_pos": ref("fire_pos"),
            "bullet_prefab": tpl(ENEMY_BULLET), "muzzle": ref("muzzle_flash")}


def muzzle_flash():
    """A hidden bright flare at the rifle's muzzle that the attack component shows with each shot."""
    flash = prim("muzzle_flash", "sphere", (0, 0, 0.1), soldier_anim.FLASH_SIZE, rgba(1.0, 0.8, 0.35), solid=False,
                 oid="muzzle_flash")
    flash["components"][1]["unlit"] = True
    flash["active"] = False
    return flash


def soldier_template():
    """Walks its spawn route until the alarm, then runs to its attack point and fires."""
    walker = {"type": "enemy_movement2", "speed": SOLDIER_WALK_SPEED}
    return soldier_root("soldier", [walker, attack("enemy_attacking_1")])


def soldier_cover_template():
    """Strolls between wander points on the navigation mesh until the alarm, then fights from cover: it
    crouches behind blockers and steps out from pillars. Its firing is its firing-stand animation, which
    also lights its muzzle flash: no attack component shows it, so it is always on, shrunk out of sight."""
    agent = {"type": "NavMeshAgent", "speed": SOLDIER_COVER_SPEED, "acceleration": 8.0, "angular_speed": 360.0,
             "stopping_distance": 0.0, "radius": 0.4, "height": 1.8}
    root = soldier_root("soldier_cover", [agent, {"type": "enemy_movement1"}], controller="soldier_cover")
    flash = next(o for o in root["children"] if o.get("id") == "fire_pos")["children"][0]
    flash["active"] = True
    flash["scale"] = vec(*soldier_anim.FLASH_HIDDEN)
    return root


def tower_soldier_template():
    """A watchtower guard: fires from where it stands from the start."""
    return soldier_root("tower_soldier", [{"type": "enemy_movement_tower", "speed": SOLDIER_WALK_SPEED},
                                          attack("enemy_attacking_tower")])


def parachute():
    return obj("parachute", (0, 4.2, 0), oid="parachute", children=[
        prim("canopy", "sphere", (0, 0.6, 0), (4.2, 1.4, 4.2), rgba(0.93, 0.52, 0.16), solid=False),
        prim("lines", "cube", (0, -0.9, 0), (2.4, 1.8, 0.03), rgba(0.85, 0.85, 0.8), solid=False),
    ])


def paratrooper_template():
    """Lands on its place under the canopy and then attacks like a tower guard."""
    behaviour = [
        {"type": "enemy_movement_tower", "speed": SOLDIER_WALK_SPEED, "is_para": True},
        {"type": "Parachute", "parachute": ref("parachute"), "spawn_pos": ref("landing")},
        attack("enemy_attacking_tower"),
    ]
    return soldier_root("paratrooper", behaviour, [parachute(), obj("landing", (0, 0, 0), oid="landing")])


# The clip-list soldier plays clips by index: 4 death, 5 firing, 6 blast death, 7 opening.
CLIP_SOLDIER_CLIPS = ["soldier_idle", "soldier_run", "soldier_walk", "soldier_hit", "soldier_death",
                      "soldier_fire", "soldier_blast_death"]
def health_bar(y):
    """A bar 3 units wide (scaled down) whose foreground `health_bar_controller` shrinks leftwards."""
    fg = obj("health_fg", (0, 0, 0), oid="health_fg", children=[
        prim("fill", "cube", (0, 0, -0.01), (3.0, 0.3, 0.02), rgba(0.2, 0.85, 0.2), solid=False),
    ])
    bg = prim("back", "cube", (0, 0, 0), (3.06, 0.36, 0.02), rgba(0.35, 0.05, 0.05), solid=False)
    for part in (bg, fg["children"][0]):
        part["components"][1]["unlit"] = True
    return obj("health_bar", (0, y, 0), scale=(0.3, 0.3, 0.3), oid="health_bar",
               comps=[{"type": "health_bar_controller", "fg_object": ref("health_fg")}], children=[bg, fg])


def soldier_clip_template(paratrooper=False):
    """The clip-list soldier; with `paratrooper` it enters under a canopy from above its place."""
    children, _ = soldier_parts()
    children.append(health_bar(2.15))
    opening = "soldier_parachute" if paratrooper else "soldier_idle"
    clips = CLIP_SOLDIER_CLIPS + [opening]
    controller = {"type": "enemy_controller", "animations": clips, "anim": ref("soldier"),
                  "is_paratrooper": paratrooper, "bullet_fire_pos": ref("fire_pos"),
                  "blood_ins_pos": ref("soldier"), "health_dis_contrl": ref("health_bar")}
    controller.update({k: tpl(v) for k, v in CLIP_SOLDIER_EFFECTS.items()})
    if paratrooper:
        children.append(parachute())
        controller["parachute_obj"] = ref("parachute")
    comps = [
        {"type": "Rigidbody", "mass": 70.0, "use_gravity": False, "is_kinematic": True},
        {"type": "Animation", "clips": sorted(set(clips)), "clip": opening, "play_automatically": False},
        controller,
    ]
    name = "paratrooper_clip" if paratrooper else "soldier_clip"
    return obj(name, tag="enemy_soldier", oid="soldier", comps=comps, children=children)


# Vehicle guns: a humvee's machine gun fires only once it has stopped; a helicopter's gun alternates
# bursts and rockets from the moment it appears. Rates are per shot, seconds.
HUMVEE_FIRE_RATE = 0.3
HELI_FIRE_RATE = 0.25
VEHICLE_HEALTH = 999  # a helicopter's own default health; humvees are given the same
ENEMY_ROCKET = "enemy_rocket"  # hand-written, like the bullet
VEHICLE_EFFECTS = {"fx_explosion", "fx_air_strike", ENEMY_ROCKET}  # hand-written effects vehicles leave
# Where enemy helicopters hold station over the battlefield, one per spawn index: in front of the
# gunship's start and high enough to clear the scenery.
HELI_STATIONS = [[-24.0, 27.0, 22.0], [0.0, 30.0, 34.0], [24.0, 27.0, 22.0]]


def weapon_mount(pos, fire_rate, has_rocket, gunner=False):
    gun = {"type": "enemy_weapon_controller", "fire_rate": fire_rate, "min_distance": 0.0,
           "bullet_prefab": tpl(ENEMY_BULLET), "bullet_pos": [ref("weapon_fire_pos")], "has_rocket": has_rocket}
    if has_rocket:
        gun["rocket_prefab"] = tpl(ENEMY_ROCKET)
    children = [
        prim("mount", "cube", (0, 0, 0), (0.36, 0.3, 0.4), GUNMETAL, solid=False),
        prim("gun_barrel", "cube", (0, 0.05, 0.7), (0.08, 0.08, 1.1), GUNMETAL, solid=False),
        obj("fire_pos", (0, 0.05, 1.3), oid="weapon_fire_pos"),
    ]
    if gunner:
        # The gunner stands in the roof hatch behind the gun and turns with it; drawn only, so shots
        # meet the humvee's own box.
        children.append(obj("gunner", (0, -0.55, -0.55), children=[
            prim("gunner_torso", "cube", (0, 0.3, 0), (0.44, 0.6, 0.26), UNIFORM, solid=False),
            prim("gunner_head", "sphere", (0, 0.74, 0), (0.24, 0.26, 0.24), SKIN, solid=False),
            prim("gunner_helmet", "sphere", (0, 0.84, 0), (0.29, 0.15, 0.29), HELMET, solid=False),
            prim("gunner_arm_l", "cube", (-0.22, 0.35, 0.25), (0.12, 0.12, 0.5), UNIFORM, solid=False),
            prim("gunner_arm_r", "cube", (0.22, 0.35, 0.25), (0.12, 0.12, 0.5), UNIFORM, solid=False),
        ]))
    return obj("weapon", pos, oid="weapon", comps=[gun], children=children)


HUMVEE_PAINT = rgba(0.55, 0.5, 0.35)
TYRE = rgba(0.08, 0.08, 0.08)
SCORCHED = rgba(0.12, 0.11, 0.1)


def humvee_body(paint, tyre):
    wheels = [
        prim(f"wheel_{i}", "cylinder", (sx * 1.05, 0.45, sz * 1.45), (0.9, 0.22, 0.9), tyre, rot=(0, 0, 90),
             solid=False)
        for i, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)])
    ]
    return [
        prim("hull", "cube", (0, 0.85, 0), (2.2, 0.8, 4.6), paint, solid=False),
        prim("cabin", "cube", (0, 1.55, -0.35), (2.0, 0.7, 2.4), shade(paint, 0.9), solid=False),
        prim("windshield", "cube", (0, 1.55, 0.86), (1.8, 0.5, 0.05), rgba(0.2, 0.28, 0.35), solid=False),
        prim("bumper", "cube", (0, 0.6, 2.35), (2.3, 0.25, 0.15), shade(paint, 0.6), solid=False),
        *wheels,
    ]


def humvee_template():
    comps = [
        {"type": "Rigidbody", "mass": 2500.0, "use_gravity": False, "is_kinematic": True},
        {"type": "BoxCollider", "center": [0.0, 1.05, 0.0], "size": [2.3, 1.7, 4.7]},
        {"type": "NavMeshAgent", "speed": 8.0, "acceleration": 8.0, "angular_speed": 120.0,
         "stopping_distance": 1.0, "radius": 1.4, "height": 2.2, "auto_braking": True},
        # As tough as a helicopter: a rocket is the quick way, bullets a slow fallback once they run out.
        {"type": "humvee_controller", "weapon": ref("weapon"), "destroyed_car": tpl("humvee_wreck"),
         "air_strike_explosion": tpl("fx_air_strike"), "total_health": VEHICLE_HEALTH},
    ]
    children = humvee_body(HUMVEE_PAINT, TYRE) + [weapon_mount((0, 2.1, -0.3), HUMVEE_FIRE_RATE, False, gunner=True)]
    return obj("humvee", tag="Enemy", oid="humvee", comps=comps, children=children)


def humvee_wreck_template():
    """What a destroyed humvee leaves: the burnt-out body, smoking for a while."""
    smoke = obj("smoke", (0, 2.0, 0), comps=[
        {"type": "ParticleBurst", "speed_min": 0.6, "speed_max": 1.6, "direction": [0.0, 1.0, 0.0], "spread": 25.0,
         "gravity": -0.4, "drag": 0.3, "lifetime": 6.0, "shrink": False, "fade": True,
         "fade_start": 0.4}],
        children=[prim(f"puff_{i}", "sphere", (0, 0, 0), (1.2, 1.2, 1.2), rgba(0.18, 0.18, 0.18, 0.8),
                       solid=False) for i in range(8)])
    return obj("humvee_wreck", oid="wreck", children=humvee_body(SCORCHED, SCORCHED) + [smoke])


HELI_BODY = rgba(0.28, 0.32, 0.24)


def heli_template():
    body = HELI_BODY
    dark = rgba(0.1, 0.1, 0.1)
    comps = [
        {"type": "Rigidbody", "mass": 5000.0, "use_gravity": False, "is_kinematic": True},
        {"type": "BoxCollider", "center": [0.0, 0.0, -1.0], "size": [2.6, 2.4, 10.0]},
        # The rotor is heard from where the helicopter is, at the stored effect volume (its group's).
        {"type": "AudioSource", "clip": "rotor_hum", "group": "effects", "loop": True, "spatial": True,
         "min_distance": 12.0, "max_distance": 400.0},
        {"type": "heli_controller_1", "weapon": ref("weapon"), "explosion": tpl("fx_explosion")},
        {"type": "enemy_heli_flight", "station_points": HELI_STATIONS},
        # The pieces the helicopter breaks into take the colour of its body (this draws nothing itself).
        {"type": "MeshRenderer", "color": body},
        {"type": "DestructionEffects", "pieces": 18, "force": 7.0, "piece_lifetime": 5.0, "piece_mass": 40.0},
    ]
    children = [
        prim("fuselage", "sphere", (0, 0, 0), (2.4, 2.2, 4.6), body, solid=False),
        prim("cockpit", "sphere", (0, 0.25, 1.7), (1.6, 1.2, 1.7), rgba(0.15, 0.22, 0.3), solid=False),
        prim("tail_boom", "cube", (0, 0.25, -3.8), (0.45, 0.45, 4.4), body, solid=False),
        prim("tail_fin", "cube", (0, 0.95, -5.8), (0.12, 1.5, 0.9), body, solid=False),
        obj("tail_rotor", (0.2, 0.95, -5.9), comps=[{"type": "rotate", "rotate_along": "x", "speed": 1500.0}],
            children=[prim("tail_blade", "cube", (0, 0, 0), (0.05, 1.6, 0.18), dark, solid=False)]),
        prim("rotor_mast", "cylinder", (0, 1.2, 0), (0.25, 0.2, 0.25), dark, solid=False),
        obj("rotor", (0, 1.45, 0), oid="rotor", comps=[{"type": "rotate", "rotate_along": "y", "speed": 23.0}],
            children=[
                prim("blade_a", "cube", (0, 0, 0), (10.0, 0.05, 0.35), dark, solid=False),
                prim("blade_b", "cube", (0, 0, 0), (0.35, 0.05, 10.0), dark, solid=False),
            ]),
        prim("skid_l", "cube", (-0.9, -1.35, 0), (0.1, 0.1, 3.6), dark, solid=False),
        prim("skid_r", "cube", (0.9, -1.35, 0), (0.1, 0.1, 3.6), dark, solid=False),
        weapon_mount((0, -0.9, 1.9), HELI_FIRE_RATE, True),
    ]
    return obj("heli", tag="Enemy", oid="heli", comps=comps, children=children)


TIMBER = rgba(0.45, 0.32, 0.2)


def watchtower_template():
    legs = [
        prim(f"leg_{i}", "cube", (sx * 1.3, 3.0, sz * 1.3), (0.25, 6.0, 0.25), shade(TIMBER, 0.85))
        for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])
    ]
    rails = [
        prim(f"rail_{n}", "cube", p, s, TIMBER, solid=False)
        for n, p, s in [("n", (0, 0.5, 1.65), (3.4, 1.0, 0.1)), ("s", (0, 0.5, -1.65), (3.4, 1.0, 0.1)),
                        ("e", (1.65, 0.5, 0), (0.1, 1.0, 3.4)), ("w", (-1.65, 0.5, 0), (0.1, 1.0, 3.4))]
    ]
    guards = [
        obj("guard_0", (-0.7, 0, 0.3), (0, 200, 0), oid="guard_0", template="tower_soldier"),
        obj("guard_1", (0.7, 0, -0.4), (0, 160, 0), oid="guard_1", template="tower_soldier"),
    ]
    # The cabin's collider covers only the railing, so the guards above it stay exposed to shots. Shot
    # to pieces it breaks apart, and the legs and platform under it collapse with it.
    breaks = lambda n: [{"type": "MeshRenderer", "color": TIMBER},
                        {"type": "DestructionEffects", "pieces": n, "force": 6.0, "piece_lifetime": 5.0,
                         "piece_mass": 30.0}]
    cabin = obj("cabin", (0, 6.2, 0), tag="wood", oid="cabin",
                comps=[{"type": "BoxCollider", "center": [0.0, 0.5, 0.0], "size": [3.4, 1.0, 3.4]},
                       {"type": "heli_controller", "enemy_in_tower": [ref("guard_0"), ref("guard_1")],
                        "explosion": tpl("fx_explosion")}] + breaks(12),
                children=rails + guards)
    platform = prim("platform", "cube", (0, 6.1, 0), (3.5, 0.2, 3.5), shade(TIMBER, 0.7))
    return obj("watchtower", oid="watchtower", comps=breaks(16), children=legs + [platform, cabin])


BARREL_DEBRIS = "barrel_debris"  # hand-written: the drum's pieces and its blast


def barrel_template():
    # A shot sets it off: the soldiers closer than 6 die, the rest are alerted, and the drum flies apart.
    blast = {"type": "on_barrel_explode", "destroy_prefab": [tpl(BARREL_DEBRIS)], "max_explode_distance": 6,
             "min_explode_distance": 6}
    return obj("barrel", tag="explosion_barrel", oid="barrel",
               comps=[{"type": "BoxCollider", "center": [0.0, 0.45, 0.0], "size": [0.6, 0.9, 0.6]}, blast],
               children=[
                   prim("drum", "cylinder", (0, 0.45, 0), (0.6, 0.45, 0.6), rgba(0.72, 0.12, 0.08), solid=False),
                   prim("band", "cylinder", (0, 0.6, 0), (0.62, 0.03, 0.62), rgba(0.9, 0.75, 0.1), solid=False),
               ])


# ---------------------------------------------------------------- wave templates


def ring_offsets(count, rng, radius=4.5):
    pts = []
    for i in range(count):
        a = 2 * math.pi * i / count + rng.uniform(-0.25, 0.25)
        r = radius * (0.45 + 0.55 * ((i * 7) % count) / max(1, count - 1)) if count > 1 else 0
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def wave_template(kind, size):
    """One prepared group: `size` enemies around the wave's own origin."""
    rng = random.Random(hash_seed(f"wave-{kind}-{size}"))
    children = []
    ground = size
    if kind == "tower":
        children.append(obj("tower", (0, 0, 0), (0, rng.randrange(0, 360, 15), 0), template="watchtower"))
        ground = size - 2
    unit = "paratrooper" if kind == "para" else "soldier"
    for i, (x, z) in enumerate(ring_offsets(ground, rng, 5.5 if kind == "tower" else 4.5)):
        if kind == "tower":
            x, z = x + math.copysign(2.6, x or 1), z + math.copysign(2.6, z or 1)
        children.append(obj(f"{unit}_{i}", (x, 0, z), (0, rng.randrange(0, 360, 5), 0), template=unit))
    return obj(f"wave_{kind}_{size}", oid="wave", children=children)


@functools.lru_cache(maxsize=None)
def prefab(name):
    """The root of a generated template, for following template references in placed objects."""
    makers = {"soldier": soldier_template, "paratrooper": paratrooper_template, "tower_soldier": tower_soldier_template,
              "soldier_cover": soldier_cover_template,
              "watchtower": watchtower_template, "barrel": barrel_template}
    if name in makers:
        return makers[name]()
    kind, size = name[len("wave_"):].rsplit("_", 1)
    return wave_template(kind, int(size))


def hash_seed(text):
    """A seed from text that does not depend on Python's per-run string hashing."""
    h = 2166136261
    for ch in text.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


# ---------------------------------------------------------------- battlefields

Sky = dict


def sky(top, horizon, bottom, ambient):
    return Sky(top=rgba(*top), horizon=rgba(*horizon), bottom=rgba(*bottom), ambient=rgba(*ambient))


class Battlefield:
    """Builds one battlefield: fixed landmarks plus per-level clutter from the layout's random source."""

    name = ""
    skies = ()
    fog = ((0.002, 0.003), (0.002, 0.003))
    no_fog = (False, False)

    def __init__(self, level, variant):
        self.level = level
        self.variant = variant
        self.rng = random.Random(hash_seed(f"{self.name}-{level}"))
        self.layout = Layout(self.rng)
        self.objects = []
        self.sight = None  # set while clutter must keep the soldiers in sight
        self.walks = None  # set while clutter must keep out of the soldiers' way

    def add(self, o):
        self.objects.append(o)
        return o

    def building(self, name, x, z, w, d, h, color, roof_color, ry=0, roof="flat", door=True, claim=True):
        if claim:
            hx, hz = rotated_half(w, d, ry)
            self.layout.fixed(x, z, hx + 0.5, hz + 0.5, name)
        kids = [prim("body", "cube", (0, h / 2, 0), (w, h, d), color)]
        if roof == "flat":
            kids.append(prim("parapet", "cube", (0, h + 0.2, 0), (w + 0.3, 0.4, d + 0.3), roof_color, solid=False))
        elif roof == "dome":
            kids.append(prim("dome", "sphere", (0, h, 0), (w * 0.7, w * 0.55, w * 0.7), roof_color, solid=False))
        elif roof == "gable":
            kids.append(prim("roof", "cube", (0, h, 0), (w * 0.72, w * 0.72, d + 0.4), roof_color, rot=(0, 0, 45),
                             solid=False))
        if door:
            kids.append(prim("door", "cube", (0, 1.1, -d / 2 - 0.03), (1.2, 2.2, 0.08), rgba(0.18, 0.13, 0.1),
                             solid=False))
        return self.add(obj(name, (x, 0, z), (0, ry, 0), children=kids))

    def scatter(self, count, hx, hz, lo, hi, make, lanes=True):
        for i in range(count):
            s = self.layout.spot(hx, hz, lo, hi, lanes)
            if not s:
                continue
            o = make(i, *s)
            boxes = sight.colliders(o, prefab)
            if self.sight and not self.sight.fits(boxes=boxes):
                continue  # it would hide a soldier from the gunship
            if self.walks and not self.walks.boxes_fit(boxes):
                continue  # it would stand where a soldier walks
            if self.sight:
                self.sight.add(boxes=boxes)
            if self.walks:
                self.walks.add(boxes=boxes)
            self.add(o)

    # Shared props -------------------------------------------------------------------------------

    def crate_stack(self, i, x, z):
        c = rgba(0.55, 0.42, 0.25)
        ry = self.rng.randrange(0, 90, 5)
        kids = [prim("crate_a", "cube", (0, 0.6, 0), (1.2, 1.2, 1.2), c)]
        if self.rng.random() < 0.5:
            kids.append(prim("crate_b", "cube", (0.1, 1.7, 0.05), (1.0, 1.0, 1.0), shade(c, 0.85), rot=(0, 15, 0)))
        return obj(f"crates_{i}", (x, 0, z), (0, ry, 0), children=kids)

    def barrel(self, i, x, z):
        return obj(f"barrel_{i}", (x, 0, z), template="barrel")

    def wreck(self, i, x, z):
        rust = rgba(0.42, 0.25, 0.15)
        ry = self.rng.randrange(0, 360, 10)
        return obj(f"wreck_{i}", (x, 0, z), (0, ry, 0), children=[
            prim("chassis", "cube", (0, 0.6, 0), (1.9, 0.9, 4.2), rust, tag="metal"),
            prim("cab", "cube", (0, 1.3, 0.4), (1.7, 0.6, 1.8), shade(rust, 0.7), tag="metal", rot=(0, 0, 8)),
        ])

    def sandbags(self, i, x, z):
        bag = rgba(0.62, 0.55, 0.4)
        ry = self.rng.randrange(0, 360, 15)
        return obj(f"sandbags_{i}", (x, 0, z), (0, ry, 0), children=[
            prim("bags_c", "cube", (0, 0.45, 1.0), (2.6, 0.9, 0.7), bag),
            prim("bags_l", "cube", (-1.6, 0.45, 0.2), (0.7, 0.9, 1.8), bag, rot=(0, 30, 0)),
            prim("bags_r", "cube", (1.6, 0.45, 0.2), (0.7, 0.9, 1.8), bag, rot=(0, -30, 0)),
        ])

    def rock(self, i, x, z, color=rgba(0.45, 0.42, 0.38), size=(1.0, 3.5)):
        s = self.rng.uniform(*size)
        rot = (self.rng.randrange(0, 45), self.rng.randrange(0, 360), self.rng.randrange(0, 45))
        return prim(f"rock_{i}", "cube", (x, s * 0.3, z), (s, s * 0.8, s * 1.2), color, rot=rot)

    def ground(self, color, tag="sand", size=GROUND * 2, center=(0, 0)):
        self.add(prim("ground", "cube", (center[0], -0.5, center[1]), (size, 1.0, size), color, tag=tag))
        self.far_ground(shade(color, 0.95))

    def far_ground(self, color, y=-0.08):
        # Visual only: hides the edge of the playable ground; the navmesh bakes just the ground above.
        self.add(prim("far_ground", "cube", (0, y - 0.5, 0), (1400, 1.0, 1400), color, solid=False))

    def road(self, color):
        self.add(prim("road", "cube", (0, 0.02, 75), (16, 0.04, 110), color, solid=False))

    # Per battlefield ----------------------------------------------------------------------------

    def landmarks(self):
        raise NotImplementedError

    def clutter(self):
        raise NotImplementedError

    def look(self):
        s = self.skies[self.variant]
        return s, self.fog[self.variant], self.no_fog[self.variant]


class DesertTown(Battlefield):
    name = "desert_town"
    skies = (sky((0.3, 0.55, 0.9), (0.85, 0.82, 0.72), (0.8, 0.7, 0.52), (0.86, 0.8, 0.68)),
             sky((0.22, 0.2, 0.42), (0.98, 0.6, 0.32), (0.6, 0.4, 0.3), (0.9, 0.62, 0.42)))
    no_fog = (True, False)
    SAND = rgba(0.8, 0.68, 0.47)
    ADOBE = [rgba(0.82, 0.67, 0.48), rgba(0.76, 0.6, 0.42), rgba(0.88, 0.78, 0.62)]
    HOUSES = [(-30, -26, 10, 8, 5, "flat"), (-17, -34, 7, 7, 4, "dome"), (25, -29, 12, 8, 6, "flat"),
              (35, -12, 8, 10, 4, "flat"), (-36, 6, 9, 12, 7, "flat"), (-27, 25, 8, 8, 4, "dome"),
              (30, 19, 10, 8, 5, "flat"), (22, 38, 8, 6, 8, "flat"), (-21, 40, 10, 6, 4, "flat"),
              (-41, -41, 8, 8, 4, "flat"), (41, -40, 6, 10, 5, "dome"), (-62, 22, 14, 10, 6, "flat"),
              (62, -10, 12, 12, 5, "flat"), (-56, -62, 10, 10, 4, "dome"), (64, 52, 10, 8, 7, "flat"),
              (-70, 70, 12, 12, 5, "flat")]

    def landmarks(self):
        self.ground(self.SAND)
        self.road(rgba(0.7, 0.6, 0.42))
        for i, (x, z, w, d, h, roof) in enumerate(self.HOUSES):
            c = self.ADOBE[i % 3]
            self.building(f"house_{i}", x, z, w, d, h, c, shade(c, 0.85), ry=(i * 7) % 20 - 10, roof=roof)
        self.layout.fixed(40, 38, 1.5, 1.5, "minaret")
        self.add(obj("minaret", (40, 0, 38), children=[
            prim("shaft", "cylinder", (0, 7, 0), (2.2, 7, 2.2), self.ADOBE[2]),
            prim("balcony", "cylinder", (0, 13, 0), (3.0, 0.3, 3.0), self.ADOBE[1], solid=False),
            prim("cap", "sphere", (0, 14.5, 0), (2.2, 2.6, 2.2), rgba(0.3, 0.55, 0.5), solid=False)]))
        for i, (x, z, length, ry) in enumerate([(-12, -16, 14, 0), (14, -18, 12, 90), (-40, 28, 10, 90),
                                                  (18, 26, 8, 0)]):
            hx, hz = rotated_half(length, 0.6, ry)
            self.layout.fixed(x, z, hx, hz, f"wall_{i}")
            self.add(prim(f"wall_{i}", "cube", (x, 1.1, z), (length, 2.2, 0.6), self.ADOBE[1], rot=(0, ry, 0)))
        for i in range(7):  # dunes on the horizon
            a = math.radians(i * 360 / 7 + 20)
            self.add(prim(f"dune_{i}", "sphere", (160 * math.sin(a), -4, 160 * math.cos(a)), (70, 22, 45),
                          shade(self.SAND, 0.92), rot=(0, i * 51, 0), solid=False))

    def palm(self, i, x, z):
        lean = self.rng.uniform(-8, 8)
        return obj(f"palm_{i}", (x, 0, z), (0, self.rng.randrange(0, 360, 10), 0), children=[
            prim("trunk", "cylinder", (0, 3.5, 0), (0.4, 3.5, 0.4), rgba(0.5, 0.38, 0.25), rot=(lean, 0, 0)),
            prim("fronds", "sphere", (0, 7.1, 0.5), (4.5, 1.0, 4.5), rgba(0.3, 0.5, 0.2), solid=False)])

    def clutter(self):
        self.scatter(8, 1.0, 1.0, 10, ZONE, self.palm)
        self.scatter(8, 1.0, 1.0, 8, ZONE, self.crate_stack)
        self.scatter(4, 1.5, 1.5, 12, ZONE, self.sandbags)
        self.scatter(3, 1.5, 2.6, 12, ZONE, self.wreck)
        self.scatter(6, 0.4, 0.4, 8, ZONE, self.barrel)
        self.scatter(8, 1.0, 1.0, ZONE + 10, GROUND - 20, self.palm)


class Harbour(Battlefield):
    name = "harbour"
    skies = (sky((0.35, 0.6, 0.88), (0.78, 0.86, 0.92), (0.35, 0.5, 0.6), (0.72, 0.8, 0.86)),
             sky((0.5, 0.54, 0.58), (0.7, 0.72, 0.74), (0.4, 0.45, 0.5), (0.62, 0.65, 0.68)))
    fog = ((0.002, 0.003), (0.004, 0.005))
    CONCRETE = rgba(0.48, 0.48, 0.47)
    PAINT = [rgba(0.7, 0.18, 0.12), rgba(0.15, 0.3, 0.62), rgba(0.2, 0.5, 0.3), rgba(0.85, 0.5, 0.12),
             rgba(0.55, 0.55, 0.6)]

    def landmarks(self):
        self.add(prim("water", "cube", (0, -2.5, 0), (420, 1, 420), rgba(0.12, 0.3, 0.42), tag="water"))
        self.far_ground(rgba(0.12, 0.3, 0.42), y=-2.05)
        self.add(prim("ground", "cube", (0, -1.0, 40), (GROUND * 2, 2.0, 200), self.CONCRETE))
        self.add(prim("quay_edge", "cube", (0, 0.1, -59.6), (GROUND * 2, 0.3, 0.8), rgba(0.85, 0.7, 0.1),
                      solid=False))
        self.road(rgba(0.35, 0.35, 0.36))
        for i, (x, z, w, d, h) in enumerate([(-32, 28, 22, 14, 9), (32, 30, 20, 16, 10), (-65, 60, 24, 18, 12),
                                             (66, 70, 22, 16, 11)]):
            c = self.PAINT[(i + 1) % 5]
            self.building(f"warehouse_{i}", x, z, w, d, h, shade(c, 0.8), rgba(0.4, 0.42, 0.45), roof="gable")
        self.building("harbour_office", -40, -20, 8, 8, 7, rgba(0.85, 0.82, 0.75), rgba(0.5, 0.2, 0.15))
        for i, x in enumerate((-62, 64)):
            self.layout.fixed(x, -50, 4.5, 3, f"crane_{i}")
            yellow = rgba(0.9, 0.72, 0.1)
            self.add(obj(f"crane_{i}", (x, 0, -50), children=[
                prim("leg_a", "cube", (-4, 11, 0), (1, 22, 1), yellow),
                prim("leg_b", "cube", (4, 11, 0), (1, 22, 1), yellow),
                prim("beam", "cube", (0, 22.5, -4), (10, 1.2, 16), yellow, solid=False),
                prim("cab", "cube", (0, 20.5, 0), (3, 2.5, 3), rgba(0.3, 0.3, 0.32), solid=False)]))
        for i, (x, z, ry, length) in enumerate([(55, -88, 5, 40), (-60, -95, -8, 30)]):
            self.add(obj(f"ship_{i}", (x, -2, z), (0, ry, 0), children=[
                prim("hull", "cube", (0, 1.5, 0), (9, 5, length), rgba(0.2, 0.22, 0.26), tag="metal"),
                prim("deck_house", "cube", (0, 5.5, -length / 3), (7, 4, 6), rgba(0.9, 0.9, 0.88), tag="metal"),
                prim("funnel", "cylinder", (0, 9, -length / 3), (1.6, 1.5, 1.6), self.PAINT[0], solid=False)]))
        for i, (x, z) in enumerate([(40, -6), (-42, 2)]):
            self.layout.fixed(x, z, 4.5, 4.5, f"tank_{i}")
            self.add(prim(f"fuel_tank_{i}", "cylinder", (x, 3.5, z), (8, 3.5, 8), rgba(0.8, 0.8, 0.78), tag="metal"))

    def container_stack(self, i, x, z):
        ry = self.rng.choice((0, 90))
        kids = [prim("box_a", "cube", (0, 1.3, 0), (2.6, 2.6, 6.0), self.rng.choice(self.PAINT), tag="metal")]
        if self.rng.random() < 0.45:
            kids.append(prim("box_b", "cube", (0, 3.9, 0.2), (2.6, 2.6, 6.0), self.rng.choice(self.PAINT),
                             tag="metal"))
        return obj(f"container_{i}", (x, 0, z), (0, ry, 0), children=kids)

    def bollard(self, i, x, z):
        return prim(f"bollard_{i}", "cylinder", (x, 0.4, -58.5), (0.5, 0.4, 0.5), rgba(0.2, 0.2, 0.2), solid=False)

    def clutter(self):
        self.scatter(14, 3.4, 3.4, 10, ZONE + 5, self.container_stack)
        self.scatter(8, 1.0, 1.0, 8, ZONE, self.crate_stack)
        self.scatter(3, 1.5, 1.5, 12, ZONE, self.sandbags)
        self.scatter(6, 0.4, 0.4, 8, ZONE, self.barrel)
        for i in range(6):
            self.add(self.bollard(i, -50 + i * 20, 0))


class ForestBase(Battlefield):
    name = "forest_base"
    skies = (sky((0.32, 0.55, 0.82), (0.75, 0.82, 0.8), (0.3, 0.38, 0.25), (0.62, 0.72, 0.62)),
             sky((0.55, 0.6, 0.6), (0.72, 0.76, 0.72), (0.35, 0.4, 0.32), (0.66, 0.7, 0.66)))
    fog = ((0.002, 0.003), (0.006, 0.008))
    GRASS = rgba(0.3, 0.45, 0.2)
    OLIVE = rgba(0.35, 0.4, 0.28)

    def landmarks(self):
        self.ground(self.GRASS)
        self.road(rgba(0.42, 0.34, 0.24))
        barracks = [(-28, -24, 16, 7, 4, 0), (28, -26, 16, 7, 4, 0), (-32, 24, 7, 16, 4, 0), (30, 22, 7, 16, 4, 0),
                    (-16, 38, 10, 8, 5, 0), (38, -2, 8, 10, 6, 0)]
        for i, (x, z, w, d, h, ry) in enumerate(barracks):
            self.building(f"barracks_{i}", x, z, w, d, h, self.OLIVE, rgba(0.22, 0.3, 0.18), ry=ry, roof="gable")
        self.building("command_post", -40, -2, 9, 9, 6, rgba(0.55, 0.5, 0.42), rgba(0.3, 0.32, 0.25))
        self.layout.fixed(20, 40, 3, 3, "water_tower")
        self.add(obj("water_tower", (20, 0, 40), children=[
            *[prim(f"post_{i}", "cube", (sx * 1.6, 5, sz * 1.6), (0.3, 10, 0.3), rgba(0.4, 0.4, 0.4))
              for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])],
            prim("tank", "cylinder", (0, 11.5, 0), (4.5, 1.8, 4.5), rgba(0.5, 0.55, 0.5), tag="metal")]))
        self.add(prim("helipad", "cylinder", (0, 0.03, 0), (16, 0.03, 16), rgba(0.3, 0.3, 0.3), solid=False))
        self.add(prim("helipad_mark", "cube", (0, 0.07, 0), (1.2, 0.02, 7), rgba(0.9, 0.9, 0.9), solid=False))
        for i, (x, z, length, ry) in enumerate([(-47, 0, 70, 90), (47, 0, 70, 90), (-28, -47, 38, 0),
                                                  (28, -47, 38, 0)]):
            self.add(prim(f"fence_{i}", "cube", (x, 1.0, z), (length, 2.0, 0.25), rgba(0.4, 0.32, 0.22),
                          rot=(0, ry, 0)))
            hx, hz = rotated_half(length, 0.25, ry)
            self.layout.claim(Layout.rect(x, z, hx, hz))
        for i in range(6):  # wooded hills on the horizon
            a = math.radians(i * 60 + 15)
            self.add(prim(f"hill_{i}", "sphere", (170 * math.sin(a), -10, 170 * math.cos(a)), (90, 45, 70),
                          rgba(0.16, 0.3, 0.14), rot=(0, i * 40, 0), solid=False))

    def pine(self, i, x, z):
        s = self.rng.uniform(0.8, 1.3)
        green = rgba(0.12, 0.3 + self.rng.uniform(-0.05, 0.05), 0.14)
        return obj(f"pine_{i}", (x, 0, z), (0, self.rng.randrange(0, 90), 0), (s, s, s), children=[
            prim("trunk", "cylinder", (0, 2, 0), (0.5, 2, 0.5), rgba(0.35, 0.25, 0.15)),
            prim("crown", "capsule", (0, 6, 0), (3.2, 3.4, 3.2), green, solid=False)])

    def tent(self, i, x, z):
        return obj(f"tent_{i}", (x, 0, z), (0, self.rng.choice((0, 90)), 0), children=[
            prim("canvas", "cube", (0, 0.2, 0), (2.6, 2.6, 4.5), rgba(0.4, 0.45, 0.3), rot=(0, 0, 45))])

    def clutter(self):
        self.scatter(6, 2.2, 2.2, 10, ZONE - 4, self.tent)
        self.scatter(8, 1.0, 1.0, 8, ZONE - 4, self.crate_stack)
        self.scatter(4, 1.5, 1.5, 12, ZONE - 4, self.sandbags)
        self.scatter(2, 1.5, 2.6, 12, ZONE - 4, self.wreck)
        self.scatter(6, 0.4, 0.4, 8, ZONE - 4, self.barrel)
        self.scatter(26, 1.5, 1.5, ZONE + 6, GROUND - 10, self.pine)


class MountainOutpost(Battlefield):
    name = "mountain_outpost"
    skies = (sky((0.25, 0.45, 0.85), (0.8, 0.85, 0.92), (0.5, 0.48, 0.45), (0.75, 0.78, 0.85)),
             sky((0.12, 0.14, 0.3), (0.75, 0.45, 0.45), (0.3, 0.25, 0.28), (0.55, 0.45, 0.52)))
    fog = ((0.002, 0.0025), (0.003, 0.004))
    ROCK = rgba(0.48, 0.44, 0.4)
    CONCRETE = rgba(0.58, 0.58, 0.55)

    def landmarks(self):
        self.ground(rgba(0.52, 0.47, 0.4))
        self.road(rgba(0.4, 0.37, 0.33))
        bunkers = [(-26, -22, 10, 7, 2.8), (27, -24, 9, 8, 2.8), (-30, 22, 8, 10, 3.2), (32, 20, 10, 7, 3.0),
                   (-18, 38, 12, 6, 2.6), (38, 38, 7, 7, 3.0)]
        for i, (x, z, w, d, h) in enumerate(bunkers):
            self.building(f"bunker_{i}", x, z, w, d, h, self.CONCRETE, shade(self.CONCRETE, 0.75))
            self.add(prim(f"slit_{i}", "cube", (x, h * 0.65, z - d / 2 - 0.02), (w * 0.6, 0.35, 0.06),
                          rgba(0.08, 0.08, 0.08), solid=False))
        self.building("barracks", -40, -2, 8, 14, 5, rgba(0.5, 0.45, 0.38), rgba(0.3, 0.2, 0.15), roof="gable")
        self.layout.fixed(40, 2, 2, 2, "radar")
        self.add(obj("radar", (40, 0, 2), children=[
            prim("mast", "cube", (0, 4, 0), (0.6, 8, 0.6), rgba(0.35, 0.35, 0.35)),
            prim("dish", "sphere", (0, 8.6, 0), (5, 1.2, 5), rgba(0.85, 0.85, 0.85), rot=(30, 0, 0),
                 solid=False)]))
        for i in range(9):  # the range around the outpost
            a = math.radians(i * 40 + 10)
            r = 150 + (i % 3) * 25
            h = 55 + (i * 17) % 40
            pos = (r * math.sin(a), -5, r * math.cos(a))
            self.add(prim(f"peak_{i}", "sphere", pos, (130, h * 2, 110), self.ROCK, rot=(0, i * 33, 0), solid=False))
            self.add(prim(f"snow_{i}", "sphere", (pos[0], h * 0.8, pos[2]), (58, h * 0.45, 50),
                          rgba(0.94, 0.95, 0.97), rot=(0, i * 33, 0), solid=False))

    def snow_patch(self, i, x, z):
        return prim(f"snow_patch_{i}", "cube", (x, 0.02, z), (self.rng.uniform(3, 7), 0.04, self.rng.uniform(3, 7)),
                    rgba(0.92, 0.93, 0.95), rot=(0, self.rng.randrange(0, 90), 0), solid=False)

    def clutter(self):
        self.scatter(14, 1.8, 1.8, 8, ZONE, lambda i, x, z: self.rock(i, x, z, self.ROCK))
        self.scatter(6, 1.5, 1.5, 12, ZONE, self.sandbags)
        self.scatter(6, 1.0, 1.0, 8, ZONE, self.crate_stack)
        self.scatter(2, 1.5, 2.6, 12, ZONE, self.wreck)
        self.scatter(6, 0.4, 0.4, 8, ZONE, self.barrel)
        self.scatter(16, 3.0, 3.0, ZONE + 8, GROUND - 12,
                     lambda i, x, z: self.rock(100 + i, x, z, shade(self.ROCK, 0.9), (3, 9)))
        self.scatter(6, 3.5, 3.5, 10, GROUND - 20, self.snow_patch, lanes=False)


BATTLEFIELDS = [DesertTown, Harbour, ForestBase, MountainOutpost]


# ---------------------------------------------------------------- level table


TOWER_TURNS = range(0, 90, 15)  # the turns a tower place may take


def bringing(o):
    """The soldiers' chests and the colliders a placed object brings onto the battlefield."""
    return sight.soldier_chests(o, prefab), sight.colliders(o, prefab)


class Placer:
    """Reserves square spots on a level's layout for enemy objects. Given a sight (`view`), a spot is
    taken only where what it brings fits: its soldiers aimable from the gunship, in clear sight of it,
    and its colliders in front of no soldier placed before."""

    def __init__(self, level, layout, view, standing):
        self.level = level
        self.layout = layout
        self.view = view
        if view:  # the objects `standing` (the landmarks) may hide soldiers too
            view.add(boxes=[b for o in standing for b in sight.colliders(o, prefab)])

    def spot(self, what, half, hi, lo, box=None, probe=None, turns=(0,), fits=None, required=True):
        """(x, z) for `what`; probe(x, z, turn) gives (chests, colliders) of the object there, which
        must fit at every one of `turns` (the turns it may be given afterwards); given `fits`, fits(x, z)
        must hold too. Without room, None unless `required`."""
        checks = [fits] if fits else []
        if self.view and probe:
            checks.insert(0, lambda x, z: all(self.view.fits(*probe(x, z, t)) for t in turns))
        accept = (lambda x, z: all(c(x, z) for c in checks)) if checks else None  # noqa: E731
        s = self.layout.spot(half, half, lo, hi, box=box, accept=accept)
        if not s and required:
            raise SystemExit(f"levelgen: level {self.level}: no room for {what}")
        return s

    def keep(self, brought):
        if self.view:
            self.view.add(*brought)

    def give_back(self, x, z, half, brought):
        """Frees a spot taken by `spot` (and kept with `brought`)."""
        self.layout.used.remove(Layout.rect(x, z, half, half))
        if self.view:
            for t in brought[0]:
                self.view.targets.remove(t)


# A soldier's body as it walks: half its width (arms and rifle included), the step it slides over (the
# ground's top is at 0) and its height.
BODY_RADIUS = 0.35
BODY_STEP = 0.5
BODY_TOP = 1.8
# The cover-seeking soldiers walk the baked navigation mesh, which keeps its agents 1.2 m (three 0.5 m
# cells) off every wall: their points keep one cell more, so the nearest walkable spot is within the
# 1 m in which a soldier counts as arrived.
NAV_CLEARANCE = 2.0
NAV_HEIGHT = 2.2


def body_room(points):
    return sight.Room(points, BODY_RADIUS, BODY_STEP, BODY_TOP)


def nav_room(points):
    return sight.Room(points, NAV_CLEARANCE, BODY_STEP, NAV_HEIGHT)


def ground_spots(chests):
    """(x, z) of the soldiers among `chests` that stand on the ground (not on a tower)."""
    return [(c[0], c[2]) for c in chests if c[1] < 2 * sight.CHEST]


class Walkways:
    """The room the soldiers of a level need on the ground and the colliders standing there: a room is
    taken only where no collider reaches into it, a collider only where it reaches into no room."""

    def __init__(self, boxes):
        self.boxes = list(boxes)
        self.rooms = []

    def room_fits(self, room, extra=()):
        return room.clear_of(self.boxes) and room.clear_of(extra)

    def boxes_fit(self, boxes):
        return not any(r.cut_by(b) for r in self.rooms for b in boxes)

    def add(self, rooms=(), boxes=()):
        self.rooms += list(rooms)
        self.boxes += list(boxes)


def cover_soldiers(n):
    """Cover-seeking soldiers among level n's first enemies: none while the tutorial and the first
    levels teach the rifle, then one, two from the first mission's second half, three from level 31."""
    return 0 if n < 4 else 1 if n <= 10 else 2 if n <= 30 else 3


def level_row(n):
    """Difficulty knobs of level n (1..40); everything rises with n."""
    t = (n - 1) / (LEVEL_COUNT - 1)
    # The second mission's opening soldiers come in one more wave instead.
    waves = 1 + int(t * 7 + 0.5) + (n > MISSION_LEVELS)
    base = 2 + int(t * 6 + 0.5)
    kinds = []
    for k in range(waves):
        size = min(10, base + k % 3)
        if n >= 8 and k % 3 == 2:
            kinds.append(("para", max(3, min(6, size))))
        elif n >= 12 and k % 4 == 1:
            kinds.append(("tower", max(3, min(8, size))))
        else:
            kinds.append(("ground", max(2, size)))
    # The second mission starts far out with soldiers of twice the health: it opens with a few of them
    # and lets the waves bring the rest as the field empties.
    later = n - MISSION_LEVELS - 1
    first = [SOLDIER] * (3 + int(t * 5 + 0.5) if later < 0 else 2 + later // 4)
    if n >= 3:
        for b in range(1 + n // 15):
            first.insert(2 + 3 * b, BARREL)
    if n >= 20:
        first += [PARATROOPER] * (1 + (n >= 32))
    first += [SOLDIER_COVER] * cover_soldiers(n)
    return {
        "level": n,
        "number_of_waves": waves,
        "number_of_humvees": (n + 1) // 8,
        "number_of_helis": (n + 2) // 14,
        "level_elements": first,
        "is_static": hovering(n),
        "towers": 0 if n < 6 else 1 if n < 18 else 2 if n <= MISSION_LEVELS else 0 if n < 26 else 1 if n < 34 else 2,
        "wave_kinds": kinds,
    }


def wave_name(kind, size):
    return f"wave_{kind}_{size}"


def soldiers_in(kind, size):
    return size


# ---------------------------------------------------------------- environment assembly


ROUTE_STEP = 3.0  # how far a route point or an attack point lies from the soldier's place, at most


def barrel_boxes(place):
    """The colliders of a first-enemy barrel standing on an enemy place."""
    return sight.colliders(obj("barrel", place["position"], template="barrel"), prefab)


def soldier_routes(place, walks, enemy_pos, box, probe, barrels):
    """Per spawn index, the route (the enemy place and two points near it) and the attack point near the
    place: (route markers, attack markers). Every point is reserved on the layout (so clutter keeps off
    it), with a sight kept aimable from the gunship, and the room a soldier needs to walk its route and
    run from anywhere on it to its attack point stays clear of every collider (a barrel may stand on any
    other enemy place) and is kept clear of what comes later."""
    routes, attacks = [], []
    for i, e in enumerate(enemy_pos):
        x, z = e["position"][0], e["position"][2]
        near = (max(box[0], x - ROUTE_STEP), max(box[1], z - ROUTE_STEP), min(box[2], x + ROUTE_STEP),
                min(box[3], z + ROUTE_STEP)) if box else (x - ROUTE_STEP, z - ROUTE_STEP, x + ROUTE_STEP,
                                                          z + ROUTE_STEP)
        others = [b for j, o in enumerate(enemy_pos) if j != i for b in barrel_boxes(o)] if barrels else []
        walked = [(x, z)]

        def fits(px, pz):
            return walks.room_fits(body_room(walked + [(num(px), num(pz))]), others)

        taken = []
        for k in range(2):
            px, pz = place.spot(f"route point {i}.{k}", 0.6, ZONE - 3, lo=0, box=near, probe=probe, fits=fits)
            place.keep(probe(px, pz))
            taken.append((px, pz))
            walked.append((num(px), num(pz)))
        while True:  # a route hemmed in gives back its last point until its attack point finds room
            spot = place.spot(f"attack point {i}", 0.6, ZONE - 3, lo=0, box=near, probe=probe, fits=fits,
                              required=not taken)
            if spot:
                break
            place.give_back(*taken[-1], 0.6, probe(*taken.pop()))
            walked.pop()
        ax, az = spot
        place.keep(probe(ax, az))
        for k, (px, pz) in enumerate(taken):
            routes.append(obj(f"route_{i}_{k}", (px, 0, pz), oid=f"route_{i}_{k}"))
        attacks.append(obj(f"attack_{i}", (ax, 0, az), oid=f"attack_{i}",
                           comps=[{"type": "target_properties", "is_blocker": False, "is_pillar": False}]))
        walks.add(rooms=[body_room(walked + [(num(ax), num(az))])])
    return routes, attacks


# The cover-seeking soldiers' firing points, found around the colliders standing on a level: blockers to
# crouch behind (the collider within reach of a crouched soldier's chest on the gunship's side, the
# standing chest in sight over it) and pillars to step out from (the chest hidden by the collider, a
# step-out spot beside it in sight).
COVER_POINTS = 10
COVER_PILLARS = 4  # at most, of COVER_POINTS
COVER_MIN = 6  # a level with fewer gets low walls built for them
COVER_WALL = (2.4, 0.9, 0.5)  # width, height, depth
COVER_WALL_TRIES = 600
COVER_LOW = 0.8  # a collider lower than this hides no crouched soldier
CROUCH_CHEST = 0.7
COVER_REACH = 3.5  # a blocker stands at most this far from the soldier, towards the gunship
COVER_BACK = (0.1, 0.6, 1.1)  # how much further than the navigation clearance a soldier may stand


def cover_points(n, bf, walks, view, eye, extra_boxes):
    """Markers of the firing points ("cover_N", each with `target_properties`) and of the pillars'
    step-out spots ("step_out_N"), drawn after the clutter with a random source of their own. Every
    point is clear for the navigation mesh and reserved on the layout, with a sight (the first mission)
    in rifle reach; the spot a soldier fires from is in clear sight of the gunship's start."""
    rng = random.Random(hash_seed(f"cover-{n}"))
    layout = bf.layout
    boxes = walks.boxes + list(extra_boxes)

    def seen(x, z):
        chest = (x, sight.CHEST, z)
        return not any(b.cuts(eye, chest) for b in boxes)

    def free_spot(x, z):
        return (max(abs(x), abs(z)) <= ZONE - 3 and layout.free(Layout.rect(x, z, 0.6, 0.6))
                and (view is None or view.in_reach((x, sight.CHEST, z))) and nav_room([(x, z)]).clear_of(boxes))

    def blocker_behind(b, c, u, across):
        v, w = (-u[1], u[0]), max(0.0, across - 0.4)
        for back, side in ((back, side) for back in COVER_BACK for side in (0, 1, -1)):
            x, z = num(c[0] - u[0] * back + v[0] * w * side), num(c[1] - u[1] * back + v[1] * w * side)
            low = (x, CROUCH_CHEST, z)
            ahead = (x + u[0] * COVER_REACH, CROUCH_CHEST, z + u[1] * COVER_REACH)
            if free_spot(x, z) and b.cuts(low, ahead) and seen(x, z):
                return x, z
        return None

    def pillar_beside(b, c, u, across):
        v = (-u[1], u[0])
        for side in rng.sample((1, -1), 2):
            inside, out = max(0.0, across - 1.0) * side, (across + NAV_CLEARANCE + 0.1) * side
            x, z = num(c[0] + v[0] * inside), num(c[1] + v[1] * inside)
            sx, sz = num(c[0] + v[0] * out), num(c[1] + v[1] * out)
            d = [eye[0] - x, eye[1] - sight.CHEST, eye[2] - z]
            near = (x + d[0] * 0.2, sight.CHEST + d[1] * 0.2, z + d[2] * 0.2)
            if (free_spot(x, z) and free_spot(sx, sz) and b.cuts((x, sight.CHEST, z), near) and not seen(x, z)
                    and seen(sx, sz) and body_room([(x, z), (sx, sz)]).clear_of(boxes)):
                return (x, z), (sx, sz)
        return None

    markers, firing, pillars = [], [], 0

    def take(spot, props, step=None):
        k = len(firing)
        layout.claim(Layout.rect(spot[0], spot[1], 0.6, 0.6))
        if step:
            layout.claim(Layout.rect(step[0], step[1], 0.6, 0.6))
            markers.append(obj(f"step_out_{k}", (step[0], 0, step[1]), oid=f"step_out_{k}"))
            props["pillar_new_destination"] = ref(f"step_out_{k}")
        markers.append(obj(f"cover_{k}", (spot[0], 0, spot[1]), oid=f"cover_{k}",
                           comps=[dict({"type": "target_properties"}, **props)]))
        firing.append(ref(f"cover_{k}"))

    def toward_eye(x, z):
        flat = math.hypot(eye[0] - x, eye[2] - z)
        return (eye[0] - x) / flat, (eye[2] - z) / flat

    standing = [b for b in walks.boxes if b.world_hi[1] > COVER_LOW]
    for b in rng.sample(standing, len(standing)):
        if len(firing) >= COVER_POINTS:
            break
        cx, cz = (b.world_lo[0] + b.world_hi[0]) / 2, (b.world_lo[2] + b.world_hi[2]) / 2
        u = toward_eye(cx, cz)
        along = max(abs((p[0] - cx) * u[0] + (p[2] - cz) * u[1]) for p in b.corners)
        across = max(abs((p[2] - cz) * u[0] - (p[0] - cx) * u[1]) for p in b.corners)
        behind = (cx - u[0] * (along + NAV_CLEARANCE), cz - u[1] * (along + NAV_CLEARANCE))
        props = {"is_blocker": False, "is_pillar": False}
        spot, step = blocker_behind(b, behind, u, across), None
        if spot:
            props["is_blocker"] = True
        elif pillars < COVER_PILLARS:
            found = pillar_beside(b, (behind[0] - u[0] * COVER_BACK[0], behind[1] - u[1] * COVER_BACK[0]), u, across)
            if not found:
                continue
            spot, step = found
            props["is_pillar"] = True
        else:
            continue
        pillars += bool(step)
        take(spot, props, step)

    # Too few: low walls built in front of open ground, each hiding no soldier, in no one's way and off
    # the points already taken.
    taken = [(m["position"][0], m["position"][2]) for m in markers]
    for _ in range(COVER_WALL_TRIES):
        if len(firing) >= COVER_MIN:
            break
        x, z = num(rng.uniform(-ZONE + 3, ZONE - 3)), num(rng.uniform(-ZONE + 3, ZONE - 3))
        u = toward_eye(x, z)
        back = COVER_WALL[2] / 2 + NAV_CLEARANCE
        behind = (x - u[0] * back, z - u[1] * back)
        hx, hz = rotated_half(COVER_WALL[0], COVER_WALL[2], math.degrees(math.atan2(u[0], u[1])))
        if not layout.free(Layout.rect(x, z, hx, hz)):
            continue
        wall = prim(f"cover_wall_{len(firing)}", "cube", (x, COVER_WALL[1] / 2, z), COVER_WALL,
                    rgba(0.62, 0.55, 0.4), rot=(0, round(math.degrees(math.atan2(u[0], u[1]))), 0))
        wall_boxes = sight.colliders(wall, prefab)
        if ((view and not view.fits(boxes=wall_boxes)) or not walks.boxes_fit(wall_boxes)
                or not all(nav_room([p]).clear_of(wall_boxes) for p in taken)):
            continue
        boxes += wall_boxes
        spot = blocker_behind(wall_boxes[0], behind, u, 0.0)
        if not spot:
            del boxes[-len(wall_boxes):]
            continue
        layout.claim(Layout.rect(x, z, hx, hz))
        bf.add(wall)
        if view:
            view.add(boxes=wall_boxes)
        walks.add(boxes=wall_boxes)
        take(spot, {"is_blocker": True, "is_pillar": False})
        taken.append(spot)
    if len(firing) < COVER_MIN:
        raise SystemExit(f"levelgen: level {n}: only {len(firing)} cover points")
    return markers, firing


def soldier_containers(routes, attacks, enemy_pos, cover, firing, wander):
    """On "dest_wand" the route per spawn index and the wander points; on "dest_pos" the cover points
    and the attack point per spawn index (also on "dest_pos_active")."""
    count = len(enemy_pos)
    route_table = [{"trasn": [ref(e["id"])] + [ref(r["id"]) for r in routes if r["id"].startswith(f"route_{i}_")]}
                   for i, e in enumerate(enemy_pos)]
    attack_lists = [{"trasn": [ref(a["id"])]} for a in attacks[:count]]
    return [
        obj("dest_wand", (0, 0, 0), tag="dest_wand", comps=[
            {"type": "array_class_of_trans", "class_of_trans_array": route_table},
            {"type": "position_distributor", "wandering_pos": wander}], children=routes),
        obj("dest_pos", (0, 0, 0), tag="dest_pos", comps=[
            {"type": "dest_positions", "dest_pos": firing, "array_class_of_trans": attack_lists}],
            children=attacks + cover),
        obj("dest_pos_active", (0, 0, 0), tag="dest_pos_active", comps=[
            {"type": "dest_positions", "dest_pos": [], "array_class_of_trans": attack_lists}]),
    ]


def environment(n, row, front):
    block = (n - 1) // 10
    variant = 0 if (n - 1) % 10 < 5 else 1
    bf = BATTLEFIELDS[block](n, variant)
    bf.landmarks()
    lay = bf.layout
    start, box, reach = front
    # Enemy places and wave spots are reserved before the clutter so they always find room; with a
    # `reach`, each must also keep its soldiers aimable from the gunship, and the clutter that follows
    # is left out where it would hide one. Nothing that stands may be in a soldier's way, nor clutter
    # where a soldier walks.
    view = sight.Sight(start[0], reach - REACH_MARGIN, GUNSHIP_ATTITUDE, AIM_PITCH) if reach else None
    place = Placer(n, lay, view, bf.objects)
    walks = Walkways(b for o in bf.objects for b in sight.colliders(o, prefab))

    def wave_at(k, kind, size, x, z):
        face = math.degrees(math.atan2(start[0][0] - x, start[0][2] - z))
        return obj(f"wave_{k}", (x, 0, z), (0, round(face), 0), oid=f"wave_{k}", active=False,
                   template=wave_name(kind, size))

    def wave_fits(make):
        def fits(x, z):
            chests, boxes = bringing(make(x, z))
            return walks.boxes_fit(boxes) and all(walks.room_fits(body_room([p]), boxes) for p in ground_spots(chests))
        return fits

    waves = []
    for k, (kind, size) in enumerate(row["wave_kinds"]):
        half = 9.5 if kind == "tower" else 6.5
        make = functools.partial(wave_at, k, kind, size)
        x, z = place.spot(f"wave {k} ({kind} {size})", half, ZONE - half + 2, lo=6, box=box,
                          probe=lambda x, z, _: bringing(make(x, z)), fits=wave_fits(make))
        waves.append(make(x, z))
        chests, boxes = bringing(waves[-1])
        place.keep((chests, boxes))
        walks.add(rooms=[body_room([p]) for p in ground_spots(chests)], boxes=boxes)

    def soldier_on(x, z, _=None):
        return [(num(x), sight.CHEST, num(z))], []  # judged as written, rounded

    def stands_clear(x, z):
        return walks.room_fits(body_room([(num(x), num(z))]))

    enemy_pos = []
    for i in range(max(8, len(row["level_elements"]) + 2)):
        x, z = place.spot(f"enemy position {i}", 0.8, ZONE - 3, lo=4, box=box, probe=soldier_on, fits=stands_clear)
        enemy_pos.append(obj(f"enemy_pos_{i}", (x, 0, z), (0, bf.rng.randrange(0, 360, 5), 0), oid=f"enemy_pos_{i}"))
        place.keep(soldier_on(x, z))

    barrels = BARREL in row["level_elements"]
    routes, attacks = soldier_routes(place, walks, enemy_pos, box, soldier_on, barrels)

    # A level's towers may stand on any of the three places, turned as the place is.
    def tower_at(x, z, ry):
        return bringing(obj("tower", (x, 0, z), (0, ry, 0), template="watchtower"))

    def tower_fits(x, z):
        return all(walks.boxes_fit(tower_at(x, z, t)[1]) for t in TOWER_TURNS)

    tower_pos = []
    for i in range(3):
        x, z = place.spot(f"tower position {i}", 2.2, ZONE - 4, lo=14, probe=tower_at if row["towers"] else None,
                          turns=TOWER_TURNS, fits=tower_fits if row["towers"] else None)
        ry = bf.rng.choice(TOWER_TURNS)
        tower_pos.append(obj(f"tower_pos_{i}", (x, 0, z), (0, ry, 0), oid=f"tower_pos_{i}"))
        if row["towers"]:
            place.keep(tower_at(x, z, ry))
            walks.add(boxes=tower_at(x, z, ry)[1])
    bf.sight = view
    bf.walks = walks
    bf.clutter()

    # The cover-seeking soldiers stroll between wander points and fight from cover, on the navigation
    # mesh; a barrel may stand on any enemy place.
    on_places = [b for o in enemy_pos for b in barrel_boxes(o)] if barrels else []
    cover, firing = cover_points(n, bf, walks, view, start[0], on_places)
    wander = [ref(r["id"]) for r in routes
              if nav_room([(r["position"][0], r["position"][2])]).clear_of(walks.boxes + on_places)]
    # Each of them holds a point no other holds, and asks for a new one before handing its own back.
    covers = row["level_elements"].count(SOLDIER_COVER)
    if covers and min(len(wander), len(firing)) <= covers:
        raise SystemExit(f"levelgen: level {n}: {len(wander)} wander and {len(firing)} firing points for "
                         f"{covers} cover-seeking soldiers")
    soldier_posts = soldier_containers(routes, attacks, enemy_pos, cover, firing, wander)

    s, (fog_lo, fog_hi), no_fog = bf.look()
    comps = [
        {"type": "array_start_pos",
         "array_enemy_pos": [ref(o["id"]) for o in enemy_pos],
         "level_elements": row["level_elements"],
         "player_start_pos": ref("player_start"),
         "is_static": row["is_static"],
         "should_not_fog": no_fog,
         "cameraPath": None,
         "gizmoToFollow": None},
        {"type": "Wave_manager",
         "enemyInTower": tpl("tower_soldier"),
         "enemyAttacking": tpl("soldier"),
         "wave": [ref(w["id"]) for w in waves],
         "tower": [tpl("watchtower")] * row["towers"],
         "tower_pos": [ref(o["id"]) for o in tower_pos]},
        {"type": "env_start_meta",
         "skyboxes": [{"top": s["top"], "horizon": s["horizon"], "bottom": s["bottom"]}],
         "ambient_color": [s["ambient"]],
         "Quads_materials": [""],
         "public_seq_array": [],
         "random_after_no": 0,
         "start_effects_type": 0,
         "fog_intial_value": num(fog_lo),
         "fog_final_value": num(fog_hi),
         "fog_value": 0},
        {"type": "AutoBlockerTag"},
        {"type": "env_component_toner"},
        # Only colliders make walkable ground: the horizon props are huge collider-less meshes.
        {"type": "NavMeshSurface", "use_meshes": False, "agent_radius": 1.2, "agent_height": 2.2,
         "cell_size": 0.5},
    ]
    markers = [
        obj("player_start", start[0], start[1], oid="player_start"),
        obj("enemy_positions", (0, 0, 0), children=enemy_pos),
        obj("tower_positions", (0, 0, 0), children=tower_pos),
    ] + soldier_posts
    scenery = obj("scenery", (0, 0, 0), children=bf.objects)
    root = obj(f"env_level_{n:02d}", (0, 0, 0), tag="env", oid="env", comps=comps,
               children=[scenery] + markers + [obj("waves", (0, 0, 0), children=waves)])
    return root, bf


def count_objects(o):
    return 1 + sum(count_objects(c) for c in o.get("children", []))


def build_all():
    """Returns {relative path: document} for every generated file."""
    files = {}

    def template(name, root):
        files[f"templates/{name}.json"] = {"objects": [root]}

    template("soldier", soldier_template())
    template("paratrooper", paratrooper_template())
    template("tower_soldier", tower_soldier_template())
    template("soldier_cover", soldier_cover_template())
    template("soldier_clip", soldier_clip_template())
    template("paratrooper_clip", soldier_clip_template(paratrooper=True))
    files.update(soldier_anim.files())
    template("humvee", humvee_template())
    template("heli", heli_template())
    template("humvee_wreck", humvee_wreck_template())
    template("watchtower", watchtower_template())
    template("barrel", barrel_template())

    rows = []
    wave_kinds = set()
    for n in range(1, LEVEL_COUNT + 1):
        row = level_row(n)
        wave_kinds.update(row["wave_kinds"])
        for front in battle_fronts(n):
            # A hovering second-mission gunship never moves: its point must keep every soldier in reach
            # and sight, checked as a circuit's points are.
            root, bf = environment(n, row, front)
            start, _, reach = front
            if n <= MISSION_LEVELS or not hovering(n):
                break
            if circuit.aimable_from(start[0], root, prefab, row["towers"] > 0, reach - circuit.REACH_MARGIN):
                break
        else:
            raise SystemExit(f"levelgen: level {n}: no hover point keeps every soldier in reach and sight")
        rifle = n <= MISSION_LEVELS
        if circuit.add_circuit(n, row, root, prefab, start[0], RIFLE_REACH - circuit.REACH_MARGIN if rifle else None):
            row["is_static"] = next(c for c in root["components"] if c["type"] == "array_start_pos")["is_static"] = True
        template(f"env_level_{n:02d}", root)
        scenery = count_objects(root["children"][0])
        rows.append({
            "level": n,
            "environment": f"env_level_{n:02d}",
            "battlefield": bf.name,
            "variant": bf.variant,
            "number_of_waves": row["number_of_waves"],
            "number_of_humvees": row["number_of_humvees"],
            "number_of_helis": row["number_of_helis"],
            "level_elements": row["level_elements"],
            "is_static": row["is_static"],
            "player_start": start[0],
            "should_not_fog": bf.look()[2],
            "towers": row["towers"],
            "waves": [wave_name(k, s) for k, s in row["wave_kinds"]],
            "soldiers_total": sum(soldiers_in(k, s) for k, s in row["wave_kinds"])
            + sum(row["level_elements"].count(k) for k in (SOLDIER, PARATROOPER, SOLDIER_COVER))
            + 2 * row["towers"],
            "scenery_objects": scenery,
        })
    for kind, size in sorted(wave_kinds):
        template(wave_name(kind, size), wave_template(kind, size))

    def per_level(key):
        values = [r[key] for r in rows]
        return [values[0]] + values

    prefabs = [tpl(p) for p in PREFABS]
    files["config/levels.json"] = {
        "levels": rows,
        "prefabs_enemy_objs": prefabs,
        "game_starter": {
            "prefabs_enemy_objs": prefabs,
            "env_array": [tpl(e) for e in per_level("environment")],
            "env_array_pos": [None] * (LEVEL_COUNT + 1),
        },
        "enemy_spawner": {
            "number_of_waves": per_level("number_of_waves"),
            "number_of_humvees": per_level("number_of_humvees"),
            "number_of_helis": per_level("number_of_helis"),
            "min_enemies": 2,
            "humvee_prefab": tpl("humvee"),
            "heli_prefab": tpl("heli"),
        },
        "spawn_points": SPAWN_POINTS,
        "player_start": {"position": PLAYER_START[0], "rotation": PLAYER_START[1]},
    }
    return files


# ---------------------------------------------------------------- structural checks


def check_structure(files):
    """Catches what the engine's loader would reject, before any component type is registered."""
    problems = []
    templates = {p[len("templates/"):-len(".json")] for p in files if p.startswith("templates/")}
    for name in sorted(set(SOLDIER_EFFECTS.values()) | set(CLIP_SOLDIER_EFFECTS.values()) | {ENEMY_BULLET} |
                       {BARREL_DEBRIS} | VEHICLE_EFFECTS):
        if (ROOT / "assets" / "templates" / f"{name}.json").is_file():
            templates.add(name)  # hand-written, not generated here

    def walk(o, path, ids, refs):
        if "id" in o:
            if o["id"] in ids:
                problems.append(f"{path}: duplicate id {o['id']}")
            ids.add(o["id"])
        if "template" in o and o["template"] not in templates:
            problems.append(f"{path}: unknown template {o['template']}")
        for ci, c in enumerate(o.get("components", [])):
            collect_refs(c, f"{path}.components[{ci}]", refs)
            for key in ("clips", "animations"):
                for k, clip in enumerate(c.get(key, [])):
                    if f"anim/{clip}.json" not in files and not (ROOT / "assets" / "anim" / f"{clip}.json").is_file():
                        problems.append(f"{path}.components[{ci}].{key}[{k}]: no clip file anim/{clip}.json")
        for i, c in enumerate(o.get("children", [])):
            walk(c, f"{path}.children[{i}]", ids, refs)

    def collect_refs(v, path, refs):
        if isinstance(v, dict):
            if "ref" in v:
                refs.append((path, v["ref"]))
            elif "template" in v and v["template"] not in templates:
                problems.append(f"{path}: unknown template {v['template']}")
            for k, x in v.items():
                collect_refs(x, f"{path}.{k}", refs)
        elif isinstance(v, list):
            for i, x in enumerate(v):
                collect_refs(x, f"{path}[{i}]", refs)

    for name, doc in files.items():
        if not name.startswith("templates/"):
            continue
        if len(doc["objects"]) != 1:
            problems.append(f"{name}: a template has exactly one root")
        ids, refs = set(), []
        walk(doc["objects"][0], f"{name}: objects[0]", ids, refs)
        problems += [f"{p}: reference to unknown id {r}" for p, r in refs if r not in ids]
    return problems


# ---------------------------------------------------------------- output


def dumps(v, indent=0):
    """JSON with short values kept on one line, so the files stay readable and diff well."""
    flat = json.dumps(v, separators=(", ", ": "))
    if len(flat) + indent <= 108 or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        items = [pad + dumps(x, indent + 2) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(x, indent + 2) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def render(files):
    return {name: dumps(doc) + "\n" for name, doc in files.items()}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=Path, default=ROOT / "assets", help="data folder to write into")
    ap.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    args = ap.parse_args(argv)

    files = build_all()
    problems = check_structure(files)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    texts = render(files)
    if args.check:
        stale = [n for n, t in texts.items()
                 if not (args.out / n).is_file() or (args.out / n).read_text(encoding="utf-8") != t]
        for n in stale:
            print(f"levelgen: {n} differs from a fresh run", file=sys.stderr)
        return 1 if stale else 0
    for name, text in texts.items():
        path = args.out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    print(f"levelgen: wrote {len(texts)} files under {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
