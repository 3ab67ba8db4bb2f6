// A large day for the timeline benchmark: when a scale is set, the monitoring
// endpoint answers that many generated users with that many blocks each,
// instead of the seeded deployment's day. Generated on every call, the same
// for the same day; nothing else of the data changes.

import type { Group } from "./model.ts";
import { Rng } from "./rng.ts";
import { SEED } from "./seed.ts";
import { DAY_MS, DAY_SECONDS, utcMidnight } from "./time.ts";

export interface Scale {
  users: number;
  blocks: number;
}

export const MAX_SCALE_USERS = 5000;
export const MAX_SCALE_BLOCKS = 500;
/** Bounds the answer to a few tens of megabytes. */
export const MAX_SCALE_TOTAL = 500_000;

const TYPES = ["work", "work", "work", "work", "idle", "idle", "break", "meeting", "lunch"];
const APPS = ["Google Chrome", "Microsoft Excel", "Slack", "Visual Studio Code", "Microsoft Outlook", "Figma"];

/** Checks a users × blocks pair; the error text names the limit that was crossed. */
export function checkScale(s: Scale): string | null {
  if (!Number.isInteger(s.users) || s.users < 1 || s.users > MAX_SCALE_USERS)
    return `users must be a whole number from 1 to ${MAX_SCALE_USERS}`;
  if (!Number.isInteger(s.blocks) || s.blocks < 1 || s.blocks > MAX_SCALE_BLOCKS)
    return `blocks must be a whole number from 1 to ${MAX_SCALE_BLOCKS}`;
  if (s.users * s.blocks > MAX_SCALE_TOTAL) return `users × blocks may be at most ${MAX_SCALE_TOTAL}`;
  return null;
}

/** "500x60" → {users: 500, blocks: 60}; throws with a one-line explanation. */
export function parseScale(text: string): Scale {
  const m = /^(\d{1,6})x(\d{1,6})$/.exec(text);
  if (!m) throw new Error(`--scale needs USERSxBLOCKS, for example 500x60`);
  const s = { users: Number(m[1]), blocks: Number(m[2]) };
  const problem = checkScale(s);
  if (problem) throw new Error(`--scale: ${problem}`);
  return s;
}

const hex12 = (n: number) => n.toString(16).padStart(12, "0");

/**
 * The monitoring answer's groups for a scaled day: the users spread over the given groups in
 * turn (one group without working hours when there is none), each with `blocks` blocks over the
 * day, or over its part up to now for today (fewer when less than two seconds per block remain).
 */
export function scaledGroups(groups: Group[], scale: Scale, day: number, now: number) {
  const today = utcMidnight(now);
  const span = day < today ? DAY_SECONDS : day > today ? 0 : Math.floor((now - today) / 1000);
  const blocks = Math.min(scale.blocks, Math.floor(span / 2));
  const heads =
    groups.length > 0
      ? groups.map((g) => ({ id: g.id, name: g.name, work_start: g.work_start, work_end: g.work_end, work_days: g.work_days }))
      : [{ id: "unassigned", name: "Unassigned" }];
  const out = heads.map((h) => ({ ...h, users: [] as Record<string, unknown>[] }));
  for (let i = 0; i < scale.users; i++) {
    const r = Rng.derive(SEED, "scale", (day / DAY_MS) | 0, i);
    const slot = span / Math.max(1, blocks);
    const activities = Array.from({ length: blocks }, (_, k) => {
      const start = Math.floor(k * slot);
      const end = Math.max(start + 1, Math.floor((k + 1) * slot) - r.int(0, Math.floor(slot / 4)));
      const blockType = r.pick(TYPES);
      const app = r.pick(APPS);
      return blockType === "work"
        ? { start, end, block_type: blockType, label: app, apps: [{ name: app, duration_seconds: end - start }] }
        : { start, end, block_type: blockType, label: blockType[0].toUpperCase() + blockType.slice(1) };
    });
    const n = String(i + 1).padStart(4, "0");
    out[i % out.length].users.push({
      id: `5ca1e000-0000-4000-8000-${hex12(i)}`,
      name: `Scale User ${n}`,
      hostname: `SCALE-PC-${n}`,
      online: day === today && i % 3 === 0,
      activities,
      sites: [],
    });
  }
  return out;
}
