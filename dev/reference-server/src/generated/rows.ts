// The generated deployment's time-ordered records: screenshots, keystroke bursts, file
// transfers, agent log lines and alerts. Each user's day holds a fixed number of rows of a
// kind, placed inside its span at work; a row is made from a generator seeded by kind, user,
// day and index. A day's rows in time order are kept as one packed number per row
// (user << 5 | index), built once per day and kind, so that a page is cut out of the
// order without making the rows before it.

import { CLIPBOARD_SNIPPETS, FILE_NAMES, TYPED_TEXTS, USB_DEVICES, WINDOW_TITLES } from "../catalog.ts";
import type { Alert, Keylog, LogEntry, Screenshot, Transfer } from "../model.ts";
import { Rng } from "../rng.ts";
import { DAY_MS } from "../time.ts";
import { hash32, spanOf, type Span } from "./days.ts";
import type { Profile } from "./people.ts";

export type Kind = "screenshots" | "keylogs" | "transfers" | "logs" | "alerts";
const KIND_CODE: Record<Kind, number> = { screenshots: 1, keylogs: 2, transfers: 3, logs: 4, alerts: 5 };
const INDEX_BITS = 5;
export const TRANSFER_ACTIONS = [
  "clipboard",
  "clipboard_copy",
  "clipboard_paste",
  "usb_connect",
  "usb_copy",
  "usb_disconnect",
  "upload",
  "download",
  "browser_download",
];
/** Log lines of a user's day: the agent's sign-in, four batches, the sign-off. */
const LOG_LINES = 6;

interface Stream<T> {
  /** Rows of this kind on a user's day at work (at most 2^INDEX_BITS). */
  count(p: Profile, day: number): number;
  /** Seconds after midnight of row i, rising with i. */
  at(p: Profile, span: Span, day: number, i: number): number;
  make(p: Profile, day: number, i: number, at: number, id: string, r: Rng): T;
  /**
   * The members of row i that the lists' filters read, made from the same draws as the row
   * (make builds on it) but without the rest; absent: filters test the whole row.
   */
  probe?(p: Profile, day: number, i: number, at: number, r: Rng): Partial<T>;
  /**
   * The member a list filters on (application, action, log type, severity) of row i, found
   * without making the row: the row's first draw from its generator, or its index.
   */
  facet(p: Profile, i: number, first: () => number): string;
}

const pickBy = <T>(items: readonly T[], x: () => number) => items[Math.floor(x() * items.length)];
const ALERT_KINDS = [
  { severity: "warning" as const, alert_type: "disconnect" },
  { severity: "critical" as const, alert_type: "policy" },
  { severity: "warning" as const, alert_type: "usb" },
  { severity: "info" as const, alert_type: "agent" },
];

const evenly = (rows: number) => (p: Profile, s: Span, day: number, i: number) =>
  s.arrive + ((i + 0.2 + 0.6 * (hash32(p.index, day / DAY_MS, i, rows) / 4294967296)) * (s.leave - s.arrive)) / rows;

/** A screenshot's size, drawn apart from the rest of its row so that totals need no rows. */
export const shotSize = (u: number, day: number, i: number) => 140_000 + (hash32(u, day / DAY_MS, i, 17) % 90_001);
/** Screenshots stored on the object store: one in five. */
export const onS3 = (size: number) => size % 5 === 0;

const titleOf = (r: Rng, app: string) => r.pick(WINDOW_TITLES[app] ?? [app]);

