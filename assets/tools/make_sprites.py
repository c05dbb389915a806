#!/usr/bin/env python3
"""Writes the game's sprites (assets/sprites/*.svg) in one flat style: saturated fills, a dark
brown outline of one weight, a lighter highlight and a darker shade per shape. Edit a drawing
here and run it again; it replaces every SVG in the folder:

    python3 assets/tools/make_sprites.py

The names are the ones the scenes use (assets/README.md lists them)."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(HERE), 'sprites')
OL = '#4a2f1f'          # outline
SW = 4                  # outline width at the 128-unit scale

def svg(name, w, h, body, slice_=None, comment=None):
    extra = f' data-slice="{slice_}"' if slice_ is not None else ''
    head = f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}"{extra}>\n'
    if comment:
        head += f'  <!-- {comment} -->\n'
    with open(os.path.join(OUT, name + '.svg'), 'w') as f:
        f.write(head + body + '</svg>\n')

def st(fill, stroke=True, sw=SW, extra=''):
    s = f'fill="{fill}"'
    if stroke:
        s += f' stroke="{OL}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (' ' + extra if extra else '')

def circle(cx, cy, r, fill, stroke=True, sw=SW, extra=''):
    return f'  <circle cx="{cx}" cy="{cy}" r="{r}" {st(fill, stroke, sw, extra)}/>\n'

def ellipse(cx, cy, rx, ry, fill, stroke=True, sw=SW, extra=''):
    return f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" {st(fill, stroke, sw, extra)}/>\n'

def rect(x, y, w, h, fill, rx=0, stroke=True, sw=SW, extra=''):
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" {st(fill, stroke, sw, extra)}/>\n'

def path(d, fill, stroke=True, sw=SW, extra=''):
    return f'  <path d="{d}" {st(fill, stroke, sw, extra)}/>\n'

def line(x1, y1, x2, y2, color=OL, sw=SW, extra=''):
    return (f'  <path d="M{x1} {y1} L{x2} {y2}" fill="none" stroke="{color}" stroke-width="{sw}" '
            f'stroke-linecap="round" {extra}/>\n')

def poly(points, fill, stroke=True, sw=SW, extra=''):
    pts = ' '.join(f'{x:.1f},{y:.1f}' for x, y in points)
    return f'  <polygon points="{pts}" {st(fill, stroke, sw, extra)}/>\n'

def group(body, transform):
    return f'  <g transform="{transform}">\n{body}  </g>\n'

def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts

def shadow(cx, cy, rx, ry, a=0.18):
    return f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000000" fill-opacity="{a}"/>\n'

# ---------------------------------------------------------------- products (128 x 128)

def coconut_body():
    b = ''
    b += line(84, 10, 74, 52, OL, 13)
    b += line(84, 10, 74, 52, '#ff6f9f', 7)
    b += line(84, 10, 86, 4, OL, 13) + line(84, 10, 86, 4, '#ff6f9f', 7)
    b += circle(64, 80, 40, '#8b5a2b')
    b += path('M34 92 Q44 114 70 116 Q56 104 52 84 Z', '#6e4420', False)
    b += ellipse(48, 74, 7, 12, '#a8733f', False, extra='transform="rotate(20 48 74)"')
    b += ellipse(64, 52, 27, 9, '#fff3dc')
    b += ellipse(64, 52, 17, 5, '#f3e2c0', False)
    b += path('M90 40 Q104 30 116 38 Q104 50 90 40 Z', '#7cc95a')
    b += line(92, 40, 112, 38, '#5aa544', 2)
    for x, y in [(58, 92), (70, 96), (64, 104)]:
        b += circle(x, y, 3, '#4a2f1f', False)
    return b

def fish_body():
    b = ''
    b += poly([(92, 64), (122, 38), (116, 64), (122, 90)], '#3b86cf')
    b += path('M54 40 Q66 20 84 40 Z', '#3b86cf')
    b += path('M56 86 Q64 100 76 88 Z', '#3b86cf')
    b += ellipse(58, 64, 44, 27, '#58aef0')
    b += path('M22 70 Q58 96 96 70 Q58 84 22 70 Z', '#bfe6ff', False)
    b += path('M46 44 Q38 64 46 84', '#58aef0', sw=3, extra='fill-opacity="0"')
    b += circle(30, 58, 8, '#ffffff', sw=3)
    b += circle(28, 58, 4, OL, False)
    b += circle(27, 56, 1.5, '#ffffff', False)
    b += path('M16 72 Q20 76 26 74', 'none', sw=3)
    for x in (62, 74, 86):
        b += path(f'M{x} 52 Q{x+5} 56 {x} 60', 'none', sw=2.5, extra='stroke-opacity="0.5"')
    return b

def milk_body():
    b = ''
    b += path('M48 30 L80 30 L80 44 Q100 54 100 74 L100 108 Q100 120 88 120 L40 120 Q28 120 28 108 '
              'L28 74 Q28 54 48 44 Z', '#fbfdff')
    b += path('M34 70 Q36 58 50 50 L50 112 L40 112 Q34 112 34 106 Z', '#e3eef8', False)
    b += rect(44, 12, 40, 20, '#3d7be0', 6)
    b += rect(44, 12, 40, 7, '#6aa2f2', 4, False)
    b += rect(28, 76, 72, 28, '#6aa2f2')
    b += path('M64 80 Q56 92 58 96 Q64 102 70 96 Q72 92 64 80 Z', '#ffffff', sw=2.5)
    b += rect(84, 60, 6, 40, '#ffffff', 3, False, extra='fill-opacity="0.7"')
    return b

def sashimi_body():
    b = ''
    b += ellipse(64, 84, 58, 30, '#ffffff')
    b += ellipse(64, 80, 46, 20, '#eef3f6', False)
    b += path('M30 78 Q40 52 70 58 Q58 76 30 78 Z', '#7cc95a')
    for i, (x, r) in enumerate([(44, -18), (64, -10), (84, -2)]):
        s = ''
        s += rect(-14, -26, 28, 52, '#ff8a5b', 12)
        for k in (-14, -2, 10):
            s += line(-10, k, 10, k + 8, '#ffe0d0', 3)
        b += group(s, f'translate({x} 76) rotate({r + 8})')
    b += circle(100, 92, 8, '#9ad15a')
    return b

def icecream_body():
    b = ''
    b += poly([(36, 62), (92, 62), (64, 124)], '#e9b56a')
    for k in range(-2, 4):
        b += line(40 + k * 12, 64, 58 + k * 12, 100, '#c98b4a', 2.5)
        b += line(88 - k * 12, 64, 70 - k * 12, 100, '#c98b4a', 2.5)
    b += poly([(36, 62), (92, 62), (64, 124)], 'none')
    b += path('M28 64 Q24 40 44 34 Q48 14 68 16 Q90 14 92 36 Q108 42 100 64 Q96 74 86 66 '
              'Q80 78 70 68 Q60 80 52 68 Q42 78 36 68 Q30 72 28 64 Z', '#ff9ec4')
    b += path('M40 40 Q46 26 60 26', 'none', sw=5, extra='stroke="#ffd2e4"')
    b += path('M64 16 Q66 6 76 4', 'none', sw=3)
    b += circle(64, 14, 9, '#e8384f')
    b += circle(61, 11, 3, '#ff8c9b', False)
    for x, y, c in [(50, 50, '#ffe066'), (76, 44, '#7fd6ec'), (84, 58, '#7cc95a'), (58, 60, '#ffffff')]:
        b += rect(x, y, 9, 4, c, 2, False, extra=f'transform="rotate(30 {x} {y})"')
    return b

PRODUCTS = {'coconut': coconut_body, 'fish': fish_body, 'milk': milk_body,
            'sashimi': sashimi_body, 'icecream': icecream_body}

# ---------------------------------------------------------------- people

SKIN = ['#f7c89b', '#d9a066', '#a8683a', '#ffdcb8']

def face(cx, cy, r, skin, hair, style=0, mood='smile'):
    b = circle(cx, cy, r, skin)
    if style == 0:     # short hair
        b += path(f'M{cx-r+2} {cy-2} Q{cx-r} {cy-r-8} {cx} {cy-r-4} Q{cx+r} {cy-r-8} {cx+r-2} {cy-2} '
                  f'Q{cx+r*0.4} {cy-r*0.55} {cx} {cy-r*0.5} Q{cx-r*0.5} {cy-r*0.5} {cx-r+2} {cy-2} Z', hair)
    elif style == 1:   # bun
        b += circle(cx, cy - r - 4, r * 0.4, hair)
        b += path(f'M{cx-r+2} {cy} Q{cx-r} {cy-r-6} {cx} {cy-r-2} Q{cx+r} {cy-r-6} {cx+r-2} {cy} '
                  f'Q{cx} {cy-r*0.6} {cx-r+2} {cy} Z', hair)
    elif style == 2:   # sun hat
        b += ellipse(cx, cy - r * 0.55, r * 1.45, r * 0.32, hair)
        b += path(f'M{cx-r*0.75} {cy-r*0.6} Q{cx-r*0.7} {cy-r*1.35} {cx} {cy-r*1.35} '
                  f'Q{cx+r*0.7} {cy-r*1.35} {cx+r*0.75} {cy-r*0.6} Z', hair)
        b += path(f'M{cx-r*0.72} {cy-r*0.8} L{cx+r*0.72} {cy-r*0.8}', 'none', sw=6,
                  extra='stroke="#e8384f"')
    elif style == 3:   # curly
        for i in range(7):
            a = math.radians(200 + i * 23)
            b += circle(cx + r * 0.85 * math.cos(a), cy + r * 0.85 * math.sin(a), r * 0.32, hair)
    ex = r * 0.36
    b += circle(cx - ex, cy + r * 0.08, r * 0.11, OL, False)
    b += circle(cx + ex, cy + r * 0.08, r * 0.11, OL, False)
    b += circle(cx - ex - r * 0.04, cy + r * 0.03, r * 0.04, '#ffffff', False)
    b += circle(cx + ex - r * 0.04, cy + r * 0.03, r * 0.04, '#ffffff', False)
    b += ellipse(cx - r * 0.6, cy + r * 0.35, r * 0.15, r * 0.09, '#ff8c8c', False, extra='fill-opacity="0.6"')
    b += ellipse(cx + r * 0.6, cy + r * 0.35, r * 0.15, r * 0.09, '#ff8c8c', False, extra='fill-opacity="0.6"')
    if mood == 'smile':
        b += path(f'M{cx-r*0.22} {cy+r*0.38} Q{cx} {cy+r*0.6} {cx+r*0.22} {cy+r*0.38}', 'none', sw=3)
    else:
        b += path(f'M{cx-r*0.2} {cy+r*0.5} L{cx+r*0.2} {cy+r*0.5}', 'none', sw=3)
    return b

def customer(shirt, pants, skin, hair, style, accessory=None):
    b = shadow(64, 170, 34, 7)
    b += rect(44, 128, 16, 38, pants, 7) + rect(68, 128, 16, 38, pants, 7)
    b += ellipse(50, 166, 12, 6, OL, False) + ellipse(78, 166, 12, 6, OL, False)
    b += ellipse(30, 104, 10, 20, skin, extra='transform="rotate(12 30 104)"')
    b += ellipse(98, 104, 10, 20, skin, extra='transform="rotate(-12 98 104)"')
    b += rect(32, 80, 64, 56, shirt, 22)
    b += path('M40 96 Q44 84 56 82', 'none', sw=6, extra='stroke="#ffffff" stroke-opacity="0.35"')
    b += face(64, 50, 34, skin, hair, style)
    if accessory == 'glasses':
        b += rect(38, 46, 22, 12, '#2b2b3a', 5, sw=2.5) + rect(68, 46, 22, 12, '#2b2b3a', 5, sw=2.5)
        b += line(60, 52, 68, 52, OL, 2.5)
    if accessory == 'bag':
        b += path('M40 84 L86 130', 'none', sw=5, extra='stroke="#8e5428"')
        b += rect(80, 118, 22, 20, '#e9b56a', 5)
    return b

def boat_customer(hull, trim, shirt, skin, hair, style):
    b = shadow(80, 118, 70, 8, 0.15)
    b += face(80, 40, 26, skin, hair, style)
    b += rect(58, 62, 44, 34, shirt, 14)
    b += path('M8 74 L152 74 Q144 112 110 116 L50 116 Q16 112 8 74 Z', hull)
    b += path('M8 74 L152 74 L150 84 L10 84 Z', trim)
    b += path('M20 94 Q80 102 140 94', 'none', sw=3, extra='stroke-opacity="0.4"')
    b += line(130, 62, 150, 100, OL, 7) + line(130, 62, 150, 100, '#d6975a', 3.5)
    b += path('M4 118 Q24 110 44 118 Q64 126 84 118 Q104 110 124 118 Q144 126 156 118', 'none',
              sw=5, extra='stroke="#ffffff" stroke-opacity="0.8"')
    return b

# ---------------------------------------------------------------- workers

def worker_body():
    b = shadow(64, 122, 34, 6)
    b += rect(42, 90, 18, 30, '#3a4a6b', 8) + rect(68, 90, 18, 30, '#3a4a6b', 8)
    b += ellipse(50, 120, 12, 6, OL, False) + ellipse(78, 120, 12, 6, OL, False)
    b += ellipse(30, 56, 10, 20, '#f7c89b', extra='transform="rotate(14 30 56)"')
    b += rect(30, 24, 68, 74, '#ff8a3d', 24)
    b += path('M44 40 L84 40 L88 96 Q64 104 40 96 Z', '#ffffff')
    b += rect(54, 56, 20, 14, '#ffe9c7', 4, sw=2.5)
    b += path('M44 40 Q64 30 84 40', 'none', sw=3)
    b += path('M40 34 Q46 28 54 28', 'none', sw=6, extra='stroke="#ffffff" stroke-opacity="0.4"')
    return b

def worker_head():
    b = face(64, 72, 40, '#f7c89b', '#5a3a22', 0)
    b += path('M26 58 Q24 26 64 24 Q104 26 102 58 Q64 44 26 58 Z', '#ff4f5e')
    b += path('M98 50 Q116 48 120 60 Q110 66 98 58 Z', '#ff4f5e')
    for x in (44, 62, 80):
        b += circle(x, 40, 3.5, '#ffffff', False)
    return b

def worker_hand():
    return circle(24, 24, 16, '#f7c89b') + ellipse(19, 19, 5, 4, '#ffe2c4', False)

# ---------------------------------------------------------------- stations and slots

def sign(product, cx, cy, r):
    b = circle(cx, cy, r, '#fff4dc')
    b += group(PRODUCTS[product](), f'translate({cx - r*0.8} {cy - r*0.8}) scale({r*1.6/128})')
    return b


def palm_tree(coconuts=False):
    b = shadow(80, 214, 40, 8)
    b += path('M70 212 Q64 150 78 96 Q84 76 80 60 L92 60 Q98 80 92 100 Q80 150 90 212 Z', '#b9783f')
    for y in range(200, 70, -18):
        b += path(f'M{72 + (212 - y) * 0.08:.0f} {y} Q{82} {y - 6} {92 - (212 - y) * 0.02:.0f} {y}', 'none', sw=3)
    cx, cy = 86, 60
    fronds = [(-170, 78, 0.55), (-140, 74, 0.35), (-105, 62, 0.1), (-75, 62, 0.1), (-40, 74, 0.35),
              (-10, 78, 0.55), (160, 56, 0.7), (20, 56, 0.7)]
    for ang, ln, droop in fronds:
        a = math.radians(ang)
        dx, dy = math.cos(a), math.sin(a)
        tx, ty = cx + ln * dx, cy + ln * dy * 0.7 + ln * droop
        mx, my = cx + ln * 0.5 * dx, cy + ln * 0.5 * dy * 0.7 - ln * 0.12
        px, py = -dy, dx  # across the frond
        w = ln * 0.3
        b += path(f'M{cx} {cy} Q{mx + px * w:.0f} {my + py * w:.0f} {tx:.0f} {ty:.0f} '
                  f'Q{mx - px * w * 0.6:.0f} {my - py * w * 0.6 + 8:.0f} {cx} {cy} Z', '#4fb548')
        b += path(f'M{cx} {cy} Q{mx:.0f} {my + 2:.0f} {tx:.0f} {ty:.0f}', 'none', sw=2.5,
                  extra='stroke="#2f7d34"')
    b += circle(cx, cy, 8, '#3f9e3a')
    if coconuts:
        for x, y in [(78, 70), (94, 72), (86, 80)]:
            b += circle(x, y, 10, '#8b5a2b')
            b += circle(x - 3, y - 3, 3, '#a8733f', False)
    return 176, 224, b


def slot_board():
    b = shadow(80, 104, 72, 8)
    b += rect(10, 50, 140, 50, '#d6975a', 14)
    b += rect(10, 50, 140, 12, '#ecb577', 8, False)
    b += circle(136, 62, 5, '#8e5428', False)
    b += path('M24 84 Q60 90 104 84', 'none', sw=2.5, extra='stroke="#b87b45"')
    return 160, 112, b

def knife_body():
    b = path('M20 70 L92 56 Q104 58 106 66 L30 84 Q18 82 20 70 Z', '#dfe8ee')
    b += path('M28 78 L100 64', 'none', sw=2, extra='stroke="#ffffff"')
    b += rect(96, 52, 34, 16, '#5a3a22', 6, extra='transform="rotate(-10 96 52)"')
    return b

def slot_icecream():
    b = shadow(72, 168, 60, 8)
    b += rect(16, 40, 112, 124, '#ffd6e6', 16)
    b += rect(16, 40, 112, 26, '#ff9ec4', 12)
    b += rect(30, 78, 84, 44, '#fff4fa', 10)
    b += rect(48, 122, 48, 14, '#c9d6e2', 5)
    b += path('M62 136 L82 136 L78 150 L66 150 Z', '#c9d6e2')
    for i, c in enumerate(['#ff9ec4', '#ffe066', '#7fd6ec']):
        b += circle(46 + i * 26, 100, 10, c)
    b += circle(112, 150, 6, '#e8384f', sw=2.5)
    return 144, 176, b

def crate(open_=False):
    b = shadow(64, 118, 56, 8)
    if open_:
        b += rect(12, 52, 104, 62, '#c98b4a', 8)
        b += rect(12, 52, 104, 14, '#a86e38', 6)
        b += path('M12 52 L-4 20 L48 16 L60 48 Z', '#d6975a', extra='transform="translate(12 0)"')
        b += path('M116 52 L128 24 L84 16 L72 48 Z', '#d6975a')
        b += group(star_shape(), 'translate(44 20) scale(0.32)')
        return b
    b += rect(12, 34, 104, 80, '#c98b4a', 8)
    b += rect(12, 34, 104, 16, '#e0a862', 6)
    b += path('M20 56 L108 106 M108 56 L20 106', 'none', sw=7, extra='stroke="#a86e38"')
    b += rect(12, 34, 104, 80, 'none', 8)
    for x, y in [(22, 60), (106, 60), (22, 104), (106, 104)]:
        b += circle(x, y, 3, OL, False)
    b += rect(46, 14, 36, 28, '#ffcc33', 6)
    b += path('M64 14 L64 42', 'none', sw=4, extra='stroke="#e8384f"')
    b += path('M64 16 Q44 0 50 16 Q56 24 64 16 Q72 24 78 16 Q84 0 64 16 Z', '#e8384f')
    return b


# ---------------------------------------------------------------- currency, markers

def coin_body():
    b = circle(64, 64, 54, '#e0a400')
    b += circle(64, 60, 50, '#ffcc33')
    b += circle(64, 60, 36, '#ffd95c', sw=3, extra='stroke-opacity="0.5"')
    b += path('M64 34 L72 54 L92 56 L76 68 L82 88 L64 76 L46 88 L52 68 L36 56 L56 54 Z', '#f5b400', False)
    b += path('M34 40 Q44 24 62 22', 'none', sw=6, extra='stroke="#ffffff" stroke-opacity="0.7"')
    return b

def gem_body():
    b = poly([(64, 118), (10, 50), (32, 18), (96, 18), (118, 50)], '#35c9a3')
    b += poly([(32, 18), (96, 18), (84, 50), (44, 50)], '#6fe3c3', False)
    b += poly([(10, 50), (44, 50), (64, 118)], '#27a586', False)
    b += poly([(118, 50), (84, 50), (64, 118)], '#2cb894', False)
    b += poly([(64, 118), (10, 50), (32, 18), (96, 18), (118, 50)], 'none')
    b += path('M10 50 L118 50 M44 50 L64 118 L84 50 M44 50 L32 18 M84 50 L96 18', 'none', sw=2.5)
    b += path('M38 26 L52 26', 'none', sw=5, extra='stroke="#ffffff" stroke-opacity="0.8"')
    return b

def star_shape(fill='#ffcc33', shade='#f5a800'):
    b = poly(star_points(64, 68, 58, 26), fill)
    b += poly(star_points(64, 68, 40, 18), shade, False)
    b += poly(star_points(64, 64, 40, 18), fill, False)
    b += path('M40 50 Q46 38 58 34', 'none', sw=5, extra='stroke="#ffffff" stroke-opacity="0.6"')
    return b

def arrow(direction='down'):
    b = path('M40 8 L88 8 L88 62 L116 62 L64 120 L12 62 L40 62 Z', '#6fd34b')
    b += path('M48 16 L56 16 L56 68 L48 68 Z', '#a6ef7e', False)
    if direction == 'up':
        return group(b, 'rotate(180 64 64)')
    return b

def bubble(thought=False):
    if thought:
        b = ellipse(64, 50, 56, 42, '#ffffff')
        b += circle(34, 100, 9, '#ffffff') + circle(22, 116, 5, '#ffffff')
        return b
    b = path('M20 8 L128 8 Q144 8 144 24 L144 76 Q144 92 128 92 L88 92 L74 110 L60 92 L20 92 '
             'Q4 92 4 76 L4 24 Q4 8 20 8 Z', '#ffffff')
    b += path('M14 26 Q14 16 24 16', 'none', sw=4, extra='stroke="#dde8ee"')
    return b

# ---------------------------------------------------------------- UI


def button_layer(color, hi=None, w=192, h=96, r=28):
    b = rect(4, 4, w - 8, h - 8, color, r)
    if hi:
        b += rect(18, 12, w - 36, 14, hi, 7, False, extra='fill-opacity="0.8"')
    return b

def panel(fill='#fff4dc', border='#c98b4a', w=256, h=256, r=36):
    b = rect(6, 10, w - 12, h - 14, '#000000', r, False, extra='fill-opacity="0.18"')
    b += rect(6, 6, w - 12, h - 14, border, r)
    b += rect(18, 18, w - 36, h - 38, fill, r - 10, False)
    return b

def icon_gear():
    pts = []
    for i in range(16):
        r = 52 if i % 2 == 0 else 40
        a = math.radians(i * 22.5 - 11.25)
        for da in (-7, 7):
            aa = a + math.radians(da)
            pts.append((64 + r * math.cos(aa), 64 + r * math.sin(aa)))
    b = poly(pts, '#ffffff', sw=5)
    b += circle(64, 64, 16, '#8d877e', sw=5)
    return b

def speaker(off=False, waves=True):
    b = path('M18 48 L40 48 L70 22 L70 106 L40 80 L18 80 Z', '#ffffff', sw=5)
    if waves and not off:
        b += path('M84 46 Q96 64 84 82', 'none', sw=7, extra='stroke="#ffffff"')
        b += path('M84 46 Q96 64 84 82', 'none', sw=2)
        b += path('M98 32 Q118 64 98 96', 'none', sw=7, extra='stroke="#ffffff"')
        b += path('M98 32 Q118 64 98 96', 'none', sw=2)
    if off:
        b += cross_out()
    return b

def cross_out():
    return line(22, 22, 106, 106, OL, 16) + line(22, 22, 106, 106, '#ff4f5e', 9)

def music(off=False):
    b = path('M44 26 L100 14 L100 86', 'none', sw=14) + path('M44 26 L100 14 L100 86', 'none', sw=7, extra='stroke="#ffffff"')
    b += path('M44 26 L44 96', 'none', sw=14) + path('M44 26 L44 96', 'none', sw=7, extra='stroke="#ffffff"')
    b += ellipse(32, 98, 16, 12, '#ffffff', sw=5) + ellipse(88, 88, 16, 12, '#ffffff', sw=5)
    if off:
        b += cross_out()
    return b

def vibration(off=False):
    b = rect(42, 16, 44, 96, '#ffffff', 10, sw=5)
    b += rect(50, 28, 28, 64, '#7fd6ec', 4, sw=3)
    for s in (-1, 1):
        x = 64 + s * 34
        b += path(f'M{x} 40 L{x + s * 8} 52 L{x} 64 L{x + s * 8} 76 L{x} 88', 'none', sw=9)
        b += path(f'M{x} 40 L{x + s * 8} 52 L{x} 64 L{x + s * 8} 76 L{x} 88', 'none', sw=4, extra='stroke="#ffffff"')
    if off:
        b += cross_out()
    return b

def emoji(kind):
    b = circle(48, 48, 42, '#ffd23f')
    b += path('M20 30 Q30 12 52 10', 'none', sw=6, extra='stroke="#fff0a8"')
    b += path('M14 62 Q48 96 82 62 Q48 84 14 62 Z', '#f5b400', False, extra='fill-opacity="0.5"')
    if kind == 'happy':
        b += path('M28 42 Q34 34 40 42', 'none', sw=4) + path('M56 42 Q62 34 68 42', 'none', sw=4)
        b += path('M28 58 Q48 80 68 58 Z', '#8b2e2e', sw=3)
    elif kind == 'love':
        for x in (34, 62):
            b += path(f'M{x} 50 L{x-10} 40 Q{x-12} 30 {x-4} 30 Q{x} 30 {x} 36 Q{x} 30 {x+4} 30 '
                      f'Q{x+12} 30 {x+10} 40 Z', '#ff4f5e', sw=2.5)
        b += path('M32 62 Q48 76 64 62', 'none', sw=4)
    elif kind == 'wow':
        b += circle(34, 40, 7, '#ffffff', sw=3) + circle(62, 40, 7, '#ffffff', sw=3)
        b += circle(34, 41, 3, OL, False) + circle(62, 41, 3, OL, False)
        b += ellipse(48, 66, 8, 10, '#8b2e2e', sw=3)
    elif kind == 'angry':
        b = circle(48, 48, 42, '#ff7a4d') + path('M20 30 Q30 12 52 10', 'none', sw=6, extra='stroke="#ffb08f"')
        b += line(24, 32, 40, 40, OL, 5) + line(72, 32, 56, 40, OL, 5)
        b += circle(34, 46, 4, OL, False) + circle(62, 46, 4, OL, False)
        b += path('M32 70 Q48 58 64 70', 'none', sw=4)
    elif kind == 'sad':
        b += circle(34, 42, 4, OL, False) + circle(62, 42, 4, OL, False)
        b += path('M32 70 Q48 58 64 70', 'none', sw=4)
        b += path('M70 48 Q64 60 70 64 Q76 60 70 48 Z', '#7fd6ec', sw=2)
    elif kind == 'sleepy':
        b += path('M28 44 L40 44', 'none', sw=4) + path('M56 44 L68 44', 'none', sw=4)
        b += ellipse(48, 66, 6, 4, '#8b2e2e', sw=3)
        b += path('M74 14 L86 14 L74 26 L86 26', 'none', sw=3)
    return b

def ring(color, w=16, r=44):
    b = circle(64, 64, r + w / 2 + 2, 'none', sw=SW)
    b += circle(64, 64, r, 'none', False, extra=f'stroke="{color}" stroke-width="{w}"')
    b += circle(64, 64, r - w / 2 - 2, 'none', sw=SW)
    return b

def smoke():
    b = ''
    for x, y, r in [(40, 70, 26), (70, 56, 32), (92, 76, 24), (60, 84, 26)]:
        b += circle(x, y, r, '#f2f2f2', sw=3, extra='stroke-opacity="0.35"')
    b += circle(60, 50, 12, '#ffffff', False)
    return b

def sparkle():
    return (poly(star_points(64, 64, 58, 12, 4, -90), '#fff6b0', sw=3) +
            poly(star_points(64, 64, 30, 8, 4, -45), '#ffffff', False))

def hand_pointer():
    b = path('M50 60 L50 18 Q50 8 60 8 Q70 8 70 18 L70 54 L74 54 Q76 44 86 46 Q94 48 92 58 '
             'Q98 52 106 58 Q112 64 108 74 Q116 74 116 86 L112 104 Q106 122 86 122 L66 122 '
             'Q52 120 44 106 L26 78 Q22 68 30 64 Q38 60 44 68 L50 76 Z', '#ffffff', sw=5)
    b += path('M70 58 L70 80 M90 62 L90 82', 'none', sw=3, extra='stroke-opacity="0.5"')
    return b

def lock():
    b = path('M36 56 L36 40 Q36 12 64 12 Q92 12 92 40 L92 56', 'none', sw=16)
    b += path('M36 56 L36 40 Q36 12 64 12 Q92 12 92 40 L92 56', 'none', sw=8, extra='stroke="#c9d6e2"')
    b += rect(22, 52, 84, 66, '#ffcc33', 14)
    b += circle(64, 80, 9, OL, False) + rect(60, 82, 8, 20, OL, 3, False)
    return b

def island_picture(locked=False):
    W, H = 224, 200
    b = rect(4, 4, W - 8, H - 8, '#3fb6d8', 24)
    b += path('M4 150 Q60 138 112 150 Q168 162 220 150 L220 172 Q220 196 196 196 L28 196 Q4 196 4 172 Z',
              '#2a8fb8', False)
    b += ellipse(112, 138, 88, 34, '#f4d9a0')
    b += ellipse(112, 130, 68, 24, '#7cc95a', False)
    b += group(palm_tree()[2], 'translate(66 20) scale(0.48)')
    b += group(station_wide('icecream', '#ff9ec4', '#ff7ab0')[2], 'translate(108 84) scale(0.3)')
    b += path('M20 40 Q36 26 52 40', 'none', sw=3, extra='stroke="#ffffff"')
    b += rect(4, 4, W - 8, H - 8, 'none', 24)
    return W, H, b


# Each island's own picture for the next-island panel, 224 x 200 like island_next: its water,
# its ground and the props a player knows it by, drawn with the island's palette.
ISLAND_VIEW_W, ISLAND_VIEW_H = 224, 200

def view_frame(fill):
    return rect(4, 4, ISLAND_VIEW_W - 8, ISLAND_VIEW_H - 8, fill, 24)

def view_border():
    return rect(4, 4, ISLAND_VIEW_W - 8, ISLAND_VIEW_H - 8, 'none', 24)

def view_swell(colour, y=150):
    """The darker sea along the picture's foot."""
    return path(f'M4 {y} Q60 {y - 12} 112 {y} Q168 {y + 12} 220 {y} L220 172 Q220 196 196 196 '
                'L28 196 Q4 196 4 172 Z', colour, False)

