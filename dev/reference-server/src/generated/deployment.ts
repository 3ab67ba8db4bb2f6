// The generated deployment as the server sees it: its users and groups placed in the
// store, the days and records behind the store's record source, and the queries that
// the list routes hand over for the generated rows.

import type { Admin, Alert, MonitoredUser, RecordSource, Store, Transfer, UserDay } from "../model.ts";
import { Rng } from "../rng.ts";
import { SEED, SEEDED_DAYS, seedSettings } from "../seed.ts";
import { DAY_MS, utcMidnight } from "../time.ts";
import { dayOf, spanOf } from "./days.ts";
import { makePeople, type Profile } from "./people.ts";
import { onS3, Rows, shotSize, TRANSFER_ACTIONS, type Kind, type RowQuery } from "./rows.ts";

const UNREAD_MS = 6 * 3600_000;

interface ShotTotals {
  count: number;
  bytes: number;
  /** 1 for each user (by index) with a screenshot among them. */
  users: Uint8Array;
}

export class Generated implements RecordSource {
  readonly rows: Rows;
  private readonly profiles: Profile[];
  private readonly indexOf = new Map<string, number>();
  /** Set by "mark all read" and "clear", which reach the generated alerts as they reach the held ones. */
  private alertsRead = false;
  private alertsCleared = false;
  private readonly dayTotals = new Map<string, ShotTotals>();

  /** Fills the store with a deployment of n users whose present is `now`. */
  constructor(
    store: Store,
    n: number,
    readonly present: number,
    admins: Admin[],
  ) {
    const today = utcMidnight(present);
    const firstDay = today - (SEEDED_DAYS - 1) * DAY_MS;
    const people = makePeople(n, firstDay);
    this.profiles = people.profiles;
    this.profiles.forEach((p) => this.indexOf.set(p.user.id, p.index));
    this.rows = new Rows(this.profiles, firstDay, present);
    const rng = Rng.derive(SEED, "generated-deployment");
    Object.assign(store, { groups: people.groups, users: people.users, admins, diskTotalGb: 2000, systemUsedGb: 61.2 });
    store.startedAt = present - (3 * 86400 + rng.int(3600, 80000)) * 1000;
    seedSettings(store, rng);
    store.source = this;
    this.seedPolicies(store, rng, firstDay);
    this.settlePresence(firstDay);
    this.rows.warm(["screenshots", "keylogs", "transfers", "logs", "alerts"]);
    for (const backend of ["", "local", "s3"]) this.screenshotTotals(-Infinity, backend);
  }

  private seedPolicies(store: Store, rng: Rng, firstDay: number): void {
    const g = (k: number) => store.groups[k % store.groups.length].id;
    const specs = [
      {
        name: "Block Telegram",
        rule_type: "block_app",
        target: "Telegram, telegram.exe",
        limit_minutes: null,
        group_ids: [] as string[],
        enabled: true,
      },
      {
        name: "Block social networks",
        rule_type: "block_site",
        target: "facebook.com, instagram.com, tiktok.com",
        limit_minutes: null,
        group_ids: [g(0), g(1)],
        enabled: true,
      },
      { name: "YouTube limit", rule_type: "time_limit", target: "youtube.com", limit_minutes: 30, group_ids: [g(2)], enabled: true },
    ];
    specs.forEach((spec, i) => store.policies.push({ id: rng.uuid(), created_at: firstDay + (i * 3 + 1) * DAY_MS, ...spec }));
  }

  /** Online: today's span reaches the present; last active: the end of the latest span so far. */
  private settlePresence(firstDay: number): void {
    const today = utcMidnight(this.present);
    const nowSec = (this.present - today) / 1000;
    for (const p of this.profiles) {
      const span = spanOf(p, today);
      // Today's blocks run from arrival to the whole second before the present.
      p.user.online = !p.user.dismissed && !!span && span.arrive < Math.floor(nowSec) && nowSec < span.leave;
      let last = 0;
      for (let day = today; day >= firstDay && last === 0; day -= DAY_MS) {
        const s = spanOf(p, day);
        if (s && day + s.arrive * 1000 <= this.present) last = Math.min(this.present, day + s.leave * 1000);
      }
      p.user.last_active = last || (p.user.registered_at ?? firstDay);
    }
  }

  userDay(dayMs: number, userId: string): UserDay | undefined {
    const u = this.indexOf.get(userId);
    if (u === undefined || dayMs < this.rows.firstDay || dayMs > this.present) return undefined;
    const day = dayOf(this.profiles[u], dayMs, (this.present - dayMs) / 1000);
    return day.blocks.length > 0 ? day : undefined;
  }

