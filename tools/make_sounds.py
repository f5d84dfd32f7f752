#!/usr/bin/env python3
"""Makes every sound of the game into assets/sounds/ as mono Ogg Vorbis.

Radio voice lines are spoken by espeak-ng and given a radio colour by sox (telephone band, a little
overdrive, a squelch click at each end); weapons, explosions, the rotor, the click and the two music
tracks are synthesised here. Every clip is then scaled to one loudness per kind (voices, effects,
music) so none drowns the others, and written through libsndfile, the library the game decodes them
with. Needs espeak-ng and sox only to make the files; the game reads the committed output.

    tools/make_sounds.py [OUTPUT_DIR]

The samples are deterministic (seeded noise, espeak and sox without dither); Ogg stream serial numbers
differ between runs, so the files are regenerated on purpose, not checked for freshness.
"""
import ctypes
import ctypes.util
import math
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

RATE = 22050

SF_FORMAT_WAV = 0x010000
SF_FORMAT_OGG = 0x200000
SF_FORMAT_PCM_16 = 0x0002
SF_FORMAT_FLOAT = 0x0006
SF_FORMAT_VORBIS = 0x0060
SFM_READ = 0x10
SFM_WRITE = 0x20
SFC_SET_VBR_ENCODING_QUALITY = 0x1300

# Target loudness (RMS of the whole clip) per kind, and the peak no clip may pass.
LOUDNESS = {"voice": 0.12, "effect": 0.12, "ui": 0.08, "music": 0.07, "loop": 0.10}
PEAK = 0.95


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def load_sndfile():
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_writef_float.restype = ctypes.c_int64
    lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_readf_float.restype = ctypes.c_int64
    lib.sf_readf_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_strerror.restype = ctypes.c_char_p
    lib.sf_strerror.argtypes = [ctypes.c_void_p]
    return lib


def write(lib, path, samples, fmt, quality=0.3):
    info = SfInfo(0, RATE, 1, fmt, 0, 0)
    handle = lib.sf_open(str(path).encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        raise SystemExit(f"{path}: {lib.sf_strerror(None).decode()}")
    if fmt & SF_FORMAT_VORBIS:
        q = ctypes.c_double(quality)
        lib.sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(q), ctypes.sizeof(q))
    buf = (ctypes.c_float * len(samples))(*samples)
    lib.sf_writef_float(handle, buf, len(samples))
    lib.sf_close(handle)


def read(lib, path):
    info = SfInfo()
    handle = lib.sf_open(str(path).encode(), SFM_READ, ctypes.byref(info))
    if not handle:
        raise SystemExit(f"{path}: {lib.sf_strerror(None).decode()}")
    if info.channels != 1 or info.samplerate != RATE:
        raise SystemExit(f"{path}: expected mono at {RATE} Hz")
    buf = (ctypes.c_float * info.frames)()
    got = lib.sf_readf_float(handle, buf, info.frames)
    lib.sf_close(handle)
    return list(buf[:got])


def level(samples, kind):
    """Scales to the kind's loudness, then pulls the peak under PEAK with a soft knee."""
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
    gain = LOUDNESS[kind] / max(rms, 1e-9)
    out = [s * gain for s in samples]
    peak = max(abs(s) for s in out)
    if peak > PEAK:
        # tanh keeps the body loud and rounds off the few loudest samples instead of clipping them.
        k = peak / PEAK
        out = [PEAK * math.tanh(s / PEAK * min(k, 3.0)) / math.tanh(min(k, 3.0)) for s in out]
    return out


def frames(seconds):
    return int(seconds * RATE)


def lowpass(samples, amount):
    """One-pole filter; amount in (0, 1], smaller is darker."""
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def gunshot(rng):
    n = frames(0.35)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.5)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        thump = math.sin(2 * math.pi * (90 - 120 * t) * t) * math.exp(-t * 25)
        out.append(s * math.exp(-t * 18) + 0.8 * thump)
    return out


def click(_rng):
    n = frames(0.05)
    return [math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / RATE * 120) for i in range(n)]


def metal_tick(rng, t, at, freq):
    if t < at:
        return 0.0
    d = t - at
    return (math.sin(2 * math.pi * freq * d) + 0.3 * rng.uniform(-1, 1)) * math.exp(-d * 60)


def bolt(rng):
    n = frames(0.4)
    return [0.8 * metal_tick(rng, i / RATE, 0.0, 2400) + metal_tick(rng, i / RATE, 0.22, 1700) for i in range(n)]