def view_waves(points, colour='#ffffff'):
    return ''.join(path(f'M{x} {y} q8 -6 16 0 q8 6 16 0', 'none', False,
                        extra=f'stroke="{colour}" stroke-opacity="0.7" stroke-width="3" '
                              'stroke-linecap="round"') for x, y in points)

def island_cove():
    """Coconut Cove: a sand island with a lawn, palms and the coconut stall, sandcastle and
    umbrella on the beach."""
    b = view_frame('#3fb4d8')
    b += view_swell('#2a8fb8')
    b += view_waves(((22, 60), (170, 48), (150, 176)))
    b += ellipse(112, 140, 94, 36, '#f3d9a0')
    b += ellipse(108, 130, 70, 22, '#9fd56b', False)
    b += path('M100 112 L124 112 L132 156 L92 156 Z', '#e4c283', False)
    b += group(palm_tree(True)[2], 'translate(16 14) scale(0.52)')
    b += group(palm_tree()[2], 'translate(136 40) scale(0.4)')
    b += group(station_wide('coconut', '#ff4f5e', '#e8384f')[2], 'translate(70 86) scale(0.38)')
    b += group(beach_umbrella(), 'translate(154 116) scale(0.26)')
    b += group(sandcastle()[2], 'translate(40 136) scale(0.2)')
    b += path('M26 34 Q36 24 46 34 Q56 24 66 34', 'none', False,
              extra='stroke="#ffffff" stroke-width="3" stroke-linecap="round"')
    return ISLAND_VIEW_W, ISLAND_VIEW_H, b + view_border()

