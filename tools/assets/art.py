# Pictures for Tally Tots: python writes SVG text, rsvg-convert rasterises it.
# Twemoji (36x36 viewBox) supplies the things; everything else is drawn here
# in the same flat, rounded, bright style so the set looks like one family.
import math
import random
import re
from pathlib import Path

PPU = 108
BG_PPU = 54

# Twemoji's own palette, reused so drawn pieces match the emoji
RED, BLUE, GREEN, YELLOW, ORANGE = "#DD2E44", "#55ACEE", "#78B159", "#FFCC4D", "#F4900C"
PURPLE, PINK, BROWN, DARK, CREAM = "#AA8ED6", "#F4ABBA", "#C1694F", "#292F33", "#FFF6E0"
TITLE_INK = "#383352"   # the scenes' text colour (kit::kInk)

OBJECTS = [  # name, codepoint
    ("apple", "1f34e"), ("banana", "1f34c"), ("grapes", "1f347"), ("cherries", "1f352"), ("pear", "1f350"),
    ("strawberry", "1f353"), ("watermelon", "1f349"), ("orange", "1f34a"), ("lemon", "1f34b"),
    ("pineapple", "1f34d"), ("carrot", "1f955"), ("corn", "1f33d"), ("broccoli", "1f966"),
    ("mushroom", "1f344"), ("cookie", "1f36a"), ("donut", "1f369"), ("pizza", "1f355"), ("cheese", "1f9c0"),
    ("sandwich", "1f96a"), ("cake", "1f370"), ("ice_cream", "1f366"), ("lollipop", "1f36d"),
    ("cupcake", "1f9c1"), ("bread", "1f35e"), ("dog", "1f436"), ("cat", "1f431"), ("rabbit", "1f430"),
    ("mouse", "1f42d"), ("pig", "1f437"), ("cow", "1f42e"), ("frog", "1f438"), ("monkey", "1f435"),
    ("lion", "1f981"), ("bear", "1f43b"), ("panda", "1f43c"), ("chick", "1f424"), ("penguin", "1f427"),
    ("fish", "1f41f"), ("turtle", "1f422"), ("butterfly", "1f98b"), ("ladybug", "1f41e"),
    ("elephant", "1f418"), ("car", "1f697"), ("bus", "1f68c"), ("train", "1f682"), ("airplane", "2708"),
    ("boat", "26f5"), ("bicycle", "1f6b2"), ("tractor", "1f69c"), ("ball", "26bd"), ("teddy_bear", "1f9f8"),
    ("kite", "1fa81"), ("gift", "1f381"), ("drum", "1f941"), ("umbrella", "2602"), ("flower", "1f337"),
]
CODES = dict(OBJECTS)
# pictures of more than one thing (a bunch of grapes, a pair of cherries): never counted,
# since "how many?" would have two answers
SEVERAL = {"grapes", "cherries"}

# food -> (bite circles (x, y, r) in the 36 grid, flesh colour, crumb colour). Each bite is
# one big round bite with a row of tooth scallops on its inner side, sized so it takes
# about 30% of the picture: a child must not count a bitten one as whole (the build
# checks at least a quarter).
BITES = {
    "apple": ([(34.0, 21.2, 9.1), (29.9, 29.3, 5.8), (26.0, 25.5, 5.8), (24.9, 20.1, 5.8), (27.2, 15.2, 5.8), (31.8, 12.3, 5.8)], "#FFF1C9", "#FFE08A"),
    "cookie": ([(32.7, 6.6, 10.1), (35.6, 16.2, 6.5), (29.6, 16.2, 6.5), (24.6, 12.7, 6.5), (22.6, 7.0, 6.5), (24.2, 1.1, 6.5)], "#E8B894", "#C1694F"),
    "carrot": ([(-0.8, 34.3, 11.8), (-5.2, 23.3, 7.6), (1.8, 22.8, 7.6), (8.0, 26.3, 7.6), (10.9, 32.8, 7.6), (9.6, 39.8, 7.6)], "#FFC266", ORANGE),
    "bread": ([(34.4, 6.9, 11.5), (38.0, 17.9, 7.4), (31.0, 18.0, 7.4), (25.3, 14.0, 7.4), (22.9, 7.5, 7.4), (24.6, 0.8, 7.4)], "#FFF1D6", "#D99E82"),
    "pear": ([(34.3, 24.1, 8.5), (30.0, 31.5, 5.5), (26.5, 27.7, 5.5), (25.9, 22.6, 5.5), (28.3, 18.0, 5.5), (32.9, 15.7, 5.5)], "#F4FAD2", "#C6E5B3"),
    "donut": ([(34.5, 11.1, 9.9), (35.9, 21.0, 6.3), (30.0, 20.0, 6.3), (25.8, 15.8, 6.3), (24.7, 9.9, 6.3), (27.1, 4.5, 6.3)], "#F9C98B", "#C1694F"),
    "sandwich": ([(35.0, 12.1, 9.6), (35.0, 21.7, 6.2), (29.5, 20.0, 6.2), (26.0, 15.4, 6.2), (25.7, 9.6, 6.2), (28.9, 4.7, 6.2)], "#FFF3C4", "#FFD983"),
    "pizza": ([(19.1, 36.8, 12.6), (7.1, 33.1, 8.1), (11.3, 26.9, 8.1), (18.4, 24.2, 8.1), (25.8, 26.1, 8.1), (30.7, 31.9, 8.1)], "#FFE38A", YELLOW),
    "cheese": ([(0.1, 16.3, 10.0), (4.6, 7.4, 6.4), (8.9, 11.6, 6.4), (10.0, 17.5, 6.4), (7.5, 23.0, 6.4), (2.4, 26.0, 6.4)], "#FFE38A", YELLOW),
    "watermelon": ([(19.9, 11.8, 7.0), (24.9, 16.8, 4.5), (21.1, 18.7, 4.5), (17.0, 18.1, 4.5), (13.9, 15.3, 4.5), (13.0, 11.2, 4.5)], "#FF7A8A", RED),
}
BITTEN = list(BITES)

REWARD_FRUIT = {  # name -> codepoint, face centre, face width, juice colour
    "apple": ("1f34e", (18, 22.5), 19, "#F25A6E"),
    "orange": ("1f34a", (18, 21.5), 20, "#FFAC33"),
    "pineapple": ("1f34d", (21.5, 26), 11, "#FFD23F"),
    "strawberry": ("1f353", (18, 20.5), 19, "#E8304A"),
}
SOFT_SEEDS = {"#F4ABBA": "#D9485F"}   # calmer strawberry seeds so a face reads on top
EXPRESSIONS = ["happy", "laugh", "wink", "surprised", "love", "silly"]
BALLOONS = [("red", "#E8414F"), ("blue", "#4FA8EE"), ("green", "#6CC04A"), ("yellow", "#FFD23F"),
            ("purple", "#A77FE0"), ("orange", "#FF9A2E"), ("pink", "#F77FB0")]
# the garden's fence is dark wood: the pattern's choices, several near-white (panda,
# ball, cake, penguin), stand on it
FENCE, FENCE_EDGE = "#8F6242", "#6E4A31"
BACKGROUNDS = ["bg_meadow", "bg_sky", "bg_beach", "bg_garden", "bg_night"]

_tw_dir = None
_tw_cache = {}


def used_codes():
    return set(_tw_cache)


def tw(code, recolour=None):
    """Inner SVG of a Twemoji picture (viewBox 0 0 36 36)."""
    if code not in _tw_cache:
        s = (_tw_dir / (code + ".svg")).read_text().strip()
        _tw_cache[code] = re.sub(r"^<svg[^>]*>|</svg>$", "", s)
    s = _tw_cache[code]
    for a, b in (recolour or {}).items():
        s = s.replace('fill="%s"' % a, 'fill="%s"' % b)
    return s


def emoji(code, x, y, size, recolour=None, extra=""):
    return ('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 36 36" overflow="visible" %s>%s</svg>'
            % (x, y, size, size, extra, tw(code, recolour)))


def doc(vw, vh, body, vx=0, vy=0, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'viewBox="%g %g %g %g"><defs>%s</defs>%s</svg>' % (vx, vy, vw, vh, defs, body))


def lighten(c, f):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    if f >= 0:
        r, g, b = (round(v + (255 - v) * f) for v in (r, g, b))
    else:
        r, g, b = (round(v * (1 + f)) for v in (r, g, b))
    return "#%02X%02X%02X" % (r, g, b)


def luminance(c):
    def lin(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def under_white(c, ratio=4.8, shine=0.0):
    """c darkened just enough for white text on it to read (4.5:1 and a margin),
    also where a shine lightens it by that much."""
    f = 0
    while contrast(lighten(lighten(c, -f), shine), "#FFFFFF") < ratio:
        f += 0.01
    return lighten(c, -f)


def text(x, y, s, size, fill="#FFFFFF", bold=True, stroke=None, sw=0, anchor="middle", extra=""):
    st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw) if stroke else ""
    return ('<text x="%g" y="%g" font-family="Andika" font-weight="%s" font-size="%g" fill="%s" '
            'text-anchor="%s"%s %s>%s</text>' % (x, y, "bold" if bold else "normal", size, fill, anchor, st, extra, s))


