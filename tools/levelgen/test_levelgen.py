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


def walk(o):
    yield o
    for c in o.get("children", []):
        yield from walk(c)


def component(o, type_name):
    return next((c for c in o.get("components", []) if c["type"] == type_name), None)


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

    def test_close_in_levels_keep_every_enemy_within_rifle_reach_of_the_gunship(self):
        reach = 50.0 - 4.5 - 1.0  # the rifle's range, less a wave's ring and the soldier's chest
        for n in range(1, levelgen.CLOSE_IN_LEVELS + 1):
            root = self.env(n)
            ids = by_id(root)
            eye = ids["player_start"]["position"]
            start = component(root, "array_start_pos")
            waves = component(root, "Wave_manager")
            for r in start["array_enemy_pos"] + waves["wave"]:
                p = ids[r["ref"]]["position"]
                with self.subTest(level=n, marker=r["ref"]):
                    self.assertLess(math.dist(eye, p), reach)
        later = self.env(levelgen.CLOSE_IN_LEVELS + 1)
        self.assertEqual(by_id(later)["player_start"]["position"], levelgen.PLAYER_START[0])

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
            self.assertEqual(tags.count("head"), 1)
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
        guards = [c for c in cabin["children"] if c.get("template") == "soldier"]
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


if __name__ == "__main__":
    unittest.main()
