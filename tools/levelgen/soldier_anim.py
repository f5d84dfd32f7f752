"""The soldiers' keyframe clips and their two state-machine controllers.

The soldier is a flat rig: every body part is a direct child of the soldier's root (see
levelgen.soldier_parts), so a clip moves each part about its joint by keying both its position and its
rotation. A pose is a few joint angles (legs, arms, lean, head turn, crouch, fall); each clip samples
its pose function densely, so linear keys follow the arcs closely.

Controllers (assets/anim/controllers/NAME.json):
- "soldier": the route-walking soldier and its attack component. The movement and attack components
  wait for the states "idle_state", "hit_state", "hit_state_2", "first_reaction_state",
  "shooting_state" and "crouch_state" to begin and then to end, so each of those plays once and
  leaves through a short state of its own: a state is never re-entered while the parameter that led
  into it is still raised.
- "soldier_cover": the cover-seeking soldier on a navigation agent, driven by its own parameters and
  state tags ("look_here_there_tag", "idle_look_tag", "firing_stand_tag", "idle_for_pillar", "hit_tag").
"""
import math

FPS = 12  # samples per second of every clip

# Rest layout of the rig, as levelgen.soldier_parts builds it: (position, x rotation) per part.
REST = {
    "torso": ((0.0, 1.2, 0.0), 0.0),
    "head": ((0.0, 1.64, 0.0), 0.0),
    "helmet": ((0.0, 1.74, 0.0), 0.0),
    "leg_l": ((-0.12, 0.45, 0.0), 0.0),
    "leg_r": ((0.12, 0.45, 0.0), 0.0),
    "arm_l": ((-0.29, 1.2, 0.08), -25.0),
    "arm_r": ((0.29, 1.2, 0.08), -25.0),
    "rifle": ((0.16, 1.18, 0.36), 0.0),
    "fire_pos": ((0.16, 1.2, 0.76), 0.0),
}
LEG_SIZE = (0.17, 0.9, 0.2)
HIP_Y = 0.9
ARM_HALF = 0.28
UPPER = ["torso", "head", "helmet", "arm_l", "arm_r", "rifle", "fire_pos"]
# Rifle raised to the shoulder: its centre and the muzzle point in front of it.
RIFLE_AIM = (0.14, 1.42, 0.46)
# The muzzle flash under fire_pos. The attack components show and hide it; the cover-seeking soldier has
# none, so it stands shrunk out of sight and its firing clips grow it for each shot.
FLASH_PATH = "fire_pos/muzzle_flash"
FLASH_SIZE = (0.18, 0.18, 0.32)
FLASH_HIDDEN = (0.001, 0.001, 0.002)  # a speck inside the muzzle, not zero: its normals stay defined
FLASH_SECONDS = 0.06


def rot_x(v, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c)


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def about(point, pivot, deg):
    return add(pivot, rot_x(sub(point, pivot), deg))