# ---------------------------------------------------------------- faces

def face(kind, ink=DARK):
    """Face features in a 100x100 box: eyes ~y42, mouth ~y66."""
    eye = lambda x: ('<ellipse cx="%g" cy="42" rx="7.5" ry="10" fill="%s"/>'
                     '<circle cx="%g" cy="38" r="3" fill="#FFFFFF"/>' % (x, ink, x + 2.2))
    happy_eye = lambda x: ('<path d="M%g,45 Q%g,32 %g,45" fill="none" stroke="%s" stroke-width="5.5" '
                           'stroke-linecap="round"/>' % (x - 9, x, x + 9, ink))
    cheeks = ('<ellipse cx="17" cy="60" rx="9" ry="6" fill="#FF7B9C" opacity="0.55"/>'
              '<ellipse cx="83" cy="60" rx="9" ry="6" fill="#FF7B9C" opacity="0.55"/>')
    smile = '<path d="M36,62 Q50,78 64,62" fill="none" stroke="%s" stroke-width="5.5" stroke-linecap="round"/>' % ink
    grin = ('<path d="M32,60 Q50,62 68,60 Q66,84 50,84 Q34,84 32,60 Z" fill="#8A1C2B" stroke="%s" '
            'stroke-width="3.5" stroke-linejoin="round"/><path d="M40,77 Q50,70 60,77 Q56,83 50,83 Q44,83 40,77 Z" '
            'fill="#FF7B9C"/>' % ink)
    heart = lambda x: ('<path d="M%g,52 C%g,46 %g,38 %g,36 C%g,33 %g,35 %g,39 C%g,35 %g,33 %g,36 '
                       'C%g,38 %g,46 %g,52 Z" fill="#F0324A"/><circle cx="%g" cy="38.5" r="2" fill="#FFFFFF"/>'
                       % (x, x - 8, x - 11, x - 10, x - 8, x - 3, x, x + 3, x + 8, x + 10, x + 11, x + 8, x, x - 6))
    if kind == "happy":
        body = eye(32) + eye(68) + smile
    elif kind == "laugh":
        body = happy_eye(32) + happy_eye(68) + grin
    elif kind == "wink":
        body = eye(32) + happy_eye(68) + smile + \
            '<path d="M55,68 Q58,78 63,70" fill="#FF7B9C" stroke="%s" stroke-width="3"/>' % ink
    elif kind == "surprised":
        body = ('<circle cx="32" cy="42" r="9" fill="%s"/><circle cx="68" cy="42" r="9" fill="%s"/>'
                '<circle cx="35" cy="38.5" r="3.2" fill="#FFFFFF"/><circle cx="71" cy="38.5" r="3.2" fill="#FFFFFF"/>'
                '<ellipse cx="50" cy="70" rx="7" ry="9" fill="#8A1C2B" stroke="%s" stroke-width="3.5"/>'
                % (ink, ink, ink))
    elif kind == "love":
        body = heart(32) + heart(68) + smile
    elif kind == "silly":
        body = (eye(30) + '<circle cx="69" cy="42" r="10" fill="#FFFFFF" stroke="%s" stroke-width="3"/>'
                '<circle cx="71" cy="44" r="5" fill="%s"/>' % (ink, ink) +
                '<path d="M34,62 Q50,74 66,62" fill="none" stroke="%s" stroke-width="5.5" stroke-linecap="round"/>'
                '<path d="M46,68 Q46,82 53,82 Q60,82 59,66 Z" fill="#FF7B9C" stroke="%s" stroke-width="3" '
                'stroke-linejoin="round"/>' % (ink, ink))
    elif kind == "dizzy":
        x = lambda cx: ('<path d="M%g,36 l12,12 M%g,48 l12,-12" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
                        % (cx - 6, cx - 6, ink))
        body = x(32) + x(68) + ('<ellipse cx="50" cy="70" rx="8" ry="6" fill="#8A1C2B" stroke="%s" '
                                'stroke-width="3.5"/>' % ink)
    elif kind == "squeeze":
        sq = lambda cx, d: ('<path d="M%g,36 l%g,7 l%g,7" fill="none" stroke="%s" stroke-width="5" '
                            'stroke-linecap="round" stroke-linejoin="round"/>' % (cx - 6 * d, 12 * d, -12 * d, ink))
        body = sq(32, 1) + sq(68, -1) + ('<path d="M38,68 Q50,60 62,68" fill="none" stroke="%s" stroke-width="5" '
                                         'stroke-linecap="round"/>' % ink)
    else:
        raise ValueError(kind)
    return cheeks + body


# ---------------------------------------------------------------- shapes

def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def blob(cx, cy, r, bumps, jitter, seed):
    """A round splat outline made of smooth bumps."""
    rnd = random.Random(seed)
    pts = []
    for i in range(bumps * 2):
        a = 2 * math.pi * i / (bumps * 2)
        rr = r * (1 + (jitter if i % 2 == 0 else -jitter * 0.5) * rnd.uniform(0.6, 1.2))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = "M%.1f,%.1f" % ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2)
    for i, p in enumerate(pts):
        q = pts[(i + 1) % len(pts)]
        d += " Q%.1f,%.1f %.1f,%.1f" % (p[0], p[1], (p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    return d + " Z"


def drops(cx, cy, r0, r1, n, colour, seed, size=(2, 5)):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        a = 2 * math.pi * (i + rnd.uniform(-0.3, 0.3)) / n
        d = rnd.uniform(r0, r1)
        s = rnd.uniform(*size)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a)
        # teardrop pointing back to the centre
        ang = math.degrees(a) + 90
        out.append('<g transform="translate(%.1f,%.1f) rotate(%.1f)"><path d="M0,%.1f Q%.1f,0 0,%.1f Q%.1f,0 0,%.1f Z" '
                   'fill="%s"/></g>' % (x, y, ang, -s * 1.8, s, s, -s, -s * 1.8, colour))
        if rnd.random() < 0.5:
            out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                       % (cx + (d + s * 2.5) * math.cos(a + 0.15), cy + (d + s * 2.5) * math.sin(a + 0.15), s * 0.45, colour))
    return "".join(out)


def glossy_tile(w, h, rx, colour, lip=7, shine=True):
    """Rounded tile with a darker bottom lip and a soft top shine."""
    return ('<rect x="0" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
            '<rect x="0" y="0" width="%g" height="%g" rx="%g" fill="%s"/>'
            % (lip, w, h - lip, rx, lighten(colour, -0.25), w, h - lip, rx, colour) +
            ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#FFFFFF" opacity="0.22"/>'
             % (w * 0.08, h * 0.06, w * 0.84, (h - lip) * 0.36, rx * 0.7) if shine else ""))


def dashed_slot(size, colour="#7F8C99"):
    return ('<rect x="4" y="4" width="%g" height="%g" rx="%g" fill="#FFFFFF" fill-opacity="0.55" stroke="%s" '
            'stroke-width="4.5" stroke-dasharray="11 8" stroke-linecap="round"/>' % (size - 8, size - 8, size * 0.18, colour))


def symbol_path(kind, sw=13, colour="#FFFFFF"):
    base = 'fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (colour, sw)
    if kind == "less":
        return '<path d="M64,24 L34,47 L64,70" %s/>' % base
    if kind == "greater":
        return '<path d="M36,24 L66,47 L36,70" %s/>' % base
    if kind == "equal":
        return '<path d="M28,37 H72 M28,58 H72" %s/>' % base
    if kind == "plus":
        return '<path d="M50,24 V70 M27,47 H73" %s/>' % base
    if kind == "minus":
        return '<path d="M27,47 H73" %s/>' % base
    if kind == "times":
        return '<path d="M32,29 L68,65 M68,29 L32,65" %s/>' % base
    raise ValueError(kind)


# ---------------------------------------------------------------- icons for buttons (100 box, white)

