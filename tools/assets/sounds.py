# Voice clips and sound effects for Tally Tots, made with flite and sox.
# Every recipe writes one .ogg; the build keys each clip on the recipe's
# source plus its parameters, so editing a recipe rebuilds only its clips.
import json
import os
import math
import random
import struct
import subprocess
import tempfile
import wave
from pathlib import Path

RATE = 22050
VOICE_RMS_DB = -20.0   # common loudness for all speech
PEAK_DB = -1.5         # stays under -1 dBFS even after Vorbis rounding
OGG_QUALITY = "4"
# speech measures about -20.7 LUFS; effects and music sit under it
EFFECT_LUFS = -24.5
MUSIC_LUFS = -27.5
CHEERS_LUFS = -21.0   # a crowd of voices: as loud as the narrator, not louder


def run(cmd, cwd=None):
    if cmd[0] == "sox":
        cmd = ["sox", "-R", *cmd[1:]]   # repeatable dither: same inputs, same clip
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(map(str, cmd)), r.stderr.strip()[-400:]))
    return r


def stats(path):
    out = run(["sox", str(path), "-n", "stats"]).stderr
    vals = {}
    for line in out.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2 and parts[0].strip() in ("Pk lev dB", "RMS lev dB"):
            try:
                vals[parts[0].strip()] = float(parts[1])
            except ValueError:
                vals[parts[0].strip()] = -120.0
    return vals.get("Pk lev dB", -120.0), vals.get("RMS lev dB", -120.0)


def encode(wav, out, rms_target=None, peak=PEAK_DB, lufs=None):
    """Gain to the loudness target (RMS dBFS or integrated LUFS; else just to
    the peak), write Ogg, verify peak."""
    pk, rms = stats(wav)
    gain = peak - pk
    if rms_target is not None:
        gain = min(rms_target - rms, gain)
    if lufs is not None:
        gain = min(lufs - loudness(wav), gain)
    tmp = out.with_suffix(".tmp.ogg")
    for _ in range(3):
        run(["sox", str(wav), "-r", str(RATE), "-c", "1", "-C", OGG_QUALITY, str(tmp), "gain", "%.2f" % gain])
        opk, _ = stats(tmp)
        if opk < -1.05:
            break
        gain -= (opk + 1.2)   # lossy coding nudged the peak up: back off
    tmp.replace(out)


def biquad(xs, b, a):
    b0, b1, b2 = (v / a[0] for v in b)
    a1, a2 = a[1] / a[0], a[2] / a[0]
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in xs:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def k_weight(xs, fs):
    # BS.1770 pre-filter (high shelf) and RLB high-pass, designed for fs
    A = 10 ** (3.999843853973347 / 40)
    w = 2 * math.pi * 1681.974450955533 / fs
    al = math.sin(w) / (2 * 0.7071752369554196)
    c, s = math.cos(w), 2 * math.sqrt(A) * al
    xs = biquad(xs, (A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s)),
                ((A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s))
    w = 2 * math.pi * 38.13547087602444 / fs
    al = math.sin(w) / (2 * 0.5003270373238773)
    c = math.cos(w)
    return biquad(xs, ((1 + c) / 2, -(1 + c), (1 + c) / 2), (1 + al, -2 * c, 1 - al))


