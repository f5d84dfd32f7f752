#!/usr/bin/env python3
"""Checks the gunship's circuits in the generated levels, read back from the written files.

Run: python3 tools/levelgen/test_circuit.py
"""
import json
import math
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import circuit  # noqa: E402
import sight  # noqa: E402

ASSETS = Path(__file__).resolve().parents[2] / "assets"
RIFLE_RANGE = 50.0  # the starter automatic rifle's reach
FIRST_MISSION = 20
SNIPER_SIGHT = 115.0  # how far a soldier is a fair shot through the sniper rifle's scope


def load(name):
    return json.loads((ASSETS / "templates" / f"{name}.json").read_text())["objects"][0]


def component(o, kind):
    return next((c for c in o.get("components", []) if c["type"] == kind), None)


class Circuits(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = json.loads((ASSETS / "config" / "levels.json").read_text())["levels"]
        cls.envs = {r["level"]: load(r["environment"]) for r in cls.rows}

    def circuit_of(self, n):
        """(tag, [(position, speed_giver)]) of a level's circuit, or None."""
        found = [c for c in self.envs[n]["children"] if c.get("tag") in ("heli_wandering_pos", "boat_wandering_pos")]
        self.assertLessEqual(len(found), 1, f"level {n} has more than one circuit")
        if not found:
            return None
        return found[0]["tag"], [(tuple(w["position"]), component(w, "speed_giver")) for w in found[0]["children"]]

    def start(self, n):
        env = self.envs[n]
        ref = component(env, "array_start_pos")["player_start_pos"]["ref"]
        return tuple(next(c for c in env["children"] if c.get("id") == ref)["position"])

    def test_every_flying_level_has_a_circuit_of_waypoints_with_their_settings(self):
        for row in self.rows:
            got = self.circuit_of(row["level"])
            with self.subTest(level=row["level"]):
                if row["is_static"] and got is None:
                    continue
                self.assertIsNotNone(got)
                tag, points = got
                self.assertGreaterEqual(len(points), 3)
                self.assertTrue(all(g is not None and g["speed"] > 0 for _, g in points))
                self.assertEqual(sum(g["can_alert"] for _, g in points), 1, "one alert point per lap")
                self.assertFalse(any(g["can_fail_level"] for _, g in points))
                legs = [math.dist(points[i][0], points[i - 1][0]) for i in range(len(points))]
                self.assertGreaterEqual(min(legs), circuit.MIN_LEG, "every leg is really flown")

    def test_every_first_mission_circuit_point_keeps_the_enemies_within_rifle_reach_and_sight(self):
        resolve = load
        for row in self.rows[:FIRST_MISSION]:
            n = row["level"]
            got = self.circuit_of(n)
            if row["is_static"] or got is None:
                continue
            targets, boxes = circuit.aim_targets(self.envs[n], resolve, row["towers"] > 0)
            faults = []
            for eye in circuit.flown(self.start(n), [p for p, _ in got[1]]):
                view = sight.Sight(eye, RIFLE_RANGE)
                for t in targets:
                    d, pitch = math.dist(eye, t), view.pitch(t)
                    if d > RIFLE_RANGE - 1.0 or abs(pitch) > circuit.VIEW_PITCH or any(b.cuts(eye, t) for b in boxes):
                        faults.append((eye, t, round(d, 1), round(pitch)))
            with self.subTest(level=n):
                self.assertGreater(len(targets), 0)
                self.assertEqual(faults[:5], [], "(gunship, soldier, distance, pitch) out of reach or hidden")

    def test_every_second_mission_hover_point_keeps_the_enemies_in_scoped_reach_and_sight(self):
        # The hovering gunship never moves, so a soldier or attack point hidden from its one point can
        # never be shot.
        resolve = load
        hovering = [r for r in self.rows[FIRST_MISSION:] if r["is_static"]]
        self.assertGreaterEqual(len(hovering), 2)
        for row in hovering:
            n = row["level"]
            eye = self.start(n)
            targets, boxes = circuit.aim_targets(self.envs[n], resolve, row["towers"] > 0)
            view = sight.Sight(eye, SNIPER_SIGHT)
            faults = [(t, round(math.dist(eye, t), 1), round(view.pitch(t))) for t in targets
                      if math.dist(eye, t) > SNIPER_SIGHT or abs(view.pitch(t)) > circuit.VIEW_PITCH
                      or any(b.cuts(eye, t) for b in boxes)]
            with self.subTest(level=n):
                self.assertGreater(len(targets), 0)
                self.assertEqual(faults[:5], [], "(soldier, distance, pitch) out of reach or hidden")

    def test_the_flown_path_covers_the_legs_and_the_early_turns(self):
        start, pts = (0.0, 0.0, 0.0), [(10.0, 0.0, 0.0), (10.0, 0.0, 10.0), (0.0, 0.0, 10.0)]
        flown = list(circuit.flown(start, pts))
        gap = lambda p: min(math.dist(p, q) for q in flown)  # noqa: E731
        for p in [(5.0, 0.0, 0.0), (10.0, 0.0, 5.0), (5.0, 0.0, 10.0), (5.0, 0.0, 5.0)]:  # the lap closes on entry 1
            self.assertLessEqual(gap(p), circuit.STEP / 2 + 1e-6, p)
        self.assertGreater(gap((0.0, 0.0, 5.0)), 3, "the lap never returns to the start")
        # Turning 0.5 m short of the first corner heads straight for the second.
        self.assertLess(gap((9.75, 0.0, 5.0)), 0.3)

    def test_harbour_has_boat_levels_and_each_mission_hovering_levels(self):
        boats = [r["level"] for r in self.rows if not r["is_static"]
                 and (self.circuit_of(r["level"]) or ("",))[0] == "boat_wandering_pos"]
        self.assertGreaterEqual(len(boats), 2)
        self.assertTrue(all(r["battlefield"] == "harbour" for r in self.rows if r["level"] in boats))
        for first, last in ((1, FIRST_MISSION), (FIRST_MISSION + 1, len(self.rows))):
            hovering = [r["level"] for r in self.rows if first <= r["level"] <= last and r["is_static"]]
            self.assertGreaterEqual(len(hovering), 2, (first, last))


if __name__ == "__main__":
    unittest.main()