def gear():
    pts = []
    for i in range(32):
        a = 2 * math.pi * i / 32
        r = 28 if (i // 2) % 2 == 0 else 21
        pts.append("%.1f,%.1f" % (50 + r * math.cos(a + 0.1), 50 + r * math.sin(a + 0.1)))
    return '<polygon points="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>' % " ".join(pts)


def icon(kind, colour):
    w = "#FFFFFF"
    s = 'fill="none" stroke="#FFFFFF" stroke-linecap="round" stroke-linejoin="round" stroke-width="9"'
    s8, s12, s7 = (s.replace('"9"', '"%d"' % k) for k in (8, 12, 7))
    if kind == "home":
        return ('<path d="M50,22 L20,48 H30 V76 H44 V60 H56 V76 H70 V48 H80 Z" fill="%s" stroke="%s" '
                'stroke-width="4" stroke-linejoin="round"/>' % (w, w))
    if kind == "play_again":
        return ('<path d="M70,40 A23,23 0 1 0 72,56" %s/><path d="M77,22 L76,46 L54,40 Z" fill="%s" stroke="%s" '
                'stroke-width="4" stroke-linejoin="round"/>' % (s, w, w))
    if kind == "next":
        return '<path d="M39,26 L71,50 L39,74 Z" fill="%s" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % (w, w)
    if kind == "back":
        return '<path d="M64,24 L36,50 L64,76" %s/>' % s12
    if kind == "speaker":
        return ('<path d="M24,40 H36 L52,26 V74 L36,60 H24 Z" fill="%s" stroke="%s" stroke-width="5" '
                'stroke-linejoin="round"/><path d="M62,38 Q70,50 62,62 M70,30 Q84,50 70,70" %s/>'
                % (w, w, s7))
    if kind == "muted":
        # The speaker without its waves, crossed out: this kind of sound is off.
        return ('<path d="M20,40 H32 L48,26 V74 L32,60 H20 Z" fill="%s" stroke="%s" stroke-width="5" '
                'stroke-linejoin="round"/><path d="M58,38 L80,62 M80,38 L58,62" %s/>' % (w, w, s8))
    if kind == "settings":
        return gear() + '<circle cx="50" cy="50" r="10" fill="%s"/>' % colour
    if kind == "privacy":
        return ('<path d="M36,46 V36 A14,14 0 0 1 64,36 V46" %s/>'
                '<rect x="28" y="44" width="44" height="34" rx="7" fill="%s"/>'
                '<circle cx="50" cy="58" r="5" fill="%s"/><rect x="47.5" y="58" width="5" height="11" rx="2" fill="%s"/>'
                % (s8, w, colour, colour))
    if kind == "quit":
        return '<path d="M36,32 A24,24 0 1 0 64,32" %s/><path d="M50,22 V50" %s/>' % (s, s)
    if kind == "rate":
        return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (
            star_points(50, 52, 28, 12), w, w)
    if kind == "close":
        return '<path d="M32,32 L68,68 M68,32 L32,68" %s/>' % s12
    if kind == "play":
        return '<path d="M38,25 L73,50 L38,75 Z" fill="%s" stroke="%s" stroke-width="9" stroke-linejoin="round"/>' % (w, w)
    if kind == "delete":
        # A key that points back, with a cross: take the last digit away.
        return ('<path d="M18,50 L37,29 H80 V71 H37 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                '<path d="M49,40 L67,60 M67,40 L49,60" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
                % (w, w, colour))
    if kind == "progress":
        # A bar chart: what was played, for grown-ups.
        return ('<path d="M24,76 H78" %s/>'
                '<rect x="27" y="52" width="12" height="20" rx="3" fill="%s"/>'
                '<rect x="44" y="38" width="12" height="34" rx="3" fill="%s"/>'
                '<rect x="61" y="24" width="12" height="48" rx="3" fill="%s"/>' % (s7, w, w, w))
    if kind == "export":
        # An arrow down into a tray: a copy kept outside the game.
        return ('<path d="M50,22 V56 M36,43 L50,57 L64,43" %s/>'
                '<path d="M26,58 V74 H74 V58" %s/>' % (s8, s8))
    if kind == "forget":
        # A bin with its lid.
        return ('<path d="M28,32 H72 M42,32 V26 H58 V32" %s/>'
                '<path d="M33,38 L37,77 H63 L67,38 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                '<path d="M44,46 V68 M56,46 V68" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
                % (s7, w, w, colour))
    if kind == "blank":
        return ""
    raise ValueError(kind)


BUTTONS = [("home", BLUE), ("play_again", "#5DB84A"), ("next", ORANGE), ("speaker", "#9B7BE0"),
           ("settings", "#2FB5A8"), ("privacy", "#5B8DEF"), ("quit", "#E8414F"), ("rate", "#FFB020"),
           ("close", "#EF5A7A"), ("blank", "#4FA8EE"), ("back", ORANGE), ("delete", "#7A86A0"),
           ("progress", "#8E6FD8"), ("export", "#2E86C1"), ("forget", "#D04A4A"),
           ("muted", "#6E7890")]


def button(kind, colour):
    body = ('<circle cx="50" cy="52" r="46" fill="%s"/>'
            '<circle cx="50" cy="48" r="46" fill="url(#g)"/>'
            '<ellipse cx="50" cy="24" rx="30" ry="14" fill="#FFFFFF" opacity="0.25"/>'
            '<g transform="translate(0,-2)">%s</g>' % (lighten(colour, -0.3), icon(kind, colour)))
    defs = ('<radialGradient id="g" cx="0.5" cy="0.35" r="0.7"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (lighten(colour, 0.25), colour))
    return doc(100, 100, body, defs=defs)


def octagon(r, cx=50, cy=50):
    return " ".join("%.1f,%.1f" % (cx + r * math.cos(math.radians(22.5 + 45 * k)),
                                   cy + r * math.sin(math.radians(22.5 + 45 * k))) for k in range(8))


def stop_sign(colour="#D42A3C"):
    """The quit dialog's "yes, stop": a road's stop sign, its shape and colour saying
    it without a word: a red octagon in a white rim, a white square (stop) inside."""
    body = ('<polygon points="%s" fill="%s"/>'
            '<polygon points="%s" fill="#FFFFFF"/>'
            '<polygon points="%s" fill="url(#s)"/>'
            '<ellipse cx="50" cy="27" rx="26" ry="11" fill="#FFFFFF" opacity="0.22"/>'
            '<rect x="35" y="35" width="30" height="30" rx="5" fill="#FFFFFF"/>'
            % (octagon(49.5, cy=51.5), lighten(colour, -0.35), octagon(47), octagon(40.5)))
    defs = ('<radialGradient id="s" cx="0.5" cy="0.35" r="0.7"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (lighten(colour, 0.2), colour))
    return doc(100, 100, body, defs=defs)


# ---------------------------------------------------------------- pictures

def balloon(colour):
    body = ('<path d="M75,164 C62,178 90,190 76,204 C64,216 86,222 78,232" fill="none" stroke="#8899A6" '
            'stroke-width="2.5" stroke-linecap="round"/>'
            '<path d="M67,165 L83,165 L75,150 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M75,6 C120,6 142,40 142,78 C142,118 108,152 75,156 C42,152 8,118 8,78 C8,40 30,6 75,6 Z" '
            'fill="url(#b)"/>'
            '<ellipse cx="46" cy="46" rx="11" ry="22" transform="rotate(28 46 46)" fill="#FFFFFF" opacity="0.55"/>'
            '<circle cx="40" cy="80" r="5" fill="#FFFFFF" opacity="0.4"/>' % (lighten(colour, -0.2), lighten(colour, -0.2)))
    defs = ('<radialGradient id="b" cx="0.38" cy="0.32" r="0.75"><stop offset="0" stop-color="%s"/>'
            '<stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>'
            % (lighten(colour, 0.35), colour, lighten(colour, -0.22)))
    return doc(150, 230, body, vy=4, defs=defs)


# A white band edged in dark round every object, so it stands out on any ground: the
# dark edge on pale sky and fence, the white band on night and deep colours.
OUTLINE = ('<filter id="ol" x="-15%%" y="-15%%" width="130%%" height="130%%">'
           '<feMorphology in="SourceAlpha" operator="dilate" radius="%g" result="w"/>'
           '<feMorphology in="SourceAlpha" operator="dilate" radius="%g" result="d"/>'
           '<feFlood flood-color="#FFFFFF"/><feComposite in2="w" operator="in" result="white"/>'
           '<feFlood flood-color="%s"/><feComposite in2="d" operator="in" result="dark"/>'
           '<feMerge><feMergeNode in="dark"/><feMergeNode in="white"/><feMergeNode in="SourceGraphic"/></feMerge>'
           '</filter>' % (0.9, 1.5, DARK))


def outlined(body, defs=""):
    """An object picture (36 grid) with its outline, in a box with room for it."""
    return doc(41, 41, '<g filter="url(#ol)">%s</g>' % body, vx=-2.5, vy=-2.5, defs=defs + OUTLINE)


def bitten(name):
    circles, flesh, crumb = BITES[name]
    code = CODES[name]
    cut = "".join('<circle cx="%g" cy="%g" r="%g" fill="black"/>' % c for c in circles)
    cut_rim = "".join('<circle cx="%g" cy="%g" r="%g" fill="black"/>' % (x, y, r + 1.3) for x, y, r in circles)
    defs = ('<filter id="solid" x="-10%%" y="-10%%" width="120%%" height="120%%"><feFlood flood-color="%s"/>'
            '<feComposite in2="SourceAlpha" operator="in"/></filter>'
            '<mask id="m1" maskUnits="userSpaceOnUse" x="-5" y="-5" width="46" height="46">'
            '<rect x="-5" y="-5" width="46" height="46" fill="white"/>%s</mask>'
            '<mask id="m2" maskUnits="userSpaceOnUse" x="-5" y="-5" width="46" height="46">'
            '<rect x="-5" y="-5" width="46" height="46" fill="white"/>%s</mask>' % (flesh, cut, cut_rim))
    # crumbs just outside the bite
    rnd = random.Random(name)
    cx = sum(c[0] for c in circles) / len(circles)
    cy = sum(c[1] for c in circles) / len(circles)
    crumbs = ""
    for i in range(4):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(5.5, 8)
        x, y = min(35, max(1, cx + d * math.cos(a))), min(35.5, max(1, cy + d * math.sin(a)))
        crumbs += '<circle cx="%.1f" cy="%.1f" r="%.2f" fill="%s"/>' % (x, y, rnd.uniform(0.5, 0.9), crumb)
    # the outline goes round the whole and is bitten off with it: the bite's edge stays clean
    body = ('<g mask="url(#m1)"><g filter="url(#ol)">%s</g><g filter="url(#solid)">%s</g></g>'
            '<g mask="url(#m2)">%s</g>%s' % (tw(code), tw(code), tw(code), crumbs))
    return doc(41, 41, body, vx=-2.5, vy=-2.5, defs=defs + OUTLINE)


def reward_fruit(fruit, expr):
    code, (fx, fy), fw, _ = REWARD_FRUIT[fruit]
    s = fw / 100
    return doc(40, 40, tw(code, SOFT_SEEDS) + '<g transform="translate(%g,%g) scale(%g)">%s</g>'
               % (fx - fw / 2, fy - fw / 2, s, face(expr)), vx=-2, vy=-2)


def fruit_hit(fruit, k):
    code, (fx, fy), fw, juice = REWARD_FRUIT[fruit]
    sy, sx = (0.74, 1.2) if k == 1 else (0.6, 1.3)
    s = fw / 100
    squashed = ('<g transform="translate(18,35) scale(%g,%g) translate(-18,-35)">%s'
                '<g transform="translate(%g,%g) scale(%g)">%s</g></g>'
                % (sx, sy, tw(code, SOFT_SEEDS), fx - fw / 2, fy - fw / 2, s, face("dizzy" if k == 1 else "squeeze")))
    puddle = '<ellipse cx="18" cy="35" rx="%g" ry="2.2" fill="%s" opacity="0.85"/>' % (18 * sx + 2, juice)
    spl = drops(18, 35 - 36 * sy * 0.5, 36 * sx * 0.42, 36 * sx * 0.6, 9 if k == 1 else 12, juice, fruit + str(k),
                size=(1.3, 2.4))
    return doc(52, 52, puddle + squashed + spl, vx=-8, vy=-12)


def rocket(body_c, fin_c, window_rim):
    rc = {"#55ACEE": body_c, "#A0041E": fin_c}
    inner = tw("1f680", rc)
    # the flame belongs to separate sprites, drop the emoji's own
    inner = re.sub(r'<path fill="#FFAC33"[^>]*/>', "", inner)
    inner = re.sub(r'<circle cx="8.999" cy="27" r="4" fill="#FFCC4D"/>', "", inner)
    inner = inner.replace("<path d=", '<path fill="%s" d=' % window_rim, 1)
    # turn about the body's middle so it points straight up, then stretch it a little taller
    g = '<g transform="translate(15,30) scale(1,1.45) rotate(-45) translate(-22.5,-13.5)">%s</g>'
    return doc(30, 60, g % inner)


def flame(k):
    tips = [104, 116, 98, 110]
    dx = [0, -3, 3, 1][k]
    t = tips[k]

    # an upside-down teardrop: round under the nozzle, flickering to a point
    w, top = 26, 4
    d = ('M35,{t0} C{a},{t0} {b},{t1} {b},{t2} C{b},68 {c},{t3} {d},{tip} '
         'C{e},{t3} {f},68 {f},{t2} C{f},{t1} {g},{t0} 35,{t0} Z').format(
        t0=top, t1=top + 16, t2=top + 36, t3=t - 16, tip=t, a=35 + w * 0.7, b=35 + w, c=35 + dx + 7,
        d=35 + dx, e=35 + dx - 7, f=35 - w, g=35 - w * 0.7)
    layers = ""
    for scale, colour in ((1, "#F4900C"), (0.7, "#FFCC4D"), (0.42, "#FFF6D5")):
        layers += ('<path d="%s" fill="%s" transform="translate(35,%g) scale(%g) translate(-35,-4)"/>'
                   % (d, colour, 4 + (1 - scale) * 6, scale))
    return doc(70, 120, layers)

def pop_burst():
    rnd = random.Random(3)
    cols = [RED, BLUE, GREEN, YELLOW, PURPLE, "#F77FB0", ORANGE]
    bits = ""
    for i in range(26):
        a = 2 * math.pi * i / 26 + rnd.uniform(-0.1, 0.1)
        d = rnd.uniform(95, 138)
        x, y = 150 + d * math.cos(a), 150 + d * math.sin(a)
        c = cols[i % len(cols)]
        if i % 3 == 0:
            bits += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y, rnd.uniform(5, 8), c)
        else:
            bits += ('<rect x="-7" y="-3.5" width="14" height="7" rx="2.5" fill="%s" transform="translate(%.1f,%.1f) '
                     'rotate(%.0f)"/>' % (c, x, y, rnd.uniform(0, 180)))
    rays = ""
    for i in range(12):
        a = 2 * math.pi * (i + 0.5) / 12
        rays += ('<path d="M%.1f,%.1f L%.1f,%.1f" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
                 % (150 + 80 * math.cos(a), 150 + 80 * math.sin(a), 150 + 100 * math.cos(a), 150 + 100 * math.sin(a), YELLOW))
    return doc(300, 300, rays + bits +
               '<polygon points="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
               '<polygon points="%s" fill="%s"/><polygon points="%s" fill="#FFFFFF"/>'
               % (star_points(150, 150, 78, 44, 10), YELLOW, ORANGE, star_points(150, 150, 52, 30, 10), "#FFE98A",
                  star_points(150, 150, 26, 14, 8)))


def juice_splash():
    c = "#FF7A3D"
    return doc(220, 220,
               '<path d="%s" fill="%s"/><path d="%s" fill="%s"/>%s'
               '<ellipse cx="88" cy="86" rx="16" ry="10" transform="rotate(-30 88 86)" fill="#FFFFFF" opacity="0.5"/>'
               % (blob(110, 110, 62, 9, 0.28, 5), c, blob(110, 110, 40, 7, 0.2, 6), "#FFA066",
                  drops(110, 110, 78, 96, 11, c, "spl", size=(5, 9))))


def sparkle():
    return doc(40, 40,
               '<circle cx="20" cy="20" r="18" fill="url(#s)"/>'
               '<path d="M20,1 Q22.5,17.5 39,20 Q22.5,22.5 20,39 Q17.5,22.5 1,20 Q17.5,17.5 20,1 Z" fill="#FFFFFF"/>',
               defs='<radialGradient id="s"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.8"/>'
                    '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')


def confetti():
    return doc(30, 30, '<g transform="rotate(-20 15 15)"><rect x="4" y="8" width="22" height="14" rx="3.5" fill="#FFFFFF"/>'
                       '<rect x="4" y="17" width="22" height="5" rx="2.5" fill="#E1E8ED"/></g>')


def star_empty():
    inner = tw("2b50", {"#FFAC33": "#E6ECF0"})
    return doc(38, 38, '<g stroke="#AAB8C2" stroke-width="1.8" stroke-linejoin="round">%s</g>' % inner, vx=-1, vy=-1)


def answer_bubble():
    defs = ('<radialGradient id="a" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.95"/>'
            '<stop offset="0.62" stop-color="#F4FBFF" stop-opacity="0.9"/><stop offset="0.86" stop-color="#BFE6FF"/>'
            '<stop offset="1" stop-color="#7CC6F5"/></radialGradient>'
            '<linearGradient id="i" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#F7A8D8" stop-opacity="0.6"/>'
            '<stop offset="0.5" stop-color="#FFFFFF" stop-opacity="0"/><stop offset="1" stop-color="#9BE8D8" stop-opacity="0.6"/>'
            '</linearGradient>')
    return doc(100, 100,
               '<circle cx="50" cy="50" r="47" fill="url(#a)"/>'
               '<circle cx="50" cy="50" r="45" fill="none" stroke="url(#i)" stroke-width="6"/>'
               '<circle cx="50" cy="50" r="47" fill="none" stroke="#5DADEC" stroke-width="2.5"/>'
               '<ellipse cx="30" cy="26" rx="13" ry="7" transform="rotate(-38 30 26)" fill="#FFFFFF"/>'
               '<circle cx="20" cy="40" r="3.5" fill="#FFFFFF"/>'
               '<path d="M74,80 A40,40 0 0 0 88,58" fill="none" stroke="#FFFFFF" stroke-width="3.5" stroke-linecap="round" opacity="0.8"/>',
               defs=defs)


def question_board():
    grain = "".join('<path d="M%d,%d q60,-4 120,0 t120,0" fill="none" stroke="#A9553B" stroke-width="2" opacity="0.35"/>'
                    % (x, y) for x, y in ((30, 10), (420, 12), (200, 190), (520, 188)))
    screws = "".join('<circle cx="%d" cy="%d" r="6" fill="#8A4B38"/><path d="M%d,%d h6" stroke="#C98A6A" stroke-width="2"/>'
                     % (x, y, x - 3, y) for x, y in ((24, 24), (726, 24), (24, 176), (726, 176)))
    return doc(750, 200,
               '<rect x="0" y="6" width="750" height="194" rx="34" fill="#9A4E34"/>'
               '<rect x="0" y="0" width="750" height="194" rx="34" fill="%s"/>%s'
               '<rect x="16" y="15" width="718" height="164" rx="24" fill="#FFF8E6" stroke="#E9C9A0" stroke-width="3"/>'
               '<rect x="30" y="24" width="690" height="34" rx="17" fill="#FFFFFF" opacity="0.6"/>%s'
               % (BROWN, grain, screws))


def panel():
    return doc(900, 600,
               '<rect x="14" y="24" width="872" height="566" rx="56" fill="#000000" opacity="0.15"/>'
               '<rect x="10" y="10" width="880" height="570" rx="56" fill="#FFF8E7" stroke="%s" stroke-width="18"/>'
               '<rect x="36" y="36" width="828" height="518" rx="38" fill="none" stroke="#FFD983" stroke-width="4" '
               'stroke-dasharray="16 12" stroke-linecap="round"/>' % ORANGE)


def basket():
    slats = "".join('<rect x="18" y="%d" width="164" height="24" rx="6" fill="%s"/>' % (y, c)
                    for y, c in ((22, "#E8A672"), (50, "#DE9862"), (78, "#E8A672"), (106, "#DE9862")))
    return doc(200, 160,
               '<rect x="10" y="14" width="180" height="140" rx="14" fill="#9A4E34"/>%s'
               '<rect x="6" y="8" width="20" height="148" rx="8" fill="%s"/><rect x="174" y="8" width="20" height="148" rx="8" fill="%s"/>'
               '<rect x="2" y="130" width="196" height="28" rx="10" fill="%s"/>'
               '<rect x="8" y="134" width="184" height="7" rx="3.5" fill="#FFFFFF" opacity="0.25"/>'
               '<circle cx="16" cy="20" r="3" fill="#7A3B26"/><circle cx="184" cy="20" r="3" fill="#7A3B26"/>'
               % (slats, BROWN, BROWN, "#B05C3E"))


def tile(colour, symbol=None, size=100):
    """A sign's tile: no shine under the white sign, and a white rim, so that the
    sign reads on the tile and the tile stands out on any ground."""
    body = ('<rect x="-5" y="-5" width="110" height="110" rx="25" fill="#FFFFFF"/>'
            + glossy_tile(100, 100, 20, under_white(colour), shine=not symbol))
    if symbol:
        body += '<g transform="translate(0,-1)">%s</g>' % symbol_path(symbol)
    return doc(110, 110, body, vx=-5, vy=-5)


def number_tile():
    return doc(100, 100,
               '<rect x="0" y="6" width="100" height="94" rx="20" fill="#E5A82E"/>'
               '<rect x="0" y="0" width="100" height="94" rx="20" fill="%s"/>'
               '<rect x="7" y="7" width="86" height="80" rx="15" fill="#FFFDF5"/>' % YELLOW)


def chosen_glow():
    """Round a piece a tap has chosen: a warm blurred halo under a bright rim. The
    piece (1.4 of the 2.0 units) covers the middle; the rim shows just outside it."""
    defs = '<filter id="halo" x="-25%" y="-25%" width="150%" height="150%"><feGaussianBlur stdDeviation="6"/></filter>'
    return doc(200, 200,
               '<rect x="20" y="20" width="160" height="160" rx="40" fill="none" stroke="#FFB300" '
               'stroke-width="22" filter="url(#halo)"/>'
               '<rect x="24" y="24" width="152" height="152" rx="36" fill="none" stroke="#FFE45C" stroke-width="9"/>',
               defs=defs)


def chosen_glow_tile():
    """The glow round a chosen yellow number tile, which the plain glow's yellow rim
    runs into: a white line round the tile keeps the two apart, the rim and the halo go
    wider and stronger, for the green ground the tiles stand on."""
    defs = '<filter id="halo" x="-25%" y="-25%" width="150%" height="150%"><feGaussianBlur stdDeviation="5"/></filter>'
    return doc(200, 200,
               '<rect x="15" y="15" width="170" height="170" rx="44" fill="none" stroke="#FFA000" '
               'stroke-width="26" filter="url(#halo)"/>'
               '<rect x="21" y="21" width="158" height="158" rx="38" fill="none" stroke="#FFE45C" stroke-width="9"/>'
               '<rect x="27.5" y="27.5" width="145" height="145" rx="31" fill="none" stroke="#FFFFFF" '
               'stroke-width="5"/>',
               defs=defs)


def sign(kind, colour):
    return doc(100, 100, '<g transform="translate(0,5)">%s%s</g>'
               % (symbol_path(kind, 30, lighten(colour, -0.3)), '<g transform="translate(0,-4)">%s</g>'
                  % (symbol_path(kind, 30, "#FFFFFF") + symbol_path(kind, 20, colour))))


def order_cue(ascending):
    """Three bars from small to big (or big to small) for the ordering's title: the
    order in a picture, for children who cannot read the word yet. Outlined in the
    title's ink, so they stand out on any sky."""
    bars = ""
    for i, (h, col) in enumerate(((30, YELLOW), (54, GREEN), (78, BLUE))):
        x = 9 + (i if ascending else 2 - i) * 44
        bars += ('<rect x="%d" y="%d" width="34" height="%d" rx="8" fill="%s" stroke="%s" stroke-width="4"/>'
                 % (x, 86 - h, h, col, TITLE_INK))
    return doc(140, 90, bars)


def toggle(on):
    if on:
        return doc(100, 100, glossy_tile(100, 100, 24, GREEN, 6) +
                   '<path d="M27,48 L43,64 L73,30" fill="none" stroke="#FFFFFF" stroke-width="12" '
                   'stroke-linecap="round" stroke-linejoin="round"/>')
    return doc(100, 100, '<rect x="4" y="8" width="92" height="88" rx="22" fill="#CCD6DD"/>'
                         '<rect x="4" y="4" width="92" height="88" rx="22" fill="#FFFFFF" stroke="#AAB8C2" stroke-width="6"/>')


def slider(fill):
    if fill:
        return doc(600, 50, '<rect x="0" y="0" width="600" height="50" rx="25" fill="url(#f)"/>'
                            '<rect x="18" y="7" width="564" height="13" rx="6.5" fill="#FFFFFF" opacity="0.35"/>',
                   defs='<linearGradient id="f"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                        '</linearGradient>' % (YELLOW, ORANGE))
    return doc(600, 50, '<rect x="0" y="0" width="600" height="50" rx="25" fill="#DCE4EA"/>'
                        '<rect x="6" y="4" width="588" height="10" rx="5" fill="#C2CED6"/>')


CARDS = {
    "counting": "#F46B7E", "compare": "#9D7FE0", "addition": "#5DB84A", "subtraction": "#F7A13A",
    "ordering": "#4FA8E8", "patterns": "#2FB5A8", "multiplication": "#EE6FB5",
    "times_learn": "#6C8DF0", "times_quiz": "#F5A623", "compare_numbers": "#7E6BD0",
}


def card(kind):
    c = under_white(CARDS[kind])
    ink = lighten(c, -0.35)
    art = ""
    if kind == "counting":
        for i, x in enumerate((40, 112, 184)):
            art += emoji("1f34e", x, 70, 76)
            art += text(x + 38, 62, str(i + 1), 44, fill=ink)
    elif kind == "compare":
        # low in the panel: at 100 the numbers' own card covers its top right (x > 175, y < 92)
        art = (text(66, 164, "2", 88, fill=ink) + text(222, 164, "5", 88, fill=ink) +
               '<g transform="translate(108,96) scale(0.68)">%s</g>' % (glossy_tile(100, 100, 20, PURPLE) + symbol_path("less")))
    elif kind == "addition":
        art = (emoji("1f34c", 30, 62, 78) + '<g transform="translate(106,62) scale(0.8)">%s</g>' % sign_body("plus", GREEN)
             + emoji("1f34c", 184, 62, 78))
    elif kind == "subtraction":
        art = (emoji("1f36a", 30, 62, 78) + '<g transform="translate(108,64) scale(0.8)">%s</g>' % sign_body("minus", ORANGE)
               + '<svg x="186" y="62" width="78" height="78" viewBox="-1 -1 38 38">%s</svg>' % bitten_inner("cookie"))
    elif kind == "ordering":
        for i, (h, col) in enumerate(((50, YELLOW), (80, GREEN), (110, BLUE))):
            x = 58 + i * 66
            art += '<rect x="%d" y="%d" width="52" height="%d" rx="10" fill="%s" stroke="#FFFFFF" stroke-width="4"/>' % (
                x, 158 - h, h, col)
            art += text(x + 26, 150, str(i + 1), 40, fill="#FFFFFF", stroke=ink, sw=5)
    elif kind == "patterns":
        shapes = [("c", RED), ("s", BLUE), ("c", RED), ("s", BLUE)]
        for i, (k, col) in enumerate(shapes):
            x = 38 + i * 56
            if k == "c":
                art += '<circle cx="%d" cy="108" r="22" fill="%s" stroke="#FFFFFF" stroke-width="4"/>' % (x + 20, col)
            else:
                art += '<rect x="%d" y="86" width="44" height="44" rx="9" fill="%s" stroke="#FFFFFF" stroke-width="4"/>' % (x - 2, col)
        art += emoji("2753", 246, 80, 56)
    elif kind == "multiplication":
        art = text(150, 92, "2 × 3", 58, fill=ink)
        for r in range(2):
            for k in range(3):
                art += emoji("2b50", 96 + k * 38, 104 + r * 34, 32)
    elif kind == "times_learn":
        art = emoji("1f4d6", 26, 50, 110)
        for i, row in enumerate(("2 × 1 = 2", "2 × 2 = 4", "2 × 3 = 6")):
            art += text(210, 72 + i * 40, row, 32, fill=ink)
    elif kind == "times_quiz":
        art = text(118, 126, "3 × 4 =", 56, fill=ink) + emoji("2753", 210, 62, 84)
    elif kind == "compare_numbers":
        art = (text(66, 140, "38", 72, fill=ink) + text(234, 140, "75", 72, fill=ink) +
               '<g transform="translate(110,52) scale(0.8)">%s</g>' % (glossy_tile(100, 100, 20, BLUE) + symbol_path("less")))
    body = ('<rect x="0" y="8" width="300" height="232" rx="30" fill="%s"/>'
            '<rect x="0" y="0" width="300" height="232" rx="30" fill="%s"/>'
            '<rect x="14" y="14" width="272" height="158" rx="22" fill="#FFFFFF" opacity="0.88"/>'
            '<circle cx="272" cy="200" r="46" fill="#FFFFFF" opacity="0.08"/><circle cx="26" cy="210" r="30" fill="#FFFFFF" opacity="0.08"/>'
            '<g>%s</g>' % (lighten(c, -0.3), c, art))
    return doc(300, 240, body)


def sign_body(kind, colour):
    return ('<g transform="translate(0,5)">%s</g><g transform="translate(0,1)">%s%s</g>'
            % (symbol_path(kind, 30, lighten(colour, -0.3)), symbol_path(kind, 30, "#FFFFFF"), symbol_path(kind, 20, colour)))


def bitten_inner(name):
    # reuse the bitten picture inside other pictures (ids made unique)
    s = bitten(name)
    s = re.sub(r"^<svg[^>]*>", "", s)[:-6]
    return s.replace('id="solid"', 'id="solidX"').replace("url(#solid)", "url(#solidX)") \
        .replace('id="m1"', 'id="m1X"').replace("url(#m1)", "url(#m1X)").replace('id="m2"', 'id="m2X"') \
        .replace("url(#m2)", "url(#m2X)").replace('id="ol"', 'id="olX"').replace("url(#ol)", "url(#olX)")


def title_splash():
    letters = "Tally Tots"
    cols = [RED, ORANGE, "#F5B700", GREEN, BLUE, None, PURPLE, "#F77FB0", RED, ORANGE]
    t = ""
    x = 450 - 4.5 * 70
    for i, ch in enumerate(letters):
        if ch != " ":
            dy = -10 if i % 2 == 0 else 6
            t += text(x, 330 + dy, ch, 150, fill=cols[i], stroke="#FFFFFF", sw=18,
                      extra='transform="rotate(%d %g %g)"' % ((-4 if i % 2 else 4), x, 330 + dy))
        x += 70
    bubbles = ""
    for i, (n, c) in enumerate((("1", RED), ("2", BLUE), ("3", GREEN))):
        cx = 300 + i * 150
        cy = 110 + (i % 2) * 16
        bubbles += ('<circle cx="%d" cy="%d" r="58" fill="%s" stroke="#FFFFFF" stroke-width="8"/>'
                    '<ellipse cx="%d" cy="%d" rx="18" ry="10" transform="rotate(-35 %d %d)" fill="#FFFFFF" opacity="0.45"/>'
                    % (cx, cy, c, cx - 24, cy - 28, cx - 24, cy - 28) + text(cx, cy + 28, n, 86))
    deco = (emoji("1f34e", 60, 70, 120) + emoji("1f9f8", 740, 60, 120) + emoji("2b50", 120, 360, 90) +
            emoji("1f388", 790, 360, 100) + emoji("1f436", 30, 380, 100) + emoji("2728", 690, 420, 64) +
            emoji("1f34c", 380, 400, 80) + emoji("1f697", 480, 410, 80))
    return doc(900, 500, deco + bubbles + t)


ICON_GROUND = ('<linearGradient id="i" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFD95C"/>'
               '<stop offset="1" stop-color="#F4900C"/></linearGradient>')


def app_icon_picture():
    """What the icon shows on its ground, in a 100 box: counted bubbles, a star, an apple, a bear."""
    b = ""
    for i, (n, c) in enumerate((("1", RED), ("2", BLUE), ("3", GREEN))):
        cx, cy = 22 + i * 28, 46 + (i % 2) * 10
        b += ('<circle cx="%d" cy="%d" r="14" fill="%s" stroke="#FFFFFF" stroke-width="3"/>' % (cx, cy, c) +
              text(cx, cy + 7.5, n, 21))
    return b + emoji("2b50", 70, 6, 22) + emoji("1f34e", 8, 70, 22) + emoji("1f9f8", 70, 72, 22)


def app_icon():
    b = ('<rect x="0" y="0" width="100" height="100" rx="22" fill="url(#i)"/>'
         '<ellipse cx="50" cy="12" rx="40" ry="9" fill="#FFFFFF" opacity="0.25"/>')
    return doc(100, 100, b + app_icon_picture(), defs=ICON_GROUND)


def maskable_icon():
    """The icon for launchers that cut their own shape (Android's circle): the ground to
    every edge, and the picture, whose corners reach 61 from the middle, shrunk into the
    central circle of radius 40 that every mask keeps."""
    return doc(100, 100, '<rect width="100" height="100" fill="url(#i)"/>'
               '<g transform="translate(50 50) scale(0.6) translate(-50 -50)">%s</g>' % app_icon_picture(),
               defs=ICON_GROUND)


def web_pictures():
    """Pictures of the page around the browser build, not of the game: name -> (svg, w, h)."""
    return {"icon-maskable-512": (maskable_icon(), 512, 512)}


# ---------------------------------------------------------------- backgrounds (1778 x 1000 design)

WHITE_CLOUD = {"#CCD6DD": "#EEF4F8", "#E1E8ED": "#FFFFFF"}


def grad(id_, stops, vertical=True):
    s = "".join('<stop offset="%g" stop-color="%s"/>' % (o, c) for o, c in stops)
    return '<linearGradient id="%s" x1="0" y1="0" x2="%d" y2="%d">%s</linearGradient>' % (
        id_, 0 if vertical else 1, 1 if vertical else 0, s)


def hills(y, colour, amp, seed, h=1000):
    rnd = random.Random(seed)
    d = "M0,%d" % y
    x = 0
    while x < 1778:
        nx = x + rnd.randint(260, 420)
        d += " Q%d,%d %d,%d" % ((x + nx) / 2, y - amp * rnd.uniform(0.5, 1.2), nx, y + rnd.randint(-10, 10))
        x = nx
    return '<path d="%s L1778,%d L0,%d Z" fill="%s"/>' % (d, h, h, colour)


# The game scales a background to cover 21:9 at 10 units high, so of this 1778 x 1000
# design only rows 119..881 are ever seen, and at 16:9 and 4:3 the sides go as well.
# Every picture therefore stays inside the 4:3 part; only sky, hills, sea, sand and
# fence run edge to edge. Nothing here may look like something to count or to touch:
# no object picture, no animal, insect, balloon, fruit, toy or star.
BG_SAFE = (410, 130, 1368, 870)
BG_SCENERY = {"2601": "cloud", "1f333": "tree", "1f334": "palm tree", "1f308": "rainbow", "1f319": "moon",
              "1f33c": "daisy", "1f338": "blossom", "1f33b": "sunflower"}
# Where the activity scenes' home and speaker buttons and question board sit, and the
# menu's title and cards: the sun goes in the gap between them.
SUN_AT = (1228, 186)


def in_safe(x0, y0, x1, y1, what):
    assert BG_SAFE[0] <= x0 and x1 <= BG_SAFE[2] and BG_SAFE[1] <= y0 and y1 <= BG_SAFE[3], (what, x0, y0, x1, y1)


def scenery(code, x, y, size, recolour=None, extra=""):
    assert code in BG_SCENERY and code not in CODES.values(), code
    in_safe(x, y, x + size, y + size, BG_SCENERY[code])
    return emoji(code, x, y, size, recolour, extra)


def sun(cx, cy, r):
    # rays joined to the disc in one shape: nothing loose to look like scattered blobs
    in_safe(cx - 1.45 * r, cy - 1.45 * r, cx + 1.45 * r, cy + 1.45 * r, "sun")
    return ('<circle cx="%g" cy="%g" r="%g" fill="#FFF3B0" opacity="0.45"/>'
            '<polygon points="%s" fill="#FFB938" stroke="#FFB938" stroke-width="%g" stroke-linejoin="round"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#FFCC4D"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#FFFFFF" opacity="0.3"/>'
            % (cx, cy, 1.45 * r, star_points(cx, cy, 1.32 * r, 1.02 * r, 12), r * 0.12, cx, cy, r,
               cx - 0.35 * r, cy - 0.35 * r, 0.28 * r))


def twinkle(cx, cy, r, opacity):
    in_safe(cx - r, cy - r, cx + r, cy + r, "twinkle")
    return '<polygon points="%s" fill="#FFF6C8" opacity="%g"/>' % (star_points(cx, cy, r, r * 0.28, 4), opacity)


def flower_row(y, codes, size, xs):
    return "".join(scenery(codes[i % len(codes)], x, y + (i % 2) * 12, size) for i, x in enumerate(xs))


def background(name):
    W, H = 1778, 1000
    defs = ""
    b = ""
    # the sky's gradient spans the rows that are seen
    sky = lambda top, bottom: grad("sky", [(0.12, top), (0.88, bottom)])
    if name == "bg_meadow":
        defs = sky("#7FCBFA", "#D8F1FF")
        b = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) + sun(*SUN_AT, 30) +
             scenery("2601", 515, 140, 170, WHITE_CLOUD) + scenery("2601", 1040, 300, 120, WHITE_CLOUD, 'opacity="0.8"') +
             hills(760, "#A6DB7A", 70, 1) + scenery("1f333", 420, 600, 150) + scenery("1f333", 1215, 620, 140) +
             hills(820, "#7CC35A", 50, 2))
        b += flower_row(800, ("1f33c", "1f33b", "1f338"), 46, (425, 490, 1250, 1310))
    elif name == "bg_sky":
        defs = sky("#5DB8F5", "#CDEEFF")
        b = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)
        for x, y, sz, o in ((420, 250, 170, 0.95), (1190, 230, 170, 0.95), (760, 140, 130, 0.7),
                            (1110, 560, 150, 0.85), (560, 470, 120, 0.75)):
            b += scenery("2601", x, y, sz, WHITE_CLOUD, 'opacity="%g"' % o)
        # the picture's arc ends square at its right: a cloud sits over that end
        b += scenery("1f308", 420, 640, 200) + scenery("2601", 540, 615, 150, WHITE_CLOUD)
    elif name == "bg_beach":
        defs = sky("#7FD0F8", "#E6F7FF") + grad("sea", [(0, "#5FCDEB"), (1, "#2A9FD4")]) + \
            grad("sand", [(0, "#FCE7B4"), (1, "#F3CD85")])
        b = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) + sun(*SUN_AT, 30) +
             scenery("2601", 515, 140, 170, WHITE_CLOUD) +
             '<rect y="560" width="%d" height="220" fill="url(#sea)"/>' % W)
        for y in (600, 660, 720):
            b += '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.5"/>' % (
                "M0,%d " % y + " ".join("q50,-16 100,0 t100,0" for _ in range(9)))
        b += hills(760, "url(#sand)", 30, 3) + scenery("1f334", 410, 470, 260)
    elif name == "bg_garden":
        defs = sky("#A8E0FF", "#F0FBFF")
        b = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) + sun(*SUN_AT, 30) +
             scenery("2601", 515, 140, 170, WHITE_CLOUD))
        fence = ""
        for x in range(-10, W, 74):
            fence += '<path d="M%d,810 V650 L%d,626 L%d,650 V810 Z" fill="%s" stroke="%s" stroke-width="4"/>' % (
                x, x + 27, x + 54, FENCE, FENCE_EDGE)
        b += hills(710, "#9BD66E", 40, 5) + '<rect x="0" y="680" width="%d" height="22" fill="%s" stroke="%s" stroke-width="4"/>' % (
            W, FENCE, FENCE_EDGE)
        b += fence + hills(810, "#78C257", 30, 6)
        b += flower_row(800, ("1f33c", "1f338", "1f33b"), 50, range(420, 1320, 100))
    elif name == "bg_night":
        defs = sky("#3C4B94", "#9C8CCB")
        b = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) + scenery("1f319", 1180, 150, 150)
        # soft twinkles round the edges of the 4:3 part, clear of the moon and the middle
        for x, y, r in ((440, 170, 16), (560, 260, 11), (700, 160, 13), (470, 380, 12), (600, 470, 9),
                        (880, 150, 12), (1040, 210, 10), (1330, 330, 13), (1240, 450, 10), (1340, 560, 9),
                        (450, 560, 10), (780, 260, 8)):
            b += twinkle(x, y, r, 0.85)
        b += hills(770, "#4E5FA6", 60, 7) + hills(840, "#3F8F7A", 40, 8)
        for i, x in enumerate((450, 640, 1150, 1330)):
            y = 730 + (i % 2) * 40
            in_safe(x - 18, y - 18, x + 18, y + 18, "firefly")
            b += '<circle cx="%d" cy="%d" r="7" fill="#FFF3A8" opacity="0.9"/><circle cx="%d" cy="%d" r="18" fill="#FFF3A8" opacity="0.25"/>' % (
                x, y, x, y)
        b += scenery("1f33c", 520, 805, 46) + scenery("1f33c", 1230, 815, 46)
    elif name == "bg_dusk":
        # the end of the day: a calm sky going from night to a warm glow, the sun
        # half down behind the hills, nothing bright and nothing that moves
        defs = grad("sky", [(0.12, "#26306A"), (0.5, "#4E4A92"), (0.74, "#A0709E"), (0.88, "#F0A878")])
        b = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)
        for x, y, r in ((450, 170, 12), (560, 300, 9), (700, 150, 10), (1090, 160, 9), (1320, 190, 12),
                        (1240, 330, 8), (460, 420, 8), (1340, 440, 7)):
            b += twinkle(x, y, r, 0.55)
        cx, cy, r = 889, 800, 110
        in_safe(cx - r, cy - r, cx + r, cy, "setting sun")
        defs += ('<radialGradient id="glow"><stop offset="0.35" stop-color="#FFD2A0" stop-opacity="0.55"/>'
                 '<stop offset="1" stop-color="#FFD2A0" stop-opacity="0"/></radialGradient>')
        b += ('<circle cx="%d" cy="%d" r="%d" fill="url(#glow)"/>'
              '<circle cx="%d" cy="%d" r="%d" fill="#FFB774"/>' % (cx, cy, r * 2.6, cx, cy, r))
        b += hills(770, "#5B4C88", 45, 11) + hills(830, "#39406E", 35, 12)
    return doc(W, H, b, defs=defs)


