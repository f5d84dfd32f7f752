"""Reach and line of sight from the gunship over generated objects.

Objects are the generator's dicts ("position", "rotation" in degrees, "scale", "components",
"children", "template"). Transforms follow the engine: rotation = yaw * pitch * roll (about Y, X,
then Z), a child's matrix is its parent's times its own translate * rotate * scale. Colliders are
tested as boxes in their own space, so a sphere or capsule counts as its bounding box: a sight line
that passes is clear, one that is refused may have grazed a round shape.
"""
import math

CHEST = 1.2  # height of a soldier's chest above its feet: where a player (and the bot) aims

IDENTITY = ((1.0, 0.0, 0.0, 0.0), (0.0, 1.0, 0.0, 0.0), (0.0, 0.0, 1.0, 0.0))


def _mul3(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def rotation(deg):
    x, y, z = (math.radians(d) for d in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return _mul3(ry, _mul3(rx, rz))


def trs(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    r = rotation(rot)
    return tuple(tuple(r[i][j] * scale[j] for j in range(3)) + (float(pos[i]),) for i in range(3))


def compose(parent, child):
    m3 = _mul3([row[:3] for row in parent], [row[:3] for row in child])
    t = apply(parent, [row[3] for row in child])
    return tuple(m3[i] + (t[i],) for i in range(3))


def apply(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def inverse(m):
    (a, b, c), (d, e, f), (g, h, i) = (row[:3] for row in m)
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    inv = ((e * i - f * h, c * h - b * i, b * f - c * e),
           (f * g - d * i, a * i - c * g, c * d - a * f),
           (d * h - e * g, b * g - a * h, a * e - b * d))
    inv = tuple(tuple(v / det for v in row) for row in inv)
    t = [row[3] for row in m]
    return tuple(inv[r] + (-sum(inv[r][k] * t[k] for k in range(3)),) for r in range(3))


def local(o):
    return trs(o.get("position", (0, 0, 0)), o.get("rotation", (0, 0, 0)), o.get("scale", (1, 1, 1)))


def _half_extents(comp):
    kind = comp["type"]
    if kind == "BoxCollider":
        return [s / 2 for s in comp.get("size", (1, 1, 1))]
    if kind == "SphereCollider":
        return [comp.get("radius", 0.5)] * 3
    if kind == "CapsuleCollider":
        r = comp.get("radius", 0.5)
        half = [r, r, r]
        half[comp.get("direction", 1)] = max(r, comp.get("height", 2.0) / 2)
        return half
    return None  # mesh colliders are removed when a level starts


class Box:
    """One collider: the box [lo, hi] in the space that `to_local` maps world points into."""

    def __init__(self, world, comp):
        c = comp.get("center", (0, 0, 0))
        half = _half_extents(comp)
        self.to_local = inverse(world)
        self.lo = [c[k] - half[k] for k in range(3)]
        self.hi = [c[k] + half[k] for k in range(3)]

    def cuts(self, p0, p1):
        """Whether the segment p0-p1 passes through the box (slab test in the box's space)."""
        a, b = apply(self.to_local, p0), apply(self.to_local, p1)
        t0, t1 = 0.0, 1.0
        for k in range(3):
            d = b[k] - a[k]
            if abs(d) < 1e-12:
                if a[k] < self.lo[k] or a[k] > self.hi[k]:
                    return False
                continue
            u, v = (self.lo[k] - a[k]) / d, (self.hi[k] - a[k]) / d
            t0, t1 = max(t0, min(u, v)), min(t1, max(u, v))
            if t0 > t1:
                return False
        return True


def expand(o, resolve, parent=IDENTITY):
    """Yields (object, world matrix) for `o` and everything below it, a template reference standing
    for the template's root (its own transform and name win). Soldiers are yielded, not entered."""
    if "template" in o:
        root = resolve(o["template"])
        o = dict(root, **{k: v for k, v in o.items() if k != "template"})
        o["children"] = root.get("children", [])
        o["components"] = root.get("components", [])
    m = compose(parent, local(o))
    yield o, m
    if o.get("tag") == "enemy_soldier":
        return
    for c in o.get("children", []):
        yield from expand(c, resolve, m)


def colliders(o, resolve, parent=IDENTITY):
    """Every collider in `o` except the soldiers' own bodies."""
    boxes = []
    for node, m in expand(o, resolve, parent):
        if node.get("tag") == "enemy_soldier":
            continue
        boxes += [Box(m, c) for c in node.get("components", []) if _half_extents(c)]
    return boxes


def soldier_chests(o, resolve, parent=IDENTITY):
    return [apply(m, (0, CHEST, 0)) for node, m in expand(o, resolve, parent) if node.get("tag") == "enemy_soldier"]


class Sight:
    """The sight lines from one eye to every soldier placed so far, and the colliders that may block
    them. A placement fits when its soldiers can be aimed at (in reach, and no further above or below
    the eye's own attitude than the view turns), its lines are clear of every collider and its
    colliders cross no line."""

    def __init__(self, eye, reach, attitude=(0, 0, 0), max_pitch=90.0):
        self.eye = tuple(eye)
        self.reach = reach
        self.frame = rotation(attitude)
        self.max_pitch = max_pitch
        self.targets = []
        self.boxes = []

    def pitch(self, p):
        """Degrees above (+) or below (-) the eye's attitude at which p is seen."""
        d = [p[k] - self.eye[k] for k in range(3)]
        up = sum(self.frame[k][1] * d[k] for k in range(3))  # the attitude's up axis, a column
        return math.degrees(math.asin(max(-1.0, min(1.0, up / math.hypot(*d)))))

    def in_reach(self, p):
        return math.dist(self.eye, p) <= self.reach and abs(self.pitch(p)) <= self.max_pitch

    def fits(self, targets=(), boxes=()):
        if not all(self.in_reach(t) for t in targets):
            return False
        blockers = self.boxes + list(boxes)
        if any(b.cuts(self.eye, t) for t in targets for b in blockers):
            return False
        return not any(b.cuts(self.eye, t) for t in self.targets for b in boxes)

    def add(self, targets=(), boxes=()):
        self.targets += list(targets)
        self.boxes += list(boxes)


def battle_view(env, resolve, manned_towers):
    """What the gunship faces when a generated environment starts: (eye, soldier chests, colliders).

    The soldiers are the first enemies on every enemy place (any place may get one), every wave's
    soldiers and, with `manned_towers`, the guards of a tower on every tower place; the colliders are
    the scenery's, the waves' own structures' and those towers'."""
    ids = {o["id"]: o for o, _ in expand(env, resolve) if "id" in o}
    comp = {c["type"]: c for c in env.get("components", [])}
    start, waves = comp["array_start_pos"], comp["Wave_manager"]
    eye = tuple(ids[start["player_start_pos"]["ref"]]["position"])
    chests, boxes = [], []
    scenery = next(c for c in env["children"] if c["name"] == "scenery")
    boxes += colliders(scenery, resolve)
    for r in start["array_enemy_pos"]:
        x, y, z = ids[r["ref"]]["position"]
        chests.append((x, y + CHEST, z))
    placed = [ids[r["ref"]] for r in waves["wave"]]
    if manned_towers:
        placed += [dict(ids[r["ref"]], template="watchtower", id=None) for r in waves["tower_pos"]]
    for o in placed:
        chests += soldier_chests(o, resolve)
        boxes += colliders(o, resolve)
    return eye, chests, boxes