  /** A query for the rows of these users in [from, to), with a further test or none. */
  query(users: MonitoredUser[], from: number, to: number, keep: RowQuery["keep"], facet: string | null = null): RowQuery {
    const ids = users.map((u) => this.indexOf.get(u.id)).filter((i): i is number => i !== undefined);
    if (ids.length === this.profiles.length) return { from, to, users: null, keep, facet };
    const mask = new Uint8Array(this.profiles.length);
    ids.forEach((i) => {
      mask[i] = 1;
    });
    return { from, to, users: mask, keep, facet, ...(ids.length === 1 ? { only: ids[0] } : {}) };
  }

  page<T>(kind: Kind, q: RowQuery, offset: number, limit: number): { rows: T[]; total: number } {
    if (kind !== "alerts") return this.rows.page<T>(kind, q, offset, limit);
    if (this.alertsCleared) return { rows: [], total: 0 };
    const keep = q.keep;
    const got = this.rows.page<Alert>(kind, { ...q, keep: keep ? (a) => keep(this.settle(a)) : null }, offset, limit);
    return { rows: got.rows.map((a) => this.settle(a)) as T[], total: got.total };
  }

  /** The newest generated alerts (of the deployment's last six hours) are unread until marked read. */
  private settle(a: Alert): Alert {
    a.read = this.alertsRead || a.at < this.present - UNREAD_MS;
    return a;
  }

  /** How many of the query's alerts are unread. */
  unreadAlerts(q: RowQuery): number {
    if (this.alertsRead) return 0;
    return this.page<Alert>(
      "alerts",
      { ...q, from: Math.max(q.from, this.present - UNREAD_MS), keep: (a) => !a.read && (!q.keep || q.keep(a)) },
      0,
      0,
    ).total;
  }

  /** Marks every generated alert read; answers how many of these users' were unread. */
  markAlertsRead(users: MonitoredUser[]): number {
    const n = this.unreadAlerts(this.query(users, -Infinity, Infinity, null));
    this.alertsRead = true;
    return n;
  }

  /** Removes every generated alert; answers how many of these users' there were. */
  clearAlerts(users: MonitoredUser[]): number {
    const n = this.page("alerts", this.query(users, -Infinity, Infinity, null), 0, 0).total;
    this.alertsCleared = true;
    return n;
  }

  screenshotCounts(userIds: Set<string>, from: number, to: number): Map<string, number> {
    const counts = new Map<string, number>();
    for (const id of userIds) {
      const u = this.indexOf.get(id);
      if (u === undefined) continue;
      let n = 0;
      for (let day = utcMidnight(from); day < to; day += DAY_MS) {
        n += this.rows.timesOf("screenshots", u, day).filter((at) => at >= from && at < to).length;
      }
      if (n > 0) counts.set(id, n);
    }
    return counts;
  }

  transfersIn(userIds: Set<string>, from: number, to: number, limit: number) {
    const q = this.query(
      this.profiles.filter((p) => userIds.has(p.user.id)).map((p) => p.user),
      from,
      to,
      null,
    );
    const counts = new Map<string, number>();
    for (const action of TRANSFER_ACTIONS) {
      const n = this.rows.page("transfers", { ...q, facet: action }, 0, 0).total;
      if (n > 0) counts.set(action, n);
    }
    return { counts, newest: this.rows.page<Transfer>("transfers", q, 0, limit).rows };
  }

  screenshotTotals(since: number, backend?: string): { count: number; bytes: number; users: number } {
    let count = 0,
      bytes = 0;
    const users = new Uint8Array(this.profiles.length);
    for (let day = Math.max(utcMidnight(since), this.rows.firstDay); day <= this.present; day += DAY_MS) {
      const t = this.dayShots(day, since, backend ?? "");
      count += t.count;
      bytes += t.bytes;
      if (t.count > 0)
        t.users.forEach((seen, u) => {
          users[u] |= seen;
        });
    }
    return { count, bytes, users: users.reduce((a, b) => a + b, 0) };
  }

  /** A day's screenshots taken since `since` on one backend ("": any); whole days are kept. */
  private dayShots(day: number, since: number, backend: string): ShotTotals {
    const whole = day >= since;
    const key = `${day}:${backend}`;
    const kept = whole ? this.dayTotals.get(key) : undefined;
    if (kept) return kept;
    const t: ShotTotals = { count: 0, bytes: 0, users: new Uint8Array(this.profiles.length) };
    for (let u = 0; u < this.profiles.length; u++) {
      this.rows.timesOf("screenshots", u, day).forEach((at, i) => {
        const size = shotSize(u, day, i);
        if (at < since || (backend && (onS3(size) ? "s3" : "local") !== backend)) return;
        t.count++;
        t.bytes += size;
        t.users[u] = 1;
      });
    }
    if (whole) this.dayTotals.set(key, t);
    return t;
  }
}
