#!/usr/bin/env python3
"""Writes assets/scenes/boot.json and assets/scenes/main_menu.json (1280x720 landscape menus)."""
import json
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else ".")

BG = [0.07, 0.09, 0.08, 1]
PANEL = [0.11, 0.14, 0.12, 0.94]
PANEL_LIGHT = [0.17, 0.21, 0.18, 0.96]
STRIP = [0.05, 0.06, 0.05, 0.85]
AMBER = [0.98, 0.68, 0.12, 1]
GREEN = [0.33, 0.62, 0.25, 1]
RED = [0.78, 0.22, 0.16, 1]
STEEL = [0.36, 0.42, 0.44, 1]
DARK = [0.03, 0.04, 0.03, 1]
WHITE = [0.95, 0.95, 0.92, 1]
GREY = [0.62, 0.66, 0.62, 1]
SHADE = [0, 0, 0, 0.72]
# A popup's box hides what lies under it; the shade around it only dims.
POPUP_BOX = [0.17, 0.21, 0.18, 1]


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchor_min": list(amin), "anchor_max": list(amax or amin),
            "pivot": list(pivot), "anchored_position": list(pos), "size_delta": list(size)}


def full(inset=0):
    return rect((0, 0), (-2 * inset, -2 * inset), (0, 0), (1, 1))


def image(color, raycast=False, **extra):
    d = {"type": "Image", "color": color, "raycast_target": raycast}
    d.update(extra)
    return d


def text(s, size=28, color=WHITE, align="middle_center", bold=True):
    return {"type": "Text", "text": s, "font_size": size, "color": color, "alignment": align, "wrap": True,
            "bold": bold}


# The word tables: a fixed text that is a table word shows the chosen language's word, any other fixed
# text the phrase of that language (by language number, 0 and 1 both English).
TABLES = ["English", "Chinese", "Turkey", "Russia", "Arabic", "Spanish", "Vietniem", "Indonesia", "Japanese"]
# Read from this checkout's data, whatever folder the scenes are written to.
I18N_DIR = Path(__file__).resolve().parents[2] / "assets" / "i18n"
I18N = [json.loads((I18N_DIR / f"{t}.json").read_text(encoding="utf-8")) for t in TABLES]
WORD_KEYS = {text: key for key, text in I18N[0]["words"].items()}
PHRASES = {text: pid for pid, text in I18N[0]["phrases"].items()}


def changer(s):
    if s in WORD_KEYS:
        return [{"type": "Language_Changer", "word_text_is": WORD_KEYS[s]}]
    if s in PHRASES:
        pid = PHRASES[s]
        return [{"type": "Language_Changer", "extra_text": [s] + [t["phrases"][pid] for t in I18N]}]
    return []


def obj(oid, comps, children=None, active=True, name=None, tag=None):
    for c in list(comps):
        if c.get("type") == "Text":
            comps = comps + changer(c["text"])
    o = {"id": oid, "name": name or oid, "components": comps}
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if children:
        o["children"] = children
    return o


def ref(oid):
    return {"ref": oid}


def act(target, call, **arg):
    a = {"target": ref(target), "call": call}
    a.update(arg)
    return a


def label(oid, s, size=28, color=WHITE, pos=(0, 0), dims=None, amin=(0.5, 0.5), align="middle_center",
          active=True):
    r = full() if dims is None else rect(pos, dims, amin)
    return obj(oid, [r, text(s, size, color, align)], active=active)


def button(oid, caption, actions, pos, size, color=AMBER, amin=(0.5, 0.5), font=30, text_color=DARK,
           active=True, children=None, key=None):
    b = {"type": "Button", "on_click": actions, "pressed_color": [0.75, 0.75, 0.7, 1]}
    if key:
        b["key"] = key
    kids = [label(oid + "_text", caption, font, text_color)] if caption else []
    kids += children or []
    return obj(oid, [rect(pos, size, amin), image(color, True), b], kids, active=active)


def switch(oid, show=(), hide=()):
    return obj(oid, [{"type": "panel_switch", "show": [ref(s) for s in show], "hide": [ref(h) for h in hide]}])


def back_button(oid, actions):
    return button(oid, "BACK", actions, (90, -50), (150, 60), STEEL, (0, 1), 26, WHITE, key="escape")


def coin_badge(oid):
    # The coin count in the top right corner; its weapon_grade fills it whenever the badge appears.
    return obj(oid, [rect((-40, 0), (230, 56), (1, 0.5), pivot=(1, 0.5)), image([0, 0, 0, 0.55]),
                     {"type": "weapon_grade", "coins_text": ref(oid + "_count")}],
               [obj(oid + "_coin", [rect((30, 0), (34, 34), (0, 0.5)), image(AMBER)]),
                obj(oid + "_count", [rect((20, 0), (-70, 0), (0, 0), (1, 1)), text("0", 30, WHITE)])])


def title_bar(oid, caption, coins_id=None):
    kids = [label(oid + "_title", caption, 40, AMBER)]
    if coins_id:
        kids.append(coin_badge(coins_id))
    return obj(oid, [rect((0, -50), (0, 100), (0, 1), (1, 1)), image(STRIP)], kids)


# Popup boxes grow in over a fifth of a second each time they open (also on a frozen game).
POPUP_GROW = {"type": "popup_scaling", "initial_scale_factor": 0.6, "final_scale_factor": 1, "speed": 5,
              "curve": {"keys": [{"time": 0, "value": 0.25}, {"time": 1, "value": 1}]}}


def popup(pid, title, body, buttons, active=False):
    return obj(pid, [full(), image(SHADE, True)], [
        obj(pid + "_box", [rect((0, 0), (760, 400)), image(POPUP_BOX, True), POPUP_GROW], [
            label(pid + "_title", title, 40, AMBER, (0, -55), (700, 60), (0.5, 1)),
            label(pid + "_body", body, 26, WHITE, (0, 20), (680, 120)),
        ] + buttons)], active=active)


# ----------------------------------------------------------------------------------------------- boot

# Where banners sit: centred on the bottom edge, clear of the mission's duck button on the left and its
# item buttons on the right (checked by a test at 16:9 and at a phone's 19.5:9).
BANNER_SIZE = (468, 50)
AD_BACK = [0.02, 0.03, 0.04, 1]
AD_CARD = [0.13, 0.2, 0.3, 1]


def banner_slot():
    return rect((0, 0), BANNER_SIZE, (0.5, 0), pivot=(0.5, 0))


