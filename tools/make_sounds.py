#!/usr/bin/env python3
"""Synthesises the game's placeholder sounds into assets/sounds/.

Short effects are 16-bit mono WAV, music is Ogg Vorbis; both are written through libsndfile (the
library the engine decodes them with). The samples are deterministic; only the Ogg stream serial
numbers differ between runs.

    tools/make_sounds.py [OUTPUT_DIR]
"""
import ctypes
import ctypes.util
import math
import pathlib
import random
import sys

RATE = 22050

SF_FORMAT_WAV = 0x010000
SF_FORMAT_OGG = 0x200000
SF_FORMAT_PCM_16 = 0x0002
SF_FORMAT_VORBIS = 0x0060
SFM_WRITE = 0x20
SFC_SET_VBR_ENCODING_QUALITY = 0x1300


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def load_sndfile():
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_writef_float.restype = ctypes.c_int64
    lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_strerror.restype = ctypes.c_char_p
    lib.sf_strerror.argtypes = [ctypes.c_void_p]
    return lib


def write(lib, path, samples, vorbis=False):
    info = SfInfo(0, RATE, 1, (SF_FORMAT_OGG | SF_FORMAT_VORBIS) if vorbis else (SF_FORMAT_WAV | SF_FORMAT_PCM_16),
                  0, 0)
    handle = lib.sf_open(str(path).encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        raise SystemExit(f"{path}: {lib.sf_strerror(None).decode()}")
    if vorbis:
        quality = ctypes.c_double(0.2)  # small files; placeholders need no more
        lib.sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(quality), ctypes.sizeof(quality))
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    buf = (ctypes.c_float * len(samples))(*[s * scale for s in samples])
    lib.sf_writef_float(handle, buf, len(samples))
    lib.sf_close(handle)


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


def music(chords, bar_seconds, pulse):
    """A looping pad: each chord one bar, whole bars so the loop point is seamless."""
    out = []
    bar = frames(bar_seconds)
    for chord in chords:
        for i in range(bar):
            t = i / RATE
            env = min(1.0, t * 8) * min(1.0, (bar_seconds - t) * 8)
            beat = (t * pulse) % 1.0
            amp = 0.6 + 0.4 * math.exp(-beat * 6)
            out.append(env * amp * sum(math.sin(2 * math.pi * f * t) for f in chord) / len(chord))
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


A3, C4, D4, E4, F4, G4, A4 = 220.0, 261.63, 293.66, 329.63, 349.23, 392.0, 440.0


def main():
    out_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"
    out_dir.mkdir(parents=True, exist_ok=True)
    lib = load_sndfile()
    rng = random.Random(20160527)
    effects = {"gunshot": gunshot, "click": click, "bolt": bolt, "reload": reload, "radio_chirp": radio_chirp}
    for name, make in effects.items():
        write(lib, out_dir / f"{name}.wav", make(rng))
    # Their own seed, so adding them changed none of the sounds above.
    golden_rng = random.Random(20161104)
    for name, make in {"golden_fire": golden_fire, "golden_fly": golden_fly, "golden_hit": golden_hit}.items():
        write(lib, out_dir / f"{name}.wav", make(golden_rng))
    write(lib, out_dir / "explosion.ogg", explosion(rng), vorbis=True)
    write(lib, out_dir / "music_calm.ogg", music([(A3, C4, E4), (F4 / 2, A3, C4), (C4, E4, G4), (G4 / 2, D4, G4)], 2.0, 1.0), vorbis=True)
    write(lib, out_dir / "music_action.ogg", music([(A3, C4, E4), (A3, D4, F4), (A3, C4, E4), (G4 / 2, D4, G4)], 1.0, 4.0), vorbis=True)


if __name__ == "__main__":
    main()