def pose(leg_l=0.0, leg_r=0.0, arm_l=0.0, arm_r=0.0, lean=0.0, head_yaw=0.0, aim=0.0, recoil=0.0,
         crouch=0.0, fall=0.0, bob=0.0):
    """Part -> (position, euler rotation, scale or None) for the given joint angles (degrees; positive
    swings a limb backwards, negative forwards; `lean` tips the upper body forward about the hips,
    `fall` the whole body about its feet, negative backwards). `aim` (0..1) raises the rifle to the
    shoulder, `recoil` (0..1) kicks it back, `crouch` (0..1) folds the legs to half their height."""
    drop = 0.45 * crouch - bob
    hip_y = HIP_Y - drop
    leg_len = LEG_SIZE[1] * (1 - 0.5 * crouch)
    out = {}
    for side, swing in (("l", leg_l), ("r", leg_r)):
        x = REST["leg_" + side][0][0]
        hip = (x, hip_y, 0.0)
        centre = add(hip, rot_x((0.0, -leg_len / 2, 0.0), swing))
        out["leg_" + side] = (centre, swing, (LEG_SIZE[0], leg_len, LEG_SIZE[2]))

    arm_swing = {"l": arm_l - 60 * aim - 8 * recoil, "r": arm_r - 55 * aim - 10 * recoil}
    upper = {}
    for side in ("l", "r"):
        (rx, ry, rz), rest_rot = REST["arm_" + side]
        shoulder = sub((rx, ry, rz), rot_x((0.0, -ARM_HALF, 0.0), rest_rot))
        ang = rest_rot + arm_swing[side]
        upper["arm_" + side] = (add(shoulder, rot_x((0.0, -ARM_HALF, 0.0), ang)), ang)
    rifle = lerp(REST["rifle"][0], RIFLE_AIM, aim)
    rifle = (rifle[0], rifle[1], rifle[2] - 0.08 * recoil)
    upper["rifle"] = (rifle, 0.0)
    upper["fire_pos"] = (add(rifle, (0.0, 0.02, 0.4)), 0.0)
    for part in ("torso", "head", "helmet"):
        upper[part] = (REST[part][0], 0.0)
    hip = (0.0, HIP_Y, 0.0)
    for part, (p, r) in upper.items():
        p = about(p, hip, lean)
        out[part] = ((p[0], p[1] - drop, p[2]), r + lean, None)

    ground = (0.0, 0.0, 0.0)
    done = {}
    for part, (p, r, s) in out.items():
        yaw = head_yaw if part in ("head", "helmet") else 0.0
        done[part] = (about(p, ground, fall), (r + fall, yaw, 0.0), s)
    return done


def r3(v):
    return [round(float(x), 4) + 0.0 for x in v]


def flash_keys(length, shots):
    """Scale keys of the muzzle flash: out of sight but for FLASH_SECONDS from each shot (normalised
    times, after 0), switched at once rather than grown."""
    keys = [(0.0, FLASH_HIDDEN)]
    for u in shots:
        t = length * u
        keys += [(t, FLASH_HIDDEN), (t + 0.001, FLASH_SIZE), (t + FLASH_SECONDS, FLASH_SIZE),
                 (t + FLASH_SECONDS + 0.001, FLASH_HIDDEN)]
    keys.append((length, FLASH_HIDDEN))
    return [{"time": round(t, 4), "value": r3(v)} for t, v in keys]


def clip(name, length, wrap, fn, shots=()):
    """A clip whose pose at time t (seconds) is pose(**fn(t / length)); with `shots`, the muzzle flash
    lights at each."""
    n = max(2, int(round(length * FPS)))
    tracks = {part: {"path": part, "position": [], "rotation": []} for part in REST}
    for leg in ("leg_l", "leg_r"):
        tracks[leg]["scale"] = []
    for i in range(n + 1):
        t = length * i / n
        for part, (p, r, s) in pose(**fn(i / n)).items():
            tracks[part]["position"].append({"time": round(t, 4), "value": r3(p)})
            tracks[part]["rotation"].append({"time": round(t, 4), "value": r3(r)})
            if s is not None:
                tracks[part]["scale"].append({"time": round(t, 4), "value": r3(s)})
    if shots:
        tracks[FLASH_PATH] = {"path": FLASH_PATH, "scale": flash_keys(length, shots)}
    return {"name": name, "length": length, "wrap_mode": wrap, "tracks": list(tracks.values())}


def wave(u, cycles=1.0, phase=0.0):
    return math.sin(2 * math.pi * (u * cycles + phase))


def ease(u):
    u = min(1.0, max(0.0, u))
    return u * u * (3 - 2 * u)


def pulse(u, a, b):
    """0 before a, up to 1 and back to 0 at b (one smooth bump)."""
    if u <= a or u >= b:
        return 0.0
    return math.sin(math.pi * (u - a) / (b - a))


def burst_pose(u):
    return dict(aim=1.0, leg_r=-10, leg_l=6, recoil=max(pulse(u, 0, 0.3), pulse(u, 0.3, 0.6), pulse(u, 0.6, 0.9)))