def island_harbour():
    """Market Harbour: a paved plaza under striped market awnings, a street lamp, crates and a
    barrel, a pier out into the harbour with a boat moored at it."""
    b = view_frame('#3fb4d8')
    b += view_swell('#2a8fb8', 160)
    b += view_waves(((20, 176), (176, 58), (24, 52)))
    b += ellipse(112, 112, 94, 44, '#f3d9a0')
    b += ellipse(112, 108, 76, 32, '#e8e0cf', sw=3)
    for x0, x1 in ((72, 66), (112, 112), (152, 158)):
        b += line(x0, 80, x1, 138, '#cfc6b2', 2.5)
    b += path('M50 100 Q112 92 174 100 M44 120 Q112 112 180 120', 'none', False,
              extra='stroke="#cfc6b2" stroke-width="2.5"')
    # The pier from the plaza's edge down into the water, a rowboat alongside.
    b += rect(40, 132, 22, 50, '#b07a47', 3, sw=3)
    for y in (142, 152, 162, 172):
        b += line(40, y, 62, y, '#7a5230', 2)
    b += rect(36, 176, 6, 12, '#7a5230', 2, sw=2) + rect(60, 176, 6, 12, '#7a5230', 2, sw=2)
    b += group(rowboat()[2], 'translate(116 148) scale(0.36)')
    b += group(street_lamp()[2], 'translate(26 30) scale(0.28)')
    b += group(market_awning()[2], 'translate(44 54) scale(0.27)')
    b += group(market_awning('#3d7be0', '#2f64c0')[2], 'translate(108 64) scale(0.27)')
    b += group(crate_stack()[2], 'translate(156 110) scale(0.2)')
    b += group(barrel()[2], 'translate(70 104) scale(0.22)')
    return ISLAND_VIEW_W, ISLAND_VIEW_H, b + view_border()

def island_reef():
    """Sunset Reef: a sunset over the sea, peach sand with a clay terrace, the lighthouse on its
    rocks, coral in the clear shallows."""
    b = view_frame('#ffb38a')
    b += rect(4, 30, ISLAND_VIEW_W - 8, 22, '#ff9a7a', 0, False)
    b += circle(150, 70, 26, '#ffe066', False)
    b += path('M4 70 L220 70 L220 172 Q220 196 196 196 L28 196 Q4 196 4 172 Z', '#2d7fb6', False)
    b += path('M130 78 L170 78 M138 86 L162 86', 'none', False,
              extra='stroke="#ffe066" stroke-opacity="0.8" stroke-width="3" stroke-linecap="round"')
    b += ellipse(112, 146, 100, 42, '#62d2cf', False)
    for x, y, c in ((34, 170, CORAL[0]), (186, 164, CORAL[2]), (150, 182, CORAL[3])):
        b += ellipse(x, y, 12, 6, c, False, extra='fill-opacity="0.7"')
    b += ellipse(112, 138, 82, 30, '#f8d3ab')
    b += ellipse(120, 132, 54, 17, '#e9a083', False)
    b += group(lighthouse()[2], 'translate(22 28) scale(0.36)')
    b += group(stall_reef('fish', '#3d7be0', '#ffffff')[2], 'translate(94 96) scale(0.34)')
    b += group(coral_branch(water=False)[2], 'translate(164 122) scale(0.36)')
    b += group(coral_fan(water=False)[2], 'translate(86 150) scale(0.3)')
    b += group(reef_rock()[2], 'translate(176 106) scale(0.26)')
    b += path('M84 30 Q92 22 100 30 Q108 22 116 30', 'none', False,
              extra='stroke="#ffffff" stroke-width="3" stroke-linecap="round"')
    return ISLAND_VIEW_W, ISLAND_VIEW_H, b + view_border()

def island_lagoon():
    """Lagoon Bay: a calm jade lagoon round lush grass crossed by a boardwalk, mangroves on their
    roots, a stilt hut over the water, lily pads."""
    b = view_frame('#33bca9')
    b += view_swell('#26a291', 156)
    b += view_waves(((150, 30), (24, 176), (116, 184)), '#d8fff6')
    b += ellipse(96, 116, 84, 38, '#5fb65a')
    b += ellipse(96, 110, 64, 26, '#7ccc62', False)
    b += path('M84 80 L104 80 L110 150 L80 150 Z', '#8e6a48', sw=2.5)
    for y in range(86, 150, 8):
        b += line(82, y, 108, y, '#c79a66', 3)
    b += group(mangrove()[2], 'translate(6 58) scale(0.4)')
    b += group(stilt_hut()[2], 'translate(132 72) scale(0.4)')
    b += group(stall_lagoon('coconut', '#ff4f5e', '#ffe066')[2], 'translate(62 70) scale(0.3)')
    b += group(lily_pad()[2], 'translate(60 160) scale(0.26)')
    b += group(lily_pad()[2], 'translate(192 34) scale(0.18)')
    b += group(reeds()[2], 'translate(118 110) scale(0.3)')
    return ISLAND_VIEW_W, ISLAND_VIEW_H, b + view_border()

