// Figures computed from the stored activity: the analytics page, the health
// record, the screenshot forecast and the storage usage.

import type { MonitoredUser, Store, Screenshot, UserDay } from "./model.ts";
import { DAY_MS, durationText, hm, isoDate, utcMidnight } from "./time.ts";

export type Period = "today" | "week" | "month";

function periodDays(period: Period, now: number): number[] {
  const today = utcMidnight(now);
  const n = period === "today" ? 1 : period === "week" ? 7 : 30;
  return Array.from({ length: n }, (_, i) => today - (n - 1 - i) * DAY_MS);
}

const nameOf = (u: MonitoredUser) => u.display_name || u.system_name;
const round1 = (x: number) => Math.round(x * 10) / 10;
const pct = (part: number, whole: number) => (whole > 0 ? round1((part / whole) * 100) : 0);
const avg = (xs: number[]) => (xs.length ? xs.reduce((a, b) => a + b, 0) / xs.length : NaN);

interface DayTotals {
  work: number;
  idle: number;
  breakLike: number;
  first: number;
  last: number;
  idleCount: number;
  breakCount: number;
}

function totalsOf(d: UserDay | undefined): DayTotals | null {
  if (!d || d.blocks.length === 0) return null;
  const t: DayTotals = { work: 0, idle: 0, breakLike: 0, first: Infinity, last: -Infinity, idleCount: 0, breakCount: 0 };
  for (const b of d.blocks) {
    const len = b.end - b.start;
    if (b.block_type === "work") {
      t.work += len;
      t.first = Math.min(t.first, b.start);
      t.last = Math.max(t.last, b.end);
    } else if (b.block_type === "idle") {
      t.idle += len;
      t.idleCount++;
    } else {
      t.breakLike += len;
      t.breakCount++;
    }
  }
  return t;
}