# name: (length, wrap mode, pose function of the normalised time u in [0, 1])
CLIPS = {
    "soldier_idle": (1.0, "loop", lambda u: dict(arm_l=2 * wave(u), arm_r=-2 * wave(u), bob=0.01 * wave(u, 2))),
    "soldier_walk": (1.1, "loop", lambda u: dict(leg_l=24 * wave(u), leg_r=-24 * wave(u), arm_l=-14 * wave(u),
                                                  arm_r=14 * wave(u), bob=0.025 * abs(wave(u)))),
    "soldier_run": (0.8, "loop", lambda u: dict(leg_l=40 * wave(u), leg_r=-40 * wave(u), lean=14, aim=0.35,
                                                 arm_l=-8 * wave(u), arm_r=8 * wave(u), bob=0.05 * abs(wave(u)))),
    # Looks over one shoulder, then the other.
    "soldier_look": (2.4, "once", lambda u: dict(head_yaw=55 * wave(u), arm_l=3 * wave(u, 2))),
    # Startled: jerks back, turns the head, brings the rifle up.
    "soldier_alarmed": (1.0, "once", lambda u: dict(lean=-14 * pulse(u, 0, 0.5), head_yaw=30 * pulse(u, 0.1, 0.7),
                                                     aim=ease((u - 0.3) / 0.6), leg_r=-12 * pulse(u, 0, 0.4))),
    "soldier_hit": (0.4, "once", lambda u: dict(lean=-22 * pulse(u, 0, 1), arm_l=25 * pulse(u, 0, 0.8),
                                                 arm_r=20 * pulse(u, 0, 0.8), head_yaw=-15 * pulse(u, 0, 1))),
    # A short hold between waited states, so none of them is re-entered at once.
    "soldier_ready": (0.25, "once", lambda u: dict(aim=0.4)),
    "soldier_aim": (0.2, "loop", lambda u: dict(aim=1.0, leg_r=-10, leg_l=6)),
    # The clip-list soldier's firing loop: one shot per pass.
    "soldier_fire": (1.0, "loop", lambda u: dict(aim=1.0, leg_r=-10, leg_l=6, recoil=pulse(u, 0, 0.25))),
    # One burst pass of the state-machine soldier: the rifle kicks back three times.
    "soldier_burst": (0.5, "once", lambda u: burst_pose(u)),
    "soldier_crouch": (0.6, "once", lambda u: dict(crouch=ease(u), leg_l=-20 * ease(u), leg_r=-28 * ease(u),
                                                    lean=12 * ease(u), aim=0.5)),
    "soldier_crouch_hold": (1.0, "loop", lambda u: dict(crouch=1, leg_l=-20, leg_r=-28, lean=12, aim=0.5,
                                                         bob=0.01 * wave(u))),
    "soldier_idle_look": (2.0, "once", lambda u: dict(head_yaw=-35 * pulse(u, 0, 1), lean=6 * pulse(u, 0.2, 0.8))),
    "soldier_death": (1.2, "clamp_forever", lambda u: dict(fall=-86 * ease(u) ** 1.6, arm_l=40 * ease(u),
                                                            arm_r=30 * ease(u), leg_l=-10 * ease(u))),
    "soldier_blast_death": (1.5, "clamp_forever", lambda u: dict(fall=-88 * ease(u * 1.3) ** 1.3,
                                                                  arm_l=70 * pulse(u, 0, 0.8), arm_r=60 * pulse(u, 0, 0.8),
                                                                  leg_l=25 * pulse(u, 0, 0.7), leg_r=-25 * pulse(u, 0, 0.7))),
    "soldier_parachute": (2.0, "loop", lambda u: dict(leg_l=8 * wave(u), leg_r=-8 * wave(u, 1, 0.25),
                                                       arm_l=-150, arm_r=-150)),
}
# The cover-seeking soldier's firing stands, with the flash lit at each kick of the rifle: (length, wrap
# mode, pose function, shots).
FIRING_CLIPS = {
    # Rises over its cover, fires twice, ducks again.
    "soldier_crouch_fire": (0.6, "once", lambda u: dict(crouch=1, leg_l=-20, leg_r=-28, lean=4, aim=1.0,
                                                         recoil=max(pulse(u, 0.1, 0.35), pulse(u, 0.4, 0.65))),
                            (0.1, 0.4)),
    "soldier_pillar_fire": (0.5, "once", burst_pose, (0.02, 0.3, 0.6)),
}


