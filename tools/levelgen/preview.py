#!/usr/bin/env python3
"""Takes a screenshot of one level's battlefield from the gunship's start point.

Builds a throw-away data folder holding the generated templates and a small scene (camera at the
level's player start, a sun, the environment copy) and runs the game on it under Xvfb.

  python3 tools/levelgen/preview.py --game build/game/skymarksman --level 11 --out /tmp/level11.png
"""
import argparse
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import levelgen


def preview_scene(level, files):
    env = files[f"templates/env_level_{level:02d}.json"]["objects"][0]
    meta = next(c for c in env["components"] if c["type"] == "env_start_meta")
    sky = meta["skyboxes"][0]
    ambient = meta["ambient_color"][0]
    pos, rot = levelgen.PLAYER_START
    return {
        "render": {
            "ambient_light": ambient,
            "fog": True,
            "fog_color": ambient,
            "fog_density": meta["fog_intial_value"],
            "sky": sky,
        },
        "objects": [
            {"id": "camera", "name": "camera", "tag": "MainCamera", "position": pos, "rotation": rot,
             "components": [{"type": "Camera", "field_of_view": 60.0, "near_clip": 0.3, "far_clip": 1000.0}]},
            {"id": "sun", "name": "sun", "rotation": [50.0, -30.0, 0.0],
             "components": [{"type": "Light", "intensity": 1.0}]},
            {"id": "env", "name": "env", "template": f"env_level_{level:02d}"},
        ],
    }


def strip_types(doc, types):
    """Drops component types the build does not register yet, so the geometry can still be seen."""
    def walk(o):
        if "components" in o:
            o["components"] = [c for c in o["components"] if c["type"] not in types]
        for c in o.get("children", []):
            walk(c)
    for o in doc["objects"]:
        walk(o)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", type=Path, required=True)
    ap.add_argument("--level", type=int, default=1)
    ap.add_argument("--out", type=Path, required=True)
    ap.add_argument("--strip", default="", help="comma-separated component types to leave out")
    ap.add_argument("--frame", type=int, default=3)
    args = ap.parse_args(argv)

    files = levelgen.build_all()
    strip = {t for t in args.strip.split(",") if t}
    scene_doc = preview_scene(args.level, files)
    with tempfile.TemporaryDirectory(prefix="levelgen-preview-") as tmp:
        data = Path(tmp)
        for name, doc in files.items():
            if strip and name.startswith("templates/"):
                strip_types(doc, strip)
        for name, text in levelgen.render(files).items():
            (data / name).parent.mkdir(parents=True, exist_ok=True)
            (data / name).write_text(text)
        scene = data / "scenes" / "preview.json"
        scene.parent.mkdir(parents=True, exist_ok=True)
        scene.write_text(json.dumps(scene_doc, indent=1))
        for extra in ("fonts", "sounds", "anim"):
            src = levelgen.ROOT / "assets" / extra
            if src.is_dir():
                shutil.copytree(src, data / extra)
        cmd = [str(levelgen.ROOT / "tools" / "xvfb_run_test.sh"), str(args.game), "--data", str(data),
               "--scene", "preview", "--profile", str(data / "profile.db"), "--screenshot", str(args.out),
               "--screenshot-frame", str(args.frame), "--frames", str(args.frame + 1)]
        return subprocess.call(cmd)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
