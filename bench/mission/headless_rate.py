#!/usr/bin/env python3
"""Game seconds per wall second of the real program headless, start-up included: the mission at the
given levels played by the bot for up to 300 game seconds (seed 1, a fresh profile each run), as
`/usr/bin/time` would see it. With two programs the runs alternate, so a loaded machine weighs on
both alike (an A/B of two builds). Prints per level and program the median wall time, the game
seconds from the run's summary, their ratio, and the start-up alone (`--frames 1`).

Usage: bench/mission/headless_rate.py [--runs N] [--levels 1,20,40] PROGRAM [PROGRAM_B]
"""
import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time


def run_once(program, level, extra, scratch):
    profile = os.path.join(scratch, "p.sqlite")
    args = [program, "--headless", "--scene", "assult_scene", "--level", str(level), "--autoplay",
            "--seed", "1", "--profile", profile] + extra
    start = time.perf_counter()
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    wall = time.perf_counter() - start
    for name in os.listdir(scratch):
        os.remove(os.path.join(scratch, name))
    lines = [l for l in done.stdout.splitlines() if l.startswith("{")]
    if done.returncode != 0 or not lines:
        raise SystemExit(f"{program} level {level} failed ({done.returncode}): {done.stderr[-400:]}")
    return wall, json.loads(lines[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--levels", default="1,20,40")
    parser.add_argument("programs", nargs="+")
    opts = parser.parse_args()
    if len(opts.programs) > 2:
        parser.error("one program, or two to compare")
    programs = [os.path.realpath(p) for p in opts.programs]
    levels = [int(l) for l in opts.levels.split(",")]
    with tempfile.TemporaryDirectory() as scratch:
        print(f"{'level':>5} {'program':>8} {'wall s':>7} {'game s':>7} {'game/wall':>9} {'start-up s':>10}  result")
        for level in levels:
            walls = {p: [] for p in programs}
            starts = {p: [] for p in programs}
            summary = {}
            for _ in range(opts.runs):
                for p in programs:
                    wall, summary[p] = run_once(p, level, ["--seconds", "300"], scratch)
                    walls[p].append(wall)
                    starts[p].append(run_once(p, level, ["--frames", "1"], scratch)[0])
            for i, p in enumerate(programs):
                wall = statistics.median(walls[p])
                game = summary[p]["game_time"]
                print(f"{level:>5} {'AB'[i]:>8} {wall:7.3f} {game:7.1f} {game / wall:9.1f} "
                      f"{statistics.median(starts[p]):10.3f}  {summary[p]['result']}, "
                      f"{summary[p]['frames']} frames, {summary[p]['kills']} kills")


if __name__ == "__main__":
    main()