# ---------------------------------------------------------------- controllers


def param(name, kind="bool"):
    return {"name": name, "type": kind, "default": 0.0 if kind == "float" else False}


def state(name, clip_name, tag=None, loop=None):
    s = {"name": name, "clip": clip_name}
    if tag:
        s["tag"] = tag
    if loop is not None:
        s["loop"] = loop
    return s


def when(*conds):
    """Conditions from "name" (bool true), "!name" (bool false), ("name", ">", x) / ("name", "<", x)."""
    out = []
    for c in conds:
        if isinstance(c, tuple):
            out.append({"parameter": c[0], "mode": {">": "greater", "<": "less"}[c[1]], "threshold": c[2]})
        elif c.startswith("!"):
            out.append({"parameter": c[1:], "mode": "if_not"})
        else:
            out.append({"parameter": c, "mode": "if"})
    return out


def go(src, dst, *conds, exit_time=None, duration=0.2):
    t = {"from": src, "to": dst, "conditions": when(*conds), "duration": duration}
    if exit_time is not None:
        t["has_exit_time"] = True
        t["exit_time"] = exit_time
    return t


WALKING = ("mover_speed", ">", 0.15)
IDLING = ("mover_speed", "<", 0.15)


def soldier_controller():
    params = [param("mover_speed", "float"), param("rand_idle", "float"), param("being_hit"), param("being_react"),
              param("rand_reaction", "float"), param("running"), param("rand_running", "float"), param("hide"),
              param("attack"), param("shoot"), param("one_farme")]
    states = [
        state("stand", "soldier_idle"),
        state("walk", "soldier_walk"),
        state("idle_state", "soldier_look"),
        state("hit_state", "soldier_hit", tag="hit_tag"),
        state("hit_state_2", "soldier_hit", tag="hit_tag"),
        state("hit_recover", "soldier_ready"),
        state("first_reaction_state", "soldier_alarmed"),
        state("alert", "soldier_ready"),
        state("run", "soldier_run"),
        state("shooting_state", "soldier_burst"),
        state("aim", "soldier_aim"),
        state("crouch_state", "soldier_crouch"),
        state("crouch_hold", "soldier_crouch_hold"),
    ]
    t = [
        # before the alarm
        go("stand", "hit_state_2", "being_hit", IDLING),
        go("stand", "hit_state", "being_hit"),
        go("stand", "first_reaction_state", "being_react"),
        go("stand", "shooting_state", "shoot"),
        go("stand", "run", "running", "!hide"),
        go("stand", "walk", WALKING, "!running"),
        go("walk", "hit_state", "being_hit", duration=0.1),
        go("walk", "first_reaction_state", "being_react"),
        go("walk", "run", "running"),
        go("walk", "idle_state", IDLING, duration=0.3),
        go("idle_state", "hit_state_2", "being_hit", duration=0.1),
        go("idle_state", "run", "running"),
        go("idle_state", "stand", exit_time=1.0, duration=0.2),
        go("hit_state", "hit_recover", exit_time=1.0, duration=0.1),
        go("hit_state_2", "hit_recover", exit_time=1.0, duration=0.1),
        go("hit_recover", "stand", exit_time=1.0, duration=0.1),
        go("first_reaction_state", "alert", exit_time=1.0, duration=0.1),
        go("alert", "stand", exit_time=1.0, duration=0.1),
        # the attack
        go("run", "hit_state", "being_hit", duration=0.1),
        go("run", "shooting_state", "shoot"),
        go("run", "stand", "!running"),
        go("shooting_state", "aim", exit_time=1.0, duration=0.05),
        go("aim", "crouch_state", "!shoot", duration=0.15),
        go("aim", "shooting_state", "shoot", exit_time=1.0, duration=0.05),
        go("crouch_state", "crouch_hold", exit_time=1.0, duration=0.1),
        go("crouch_hold", "shooting_state", "shoot", duration=0.2),
        go("crouch_hold", "run", "running", "!hide", duration=0.25),
    ]
    return {"parameters": params, "states": states, "default_state": "stand", "transitions": t}


