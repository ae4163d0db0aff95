#!/usr/bin/env python3
"""Draws the program's icons as plain pictograms of their role and writes
them as PNG files.

usage: draw_icons.py MANIFEST OUTDIR

Every icon listed in the manifest is drawn at its size and written with its
colour type (RGBA, RGB, or palette); an icon without a drawing, or a drawing
without an icon, fails with the manifest's line. The output is the same
bytes on every run, and a file is replaced only when those bytes change.
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manifest import ManifestError, read_manifest  # noqa: E402

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
BLACK = (30, 30, 30, 255)
GREY = (150, 150, 150, 255)
LIGHT = (225, 225, 225, 255)
BLUE = (40, 100, 200, 255)
GREEN = (40, 150, 60, 255)
RED = (200, 40, 40, 255)
ORANGE = (235, 140, 30, 255)
YELLOW = (250, 220, 40, 255)
PAPER = (250, 250, 245, 255)
FOLDER = (230, 180, 60, 255)


class Canvas:
    """A w x h picture drawn in unit coordinates: x and y run from 0 to 1
    across the width and the height."""

    def __init__(self, w, h, background=CLEAR):
        self.w = w
        self.h = h
        self.px = bytearray(bytes(background) * (w * h))
        self.grey = False

    def _span(self, y, x0, x1, color):
        x0 = max(0, int(math.ceil(x0 - 0.5)))
        x1 = min(self.w, int(math.floor(x1 - 0.5)) + 1)
        if x1 > x0 and 0 <= y < self.h:
            c = bytes(self._tone(color))
            i = (y * self.w + x0) * 4
            self.px[i:i + (x1 - x0) * 4] = c * (x1 - x0)

    def _tone(self, color):
        if not self.grey:
            return color
        v = int(0.3 * color[0] + 0.59 * color[1] + 0.11 * color[2])
        v = 140 + (v - 140) // 3
        return (v, v, v, color[3])

    def poly(self, pts, color):
        """Fills a polygon given in unit coordinates (even-odd rule)."""
        p = [(x * self.w, y * self.h) for x, y in pts]
        ys = [q[1] for q in p]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 2)):
            cy = y + 0.5
            xs = []
            for i in range(len(p)):
                (ax, ay), (bx, by) = p[i], p[(i + 1) % len(p)]
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self._span(y, xs[i], xs[i + 1], color)

    def rect(self, x0, y0, x1, y1, color):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)

    def frame(self, x0, y0, x1, y1, t, color):
        self.rect(x0, y0, x1, y0 + t, color)
        self.rect(x0, y1 - t, x1, y1, color)
        self.rect(x0, y0, x0 + t, y1, color)
        self.rect(x1 - t, y0, x1, y1, color)

    def ellipse(self, cx, cy, rx, ry, color, n=48):
        self.poly([(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n))
                   for i in range(n)], color)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx, cy, r * self.h / self.w if self.w > self.h else r,
                     r * self.w / self.h if self.h > self.w else r, color)

    def ring(self, cx, cy, r, t, color):
        self.arc(cx, cy, r - t / 2, 0, 360, t, color)

    def line(self, x0, y0, x1, y1, t, color):
        dx, dy = (x1 - x0) * self.w, (y1 - y0) * self.h
        d = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / d * t / 2 * min(self.w, self.h) / self.w, dx / d * t / 2 * min(self.w, self.h) / self.h
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)

    def polyline(self, pts, t, color, closed=False):
        seq = pts + [pts[0]] if closed else pts
        for a, b in zip(seq, seq[1:]):
            self.line(a[0], a[1], b[0], b[1], t, color)
            self.circle(b[0], b[1], t / 2, color)
        if not closed:
            self.circle(pts[0][0], pts[0][1], t / 2, color)

    def arc(self, cx, cy, r, a0, a1, t, color):
        n = max(8, int(abs(a1 - a0) / 8))
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        self.polyline(pts, t, color)

    def head(self, x0, y0, x1, y1, size, color):
        """A filled arrow head at (x1, y1) pointing away from (x0, y0)."""
        a = math.atan2(y1 - y0, x1 - x0)
        left = (x1 - size * math.cos(a - 0.5), y1 - size * math.sin(a - 0.5))
        right = (x1 - size * math.cos(a + 0.5), y1 - size * math.sin(a + 0.5))
        tip = (x1 + size * 0.25 * math.cos(a), y1 + size * 0.25 * math.sin(a))
        self.poly([tip, left, right], color)

    def arrow(self, x0, y0, x1, y1, t, color, size=0.3):
        a = math.atan2(y1 - y0, x1 - x0)
        self.line(x0, y0, x1 - size * 0.6 * math.cos(a), y1 - size * 0.6 * math.sin(a), t, color)
        self.head(x0, y0, x1, y1, size, color)


# ---- pictograms (each draws on a canvas in unit coordinates) -------------

def page(c, color=PAPER, edge=BLACK, x0=0.2, y0=0.1, x1=0.8, y1=0.9):
    fold = (x1 - x0) * 0.3
    c.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], edge)
    t = 0.05
    c.poly([(x0 + t, y0 + t), (x1 - fold - t / 2, y0 + t), (x1 - t, y0 + fold + t / 2), (x1 - t, y1 - t),
            (x0 + t, y1 - t)], color)


def text_lines(c, x0, y0, x1, y1, rows, color=GREY):
    h = (y1 - y0) / (rows * 2 - 1)
    for i in range(rows):
        c.rect(x0, y0 + i * 2 * h, x1 - (0.15 * (x1 - x0) if i % 2 else 0), y0 + i * 2 * h + h, color)


def magnifier(c, sign):
    c.line(0.58, 0.58, 0.9, 0.9, 0.16, BLACK)
    c.circle(0.4, 0.4, 0.32, BLACK)
    c.circle(0.4, 0.4, 0.25, (220, 235, 255, 255))
    if sign in ("+", "-"):
        c.rect(0.25, 0.36, 0.55, 0.44, BLUE)
    if sign == "+":
        c.rect(0.36, 0.25, 0.44, 0.55, BLUE)
    if sign == "1":
        c.rect(0.3, 0.3, 0.5, 0.5, BLUE)
    if sign == "fit":
        c.frame(0.25, 0.27, 0.55, 0.53, 0.05, BLUE)


def question(c, color=WHITE):
    c.arc(0.5, 0.38, 0.14, 180, 405, 0.09, color)
    c.line(0.6, 0.48, 0.5, 0.56, 0.09, color)
    c.line(0.5, 0.56, 0.5, 0.64, 0.09, color)
    c.circle(0.5, 0.77, 0.06, color)


def help_icon(c):
    c.circle(0.5, 0.5, 0.46, BLUE)
    question(c)


def login(c):
    c.ring(0.32, 0.5, 0.22, 0.1, ORANGE)
    c.line(0.5, 0.5, 0.92, 0.5, 0.1, ORANGE)
    c.line(0.8, 0.5, 0.8, 0.68, 0.09, ORANGE)
    c.line(0.68, 0.5, 0.68, 0.64, 0.09, ORANGE)


def folder(c, opened=False):
    c.poly([(0.06, 0.22), (0.38, 0.22), (0.46, 0.3), (0.94, 0.3), (0.94, 0.84), (0.06, 0.84)], (190, 140, 40, 255))
    if opened:
        c.poly([(0.2, 0.44), (1.0, 0.44), (0.86, 0.84), (0.06, 0.84)], FOLDER)
    else:
        c.rect(0.06, 0.38, 0.94, 0.84, FOLDER)


def select_sheet(c):
    page(c, x0=0.28, y0=0.06, x1=0.9, y1=0.8)
    page(c, x0=0.1, y0=0.2, x1=0.72, y1=0.94)
    c.polyline([(0.2, 0.5), (0.45, 0.4), (0.6, 0.7)], 0.05, BLUE)


def horizontal_arrow(c, right, color=GREEN):
    if right:
        c.arrow(0.1, 0.5, 0.9, 0.5, 0.22, color, 0.45)
    else:
        c.arrow(0.9, 0.5, 0.1, 0.5, 0.22, color, 0.45)


def rotate(c, clockwise=True, color=BLUE):
    if clockwise:
        c.arc(0.5, 0.5, 0.32, 200, 470, 0.12, color)
        c.head(0.38, 0.19, 0.56, 0.18, 0.28, color)
    else:
        c.arc(0.5, 0.5, 0.32, -110, 160, 0.12, color)
        c.head(0.62, 0.19, 0.44, 0.18, 0.28, color)


def printer(c):
    c.rect(0.28, 0.08, 0.72, 0.4, PAPER)
    c.frame(0.28, 0.08, 0.72, 0.4, 0.04, BLACK)
    c.rect(0.08, 0.38, 0.92, 0.72, GREY)
    c.frame(0.08, 0.38, 0.92, 0.72, 0.04, BLACK)
    c.rect(0.28, 0.6, 0.72, 0.92, PAPER)
    c.frame(0.28, 0.6, 0.72, 0.92, 0.04, BLACK)
    c.circle(0.8, 0.48, 0.04, GREEN)


def export(c):
    page(c, x0=0.08, y0=0.1, x1=0.62, y1=0.9)
    c.arrow(0.4, 0.55, 0.94, 0.55, 0.14, GREEN, 0.32)


def ruler(c):
    c.poly([(0.08, 0.7), (0.7, 0.08), (0.92, 0.3), (0.3, 0.92)], YELLOW)
    c.polyline([(0.08, 0.7), (0.7, 0.08), (0.92, 0.3), (0.3, 0.92)], 0.04, BLACK, closed=True)
    for i in range(1, 7):
        x, y = 0.08 + i * 0.088, 0.7 - i * 0.088
        size = 0.12 if i % 2 else 0.07
        c.line(x, y, x + size, y + size, 0.035, BLACK)


def table(c):
    page(c, x0=0.12, y0=0.08, x1=0.88, y1=0.92)
    for i in range(5):
        y = 0.28 + i * 0.12
        c.rect(0.22, y, 0.4, y + 0.05, BLUE)
        c.rect(0.46, y, 0.78, y + 0.05, GREY)


def touchscreen(c):
    c.rect(0.22, 0.06, 0.78, 0.94, BLACK)
    c.rect(0.28, 0.14, 0.72, 0.8, (200, 225, 250, 255))
    c.circle(0.5, 0.87, 0.04, GREY)
    c.ring(0.5, 0.47, 0.15, 0.05, BLUE)
    c.circle(0.5, 0.47, 0.06, BLUE)


def undo(c, color=BLUE):
    c.arc(0.52, 0.58, 0.28, 200, 380, 0.12, color)
    c.head(0.4, 0.6, 0.16, 0.42, 0.36, color)


def pan(c):
    for (x0, y0, x1, y1) in ((0.5, 0.5, 0.5, 0.06), (0.5, 0.5, 0.5, 0.94), (0.5, 0.5, 0.06, 0.5), (0.5, 0.5, 0.94, 0.5)):
        c.arrow(x0, y0, x1, y1, 0.1, BLACK, 0.26)


def context(c):
    c.rect(0.12, 0.1, 0.88, 0.9, PAPER)
    c.frame(0.12, 0.1, 0.88, 0.9, 0.05, BLACK)
    for i in range(4):
        y = 0.22 + i * 0.17
        c.rect(0.22, y, 0.78, y + 0.07, BLUE if i == 1 else GREY)


def close(c):
    c.circle(0.5, 0.5, 0.46, RED)
    c.line(0.3, 0.3, 0.7, 0.7, 0.12, WHITE)
    c.line(0.7, 0.3, 0.3, 0.7, 0.12, WHITE)


def refresh(c):
    c.arc(0.5, 0.5, 0.32, 200, 340, 0.11, GREEN)
    c.head(0.7, 0.3, 0.8, 0.42, 0.26, GREEN)
    c.arc(0.5, 0.5, 0.32, 20, 160, 0.11, GREEN)
    c.head(0.3, 0.7, 0.2, 0.58, 0.26, GREEN)


def share(c):
    c.line(0.25, 0.5, 0.72, 0.22, 0.07, BLUE)
    c.line(0.25, 0.5, 0.72, 0.78, 0.07, BLUE)
    for x, y in ((0.25, 0.5), (0.72, 0.22), (0.72, 0.78)):
        c.circle(x, y, 0.13, BLUE)


def save(c):
    c.rect(0.12, 0.12, 0.88, 0.88, BLUE)
    c.rect(0.28, 0.12, 0.72, 0.38, LIGHT)
    c.rect(0.6, 0.16, 0.68, 0.34, BLUE)
    c.rect(0.24, 0.52, 0.76, 0.88, PAPER)
    text_lines(c, 0.3, 0.6, 0.7, 0.8, 3)


def pulldown(c):
    c.frame(0.0, 0.0, 1.0, 1.0, 0.06, GREY)
    c.poly([(0.25, 0.38), (0.75, 0.38), (0.5, 0.68)], BLACK)


def move(c, direction, steps, bar):
    """Arrows for moving entries: `steps` heads up or down, with a bar at
    the end for 'to top' / 'to bottom'."""
    up = direction == "up"
    color = GREEN
    if bar:
        y = 0.1 if up else 0.82
        c.rect(0.15, y, 0.85, y + 0.08, color)
    for i in range(steps):
        y = (0.52 + i * 0.26) if up else (0.48 - i * 0.26)
        y0 = y + (0.32 if up else -0.32)
        tip = y - (0.24 if up else -0.24) + (0.08 if bar and up else 0) - (0.08 if bar and not up else 0)
        if i == 0:
            c.line(0.5, y0, 0.5, y, 0.16, color)
        c.head(0.5, y, 0.5, tip, 0.36, color)


def prior_next(c, right):
    if right:
        c.poly([(0.3, 0.1), (0.75, 0.5), (0.3, 0.9)], GREEN)
    else:
        c.poly([(0.7, 0.1), (0.25, 0.5), (0.7, 0.9)], GREEN)


def flip(c):
    c.arrow(0.5, 0.5, 0.06, 0.5, 0.12, BLUE, 0.35)
    c.arrow(0.5, 0.5, 0.94, 0.5, 0.12, BLUE, 0.35)
    c.line(0.5, 0.1, 0.5, 0.9, 0.06, BLACK)


def sample_text(c, blocks):
    """Black blocks that read as printed text on white."""
    x = 0.05
    for width in blocks:
        c.rect(x, 0.3, x + width, 0.7, BLACK)
        x += width + 0.03


def symbol(c):
    c.ring(0.5, 0.5, 0.3, 0.08, BLACK)
    c.line(0.5, 0.2, 0.5, 0.8, 0.06, BLACK)
    c.line(0.2, 0.5, 0.8, 0.5, 0.06, BLACK)


AREA = (120, 170, 240, 255)


def draw_tool(c, kind):
    if kind == "rect":
        c.rect(0.12, 0.22, 0.88, 0.78, AREA)
        c.frame(0.12, 0.22, 0.88, 0.78, 0.05, BLUE)
    elif kind == "poly":
        pts = [(0.1, 0.3), (0.5, 0.1), (0.9, 0.4), (0.7, 0.9), (0.2, 0.8)]
        c.poly(pts, AREA)
        c.polyline(pts, 0.05, BLUE, closed=True)
    elif kind == "rect_line":
        c.frame(0.12, 0.22, 0.88, 0.78, 0.08, RED)
    elif kind == "poly_line":
        c.polyline([(0.1, 0.3), (0.5, 0.1), (0.9, 0.4), (0.7, 0.9), (0.2, 0.8)], 0.07, RED, closed=True)
    elif kind == "line":
        c.polyline([(0.08, 0.85), (0.35, 0.3), (0.65, 0.6), (0.92, 0.15)], 0.07, RED)
    elif kind == "symbol":
        for x, y in ((0.25, 0.3), (0.7, 0.25), (0.4, 0.72), (0.78, 0.7)):
            c.circle(x, y, 0.1, GREEN)
    elif kind == "sgl_line":
        c.line(0.1, 0.25, 0.45, 0.1, 0.07, RED)
        c.line(0.2, 0.6, 0.85, 0.4, 0.07, RED)
        c.line(0.3, 0.9, 0.9, 0.8, 0.07, RED)
    elif kind == "grid":
        for i in range(5):
            v = 0.1 + i * 0.2
            c.line(v, 0.05, v, 0.95, 0.03, GREY)
            c.line(0.05, v, 0.95, v, 0.03, GREY)
        c.circle(0.5, 0.5, 0.09, GREEN)
    elif kind == "var_sym":
        for (x, y, r) in ((0.25, 0.3, 0.06), (0.7, 0.3, 0.1), (0.35, 0.72, 0.14), (0.78, 0.75, 0.08)):
            c.circle(x, y, r, GREEN)


def chain(c, linked):
    if linked:
        c.ring(0.36, 0.5, 0.24, 0.09, BLACK)
        c.ring(0.64, 0.5, 0.24, 0.09, BLACK)
    else:
        c.ring(0.24, 0.5, 0.2, 0.09, GREY)
        c.ring(0.76, 0.5, 0.2, 0.09, GREY)


def sheet_preview(c):
    c.rect(0.02, 0.02, 0.98, 0.98, PAPER)
    c.frame(0.02, 0.02, 0.98, 0.98, 0.008, GREY)
    c.frame(0.1, 0.12, 0.75, 0.85, 0.01, BLACK)
    c.line(0.4, 0.12, 0.4, 0.6, 0.01, BLACK)
    c.line(0.1, 0.6, 0.75, 0.6, 0.01, BLACK)
    c.rect(0.8, 0.7, 0.95, 0.95, LIGHT)


def annot(c, kind):
    if kind == "highlight":
        c.rect(0.08, 0.35, 0.92, 0.65, (250, 230, 60, 200))
        text_lines(c, 0.12, 0.42, 0.88, 0.58, 1, BLACK)
    elif kind == "cloud":
        for i in range(8):
            a = 2 * math.pi * i / 8
            c.arc(0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a), 0.12,
                  math.degrees(a) - 70, math.degrees(a) + 70, 0.05, RED)
    elif kind == "line":
        c.arrow(0.12, 0.85, 0.88, 0.15, 0.07, RED)
    elif kind == "shape":
        c.frame(0.08, 0.08, 0.55, 0.55, 0.06, RED)
        c.ring(0.65, 0.65, 0.27, 0.06, RED)
    elif kind == "stamp":
        pts = []
        for i in range(10):
            r = 0.42 if i % 2 == 0 else 0.18
            a = -math.pi / 2 + math.pi * i / 5
            pts.append((0.5 + r * math.cos(a), 0.52 + r * math.sin(a)))
        c.poly(pts, ORANGE)
    elif kind == "textbox":
        c.frame(0.08, 0.18, 0.92, 0.82, 0.05, RED)
        text_lines(c, 0.18, 0.3, 0.82, 0.7, 3, BLACK)
    elif kind == "legend":
        c.frame(0.08, 0.08, 0.92, 0.92, 0.05, BLACK)
        for i, col in enumerate((RED, GREEN, BLUE)):
            y = 0.2 + i * 0.24
            c.rect(0.18, y, 0.34, y + 0.14, col)
            c.rect(0.42, y + 0.04, 0.82, y + 0.1, GREY)
    elif kind == "rectangle":
        c.frame(0.12, 0.22, 0.88, 0.78, 0.07, RED)
    elif kind == "polygon":
        c.polyline([(0.1, 0.4), (0.45, 0.1), (0.9, 0.35), (0.75, 0.9), (0.25, 0.85)], 0.07, RED, closed=True)
    elif kind == "circle":
        c.ring(0.5, 0.5, 0.38, 0.07, RED)
    elif kind == "ellipse":
        c.ellipse(0.5, 0.5, 0.44, 0.28, RED)
        c.ellipse(0.5, 0.5, 0.37, 0.21, CLEAR)
    elif kind == "single_line":
        c.line(0.12, 0.8, 0.88, 0.2, 0.07, RED)
    elif kind == "polyline":
        c.polyline([(0.08, 0.8), (0.35, 0.25), (0.62, 0.7), (0.92, 0.2)], 0.07, RED)
    elif kind == "check":
        c.polyline([(0.12, 0.52), (0.4, 0.8), (0.88, 0.2)], 0.12, GREEN)
    elif kind == "exx":
        c.line(0.18, 0.18, 0.82, 0.82, 0.12, RED)
        c.line(0.82, 0.18, 0.18, 0.82, 0.12, RED)
    elif kind == "arrow":
        c.arrow(0.1, 0.5, 0.9, 0.5, 0.07, BLACK)
    elif kind == "plain":
        c.line(0.1, 0.5, 0.9, 0.5, 0.07, BLACK)
    elif kind == "double_arrow":
        c.arrow(0.5, 0.5, 0.9, 0.5, 0.07, BLACK)
        c.arrow(0.5, 0.5, 0.1, 0.5, 0.07, BLACK)
    elif kind == "dim_arrow":
        c.arrow(0.5, 0.5, 0.88, 0.5, 0.06, BLACK)
        c.arrow(0.5, 0.5, 0.12, 0.5, 0.06, BLACK)
        c.line(0.08, 0.3, 0.08, 0.7, 0.05, BLACK)
        c.line(0.92, 0.3, 0.92, 0.7, 0.05, BLACK)
    elif kind == "label":
        c.poly([(0.08, 0.3), (0.7, 0.3), (0.92, 0.5), (0.7, 0.7), (0.08, 0.7)], ORANGE)
        c.circle(0.72, 0.5, 0.05, WHITE)


def highlight(c, color):
    c.rect(0.12, 0.12, 0.88, 0.88, color)
    c.frame(0.08, 0.08, 0.92, 0.92, 0.05, BLACK)


def pdf_page(c, right):
    page(c, color=(245, 225, 225, 255), edge=RED, x0=0.15, y0=0.05, x1=0.75, y1=0.95)
    if right:
        c.arrow(0.45, 0.6, 0.95, 0.6, 0.12, GREEN, 0.3)
    else:
        c.arrow(0.55, 0.35, 0.55, 0.9, 0.12, GREEN, 0.3)


def clock(c):
    c.circle(0.5, 0.5, 0.44, BLACK)
    c.circle(0.5, 0.5, 0.38, PAPER)
    c.line(0.5, 0.5, 0.5, 0.22, 0.06, BLACK)
    c.line(0.5, 0.5, 0.7, 0.6, 0.06, BLACK)
    c.arc(0.5, 0.5, 0.46, 140, 230, 0.06, BLUE)


def checkbox(c, state):
    c.rect(0.1, 0.1, 0.9, 0.9, WHITE)
    c.frame(0.1, 0.1, 0.9, 0.9, 0.1, BLACK)
    if state == "checked":
        c.polyline([(0.25, 0.5), (0.43, 0.7), (0.75, 0.3)], 0.12, BLACK)
    elif state == "mixed":
        c.rect(0.32, 0.32, 0.68, 0.68, GREY)


def daily(c):
    c.rect(0.0, 0.0, 1.0, 1.0, (235, 242, 250, 255))
    c.circle(0.25, 0.42, 0.22, YELLOW)
    c.rect(0.21, 0.6, 0.29, 0.78, GREY)
    text_lines(c, 0.45, 0.25, 0.92, 0.75, 5, (90, 110, 140, 255))


def drawings():
    d = {}
    for size in ("32", "48"):
        d[f"{size}_help"] = help_icon
        d[f"{size}_login"] = login
        d[f"{size}_open"] = lambda c: folder(c, True)
        d[f"{size}_select_sheet"] = select_sheet
        d[f"{size}_prior"] = lambda c: horizontal_arrow(c, False)
        d[f"{size}_next"] = lambda c: horizontal_arrow(c, True)
        d[f"{size}_zoom_100"] = lambda c: magnifier(c, "1")
        d[f"{size}_zoom_in"] = lambda c: magnifier(c, "+")
        d[f"{size}_zoom_out"] = lambda c: magnifier(c, "-")
        d[f"{size}_zoom_fit"] = lambda c: magnifier(c, "fit")
        d[f"{size}_rotate"] = rotate
        d[f"{size}_print"] = printer
        d[f"{size}_export"] = export
        d[f"{size}_measure"] = ruler
        d[f"{size}_qty_sheet"] = table
        d[f"{size}_touchscreen"] = touchscreen
        d[f"{size}_undo"] = undo
        d[f"{size}_pan"] = pan
        d[f"{size}_context"] = context
    d["daily_001"] = daily
    d["close"] = close
    d["refresh"] = refresh
    d["share"] = share
    d["button_help"] = help_icon
    d["button_save"] = save
    d["pulldown"] = pulldown
    for gray in ("", "_gray"):
        d[f"move_top{gray}"] = lambda c: move(c, "up", 1, True)
        d[f"move_upward{gray}"] = lambda c: move(c, "up", 2, False)
        d[f"move_up{gray}"] = lambda c: move(c, "up", 1, False)
        d[f"move_down{gray}"] = lambda c: move(c, "down", 1, False)
        d[f"move_downward{gray}"] = lambda c: move(c, "down", 2, False)
        d[f"move_bottom{gray}"] = lambda c: move(c, "down", 1, True)
        d[f"button_prior{gray}"] = lambda c: prior_next(c, False)
        d[f"button_next{gray}"] = lambda c: prior_next(c, True)
    d["24_move_up"] = lambda c: move(c, "up", 1, False)
    d["24_move_down"] = lambda c: move(c, "down", 1, False)
    d["rotate_left"] = lambda c: rotate(c, False)
    d["rotate_right"] = lambda c: rotate(c, True)
    d["flip_around_sm"] = flip
    d["sample_sheet_num"] = lambda c: sample_text(c, (0.25, 0.12, 0.4))
    d["sample_sheet_desc"] = lambda c: sample_text(c, (0.12, 0.2, 0.08, 0.16, 0.1, 0.14))
    d["symbol"] = symbol
    d["symbol_sample30"] = symbol
    for kind in ("rect", "poly", "rect_line", "poly_line", "line", "symbol", "sgl_line", "grid", "var_sym"):
        d[f"draw_{kind}"] = (lambda k: lambda c: draw_tool(c, k))(kind)
    d["chained"] = lambda c: chain(c, True)
    d["chained_un"] = lambda c: chain(c, False)
    d["sheet_preview"] = sheet_preview
    for name, kind in (("annot_tool_highlight", "highlight"), ("annot_tool_cloud", "cloud"),
                       ("annot_tool_line", "line"), ("annot_tool_shape", "shape"),
                       ("annot_tool_symbol", "stamp"), ("annot_tool_textbox", "textbox"),
                       ("annot_tool_sheet_legend", "legend"), ("annot_shape_rectangle", "rectangle"),
                       ("annot_shape_polygon", "polygon"), ("annot_shape_circle", "circle"),
                       ("annot_shape_ellipse", "ellipse"), ("annot_shape_single_line", "single_line"),
                       ("annot_shape_polyline", "polyline"), ("annot_shape_check", "check"),
                       ("annot_shape_exx", "exx"), ("annot_style_arrow", "arrow"),
                       ("annot_style_plain", "plain"), ("annot_style_double_arrow", "double_arrow"),
                       ("annot_style_dim_arrow", "dim_arrow"), ("annot_type_label", "label")):
        d[name] = (lambda k: lambda c: annot(c, k))(kind)
    for name, color in (("yellow", (255, 235, 60, 255)), ("orange", (255, 160, 50, 255)),
                        ("green", (110, 220, 90, 255)), ("blue", (90, 170, 255, 255)),
                        ("pink", (255, 130, 200, 255)), ("purple", (170, 110, 230, 255))):
        d[f"highlight_{name}"] = (lambda col: lambda c: highlight(c, col))(color)
    d["pdf_down"] = lambda c: pdf_page(c, False)
    d["pdf_next"] = lambda c: pdf_page(c, True)
    d["history"] = clock
    d["icon_folder"] = lambda c: folder(c, False)
    d["icon_folder_open"] = lambda c: folder(c, True)
    d["icon_file"] = lambda c: (page(c), text_lines(c, 0.3, 0.4, 0.7, 0.8, 3))
    d["icon_pdf"] = lambda c: (page(c, color=(245, 225, 225, 255), edge=RED), c.rect(0.3, 0.45, 0.7, 0.65, RED))
    d["icon_unchecked"] = lambda c: checkbox(c, "unchecked")
    d["icon_checked"] = lambda c: checkbox(c, "checked")
    d["icon_mixcheck"] = lambda c: checkbox(c, "mixed")
    return d


# ---- PNG ------------------------------------------------------------------

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(c, kind):
    w, h = c.w, c.h
    rows = []
    palette = []
    if kind == "palette":
        index = {}
        for i in range(0, len(c.px), 4):
            color = bytes(c.px[i:i + 4])
            if color not in index:
                index[color] = len(palette)
                palette.append(color)
        if len(palette) > 256:
            raise ValueError("more than 256 colours")
        for y in range(h):
            row = bytearray([0])
            for x in range(w):
                i = (y * w + x) * 4
                row.append(index[bytes(c.px[i:i + 4])])
            rows.append(bytes(row))
        color_type, depth = 3, 8
    elif kind == "rgb":
        for y in range(h):
            row = bytearray([0])
            line = c.px[y * w * 4:(y + 1) * w * 4]
            for x in range(w):
                px = line[x * 4:x * 4 + 4]
                a = px[3]
                # Flattened onto white: an RGB icon has no transparency.
                row.extend(((v * a + 255 * (255 - a)) // 255) for v in px[:3])
            rows.append(bytes(row))
        color_type, depth = 2, 8
    else:
        for y in range(h):
            rows.append(b"\0" + bytes(c.px[y * w * 4:(y + 1) * w * 4]))
        color_type, depth = 6, 8
    out = b"\x89PNG\r\n\x1a\n"
    out += _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, 0))
    if palette:
        out += _chunk(b"PLTE", b"".join(p[:3] for p in palette))
        out += _chunk(b"tRNS", bytes(p[3] for p in palette))
    out += _chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    out += _chunk(b"IEND", b"")
    return out


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    manifest_path, outdir = sys.argv[1], sys.argv[2]
    try:
        m = read_manifest(manifest_path)
    except ManifestError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    table = drawings()
    listed = {name for name, *_ in m.icons}
    extra = sorted(set(table) - listed)
    if extra:
        print(f"error: {manifest_path}: drawings without an icon line: {', '.join(extra)}", file=sys.stderr)
        return 1
    os.makedirs(outdir, exist_ok=True)
    for name, w, h, kind, line in m.icons:
        draw = table.get(name)
        if draw is None:
            print(f"error: {manifest_path}:{line}: icon '{name}' has no drawing", file=sys.stderr)
            return 1
        c = Canvas(w, h)
        c.grey = name.endswith("_gray")
        draw(c)
        data = png_bytes(c, kind)
        path = os.path.join(outdir, name + ".png")
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