def loudness(path, fs=RATE):
    """Integrated loudness (LUFS), 400 ms blocks with 75% overlap, absolute and
    relative gates; a clip shorter than a block is one block."""
    with tempfile.TemporaryDirectory(prefix="tt-loud-") as t:
        wav = Path(t) / "l.wav"
        run(["sox", str(path), "-r", str(fs), "-c", "1", "-b", "16", str(wav)])
        with wave.open(str(wav)) as w:
            data = w.readframes(w.getnframes())
    y = k_weight([v / 32768.0 for v in struct.unpack("<%dh" % (len(data) // 2), data)], fs)
    n, step = int(0.4 * fs), int(0.1 * fs)
    blocks = [sum(v * v for v in y[i:i + n]) / n for i in range(0, len(y) - n + 1, step)] or \
             [sum(v * v for v in y) / max(1, len(y))]
    lufs = lambda z: -0.691 + 10 * math.log10(max(z, 1e-12))  # noqa: E731
    gated = [z for z in blocks if lufs(z) > -70] or blocks
    rel = lufs(sum(gated) / len(gated)) - 10
    gated = [z for z in gated if lufs(z) > rel] or gated
    return lufs(sum(gated) / len(gated))


def flite(tmp, name, text, voice="slt", f0=240, stretch=1.15, extra=()):
    raw = tmp / (name + "_raw.wav")
    cmd = ["flite", "-voice", voice, "--setf", "int_f0_target_mean=%g" % f0,
           "--setf", "duration_stretch=%g" % stretch, *extra, "-t", text, "-o", str(raw)]
    run(cmd)
    return raw


def trim(raw, dst, extra=()):
    # at most ~50 ms of quiet at either end
    run(["sox", str(raw), str(dst), "silence", "1", "0.02", "0.5%", "reverse",
         "silence", "1", "0.02", "0.5%", "reverse", "pad", "0.03", "0.03", *extra,
         "rate", "-v", str(RATE), "channels", "1"])
    return dst


def voice(tmp, out, text, speaker, f0, stretch, f0_stddev=None):
    extra = () if f0_stddev is None else ("--setf", "int_f0_target_stddev=%g" % f0_stddev)
    raw = flite(tmp, "v", text, voice=speaker, f0=f0, stretch=stretch, extra=extra)
    encode(trim(raw, tmp / "t.wav"), out, rms_target=VOICE_RMS_DB)


def synth(tmp, name, dur, *effects, src="sine 440", rate=44100):
    p = tmp / (name + ".wav")
    run(["sox", "-r", str(rate), "-c", "1", "-n", str(p), "synth", "%g" % dur, *src.split(), *effects,
         "rate", str(RATE)])
    return p


def mix(tmp, name, parts):
    """parts: list of (wav, delay_s, volume)."""
    p = tmp / (name + ".wav")
    cmd = ["sox", "-m"]
    for i, (w, delay, vol) in enumerate(parts):
        d = tmp / ("%s_in%d.wav" % (name, i))
        run(["sox", "-v", "%g" % vol, str(w), "-r", str(RATE), "-c", "1", str(d), "pad", "%g" % delay, "0"])
        cmd.append(str(d))
    if len(parts) == 1:
        run(["sox", cmd[-1], str(p)])
    else:
        run(cmd + [str(p)])
    return p


def applause(path, dur, seed, claps=70):
    # a crowd of little hand claps: short noise bursts at random times
    rnd = random.Random(seed)
    n = int(dur * RATE)
    buf = [0.0] * n
    for _ in range(claps):
        t = int(rnd.uniform(0, dur - 0.06) * RATE)
        amp = rnd.uniform(0.3, 1.0)
        length = int(RATE * rnd.uniform(0.012, 0.03))
        # each clap is a decaying noise burst, slightly lowpassed
        prev = 0.0
        for k in range(length):
            env = amp * (1.0 - k / length) ** 2
            prev = 0.6 * prev + 0.4 * rnd.uniform(-1, 1)
            if t + k < n:
                buf[t + k] += env * prev
    # fade out the last 0.4 s
    fo = int(0.4 * RATE)
    for k in range(fo):
        buf[n - fo + k] *= 1.0 - k / fo
    peak = max(1e-6, max(abs(x) for x in buf))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(x / peak * 20000)) for x in buf))
    return path


def cheers(tmp, out, crowd):
    """crowd: list of (voice, text, cents, delay, volume)."""
    parts = []
    for i, (v, text, cents, delay, vol) in enumerate(crowd):
        raw = flite(tmp, "c%d" % i, text, voice=v, f0=220, stretch=1.0)
        t = tmp / ("c%d_t.wav" % i)
        trim(raw, t, extra=["pitch", str(cents)])
        parts.append((t, delay, vol))
    parts.append((applause(tmp / "clap.wav", 2.0, 7), 0.0, 0.45))
    m = mix(tmp, "m", parts)
    f = tmp / "f.wav"
    run(["sox", str(m), str(f), "trim", "0", "2.1", "fade", "t", "0.01", "2.1", "0.4"])
    encode(f, out, lufs=CHEERS_LUFS)


def giggle(tmp, out, text, cents, tempo):
    raw = flite(tmp, "g", text, f0=300, stretch=0.9)
    t = trim(raw, tmp / "t.wav", extra=["pitch", str(cents), "tempo", "%g" % tempo, "tremolo", "9", "35"])
    encode(t, out, rms_target=VOICE_RMS_DB - 2)


def balloon_pop(tmp, out, lp, thump, dur):
    n = synth(tmp, "n", dur, "lowpass", str(lp), "fade", "t", "0.002", "%g" % dur, "%g" % (dur - 0.003),
              src="whitenoise")
    b = synth(tmp, "b", 0.09, "fade", "t", "0", "0.09", "0.085", src="sine %d-50" % thump)
    encode(mix(tmp, "m", [(n, 0, 1.0), (b, 0, 0.8)]), out, peak=-4, lufs=EFFECT_LUFS)


def fruit_splash(tmp, out, lp, blorp, drops, seed):
    rnd = random.Random(seed)
    n = synth(tmp, "n", 0.4, "lowpass", str(lp), "fade", "q", "0.005", "0.4", "0.37", src="pinknoise")
    b = synth(tmp, "b", 0.16, "fade", "h", "0.005", "0.16", "0.12", src="sine %d-140" % blorp)
    parts = [(n, 0, 0.8), (b, 0, 1.0)]
    for i in range(drops):
        f = rnd.randint(900, 1700)
        d = synth(tmp, "d%d" % i, 0.05, "fade", "h", "0.003", "0.05", "0.04", src="sine %d-%d" % (f, f * 2))
        parts.append((d, 0.08 + 0.06 * i + rnd.uniform(0, 0.03), 0.35))
    encode(mix(tmp, "m", parts), out, peak=-4, lufs=EFFECT_LUFS)


def insta(tmp, out, f1, f2, dur, wave_kind):
    p = synth(tmp, "p", dur, "fade", "h", "0.005", "%g" % dur, "%g" % (dur * 0.6),
              src="%s %d-%d" % (wave_kind, f1, f2))
    encode(p, out, peak=-9, lufs=EFFECT_LUFS)   # tiny blips, heard often


def note(tmp, name, dur, notes, vol=1.0):
    # a plucked chord, mixed down to mono
    p = tmp / (name + ".wav")
    args = ["sox", "-r", "44100", "-c", str(len(notes)), "-n", str(p), "synth", "%g" % dur]
    for n in notes:
        args += ["pluck", n]
    args += ["remix", "-", "fade", "t", "0.003", "%g" % dur, "%g" % min(0.08, dur / 3), "vol", "%g" % vol,
             "rate", str(RATE)]
    run(args)
    return p


def ding(tmp, out, notes, gap):
    parts = []
    for i, f in enumerate(notes):
        a = synth(tmp, "a%d" % i, 0.7, "fade", "l", "0.004", "0.7", "0.68", src="sine %g" % f)
        h = synth(tmp, "h%d" % i, 0.4, "fade", "l", "0.002", "0.4", "0.39", src="sine %g" % (f * 2.76))
        parts += [(a, i * gap, 1.0), (h, i * gap, 0.25)]
    encode(mix(tmp, "m", parts), out, peak=-3, lufs=EFFECT_LUFS)


def boop(tmp, out, glides, step):
    parts = []
    for i, (f1, f2) in enumerate(glides):
        b = synth(tmp, "b%d" % i, 0.22, "lowpass", "1200", "fade", "h", "0.02", "0.22", "0.12",
                  src="triangle %d-%d" % (f1, f2))
        parts.append((b, i * step, 1.0))
    encode(mix(tmp, "m", parts), out, peak=-8, lufs=EFFECT_LUFS)   # soft: a nudge, not a buzzer


def whoosh(tmp, out, centre, width, dur, sweep):
    n = synth(tmp, "n", dur, "band", str(centre), str(width), "fade", "h", "%g" % (dur * 0.45), "%g" % dur,
              "%g" % (dur * 0.5), src="pinknoise")
    s = synth(tmp, "s", dur, "fade", "h", "%g" % (dur * 0.4), "%g" % dur, "%g" % (dur * 0.5), src="sine %s" % sweep)
    encode(mix(tmp, "m", [(n, 0, 1.0), (s, 0, 0.12)]), out, peak=-6, lufs=EFFECT_LUFS)


def tune(tmp, out, steps):
    """steps: list of (duration, [melody + chord notes])."""
    files = [note(tmp, "n%d" % i, d, ns) for i, (d, ns) in enumerate(steps)]
    seq = tmp / "seq.wav"
    run(["sox", *map(str, files), str(seq)])
    encode(seq, out, peak=-2, lufs=MUSIC_LUFS)


# The spoken words live in the language's table (text/<language>.json); a voice
# recipe says how flite speaks them.
TEXT_DIR = Path(__file__).resolve().parent.parent.parent / "text"
LANGUAGE = os.environ.get("TT_LANGUAGE", "en")

VOICES = {
    "en": {"voice": "slt", "f0": 240, "stretch": 1.15,
           # per-clip tempo, only where the recogniser stumbled
           "stretches": {"number_5": 1.25, "number_60": 1.1},
           # (f0 mean, f0 stddev) by clip name, or by prefix for a key ending in "_":
           # numbers low and level, so
           # "forty" is not heard as "fourteen" in noise; praise and encouragement
           # high and swinging, so they sound pleased
           # the words said between numbers in a composed sentence match them
           "intonation": {"number_": (150, 5), "appreciate_": (250, 100), "encourage_": (250, 100),
                          **{w: (150, 5) for w in ("plus", "minus", "less_than", "greater_than", "equal_to",
                                                   "times")}},
           # the crowd of the cheers: (voice, cents, delay, volume), one a shout of the table
           "crowd": [("kal", 500, 0.00, 1.0), ("awb", 600, 0.18, 0.9), ("rms", 450, 0.35, 0.9),
                     ("slt", 250, 0.08, 1.0), ("slt", 400, 0.55, 0.8), ("kal", 700, 0.75, 0.7)],
           # giggles: (cents, tempo), one a laugh of the table
           "giggles": [(500, 1.1), (600, 1.15), (700, 1.05)]},
}


def table_path(language=None):
    return TEXT_DIR / ("%s.json" % (language or LANGUAGE))


def load_table(language=None):
    """The language's table, checked for what the recipes read; one clear line if not."""
    path = table_path(language)
    try:
        table = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        raise SystemExit("tools/assets: unreadable word table %s: %s" % (path, e))
    for key, kind in (("screen", dict), ("spoken", dict), ("sentences", dict), ("giggles", list),
                      ("cheers", list)):
        if not isinstance(table.get(key), kind):
            raise SystemExit("tools/assets: word table %s has no '%s'" % (path, key))
    return table


def intonation(recipe, name):
    """(f0 mean, f0 stddev or None) of a clip: a key ending in "_" is a prefix
    ("number_"), any other names one clip, so "times" is not also "times_mode_question"."""
    for key, v in recipe["intonation"].items():
        if name == key or (key.endswith("_") and name.startswith(key)):
            return v
    return recipe["f0"], None


def clip_recipes():
    """name -> (function, kwargs). Order here is the order in the catalogue."""
    table = load_table()
    if LANGUAGE not in VOICES:
        raise SystemExit("tools/assets: no voice recipe for the language '%s' in sounds.py" % LANGUAGE)
    recipe = VOICES[LANGUAGE]
    for key in ("cheers", "giggles"):
        if len(table[key]) != len(recipe[key if key == "giggles" else "crowd"]):
            raise SystemExit("tools/assets: word table %s needs %d %s, one for each voice of the recipe"
                             % (table_path(), len(recipe[key if key == "giggles" else "crowd"]), key))
    r = {}
    for k, text in table["spoken"].items():
        f0, f0_stddev = intonation(recipe, k)
        r[k] = (voice, {"text": text, "speaker": recipe["voice"], "f0": f0,
                        "stretch": recipe["stretches"].get(k, recipe["stretch"])})
        if f0_stddev is not None:
            r[k][1]["f0_stddev"] = f0_stddev
    r["cheers"] = (cheers, {"crowd": [(v, text, cents, delay, vol) for (v, cents, delay, vol), text
                                      in zip(recipe["crowd"], table["cheers"])]})
    for i, (lp, th, d) in enumerate([(4000, 160, 0.16), (6000, 200, 0.12), (3000, 130, 0.2)], 1):
        r["balloon_pop_%d" % i] = (balloon_pop, {"lp": lp, "thump": th, "dur": d})
    for i, (text, (cents, tempo)) in enumerate(zip(table["giggles"], recipe["giggles"]), 1):
        r["giggle_%d" % i] = (giggle, {"text": text, "cents": cents, "tempo": tempo})
    for i, (lp, bl, dr) in enumerate([(1500, 520, 3), (2200, 440, 4), (1200, 600, 2)], 1):
        r["fruit_splash_%d" % i] = (fruit_splash, {"lp": lp, "blorp": bl, "drops": dr, "seed": i})
    for i, (f1, f2, d, w) in enumerate([(520, 1100, 0.12, "sine"), (660, 1320, 0.1, "triangle"),
                                        (440, 880, 0.14, "sine")], 1):
        r["insta_%d" % i] = (insta, {"f1": f1, "f2": f2, "dur": d, "wave_kind": w})
    r["correct_1"] = (ding, {"notes": [1046.5, 1568.0], "gap": 0.11})
    r["correct_2"] = (ding, {"notes": [1318.5, 1760.0, 2093.0], "gap": 0.09})
    r["wrong_1"] = (boop, {"glides": [(330, 250)], "step": 0})
    r["wrong_2"] = (boop, {"glides": [(350, 330), (290, 240)], "step": 0.2})
    for i, (c, w, d, s) in enumerate([(1200, 900, 0.4, "300-700"), (900, 700, 0.5, "250-500"),
                                      (1600, 1200, 0.35, "400-900")], 1):
        r["dialog_%d" % i] = (whoosh, {"centre": c, "width": w, "dur": d, "sweep": s})
    # a rocket lit by a touch: a longer, rising whoosh, lower than a dialog's
    for i, (c, w, d, sw) in enumerate([(700, 600, 0.9, "150-900"), (900, 700, 0.8, "200-1100"),
                                       (600, 500, 1.0, "120-800")], 1):
        r["rocket_launch_%d" % i] = (whoosh, {"centre": c, "width": w, "dur": d, "sweep": sw})
    up = ["C5", "D5", "E5", "F5", "G5", "A5", "B5"]
    r["ascending_music"] = (tune, {"steps": [(0.2, [n, b]) for n, b in zip(up, ["C3", "C3", "E3", "F3", "G3", "F3", "G3"])]
                                   + [(0.6, ["C6", "E5", "G5", "C4"])]})
    down = ["C6", "B5", "A5", "G5", "F5", "E5", "D5"]
    r["descending_music"] = (tune, {"steps": [(0.2, [n, b]) for n, b in zip(down, ["C4", "G3", "F3", "E3", "F3", "C3", "G2"])]
                                    + [(0.6, ["C5", "E5", "G5", "C3"])]})
    r["two_pattern_music"] = (tune, {"steps": [(0.5, ["G5", "E5", "C4"]), (0.5, ["C6", "G5", "E5", "C3"])]})
    r["three_pattern_music"] = (tune, {"steps": [(0.35, ["C5", "C3"]), (0.35, ["E5", "G3"]),
                                                 (0.4, ["G5", "C5", "E4"])]})
    return r