def comic_panel(kind):
    W, H = 480, 270
    frame = rect(4, 4, W - 8, H - 8, '#bfeaf5', 18, sw=8)
    ground = ''  # scenery across the whole panel, in its own units
    b = ''       # the figures, drawn for a 480 x 360 page and scaled to fit
    if kind in ('1a', '1b', '2c'):
        ground += path('M8 170 Q120 158 240 170 Q360 182 472 170 L472 248 Q472 262 458 262 L22 262 '
                       'Q8 262 8 248 Z', '#3fb6d8', False)
    if kind in ('1c', '2a'):
        ground += path('M8 176 L472 176 L472 248 Q472 262 458 262 L22 262 Q8 262 8 248 Z', '#f4d9a0', False)
    if kind == '1a':      # a little boat sets out with the chef
        b += circle(390, 80, 40, '#ffe066', sw=4)
        b += group(boat_customer('#e8384f', '#ffffff', '#ff8a3d', '#f7c89b', '#5a3a22', 0), 'translate(120 150) scale(1.3)')
        b += path('M60 90 Q80 70 100 90 M300 60 Q316 46 332 60', 'none', sw=4)
    elif kind == '1b':    # an empty island comes in sight
        b += ellipse(300, 236, 160, 46, '#f4d9a0')
        b += group(palm_tree()[2], 'translate(250 60) scale(0.8)')
        b += group(boat_customer('#e8384f', '#ffffff', '#ff8a3d', '#f7c89b', '#5a3a22', 0), 'translate(20 200) scale(0.9)')
        b += group(emoji('wow'), 'translate(60 120) scale(0.7)')
    elif kind == '1c':    # building the first stall
        b += group(crate(), 'translate(60 200) scale(0.9)')
        b += group(station_wide('coconut', '#ff4f5e', '#e8384f')[2], 'translate(200 130) scale(0.9)')
        b += group(worker_body(), 'translate(90 170) scale(0.8)')
        b += group(worker_head(), 'translate(90 110) scale(0.7)')
    elif kind == '2a':    # the first customer orders
        b += group(customer('#7cc95a', '#3a4a6b', '#d9a066', '#2b2b3a', 2), 'translate(280 120) scale(1.1)')
        b += group(bubble(), 'translate(240 20) scale(1.0)')
        b += group(coconut_body(), 'translate(282 26) scale(0.5)')
        b += group(worker_body(), 'translate(60 170) scale(0.9)')
        b += group(worker_head(), 'translate(62 104) scale(0.75)')
    elif kind == '2b':    # coins pour in
        for i, (x, y) in enumerate([(80, 80), (200, 40), (320, 90), (140, 190), (280, 200), (380, 170)]):
            b += group(coin_body(), f'translate({x} {y}) scale(0.8)')
        b += group(gem_body(), 'translate(190 120) scale(0.9)')
    elif kind == '2c':    # a busy island
        b += ellipse(240, 240, 220, 60, '#f4d9a0')
        b += group(station_wide('fish', '#3d7be0', '#2f64c0')[2], 'translate(40 110) scale(0.75)')
        b += group(station_wide('icecream', '#ff9ec4', '#ff7ab0')[2], 'translate(260 110) scale(0.75)')
        for k, (x, sh) in enumerate([(170, '#e8384f'), (220, '#7cc95a'), (400, '#a77ce0')]):
            b += group(customer(sh, '#3a4a6b', SKIN[k], '#5a3a22', k % 4), f'translate({x} 200) scale(0.6)')
        b += group(emoji('love'), 'translate(200 150) scale(0.5)')
    fit = 'translate(60 0) scale(0.75)'
    return W, H, frame + ground + group(b, fit) + rect(4, 4, W - 8, H - 8, 'none', 18, sw=8)

def station_wide(product, awning, awning2):
    """A stall 224 x 171 (the scenes draw it 3.4 x 2.6)."""
    W, H = 224, 171
    b = shadow(112, 164, 104, 7)
    b += rect(26, 48, 10, 92, '#8e5428', 3) + rect(188, 48, 10, 92, '#8e5428', 3)
    b += rect(16, 86, 192, 76, '#c98b4a', 10)
    b += rect(16, 86, 192, 16, '#e0a862', 6)
    for x in range(40, 200, 40):
        b += line(x, 106, x, 156, '#a86e38', 3)
    b += path('M10 52 L112 12 L214 52 Z', awning2)
    n = 6
    for i in range(n):
        x0 = 10 + i * 204 / n
        c = awning if i % 2 == 0 else '#ffffff'
        b += path(f'M{x0:.1f} 50 L{x0 + 204/n:.1f} 50 L{x0 + 204/n:.1f} 64 '
                  f'Q{x0 + 102/n:.1f} 78 {x0:.1f} 64 Z', c)
    b += path('M10 50 L214 50', 'none')
    b += sign(product, 112, 126, 26)
    return W, H, b

def stall_locked():
    W, H = 224, 154
    b = shadow(112, 146, 104, 7)
    b += rect(14, 30, 196, 112, '#8d877e', 14, extra='fill-opacity="0.35"')
    b += rect(14, 30, 196, 112, 'none', 14, sw=5, extra='stroke-dasharray="14 10"')
    b += rect(44, 58, 136, 56, '#3b2a20', 14, False, extra='fill-opacity="0.55"')
    b += group(lock(), 'translate(12 0) scale(0.42)')
    return W, H, b

def barrel():
    b = shadow(50, 112, 42, 6)
    b += path('M18 16 Q50 4 82 16 Q92 60 82 104 Q50 116 18 104 Q8 60 18 16 Z', '#b9783f')
    b += path('M26 18 Q22 60 26 102', 'none', sw=3, extra='stroke="#8e5428"')
    b += path('M74 18 Q78 60 74 102', 'none', sw=3, extra='stroke="#8e5428"')
    b += path('M12 38 Q50 48 88 38', 'none', sw=7, extra='stroke="#8fa3b5"') + path('M12 38 Q50 48 88 38', 'none', sw=2)
    b += path('M12 84 Q50 94 88 84', 'none', sw=7, extra='stroke="#8fa3b5"') + path('M12 84 Q50 94 88 84', 'none', sw=2)
    b += ellipse(50, 16, 32, 9, '#d6975a')
    return 100, 120, b

def beach_hut():
    b = shadow(112, 200, 100, 8)
    b += rect(40, 92, 144, 102, '#d6975a', 6)
    for x in range(56, 184, 16):
        b += line(x, 96, x, 190, '#b9783f', 2.5)
    b += rect(92, 122, 40, 72, '#8e5428', 6)
    b += rect(50, 112, 30, 26, '#7fd6ec', 4)
    b += rect(144, 112, 30, 26, '#7fd6ec', 4)
    b += path('M8 100 L112 14 L216 100 Q180 112 150 100 Q120 112 92 100 Q62 112 36 100 Q20 108 8 100 Z', '#e9c46a')
    for x in range(30, 200, 22):
        b += line(112 + (x - 112) * 0.2, 26, x, 100, '#c9a03a', 2.5)
    b += path('M8 100 L112 14 L216 100', 'none')
    return 224, 208, b

def beach_umbrella():
    return (shadow(80, 168, 50, 7) + rect(76, 40, 8, 128, '#ffffff', 3) +
            path('M8 60 Q80 -20 152 60 Q134 48 116 60 Q98 48 80 60 Q62 48 44 60 Q26 48 8 60 Z', '#ff4f5e') +
            path('M44 60 Q60 10 80 2 Q100 10 116 60 Q98 48 80 60 Q62 48 44 60 Z', '#ffffff', sw=0.1))

def boat_wake():
    b = path('M80 8 Q40 40 6 92 Q30 80 52 88 Q66 60 80 48 Q94 60 108 88 Q130 80 154 92 Q120 40 80 8 Z',
             '#ffffff', False, extra='fill-opacity="0.9"')
    b += path('M80 22 Q60 44 44 70', 'none', False) + line(80, 22, 46, 70, '#d8f3fb', 3)
    return 160, 100, b

def bonus_ribbon():
    b = path('M4 30 L60 30 L60 100 L4 100 L24 65 Z', '#b8283c')
    b += path('M636 30 L580 30 L580 100 L636 100 L616 65 Z', '#b8283c')
    b += path('M60 100 L80 116 L80 100 Z', '#7a1a28', False)
    b += path('M580 100 L560 116 L560 100 Z', '#7a1a28', False)
    b += rect(44, 8, 552, 96, '#ff4f5e', 14)
    b += rect(62, 16, 516, 14, '#ff8c9b', 7, False, extra='fill-opacity="0.8"')
    return 640, 120, b

def btn_settings():
    b = circle(64, 68, 56, '#2f74b8') + circle(64, 62, 56, '#4fa3e3')
    b += ellipse(64, 28, 30, 9, '#a9d6fa', False, extra='fill-opacity="0.7"')
    b += group(icon_gear(), 'translate(22 20) scale(0.66)')
    return b

def btn_upgrades():
    """The global-upgrade button: an arrow rising over a coin-gold disc."""
    edge = f'stroke="{OL}" stroke-width="4" stroke-linejoin="round"'
    b = f'  <circle cx="64" cy="68" r="56" fill="#c98a12" {edge}/>\n'
    b += f'  <circle cx="64" cy="62" r="56" fill="#ffc83d" {edge}/>\n'
    b += '  <ellipse cx="64" cy="28" rx="30" ry="9" fill="#fff1b8" fill-opacity="0.7"/>\n'
    b += ('  <path d="M64 22 L100 62 L78 62 L78 100 L50 100 L50 62 L28 62 Z" fill="#6fd34b" '
          f'stroke="{OL}" stroke-width="5" stroke-linejoin="round"/>\n')
    b += '  <path d="M58 66 L64 66 L64 94 L58 94 Z" fill="#a6ef7e"/>\n'
    return b

def buoy():
    b = path('M10 96 Q40 84 70 96', 'none', sw=5, extra='stroke="#ffffff" stroke-opacity="0.8"')
    b += path('M22 88 Q40 100 58 88 L52 40 L28 40 Z', '#ff4f5e')
    b += path('M25 62 L55 62 L53 74 L27 74 Z', '#ffffff', False)
    b += rect(30, 18, 20, 24, '#ffcc33', 5)
    b += line(40, 4, 40, 18, OL, 4)
    b += circle(40, 6, 5, '#ffe066', sw=2.5)
    return 80, 100, b

def comic_bg(kind):
    W, H = 540, 960
    if kind == 1:
        b = rect(0, 0, W, H, '#ffd9a0', 0, False)
        for i, c in enumerate(['#ffc98a', '#ffb97a', '#ffa96e']):
            b += rect(0, 300 + i * 220, W, 240, c, 0, False)
        b += circle(420, 170, 90, '#fff1c1', False, extra='fill-opacity="0.8"')
    else:
        b = rect(0, 0, W, H, '#bfeaf5', 0, False)
        for i, c in enumerate(['#a8e2f2', '#8fd6ec', '#74cbe6']):
            b += rect(0, 300 + i * 220, W, 240, c, 0, False)
        b += circle(110, 150, 70, '#ffffff', False, extra='fill-opacity="0.6"')
    for x, y in [(60, 120), (260, 80), (480, 260), (90, 520), (440, 700), (200, 860)]:
        b += poly(star_points(x, y, 10, 4, 4), '#ffffff', False, extra='fill-opacity="0.7"')
    return W, H, b

def cow():
    b = shadow(80, 120, 62, 7)
    for x in (40, 58, 100, 118):
        b += rect(x - 7, 78, 14, 38, '#ffffff', 6) + rect(x - 7, 106, 14, 10, '#5a3a22', 4, False)
    b += ellipse(80, 66, 56, 30, '#ffffff')
    b += path('M54 44 Q70 52 62 70 Q48 74 44 58 Z', '#3b2a20', False)
    b += path('M96 60 Q112 52 118 70 Q104 84 94 72 Z', '#3b2a20', False)
    b += ellipse(78, 92, 12, 7, '#ff9ec4', sw=2.5)
    b += path('M136 56 Q150 70 142 88', 'none', sw=4)
    b += circle(144, 90, 5, '#3b2a20', False)
    b += ellipse(26, 50, 22, 20, '#ffffff')
    b += ellipse(20, 60, 14, 9, '#ffb3c8', sw=3)
    b += circle(15, 59, 2, OL, False) + circle(25, 59, 2, OL, False)
    b += circle(20, 42, 3, OL, False) + circle(34, 42, 3, OL, False)
    b += path('M12 32 L4 24 M38 30 L46 22', 'none', sw=6, extra='stroke="#e9c46a"')
    b += ellipse(10, 34, 6, 4, '#ffffff', sw=2.5) + ellipse(44, 32, 6, 4, '#ffffff', sw=2.5)
    return 160, 128, b

def crate_stack():
    b = shadow(96, 162, 88, 7)
    b += group(crate_plain(), 'translate(6 58) scale(0.8)')
    b += group(crate_plain(), 'translate(84 58) scale(0.8)')
    b += group(crate_plain(), 'translate(46 0) scale(0.8)')
    return 192, 170, b

def crate_plain():
    b = rect(12, 34, 104, 80, '#c98b4a', 8)
    b += rect(12, 34, 104, 16, '#e0a862', 6)
    b += path('M20 56 L108 106 M108 56 L20 106', 'none', sw=7, extra='stroke="#a86e38"')
    b += rect(12, 34, 104, 80, 'none', 8)
    return b

def crate_worker():
    b = shadow(64, 118, 56, 8)
    b += crate_plain()
    b += circle(64, 32, 22, '#ffcc33')
    b += group(worker_head(), 'translate(44 10) scale(0.32)')
    return b

def emoji_yum():
    b = circle(48, 48, 42, '#ffd23f')
    b += path('M20 30 Q30 12 52 10', 'none', sw=6, extra='stroke="#fff0a8"')
    b += path('M28 42 Q34 34 40 42', 'none', sw=4) + path('M56 42 Q62 34 68 42', 'none', sw=4)
    b += path('M30 58 Q48 72 66 58', 'none', sw=4)
    b += path('M52 62 Q54 80 62 76 Q68 72 62 60 Z', '#ff6f8f', sw=3)
    return b