def goodbye_moon():
    """A crescent moon asleep, with three soft z's: the picture of the day's end."""
    defs = ('<mask id="cut" maskUnits="userSpaceOnUse" x="0" y="0" width="200" height="200">'
            '<rect width="200" height="200" fill="white"/><circle cx="140" cy="78" r="68" fill="black"/></mask>'
            '<filter id="glow" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="7"/></filter>')
    ink = "#6B5236"
    # blurred after the cut, so the glow follows the crescent's edges
    body = ('<g filter="url(#glow)" opacity="0.45"><circle cx="100" cy="100" r="86" fill="#FFF1C2" mask="url(#cut)"/></g>'
            '<circle cx="100" cy="100" r="82" fill="#FFE49A" stroke="#E8C265" stroke-width="4" mask="url(#cut)"/>'
            '<path d="M38,90 Q49,100 60,90" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
            '<ellipse cx="38" cy="108" rx="8" ry="5.5" fill="#F4A3A8" opacity="0.8"/>'
            '<path d="M46,120 Q56,128 66,118" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
            % (ink, ink))
    for x, y, size in ((132, 112, 34), (160, 82, 26), (182, 58, 19)):
        body += text(x, y, "z", size, fill="#FFFFFF", extra='opacity="0.9"')
    return doc(200, 200, body, defs=defs)