def reload(rng):
    n = frames(0.9)
    ticks = [(0.0, 900), (0.35, 1300), (0.62, 2000)]
    return [sum(metal_tick(rng, i / RATE, at, f) for at, f in ticks) for i in range(n)]


def explosion(rng):
    n = frames(1.4)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.08)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        rumble = math.sin(2 * math.pi * (55 - 20 * t) * t) * math.exp(-t * 3)
        out.append((s * 3 + 0.7 * rumble) * math.exp(-t * 2.5) * min(1.0, t * 200))
    return out


def radio_chirp(rng):
    n = frames(0.3)
    out = []
    for i in range(n):
        t = i / RATE
        tone = math.sin(2 * math.pi * (1200 + 800 * t) * t) if t < 0.12 else 0.0
        out.append(0.6 * tone + 0.15 * rng.uniform(-1, 1) * math.exp(-t * 8))
    return out


def golden_fire(rng):
    """A heavy shot with a bright ring that hangs on."""
    n = frames(0.9)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.35)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        boom = math.sin(2 * math.pi * (70 - 40 * t) * t) * math.exp(-t * 9)
        ring = math.sin(2 * math.pi * 1320 * t) * math.exp(-t * 4)
        out.append(s * math.exp(-t * 14) + 0.9 * boom + 0.25 * ring)
    return out


def golden_fly(rng):
    """The bullet's whistle through the air, rising and falling once."""
    n = frames(1.2)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.2)
    out, phase = [], 0.0
    for i, s in enumerate(noise):
        t = i / RATE
        swell = math.sin(math.pi * t / 1.2)
        phase += 2 * math.pi * (600 + 500 * swell) / RATE
        out.append(swell * (0.5 * math.sin(phase) + 0.6 * s))
    return out


def golden_hit(rng):
    """A dull thud into the target."""
    n = frames(0.5)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.12)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        thud = math.sin(2 * math.pi * (120 - 100 * t) * t) * math.exp(-t * 16)
        out.append(thud + 1.5 * s * math.exp(-t * 22))
    return out




def shells(rng, at=0.12):
    """Brass casings dropping on the gunship's floor: a few bright ticks after the shot."""
    n = frames(0.5)
    ticks = [(at, 5200), (at + 0.09, 4700), (at + 0.21, 5600)]
    return [0.25 * sum(metal_tick(rng, i / RATE, t0, f) for t0, f in ticks) for i in range(n)]


def mix(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0.0) + (b[i] if i < len(b) else 0.0) for i in range(n)]


def rifle_shot(rng):
    return mix(gunshot(rng), shells(rng))


def distant_shot(rng):
    """An enemy rifle some way off: darker, shorter, no casings."""
    return lowpass(gunshot(rng), 0.25)[: frames(0.3)]


def big_explosion(rng, seconds=2.2, rumble_hz=40):
    n = frames(seconds)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.05)
    crack = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.6)
    out = []
    for i in range(n):
        t = i / RATE
        rumble = math.sin(2 * math.pi * (rumble_hz - 12 * t) * t) * math.exp(-t * 1.8)
        out.append((noise[i] * 4 * math.exp(-t * 1.6) + 0.8 * rumble + crack[i] * math.exp(-t * 30))
                   * min(1.0, t * 300))
    return out


def wood_hit(rng):
    n = frames(0.25)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.3)
    return [(0.7 * math.sin(2 * math.pi * 230 * i / RATE) + noise[i]) * math.exp(-i / RATE * 30) for i in range(n)]


def metal_hit(rng):
    """A round striking the gunship's hull."""
    n = frames(0.45)
    out = []
    for i in range(n):
        t = i / RATE
        ring = sum(math.sin(2 * math.pi * f * t) / k for k, f in enumerate((780, 1210, 1930), 1))
        out.append((0.6 * ring + rng.uniform(-1, 1) * math.exp(-t * 60)) * math.exp(-t * 9))
    return out


def air_strike(rng):
    """Jets screaming over, then a string of bombs."""
    n = frames(4.0)
    hiss = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.35)
    jets = []
    for i in range(n):
        t = i / RATE
        swell = math.exp(-((t - 0.9) / 0.45) ** 2)
        jets.append(0.8 * hiss[i] * swell)
    out = jets
    for k, at in enumerate((1.3, 1.7, 2.05, 2.5)):
        boom = big_explosion(random.Random(rng.random()), 1.4, 36 + 6 * k)
        out = mix(out, [0.0] * frames(at) + [0.7 * s for s in boom])
    return out[:n]


