#!/usr/bin/env python3
"""Checks the generated content against the rules the game relies on.

Run: python3 tools/levelgen/test_levelgen.py
"""
import math
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import levelgen  # noqa: E402
import sight  # noqa: E402

RIFLE_RANGE = 50.0  # the starter automatic rifle's reach from the camera
AIM_PITCH = 40.0  # how far the view turns up or down from the gunship's attitude


def walk(o):
    yield o
    for c in o.get("children", []):
        yield from walk(c)


def component(o, type_name):
    return next((c for c in o.get("components", []) if c["type"] == type_name), None)


def walk_components(o):
    for x in walk(o):
        yield from x.get("components", [])


def by_id(root):
    return {o["id"]: o for o in walk(root) if "id" in o}


class Generated(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = levelgen.build_all()
        cls.table = cls.files["config/levels.json"]
        cls.rows = cls.table["levels"]

    def env(self, n):
        return self.files[f"templates/env_level_{n:02d}.json"]["objects"][0]

    def test_a_second_run_is_byte_identical(self):
        self.assertEqual(levelgen.render(self.files), levelgen.render(levelgen.build_all()))

    def test_committed_files_match_a_fresh_run(self):
        out = levelgen.ROOT / "assets"
        texts = levelgen.render(self.files)
        stale = [n for n, t in texts.items() if not (out / n).is_file() or (out / n).read_text() != t]
        self.assertEqual(stale, [], "run tools/levelgen/levelgen.py and commit its output")

    def test_structure_is_loadable(self):
        self.assertEqual(levelgen.check_structure(self.files), [])

    def test_tables_cover_every_level_with_slot_zero_unused(self):
        sp = self.table["enemy_spawner"]
        gs = self.table["game_starter"]
        for key in ("number_of_waves", "number_of_humvees", "number_of_helis"):
            self.assertEqual(len(sp[key]), levelgen.LEVEL_COUNT + 1, key)
            self.assertEqual(sp[key][1:], [r[key] for r in self.rows], key)
        self.assertEqual(len(gs["env_array"]), levelgen.LEVEL_COUNT + 1)
        self.assertEqual(gs["env_array"][40], {"template": "env_level_40"})

    def test_difficulty_rises_from_a_few_soldiers_to_a_full_assault(self):
        first, last = self.rows[0], self.rows[-1]
        self.assertEqual((first["number_of_humvees"], first["number_of_helis"]), (0, 0))
        self.assertLessEqual(first["soldiers_total"], 6)
        self.assertGreaterEqual(last["number_of_humvees"], 4)
        self.assertGreaterEqual(last["number_of_helis"], 3)
        self.assertGreaterEqual(last["soldiers_total"], 60)
        for key in ("number_of_waves", "number_of_humvees", "number_of_helis", "soldiers_total"):
            values = [r[key] for r in self.rows]
            self.assertEqual(values, sorted(values), f"{key} falls somewhere")

    def test_each_env_matches_its_row_and_places_its_first_enemies_apart(self):
        for row in self.rows:
            root = self.env(row["level"])
            ids = by_id(root)
            start = component(root, "array_start_pos")
            waves = component(root, "Wave_manager")
            with self.subTest(level=row["level"]):
                self.assertEqual(root["tag"], "env")
                self.assertEqual(start["level_elements"], row["level_elements"])
                self.assertGreaterEqual(len(start["array_enemy_pos"]), len(row["level_elements"]))
                self.assertEqual(len(waves["wave"]), row["number_of_waves"])
                self.assertEqual(len(waves["tower_pos"]), 3)
                for w in waves["wave"]:
                    self.assertIs(ids[w["ref"]]["active"], False)
                for e in row["level_elements"]:
                    self.assertIn(e, range(len(self.table["prefabs_enemy_objs"])))

    def test_markers_and_waves_stay_in_the_zone_and_off_the_lanes(self):
        for row in self.rows:
            root = self.env(row["level"])
            ids = by_id(root)
            start = component(root, "array_start_pos")
            waves = component(root, "Wave_manager")
            for r in start["array_enemy_pos"] + waves["wave"] + waves["tower_pos"]:
                x, _, z = ids[r["ref"]]["position"]
                with self.subTest(level=row["level"], marker=r["ref"]):
                    self.assertLessEqual(max(abs(x), abs(z)), levelgen.ZONE)
                    for x0, z0, x1, z1 in levelgen.KEEP_CLEAR:
                        self.assertFalse(x0 < x < x1 and z0 < z < z1)

    def test_first_mission_soldiers_are_within_rifle_reach_and_in_sight_of_the_gunship(self):
        # Every soldier the first mission can field: on each enemy place, in each wave and, on levels
        # with towers, on a tower at each tower place.
        resolve = lambda name: self.files[f"templates/{name}.json"]["objects"][0]  # noqa: E731
        for row in self.rows[:levelgen.MISSION_LEVELS]:
            root = self.env(row["level"])
            eye, chests, boxes = sight.battle_view(root, resolve, row["towers"] > 0)
            places = len(component(root, "array_start_pos")["array_enemy_pos"])
            wave_soldiers = sum(int(w.rsplit("_", 1)[1]) for w in row["waves"])
            view = sight.Sight(eye, RIFLE_RANGE)  # the gunship is moved to its start, not turned
            faults = [(c, round(math.dist(eye, c), 1), round(view.pitch(c)), any(b.cuts(eye, c) for b in boxes))
                      for c in chests]
            faults = [f for f in faults if f[1] > RIFLE_RANGE - 1.0 or abs(f[2]) > AIM_PITCH or f[3]]
            with self.subTest(level=row["level"]):
                self.assertEqual(len(chests), places + wave_soldiers + (6 if row["towers"] else 0))
                self.assertEqual(faults, [], "(chest, distance, pitch, hidden) of soldiers out of reach")
        later = self.env(levelgen.MISSION_LEVELS + 1)
        self.assertEqual(by_id(later)["player_start"]["position"], levelgen.PLAYER_START[0])

    def containers(self, root):
        """(positions by id, route per spawn index, attack point per spawn index, firing point markers,
        wander point ids) of a level's soldier containers."""
        ids = by_id(root)
        tagged = {c.get("tag"): c for c in root["children"]}
        wand, fire = tagged["dest_wand"], tagged["dest_pos"]
        routes = [[r["ref"] for r in t["trasn"]] for t in component(wand, "array_class_of_trans")["class_of_trans_array"]]
        pos = component(fire, "dest_positions")
        attacks = [[r["ref"] for r in t["trasn"]] for t in pos["array_class_of_trans"]]
        firing = [ids[r["ref"]] for r in pos["dest_pos"]]
        wander = [r["ref"] for r in component(wand, "position_distributor")["wandering_pos"]]
        return ids, routes, attacks, firing, wander

    def test_every_spawn_index_has_a_route_and_an_attack_point_and_every_firing_point_says_what_it_is(self):
        for row in self.rows:
            root = self.env(row["level"])
            ids, routes, attacks, firing, wander = self.containers(root)
            places = component(root, "array_start_pos")["array_enemy_pos"]
            active = component(next(c for c in root["children"] if c.get("tag") == "dest_pos_active"), "dest_positions")
            with self.subTest(level=row["level"]):
                self.assertEqual(len(routes), len(places))
                self.assertEqual([r[0] for r in routes], [p["ref"] for p in places])  # a route starts where its soldier stands
                self.assertEqual([len(a) for a in attacks], [1] * len(places))
                self.assertEqual([[r["ref"] for r in t["trasn"]] for t in active["array_class_of_trans"]], attacks)
                self.assertGreaterEqual(len(firing), levelgen.COVER_MIN)
                self.assertGreaterEqual(len(wander), 2)
                self.assertTrue(set(wander) <= {p for r in routes for p in r[1:]})
                for f in firing:
                    props = component(f, "target_properties")
                    self.assertNotEqual(props["is_blocker"], props["is_pillar"], f["id"])
                    if props["is_pillar"]:
                        self.assertIn(props["pillar_new_destination"]["ref"], ids)

    def test_soldiers_never_walk_through_a_collider_nor_stand_in_one(self):
        # The route walkers slide in straight lines: along their route and, from anywhere on it, to their
        # attack point; the cover-seeking soldiers walk the navigation mesh, whose agents keep clear of
        # walls, so their points must leave that clearance. A barrel may stand on any enemy place.
        resolve = lambda name: self.files[f"templates/{name}.json"]["objects"][0]  # noqa: E731
        body = lambda pts: sight.Room(pts, levelgen.BODY_RADIUS, levelgen.BODY_STEP, levelgen.BODY_TOP)  # noqa: E731
        nav = lambda pts: sight.Room(pts, levelgen.NAV_CLEARANCE, levelgen.BODY_STEP, levelgen.NAV_HEIGHT)  # noqa: E731
        for row in self.rows:
            root = self.env(row["level"])
            ids, routes, attacks, firing, wander = self.containers(root)
            xz = lambda i: (ids[i]["position"][0], ids[i]["position"][2])  # noqa: E731
            boxes = sight.battlefield_colliders(root, resolve, row["towers"] > 0)
            barrels = {}
            if levelgen.BARREL in row["level_elements"]:
                barrels = {r[0]: sight.colliders({"name": "barrel", "template": "barrel", "position": ids[r[0]]["position"]},
                                                 resolve) for r in routes}  # placed unturned
            anywhere = [b for bs in barrels.values() for b in bs]
            faults = []
            for s, (route, attack) in enumerate(zip(routes, attacks)):
                others = [b for place, bs in barrels.items() if place != route[0] for b in bs]
                if not body([xz(p) for p in route + attack]).clear_of(boxes + others):
                    faults.append(f"route {s}")
            for o in (ids[w["ref"]] for w in component(root, "Wave_manager")["wave"]):
                for c in sight.soldier_chests(o, resolve):
                    if c[1] < 2 * sight.CHEST and not body([(c[0], c[2])]).clear_of(boxes):
                        faults.append(f"{o['id']} soldier at {c}")
            for f in firing:
                props = component(f, "target_properties")
                spots = [xz(f["id"])]
                if props["is_pillar"]:
                    spots.append(xz(props["pillar_new_destination"]["ref"]))
                    if not body(spots).clear_of(boxes):
                        faults.append(f"step out of {f['id']}")
                faults += [f"{f['id']} at {p}" for p in spots if not nav([p]).clear_of(boxes + anywhere)]
            faults += [f"wander point {w}" for w in wander if not nav([xz(w)]).clear_of(boxes + anywhere)]
            with self.subTest(level=row["level"]):
                self.assertEqual(faults, [])

    def test_first_mission_firing_points_are_within_rifle_reach_and_in_sight_of_the_gunship(self):
        # Where a soldier fires from: its attack point, its route (it may be alarmed anywhere on it), a
        # blocker and a pillar's step-out spot. A pillar itself hides the soldier but is within reach.
        resolve = lambda name: self.files[f"templates/{name}.json"]["objects"][0]  # noqa: E731
        for row in self.rows[:levelgen.MISSION_LEVELS]:
            root = self.env(row["level"])
            ids, routes, attacks, firing, _ = self.containers(root)
            eye, _, boxes = sight.battle_view(root, resolve, row["towers"] > 0)
            view = sight.Sight(eye, RIFLE_RANGE)
            chest = lambda i: (ids[i]["position"][0], sight.CHEST, ids[i]["position"][2])  # noqa: E731
            shots, hidden = [p for r in routes for p in r] + [a for t in attacks for a in t], []
            for f in firing:
                props = component(f, "target_properties")
                if props["is_pillar"]:
                    shots.append(props["pillar_new_destination"]["ref"])
                    hidden.append(f["id"])
                else:
                    shots.append(f["id"])

            def far(p):
                return math.dist(eye, p) > RIFLE_RANGE - 1.0 or abs(view.pitch(p)) > AIM_PITCH

            faults = [(i, "out of reach") for i in shots + hidden if far(chest(i))]
            faults += [(i, "hidden") for i in shots if any(b.cuts(eye, chest(i)) for b in boxes)]
            with self.subTest(level=row["level"]):
                self.assertEqual(faults, [])

    def test_cover_seeking_soldiers_join_after_the_first_levels_with_points_to_spare(self):
        # None on the levels the tutorial and the first hour rely on; then more with the level. Each holds
        # a wander or firing point no other holds and asks for the next before handing its own back.
        counts = [r["level_elements"].count(levelgen.SOLDIER_COVER) for r in self.rows]
        self.assertEqual(counts[:2], [0, 0])
        self.assertGreaterEqual(counts[3], 1)
        self.assertEqual(counts, sorted(counts))
        self.assertGreater(counts[-1], counts[3])
        for row, covers in zip(self.rows, counts):
            _, _, _, firing, wander = self.containers(self.env(row["level"]))
            with self.subTest(level=row["level"]):
                self.assertGreater(len(wander), covers)
                self.assertGreater(len(firing), covers)
        self.assertEqual(self.table["prefabs_enemy_objs"][levelgen.SOLDIER_COVER], {"template": "soldier_cover"})
        scene = levelgen.json.loads((levelgen.ROOT / "assets" / "scenes" / "assult_scene.json").read_text())
        starter = next(c for o in scene["objects"] for c in walk_components(o) if c["type"] == "game_starter")
        self.assertEqual(starter["prefabs_enemy_objs"], self.table["prefabs_enemy_objs"])

    def test_cover_seeking_soldier_lights_its_muzzle_flash_only_in_its_firing_stands(self):
        # It has no attack component to show the flash: the flash stays on, shrunk out of sight, and each
        # firing-stand clip grows it to the size the attack components show, ending shrunk again.
        root = self.files["templates/soldier_cover.json"]["objects"][0]
        fire_pos = next(o for o in root["children"] if o["name"] == "fire_pos")
        flash = next(o for o in fire_pos["children"] if o["name"] == "muzzle_flash")
        lit = by_id(self.files["templates/soldier.json"]["objects"][0])["muzzle_flash"]
        self.assertIs(flash["active"], True)
        self.assertLess(max(flash["scale"]), 0.01)
        path = "fire_pos/muzzle_flash"
        controller = self.files["anim/controllers/soldier_cover.json"]
        stands = [s["clip"] for s in controller["states"] if s.get("tag") == "firing_stand_tag"]
        self.assertEqual(len(stands), 2)
        for name in stands:
            track = next((t for t in self.files[f"anim/{name}.json"]["tracks"] if t["path"] == path), None)
            with self.subTest(clip=name):
                self.assertIsNotNone(track)
                sizes = [k["value"] for k in track["scale"]]
                self.assertIn(lit["scale"], sizes)
                self.assertEqual((sizes[0], sizes[-1]), (flash["scale"], flash["scale"]))
        others = {s["clip"] for s in controller["states"] if s.get("tag") != "firing_stand_tag"}
        others |= {s["clip"] for s in self.files["anim/controllers/soldier.json"]["states"]}
        for name in others:  # the route soldiers' flash is their attack component's
            self.assertNotIn(path, [t["path"] for t in self.files[f"anim/{name}.json"]["tracks"]], name)

    def test_at_least_four_battlefields_with_their_own_look(self):
        looks = {}
        for row in self.rows:
            meta = component(self.env(row["level"]), "env_start_meta")
            looks.setdefault(row["battlefield"], set()).add(str(meta["skyboxes"]))
        self.assertGreaterEqual(len(looks), 4)
        self.assertEqual(len(set().union(*looks.values())), sum(len(s) for s in looks.values()))
        self.assertEqual(len({self.rows[n - 1]["battlefield"] for n in (1, 11, 21, 31)}), 4)

    def test_scenery_stays_within_the_render_budget(self):
        for row in self.rows:
            self.assertTrue(80 <= row["scenery_objects"] <= 200, row)

    def test_enemy_templates_carry_their_tags_and_hit_parts(self):
        t = {n: self.files[f"templates/{n}.json"]["objects"][0] for n in levelgen.PREFABS + ["humvee", "heli"]}
        for name in ("soldier", "paratrooper"):
            tags = [o.get("tag") for o in walk(t[name])]
            self.assertEqual(t[name]["tag"], "enemy_soldier")
            heads = sorted(o["name"] for o in walk(t[name]) if o.get("tag") == "head")
            self.assertEqual(heads, ["head", "helmet"])
            self.assertGreaterEqual(tags.count("body"), 1)
            height = max(o["position"][1] + o["scale"][1] / 2 for o in walk(t[name])
                         if "scale" in o and o["name"] != "canopy" and o["name"] != "lines")
            self.assertAlmostEqual(height, 1.8, delta=0.1)
            parts = {r["ref"] for r in component(t[name], "Ragdoll")["parts"]}
            self.assertTrue(all(component(by_id(t[name])[p], "BoxCollider") or
                                component(by_id(t[name])[p], "SphereCollider") for p in parts))
        self.assertIn("parachute", by_id(t["paratrooper"]))
        for name in ("humvee", "heli"):
            self.assertEqual(t[name]["tag"], "Enemy")
            self.assertIsNotNone(component(t[name], "BoxCollider"))
            self.assertIn("weapon", by_id(t[name]))
        self.assertEqual(t["barrel"]["tag"], "explosion_barrel")
        cabin = by_id(t["watchtower"])["cabin"]
        self.assertEqual(cabin["tag"], "wood")
        self.assertNotIn("scale", cabin)  # its guards must not inherit a scale
        guards = [c for c in cabin["children"] if c.get("template") == "tower_soldier"]
        self.assertEqual(len(guards), 2)
        self.assertNotIn("tag", t["watchtower"])  # the root is what a destroyed tower removes

    def test_soldiers_name_their_effects_and_carry_a_hidden_far_marker_over_the_head(self):
        colliders = ("BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider")
        cases = [("soldier", "enemy_damage", levelgen.SOLDIER_EFFECTS),
                 ("paratrooper", "enemy_damage", levelgen.SOLDIER_EFFECTS),
                 ("soldier_clip", "enemy_controller", levelgen.CLIP_SOLDIER_EFFECTS),
                 ("paratrooper_clip", "enemy_controller", levelgen.CLIP_SOLDIER_EFFECTS)]
        for name, health, effects in cases:
            root = self.files[f"templates/{name}.json"]["objects"][0]
            comp = component(root, health)
            with self.subTest(template=name):
                for field, fx in effects.items():
                    self.assertEqual(comp[field], {"template": fx})
                    doc = levelgen.json.loads((levelgen.ROOT / "assets" / "templates" / f"{fx}.json").read_text())
                    self.assertIsNotNone(component(doc["objects"][0], "ParticleBurst"), fx)
                if health != "enemy_damage":
                    continue
                marker = by_id(root)[comp["hud"]["ref"]]
                self.assertIs(marker["active"], False)
                head = by_id(root)["head"]
                self.assertGreater(marker["position"][1], head["position"][1] + head["scale"][1])
                self.assertFalse(any(component(o, c) for o in walk(marker) for c in colliders))

    def test_only_the_tower_cabin_is_tagged_wood(self):
        for name, doc in self.files.items():
            if name.startswith("templates/") and name != "templates/watchtower.json":
                tags = {o.get("tag") for o in walk(doc["objects"][0])}
                self.assertNotIn("wood", tags, name)


class SightGeometry(unittest.TestCase):
    # A unit box on a parent at (10, 0, 0) turned 90 degrees and stretched 2x along its own x: the
    # collider spans x 9.5..10.5, y -0.5..0.5, z -3..-1 in the world.
    PARENT = {"name": "p", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 1, 1], "children": [
        {"name": "c", "position": [1, 0, 0], "components": [{"type": "BoxCollider"}]}]}

    def test_a_segment_is_blocked_only_where_it_crosses_the_placed_box(self):
        (box,) = sight.colliders(self.PARENT, None)
        cases = [((10, 0, -10), (10, 0, 10), True), ((10.7, 0, -10), (10.7, 0, 10), False),
                 ((0, 0, -2.9), (20, 0, -2.9), True), ((0, 0, -3.1), (20, 0, -3.1), False),
                 ((10, 0, -10), (10, 0, -3.2), False), ((10, 5, -2), (10, 0.4, -2), True)]
        for p0, p1, blocked in cases:
            with self.subTest(p0=p0, p1=p1):
                self.assertIs(box.cuts(p0, p1), blocked)

    def test_soldiers_are_followed_through_templates_and_their_bodies_block_nothing(self):
        tower = levelgen.prefab("watchtower")
        placed = {"name": "t", "template": "watchtower", "position": [5, 0, 0], "rotation": [0, 90, 0]}
        chests = sight.soldier_chests(placed, levelgen.prefab)
        guards = [c for c in by_id(tower)["cabin"]["children"] if c.get("template") == "soldier"]
        expected = [(5 + g["position"][2], 6.2 + sight.CHEST, -g["position"][0]) for g in guards]
        for got, want in zip(chests, expected):
            self.assertEqual([round(v, 6) for v in got], [round(v, 6) for v in want])
        self.assertEqual(len(chests), 2)
        self.assertEqual(len(sight.colliders(placed, levelgen.prefab)), 6)  # four legs, platform, cabin

    def test_a_room_is_cut_only_by_a_collider_within_the_body_width_of_its_outline(self):
        # The same box: x 9.5..10.5, y -0.5..0.5, z -3..-1; rooms from y -0.4 to 0.4, 0.35 wide each side.
        (box,) = sight.colliders(self.PARENT, None)
        cases = [([(0, -2), (20, -2)], True),  # a walk straight through
                 ([(0, -0.7), (20, -0.7)], True), ([(0, -0.6), (20, -0.6)], False),  # passing by the side
                 ([(9, -10), (11, -10), (10, 10)], True),  # the box inside a triangle's walks
                 ([(9.1, -10), (9.1, 10)], False), ([(9.1, -10), (9.3, 10)], True),  # slanted into a corner
                 ([(10, -2)], True), ([(11, 0)], False)]  # standing in it, beside it
        for points, cut in cases:
            with self.subTest(points=points):
                self.assertIs(sight.Room(points, 0.35, -0.4, 0.4).cut_by(box), cut)
        self.assertFalse(sight.Room([(10, -2)], 0.35, 0.6, 1.8).cut_by(box))  # stepping over it

    def test_pitch_is_measured_from_the_eyes_attitude(self):
        view = sight.Sight((0, 10, 0), 50, (20, 0, 0))
        for point, pitch in [((0, 10, 10), 20.0), ((0, 0, 10), -25.0), ((10, 10, 0), 0.0)]:
            self.assertAlmostEqual(view.pitch(point), pitch, places=6)


if __name__ == "__main__":
    unittest.main()