# ---------------------------------------------------------------- the full set

def sprite_recipes(twemoji_dir):
    """name -> (svg text, px width, px height, ppu)."""
    global _tw_dir
    _tw_dir = Path(twemoji_dir)
    out = {}

    def add(name, svg, wu, hu, ppu=PPU):
        assert re.fullmatch(r"[a-z0-9_]+", name) and name not in out, name
        out[name] = (svg, round(wu * ppu), round(hu * ppu), ppu)

    for name, code in OBJECTS:
        add(name, outlined(tw(code)), 1.2, 1.2)
    for name in BITTEN:
        add(name + "_bitten", bitten(name), 1.2, 1.2)
    for name in BACKGROUNDS:
        add(name, background(name), 1920 / 108, 10, BG_PPU)
    add("basket", basket(), 2.0, 1.6)
    for cname, c in BALLOONS:
        add("balloon_" + cname, balloon(c), 1.5, 2.3)
    for e in EXPRESSIONS:
        add("face_" + e, doc(100, 100, face(e)), 0.9, 0.9)
    for i, (b, f, w) in enumerate([("#55ACEE", "#DD2E44", "#1C6EA4"), ("#E8414F", "#FFCC4D", "#8A1C2B"),
                                   ("#6CC04A", "#F4900C", "#2F6B1F"), ("#A77FE0", "#F77FB0", "#5B3A99")], 1):
        add("rocket_%d" % i, rocket(b, f, w), 1.2, 2.4)
    for k in range(4):
        add("flame_%d" % (k + 1), flame(k), 0.7, 1.2)
    for fruit in REWARD_FRUIT:
        for i, e in enumerate(EXPRESSIONS, 1):
            add("%s_%d" % (fruit, i), reward_fruit(fruit, e), 1.5, 1.5)
        for k in (1, 2):
            add("%s_hit_%d" % (fruit, k), fruit_hit(fruit, k), 1.5, 1.5)
    add("pop", pop_burst(), 3, 3)
    add("splash", juice_splash(), 2.2, 2.2)
    add("sparkle", sparkle(), 0.35, 0.35)
    add("confetti", confetti(), 0.25, 0.25)
    add("gold_cup", doc(38, 38, tw("1f3c6"), vx=-1, vy=-1), 3.5, 3.5)
    add("star_full", doc(38, 38, tw("2b50"), vx=-1, vy=-1), 0.8, 0.8)
    add("star_empty", star_empty(), 0.8, 0.8)
    add("question_mark", doc(38, 38, tw("2753"), vx=-1, vy=-1), 1.2, 1.2)
    add("answer_bubble", answer_bubble(), 1.5, 1.5)
    add("question_board", question_board(), 7.5, 2.0)
    add("plus_sign", sign("plus", GREEN), 1, 1)
    add("minus_sign", sign("minus", ORANGE), 1, 1)
    add("symbol_less", tile(PURPLE, "less"), 1.4, 1.4)
    add("symbol_equal", tile(BLUE, "equal"), 1.4, 1.4)
    add("symbol_greater", tile(ORANGE, "greater"), 1.4, 1.4)
    add("symbol_slot", doc(100, 100, dashed_slot(100)), 1.6, 1.6)
    add("number_tile", number_tile(), 1.4, 1.4)
    add("number_slot", doc(100, 100, dashed_slot(100)), 1.5, 1.5)
    add("chosen_glow", chosen_glow(), 2.0, 2.0)
    add("chosen_glow_tile", chosen_glow_tile(), 2.0, 2.0)
    add("order_cue_ascending", order_cue(True), 1.4, 0.9)
    add("order_cue_descending", order_cue(False), 1.4, 0.9)
    for kind in CARDS:
        add("card_" + kind, card(kind), 3.0, 2.4)
    for kind, c in BUTTONS:
        add("btn_" + kind, button(kind, under_white(c, shine=0.25) if kind == "blank" else c), 1.3, 1.3)
    # The quit dialog's two answers, drawn at the size they are shown.
    add("btn_stop", stop_sign(), 1.6, 1.6)
    add("btn_play", button("play", "#3FA535"), 1.6, 1.6)
    add("panel", panel(), 9, 6)
    add("toggle_on", toggle(True), 1, 1)
    add("toggle_off", toggle(False), 1, 1)
    add("slider_bg", slider(False), 6, 0.5)
    add("slider_fill", slider(True), 6, 0.5)
    add("splash_title", title_splash(), 9, 5)
    # the goodbye scene's own: never among the activities' backgrounds
    add("bg_dusk", background("bg_dusk"), 1920 / 108, 10, BG_PPU)
    add("goodbye_moon", goodbye_moon(), 3.6, 3.6)
    # a plain round mark the grown-ups' pictures tint: counted dots, a pattern's beads
    add("dot", doc(100, 100, '<circle cx="50" cy="50" r="48" fill="#FFFFFF"/>'), 0.4, 0.4)
    out["overlay"] = (doc(16, 16, '<rect width="16" height="16" fill="#FFFFFF"/>'), 16, 16, 1.6)
    out["icon"] = (app_icon(), 256, 256, PPU)
    return out