def rotor_hum(_rng):
    """Two seconds that loop: blade slap at 11 Hz over a turbine whine. Whole cycles of every part."""
    n = frames(2.0)
    rng = random.Random(7)
    raw = [rng.uniform(-1, 1) for _ in range(n)]
    # Filtering two copies and keeping the second starts the loop in the state it ends in: no seam.
    noise = lowpass(raw + raw, 0.06)[n:]
    out = []
    for i in range(n):
        t = i / RATE
        slap = 0.5 + 0.5 * math.cos(2 * math.pi * 11 * t)
        out.append(noise[i] * 3 * (0.3 + slap ** 4) + 0.12 * math.sin(2 * math.pi * 1150 * t)
                   + 0.3 * math.sin(2 * math.pi * 44 * t))
    return out


def button(_rng):
    """The play button: a soft two-note rise."""
    n = frames(0.22)
    out = []
    for i in range(n):
        t = i / RATE
        f = 660 if t < 0.08 else 990
        out.append(math.sin(2 * math.pi * f * t) * math.exp(-(t % 0.08 if t < 0.08 else t - 0.08) * 25))
    return out


def squelch(rng, seconds=0.06):
    """The press or release of a radio key: a click and a burst of hiss."""
    n = frames(seconds)
    return [(0.9 if i < 40 else 0.0) * math.sin(2 * math.pi * 1800 * i / RATE)
            + 0.35 * rng.uniform(-1, 1) * math.exp(-i / RATE * 40) for i in range(n)]


def note(freq, seconds, amp, bright=0.3, decay=3.0):
    n = frames(seconds)
    return [amp * math.exp(-i / RATE * decay) * (math.sin(2 * math.pi * freq * i / RATE)
            + bright * math.sin(4 * math.pi * freq * i / RATE)) for i in range(n)]


def track(bars, bar_seconds, parts):
    """Adds the parts' notes, each (bar, beat offset in seconds, samples), into whole bars."""
    out = [0.0] * frames(bars * bar_seconds)
    for bar, at, samples in parts:
        start = frames(bar * bar_seconds + at)
        for i, s in enumerate(samples):
            j = (start + i) % len(out)  # notes ringing past the end wrap round, so the loop is seamless
            out[j] += s
    return out


A2, C3, D3, E3, F3, G3 = 110.0, 130.81, 146.83, 164.81, 174.61, 196.0
A3, C4, D4, E4, F4, G4, A4 = 220.0, 261.63, 293.66, 329.63, 349.23, 392.0, 440.0


def calm_music(_rng):
    """Slow minor pads with a sparse picked line: 16 bars of 2 s."""
    chords = [(A3, C4, E4), (F3, A3, C4), (C4, E4, G4), (G3, D4, G4)] * 4
    melody = [E4, G4, A4, G4, E4, D4, C4, D4]
    parts = []
    for b, chord in enumerate(chords):
        for f in chord:
            parts.append((b, 0.0, note(f, 2.4, 0.18, 0.1, 1.0)))
        parts.append((b, 0.0, note(chord[0] / 2, 2.2, 0.25, 0.05, 1.2)))
        parts.append((b, 1.0, note(melody[b % len(melody)], 0.9, 0.22, 0.4, 3.5)))
    return track(len(chords), 2.0, parts)


def action_music(rng):
    """Driving eighths on a bass riff with kick and snare: 16 bars of 1.6 s at 150 bpm."""
    riff = [A2, A2, C3, A2, D3, A2, E3, D3]
    roots = [A2, A2, F3 / 2, G3 / 2] * 4
    kick = [math.sin(2 * math.pi * (60 - 40 * i / RATE) * i / RATE) * math.exp(-i / RATE * 18) for i in range(frames(0.25))]
    snare = [rng.uniform(-1, 1) * math.exp(-i / RATE * 22) for i in range(frames(0.2))]
    parts = []
    beat = 0.4
    for b, root in enumerate(roots):
        shift = root / A2
        for k, f in enumerate(riff):
            parts.append((b, k * beat / 2, note(f * shift, 0.22, 0.22, 0.6, 9.0)))
        for k in range(4):
            parts.append((b, k * beat, [0.5 * s for s in kick]))
            if k % 2:
                parts.append((b, k * beat, [0.18 * s for s in snare]))
        for f in (root * 2, root * 3, root * 4):
            parts.append((b, 0.0, note(f, 1.6, 0.06, 0.2, 1.5)))
    return track(len(roots), 1.6, parts)


