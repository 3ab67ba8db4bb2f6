// Recorded data: day timelines, analytics, screenshots, keystrokes, file transfers, the log, alerts, health.

import type { App } from "../app.ts";
import { analytics, forecast, health, type Period } from "../analytics.ts";
import { installedHealth, isInstalled } from "../installation.ts";
import { HttpError, pageOf, paging, type BinaryReply, type Ctx, type Router } from "../http.ts";
import { screenshotJpeg } from "../images.ts";
import type { Alert, Keylog, LogEntry, MonitoredUser, Screenshot, Store, Transfer } from "../model.ts";
import type { Kind, RowQuery } from "../generated/rows.ts";
import { scaledGroups } from "../scale.ts";
import { DAY_MS, hms, parseIsoDay, stampSpace, stampT, stampZ } from "../time.ts";

/** date_from / date_to (both inclusive, YYYY-MM-DD) as a [from, to) range in ms. */
function dateRange(q: URLSearchParams): { from: number; to: number } {
  const day = (key: string) => {
    const v = q.get(key);
    if (!v) return null;
    const ms = parseIsoDay(v);
    if (ms === null) throw new HttpError(400, `"${key}" must be a date YYYY-MM-DD`);
    return ms;
  };
  const from = day("date_from");
  const to = day("date_to");
  return { from: from ?? -Infinity, to: to === null ? Infinity : to + DAY_MS };
}

const ALL_TIME = { from: -Infinity, to: Infinity };
const nameOf = (u: MonitoredUser | undefined) => (u ? u.display_name || u.system_name : "Unknown");
const has = (hay: string, needle: string) => hay.toLowerCase().includes(needle);
/** Whether a user's display or system name holds a search text, asked once per user and request. */
function namesHolding(store: Store, search: string): (userId: string) => boolean {
  const known = new Map<string, boolean>();
  return (userId) => {
    let hit = known.get(userId);
    if (hit === undefined) {
      const u = store.user(userId);
      hit = has(nameOf(u), search) || has(u?.system_name ?? "", search);
      known.set(userId, hit);
    }
    return hit;
  };
}