def groups():
    fr = {f: ["%s_%d" % (f, i) for i in range(1, 7)] for f in REWARD_FRUIT}
    hit = {f: ["%s_hit_%d" % (f, i) for i in (1, 2)] for f in REWARD_FRUIT}
    return {
        "fullObjectSprites": list(BITTEN),
        "biteObjectSprites": [n + "_bitten" for n in BITTEN],
        "balloonSprites": ["balloon_" + c for c, _ in BALLOONS],
        "expressionSprites": ["face_" + e for e in EXPRESSIONS],
        "rocketSprites": ["rocket_%d" % i for i in range(1, 5)],
        "rocketFlame": ["flame_%d" % i for i in range(1, 5)],
        "appleSprites": fr["apple"], "orangeSprites": fr["orange"],
        "pinapleSprites": fr["pineapple"], "strawberrySprites": fr["strawberry"],
        "appleHitSprites": hit["apple"], "orangeHitSprites": hit["orange"],
        "pinapleHitSprites": hit["pineapple"], "strawberryHitSprites": hit["strawberry"],
        "twoPatternMusic": ["two_pattern_music"], "threePatternMusic": ["three_pattern_music"],
        # What the settings' music level sets; what is not spoken or music is a sound.
        "music": ["ascending_music", "descending_music", "two_pattern_music", "three_pattern_music"],
    }