const STREAMS: { [K in Kind]: Stream<unknown> } = {
  screenshots: {
    count: () => 24,
    at: evenly(24),
    facet: (p, _i, x) => pickBy(p.plan.apps, x),
    probe(p, day, i, at, r): Omit<Screenshot, "id"> {
      const app = r.pick(p.plan.apps);
      const size = shotSize(p.index, day, i);
      // About one capture in 17 has no window title, one in five went to an object store.
      return {
        user_id: p.user.id,
        at,
        app_name: app,
        window_title: size % 17 === 0 ? "" : titleOf(r, app),
        storage_type: onS3(size) ? "s3" : "local",
        size_bytes: size,
      };
    },
    make(p, day, i, at, id, r): Screenshot {
      return { id, ...(STREAMS.screenshots.probe!(p, day, i, at, r) as Omit<Screenshot, "id">) };
    },
  },
  keylogs: {
    count: () => 8,
    at: evenly(8),
    facet: (p, _i, x) => pickBy(p.plan.apps, x),
    make(p, _day, _i, at, id, r): Keylog {
      const app = r.pick(p.plan.apps);
      const text = r.chance(0.15) ? `${r.pick(TYPED_TEXTS)} ${r.pick(TYPED_TEXTS)} ${r.pick(TYPED_TEXTS)}` : r.pick(TYPED_TEXTS);
      return { id, user_id: p.user.id, at, app_name: app, window_title: r.chance(0.1) ? "" : titleOf(r, app), text };
    },
  },
  transfers: {
    count: () => 3,
    at: evenly(3),
    facet: (_p, _i, x) => pickBy(TRANSFER_ACTIONS, x),
    make(p, _day, _i, at, id, r): Transfer {
      const action = r.pick(TRANSFER_ACTIONS);
      const device = r.pick(USB_DEVICES);
      const t: Transfer = {
        id,
        user_id: p.user.id,
        at,
        action,
        source_app: "",
        dest_app: "",
        file_name: "",
        file_size: 0,
        content_preview: "",
        blocked: false,
      };
      if (action.startsWith("clipboard")) {
        Object.assign(t, {
          source_app: r.pick(p.plan.apps),
          dest_app: action === "clipboard_copy" ? "" : r.pick(p.plan.apps),
          content_preview: r.pick(CLIPBOARD_SNIPPETS),
        });
      } else if (action === "usb_connect" || action === "usb_disconnect") {
        t.file_name = device;
      } else if (action === "usb_copy") {
        Object.assign(t, {
          source_app: "Explorer",
          dest_app: device,
          file_name: r.pick(FILE_NAMES),
          file_size: r.int(20_000, 90_000_000),
          blocked: r.chance(0.3),
        });
      } else if (action === "upload") {
        Object.assign(t, {
          source_app: "Google Chrome",
          dest_app: r.pick(p.plan.sites),
          file_name: r.pick(FILE_NAMES),
          file_size: r.int(10_000, 30_000_000),
          blocked: r.chance(0.15),
        });
      } else if (action === "download") {
        Object.assign(t, { source_app: "Microsoft Outlook", file_name: r.pick(FILE_NAMES), file_size: r.int(10_000, 8_000_000) });
      } else {
        Object.assign(t, {
          source_app: "Google Chrome",
          dest_app: r.pick(p.plan.sites),
          file_name: r.pick(FILE_NAMES),
          file_size: r.int(50_000, 50_000_000),
        });
      }
      return t;
    },
  },
  logs: {
    count: () => LOG_LINES,
    // The sign-in at arrival, batches through the day, the sign-off a few minutes after leaving.
    at: (p, s, day, i) =>
      i === 0
        ? s.arrive
        : i === LOG_LINES - 1
          ? s.leave + 60 + (hash32(p.index, day / DAY_MS, 99) % 240)
          : s.arrive + (i * (s.leave - s.arrive)) / (LOG_LINES - 1),
    facet: (_p, i) => (i === 0 ? "connect" : i === LOG_LINES - 1 ? "disconnect" : "sync"),
    make(p, _day, i, at, id, r): LogEntry {
      const host = p.user.hostname;
      if (i === 0)
        return { id, at, log_type: "connect", user_name: host, message: `Agent registered from ${host} (${p.user.client_version})` };
      if (i === LOG_LINES - 1) {
        return {
          id,
          at,
          log_type: "disconnect",
          user_name: host,
          message: r.chance(0.15) ? "Agent disconnected (no heartbeat)" : `Agent ${host} went offline`,
        };
      }
      return { id, at, log_type: "sync", user_name: host, message: `Batch received: ${r.int(40, 400)} records from ${host}` };
    },
  },
  alerts: {
    // One user-day in twenty raises an alert.
    count: (p, day) => (hash32(p.index, day / DAY_MS, 7) % 20 === 0 ? 1 : 0),
    at: evenly(1),
    facet: (_p, _i, x) => pickBy(ALERT_KINDS, x).severity,
    make(p, _day, _i, at, id, r): Alert {
      const host = p.user.hostname;
      const kind = r.pick(ALERT_KINDS);
      const message =
        kind.alert_type === "disconnect"
          ? `Agent ${host} went offline`
          : kind.alert_type === "policy"
            ? `Blocked application: Telegram on ${host} (policy "Block Telegram")`
            : kind.alert_type === "usb"
              ? `USB storage connected on ${host}: ${r.pick(USB_DEVICES)}`
              : `Agent registered from ${host} (${p.user.client_version})`;
      return { id, at, read: true, user_id: p.user.id, ...kind, message };
    },
  },
};

