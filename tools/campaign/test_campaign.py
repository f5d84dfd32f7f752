#!/usr/bin/env python3
"""The campaign script's own logic: level ranges, summary lines, profile reading, bad options."""
import argparse
import os
import sqlite3
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import campaign  # noqa: E402


class LevelRange(unittest.TestCase):
    def test_single_levels_and_ranges(self):
        for text, levels in [("7", [7]), ("1-10", list(range(1, 11))), ("40-40", [40]), ("38-40", [38, 39, 40])]:
            self.assertEqual(list(campaign.level_range(text)), levels, text)

    def test_bad_ranges_are_refused(self):
        for text in ["", "0", "41", "10-1", "1-41", "a-b", "3-", "-3", "1-2-3"]:
            with self.assertRaises(argparse.ArgumentTypeError, msg=text):
                campaign.level_range(text)


class Summary(unittest.TestCase):
    def test_the_last_json_object_line_is_the_summary(self):
        out = 'noise\n{"level":1,"result":"lose"}\n[1,2]\n{"level":1,"result":"win"}\nbye\n'
        self.assertEqual(campaign.summary_of(out)["result"], "win")

    def test_no_summary(self):
        self.assertIsNone(campaign.summary_of("crashed\n[]\n"))


class Profile(unittest.TestCase):
    def test_reads_integers_and_owns_weapons(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "p.sqlite")
            self.assertEqual(campaign.read_profile(path), {}, "an absent profile is empty, not created")
            self.assertFalse(os.path.exists(path))
            with sqlite3.connect(path) as db:
                db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
                db.executemany("INSERT INTO prefs VALUES(?, ?, ?)",
                               [("total_coins", 1, 75), ("which_country", 3, "x"), ("levels_unlocked", 1, 2)])
            campaign.own_all_weapons(path, 20)
            p = campaign.read_profile(path)
            self.assertEqual((p["total_coins"], p["levels_unlocked"]), (75, 20))
            self.assertEqual([p[f"weapons_unlocked_{w}"] for w in (1, 2, 3)], [1, 1, 1])
            self.assertNotIn("which_country", p)


class Options(unittest.TestCase):
    def test_a_missing_binary_is_a_clear_error(self):
        with self.assertRaises(SystemExit) as e, open(os.devnull, "w") as null:
            sys.stderr, saved = null, sys.stderr
            try:
                campaign.main(["--game", "/nonexistent/skymarksman", "--levels", "1"])
            finally:
                sys.stderr = saved
        self.assertEqual(e.exception.code, 2)


if __name__ == "__main__":
    unittest.main()