export function analytics(store: Store, users: MonitoredUser[], period: Period, now: number) {
  const days = periodDays(period, now);
  const active = users.filter((u) => !u.dismissed);
  let work = 0,
    idle = 0,
    breakLike = 0;
  const starts: number[] = [];
  const ends: number[] = [];
  const perGroup = new Map<string, { work: number; idle: number; brk: number }>();
  const hourUsers = Array.from({ length: 24 }, () => 0);
  const apps = new Map<string, number>();
  const sites = new Map<string, { url: string; visits: number }>();
  const attendance = [];
  const breaks = [];
  const buckets = trendBuckets(period, days, now);
  const trendWork = buckets.map(() => 0);
  const trendAll = buckets.map(() => 0);
  for (const u of active) {
    const group = store.group(u.group_id);
    const gKey = group?.name ?? "Unassigned";
    const g = perGroup.get(gKey) ?? { work: 0, idle: 0, brk: 0 };
    perGroup.set(gKey, g);
    const uStarts: number[] = [];
    const uEnds: number[] = [];
    let late = 0,
      early = 0,
      uIdle = 0,
      uIdleCount = 0,
      uBreak = 0,
      uBreakCount = 0;
    for (const day of days) {
      const d = store.userDay(day, u.id);
      const t = totalsOf(d);
      if (!d || !t) continue;
      work += t.work;
      idle += t.idle;
      breakLike += t.breakLike;
      g.work += t.work;
      g.idle += t.idle;
      g.brk += t.breakLike;
      uIdle += t.idle;
      uIdleCount += t.idleCount;
      uBreak += t.breakLike;
      uBreakCount += t.breakCount;
      if (Number.isFinite(t.first)) {
        uStarts.push(t.first);
        uEnds.push(t.last);
        if (group && t.first > group.work_start + 300) late++;
        if (group && t.last < group.work_end - 300) early++;
      }
      buckets.forEach((bk, k) => {
        if (bk.day !== day) return;
        for (const b of d.blocks) {
          const len = Math.max(0, Math.min(b.end, bk.to) - Math.max(b.start, bk.from));
          trendAll[k] += len;
          if (b.block_type === "work") trendWork[k] += len;
        }
      });
      const seenHours = new Set<number>();
      for (const b of d.blocks) {
        if (b.block_type !== "work") continue;
        for (let h = Math.floor(b.start / 3600); h * 3600 < b.end && h < 24; h++) seenHours.add(h);
        for (const a of b.apps ?? []) apps.set(a.name, (apps.get(a.name) ?? 0) + a.duration_seconds);
      }
      seenHours.forEach((h) => hourUsers[h]++);
      for (const s of d.sites) {
        const e = sites.get(s.host) ?? { url: s.url, visits: 0 };
        e.visits++;
        sites.set(s.host, e);
      }
    }
    starts.push(...uStarts);
    ends.push(...uEnds);
    if (uStarts.length > 0) {
      attendance.push({ name: nameOf(u), avg_start: hm(avg(uStarts)), avg_end: hm(avg(uEnds)), late_count: late, early_count: early });
      breaks.push({
        name: nameOf(u),
        avg_break: durationText(uBreakCount ? uBreak / uBreakCount : 0),
        idle_count: uIdleCount,
        total_idle: durationText(uIdle),
      });
    }
  }
  const appTotal = [...apps.values()].reduce((a, b) => a + b, 0);
  const topApps = [...apps.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 8)
    .map(([name, sec]) => ({ name, pct: pct(sec, appTotal), time: Math.round(sec / 60) }));
  const visitTotal = [...sites.values()].reduce((a, b) => a + b.visits, 0);
  const topSites = [...sites.entries()]
    .sort((a, b) => b[1].visits - a[1].visits)
    .slice(0, 8)
    .map(([name, e]) => ({ name, url: e.url, pct: pct(e.visits, visitTotal), visits: e.visits }));
  const shotCounts = screenshotCounts(store, active, days[0], days[days.length - 1] + DAY_MS);
  const shotsTotal = [...shotCounts.values()].reduce((a, b) => a + b, 0);
  return {
    period,
    date_from: isoDate(days[0]),
    date_to: isoDate(days[days.length - 1]),
    total_users: active.length,
    online_users: active.filter((u) => u.online).length,
    total_work_hours: round1(work / 3600),
    avg_start: starts.length ? hm(avg(starts)) : "--:--",
    avg_end: ends.length ? hm(avg(ends)) : "--:--",
    productivity_pct: Math.round(pct(work, work + idle + breakLike)),
    productivity_by_group: [...perGroup.entries()].map(([name, g]) => {
      const all = g.work + g.idle + g.brk;
      return { name, work: pct(g.work, all), break_pct: pct(g.brk, all), idle: pct(g.idle, all) };
    }),
    activity_by_hour: hourUsers.map((n, h) => ({ hour: `${String(h).padStart(2, "0")}:00`, users: round1(n / days.length) })),
    top_apps: topApps,
    top_sites: topSites,
    attendance,
    breaks_data: breaks,
    trend: buckets
      .map((bk, k) => ({ day: bk.label, productivity: Math.round(pct(trendWork[k], trendAll[k])) }))
      .filter((p, i, list) => period !== "today" || p.productivity > 0 || list.slice(0, i).some((q) => q.productivity > 0)),
    screenshots_total: shotsTotal,
    // Every user of the scope, those without screenshots too (count 0).
    screenshots_by_user: active.map((u) => ({ name: nameOf(u), count: shotCounts.get(u.id) ?? 0 })).sort((a, b) => b.count - a.count),
  };
}

/**
 * The buckets of the productivity trend: each hour of today up to the hour under way (the hours
 * still to come have no figure yet; the answer starts at the first hour with work), or each day
 * of the week or month.
 */
