#!/usr/bin/env python3
"""Writes the gunship variant with a rotary machine gun as weapon 1 (and a red reflex sight for its
zoom) from the player template, so the two gunships never drift apart: edit player.json, then run

    python3 tools/playergen/machine_gun_variant.py          # rewrite player_machine_gun.json
    python3 tools/playergen/machine_gun_variant.py --check  # exit 1 if the committed file is stale
"""
import copy
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SOURCE = ROOT / "assets/templates/player.json"
TARGET = ROOT / "assets/templates/player_machine_gun.json"


def machine_gun_variant(doc):
    """The player template `doc` turned into the machine-gun gunship (changed in place)."""
    root = doc["objects"][0]
    def holder_of(o, oid):
        for c in o.get("children", []):
            if c.get("id") == oid:
                return o
            h = holder_of(c, oid)
            if h:
                return h
    cam = holder_of(root, "gun_rifle")
    rifle_at = next(i for i, c in enumerate(cam["children"]) if c.get("id") == "gun_rifle")
    rifle = cam["children"][rifle_at]

    def mesh(kind, color):
        return [{"type": "MeshFilter", "mesh": kind}, {"type": "MeshRenderer", "color": color}]

    dark = [0.12, 0.12, 0.13, 1]
    steel = [0.32, 0.33, 0.35, 1]
    barrels = []
    for i, (x, y) in enumerate([(0.028, 0), (-0.014, 0.024), (-0.014, -0.024)]):
        barrels.append({"name": f"mg_barrel_{i}", "position": [x, y, 0], "rotation": [90, 0, 0],
                        "scale": [0.022, 0.22, 0.022], "components": mesh("cylinder", steel)})
    mg = {
        "id": "gun_machine_gun", "name": "gun_machine_gun", "tag": "gun", "layer": 8,
        "position": rifle["position"],
        "children": [
            {"name": "mg_body", "scale": [0.11, 0.12, 0.36], "components": mesh("cube", dark)},
            {"name": "mg_drum", "position": [0, -0.1, -0.02], "rotation": [0, 0, 90], "scale": [0.1, 0.05, 0.1],
             "components": mesh("cylinder", dark)},
            {"id": "mg_barrel", "name": "mg_barrel", "position": [0, 0.01, 0.36], "children": barrels,
             "components": [{"type": "rotate", "rotate_along": "-z", "speed": 0}]},
            {"id": "mg_missile_outer", "name": "missile_outer", "position": [0, 0.01, 0.6]},
            {"id": "mg_muzzle", "name": "muzzle", "active": False, "position": [0, 0.01, 0.6],
             "scale": [0.14, 0.14, 0.14],
             "components": [{"type": "MeshFilter", "mesh": "sphere"},
                            {"type": "MeshRenderer", "color": [1, 0.8, 0.3, 1], "unlit": True, "additive": True}]},
            {"id": "mg_shell_spawn", "name": "shell_spawn", "position": [0.07, 0.03, 0.05]},
        ],
    }
    gun = copy.deepcopy(next(c for c in rifle["components"] if c["type"] == "Gun"))
    gun.update({
        "is_machine_gun": True, "SemiAuto": True, "InfinityAmmo": True,
        "MissileOuter": {"ref": "mg_missile_outer"}, "golden_bullet_pos": {"ref": "mg_missile_outer"},
        "muzzle": {"ref": "mg_muzzle"}, "ShellSpawn": {"ref": "mg_shell_spawn"},
        "FireRate": 0.07, "KickPower": 2,
    })
    others = [copy.deepcopy(c) for c in rifle["components"] if c["type"] != "Gun"]
    mg["components"] = [gun] + others
    def layered(o):
        # every part of the gun model on the gun camera's layer, written after the name like the others
        out = {}
        for k, v in o.items():
            if k != "layer":
                out[k] = v
            if k == ("tag" if "tag" in o else "name"):
                out["layer"] = 8
        out["children"] = [layered(c) for c in o.get("children", [])] if "children" in o else None
        if out["children"] is None:
            del out["children"]
        return out
    mg = layered(mg)
    cam["children"][rifle_at] = mg

    # Zoomed, the machine gun looks through a reflex sight, not the sniper's scope.
    def rt(amin, amax, pos, size):
        return {"type": "RectTransform", "anchor_min": amin, "anchor_max": amax, "pivot": [0.5, 0.5],
                "anchored_position": pos, "size_delta": size}
    def image(color, sprite=""):
        c = {"type": "Image", "color": color}
        if sprite:
            c["sprite"] = sprite
        c["raycast_target"] = False
        return c
    mid = [0.5, 0.5]
    sight = {"id": "mg_sight_panel", "name": "mg_sight_panel", "tag": "zoom_panel", "active": False, "components": [
        rt([0, 0], [1, 1], [0, 0], [0, 0])], "children": [
        {"id": "mg_sight_vignette", "name": "mg_sight_vignette", "components": [
            rt(mid, mid, [0, 0], [1500, 1500]), image([0, 0, 0, 0.55], "textures/ui/scope_mask.png")]},
        {"id": "mg_sight_ring", "name": "mg_sight_ring", "components": [
            rt(mid, mid, [0, 0], [90, 90]), image([1, 0.15, 0.1, 0.9], "textures/ui/ring.png")]},
        {"id": "mg_sight_dot", "name": "mg_sight_dot", "components": [
            rt(mid, mid, [0, 0], [8, 8]), image([1, 0.15, 0.1, 1], "textures/ui/circle.png")]},
    ]}
    scope_canvas = next(c for c in root["children"] if c.get("id") == "scope_canvas")
    scope_canvas["children"].append(sight)
    gun["zoom_panel"] = {"ref": "mg_sight_panel"}

    root["name"] = "player_gunship_machine_gun"
    hand = next(c for c in root["components"] if c["type"] == "GunHanddle")
    hand["Guns"][0] = {"ref": "gun_machine_gun"}
    return doc


def main(argv):
    text = json.dumps(machine_gun_variant(json.loads(SOURCE.read_text())), indent=1)
    if "--check" in argv:
        if TARGET.read_text() != text:
            print(f"{TARGET.relative_to(ROOT)} is stale: run {Path(__file__).relative_to(ROOT)}")
            return 1
        return 0
    TARGET.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