def ad_overlay():
    # Above every scene's canvases: the network banner, then a full-screen ad over it.
    screen = obj("ad_screen", [full(), image(AD_BACK, True)], [
        obj("ad_card", [rect((0, 30), (760, 420)), image(AD_CARD)], [
            label("ad_title", "Test ad", 76, AMBER, (0, -80), (700, 100), (0.5, 1)),
            label("ad_network", "", 32, WHITE, (0, 0), (700, 50)),
            label("ad_countdown", "", 30, GREY, (0, 70), (700, 44), (0.5, 0)),
            obj("ad_progress_back", [rect((0, 30), (600, 12), (0.5, 0)), image([0, 0, 0, 0.6])], [
                obj("ad_progress", [full(), image(AMBER, fill_method="horizontal", fill_amount=0)])]),
        ]),
        button("ad_close", "CLOSE", [act("ads", "close_shown_ad")], (-100, -55), (170, 66), STEEL, (1, 1), 28,
               WHITE, active=False),
    ], active=False)
    strip = obj("ad_banner", [banner_slot(), image([0.93, 0.93, 0.9, 1])], [
        label("ad_banner_text", "", 22, DARK)], active=False)
    overlay = {"type": "ad_overlay", "screen": ref("ad_screen"), "title": ref("ad_title"),
               "network_name": ref("ad_network"), "countdown": ref("ad_countdown"), "progress": ref("ad_progress"),
               "close_button": ref("ad_close"), "banner": ref("ad_banner"), "banner_text": ref("ad_banner_text")}
    return obj("ad_overlay", [{"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 1000}, full(),
                              overlay], [strip, screen])


def boot_scene():
    consent = obj("consent_dialog", [full(), image(SHADE, True)], [
        obj("consent_box", [rect((0, 0), (820, 460)), image(PANEL_LIGHT)], [
            label("consent_title", "BEFORE YOU PLAY", 42, AMBER, (0, -60), (760, 70), (0.5, 1)),
            label("consent_body",
                  "Sky Marksman keeps your progress, coins and settings on this device and shows ads "
                  "from our partners to stay free. Tap AGREE to accept our terms and privacy policy.",
                  26, WHITE, (0, 20), (720, 200)),
            button("consent_agree", "AGREE", [act("boot", "yes_consent", int=1)], (0, 80), (300, 80),
                   GREEN, (0.5, 0), 34, WHITE, key="return"),
        ])])
    bar = obj("boot_bar_frame", [rect((0, 120), (900, 34), (0.5, 0)), image([0, 0, 0, 0.8])], [
        obj("boot_bar", [full(4), image(AMBER, fill_method="horizontal", fill_amount=0),
                         {"type": "fake_loading", "buttonToLoad": ref("boot_bar"),
                          "preloadingscene_script": {"ref": "boot", "component": "preloadingscene"}}]),
    ])
    loading = obj("boot_loading_panel", [full()], [
        bar, label("boot_loading_caption", "LOADING", 30, GREY, (0, 190), (600, 50), (0.5, 0))], active=False)
    canvas = obj("boot_canvas", [{"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 0},
                                 full()], [
        obj("boot_background", [full(), image(BG)]),
        obj("boot_stripe", [rect((0, 40), (0, 180), (0, 0.5), (1, 0.5)), image([0.12, 0.15, 0.12, 1])]),
        label("boot_title", "SKY MARKSMAN", 96, AMBER, (0, 60), (1100, 130)),
        label("boot_subtitle", "GUNSHIP SNIPER", 34, WHITE, (0, -30), (800, 50)),
        loading, consent])
    survivors = obj("survivors", [], [
        # The ad object: the three networks (local simulators in this build), their wrappers, the
        # rotation, the banner routing and the overlay that draws the networks' ads. The date checker
        # also looks up the country.
        obj("ads", [{"type": "infinite_object"}, {"type": "ad_networks"}, {"type": "FB_Ads_Calling"},
                    {"type": "Fb_Banner"}, {"type": "Fb_Reward_video"}, {"type": "NimboAdsExample"},
                    {"type": "nimbo_ads_calling"}, {"type": "NimboBanner"}, {"type": "chartboost_implementation"},
                    {"type": "ads_calling"}, {"type": "Banner_Manager"}], [ad_overlay()], tag="ads_obj"),
        obj("date_checker", [{"type": "read_date"}, {"type": "read_date_starter"}, {"type": "GeoData"}])])
    # Hands the stored frame-rate cap to the program before the first frame is paced.
    frame_rate = obj("frame_rate", [{"type": "frame_rate_cap"}])
    boot = obj("boot", [{"type": "preloadingscene", "loading_panel": ref("boot_loading_panel"),
                         "dialog": ref("consent_dialog"), "ads_obj": ref("ads"),
                         "date_checker": ref("date_checker")}])
    camera = obj("boot_camera", [{"type": "Camera", "clear_flags": "color", "background_color": BG}],
                 tag="MainCamera")
    return {"objects": [boot, camera, survivors, frame_rate, canvas]}


# ------------------------------------------------------------------------------------------ main menu

LANGUAGES = ["English", "中文", "Türkçe", "Русский", "العربية", "Español", "Tiếng Việt", "Bahasa Indonesia",
             "日本語"]
WEAPONS = [
    # name, price (the first weapon is free), description, colour; the mission's guns in this order are
    # the automatic rifle, the bolt-action sniper rifle and the rocket launcher.
    ("M4 ASSAULT", 0, "Automatic rifle: a long magazine of light rounds.", STEEL),
    ("SR-25 MARKSMAN", 150, "Sniper rifle: few heavy rounds and a deep scope.", [0.42, 0.36, 0.26, 1]),
    ("RPG LAUNCHER", 400, "Tears through humvees and helicopters.", [0.25, 0.3, 0.22, 1]),
]
# Prices of upgrade steps 2 and 3 (step 1 comes with the weapon), by weapon.
UPGRADE_PRICES = {1: [0, 0, 60, 120], 2: [0, 0, 100, 200]}
STAT_CAPTIONS = {"clipsize": "GUN CLIPSIZE", "damage": "GUN DAMAGE", "zoom": "ZOOM"}
# The upgrades each weapon offers: only statistics its mission gun uses. The rocket launcher fires one
# rocket at a time from the rocket stock with a fixed blast and has no scope, so it offers none.
WEAPON_STATS = {1: ["clipsize", "damage", "zoom"], 2: ["clipsize", "damage", "zoom"], 3: []}
# Said on a page whose weapon has nothing to upgrade.
NO_UPGRADES = {3: "ONE ROCKET PER SHOT FROM YOUR ROCKET STOCK.\nBUY ROCKETS IN THE ITEM SHOP."}


def main_panel():
    def small(oid, cap, actions, pos, color=STEEL, size=(260, 74), font=28):
        return button(oid, cap, actions, pos, size, color, font=font, text_color=WHITE)
    buttons = [
        button("play_button", "PLAY", [act("menu", "play_btn_presssed"), act("show_missions", "switch_panels")],
               (0, -20), (380, 110), AMBER, font=52, key="return"),
        small("settings_button", "SETTINGS", [act("menu", "setting_btn_pressed")], (-300, -160)),
        small("store_button", "STORE", [act("menu", "store_open")], (0, -160)),
        small("rate_button", "RATE US", [act("menu", "show_pop_up")], (300, -160)),
        small("more_games_button", "MORE GAMES", [act("menu", "more_game_pressed")], (-150, -250), PANEL_LIGHT,
              (260, 64), 24),
        small("language_button", "LANGUAGES", [act("menu", "language_change")], (150, -250), PANEL_LIGHT,
              (260, 64), 24),
        button("exit_button", "EXIT", [act("ask_exit", "switch_panels")], (-80, -50), (130, 60), RED, (1, 1),
               26, WHITE, key="escape"),
        button("privacy_button", "PRIVACY", [act("menu", "privacy")], (90, 110), (150, 44), [0, 0, 0, 0.4],
               (0, 0), 20, GREY),
    ]
    badge = coin_badge("main_coins")
    badge["components"][0] = rect((30, -50), (230, 56), (0, 1), pivot=(0, 0.5))
    return obj("main_menu_panel", [full()], [badge] + buttons)


def decorations():
    return [
        obj("menu_title", [rect((0, -110), (1000, 120), (0.5, 1)), text("SKY MARKSMAN", 92, AMBER)]),
        obj("menu_subtitle", [rect((0, -185), (800, 40), (0.5, 1)), text("GUNSHIP SNIPER", 28, GREY)]),
        obj("gunship", [rect((-360, 40), (300, 90)), image([0.16, 0.2, 0.17, 1])], [
            obj("gunship_rotor", [rect((0, 70), (420, 10)), image([0.2, 0.24, 0.2, 1])]),
            obj("gunship_tail", [rect((-230, 10), (200, 26)), image([0.16, 0.2, 0.17, 1])]),
            obj("gunship_glass", [rect((110, 10), (70, 40)), image([0.45, 0.6, 0.65, 0.9])]),
        ]),
    ]


# The studio's other games, promoted by the in-house banners and cards.
PROMOTED = [("DESERT CONVOY", "com.skymarksman.convoy", "textures/ui/circle.png", [0.85, 0.55, 0.2, 1]),
            ("HARBOR SNIPER", "com.skymarksman.harbor", "textures/ui/ring.png", [0.3, 0.6, 0.85, 1]),
            ("NIGHT RAID", "com.skymarksman.nightraid", "textures/ui/circle.png", [0.5, 0.75, 0.35, 1])]


def adv_strip():
    # The main panel's promotion card: one of the studio's games, changing every few seconds.
    card = {"type": "custom_ad_static", "icon": ref("adv_icon"), "game_name": ref("adv_game_name"),
            "game_images": [g[2] for g in PROMOTED], "game_names": [g[0] for g in PROMOTED],
            "games_links": [g[1] for g in PROMOTED]}
    return obj("adv_panel", [rect((-40, 30), (300, 210), (1, 0.5), pivot=(1, 0.5)), image(STRIP), card], [
        label("adv_text", "MORE ACTION FROM OUR STUDIO", 18, GREY, (-15, -20), (240, 30), (0.5, 1)),
        obj("adv_icon", [rect((70, 10), (80, 80), (0, 0.5)), image(AMBER, sprite=PROMOTED[0][2])]),
        label("adv_game_name", PROMOTED[0][0], 24, WHITE, (-95, 10), (160, 70), (1, 0.5), align="middle_left"),
        button("adv_open", "GET IT", [act("adv_panel", "open_link")], (-70, 35), (120, 46), GREEN, (0.5, 0),
               22, WHITE),
        button("adv_sponsor", "AD", [act("adv_panel", "open_sponsored_link")], (-22, -20), (36, 24),
               [0, 0, 0, 0.5], (1, 1), 14, GREY),
        button("adv_more", "MORE", [act("menu", "open_more_games1")], (75, 35), (110, 46), STEEL, (0.5, 0), 22,
               WHITE),
    ])


def in_house_banner(component, prefix):
    # The game's own banners in the network banner's slot, shown while no network banner is ready.
    banners = []
    for i, (name, pkg, _, color) in enumerate(PROMOTED):
        banners.append(obj(f"{prefix}_{i}", [full(), image(color, True),
                                              {"type": "Button", "on_click": [act(prefix, "open_link", string=pkg)],
                                               "pressed_color": [0.75, 0.75, 0.7, 1]}],
                           [label(f"{prefix}_{i}_text", f"PLAY {name} - FREE", 22, DARK)], active=False))
    return obj(prefix, [banner_slot(), {"type": component, "banners": [ref(b["id"]) for b in banners]}], banners)


WORDS_AROUND_LANGUAGES = ["menu_subtitle", "adv_panel"]


def languages_panel():
    kids = [title_bar("languages_bar", "LANGUAGES")]
    for i, name in enumerate(LANGUAGES):
        col, row = i % 3, i // 3
        kids.append(button(f"language_{i + 1}", name, [act("menu", "language_selection_panel", int=i + 1),
                                                       act("refresh_words", "switch_panels")],
                           (-330 + 330 * col, 120 - 130 * row), (300, 100), PANEL_LIGHT, font=32,
                           text_color=WHITE))
    return obj("languages_panel", [full(), image(BG, True)], kids, active=False)


def slider(oid, component, pos, size=(660, 26)):
    # A slider whose settings component (on the same object) loads and stores its value.
    return obj(oid, [rect(pos, size), image(PANEL_LIGHT, True),
                     {"type": "Slider", "fill_rect": ref(oid + "_fill"), "handle_rect": ref(oid + "_handle"),
                      "on_value_changed": [act(oid, "on_slider_change")]},
                     {"type": component, "sen_slider": ref(oid)}],
               [obj(oid + "_fill", [rect((0, 0), (0, 0), (0, 0), (0, 1)), image(AMBER)]),
                obj(oid + "_handle", [rect((0, 0), (30, 20), (0, 0), (0, 1)), image(WHITE)])])


def settings_panel():
    # Each row: a caption, its three steps and, below them, a slider for values between the steps. A
    # step moves the slider too (its component reloads the stored value), so both show one setting.
    rows = [("SENSITIVITY", "sensitivity_btn_click", "sensitivity_tick", ["LOW", "MEDIUM", "HIGH"],
             "sensitivity_value", None),
            ("SOUND", "sound_btn_click", "sound_tick", ["OFF", "LOW", "HIGH"], "sound_value", "sprite_swap2"),
            ("MUSIC", "music_btn_click", "music_tick", ["OFF", "LOW", "HIGH"], "music_value", "sprite_swap")]
    box = []
    for r, (caption, call, tick, steps, component, swap) in enumerate(rows):
        y = 215 - 140 * r
        sid = component + "_slider"
        refresh = [act(sid, "set_value")] + ([act(tick + "_icon", swap)] if swap else [])
        box.append(label(f"{tick}_caption", caption, 32, AMBER, (-390, y + 15), (280, 60), align="middle_left"))
        if swap:
            # On when the stored volume is above 0.
            box.append(obj(tick + "_icon", [rect((-275, y + 15), (34, 34)), image(WHITE),
                                             {"type": "sprite_switch", "image_1": "textures/ui/ring.png",
                                              "image_2": "textures/ui/circle.png"}]))
        for n, step in enumerate(steps):
            box.append(button(f"{tick}_{n}", step, [act("menu", call, int=n)] + refresh, (-60 + 230 * n, y + 15),
                              (200, 70), PANEL_LIGHT, font=26, text_color=WHITE,
                              children=[obj(f"{tick}_{n}_on", [rect((0, 4), (0, 8), (0, 0), (1, 0), (0.5, 0)),
                                                                image(AMBER)])]))
        slider_obj = slider(sid, component, (170, y - 45))
        if swap:
            slider_obj["components"][2]["on_value_changed"].append(act(tick + "_icon", swap))
        box.append(slider_obj)
    # The frame-rate cap: a --fps-cap flag wins over it.
    y = 215 - 140 * 3
    box.append(label("fps_cap_caption", "FRAME RATE", 32, AMBER, (-390, y), (280, 60), align="middle_left"))
    for n, step in enumerate(["30", "60", "UNLIMITED"]):
        box.append(button(f"fps_cap_{n}", step, [act("fps_cap_row", "set_cap", int=n)], (-60 + 230 * n, y),
                          (200, 70), PANEL_LIGHT, font=26, text_color=WHITE,
                          children=[obj(f"fps_cap_{n}_on", [rect((0, 4), (0, 8), (0, 0), (1, 0), (0.5, 0)),
                                                             image(AMBER)])]))
    box.append(obj("fps_cap_row", [{"type": "frame_rate_cap", "ticks": [ref(f"fps_cap_{n}_on") for n in range(3)]}]))
    kids = [title_bar("settings_bar", "SETTINGS"),
            obj("settings_box", [rect((0, -45), (1100, 590)), image(PANEL)], box),
            back_button("settings_back", [act("menu", "back_of_setting_pressed")])]
    return obj("setting_menu_panel", [full(), image(BG, True)], kids, active=False)


def mission_card(m):
    name = ["DESERT STORM", "MOUNTAIN STRIKE"][m]
    levels = f"LEVELS {20 * m + 1} - {20 * m + 20}"
    return button(f"mission_{m + 1}", None,
                  [act("menu", "mission_btn_pressed", int=m), act(f"show_levels_{m + 1}", "switch_panels")],
                  (-260 + 520 * m, -30), (440, 400), [0.2, 0.25, 0.2, 1] if m == 0 else [0.2, 0.22, 0.27, 1],
                  children=[
                      obj(f"mission_{m + 1}_art", [rect((0, 60), (400, 220)),
                                                    image([0.55, 0.45, 0.3, 1] if m == 0 else [0.45, 0.5, 0.55, 1])]),
                      label(f"mission_{m + 1}_name", f"MISSION {m + 1}", 38, AMBER, (0, -90), (400, 50)),
                      label(f"mission_{m + 1}_sub", name + "  -  " + levels, 22, WHITE, (0, -140), (420, 40)),
                      obj(f"mission_{m + 1}_open", [rect((0, 175), (140, 36)), image(GREEN)],
                          [label(f"mission_{m + 1}_open_text", "OPEN", 22, WHITE)]),
                      # Over the card while the mission is locked: it takes the tap and says why.
                      obj(f"mission_{m + 1}_locked", [full(), image(SHADE, True),
                                                      {"type": "Button", "on_click": [act("show_mission_locked",
                                                                                          "switch_panels")]}],
                          [label(f"mission_{m + 1}_lock_text", "LOCKED\nWIN LEVEL 20 TO OPEN", 30, GREY)],
                          active=False),
                  ])


def mission_panel():
    lock = {"type": "mission_sel_locking", "mission_locked": [ref("mission_1_locked"), ref("mission_2_locked")],
            "mission_unlocked": [ref("mission_1_open"), ref("mission_2_open")]}
    kids = [label("missions_caption", "CHOOSE YOUR MISSION", 34, WHITE, (0, 220), (800, 50)),
            mission_card(0), mission_card(1),
            back_button("missions_back", [act("menu", "back_of_level_selection_pressed")])]
    return obj("mission_selection_panel", [full(), lock], kids)


def level_button(n):
    bid = f"level_{n}"
    return obj(bid, [rect((220 * ((n - 1) % 20), 0), (180, 180), (0, 0.5)),
                     {"type": "BoxCollider2D", "size": [180, 180], "is_trigger": True},
                     {"type": "Rigidbody2D", "body_type": "kinematic", "gravity_scale": 0}], [
        button(f"{bid}_open", None, [act("menu", "level_btn_pressed", int=n)], (0, 0), (180, 180), PANEL_LIGHT,
               children=[label(f"{bid}_number", str(n), 64, AMBER, (0, 14), (170, 90)),
                         label(f"{bid}_caption", "LEVEL", 22, GREY, (0, -52), (170, 36))]),
        obj(f"{bid}_locked", [rect((0, 0), (180, 180)), image([0.08, 0.09, 0.08, 1], True),
                              {"type": "Button", "on_click": [act("show_level_locked", "switch_panels")]}], [
            label(f"{bid}_lock_number", str(n), 48, [0.3, 0.32, 0.3, 1], (0, 20), (170, 70)),
            label(f"{bid}_lock_caption", "LOCKED", 22, [0.45, 0.45, 0.42, 1], (0, -50), (170, 36))]),
    ])


def level_list(m):
    lid = f"level_list_{m + 1}"
    numbers = range(20 * m + 1, 20 * m + 21)
    # The strip's left edge sits at the view's centre less half a button, so level 1 starts centred.
    content = obj(f"{lid}_content", [rect((0, 0), (20 * 220, 200), (0.5, 0.5), pivot=(0, 0.5))],
                  [level_button(n) for n in numbers])
    view = obj(f"{lid}_view", [rect((0, -30), (0, 260), (0, 0.5), (1, 0.5)), image([0, 0, 0, 0.35], True),
                               {"type": "ScrollRect", "content": ref(f"{lid}_content"), "vertical": False,
                                "inertia": False, "movement_type": "unrestricted",
                                "on_begin_drag": [act(lid, "StartDrag")], "on_end_drag": [act(lid, "EndDrag")]}],
               [content,
                obj(f"{lid}_mid", [rect((0, 0), (20, 20)),
                                   {"type": "BoxCollider2D", "size": [20, 20], "is_trigger": True}])])
    comps = [full(),
             {"type": "level_selection_locking",
              "unlocked_levels": [None] + [ref(f"level_{n}_open") for n in numbers],
              "locked_levels": [None] + [ref(f"level_{n}_locked") for n in numbers]},
             {"type": "levelSelection_Scroll", "panel": ref(f"{lid}_content"), "center": ref(f"{lid}_mid"),
              "bttn": [ref(f"level_{n}") for n in numbers],
              "unlocked": [None] * (20 * m + 1) + [ref(f"level_{n}") for n in numbers],
              "mid_coll": ref(f"{lid}_mid")}]
    kids = [label(f"{lid}_caption", f"MISSION {m + 1}  -  LEVEL SELECTION", 34, WHITE, (0, 190), (900, 50)),
            view,
            label(f"{lid}_hint", "SWIPE TO BROWSE, TAP AN OPEN LEVEL", 22, GREY, (0, -230), (900, 40)),
            back_button(f"{lid}_back", [act(f"back_to_missions_{m + 1}", "switch_panels")])]
    return obj(lid, comps, kids, active=False)


def level_panel():
    kids = [title_bar("header_panel", "LEVEL SELECTION", "levels_coins"), mission_panel(), level_list(0),
            level_list(1)]
    return obj("level_selection_panel", [full(), image(BG, True)], kids, active=False)


def gun_art(gid, color, scale):
    # Stock, body and barrel laid end to end inside the card's art box (left of the statistics, right
    # of the "<" arrow, above the UPGRADE button), the bigger weapons longer but never past it.
    # The box runs from 80 units inside the card's left edge (the arrows sit over the card's edges on
    # squarer screens) to just left of the statistic captions.
    w, b = 250 + 20 * scale, 120 + 25 * scale
    total = 70 + w + b - 20
    left = -total / 2
    body_x = left + 60 + w / 2
    return obj(gid, [rect((-420 + total / 2, 60), (total, 150))], [
        obj(gid + "_stock", [rect((left + 35, -6), (70, 56)), image(color)]),
        obj(gid + "_body", [rect((body_x, 0), (w, 46)), image(color)]),
        obj(gid + "_barrel", [rect((left + 50 + w + b / 2, 8), (b, 14)), image([0.2, 0.2, 0.2, 1])]),
        obj(gid + "_grip", [rect((body_x - 40, -55), (34, 70)), image([0.15, 0.15, 0.15, 1])]),
        obj(gid + "_mag", [rect((body_x + 40, -60), (44, 80)), image([0.15, 0.15, 0.15, 1])]),
        obj(gid + "_scope", [rect((body_x, 45), (160 + 40 * scale, 30)), image([0.1, 0.1, 0.1, 1])]),
    ])


def stat_rows(n, pid):
    # Each bar shows the weapon's stored upgrade step, as its upgrade row does.
    rows = []
    for i, key in enumerate(WEAPON_STATS[n]):
        y = 60 - 50 * i
        rows += [label(f"{pid}_{key}_caption", STAT_CAPTIONS[key], 20, GREY, (210, y), (200, 30),
                       align="middle_left"),
                 obj(f"{pid}_{key}_bar", [rect((395, y), (170, 16)), image([0, 0, 0, 0.6]),
                                          {"type": "inventory", "weapon_number": n, "inventory_name": key,
                                           "initial_value": 1, "final_value": 3,
                                           "upgrade_prices": UPGRADE_PRICES[n],
                                           "bar_image": ref(f"{pid}_{key}_fill")}], [
                     obj(f"{pid}_{key}_fill", [full(2), image(AMBER, fill_method="horizontal", fill_amount=0.2)])])]
    if n in NO_UPGRADES:
        rows.append(label(f"{pid}_no_upgrades", NO_UPGRADES[n], 20, GREY, (295, 30), (400, 110)))
    return rows


def weapon_page(n):
    name, price, desc, color = WEAPONS[n - 1]
    pid = f"weapon_page_{n}"
    equip = obj(f"{pid}_buttons", [rect((0, -180), (600, 90)),
                                   {"type": "equip_weapon_buttons", "equip_btn_obj": ref(f"{pid}_equip"),
                                    "equiped_btn_obj": ref(f"{pid}_equipped"), "play_button": ref(f"{pid}_next")}], [
        button(f"{pid}_equip", "EQUIP", [act(f"{pid}_buttons", "btn_equip")], (-150, 0), (240, 72), STEEL, font=30,
               text_color=WHITE),
        obj(f"{pid}_equipped", [rect((-150, 0), (240, 72)), image([0.2, 0.3, 0.2, 1])],
            [label(f"{pid}_equipped_text", "EQUIPED", 28, GREEN)]),
        button(f"{pid}_next", "NEXT", [act("Weapon_Selection", "next_pressed")], (150, 0), (240, 72), AMBER,
               font=34, key="return"),
    ])
    # Drawn over the equip buttons while the weapon is for sale.
    locked = obj(f"{pid}_locked", [rect((0, -180), (640, 96)), image([0.06, 0.07, 0.06, 1], True)], [
        obj(f"{pid}_price", [rect((-130, 0), (240, 70)), text(str(price), 40, AMBER)]),
        obj(f"{pid}_price_coin", [rect((-250, 0), (34, 34)), image(AMBER)]),
        button(f"{pid}_buy", "BUY", [act("Weapon_Selection", "buy_weapon", string=str(price))], (150, 0),
               (240, 72), GREEN, font=32, text_color=WHITE),
    ])
    arrows = [
        button(f"{pid}_prev_arrow", "<", [act("Weapon_Selection", "prev_weapon_btn_click")], (70, 0), (90, 140),
               PANEL_LIGHT, (0, 0.5), 60, AMBER, key="left"),
        button(f"{pid}_next_arrow", ">", [act("Weapon_Selection", "next_weapon_btn_click", int=n + 1)], (-70, 0),
               (90, 140), PANEL_LIGHT, (1, 0.5), 60, AMBER, key="right"),
    ]
    # Upgrades are for weapons the player owns, and only for those with something to upgrade.
    owned = [obj(f"{pid}_owned", [full()], [
        button(f"{pid}_upgrade", "UPGRADE", [act("Weapon_Selection", "upgrade_weapon", int=n)], (-230, -105),
               (220, 56), STEEL, font=26, text_color=WHITE)], active=False)] if WEAPON_STATS[n] else []
    card = obj(f"{pid}_card", [rect((0, -30), (1000, 500)), image(PANEL)], [
        label(f"{pid}_name", name, 44, AMBER, (0, 205), (900, 60)),
        label(f"{pid}_desc", desc, 22, GREY, (0, 160), (900, 36)),
        gun_art(f"{pid}_art", color, n - 1),
    ] + owned + stat_rows(n, pid) + [equip, locked])
    page = {"type": "guns", "this_weapon_no": n, "locked_obj": ref(f"{pid}_locked")}
    if owned:
        page["owned_obj"] = ref(f"{pid}_owned")
    return obj(pid, [full(), page], [card] + arrows, active=(n == 1))


def weapon_selection_panel():
    markers = [obj("weapon_marker_0", [rect((0, 0), (0, 0))])]
    dots = []
    for n in range(1, 4):
        dots.append(obj(f"weapon_dot_{n}", [rect((-240 + 120 * n, 36), (90, 12), (0.5, 0)), image([1, 1, 1, 0.2])]))
        markers.append(obj(f"weapon_marker_{n}", [rect((-240 + 120 * n, 36), (90, 12), (0.5, 0)), image(AMBER)],
                           active=False))
    comp = {"type": "weapon_selection",
            "guns": [None] + [ref(f"weapon_page_{n}") for n in range(1, 4)],
            "active_guns": [ref(f"weapon_marker_{n}") for n in range(0, 4)],
            "upgrade_guns": [None] + [ref(f"upgrade_page_{n}") if WEAPON_STATS[n] else None for n in range(1, 4)],
            "total_coins_text": ref("weapons_coins_count"), "loading_panel": ref("loading_screen"),
            "not_enough_coinobj": ref("nec_panel"), "level_sel_panel": ref("level_selection_panel"),
            "store_panel": ref("store_penel_play"), "upgrade_panel": ref("weapon_upgrade_panel"),
            "weapon_button": ref("weapon_controls")}
    controls = obj("weapon_controls", [full()], [
        back_button("weapons_back", [act("Weapon_Selection", "back_pressed")])] + dots + markers)
    kids = [title_bar("weapons_bar", "WEAPON SELETION", "weapons_coins")] + \
        [weapon_page(n) for n in range(1, 4)] + [controls]
    return obj("Weapon_Selection", [full(), image(BG, True), comp], kids, active=False)


def upgrade_page(n):
    rows = []
    for i, key in enumerate(WEAPON_STATS[n]):
        cap = STAT_CAPTIONS[key]
        rid = f"upgrade_{n}_{key}"
        rows.append(obj(rid, [rect((0, 140 - 100 * i), (1000, 86)), image(PANEL_LIGHT),
                              {"type": "inventory", "weapon_number": n, "inventory_name": key, "initial_value": 1,
                               "final_value": 3, "upgrade_prices": UPGRADE_PRICES[n],
                               "bar_image": ref(rid + "_fill"), "upgrade_price_text": ref(rid + "_price"),
                               "upgrade_btn": ref(rid + "_button"), "not_enough_coinobj": ref("nec_panel")}], [
            label(rid + "_caption", cap, 26, WHITE, (-330, 0), (300, 50), align="middle_left"),
            obj(rid + "_bar", [rect((20, 0), (340, 26)), image([0, 0, 0, 0.6])], [
                obj(rid + "_fill", [full(3), image(AMBER, fill_method="horizontal", fill_amount=0.2)])]),
            obj(rid + "_price", [rect((270, 0), (130, 50)), text("0", 30, AMBER)]),
            button(rid + "_button", "UPGRADE", [act(rid, "upgrade_pressed")], (410, 0), (160, 62), GREEN, font=22,
                   text_color=WHITE),
        ]))
    return obj(f"upgrade_page_{n}", [full()],
               [label(f"upgrade_page_{n}_name", WEAPONS[n - 1][0], 34, AMBER, (0, 215), (900, 50))] + rows,
               active=False)


def upgrade_panel():
    def tab(i, caption):
        return button(f"upgrade_tab_{i}", caption, [act("upgrade_tabs", "item_clicked", int=i),
                                                    act("upgrade_tab_handler", "ChangeInventory", int=i)],
                      (-390 + 260 * i, 0), (250, 56), PANEL_LIGHT, font=24, text_color=WHITE,
                      children=[obj(f"upgrade_tab_{i}_on", [rect((0, 3), (0, 6), (0, 0), (1, 0), (0.5, 0)),
                                                            image(AMBER)])])
    tabs = obj("upgrade_tabs", [rect((0, -140), (520, 60), (0.5, 1)),
                                {"type": "store_item_open",
                                 "items": [None, ref("upgrade_tab_stats"), ref("upgrade_tab_tips")],
                                 "items_button": [None, ref("upgrade_tab_1_on"), ref("upgrade_tab_2_on")],
                                 "items_upgrade": []}], [tab(1, "UPGRADE"), tab(2, "PROPERTIES")])
    stats = obj("upgrade_tab_stats", [rect((0, -80), (1100, 460))],
                [upgrade_page(n) for n in range(1, 4) if WEAPON_STATS[n]])
    tips = obj("upgrade_tab_tips", [rect((0, -80), (1000, 420)), image(PANEL_LIGHT)], [
        label("upgrade_tips_text",
              "GUN CLIPSIZE: more rounds before each reload.\nGUN DAMAGE: fewer hits per soldier.\n"
              "ZOOM: a deeper scope for targets across the battlefield.", 28, WHITE,
              (0, 0), (900, 360))], active=False)
    return obj("weapon_upgrade_panel", [full(), image(BG, True),
                                        {"type": "weapon_grade", "coins_text": ref("upgrade_coins_count")}],
               [title_bar("upgrade_bar", "WEAPON UPGRADE", "upgrade_coins"), tabs, stats, tips,
                back_button("upgrade_back", [act("Weapon_Selection", "back_of_upgrade")])] +
               forced_upgrade_tutorial(), active=False)


# The walk through the upgrade screen after the first lost mission: a panel per stage, each with a ring
# around the tab it asks for. The tab handler comes after it, so opening the screen finds it awake.
FORCED_STEPS = [("Lost a mission? Tap PROPERTIES to see what each upgrade does", 2),
                ("Now tap UPGRADE and buy an upgrade to make your gun stronger", 1)]


def forced_upgrade_tutorial():
    def stage(i, caption, tab):
        return obj(f"forced_tut_panel_{i}", [full()], [
            obj(f"forced_tut_panel_{i}_ring", [rect((-390 + 260 * tab, -140), (300, 96), (0.5, 1)),
                                                image([1, 0.85, 0.1, 1], sprite="textures/ui/ring.png")]),
            label(f"forced_tut_panel_{i}_arrow", "TAP HERE", 24, AMBER, (-390 + 260 * tab, -205), (260, 36),
                  (0.5, 1)),
            obj(f"forced_tut_panel_{i}_box", [rect((0, 50), (900, 64), (0.5, 0)), image(POPUP_BOX)],
                [label(f"forced_tut_panel_{i}_text", caption, 24, WHITE)])], active=False)
    stages = [stage(i, c, t) for i, (c, t) in enumerate(FORCED_STEPS)]
    forced = obj("forced_failed_tut", [full(), {"type": "MainMenuForcedTutorial",
                                                "panels": [ref(f"forced_tut_panel_{i}") for i in range(len(stages))]}],
                 stages, tag="forced_failed_tut")
    handler = obj("upgrade_tab_handler", [{"type": "InventoryHandler", "once_tut": True,
                                           "upgradeButtons": [None, ref("upgrade_tab_stats"), ref("upgrade_tab_tips")],
                                           # the coin badge serves both tabs; the lit tab's bar turns white
                                           "coinsTrays": [],
                                           "fillImages": [None, ref("upgrade_tab_1_on"), ref("upgrade_tab_2_on")]}])
    return [forced, handler]


# The item store's packs: (button id, buy operation, name, contents, price, items or offer number, art
# colour, counter shown). Single-item packs on the first tab, the three mixed offers on the second.
STORE_PACKS = [
    ("store_medic_pack", "buy_medic_pack", "MEDIC KIT x2", "HEALS YOU FULLY IN THE FIGHT", 60, 2,
     [0.75, 0.2, 0.18, 1], 2),
    ("store_air_strike_pack", "buy_air_strike_pack", "AIR STRIKE x1", "A JET CLEARS EVERY SOLDIER", 120, 1,
     [0.35, 0.42, 0.5, 1], 3),
    ("store_grenade_pack", "buy_grenade_pack", "GRENADE x3", "FOR A SQUAD IN COVER", 45, 3,
     [0.38, 0.45, 0.25, 1], 4),
]
STORE_OFFERS = [
    ("store_offer_1", "buy_offer_pack", "SOLDIER PACK", "2 GRENADES  1 AIR STRIKE  2 MEDIC KITS", 150, 1,
     [0.45, 0.4, 0.28, 1], None),
    ("store_offer_2", "buy_offer_pack", "COMMANDO PACK", "3 GRENADES  2 AIR STRIKES  2 MEDIC KITS", 240, 2,
     [0.5, 0.36, 0.2, 1], None),
    ("store_offer_3", "buy_offer_pack", "GENERAL PACK", "2 GRENADES  3 AIR STRIKES  3 MEDIC KITS", 300, 3,
     [0.55, 0.3, 0.16, 1], None),
]
SHOW_COINS, SHOW_MEDIC, SHOW_AIRSTRIKE, SHOW_GRENADE = 0, 2, 3, 4


def counter(oid, kind, pos, size, font=30, color=WHITE, amin=(0.5, 0.5)):
    """A number bound to one profile counter (show_values)."""
    return obj(oid, [rect(pos, size, amin), text("0", font, color),
                     {"type": "show_values", "counter_type": kind, "text": ref(oid)}])


def store_card(store_id, i, pack):
    bid, op, name, desc, price, items, art, shows = pack
    kids = [
        obj(bid + "_art", [rect((0, 80), (150, 120)), image(art)]),
        label(bid + "_name", name, 30, AMBER, (0, -10), (300, 44)),
        label(bid + "_desc", desc, 18, WHITE, (0, -55), (300, 50)),
    ]
    if shows is not None:
        kids.append(obj(bid + "_owned", [rect((0, -95), (300, 30))], [
            label(bid + "_owned_caption", "OWNED", 18, GREY, (-30, 0), (100, 30)),
            counter(bid + "_owned_count", shows, (40, 0), (60, 30), 22, AMBER)]))
    # The buy button carries the pack's price and contents; its press names it to the store.
    kids.append(obj(bid, [rect((0, -140), (220, 60)), image(GREEN, True),
                          {"type": "Button", "on_click": [act(store_id, op, string=bid)],
                           "pressed_color": [0.75, 0.75, 0.7, 1]},
                          {"type": "purchase_meta", "price": price, "number_of_items": items,
                           "text_label": ref(bid + "_price")}], [
        obj(bid + "_coin", [rect((-70, 0), (28, 28)), image(AMBER)]),
        obj(bid + "_price", [rect((10, 0), (120, 50)), text(str(price), 30, WHITE)])]))
    return obj(bid + "_card", [rect((-360 + 360 * i, 0), (330, 360)), image(PANEL_LIGHT)], kids)


def store_body(store_id, nec_id):
    """The store's tabs, packs, coin count and back button; the same in the menu and in a mission."""
    def tab(i, caption):
        return button(f"{store_id}_tab_{i}", caption, [act(store_id, "button_item_clicked", int=i)],
                      (-140 + 280 * i, 0), (260, 56), PANEL_LIGHT, font=24, text_color=WHITE,
                      children=[obj(f"{store_id}_tab_{i}_on", [rect((0, 3), (0, 6), (0, 0), (1, 0), (0.5, 0)),
                                                             image(AMBER)])])
    coins = obj(store_id + "_coins", [rect((-40, 0), (230, 56), (1, 0.5), pivot=(1, 0.5)), image([0, 0, 0, 0.55])], [
        obj(store_id + "_coins_coin", [rect((30, 0), (34, 34), (0, 0.5)), image(AMBER)]),
        counter(store_id + "_coins_count", SHOW_COINS, (20, 0), (160, 50))])
    bar = obj(store_id + "_bar", [rect((0, -50), (0, 100), (0, 1), (1, 1)), image(STRIP)],
              [label(store_id + "_title", "ITEM SHOP", 40, AMBER), coins])
    tabs = obj(store_id + "_tabs", [rect((0, -140), (540, 60), (0.5, 1))], [tab(0, "ITEMS"), tab(1, "OFFERS")])
    packs = obj(store_id + "_items", [rect((0, -60), (1100, 380))],
                [store_card(store_id, i, p) for i, p in enumerate(STORE_PACKS)])
    offers = obj(store_id + "_offers", [rect((0, -60), (1100, 380))],
                 [store_card(store_id, i, p) for i, p in enumerate(STORE_OFFERS)], active=False)
    back = back_button(store_id + "_back", [act(store_id, "back_pressed")])
    comp = {"type": "store_selection", "nec_panel": ref(nec_id),
            "store_item_panel": [ref(store_id + "_items"), ref(store_id + "_offers")],
            "store_item_button": [ref(f"{store_id}_tab_0_on"), ref(f"{store_id}_tab_1_on")]}
    return [full(), image(BG, True), comp], [bar, tabs, packs, offers, back]


def store_panel():
    comps, kids = store_body("store_penel_play", "nec_panel")
    return obj("store_penel_play", comps, kids, active=False)


def nec_panel():
    p = popup("nec_panel", "NOT ENOUGH COINS",
              "Win more levels to earn coins: head shots and a won level pay the most.",
              [button("nec_ok", "OK", [act("nec_panel", "ok_pressed")], (0, 70), (220, 72), AMBER, (0.5, 0), 32)])
    p["components"].append({"type": "nec_selection"})
    return p


def rate_popup():
    p = popup("rate_us_panel", "DO YOU ENJOY THE GAME?", "RATE US FOR FUTURE UPDATES", [
        button("rate_now", "RATE US", [act("rate_us_panel", "rate_us_pressed")], (-210, 70), (220, 72), GREEN,
               (0.5, 0), 28, WHITE),
        button("rate_later", "CLOSE", [act("rate_us_panel", "close_ingame_pressed")], (30, 70), (200, 72), STEEL,
               (0.5, 0), 28, WHITE),
        button("rate_quit", "QUIT", [act("rate_us_panel", "close_main_menu_pressed")], (250, 70), (180, 72), RED,
               (0.5, 0), 28, WHITE),
    ])
    p["components"].append({"type": "rate_us_panel"})
    return p


def exit_question():
    return popup("want_to_rate", "LEAVING ALREADY?", "Would you rate Sky Marksman before you go?", [
        button("exit_yes", "YES", [act("menu", "yes_or_no", int=1)], (-210, 70), (220, 72), GREEN, (0.5, 0), 30,
               WHITE),
        button("exit_no", "QUIT", [act("menu", "yes_or_no", int=0)], (30, 70), (200, 72), RED, (0.5, 0), 30, WHITE),
        button("exit_stay", "BACK", [act("close_exit", "switch_panels")], (250, 70), (180, 72), STEEL, (0.5, 0), 26,
               WHITE),
    ])


def locked_notices():
    def ok(pid, switch_id):
        return [button(pid + "_ok", "OK", [act(switch_id, "switch_panels")], (0, 70), (220, 72), AMBER, (0.5, 0),
                       32, key="return")]
    return [popup("mission_locked_notice", "MISSION LOCKED", "Win level 20 of mission 1 to open mission 2.",
                  ok("mission_locked_notice", "close_mission_locked")),
            popup("level_locked_notice", "LEVEL LOCKED", "Win the level before it to open this one.",
                  ok("level_locked_notice", "close_level_locked"))]


def loading_screen():
    return obj("loading_screen", [full(), image(BG, True),
                                  {"type": "loading_text", "loading_string": ref("loading_caption"),
                                   "objs": [ref("adv_panel")], "percentage_loaded": ref("loading_percent"),
                                   "loading_bar": ref("loading_bar"), "loading_bar_bg": ref("loading_bar_glow")}], [
        label("loading_title", "SKY MARKSMAN", 80, AMBER, (0, 120), (1000, 110)),
        obj("loading_frame", [rect((0, -120), (900, 34)), image([0, 0, 0, 0.8])], [
            obj("loading_bar_glow", [full(), image([0.98, 0.68, 0.12, 0.25], fill_method="horizontal",
                                                   fill_amount=0)]),
            obj("loading_bar", [full(4), image(AMBER, fill_method="horizontal", fill_amount=0)]),
        ]),
        label("loading_percent", "0%", 34, WHITE, (0, -70), (300, 50)),
        label("loading_caption", "LOADING ...", 30, GREY, (60, -180), (400, 50), align="middle_left"),
        label("loading_tip", "TIP: a head shot pays 5 extra coins.", 24, GREY, (0, 60), (900, 40), (0.5, 0)),
    ], active=False)


def toast():
    # The desktop's stand-in for the share sheet says what it did.
    view = obj("toast_view", [{"type": "ToastView", "panel": ref("toast_panel"), "label": ref("toast_text")}], [
        obj("toast_panel", [rect((0, 140), (520, 60), (0.5, 0)), image([0, 0, 0, 0.75])], [
            label("toast_text", "", 26, WHITE, (0, 0), (500, 56))], active=False)])
    return view


def menu_scene():
    switches = obj("menu_switches", [], [
        switch("show_missions", show=["mission_selection_panel"], hide=["level_list_1", "level_list_2"]),
        switch("show_levels_1", show=["level_list_1"], hide=["level_list_2"]),
        switch("show_levels_2", show=["level_list_2"], hide=["level_list_1"]),
        switch("back_to_missions_1", show=["mission_selection_panel"], hide=["level_list_1"]),
        switch("back_to_missions_2", show=["mission_selection_panel"], hide=["level_list_2"]),
        switch("ask_exit", show=["want_to_rate"]),
        switch("show_mission_locked", show=["mission_locked_notice"]),
        switch("close_mission_locked", hide=["mission_locked_notice"]),
        switch("show_level_locked", show=["level_locked_notice"]),
        switch("close_level_locked", hide=["level_locked_notice"]),
        switch("close_exit", hide=["want_to_rate"]),
        # Words that stay on screen around the language panel take the new language when re-enabled.
        switch("refresh_words", show=WORDS_AROUND_LANGUAGES, hide=WORDS_AROUND_LANGUAGES),
    ])
    menu = obj("menu", [{"type": "main_menu_1", "languages_panel": ref("languages_panel"),
                         "main_menu_panel": ref("main_menu_panel"), "setting_menu_panel": ref("setting_menu_panel"),
                         "mission_selection_panel": ref("mission_selection_panel"),
                         "level_selection_panel": ref("level_selection_panel"),
                         "Weapon_Selection": ref("Weapon_Selection"),
                         "weapon_upgrade_panel": ref("weapon_upgrade_panel"),
                         "store_penel_play": ref("store_penel_play"), "nec_panel": ref("nec_panel"),
                         "rate_us_panel": ref("rate_us_panel"), "want_to_rate": ref("want_to_rate"),
                         "adv_panel": ref("adv_panel"), "header_panel": ref("header_panel"),
                         "anim": [ref("menu_title"), ref("menu_subtitle"), ref("gunship")],
                         "sound_tick": [ref(f"sound_tick_{n}_on") for n in range(3)],
                         "music_tick": [ref(f"music_tick_{n}_on") for n in range(3)],
                         "sensitivity_tick": [ref(f"sensitivity_tick_{n}_on") for n in range(3)],
                         "mission_level_lists": [ref("level_list_1"), ref("level_list_2")]},
                        {"type": "GameManager1"}])
    # The camera plays the buttons' clicks; the music and every sound follow the stored volumes.
    camera = obj("menu_camera", [{"type": "Camera", "clear_flags": "color", "background_color": BG},
                                 {"type": "AudioSource", "play_on_awake": False},
                                 {"type": "AudioPause1", "isMusic": False},
                                 {"type": "PlayFX", "click": "click", "play_sound": "play_button"}],
                 tag="MainCamera")
    music = obj("menu_music", [{"type": "AudioSource", "clip": "music_calm", "loop": True, "volume": 0},
                               {"type": "AudioPause1", "isMusic": True}])
    # Outgoing links for this edition, the promotion server's more-games link and the share sheet.
    promotion = obj("promotion", [{"type": "links"}, {"type": "remote_more_games_global"}, {"type": "Share"},
                                  {"type": "open_adv_games"}])
    canvas = obj("menu_canvas", [{"type": "Canvas", "reference_resolution": [1280, 720], "sort_order": 0},
                                 full()], [
        obj("menu_background", [full(), image(BG)]),
        obj("menu_horizon", [rect((0, -60), (0, 260), (0, 0.5), (1, 0.5)), image([0.1, 0.13, 0.1, 1])]),
    ] + decorations() + [main_panel(), adv_strip(), languages_panel(), settings_panel(), level_panel(),
                         weapon_selection_panel(), upgrade_panel(), store_panel(), nec_panel(), exit_question(),
                         rate_popup()] + locked_notices() + [in_house_banner("custom_banner", "menu_banner"),
                                                              loading_screen(), toast()])
    return {"objects": [menu, camera, music, promotion, switches, canvas]}


def write(name, scene):
    path = ROOT / "assets" / "scenes" / name
    path.write_text(json.dumps(scene, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    print("wrote", path)


if __name__ == "__main__":
    write("boot.json", boot_scene())
    write("main_menu.json", menu_scene())