export function dataRoutes(router: Router, app: App): void {
  const { store } = app;
  const visibleIds = (ctx: Ctx) => new Set(app.visibleUsers(ctx.admin).map((u) => u.id));

  /**
   * A page of a list: the held rows first (a generated deployment holds only those recorded
   * while the server runs, newer than all of its own), then the generated rows the query asks for.
   */
  const listed = <T>(kind: Kind, held: T[], p: { page: number; perPage: number }, query: () => RowQuery) => {
    if (!app.generated) return { items: pageOf(held, p), total: held.length };
    const offset = (p.page - 1) * p.perPage;
    const first = held.slice(offset, offset + p.perPage);
    const more = app.generated.page<T>(kind, query(), Math.max(0, offset - held.length), p.perPage - first.length);
    return { items: [...first, ...more.rows], total: held.length + more.total };
  };
  /**
   * The generated rows of these users in a date range whose filtered member (application,
   * action, log type or severity) is `facet` when given, tested further by `keep` when given.
   */
  const generatedQuery =
    (users: MonitoredUser[], range: { from: number; to: number }, keep: RowQuery["keep"], facet: string | null = null) =>
    () =>
      app.generated!.query(users, range.from, range.to, keep, facet);

  router.add("GET", "/api/health", async () => ({ ...health(store, app.now()), ...(await installedHealth()) }), { public: isInstalled() });

  router.add(
    "GET",
    "/api/monitoring/:date",
    (ctx) => {
      const day = parseIsoDay(ctx.params.date);
      if (day === null) throw new HttpError(400, "Date must be YYYY-MM-DD");
      const users = app.visibleUsers(ctx.admin).filter((u) => !u.dismissed);
      // Each user's row is made as the answer is written, so that a generated deployment's
      // whole day (tens of thousands of users) is never held at once.
      const row = (u: MonitoredUser) => ({
        toJSON() {
          const d = store.userDay(day, u.id);
          return {
            id: u.id,
            name: nameOf(u),
            hostname: u.hostname,
            online: u.online,
            activities: d?.blocks ?? [],
            sites: (d?.sites ?? [])
              .slice()
              .sort((a, b) => a.at - b.at)
              .map((s) => ({ host: s.host, url: s.url, timestamp: hms(s.at) })),
          };
        },
      });
      const shown = store.groups.filter((g) => app.seesGroup(ctx.admin, g.id));
      if (app.scale) return { date: ctx.params.date, groups: scaledGroups(shown, app.scale, day, app.now()) };
      const groups: Record<string, unknown>[] = shown.map((g) => ({
        id: g.id,
        name: g.name,
        work_start: g.work_start,
        work_end: g.work_end,
        work_days: g.work_days,
        users: users.filter((u) => u.group_id === g.id).map(row),
      }));
      // Users without a group come last, in a group that has no working hours of its own.
      const loose = users.filter((u) => !store.group(u.group_id));
      if (loose.length > 0) groups.push({ id: "unassigned", name: "Unassigned", users: loose.map(row) });
      return { date: ctx.params.date, groups };
    },
    { pages: ["monitoring"] },
  );

  router.add(
    "GET",
    "/api/analytics",
    (ctx) => {
      const period = (ctx.query.get("period") ?? "today") as Period;
      if (!["today", "week", "month"].includes(period)) throw new HttpError(400, `"period" must be today, week or month`);
      const group = ctx.query.get("group");
      const users = app.visibleUsers(ctx.admin).filter((u) => {
        if (!group || group === "all") return true;
        const g = store.group(u.group_id);
        return g ? g.name === group || g.id === group : group === "Unassigned";
      });
      return analytics(store, users, period, app.now());
    },
    { pages: ["analytics"] },
  );

  const screenshotRows = (ctx: Ctx) => {
    app.require(ctx.admin, "screenshots.view");
    const q = ctx.query;
    const ids = visibleIds(ctx);
    const range = dateRange(q);
    const { from, to } = range;
    const userId = q.get("user_id");
    // A group's id, as "group_id" means everywhere else.
    const groupId = q.get("group_id");
    const appName = q.get("app");
    const title = q.get("title");
    const search = (q.get("search") ?? "").trim().toLowerCase();
    const named = namesHolding(store, search);
    const keep = (s: Screenshot) => {
      if (!ids.has(s.user_id) || s.at < from || s.at >= to) return false;
      if (userId && s.user_id !== userId) return false;
      if (appName && s.app_name !== appName) return false;
      if (title && s.window_title !== title) return false;
      const u = store.user(s.user_id);
      if (groupId && u?.group_id !== groupId) return false;
      if (search && !named(s.user_id) && !has(s.app_name, search) && !has(s.window_title, search)) return false;
      return true;
    };
    const users = app.visibleUsers(ctx.admin).filter((u) => (!userId || u.id === userId) && (!groupId || u.group_id === groupId));
    return { held: store.screenshots.filter(keep), query: generatedQuery(users, range, title || search ? keep : null, appName) };
  };

  router.add(
    "GET",
    "/api/screenshots",
    (ctx) => {
      const { held, query } = screenshotRows(ctx);
      const p = paging(ctx.query, 25, 500);
      const { items, total } = listed("screenshots", held, p, query);
      return {
        screenshots: items.map((s) => {
          const u = store.user(s.user_id);
          return {
            id: s.id,
            user_id: s.user_id,
            user_name: nameOf(u),
            hostname: u?.hostname ?? "",
            timestamp: stampZ(s.at),
            app_name: s.app_name,
            window_title: s.window_title,
            storage_type: s.storage_type,
            size_bytes: s.size_bytes,
          };
        }),
        total,
        page: p.page,
        per_page: p.perPage,
      };
    },
    { pages: ["screenshots"] },
  );

  router.add("GET", "/api/screenshots/forecast", () => forecast(store, app.now()), { pages: ["settings"] });

  router.add(
    "GET",
    "/api/screenshots/:id/image",
    (ctx): BinaryReply => {
      app.require(ctx.admin, "screenshots.view");
      const shot =
        store.screenshots.find((s) => s.id === ctx.params.id) ?? app.generated?.rows.byId<Screenshot>("screenshots", ctx.params.id);
      if (!shot || !visibleIds(ctx).has(shot.user_id)) throw new HttpError(404, "Screenshot not found");
      return { kind: "binary", contentType: "image/jpeg", body: screenshotJpeg(shot, ctx.query.get("size") === "thumb") };
    },
    { pages: ["screenshots"] },
  );

  router.add(
    "GET",
    "/api/keylogs",
    (ctx) => {
      app.require(ctx.admin, "keylog.view");
      const q = ctx.query;
      const ids = visibleIds(ctx);
      const range = dateRange(q);
      const { from, to } = range;
      const userId = q.get("user_id");
      const search = (q.get("search") ?? "").trim().toLowerCase();
      const keep = (k: Keylog) => {
        if (!ids.has(k.user_id) || k.at < from || k.at >= to || (userId && k.user_id !== userId)) return false;
        const u = store.user(k.user_id);
        return !search || has(k.text, search) || has(k.app_name, search) || has(k.window_title, search) || has(nameOf(u), search);
      };
      const users = app.visibleUsers(ctx.admin).filter((u) => !userId || u.id === userId);
      const p = paging(q, 25, 500);
      const { items: rows, total } = listed("keylogs", store.keylogs.filter(keep), p, generatedQuery(users, range, search ? keep : null));
      const items = rows.map((k) => {
        const u = store.user(k.user_id);
        return {
          id: k.id,
          user_id: k.user_id,
          user_name: nameOf(u),
          hostname: u?.hostname ?? "",
          app_name: k.app_name,
          window_title: k.window_title,
          timestamp: stampT(k.at),
          text: k.text,
        };
      });
      return app.list("keylogs", items, { total, page: p.page, per_page: p.perPage }, "wrapped");
    },
    { pages: ["keylogger"] },
  );

  router.add(
    "GET",
    "/api/filetransfers",
    (ctx) => {
      app.require(ctx.admin, "filetransfer.view");
      const q = ctx.query;
      const ids = visibleIds(ctx);
      const range = dateRange(q);
      const { from, to } = range;
      const action = q.get("action");
      const userId = q.get("user_id");
      const anyAction = !action || action === "all";
      const keep = (t: Transfer) =>
        ids.has(t.user_id) && t.at >= from && t.at < to && (anyAction || t.action === action) && (!userId || t.user_id === userId);
      const users = app.visibleUsers(ctx.admin).filter((u) => !userId || u.id === userId);
      const p = paging(q, 25, 500);
      const { items: rows, total } = listed(
        "transfers",
        store.transfers.filter(keep),
        p,
        generatedQuery(users, range, null, anyAction ? null : action),
      );
      const items = rows.map((t) => ({
        id: t.id,
        user_id: t.user_id,
        user_name: nameOf(store.user(t.user_id)),
        action: t.action,
        source_app: t.source_app,
        dest_app: t.dest_app,
        file_name: t.file_name,
        file_size: t.file_size,
        content_preview: t.content_preview,
        blocked: t.blocked,
        timestamp: stampSpace(t.at),
      }));
      return app.list("transfers", items, { total, page: p.page, per_page: p.perPage }, "wrapped");
    },
    { pages: ["files"] },
  );

  router.add(
    "GET",
    "/api/logs",
    (ctx) => {
      const type = ctx.query.get("log_type");
      const keep = (l: LogEntry) => !type || l.log_type === type;
      const p = paging(ctx.query, 100, 1000);
      const { items: rows, total } = listed("logs", store.logs.filter(keep), p, generatedQuery(store.users, ALL_TIME, null, type));
      const items = rows.map((l) => ({
        id: l.id,
        timestamp: stampZ(l.at),
        log_type: l.log_type,
        user_name: l.user_name,
        message: l.message,
      }));
      return app.list("logs", items, { total, page: p.page, per_page: p.perPage }, "wrapped");
    },
    { pages: ["dashboard", "activitylog"] },
  );

  router.add("GET", "/api/alerts", (ctx) => {
    const severity = ctx.query.get("severity");
    const keep = (a: Alert) => !severity || severity === "all" || a.severity === severity;
    const p = paging(ctx.query, 50, 500);
    const query = generatedQuery(store.users, ALL_TIME, null, severity && severity !== "all" ? severity : null);
    const { items: rows, total } = listed("alerts", store.alerts.filter(keep), p, query);
    const items = rows.map((a) => ({
      id: a.id,
      severity: a.severity,
      alert_type: a.alert_type,
      message: a.message,
      timestamp: stampSpace(a.at),
      read: a.read,
      user_id: a.user_id,
    }));
    const unread = store.alerts.filter((a) => keep(a) && !a.read).length + (app.generated?.unreadAlerts(query()) ?? 0);
    return app.list("alerts", items, { total, unread }, "bare");
  });

  router.add("POST", "/api/alerts/read", () => {
    let updated = app.generated?.markAlertsRead(store.users) ?? 0;
    for (const a of store.alerts) {
      if (!a.read) updated++;
      a.read = true;
    }
    return { ok: true, updated };
  });

  router.add("DELETE", "/api/alerts", (ctx) => {
    app.require(ctx.admin, "alerts.clear");
    const deleted = store.alerts.length + (app.generated?.clearAlerts(store.users) ?? 0);
    store.alerts = [];
    return { ok: true, deleted };
  });
}