def cover_controller():
    names = ["idle_look", "look_here_there", "scared_run", "after_fire_simple_run", "crouch", "one_frame",
             "idle_pillar", "after_pillar_run", "start_fire_for_pillar", "being_hit"]
    params = [param(n) for n in names]
    states = [
        state("walk", "soldier_walk"),
        state("look_here_there", "soldier_look", tag="look_here_there_tag"),
        state("idle_look", "soldier_idle_look", tag="idle_look_tag"),
        state("ready", "soldier_ready"),
        state("run", "soldier_run"),
        state("stand_aim", "soldier_aim"),
        state("crouch_fire", "soldier_crouch_fire", tag="firing_stand_tag"),
        state("crouch_hold", "soldier_crouch_hold"),
        state("pillar_idle", "soldier_idle", tag="idle_for_pillar"),
        state("pillar_fire", "soldier_pillar_fire", tag="firing_stand_tag"),
        state("pillar_aim", "soldier_aim"),
        state("hit", "soldier_hit", tag="hit_tag"),
    ]
    running = ["scared_run", "after_fire_simple_run", "after_pillar_run"]
    t = [go("any", "hit", "being_hit", duration=0.1), go("hit", "ready", exit_time=1.0, duration=0.1)]
    t += [go("walk", "run", r) for r in running]
    t += [
        go("walk", "look_here_there", "look_here_there", duration=0.3),
        go("walk", "idle_look", "idle_look", duration=0.3),
        go("look_here_there", "ready", exit_time=1.0, duration=0.1),
        go("idle_look", "ready", exit_time=1.0, duration=0.1),
        go("ready", "walk", exit_time=1.0, duration=0.2),
        # firing points
        go("run", "crouch_fire", "crouch", "one_frame"),
        # "idle_pillar" stays raised after a second pillar (it is lowered only when stepping out), so
        # the wait there is entered only on arrival, with every running parameter down.
        go("run", "pillar_idle", "idle_pillar", "!scared_run", "!after_fire_simple_run"),
        go("run", "pillar_fire", "start_fire_for_pillar", "one_frame"),
        go("run", "stand_aim", "!scared_run", "!after_fire_simple_run", "!after_pillar_run", duration=0.25),
        go("stand_aim", "crouch_fire", "crouch", "one_frame"),
        go("stand_aim", "pillar_idle", "idle_pillar", "!scared_run", "!after_fire_simple_run"),
        go("stand_aim", "pillar_fire", "start_fire_for_pillar", "one_frame"),
        go("crouch_fire", "crouch_hold", exit_time=1.0, duration=0.1),
        go("crouch_hold", "crouch_fire", "crouch", "one_frame", exit_time=0.3),
        # stepping out from a pillar, firing there
        go("pillar_fire", "pillar_aim", exit_time=1.0, duration=0.05),
        go("pillar_aim", "pillar_fire", "start_fire_for_pillar", "one_frame", exit_time=1.0, duration=0.05),
    ]
    leaving = ("pillar_idle", "crouch_hold", "pillar_aim", "stand_aim", "ready")
    t += [go(s, "run", r) for s in leaving for r in running]
    t += [go("ready", "walk", exit_time=1.0)]
    return {"parameters": params, "states": states, "default_state": "walk", "transitions": t}


def files():
    """{relative path under assets: document} for every clip and controller."""
    out = {f"anim/{name}.json": clip(name, length, wrap, fn) for name, (length, wrap, fn) in CLIPS.items()}
    out.update({f"anim/{name}.json": clip(name, length, wrap, fn, shots)
                for name, (length, wrap, fn, shots) in FIRING_CLIPS.items()})
    out["anim/controllers/soldier.json"] = soldier_controller()
    out["anim/controllers/soldier_cover.json"] = cover_controller()
    return out