// Hex digits from a table of bytes: ids are made for every row a filter tests.
const BYTE = Array.from({ length: 256 }, (_, b) => b.toString(16).padStart(2, "0"));
const hex8 = (n: number) => BYTE[n >>> 24] + BYTE[(n >>> 16) & 255] + BYTE[(n >>> 8) & 255] + BYTE[n & 255];
const hex4 = (n: number) => BYTE[(n >>> 8) & 255] + BYTE[n & 255];
const hex3 = (n: number) => BYTE[(n >>> 8) & 15].slice(1) + BYTE[n & 255];

/** Row ids are UUID-shaped and carry the row's day, user and index, with a check part. */
function rowId(kind: Kind, dayNo: number, u: number, i: number): string {
  const k = KIND_CODE[kind];
  return `${hex8(dayNo)}-${hex4(u)}-4${hex3(i)}-8${hex3(k)}-${hex8(hash32(k, dayNo, u, i))}${hex4(hash32(dayNo, u, i, k))}`;
}

const ID_FORM = /^([0-9a-f]{8})-([0-9a-f]{4})-4([0-9a-f]{3})-8([0-9a-f]{3})-[0-9a-f]{12}$/;

/** Which rows of a kind a query asks for. */
export interface RowQuery {
  /** [from, to) in ms. */
  from: number;
  to: number;
  /** Profile indexes allowed (1) or not (0); null: all. */
  users: Uint8Array | null;
  /** The one profile index allowed, when `users` allows only one. */
  only?: number;
  /** The value of the kind's filtered member (see Stream.facet) that rows must have; null: any. */
  facet?: string | null;
  /** A further test of each made row; null: none (rows are then never made before they are paged). */
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- one filter type for the rows of every kind
  keep: ((row: any) => boolean) | null;
}

export class Rows {
  private dayOrders = new Map<string, Uint32Array>();
  private spans = new Map<number, Int32Array>();

  /**
   * @param profiles the deployment's users, by index
   * @param firstDay midnight of the oldest day with records
   * @param present the deployment's present (ms): nothing is dated later
   */
  constructor(
    readonly profiles: Profile[],
    readonly firstDay: number,
    readonly present: number,
  ) {}

  /** Every user's span on a day, as [arrive, leave] pairs (-1 when not at work). */
  spansOf(day: number): Int32Array {
    let s = this.spans.get(day);
    if (!s) {
      s = new Int32Array(this.profiles.length * 2).fill(-1);
      if (day >= this.firstDay && day <= this.present) {
        this.profiles.forEach((p, u) => {
          const span = spanOf(p, day);
          if (span) {
            s![2 * u] = span.arrive;
            s![2 * u + 1] = span.leave;
          }
        });
      }
      this.spans.set(day, s);
    }
    return s;
  }

  /** The times (ms) of user u's rows of a kind on a day that lie in the past, oldest first. */
  timesOf(kind: Kind, u: number, day: number): number[] {
    const s = this.spansOf(day);
    if (s[2 * u] < 0) return [];
    const out: number[] = [];
    for (let i = 0, n = STREAMS[kind].count(this.profiles[u], day); i < n; i++) {
      const at = this.timeOf(kind, u, day, i);
      if (at <= this.present) out.push(at);
    }
    return out;
  }

  /** The time (ms) of user u's row i of a kind on a day at work. */
  private timeOf(kind: Kind, u: number, day: number, i: number): number {
    const s = this.spansOf(day);
    return day + Math.floor(STREAMS[kind].at(this.profiles[u], { arrive: s[2 * u], leave: s[2 * u + 1] }, day, i) * 1000);
  }

  /** A day's rows of a kind, newest first, each packed as user << 5 | index. */
  orderOf(kind: Kind, day: number): Uint32Array {
    const key = `${kind}:${day}`;
    let order = this.dayOrders.get(key);
    if (!order) {
      const keys: number[] = [];
      for (let u = 0; u < this.profiles.length; u++) {
        this.timesOf(kind, u, day).forEach((at, i) => keys.push((at - day) * 2 ** 20 + ((u << INDEX_BITS) | i)));
      }
      const sorted = Float64Array.from(keys).sort();
      order = new Uint32Array(sorted.length);
      for (let k = 0; k < sorted.length; k++) order[k] = sorted[sorted.length - 1 - k] % 2 ** 20;
      this.dayOrders.set(key, order);
    }
    return order;
  }

  /** Builds every day's order ahead, so that the first queries are as quick as the later ones. */
  warm(kinds: Kind[]): void {
    for (let day = this.firstDay; day <= this.present; day += DAY_MS) kinds.forEach((k) => this.orderOf(k, day));
  }

  /** The row of a kind for user u, day and index. */
  row<T>(kind: Kind, u: number, day: number, i: number): T {
    const p = this.profiles[u];
    const dayNo = day / DAY_MS;
    const at = this.timeOf(kind, u, day, i);
    return STREAMS[kind].make(p, day, i, at, rowId(kind, dayNo, u, i), new Rng(hash32(KIND_CODE[kind], dayNo, u, i))) as T;
  }

