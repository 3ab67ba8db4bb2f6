// One generated user's day: the span at work (arrival to leave, or none) and about sixty
// blocks filling it without gaps, cut at the deployment's present. The span is cheap
// (a few hashed draws), so presence and row counts never need the blocks themselves.

import { SITE_PATHS } from "../catalog.ts";
import type { AppUse, Block, SiteVisit, UserDay } from "../model.ts";
import { Rng } from "../rng.ts";
import { SEED } from "../seed.ts";
import { DAY_MS, DAY_SECONDS, weekdayIndex } from "../time.ts";
import type { Profile } from "./people.ts";

/** Blocks a working day is cut into, on average. */
const BLOCKS_PER_DAY = 60;

/** A 32-bit hash of whole numbers (murmur3's finaliser over a running mix). */
export function hash32(...parts: number[]): number {
  let h = SEED >>> 0;
  for (const p of parts) {
    h = Math.imul(h ^ (p >>> 0), 0x9e3779b1);
    h ^= h >>> 16;
    h = Math.imul(h, 0x85ebca6b);
    h ^= h >>> 13;
  }
  h = Math.imul(h ^ (h >>> 16), 0xc2b2ae35);
  return (h ^ (h >>> 16)) >>> 0;
}

/** A number in [0, 1) from a hash of whole numbers. */
export const unit = (...parts: number[]) => hash32(...parts) / 4294967296;

export interface Span {
  arrive: number;
  leave: number;
}

/**
 * Seconds after midnight between which the user worked that day; null for a day off or an
 * absence. Most working days follow the group's hours and the user's habits; one weekend
 * day in twelve has a short session, one working day in 25 is missed.
 */
export function spanOf(p: Profile, day: number): Span | null {
  const d = day / DAY_MS;
  const x = (k: number) => unit(p.index, d, k);
  if (!p.workDays[weekdayIndex(day)]) {
    if (x(0) >= 0.08) return null;
    const arrive = 11 * 3600 + Math.floor(x(1) * 7200);
    return { arrive, leave: arrive + 3600 + Math.floor(x(2) * 7200) };
  }
  if (x(0) < 0.04) return null;
  const arrive = Math.max(0, p.workStart + p.arrive + Math.floor((x(1) - 0.5) * 1800));
  const leave = Math.min(DAY_SECONDS - 1, p.workEnd + p.leave + Math.floor(x(2) * 3000) - 1200);
  return leave > arrive + 600 ? { arrive, leave } : null;
}

/** The blocks and site visits of one user's day up to `present` seconds after its midnight. */
export function dayOf(p: Profile, day: number, present: number): UserDay {
  // Blocks end on whole seconds: a fraction of one left over would never be filled.
  const limit = Math.floor(present);
  const span = spanOf(p, day);
  if (!span || limit <= span.arrive) return { blocks: [], sites: [] };
  const r = Rng.derive(SEED, "generated-day", p.index, day / DAY_MS);
  const mean = (span.leave - span.arrive) / BLOCKS_PER_DAY;
  const lunchAt = 13 * 3600 + r.int(-1800, 1800);
  let lunch = span.leave - span.arrive > 6 * 3600;
  const blocks: Block[] = [];
  const sites: SiteVisit[] = [];
  let t = span.arrive;
  while (t < span.leave && t < limit) {
    let type: string;
    let len: number;
    const x = r.next();
    if (lunch && t >= lunchAt) {
      lunch = false;
      type = "lunch";
      len = r.int(30, 50) * 60;
    } else if (x < 0.64) {
      type = "work";
      len = mean * (0.8 + r.next() * 1.2);
    } else if (x < 0.86) {
      type = "idle";
      len = mean * (0.2 + r.next() * 0.5);
    } else if (x < 0.94) {
      type = "break";
      len = mean * (0.5 + r.next());
    } else {
      type = "meeting";
      len = mean * (1 + r.next() * 2);
    }
    const end = Math.min(span.leave, limit, Math.max(t + 1, Math.round(t + len)));
    const block: Block = { start: t, end, block_type: type, label: type[0].toUpperCase() + type.slice(1) };
    if (type === "work") {
      block.apps = appsOf(r, p, end - t);
      block.label = block.apps[0].name;
      if (block.apps.some((a) => a.name === "Google Chrome") && r.chance(0.5)) {
        const host = r.pick(p.plan.sites);
        sites.push({ host, url: `https://${host}${r.pick(SITE_PATHS)}`, at: r.int(t, end) });
      }
    }
    blocks.push(block);
    t = end;
  }
  return { blocks, sites };
}

function appsOf(r: Rng, p: Profile, total: number): AppUse[] {
  const first = r.pick(p.plan.apps);
  const second = r.pick(p.plan.apps);
  if (second === first || total < 120) return [{ name: first, duration_seconds: total }];
  const main = Math.ceil(total * (0.55 + r.next() * 0.35));
  return [
    { name: first, duration_seconds: main },
    { name: second, duration_seconds: total - main },
  ];
}
