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
        self.world = world
        self.to_local = inverse(world)
        self.lo = [c[k] - half[k] for k in range(3)]
        self.hi = [c[k] + half[k] for k in range(3)]
        self.corners = [apply(world, (x, y, z)) for x in (self.lo[0], self.hi[0]) for y in (self.lo[1], self.hi[1])
                        for z in (self.lo[2], self.hi[2])]
        self.world_lo = [min(p[k] for p in self.corners) for k in range(3)]
        self.world_hi = [max(p[k] for p in self.corners) for k in range(3)]

    def cuts(self, p0, p1):
        """Whether the segment p0-p1 passes through the box (slab test in the box's space)."""
        if any(max(p0[k], p1[k]) < self.world_lo[k] or min(p0[k], p1[k]) > self.world_hi[k] for k in range(3)):
            return False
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


def _placed(env, resolve, manned_towers):
    """(ids, the env's components by type, the waves and, with `manned_towers`, a tower on every tower
    place) of a generated environment."""
    ids = {o["id"]: o for o, _ in expand(env, resolve) if "id" in o}
    comp = {c["type"]: c for c in env.get("components", [])}
    waves = comp["Wave_manager"]
    placed = [ids[r["ref"]] for r in waves["wave"]]
    if manned_towers:
        placed += [dict(ids[r["ref"]], template="watchtower", id=None) for r in waves["tower_pos"]]
    return ids, comp, placed


def battlefield_colliders(env, resolve, manned_towers):
    """Every collider standing on a generated battlefield: the scenery's, the waves' own structures'
    and, with `manned_towers`, a tower's on every tower place."""
    _, _, placed = _placed(env, resolve, manned_towers)
    scenery = next(c for c in env["children"] if c["name"] == "scenery")
    return colliders(scenery, resolve) + [b for o in placed for b in colliders(o, resolve)]


def battle_view(env, resolve, manned_towers):
    """What the gunship faces when a generated environment starts: (eye, soldier chests, colliders).

    The soldiers are the first enemies on every enemy place (any place may get one), every wave's
    soldiers and, with `manned_towers`, the guards of a tower on every tower place; the colliders are
    those of `battlefield_colliders`."""
    ids, comp, placed = _placed(env, resolve, manned_towers)
    start = comp["array_start_pos"]
    eye = tuple(ids[start["player_start_pos"]["ref"]]["position"])
    chests = []
    for r in start["array_enemy_pos"]:
        x, y, z = ids[r["ref"]]["position"]
        chests.append((x, y + CHEST, z))
    for o in placed:
        chests += soldier_chests(o, resolve)
    return eye, chests, battlefield_colliders(env, resolve, manned_towers)


# ---------------------------------------------------------------- room to walk


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def hull(points):
    """Convex hull (counter-clockwise, no repeats) of (x, z) points; one or two points stay as given."""
    pts = sorted(set((float(x), float(z)) for x, z in points))
    if len(pts) < 3:
        return pts

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and turn(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and turn(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


class Room:
    """Where a soldier's body can be while it moves between ground points (x, z): their convex hull
    widened by `radius` to each side (as a square, so a round body fits inside), from `low` to `high`
    above the ground. Every straight walk between two of the points, or from anywhere between them to
    another, stays inside. `low` is the step a walker may pass over."""

    UP = (0.0, 1.0, 0.0)

    def __init__(self, points, radius, low, high):
        r = radius
        self.outline = hull((x + dx, z + dz) for x, z in points for dx in (-r, r) for dz in (-r, r))
        self.verts = [(x, y, z) for x, z in self.outline for y in (low, high)]
        ring = zip(self.outline, self.outline[1:] + self.outline[:1])
        self.edges = [(b[0] - a[0], 0.0, b[1] - a[1]) for a, b in ring]
        xs, zs = [p[0] for p in self.outline], [p[1] for p in self.outline]
        self.lo, self.hi = (min(xs), low, min(zs)), (max(xs), high, max(zs))

    def cut_by(self, box):
        """Whether the collider reaches into the room (separating axes of a convex prism and a box)."""
        if any(box.world_hi[k] < self.lo[k] or box.world_lo[k] > self.hi[k] for k in range(3)):
            return False
        cols = [tuple(box.world[i][k] for i in range(3)) for k in range(3)]
        corners = box.corners
        axes = [_cross(cols[1], cols[2]), _cross(cols[2], cols[0]), _cross(cols[0], cols[1]), self.UP]
        axes += [_cross(e, self.UP) for e in self.edges]
        axes += [_cross(c, d) for c in cols for d in self.edges + [self.UP]]
        for axis in axes:
            if _dot(axis, axis) < 1e-12:
                continue
            a = [_dot(axis, v) for v in self.verts]
            b = [_dot(axis, v) for v in corners]
            if max(a) < min(b) or max(b) < min(a):
                return False
        return True

    def clear_of(self, boxes):
        return not any(self.cut_by(b) for b in boxes)