  /** The row an id names, when it is one of this deployment's and lies in the past. */
  byId<T>(kind: Kind, id: string): T | undefined {
    const m = ID_FORM.exec(id);
    if (!m) return undefined;
    const [dayNo, u, i, k] = m.slice(1).map((x) => parseInt(x, 16));
    const day = dayNo * DAY_MS;
    if (k !== KIND_CODE[kind] || u >= this.profiles.length || day < this.firstDay || day > this.present) return undefined;
    if (i >= this.timesOf(kind, u, day).length || rowId(kind, dayNo, u, i) !== id) return undefined;
    return this.row<T>(kind, u, day, i);
  }

  /** The days of a query, newest first. */
  private days(q: RowQuery): number[] {
    const out: number[] = [];
    const last = Math.min(Math.floor(this.present / DAY_MS) * DAY_MS, q.to - 1);
    for (let day = Math.floor(last / DAY_MS) * DAY_MS; day >= this.firstDay && day + DAY_MS > q.from; day -= DAY_MS) out.push(day);
    return out;
  }

  /**
   * Rows `offset` to `offset + limit` (newest first) of those the query asks for, and how
   * many there are. Without `keep`, only the paged rows are made.
   */
  page<T>(kind: Kind, q: RowQuery, offset: number, limit: number): { rows: T[]; total: number } {
    if (q.only !== undefined) return this.pageOfOne<T>(kind, q, q.only, offset, limit);
    const rows: T[] = [];
    let total = 0;
    for (const day of this.days(q)) {
      const order = this.orderOf(kind, day);
      const lo = Math.max(q.from, day) - day;
      const hi = Math.min(q.to, day + DAY_MS) - day;
      const whole = lo === 0 && hi === DAY_MS;
      if (!q.users && !q.keep && !q.facet && whole) {
        // A whole day, every user: the page is cut straight out of the order.
        const start = Math.max(0, offset - total);
        for (let k = start; k < order.length && rows.length < limit; k++) rows.push(this.unpack<T>(kind, day, order[k]));
        total += order.length;
        continue;
      }
      for (let k = 0; k < order.length; k++) {
        const code = order[k];
        const u = code >>> INDEX_BITS;
        if (q.users && q.users[u] === 0) continue;
        const i = code & ((1 << INDEX_BITS) - 1);
        if (q.facet && this.facetOf(kind, u, day, i) !== q.facet) continue;
        if (!whole) {
          const at = this.timeOf(kind, u, day, i);
          if (at < q.from || at >= q.to) continue;
        }
        if (q.keep && !q.keep(this.probeOf(kind, u, day, i))) continue;
        if (total >= offset && rows.length < limit) rows.push(this.row<T>(kind, u, day, i));
        total++;
      }
    }
    return { rows, total };
  }

  /** The same as page() for one user: its rows of each day, read straight from its own times. */
  private pageOfOne<T>(kind: Kind, q: RowQuery, u: number, offset: number, limit: number): { rows: T[]; total: number } {
    const rows: T[] = [];
    let total = 0;
    for (const day of this.days(q)) {
      const times = this.timesOf(kind, u, day);
      for (let i = times.length - 1; i >= 0; i--) {
        if (times[i] < q.from || times[i] >= q.to) continue;
        if (q.facet && this.facetOf(kind, u, day, i) !== q.facet) continue;
        if (q.keep && !q.keep(this.probeOf(kind, u, day, i))) continue;
        if (total >= offset && rows.length < limit) rows.push(this.row<T>(kind, u, day, i));
        total++;
      }
    }
    return { rows, total };
  }

  /** What a filter tests of a row: its probe, or the whole row when its kind has none. */
  private probeOf(kind: Kind, u: number, day: number, i: number): unknown {
    const probe = STREAMS[kind].probe;
    if (!probe) return this.row(kind, u, day, i);
    return probe(this.profiles[u], day, i, this.timeOf(kind, u, day, i), new Rng(hash32(KIND_CODE[kind], day / DAY_MS, u, i)));
  }

  private facetOf(kind: Kind, u: number, day: number, i: number): string {
    return STREAMS[kind].facet(this.profiles[u], i, () => new Rng(hash32(KIND_CODE[kind], day / DAY_MS, u, i)).next());
  }

  private unpack<T>(kind: Kind, day: number, code: number): T {
    return this.row<T>(kind, code >>> INDEX_BITS, day, code & ((1 << INDEX_BITS) - 1));
  }
}