def fish_grill():
    b = shadow(80, 144, 64, 7)
    b += line(44, 96, 30, 140, OL, 9) + line(116, 96, 130, 140, OL, 9)
    b += line(44, 96, 30, 140, '#5a5a66', 4) + line(116, 96, 130, 140, '#5a5a66', 4)
    b += path('M20 70 L140 70 Q136 104 80 106 Q24 104 20 70 Z', '#4a4a58')
    b += ellipse(80, 70, 60, 12, '#ff7a3d')
    b += ellipse(80, 70, 44, 7, '#ffcc33', False)
    for x in range(32, 132, 16):
        b += line(x, 62, x + 4, 78, '#2b2b3a', 3)
    b += group(fish_body(), 'translate(34 30) scale(0.7)')
    b += path('M60 26 Q54 14 62 4 M86 22 Q80 12 88 2', 'none', sw=4, extra='stroke="#ffffff" stroke-opacity="0.7"')
    return 160, 152, b

def icon_clock():
    b = circle(64, 68, 50, '#ffffff', sw=6)
    b += circle(64, 68, 40, '#fff4dc', False)
    b += path('M64 68 L64 40 M64 68 L84 78', 'none', sw=7)
    b += circle(64, 68, 5, OL, False)
    b += rect(54, 8, 20, 12, '#ff4f5e', 4)
    return b

def logo():
    W, H = 380, 250
    b = ellipse(190, 200, 170, 40, '#3fb6d8', False)
    b += path('M20 200 Q60 186 100 200 Q140 214 180 200 Q220 186 260 200 Q300 214 360 200', 'none', sw=6,
              extra='stroke="#ffffff" stroke-opacity="0.9"')
    b += ellipse(190, 184, 140, 34, '#f4d9a0')
    b += ellipse(190, 176, 100, 22, '#9fd56b', False)
    b += group(palm_tree(True)[2], 'translate(40 16) scale(0.72)')
    b += group(station_wide('icecream', '#ff9ec4', '#ff7ab0')[2], 'translate(150 70) scale(0.72)')
    b += group(coin_body(), 'translate(296 40) scale(0.5)')
    b += group(coin_body(), 'translate(326 86) scale(0.36)')
    return W, H, b