def catalogue(clips):
    pick = lambda prefix: [n for n in clips if re.fullmatch(prefix + r"_\d+", n)]
    return {
        "objectSprites": [n for n, _ in OBJECTS],
        "countableSprites": [n for n, _ in OBJECTS if n not in SEVERAL],
        "backgroundSprites": list(BACKGROUNDS),
        "numberSounds": ["number_%d" % i for i in range(101)],
        "appreciate": pick("appreciate"), "encourage": pick("encourage"),
        "ascendingMusic": "ascending_music", "descendingMusic": "descending_music",
        "countQuestion": "count_question", "compareQuestion": "compare_question",
        "patternQuestion": "pattern_question", "addSubtractQuestion": "add_subtract_question",
        "ascendingQuestion": "ascending_question", "descendingQuestion": "descending_question",
        "compareExplainOpen": "compare_explain_open", "compareExplainSame": "compare_explain_same",
        "quizQuestion": "quiz_question", "learnQuestion": "learn_question",
        "timesModeQuestion": "times_mode_question", "timesTableQuestion": "times_table_question",
        "cheers": "cheers",
        "balloonPopClips": pick("balloon_pop"), "gigglingClips": pick("giggle"),
        "fruitSplashClips": pick("fruit_splash"), "rocketLaunchClips": pick("rocket_launch"),
        "lesserThanSound": "less_than", "greaterThanSound": "greater_than", "equalToSound": "equal_to",
        "plusSound": "plus", "minusSound": "minus", "intoSound": "times",
        "instaClips": pick("insta"), "correctClips": pick("correct"), "wrongClips": pick("wrong"),
        "dialogDisplayClips": pick("dialog"),
        "goodbyeSpeech": "goodbye",
    }


def contact_sheet_svg(names, sprites):
    cols, cw, ch, box = 12, 150, 172, 128
    rows = (len(names) + cols - 1) // cols
    W, H = cols * cw + 20, rows * ch + 20
    parts = ['<rect width="%d" height="%d" fill="#F4F1EA"/>' % (W, H)]
    for i, n in enumerate(names):
        x, y = 10 + (i % cols) * cw, 10 + (i // cols) * ch
        m = sprites[n]
        s = min(box / m["w"], box / m["h"])
        w, h = m["w"] * s, m["h"] * s
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="%s"/>'
                     % (x + 3, y + 3, cw - 6, ch - 6, "#B8C4CE" if n in ("sparkle", "confetti", "overlay") else "#FFFFFF"))
        parts.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" xlink:href="sprites/%s.png"/>'
                     % (x + (cw - w) / 2, y + 8 + (box - h) / 2, w, h, n))
        parts.append('<text x="%d" y="%d" font-family="Andika" font-size="12" text-anchor="middle" fill="#333">%s</text>'
                     % (x + cw / 2, y + ch - 14, n))
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d">'
            '%s</svg>' % (W, H, "".join(parts)))
