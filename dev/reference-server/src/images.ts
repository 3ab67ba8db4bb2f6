// Screenshot pictures: a drawn desktop (wallpaper, an application window with
// text lines, a taskbar with the capture's date and time), different for every
// screenshot, encoded as JPEG. Thumbnails are drawn at their own size.

import jpeg from "jpeg-js";
import { Rng } from "./rng.ts";
import type { Screenshot } from "./model.ts";
import { stampT } from "./time.ts";

const FULL_SIZE = { width: 1024, height: 576 };
const THUMB_SIZE = { width: 256, height: 144 };

type Rgb = [number, number, number];

const DIGITS: Record<string, string> = {
  "0": "111101101101111",
  "1": "010110010010111",
  "2": "111001111100111",
  "3": "111001111001111",
  "4": "101101111001001",
  "5": "111100111001111",
  "6": "111100111101111",
  "7": "111001001001001",
  "8": "111101111101111",
  "9": "111101111001111",
  ":": "000010000010000",
  "-": "000000111000000",
};

class Canvas {
  readonly data: Buffer;
  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    this.data = Buffer.alloc(width * height * 4, 255);
  }

  rect(x: number, y: number, w: number, h: number, c: Rgb): void {
    const x0 = Math.max(0, Math.round(x));
    const y0 = Math.max(0, Math.round(y));
    const x1 = Math.min(this.width, Math.round(x + w));
    const y1 = Math.min(this.height, Math.round(y + h));
    for (let yy = y0; yy < y1; yy++) {
      for (let xx = x0; xx < x1; xx++) {
        const i = (yy * this.width + xx) * 4;
        this.data[i] = c[0];
        this.data[i + 1] = c[1];
        this.data[i + 2] = c[2];
      }
    }
  }

  /** Text of digits, ":" and "-" in a 3×5 pixel font scaled by `size`. */
  digits(text: string, x: number, y: number, size: number, c: Rgb): void {
    for (const ch of text) {
      const glyph = DIGITS[ch];
      if (glyph) {
        for (let i = 0; i < 15; i++) {
          if (glyph[i] === "1") this.rect(x + (i % 3) * size, y + Math.floor(i / 3) * size, size, size, c);
        }
      }
      x += size * 4;
    }
  }
}

function hsl(h: number, s: number, l: number): Rgb {
  const f = (n: number) => {
    const k = (n + h / 30) % 12;
    const a = s * Math.min(l, 1 - l);
    return Math.round(255 * (l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [f(0), f(8), f(4)];
}

function draw(shot: Screenshot, width: number, height: number): Canvas {
  const r = Rng.derive(1, "screenshot", shot.id);
  const c = new Canvas(width, height);
  const u = width / 100;
  const hue = r.int(0, 359);
  for (let y = 0; y < height; y += 2) {
    c.rect(0, y, width, 2, hsl((hue + (y / height) * 60) % 360, 0.45, 0.25 + (y / height) * 0.25));
  }
  const taskbar = Math.max(4, Math.round(height * 0.07));
  const wx = r.int(2, 18) * u;
  const wy = r.int(2, 10) * u;
  const ww = width - wx - r.int(2, 18) * u;
  const wh = height - taskbar - wy - r.int(1, 6) * u;
  const accent = hsl(r.int(0, 359), 0.6, 0.45);
  c.rect(wx + u * 0.5, wy + u * 0.5, ww, wh, [20, 20, 30]);
  c.rect(wx, wy, ww, wh, [246, 246, 250]);
  c.rect(wx, wy, ww, 3.5 * u, accent);
  c.rect(wx + ww - 3 * u, wy + u, 2 * u, 1.5 * u, [235, 90, 90]);
  const side = r.chance(0.6) ? r.int(14, 24) * u : 0;
  if (side > 0) {
    c.rect(wx, wy + 3.5 * u, side, wh - 3.5 * u, [228, 230, 238]);
    for (let y = wy + 6 * u; y < wy + wh - 2 * u; y += 3 * u) c.rect(wx + 1.5 * u, y, side - r.int(3, 8) * u, u, [170, 175, 190]);
  }
  for (let y = wy + 6 * u; y < wy + wh - 2 * u; y += 2.2 * u) {
    const len = (r.int(20, 95) / 100) * (ww - side - 4 * u);
    c.rect(wx + side + 2 * u, y, len, 0.9 * u, r.chance(0.12) ? accent : [120, 124, 140]);
  }
  c.rect(0, height - taskbar, width, taskbar, [24, 26, 36]);
  for (let i = 0; i < 6; i++)
    c.rect(u * (2 + i * 4), height - taskbar * 0.8, taskbar * 0.6, taskbar * 0.6, hsl((hue + i * 50) % 360, 0.5, 0.55));
  const px = Math.max(1, Math.floor(taskbar / 8));
  const stamp = stampT(shot.at);
  c.digits(
    `${stamp.slice(0, 10)} ${stamp.slice(11, 19)}`.replace(" ", "  "),
    width - px * 4 * 22,
    height - taskbar / 2 - px * 2.5,
    px,
    [235, 235, 235],
  );
  return c;
}

/** A small most-recently-used cache so that a page of thumbnails is encoded once. */
const cache = new Map<string, Buffer>();
const CACHE_LIMIT = 200;

export function screenshotJpeg(shot: Screenshot, thumb: boolean): Buffer {
  const key = `${shot.id}:${thumb ? "t" : "f"}`;
  const hit = cache.get(key);
  if (hit) return hit;
  const size = thumb ? THUMB_SIZE : FULL_SIZE;
  const canvas = draw(shot, size.width, size.height);
  const out = jpeg.encode({ data: canvas.data, width: size.width, height: size.height }, thumb ? 70 : 82).data;
  cache.set(key, out);
  if (cache.size > CACHE_LIMIT) cache.delete(cache.keys().next().value!);
  return out;
}
