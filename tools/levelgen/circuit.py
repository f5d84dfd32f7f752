"""The gunship's waypoint circuit over each generated battlefield.

The gunship flies straight from waypoint to waypoint (entry 0, the container at the start point, is
never flown to), turning its heading gradually; only its body leans into turns, so the view's attitude
stays level. On the first mission every soldier must stay aimable with the automatic rifle from wherever the gunship is, so
a circuit is kept only when every point along it (the legs, and the chords the gunship cuts when it
turns early within the arrival radius) keeps every soldier and every firing point in reach, within the
view's up-and-down limit, and in clear sight. A level whose battlefield leaves no such
circuit gets the hovering gunship instead.
"""
import functools
import math

import sight

VIEW_PITCH = 40.0  # how far the view turns up or down from the gunship's attitude, which stays level
ARRIVAL = 0.5  # the gunship turns for its next waypoint within this distance (bird_flight.arrival_radius)
STEP = 1.0  # metres between checked points along a leg
MIN_LEG = 3.0
REACH_MARGIN = 1.0  # the rifle's reach less this, for a soldier that sways
FIRST_SPEEDS = (2.0, 1.5, 2.0, 2.5)  # per waypoint, metres a second, first mission
LATER_SPEEDS = (6.0, 5.0, 4.0, 5.0, 6.0, 5.0, 4.0, 5.0)
ALERT_POINT = 2  # arriving here alarms every soldier
BOAT_LEVELS = (12, 14)  # harbour levels whose gunship follows the boat lane
# Diamonds tried on the first mission, widest first: (half width, half depth). The start is the best
# placed point, at the edge of the rifle's reach, so each diamond has the start as its south corner and
# lies north of it (towards the battle), then shifted sideways. Every leg is longer than the arrival
# radius many times over (MIN_LEG), so the gunship really flies each one.
FIRST_SHAPES = ((6.0, 6.0), (5.0, 5.0), (6.0, 4.0), (4.0, 4.0), (5.0, 3.0), (3.0, 5.0), (4.0, 3.0), (3.0, 3.0),
                (2.5, 2.5), (2.2, 2.2))
FIRST_SHIFTS = (0.0, 1.5, -1.5, 3.0, -3.0)
LATER_CENTRE, LATER_SHAPE = (0.0, -70.0), (25.0, 8.0)


def ellipse(centre, y, shape, count):
    """Points around an ellipse, counter-clockwise seen from above (+x right, +z north), from the south."""
    (cx, cz), (a, b) = centre, shape
    pts = []
    for i in range(count):
        t = -math.pi / 2 + 2 * math.pi * i / count
        pts.append((round(cx + a * math.cos(t), 2), y, round(cz + b * math.sin(t), 2)))
    return pts


def flown(start, points, step=STEP):
    """Every place the gunship may be on its first leg and its laps: the legs and the early-turn chords."""
    legs = [(start, points[0])] + [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
    for i in range(len(points)):
        prev, here, nxt = points[i - 1] if i else start, points[i], points[(i + 1) % len(points)]
        d = math.dist(prev, here)
        if d > 1e-6:
            cut = min(ARRIVAL, d)
            legs.append((tuple(here[k] + (prev[k] - here[k]) * cut / d for k in range(3)), nxt))
    for a, b in legs:
        n = max(1, math.ceil(math.dist(a, b) / step))
        for j in range(n + 1):
            yield tuple(round(a[k] + (b[k] - a[k]) * j / n, 3) for k in range(3))


class Aim:
    """Whether every target is aimable with the rifle from an eye, remembered per eye."""

    def __init__(self, targets, boxes, reach):
        self.targets, self.boxes, self.reach = list(targets), boxes, reach
        self.limit = VIEW_PITCH
        self.first = 0  # the target that failed last is tried first

    @functools.lru_cache(maxsize=None)
    def ok(self, eye):
        order = self.targets[self.first:] + self.targets[:self.first]
        view = sight.Sight(eye, self.reach)
        for i, t in enumerate(order):
            if (math.dist(eye, t) > self.reach or abs(view.pitch(t)) > self.limit
                    or any(b.cuts(eye, t) for b in self.boxes)):
                self.first = (self.first + i) % len(self.targets)
                return False
        return True


def diamond(south, shape):
    """East, north, west and south corners of a diamond whose south corner is `south`."""
    (x, y, z), (a, b) = south, shape
    return [(x + a, y, z + b), (x, y, z + 2 * b), (x - a, y, z + b), (x, y, z)]


def first_mission_circuit(start, aim):
    for shape in FIRST_SHAPES:
        for dx in FIRST_SHIFTS:
            pts = diamond((start[0] + dx, start[1], start[2]), shape)
            if all(aim.ok(p) for p in flown(start, pts)):
                return pts
    return None


def waypoint(i, at, speed, alert=False, interjection=False, duck=False):
    return {"name": f"waypoint_{i}", "position": list(at), "components": [
        {"type": "speed_giver", "speed": speed, "interjection_point": interjection, "can_alert": alert,
         "can_fail_level": False, "xTemp": 0, "duck_point": duck}]}


def container(tag, points, speeds, duck_at=None):
    last = len(points)
    children = [waypoint(i + 1, p, speeds[i], alert=i + 1 == ALERT_POINT, interjection=i + 1 == last,
                         duck=i + 1 == duck_at) for i, p in enumerate(points)]
    return {"name": tag, "tag": tag, "position": [0, 0, 0], "children": children}


def _walk(o):
    yield o
    for c in o.get("children", []):
        yield from _walk(c)


def _component(o, kind):
    return next((c for c in o.get("components", []) if c["type"] == kind), None)


def aim_targets(root, resolve, manned_towers):
    """(chests to keep aimable, colliders): every soldier that can appear (on each enemy place, in each
    wave, on a tower at each tower place) and each soldier's attack point, where it stands to fire.
    Their walks between may pass behind cover; that is what cover is for."""
    _, chests, boxes = sight.battle_view(root, resolve, manned_towers)
    ids = {o["id"]: o for o in _walk(root) if "id" in o}
    tagged = {c.get("tag"): c for c in root["children"]}
    spots = []
    if "dest_pos" in tagged:
        for t in _component(tagged["dest_pos"], "dest_positions")["array_class_of_trans"]:
            spots += [r["ref"] for r in t["trasn"]]
    chests = list(chests) + [(ids[i]["position"][0], sight.CHEST, ids[i]["position"][2]) for i in spots]
    return list(dict.fromkeys(chests)), boxes


def aimable_from(eye, root, resolve, manned_towers, reach):
    """Whether every soldier that can appear and every attack point is in reach and clear sight of a
    gunship holding still at `eye`: the check each point of a circuit passes."""
    targets, boxes = aim_targets(root, resolve, manned_towers)
    return Aim(targets, boxes, reach).ok(tuple(eye))


def add_circuit(n, row, root, resolve, start, rifle_reach=None):
    """Gives the battlefield its circuit; returns whether the gunship must hover instead."""
    tag = "boat_wandering_pos" if n in BOAT_LEVELS else "heli_wandering_pos"
    if rifle_reach is None:
        pts = ellipse(LATER_CENTRE, start[1], LATER_SHAPE, len(LATER_SPEEDS))
        root["children"].append(container(tag, pts, LATER_SPEEDS, duck_at=len(LATER_SPEEDS) // 2 + 1))
        return False
    targets, boxes = aim_targets(root, resolve, row["towers"] > 0)
    pts = first_mission_circuit(tuple(start), Aim(targets, boxes, rifle_reach))
    if pts is None:
        return True
    root["children"].append(container(tag, pts, FIRST_SPEEDS))
    return False