def market_awning(stripe='#ffcc33', valance='#e86f22'):
    W, H = 320, 160
    b = shadow(160, 154, 150, 5)
    b += rect(20, 40, 14, 114, '#8e5428', 4) + rect(286, 40, 14, 114, '#8e5428', 4)
    n = 8
    for i in range(n):
        x0 = 8 + i * 304 / n
        c = stripe if i % 2 == 0 else '#ffffff'
        b += path(f'M{x0:.1f} 22 L{x0 + 304/n:.1f} 22 L{x0 + 304/n:.1f} 58 '
                  f'Q{x0 + 152/n:.1f} 76 {x0:.1f} 58 Z', c)
    b += rect(8, 8, 304, 18, valance, 6)
    b += path('M8 22 L312 22', 'none')
    for x in (70, 120, 200, 250):
        b += line(x, 58, x, 84, OL, 2)
        b += circle(x, 90, 7, ['#ff4f5e', '#7cc95a', '#3d7be0', '#ffcc33'][(x // 50) % 4], sw=2.5)
    return W, H, b

def panel_window():
    W, H = 256, 256
    b = rect(6, 10, W - 12, H - 14, '#000000', 36, False, extra='fill-opacity="0.18"')
    b += rect(6, 6, W - 12, H - 14, '#c98b4a', 36)
    b += rect(18, 18, W - 36, H - 38, '#fff4dc', 26, False)
    b += rect(18, 18, W - 36, 44, '#ffd59a', 22, False, extra='fill-opacity="0.6"')
    return W, H, b

def shell():
    b = path('M32 58 L8 30 Q10 8 32 6 Q54 8 56 30 Z', '#ffb3a7')
    for x in (18, 25, 32, 39, 46):
        b += line(32, 56, x, 12, '#e8847a', 2.5)
    b += rect(24, 52, 16, 8, '#ffb3a7', 3, sw=3)
    return b

def street_lamp():
    b = shadow(40, 250, 24, 5)
    b += rect(32, 40, 16, 206, '#4a4a58', 6)
    b += rect(22, 236, 36, 14, '#4a4a58', 5)
    b += path('M14 40 L66 40 L56 14 L24 14 Z', '#4a4a58')
    b += path('M22 40 L58 40 L52 60 L28 60 Z', '#ffe066')
    b += circle(40, 50, 26, '#fff3a0', False, extra='fill-opacity="0.35"')
    return 80, 256, b

def toggle_track():
    b = rect(4, 8, 152, 68, '#000000', 34, False, extra='fill-opacity="0.15"')
    b += rect(4, 4, 152, 68, '#ffffff', 34)
    b += rect(18, 12, 124, 12, '#ffffff', 6, False, extra='fill-opacity="0.6"')
    return b

def starfish():
    b = poly(star_points(32, 34, 28, 12), '#ff8a5b', sw=3)
    for x, y in [(32, 14), (50, 28), (43, 50), (21, 50), (14, 28)]:
        b += circle(x, y, 2, '#ffd0b8', False)
    b += circle(32, 34, 4, '#ffd0b8', False)
    return b

def sandcastle():
    b = shadow(80, 130, 70, 7)
    b += rect(20, 70, 120, 56, '#e9c27e', 4)
    for x in (20, 56, 92, 128):
        b += rect(x, 60, 12, 12, '#e9c27e', 2)
    b += rect(52, 34, 56, 40, '#f0cf92', 4)
    for x in (52, 70, 88, 104):
        b += rect(x, 24, 8, 12, '#f0cf92', 2) if x != 104 else ''
    b += path('M70 126 L70 104 Q80 94 90 104 L90 126 Z', '#c9a060')
    b += line(80, 24, 80, 4, OL, 3)
    b += path('M80 4 L98 10 L80 16 Z', '#ff4f5e', sw=2.5)
    for x, y in [(34, 90), (118, 96), (64, 52), (96, 56)]:
        b += circle(x, y, 2.5, '#c9a060', False)
    return 160, 136, b

# ---------------------------------------------------------------- pickups on the water, bottle letter

def ripple():
    b = ellipse(80, 24, 72, 18, 'none', False, extra='stroke="#ffffff" stroke-opacity="0.75" stroke-width="6"')
    b += ellipse(80, 24, 48, 11, 'none', False, extra='stroke="#ffffff" stroke-opacity="0.45" stroke-width="4"')
    return 160, 48, b

def water_line(w, y):
    """The water cutting across a floating thing: a light wave band over its lower part."""
    return path(f'M0 {y} Q{w * 0.25} {y - 8} {w * 0.5} {y} Q{w * 0.75} {y + 8} {w} {y} L{w} {y + 30} L0 {y + 30} Z',
                '#3fb4d8', False, extra='fill-opacity="0.55"') + \
        path(f'M4 {y} Q{w * 0.25} {y - 8} {w * 0.5} {y} Q{w * 0.75} {y + 8} {w - 4} {y}', 'none', sw=5,
             extra='stroke="#ffffff" stroke-opacity="0.85"')

def pickup_chest():
    """A small treasure chest riding on a life ring, coins showing under the lid."""
    b = ellipse(64, 92, 58, 18, '#ff4f5e')
    for a in (200, 290, 20, 110):
        x = 64 + 50 * math.cos(math.radians(a))
        y = 92 + 15 * math.sin(math.radians(a))
        b += ellipse(x, y, 10, 6, '#ffffff', False)
    b += ellipse(64, 90, 34, 9, '#2a7fa0', False)
    b += rect(30, 52, 68, 40, '#b9783f', 6)
    b += rect(30, 52, 68, 10, '#8e5428', 4)
    b += circle(50, 46, 9, '#ffcc33', sw=3) + circle(66, 42, 9, '#ffd95c', sw=3) + circle(80, 47, 8, '#ffcc33', sw=3)
    b += path('M26 50 Q64 18 102 50 L98 56 Q64 30 30 56 Z', '#d6975a')
    b += rect(58, 62, 12, 16, '#ffcc33', 3, sw=3)
    b += line(40, 62, 40, 90, '#ffcc33', 4) + line(88, 62, 88, 90, '#ffcc33', 4)
    b += water_line(128, 100)
    return 128, 128, b

def pickup_duck():
    """A rubber duck adrift."""
    b = path('M18 92 Q14 60 44 58 Q40 30 62 24 Q88 20 92 44 Q94 56 86 62 Q112 58 116 78 Q118 98 92 102 L36 102 Q20 100 18 92 Z',
             '#ffd233')
    b += path('M34 78 Q54 92 78 78', 'none', sw=4, extra='stroke="#e8a800"')
    b += path('M90 42 Q108 40 112 48 Q104 56 88 52 Z', '#ff8a3d')
    b += circle(74, 38, 6, OL, False) + circle(76, 36, 2, '#ffffff', False)
    b += path('M52 32 Q58 26 66 26', 'none', sw=4, extra='stroke="#ffffff" stroke-opacity="0.8"')
    b += water_line(128, 96)
    return 128, 128, b

def pickup_raft():
    """A little raft of logs with a stack of coins and a flag."""
    b = ''
    for i, x in enumerate((14, 36, 58, 80)):
        b += rect(x, 76, 34, 22, '#b9783f' if i % 2 == 0 else '#a86e38', 10)
    b += line(14, 86, 114, 86, '#8e5428', 3)
    b += line(92, 76, 92, 20, OL, 5)
    b += path('M94 22 L120 32 L94 42 Z', '#ff4f5e')
    for i in range(4):
        b += ellipse(54, 72 - i * 9, 20, 7, '#ffcc33' if i % 2 == 0 else '#f5b400', sw=3)
    b += path('M40 44 L44 36 L48 44 L44 52 Z', '#ffffff', False)
    b += water_line(128, 98)
    return 128, 128, b

def bottle_letter():
    """A corked bottle with a rolled letter inside, bobbing on its side."""
    b = group(
        path('M24 34 Q24 18 44 18 L82 18 Q94 18 100 28 L108 28 Q114 28 114 34 Q114 40 108 40 L100 40 '
             'Q94 50 82 50 L44 50 Q24 50 24 34 Z', '#8fe0d0', extra='fill-opacity="0.9"') +
        rect(112, 27, 12, 14, '#c98b4a', 3, sw=3) +
        rect(40, 26, 44, 16, '#fff4dc', 4, sw=3) +
        line(46, 31, 78, 31, '#c98b4a', 2) + line(46, 36, 70, 36, '#c98b4a', 2) +
        line(62, 24, 62, 44, '#e8384f', 3) +
        path('M34 26 Q40 22 52 22', 'none', sw=4, extra='stroke="#ffffff" stroke-opacity="0.85"'),
        'translate(0 30) rotate(-14 64 34)')
    b += water_line(128, 88)
    return 128, 112, b

def letter_paper():
    """The panel of the bottle's message: a sheet of old paper."""
    W, H = 256, 256
    b = rect(8, 12, W - 16, H - 16, '#000000', 18, False, extra='fill-opacity="0.2"')
    b += path(f'M10 14 Q{W / 2} 4 {W - 10} 14 L{W - 8} {H - 14} Q{W / 2} {H - 4} 10 {H - 12} Z', '#f7e6c0')
    b += path(f'M24 24 Q{W / 2} 18 {W - 24} 24', 'none', sw=3, extra='stroke="#d9b98a"')
    b += path(f'M24 {H - 26} Q{W / 2} {H - 20} {W - 24} {H - 26}', 'none', sw=3, extra='stroke="#d9b98a"')
    return W, H, b


# ---------------------------------------------------------------- ambient life

def knife():
    """The sashimi knife lying flat, its tip at the middle of the picture (the point it turns
    about when it rocks through the fish), the handle to the right; the left half is empty."""
    b = path('M128 34 Q150 20 206 22 L206 44 L142 44 Q128 42 128 34 Z', '#dfe8ee')
    b += path('M140 40 L204 40', 'none', sw=2, extra='stroke="#ffffff"')
    b += rect(204, 24, 44, 18, '#5a3a22', 7)
    b += circle(216, 33, 2.5, '#d6975a', False) + circle(234, 33, 2.5, '#d6975a', False)
    return 256, 64, b

def fish_shadow():
    """A fish seen from above through the water, head to the right; lies flat."""
    b = path('M14 32 L2 18 L4 32 L2 46 Z', '#0d3b5a', False, extra='fill-opacity="0.45"')
    b += ellipse(50, 32, 40, 14, '#0d3b5a', False, extra='fill-opacity="0.45"')
    b += path('M44 20 Q52 6 62 18 Z', '#0d3b5a', False, extra='fill-opacity="0.4"')
    b += path('M44 44 Q52 58 62 46 Z', '#0d3b5a', False, extra='fill-opacity="0.4"')
    return 96, 64, b

def dorsal_fin():
    """A fin cutting the water, swimming to the right, with its ripple."""
    b = path('M8 84 Q40 72 70 84 Q100 96 120 84', 'none', sw=6,
             extra='stroke="#ffffff" stroke-opacity="0.85"')
    b += path('M28 80 Q40 34 82 8 Q74 40 92 80 Z', '#6f8796')
    b += path('M40 76 Q50 40 76 20 Q70 48 80 76 Z', '#8fa6b4', False)
    b += path('M34 80 Q62 74 92 80', 'none', sw=3, extra='stroke="#4f6674"')
    return 128, 96, b

def rowboat():
    """An empty boat moored off the beach; its lower edge sits in the water."""
    b = path('M8 52 L152 52 Q144 90 110 94 L50 94 Q16 90 8 52 Z', '#c98b4a')
    b += path('M8 52 L152 52 L150 62 L10 62 Z', '#ffffff')
    b += path('M22 72 Q80 80 138 72', 'none', sw=3, extra='stroke-opacity="0.4"')
    b += rect(64, 40, 32, 12, '#8e5428', 4)
    b += line(40, 28, 60, 60, OL, 7) + line(40, 28, 60, 60, '#d6975a', 3.5)
    b += path('M4 96 Q24 88 44 96 Q64 104 84 96 Q104 88 124 96 Q144 104 156 96', 'none',
              sw=5, extra='stroke="#ffffff" stroke-opacity="0.8"')
    return 160, 104, b

def light_ray():
    """A soft glow of rays behind a button that can be used now."""
    b = ''
    for i in range(12):
        a = math.radians(i * 30)
        a1, a2 = a - math.radians(7), a + math.radians(7)
        pts = [(64, 64), (64 + 62 * math.cos(a1), 64 + 62 * math.sin(a1)),
               (64 + 62 * math.cos(a2), 64 + 62 * math.sin(a2))]
        b += poly(pts, '#fff3a0', False, extra='fill-opacity="0.55"')
    b += circle(64, 64, 34, '#fff7c2', False, extra='fill-opacity="0.7"')
    return 128, 128, b

def seagull():
    """A gull gliding to the right, wings spread."""
    b = path('M8 40 Q30 14 56 34 Q82 14 104 30 Q84 30 64 48 Q56 52 48 48 Q30 30 8 40 Z', '#ffffff')
    b += path('M8 40 Q18 32 26 32', 'none', sw=3, extra='stroke="#6f7f8a"')
    b += path('M104 30 Q96 26 88 26', 'none', sw=3, extra='stroke="#6f7f8a"')
    b += path('M62 44 L78 46 L64 52 Z', '#ffb03a', sw=2.5)
    return 112, 64, b

def ambient_sprites():
    svg('knife', *knife(), comment='stands over the cutting board; chops at the sashimi station')
    svg('fish_shadow', *fish_shadow(), comment='lies flat in the water, head to the right')
    svg('dorsal_fin', *dorsal_fin(), comment='swims to the right')
    svg('rowboat', *rowboat())
    svg('light_ray', *light_ray(), comment='the glow behind a bouncing button')
    svg('seagull', *seagull(), comment='flies to the right')

# ---- the daily gift and the free spin ------------------------------------------------------

def gift_box():
    b = shadow(64, 120, 46, 6)
    b += rect(20, 56, 88, 60, '#ff5a6e', 8)
    b += rect(14, 40, 100, 24, '#ff7a8a', 8)
    b += rect(56, 40, 16, 76, '#ffd23f', 0)
    b += path('M64 40 Q40 8 30 26 Q26 40 64 40 Z', '#ffd23f')
    b += path('M64 40 Q88 8 98 26 Q102 40 64 40 Z', '#ffd23f')
    b += path('M26 72 L26 104', 'none', sw=5, extra='stroke="#ffffff" stroke-opacity="0.5"')
    return 128, 128, b

def spin_icon():
    cols = ['#ff5a6e', '#ffd23f', '#4fc3f7', '#7ed957', '#ff9f43', '#b388ff']
    b = circle(64, 66, 52, '#fff4dc')
    for i, c in enumerate(cols):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        b += path(f'M64 66 L{64 + 46 * math.cos(a0):.1f} {66 + 46 * math.sin(a0):.1f} '
                  f'A46 46 0 0 1 {64 + 46 * math.cos(a1):.1f} {66 + 46 * math.sin(a1):.1f} Z', c, False)
    b += circle(64, 66, 46, 'none')
    b += circle(64, 66, 10, '#ffffff')
    b += poly([(52, 6), (76, 6), (64, 26)], '#e8384f')
    return 128, 128, b

def spin_wheel():
    """Six wedges, the first centred straight up; FreeSpinWheel turns it about its centre."""
    cols = ['#ff5a6e', '#ffd23f', '#4fc3f7', '#7ed957', '#ff9f43', '#b388ff']
    b = circle(256, 256, 246, '#c98b4a')
    b += circle(256, 256, 226, '#fff4dc', False)
    for i, c in enumerate(cols):
        # Counter-clockwise from the top, as the segments' prizes are listed.
        a0, a1 = math.radians(-90 - i * 60 - 30), math.radians(-90 - i * 60 + 30)
        b += path(f'M256 256 L{256 + 218 * math.cos(a0):.1f} {256 + 218 * math.sin(a0):.1f} '
                  f'A218 218 0 0 1 {256 + 218 * math.cos(a1):.1f} {256 + 218 * math.sin(a1):.1f} Z',
                  c, sw=3)
    for i in range(12):
        a = math.radians(i * 30 - 90)
        b += circle(256 + 236 * math.cos(a), 256 + 236 * math.sin(a), 7, '#ffe9a8', False)
    b += circle(256, 256, 40, '#ffffff')
    b += circle(256, 256, 20, '#ffd23f', False)
    return 512, 512, b

def spin_pointer():
    b = poly([(12, 8), (84, 8), (48, 92)], '#e8384f')
    b += path('M24 16 L46 16', 'none', sw=5, extra='stroke="#ffffff" stroke-opacity="0.7"')
    return 96, 100, b

def badge_dot():
    return 64, 64, circle(32, 32, 26, '#e8384f', sw=5, extra='stroke="#ffffff"') + \
        circle(24, 24, 6, '#ff9aa6', False)

def reward_sprites():
    svg('btn_gift', *gift_box(), comment='the top bar\'s daily gift button')
    svg('btn_spin', *spin_icon(), comment='the top bar\'s free spin button')
    svg('spin_wheel', *spin_wheel(), comment='six prize wedges, the first straight up, the rest counter-clockwise')
    svg('spin_pointer', *spin_pointer(), comment='points down at the wheel\'s prize')
    svg('badge_dot', *badge_dot(), comment='something to collect')

# ---------------------------------------------------------------- the later islands' looks

# Sunset Reef: peach sand, dark volcanic rock, coral in pinks and oranges, a striped lighthouse.
REEF_ROCK, REEF_ROCK_LIT, REEF_ROCK_DARK = '#6d6178', '#8f83a0', '#4f4560'
CORAL = ['#ff6f8e', '#ff9a4d', '#c86bd8', '#ffd166']
# Lagoon Bay: jade water, mangrove greens, bamboo and palm-leaf thatch.
LEAF, LEAF_LIT, LEAF_DARK = '#3f9e4a', '#63c463', '#2c7536'
BAMBOO, BAMBOO_LIT = '#d9b862', '#efd88c'
THATCH, THATCH_DARK = '#d8a94c', '#b6862f'

def lighthouse():
    """A red and white tower on a heap of rocks, its lamp lit for the sunset."""
    W, H = 128, 320
    b = shadow(64, 312, 58, 7)
    b += circle(64, 40, 34, '#fff3a0', False, extra='fill-opacity="0.35"')
    b += path('M40 270 L50 96 L78 96 L88 270 Z', '#ffffff')
    for y0, y1 in ((120, 150), (180, 210), (240, 270)):
        k0, k1 = (y0 - 96) / 174 * 10, (y1 - 96) / 174 * 10
        b += path(f'M{50 - k0:.1f} {y0} L{78 + k0:.1f} {y0} L{78 + k1:.1f} {y1} L{50 - k1:.1f} {y1} Z',
                  '#e8384f', sw=3)
    b += path('M56 110 L60 250', 'none', sw=5, extra='stroke="#ffffff" stroke-opacity="0.6"')
    b += rect(54, 224, 20, 30, '#4a2f1f', 8, False)
    b += rect(38, 86, 52, 12, '#4a4a58', 4)
    b += rect(46, 52, 36, 36, '#ffe066', 6)
    b += line(64, 52, 64, 88, '#4a4a58', 4)
    b += path('M40 54 L64 24 L88 54 Z', '#e8384f')
    b += circle(64, 22, 5, '#4a4a58', sw=2.5)
    b += path('M8 304 Q6 270 30 258 Q50 248 64 262 Q84 246 104 260 Q124 272 120 304 Z', REEF_ROCK)
    b += path('M22 272 Q34 262 48 264', 'none', sw=4, extra=f'stroke="{REEF_ROCK_LIT}"')
    b += path('M82 262 Q96 258 106 268', 'none', sw=4, extra=f'stroke="{REEF_ROCK_LIT}"')
    return W, H, b

def reef_rock():
    """A dark volcanic boulder with a barnacle crust and a tuft of weed."""
    b = shadow(64, 88, 58, 6)
    b += path('M8 86 Q4 52 30 36 Q50 14 78 24 Q112 32 120 60 Q124 76 118 86 Z', REEF_ROCK)
    b += path('M20 84 Q60 92 116 80 Q120 86 118 86 L10 86 Z', REEF_ROCK_DARK, False)
    b += path('M28 44 Q44 28 64 28', 'none', sw=5, extra=f'stroke="{REEF_ROCK_LIT}"')
    for x, y in ((84, 40), (94, 48), (78, 52), (100, 60)):
        b += circle(x, y, 3.5, '#e4dccf', sw=2)
    b += path('M30 86 Q26 70 34 60 M38 86 Q40 68 48 62', 'none', sw=3, extra='stroke="#5aa544"')
    return 128, 96, b

def coral_branch(water=True):
    """Branching coral poking out of the shallows (its foot is in the water)."""
    W, H = 128, 128
    b = ''
    def branch(d, c):
        return (f'  <path d="{d}" fill="none" stroke="{OL}" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>\n'
                f'  <path d="{d}" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>\n')
    b += branch('M64 120 L64 70 L44 40 M64 84 L90 52 L96 24 M90 52 L112 44 M44 40 L30 20 M44 40 L54 14', CORAL[0])
    b += branch('M30 122 L26 96 L12 80 M26 96 L38 76', CORAL[1])
    b += branch('M98 122 L102 100 L118 88 M102 100 L92 82', CORAL[2])
    for x, y in ((44, 40), (90, 52), (64, 84)):
        b += circle(x, y, 2.5, '#ffd0da', False)
    if water:
        b += water_line(W, 112).replace('#3fb4d8', '#5fd0d0')
    return W, H, b

def coral_fan(water=True):
    """A round sea fan with a brain coral at its foot."""
    W, H = 128, 112
    b = path('M20 92 Q10 40 64 12 Q118 40 108 92 Z', CORAL[2])
    for a in range(-60, 61, 20):
        r = math.radians(a - 90)
        b += line(64, 92, 64 + 70 * math.cos(r), 92 + 74 * math.sin(r), '#a24fb6', 3)
    b += ellipse(36, 94, 26, 16, CORAL[3])
    b += path('M18 94 Q26 86 34 94 Q42 102 50 94', 'none', sw=2.5, extra='stroke="#d9a93a"')
    b += ellipse(94, 96, 20, 12, CORAL[1])
    if water:
        b += water_line(W, 98).replace('#3fb4d8', '#5fd0d0')
    return W, H, b

def tide_pool():
    """A rock pool in the sand with a starfish and pebbles (lies flat)."""
    W, H = 160, 112
    b = path('M14 58 Q12 18 62 12 Q120 6 146 40 Q156 82 112 98 Q56 112 24 92 Q12 80 14 58 Z', REEF_ROCK)
    b += path('M30 58 Q30 30 66 26 Q112 22 130 46 Q136 78 106 86 Q60 96 38 82 Q30 74 30 58 Z', '#5fd0d0', sw=3)
    b += path('M44 48 Q60 36 84 36', 'none', sw=4, extra='stroke="#ffffff" stroke-opacity="0.7"')
    b += group(poly(star_points(0, 0, 16, 7), '#ff8a5b', sw=2.5), 'translate(100 62) rotate(12)')
    for x, y, r in ((56, 70, 6), (70, 76, 4), (120, 40, 5)):
        b += circle(x, y, r, '#e4dccf', sw=2)
    return W, H, b

def crab():
    """A red crab, claws up."""
    b = shadow(48, 60, 34, 4)
    for s in (-1, 1):
        for k in range(3):
            b += line(48 + s * 18, 44 + k * 4, 48 + s * (34 + k * 3), 52 + k * 5, OL, 4)
        b += line(48 + s * 16, 36, 48 + s * 30, 20, OL, 5)
        b += path(f'M{48 + s * 30} 20 Q{48 + s * 42} 4 {48 + s * 36} 22 Q{48 + s * 44} 20 {48 + s * 38} 30 Q{48 + s * 30} 30 {48 + s * 30} 20 Z', '#ff5a3d', sw=3)
    b += ellipse(48, 42, 24, 15, '#ff5a3d', sw=3.5)
    b += ellipse(44, 36, 12, 5, '#ff9a7d', False)
    for s in (-1, 1):
        b += line(48 + s * 6, 30, 48 + s * 8, 22, OL, 3) + circle(48 + s * 8, 20, 4, '#ffffff', sw=2.5)
    return 96, 64, b

def tiki_torch():
    """A bamboo torch with its flame."""
    b = shadow(24, 186, 16, 4)
    b += rect(19, 50, 10, 136, '#b9783f', 4)
    for y in (90, 130, 170):
        b += line(19, y, 29, y, '#8e5428', 3)
    b += path('M10 36 L38 36 L34 58 L14 58 Z', '#8e5428')
    b += path('M24 4 Q40 22 34 34 Q30 40 24 40 Q16 40 14 32 Q12 22 24 4 Z', '#ff8a3d', sw=3)
    b += path('M24 18 Q31 28 28 34 Q24 38 20 33 Q19 26 24 18 Z', '#ffe066', False)
    b += circle(24, 26, 22, '#ffcc66', False, extra='fill-opacity="0.25"')
    return 48, 192, b

def driftwood():
    """A bleached log washed up on the sand."""
    b = shadow(80, 54, 70, 6)
    b += path('M10 40 Q12 26 30 26 L130 22 Q148 22 150 34 Q150 46 134 46 L28 50 Q10 50 10 40 Z', '#cbb8a0')
    b += path('M40 32 L120 30 M50 42 L110 40', 'none', sw=2.5, extra='stroke="#9c8a74"')
    b += path('M104 22 Q112 8 124 6', 'none', sw=6) + path('M104 22 Q112 8 124 6', 'none', sw=2.5, extra='stroke="#cbb8a0"')
    b += ellipse(140, 34, 8, 11, '#e6d8c4', sw=3)
    return 160, 64, b

def pebble_path():
    """Pale coral stones set in the sand: a path tile (drawn Tiled, 2.4 x 1.6 world units)."""
    W, H = 240, 160
    b = rect(0, 0, W, H, '#efc09a', 0, False)
    stones = [(28, 26, 22, 14), (92, 20, 26, 15), (150, 36, 20, 13), (206, 24, 24, 15), (50, 70, 24, 16),
              (118, 82, 24, 16), (186, 76, 26, 16), (20, 118, 18, 13), (76, 124, 26, 16), (138, 134, 18, 13),
              (204, 126, 22, 14), (12, 70, 10, 8), (96, 156, 16, 6), (40, 160, 14, 5), (40, 0, 14, 5),
              (96, 0, 16, 6), (170, 158, 14, 5), (170, 2, 14, 5)]
    for x, y, rx, ry in stones:
        b += ellipse(x, y + 2, rx, ry, '#d9a685', False)
        b += ellipse(x, y, rx, ry, '#f9dcc4', sw=2, extra='stroke-opacity="0.55"')
        b += ellipse(x - rx * 0.3, y - ry * 0.35, rx * 0.35, ry * 0.25, '#ffffff', False, extra='fill-opacity="0.6"')
    return W, H, b

def reef_shallows():
    """Clear water over sand and coral just off the shore: a tile that lies flat in the sea
    (drawn Tiled, 4 x 2 world units)."""
    W, H = 400, 200
    b = rect(0, 0, W, H, '#62d2cf', 0, False, extra='fill-opacity="0.85"')
    blobs = [(60, 60, 34, 20, CORAL[0]), (180, 130, 40, 22, CORAL[1]), (300, 50, 30, 18, CORAL[2]),
             (350, 150, 26, 16, CORAL[3]), (110, 170, 22, 14, CORAL[2]), (250, 100, 16, 10, CORAL[0])]
    for x, y, rx, ry, c in blobs:
        b += ellipse(x, y, rx, ry, c, False, extra='fill-opacity="0.55"')
        for k in range(3):
            b += circle(x - rx * 0.5 + k * rx * 0.5, y - ry * 0.2, ry * 0.35, '#ffffff', False,
                        extra='fill-opacity="0.25"')
    for x, y in ((20, 120), (150, 30), (230, 180), (380, 90)):
        b += path(f'M{x} {y} q12 -6 24 0 q12 6 24 0', 'none', False,
                  extra='stroke="#ffffff" stroke-opacity="0.55" stroke-width="4" stroke-linecap="round"')
    return W, H, b

def foam_edge():
    """The surf along a shore: a strip of foam (drawn Tiled along x, 2 x 0.6 world units)."""
    W, H = 200, 60
    b = path('M0 20 Q25 4 50 20 Q75 36 100 20 Q125 4 150 20 Q175 36 200 20 L200 44 Q175 58 150 44 '
             'Q125 30 100 44 Q75 58 50 44 Q25 30 0 44 Z', '#ffffff', False, extra='fill-opacity="0.8"')
    for x in (30, 90, 140, 185):
        b += circle(x, 50, 4, '#ffffff', False, extra='fill-opacity="0.7"')
    return W, H, b

def stall_reef(product, accent, accent2):
    """A Sunset Reef stall: a counter of dark stone under a driftwood frame and a thatched roof
    hung with shells and a lantern; 224 x 171 like every stall."""
    W, H = 224, 171
    b = shadow(112, 164, 104, 7)
    b += rect(24, 44, 12, 96, '#cbb8a0', 4) + rect(188, 44, 12, 96, '#cbb8a0', 4)
    b += rect(16, 88, 192, 74, REEF_ROCK, 14)
    b += rect(16, 88, 192, 14, REEF_ROCK_LIT, 8, False)
    for x, y, r in ((44, 128, 9), (74, 146, 7), (150, 140, 8), (182, 122, 7), (120, 150, 5)):
        b += circle(x, y, r, REEF_ROCK_DARK, False)
    b += path('M6 58 Q112 -4 218 58 Q196 70 176 60 Q156 72 136 60 Q112 72 88 60 Q68 72 48 60 Q28 70 6 58 Z', THATCH)
    for x in range(20, 210, 18):
        b += line(112 + (x - 112) * 0.25, 16, x, 60, THATCH_DARK, 2.5)
    b += path('M6 58 Q112 -4 218 58', 'none')
    b += path(f'M30 64 Q112 90 194 64', 'none', False, extra=f'stroke="{accent}" stroke-width="4"')
    for i in range(7):
        t = (i + 0.5) / 7
        x = 30 + 164 * t
        y = 64 + 26 * 4 * t * (1 - t)
        b += circle(x, y + 4, 5, accent if i % 2 else accent2, sw=2.5)
    b += line(200, 60, 200, 74, OL, 3) + rect(192, 74, 16, 20, '#ffe066', 5, sw=3)
    b += sign(product, 112, 126, 26)
    return W, H, b

def stall_lagoon(product, accent, accent2):
    """A Lagoon Bay stall: a bamboo counter under a broad palm-leaf roof with a pennant string;
    224 x 171 like every stall."""
    W, H = 224, 171
    b = shadow(112, 164, 104, 7)
    for x in (26, 188):
        b += rect(x, 46, 10, 94, BAMBOO, 4)
        for y in (70, 100, 126):
            b += line(x, y, x + 10, y, '#b8953f', 2.5)
    b += rect(16, 88, 192, 74, BAMBOO, 10)
    for x in range(16, 208, 24):
        b += rect(x, 88, 24, 74, BAMBOO_LIT if (x // 24) % 2 else BAMBOO, 6, sw=2.5)
    b += rect(16, 88, 192, 12, '#8e5428', 5)
    leaves = ''
    for i in range(9):
        x = 4 + i * 27
        leaves += path(f'M{x} 60 Q{x + 6} 20 {x + 30} 14 Q{x + 40} 40 {x + 34} 66 Q{x + 16} 74 {x} 60 Z',
                       LEAF if i % 2 else LEAF_LIT, sw=3)
    b += path('M4 58 L112 8 L220 58 L220 66 L4 66 Z', LEAF_DARK)
    b += leaves
    b += path('M12 70 Q112 92 212 70', 'none', sw=2.5)
    for i in range(8):
        t = (i + 0.5) / 8
        x = 12 + 200 * t
        y = 70 + 22 * 4 * t * (1 - t)
        b += poly([(x - 7, y), (x + 7, y), (x, y + 14)], accent if i % 2 else accent2, sw=2)
    b += sign(product, 112, 126, 26)
    return W, H, b

def mangrove():
    """A mangrove standing in the shallows on arched roots, its crown dense and dark."""
    W, H = 192, 224
    b = ''
    for x0, x1 in ((40, 84), (64, 90), (150, 104), (124, 100), (96, 96)):
        d = f'M{x0} 214 Q{(x0 + x1) / 2:.0f} 150 {x1} 130'
        b += f'  <path d="{d}" fill="none" stroke="{OL}" stroke-width="13" stroke-linecap="round"/>\n'
        b += f'  <path d="{d}" fill="none" stroke="#8e6a48" stroke-width="7" stroke-linecap="round"/>\n'
    b += path('M84 140 Q86 110 80 90 L112 90 Q106 112 108 140 Z', '#8e6a48')
    for x, y, r, c in ((52, 80, 40, LEAF_DARK), (140, 78, 42, LEAF_DARK), (96, 56, 50, LEAF),
                       (60, 52, 32, LEAF), (136, 46, 34, LEAF), (96, 96, 36, LEAF)):
        b += circle(x, y, r, c)
    for x, y in ((80, 34), (120, 30), (60, 70), (140, 66)):
        b += circle(x, y, 9, LEAF_LIT, False)
    b += water_line(W, 202).replace('#3fb4d8', '#3cc7b0')
    return W, H, b

def reeds():
    """A clump of reeds and bulrushes at the water's edge."""
    b = shadow(48, 124, 36, 5)
    for x0, x1, top in ((20, 12, 40), (34, 30, 14), (48, 50, 6), (62, 66, 22), (76, 86, 44)):
        b += path(f'M{x0} 124 Q{(x0 + x1) / 2:.0f} 80 {x1} {top}', 'none', sw=7)
        b += path(f'M{x0} 124 Q{(x0 + x1) / 2:.0f} 80 {x1} {top}', 'none', False,
                  extra=f'stroke="{LEAF_LIT}" stroke-width="3.5" stroke-linecap="round"')
    for x, y in ((31, 20), (64, 28)):
        b += rect(x - 5, y, 10, 26, '#8e5428', 5, sw=3)
    return 96, 128, b

def lily_pad():
    """Two lily pads and a pink flower (lies flat on the water)."""
    W, H = 128, 96
    b = path('M56 48 L56 12 Q96 10 100 48 Q96 84 56 84 Q18 80 16 48 Q18 16 48 12 Z', '#4fb548', sw=3)
    b += path('M56 48 L90 30', 'none', sw=2, extra='stroke="#2f7d34"')
    b += path('M100 70 L100 54 Q120 56 120 72 Q118 88 100 88 Q84 86 84 72 Q84 58 96 56 Z', '#63c463', sw=2.5)
    b += poly(star_points(50, 46, 16, 7, 6), '#ff9ec4', sw=2.5)
    b += circle(50, 46, 5, '#ffe066', False)
    return W, H, b

def stilt_hut():
    """A fisher's hut on stilts over the water, a ladder down to it."""
    W, H = 208, 224
    b = ''
    for x in (40, 80, 128, 168):
        b += rect(x - 5, 130, 10, 84, '#8e6a48', 3)
    b += rect(20, 124, 168, 14, '#b07a47', 4)
    b += rect(36, 70, 136, 56, BAMBOO, 6)
    for x in range(48, 170, 14):
        b += line(x, 74, x, 122, '#b8953f', 2.5)
    b += rect(90, 86, 30, 40, '#8e5428', 5)
    b += rect(46, 84, 28, 22, '#7fd6ec', 4) + rect(136, 84, 28, 22, '#7fd6ec', 4)
    b += path('M6 78 L104 14 L202 78 Q176 86 152 78 Q128 88 104 78 Q80 88 56 78 Q30 86 6 78 Z', THATCH)
    for x in range(24, 190, 20):
        b += line(104 + (x - 104) * 0.2, 24, x, 80, THATCH_DARK, 2.5)
    b += line(150, 138, 160, 214, OL, 4) + line(170, 138, 180, 214, OL, 4)
    for y in (158, 178, 198):
        b += line(152 + (y - 138) * 0.13, y, 172 + (y - 138) * 0.13, y, OL, 3)
    b += water_line(W, 200).replace('#3fb4d8', '#3cc7b0')
    return W, H, b

def flamingo():
    """A flamingo on one leg in the shallows."""
    b = line(50, 100, 52, 150, OL, 5) + line(50, 100, 52, 150, '#ff7ab0', 2.5)
    b += path('M50 112 L40 124 L50 124', 'none', sw=4, extra='stroke="#ff7ab0"')
    b += ellipse(50, 86, 28, 18, '#ff9ec4')
    b += path('M30 80 Q46 70 70 82 Q54 96 30 80 Z', '#ff7ab0', False)
    b += path('M72 82 Q84 60 74 40 Q64 22 72 14', 'none', sw=10)
    b += path('M72 82 Q84 60 74 40 Q64 22 72 14', 'none', False,
              extra='stroke="#ff9ec4" stroke-width="5.5" stroke-linecap="round"')
    b += circle(74, 14, 8, '#ff9ec4', sw=3)
    b += path('M80 12 L92 18 L84 24 Z', '#2b2b3a', sw=2)
    b += circle(74, 12, 2, OL, False)
    b += water_line(96, 140).replace('#3fb4d8', '#3cc7b0')
    return 96, 160, b

def canoe():
    """A dugout canoe with a paddle across it; its lower edge sits in the water."""
    b = path('M4 50 Q80 40 156 50 Q140 84 80 86 Q20 84 4 50 Z', '#a0643c')
    b += path('M16 52 Q80 46 144 52 L138 60 Q80 56 22 60 Z', '#6e4420', False)
    b += path('M24 68 Q80 76 136 68', 'none', sw=3, extra='stroke="#d6975a"')
    b += line(30, 30, 132, 66, OL, 7) + line(30, 30, 132, 66, '#d6975a', 3.5)
    b += ellipse(128, 64, 12, 6, '#d6975a', sw=3)
    b += path('M2 90 Q24 82 44 90 Q64 98 84 90 Q104 82 124 90 Q144 98 158 90', 'none',
              sw=5, extra='stroke="#ffffff" stroke-opacity="0.8"')
    return 160, 100, b

def boardwalk():
    """Weathered planks across a walkway: a path tile (drawn Tiled, 2.4 x 0.8 world units)."""
    W, H = 240, 80
    b = rect(0, 0, W, H, '#8e6a48', 0, False)
    for y in (2, 42):
        b += rect(2, y, W - 4, 36, '#c79a66', 4, sw=2.5)
        b += rect(6, y + 4, W - 12, 6, '#dfb886', 3, False)
        for x in (14, W - 14):
            b += circle(x, y + 18, 2.5, OL, False)
    return W, H, b

def mud_bank():
    """A muddy bank where grass meets the lagoon, with pebbles (drawn Tiled along x, 2 x 0.7)."""
    W, H = 200, 70
    b = path('M0 10 Q50 0 100 10 Q150 20 200 10 L200 70 L0 70 Z', '#a88a5c', False)
    b += path('M0 10 Q50 0 100 10 Q150 20 200 10', 'none', False,
              extra=f'stroke="{LEAF_DARK}" stroke-width="6"')
    for x, y, r in ((30, 40, 6), (80, 52, 4), (130, 36, 5), (170, 56, 6)):
        b += circle(x, y, r, '#c9b08a', False)
    return W, H, b

def island_sprites():
    svg('lighthouse', *lighthouse(), comment='stands on the rocks of Sunset Reef')
    svg('reef_rock', *reef_rock())
    svg('coral_branch', *coral_branch(), comment='its foot stands in the water')
    svg('coral_fan', *coral_fan(), comment='its foot stands in the water')
    svg('tide_pool', *tide_pool(), comment='lies flat on the sand')
    svg('crab', *crab())
    svg('tiki_torch', *tiki_torch())
    svg('driftwood', *driftwood())
    svg('pebble_path', *pebble_path(), comment='a path tile: drawn Tiled, lying flat')
    svg('reef_shallows', *reef_shallows(), comment='lies flat in the sea off the shore, drawn Tiled')
    svg('foam_edge', *foam_edge(), comment='lies flat along a shore, drawn Tiled')
    svg('mangrove', *mangrove(), comment='its roots stand in the water')
    svg('reeds', *reeds())
    svg('lily_pad', *lily_pad(), comment='lies flat on the water')
    svg('stilt_hut', *stilt_hut(), comment='its stilts stand in the water')
    svg('flamingo', *flamingo(), comment='its leg stands in the water')
    svg('canoe', *canoe())
    svg('boardwalk', *boardwalk(), comment='a path tile: drawn Tiled, lying flat')
    svg('mud_bank', *mud_bank(), comment='lies flat along a shore, drawn Tiled')
    awnings = {'coconut': ('#ff4f5e', '#ffe066'), 'fish': ('#3d7be0', '#ffffff'),
               'milk': ('#7fd6ec', '#ffffff'), 'sashimi': ('#ff8a3d', '#ffe066'),
               'icecream': ('#ff9ec4', '#ffffff')}
    for p, (a, a2) in awnings.items():
        svg('stall_reef_' + p, *stall_reef(p, a, a2))
        svg('stall_lagoon_' + p, *stall_lagoon(p, a, a2))

def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith('.svg'):
            os.remove(os.path.join(OUT, f))
    for name, fn in PRODUCTS.items():
        svg(name, 128, 128, fn())
    svg('customer_a', 128, 176, customer('#e8384f', '#3a4a6b', SKIN[0], '#5a3a22', 0, None))
    svg('customer_b', 128, 176, customer('#7cc95a', '#5a4a3a', SKIN[1], '#2b2b3a', 1, 'bag'))
    svg('customer_c', 128, 176, customer('#a77ce0', '#3a4a6b', SKIN[2], '#f2d16b', 2, None))
    svg('customer_d', 128, 176, customer('#3d7be0', '#8e5428', SKIN[3], '#c0512f', 3, 'glasses'))
    svg('boat_a', 160, 128, boat_customer('#e8384f', '#ffffff', '#ffcc33', SKIN[0], '#5a3a22', 2))
    svg('boat_b', 160, 128, boat_customer('#3d7be0', '#ffe066', '#e8384f', SKIN[2], '#2b2b3a', 3))
    svg('boat_wake', *boat_wake(), comment='lies flat behind a boat')
    svg('worker_body', 128, 151, group(worker_body(), 'translate(0 12) scale(1 1.08)'),
        comment='the torso; head above it, right hand in front')
    svg('worker_head', 128, 128, worker_head())
    svg('worker_hand', 48, 48, worker_hand())
    awnings = {'coconut': ('#ff4f5e', '#e8384f'), 'fish': ('#3d7be0', '#2f64c0'),
               'milk': ('#7fd6ec', '#4fb8d8'), 'sashimi': ('#ff8a3d', '#e86f22'),
               'icecream': ('#ff9ec4', '#ff7ab0')}
    for p, (a, a2) in awnings.items():
        svg('stall_' + p, *station_wide(p, a, a2))
    svg('stall_locked', *stall_locked(), comment='a station not yet bought; its price is written over the middle')
    svg('coconut_tree', *palm_tree(True))
    svg('palm_tree', *palm_tree())
    svg('fish_grill', *fish_grill())
    svg('cow', *cow())
    svg('cutting_board', *slot_board())
    svg('icecream_machine', *slot_icecream())
    svg('crate', 128, 128, crate())
    svg('crate_worker', 128, 128, crate_worker(), comment='the box that opens a new worker')
    svg('crate_stack', *crate_stack())
    svg('coin', 128, 128, coin_body())
    svg('gem', 128, 128, gem_body())
    svg('arrow_down', 128, 128, arrow('down'), comment='points down, at what to tap')
    svg('star_lit', 128, 128, star_shape())
    svg('star_dim', 128, 128, star_shape('#d8d2c6', '#bfb8aa'))
    svg('bubble', 148, 114, bubble(), comment='order bubble: product picture and count go inside')
    svg('progress_ring', 128, 128, ring('#7ee04f'), comment='"_Arc2" cuts it to the part done')
    svg('progress_ring_back', 128, 128, circle(64, 64, 44, 'none', False,
        extra='stroke="#1e1a2e" stroke-opacity="0.35" stroke-width="20"'))
    svg('btn_green_top', 192, 96, button_layer('#5ccf4a', '#a6ef7e', 192, 84), 32,
        comment='buyable: top layer over btn_green_base')
    svg('btn_green_base', 192, 96, button_layer('#3f9e33'), 32)
    svg('btn_grey_top', 192, 96, button_layer('#c4bdb2', '#e4dfd6', 192, 84), 32)
    svg('btn_grey_base', 192, 96, button_layer('#948d82'), 32)
    svg('btn_close', 128, 128, circle(64, 68, 54, '#b8283c') + circle(64, 62, 54, '#ff4f5e') +
        line(44, 42, 84, 82, OL, 20) + line(84, 42, 44, 82, OL, 20) +
        line(44, 42, 84, 82, '#ffffff', 11) + line(84, 42, 44, 82, '#ffffff', 11))
    svg('btn_settings', 128, 128, btn_settings())
    svg('btn_upgrades', 128, 128, btn_upgrades(),
        comment='the global-upgrade button: an arrow rising over a coin-gold disc')
    svg('panel_menu', 256, 256, panel(), 56)
    svg('panel_window', *panel_window(), 64)
    svg('pill', 256, 80, rect(4, 4, 248, 72, '#1e1a2e', 36, False, extra='fill-opacity="0.5"'), 40)
    svg('bar_back', 256, 48, rect(4, 4, 248, 40, '#4a3a32', 20), 24)
    svg('bar_fill', 256, 48, rect(4, 4, 248, 40, '#ffffff', 20, False) +
        rect(4, 30, 248, 14, '#000000', 7, False, extra='fill-opacity="0.12"') +
        rect(14, 10, 228, 8, '#ffffff', 4, False), 24, comment='white, tinted by the image colour')
    svg('bonus_ribbon', *bonus_ribbon(), 60)
    svg('icon_sfx', 128, 128, speaker())
    svg('icon_music', 128, 128, music())
    svg('icon_vibration', 128, 128, vibration())
    svg('icon_clock', 128, 128, icon_clock())
    svg('toggle_track', 160, 80, toggle_track(), 40, comment='white, tinted on and off by ToggleButton')
    svg('toggle_knob', 80, 80, circle(40, 42, 32, '#e6e0d6', False) + circle(40, 38, 32, '#ffffff'))
    for kind in ('happy', 'love', 'angry', 'sad', 'wow', 'sleepy'):
        svg('emoji_' + kind, 96, 96, emoji(kind))
    svg('emoji_yum', 96, 96, emoji_yum())
    svg('smoke', 128, 128, smoke())
    svg('sparkle', 128, 128, sparkle())
    svg('island_next', *island_picture(), comment='the next island; a "Locked" material greys it')
    for kind, draw in (('cove', island_cove), ('harbour', island_harbour), ('reef', island_reef),
                       ('lagoon', island_lagoon)):
        svg('island_' + kind, *draw(), comment='this island in the next-island panel; a "Locked" material greys it')
    svg('logo', *logo())
    svg('market_awning', *market_awning())
    svg('beach_hut', *beach_hut())
    svg('beach_umbrella', 160, 176, beach_umbrella())
    svg('barrel', *barrel())
    svg('buoy', *buoy())
    svg('shell', 64, 64, shell(), comment='lies flat on the sand')
    svg('street_lamp', *street_lamp())
    svg('starfish', 64, 64, starfish(), comment='lies flat on the sand')
    svg('sandcastle', *sandcastle())
    svg('rock', 128, 96, shadow(64, 88, 56, 6) + path('M10 84 Q8 48 40 34 Q64 12 92 30 Q122 44 118 84 Z', '#a9a39a') +
        path('M30 46 Q44 34 58 34', 'none', sw=5, extra='stroke="#d1ccc4"'))
    svg('bush', 128, 96, shadow(64, 88, 56, 6) + circle(40, 58, 30, '#4fb548') + circle(86, 56, 32, '#4fb548') +
        circle(62, 40, 32, '#5fc455') + circle(54, 30, 8, '#8fe07f', False) + circle(88, 60, 5, '#ff6f9f', False) +
        circle(36, 66, 5, '#ffe066', False))
    svg('cloud', 192, 96, circle(56, 60, 30, '#ffffff', sw=3, extra='stroke-opacity="0.3"') +
        circle(100, 46, 38, '#ffffff', sw=3, extra='stroke-opacity="0.3"') +
        circle(142, 62, 28, '#ffffff', sw=3, extra='stroke-opacity="0.3"') + rect(40, 60, 120, 28, '#ffffff', 14, False))
    svg('hand_pointer', 128, 128, hand_pointer())
    svg('lock', 128, 128, lock())
    svg('comic_bg_1', *comic_bg(1))
    svg('comic_bg_2', *comic_bg(2))
    for page, kinds in ((1, ('1a', '1b', '1c')), (2, ('2a', '2b', '2c'))):
        for i, kind in enumerate(kinds, start=1):
            svg(f'comic_p{page}_{i}', *comic_panel(kind))
    svg('pickup_chest', *pickup_chest(), comment='a floating pickup: FloatingObject shows one look at a time')
    svg('pickup_duck', *pickup_duck())
    svg('pickup_raft', *pickup_raft())
    svg('bottle_letter', *bottle_letter())
    svg('letter_paper', *letter_paper(), 48, comment="the bottle letter's message panel")
    svg('water_ripple', *ripple(), comment='lies flat round something afloat')
    ambient_sprites()
    reward_sprites()
    island_sprites()

main()