# Radio voice lines: file name, words.
VOICE_LINES = {
    "mans_left_1": "One enemy left.",
    "mans_left_2": "Two enemies left.",
    "mans_left_3": "Three enemies left.",
    "mans_left_4": "Four enemies left.",
    "mans_left_5": "Five enemies left.",
    "looser": "You lost, soldier. Get back to base.",
    "mission_accomplished_1": "Mission accomplished.",
    "mission_accomplished_2": "Good work. Mission accomplished.",
    "mission_failed_1": "Mission failed.",
    "mission_failed_2": "We lost this one. Pull back.",
    "wave_incoming_1": "More enemies incoming.",
    "wave_incoming_2": "Enemy reinforcements on the way.",
    "kill_them_all_1": "Kill them all.",
    "kill_them_all_2": "Take them all out.",
    "you_are_spotted_1": "You are spotted!",
    "you_are_spotted_2": "They have seen you. Watch out!",
    "golden_shot": "Last one. Make it count.",
    "head_shot": "Head shot!",
    "request_air_support": "Requesting air support.",
    "radio_chatter": "Bravo team, hold your position.",
    "under_heavy_fire": "We are under heavy fire!",
    "open_fire": "Open fire!",
    "not_for_this_job": "You are not fit for this job.",
    "not_good": "You are not good enough.",
    "shoot_for_head": "Shoot for the head.",
    "try_again": "Try again.",
    "try_some_other_time": "Try some other time.",
    "spotted": "Spotted!",
    "request_air_strike": "Air strike requested. Stand by.",
    "player_killed_1": "Man down! Man down!",
    "player_killed_2": "We lost the gunner!",
}

# The radio: telephone band, a little overdrive, then a compressor so every word comes through.
RADIO = ["highpass", "400", "lowpass", "3000", "overdrive", "8", "compand", "0.01,0.2", "-60,-60,-30,-12,0,-6",
         "-5", "-60", "0.02"]


def need(tool):
    if not shutil.which(tool):
        raise SystemExit(f"make_sounds: {tool} is needed to make the voice lines (apt-get install {tool})")


def voice_line(lib, tmp, name, words, rng):
    raw, radio = tmp / f"{name}_raw.wav", tmp / f"{name}_radio.wav"
    # A steady, clipped delivery: a lower male voice a little faster than normal.
    subprocess.run(["espeak-ng", "-v", "en-us+m3", "-s", "165", "-p", "38", "-w", str(raw), words], check=True)
    subprocess.run(["sox", "-R", "-D", str(raw), "-r", str(RATE), "-c", "1", "-b", "16", str(radio)] + RADIO
                   + ["pad", "0.02", "0.04"], check=True)
    hiss = 0.015
    spoken = [s + hiss * rng.uniform(-1, 1) for s in read(lib, radio)]
    return squelch(rng) + spoken + squelch(rng, 0.09)


def main():
    out_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"
    out_dir.mkdir(parents=True, exist_ok=True)
    need("espeak-ng")
    need("sox")
    lib = load_sndfile()
    ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS
    rng = random.Random(20160527)
    # name: (maker, kind); each maker draws from its own seeded stream so adding a sound changes no other.
    sounds = {
        "gunshot": (rifle_shot, "effect"),
        "enemy_fire": (distant_shot, "effect"),
        "bolt": (bolt, "effect"),
        "reload": (reload, "effect"),
        "explosion": (explosion, "effect"),
        "barrel_blast": (lambda r: big_explosion(r, 1.8, 48), "effect"),
        "building_blast": (lambda r: big_explosion(r, 2.6, 34), "effect"),
        "player_blast_hit": (lambda r: big_explosion(r, 1.5, 55), "effect"),
        "air_strike": (air_strike, "effect"),
        "wood_hit": (wood_hit, "effect"),
        "player_bullet_hit": (metal_hit, "effect"),
        "golden_fire": (golden_fire, "effect"),
        "golden_fly": (golden_fly, "effect"),
        "golden_hit": (golden_hit, "effect"),
        "rotor_hum": (rotor_hum, "loop"),
        "click": (click, "ui"),
        "play_button": (button, "ui"),
        "radio_chirp": (radio_chirp, "ui"),
        "music_calm": (calm_music, "music"),
        "music_action": (action_music, "music"),
    }
    for name, (make, kind) in sounds.items():
        samples = make(random.Random(f"{rng.random()}{name}"))
        write(lib, out_dir / f"{name}.ogg", level(samples, kind), ogg, 0.2 if kind == "music" else 0.3)
    with tempfile.TemporaryDirectory() as tmp:
        for name, words in VOICE_LINES.items():
            samples = voice_line(lib, pathlib.Path(tmp), name, words, random.Random(name))
            write(lib, out_dir / f"{name}.ogg", level(samples, "voice"), ogg)


if __name__ == "__main__":
    main()