function trendBuckets(period: Period, days: number[], now: number) {
  const hoursBegun = Math.floor((now - days[0]) / 3_600_000) + 1;
  return period === "today"
    ? Array.from({ length: Math.min(24, hoursBegun) }, (_, h) => ({
        label: `${String(h).padStart(2, "0")}:00`,
        day: days[0],
        from: h * 3600,
        to: (h + 1) * 3600,
      }))
    : days.map((d) => ({ label: isoDate(d).slice(5), day: d, from: 0, to: 86400 }));
}

/** Screenshots per user id of these users in [from, to), held and generated. */
function screenshotCounts(store: Store, users: MonitoredUser[], from: number, to: number): Map<string, number> {
  const ids = new Set(users.map((u) => u.id));
  const counts = store.source?.screenshotCounts(ids, from, to) ?? new Map<string, number>();
  for (const s of store.screenshots) {
    if (ids.has(s.user_id) && s.at >= from && s.at < to) counts.set(s.user_id, (counts.get(s.user_id) ?? 0) + 1);
  }
  return counts;
}

/** Count, bytes and distinct users of the screenshots since `since` (on one backend when given), held and generated. */
function screenshotTotals(store: Store, since: number, backend?: string) {
  const held = store.screenshots.filter((s) => s.at >= since && (!backend || s.storage_type === backend));
  const t = store.source?.screenshotTotals(since, backend) ?? { count: 0, bytes: 0, users: 0 };
  return {
    count: t.count + held.length,
    bytes: t.bytes + held.reduce((a, s) => a + s.size_bytes, 0),
    users: t.users + new Set(held.map((s: Screenshot) => s.user_id)).size,
  };
}

export function health(store: Store, now: number) {
  const shotsMb = screenshotTotals(store, -Infinity).bytes / 1048576;
  const used = store.systemUsedGb + shotsMb / 1024 + store.reports.reduce((a, r) => a + r.pdf.length, 0) / 1073741824;
  return {
    status: "healthy",
    version: store.updates.current_version,
    uptime_seconds: Math.floor((now - store.startedAt) / 1000),
    db_connected: true,
    online_agents: store.users.filter((u) => u.online && !u.dismissed).length,
    total_agents: store.users.filter((u) => !u.dismissed).length,
    disk_total_gb: store.diskTotalGb,
    disk_used_gb: round1(used),
    disk_free_gb: round1(store.diskTotalGb - used),
    screenshots_size_mb: round1(shotsMb),
    server_time: new Date(now).toISOString().slice(0, 19),
  };
}

export function forecast(store: Store, now: number) {
  const recent = screenshotTotals(store, now - 7 * DAY_MS);
  const all = screenshotTotals(store, -Infinity);
  return {
    last_7d_count: recent.count,
    last_7d_bytes: recent.bytes,
    last_7d_active_users: recent.users,
    active_agents: store.users.filter((u) => !u.dismissed && now - u.last_active < 7 * DAY_MS).length,
    retention_days: Number(store.settings.get("screenshot_retention_days")) || 30,
    profile: store.settings.get("screenshot_profile") ?? "balanced",
    total_bytes: all.bytes,
    total_count: all.count,
  };
}

export function storageUsage(store: Store, now: number) {
  const backend = store.storage.backend;
  const onBackend = screenshotTotals(store, -Infinity, backend);
  const used = onBackend.bytes;
  const recent = screenshotTotals(store, now - 7 * DAY_MS, backend);
  const growth = Math.round(recent.bytes / 7);
  const quota = store.storage.soft_quota_bytes;
  const total = backend === "local" ? store.diskTotalGb * 1073741824 : 0;
  return {
    backend,
    used_bytes: used,
    total_bytes: total,
    soft_quota_bytes: quota,
    daily_growth_bytes: growth,
    daily_growth_count: Math.round(recent.count / 7),
    object_count: onBackend.count,
    projection_30_days_bytes: used + growth * 30,
    projection_365_days_bytes: used + growth * 365,
    days_until_quota: quota > 0 && growth > 0 ? Math.max(0, Math.floor((quota - used) / growth)) : null,
  };
}
