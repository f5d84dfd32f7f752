#!/usr/bin/env python3
"""Plays the campaign with the developer bot: levels in order on one kept profile, one headless
--autoplay run per level starting in the main menu (where the bot spends its coins), a lost level
retried up to --tries times. Prints one row per level and a closing line; exits 1 when a level stays
lost."""
import argparse
import contextlib
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

LAST_LEVEL = 40
WEAPONS = (1, 2, 3)


def level_range(text):
    """'7' or '1-10' -> range of levels within 1..40."""
    first, sep, last = text.partition("-")
    try:
        lo = int(first)
        hi = int(last) if sep else lo
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a level range: {text!r} (use N or N-M)")
    if not 1 <= lo <= hi <= LAST_LEVEL:
        raise argparse.ArgumentTypeError(f"levels must run upwards within 1-{LAST_LEVEL}: {text!r}")
    return range(lo, hi + 1)


def read_profile(path):
    """The profile's integer keys (an absent profile reads as empty)."""
    if not os.path.exists(path):
        return {}
    # A connection's own "with" only commits; closing() closes it.
    with contextlib.closing(sqlite3.connect(f"file:{path}?mode=ro", uri=True)) as db:
        return {k: v for k, t, v in db.execute("SELECT key, type, value FROM prefs") if t == 1}


def summary_of(stdout):
    """The run's summary: the last line of its output that is a JSON object."""
    for line in reversed(stdout.splitlines()):
        try:
            value = json.loads(line)
        except ValueError:
            continue
        if isinstance(value, dict):
            return value
    return None


def run_game(game, args, timeout):
    # Arguments go as a list, never through a shell.
    done = subprocess.run([game, "--headless", *args], capture_output=True, text=True, timeout=timeout)
    return done.returncode, summary_of(done.stdout)


def fresh_profile(game, profile, timeout):
    """A first start: the boot writes the first-run defaults (coins, items), as on a new install."""
    # The journal files go too: a stale one beside a new file would be replayed into it.
    for path in (profile, profile + "-wal", profile + "-shm", profile + "-journal"):
        if os.path.exists(path):
            os.remove(path)
    code, _ = run_game(game, ["--seconds", "2", "--profile", profile], timeout)
    if code != 0 or not os.path.exists(profile):
        sys.exit(f"campaign: the first start failed (exit {code})")


def own_all_weapons(profile, level):
    """Test setup: the player owns every gun and has `level` unlocked, as after buying them."""
    with contextlib.closing(sqlite3.connect(profile)) as db, db:
        keys = [("levels_unlocked", level)] + [(f"weapons_unlocked_{w}", 1) for w in WEAPONS]
        # Type 1 is the profile store's integer.
        db.executemany("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, 1, ?)", keys)


def play(opts):
    rows = []
    for level in opts.levels:
        tries, summary, started = 0, None, time.monotonic()
        while tries < opts.tries:
            tries += 1
            # Each try its own seed: the same seed would replay the same loss.
            code, summary = run_game(opts.game, ["--scene", "main_menu", "--level", str(level), "--autoplay",
                                                 "--seconds", str(opts.seconds), "--seed",
                                                 str(opts.seed + tries - 1), "--profile", opts.profile],
                                     opts.timeout)
            if code == 0 and summary and summary.get("result") == "win":
                break
        profile = read_profile(opts.profile)
        summary = summary or {}
        rows.append({
            "level": level, "result": summary.get("result", "error"), "tries": tries,
            "kills": summary.get("kills", 0), "damage": summary.get("damage_taken", 0),
            "coins": profile.get("total_coins", 0), "game_time": summary.get("game_time", 0),
            "humvees": summary.get("humvees", 0), "helis": summary.get("helis", 0),
            "wall_time": time.monotonic() - started,
            "weapons": ",".join(str(w) for w in WEAPONS if w == 1 or profile.get(f"weapons_unlocked_{w}") == 1)})
        print_row(rows[-1])
        if rows[-1]["result"] != "win" and not opts.keep_going:
            break
    return rows


HEADER = f"{'level':>5} {'result':>6} {'tries':>5} {'kills':>5} {'damage':>7} {'coins':>6} " \
         f"{'game s':>7} {'wall s':>7} {'humvees':>7} {'helis':>5}  weapons"


def print_row(r):
    print(f"{r['level']:>5} {r['result']:>6} {r['tries']:>5} {r['kills']:>5} {r['damage']:>7.0f} "
          f"{r['coins']:>6} {r['game_time']:>7.1f} {r['wall_time']:>7.1f} {r['humvees']:>7} {r['helis']:>5}  "
          f"{r['weapons']}", flush=True)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--game", required=True, help="the skymarksman binary")
    p.add_argument("--levels", type=level_range, default=level_range(f"1-{LAST_LEVEL}"),
                   help="levels to play, N or N-M (default 1-40)")
    p.add_argument("--profile", help="profile file kept between the runs (default: a new temporary one)")
    p.add_argument("--continue", dest="resume", action="store_true",
                   help="keep the profile as it is instead of starting it fresh")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--tries", type=int, default=3, help="runs of a level before it counts as lost")
    p.add_argument("--seconds", type=int, default=900, help="game seconds one run may take")
    p.add_argument("--timeout", type=int, default=600, help="wall seconds one run may take")
    p.add_argument("--keep-going", action="store_true", help="play on after a level stays lost")
    p.add_argument("--own-weapons", action="store_true",
                   help="start owning all three guns with the first level unlocked (a test setup)")
    opts = p.parse_args(argv)
    if opts.tries < 1:
        p.error("--tries must be at least 1")
    if not os.access(opts.game, os.X_OK):
        p.error(f"--game {opts.game!r} is not an executable file")
    scratch = None
    if not opts.profile:
        scratch = tempfile.TemporaryDirectory(prefix="campaign_")
        opts.profile = os.path.join(scratch.name, "profile.sqlite")
    if not opts.resume:
        fresh_profile(opts.game, opts.profile, opts.timeout)
    if opts.own_weapons:
        own_all_weapons(opts.profile, opts.levels[0])
    print(HEADER)
    rows = play(opts)
    won = sum(r["result"] == "win" for r in rows)
    retried = [str(r["level"]) for r in rows if r["tries"] > 1]
    print(f"campaign: {won} of {len(opts.levels)} won, weapons owned {rows[-1]['weapons'] if rows else '1'}, "
          f"retried: {' '.join(retried) or 'none'}")
    return 0 if won == len(opts.levels) else 1


if __name__ == "__main__":
    sys.exit(main())
