// Settings, screenshot storage, server updates, reports and the emergency wipe.

import { randomUUID } from "node:crypto";
import type { App } from "../app.ts";
import { storageUsage } from "../analytics.ts";
import { bool, HttpError, int, str, type BinaryReply, type Router } from "../http.ts";
import type { Report, StorageConfig } from "../model.ts";
import { makeReport, REPORT_TYPES, SCOPES } from "../reports.ts";
import { DAY_MS, parseIsoDay, stampSpace, stampT } from "../time.ts";
import { statusesOf } from "./auth.ts";

const SETTING_KEYS = [
  "log_retention_days",
  "screenshot_retention_days",
  "auto_cleanup",
  "screenshot_storage",
  "screenshot_profile",
  "collection_interval",
  "batch_interval",
  "batch_size",
  "screenshot_interval",
  "inactivity_timeout",
  "alert_disconnect",
  "alert_disk",
  "disk_threshold",
  "inactivity_statuses",
  "client_auth_key",
];
/** Written by the console but never read back: the agents' shared secret. */
const WRITE_ONLY_SETTINGS = new Set(["client_auth_key"]);
const BACKENDS = ["local", "s3"];
const LOCALES = ["en", "es", "uk"];

function checkStatuses(text: string): void {
  let list: unknown;
  try {
    list = JSON.parse(text);
  } catch {
    throw new HttpError(400, "inactivity_statuses must be JSON");
  }
  const ok =
    Array.isArray(list) &&
    list.length <= 12 &&
    list.every(
      (s) =>
        typeof s === "object" &&
        s !== null &&
        typeof s.id === "string" &&
        typeof s.label === "string" &&
        typeof s.color === "string" &&
        /^#[0-9A-Fa-f]{6}$/.test(s.color),
    );
  if (!ok) throw new HttpError(400, 'inactivity_statuses must be a list of {id, label, color "#RRGGBB"}');
}

function reportJson(r: Report) {
  return {
    id: r.id,
    name: r.name,
    report_type: r.report_type,
    scope: r.scope,
    target: r.target,
    period_start: r.period_start,
    period_end: r.period_end,
    created_at: stampT(r.created_at),
    locale: r.locale,
    size_bytes: r.pdf.length,
    status: "ready",
  };
}

export function systemRoutes(router: Router, app: App): void {
  const { store } = app;

  // "screenshot_storage" is the storage configuration's backend itself, not a copy of it,
  // so the general settings and the storage endpoints always name the same backend.
  const settingValue = (key: string) => (key === "screenshot_storage" ? store.storage.backend : store.settings.get(key));
  const setSetting = (key: string, value: string) => {
    if (key === "screenshot_storage") store.storage.backend = value as StorageConfig["backend"];
    else store.settings.set(key, value);
  };

  router.add(
    "GET",
    "/api/settings",
    () => ({
      settings: SETTING_KEYS.filter((k) => !WRITE_ONLY_SETTINGS.has(k)).map((key) => ({ key, value: settingValue(key) ?? "" })),
    }),
    { pages: ["settings"] },
  );

  router.add("POST", "/api/settings", (ctx) => {
    app.require(ctx.admin, "settings.edit");
    const list = ctx.body.settings;
    if (!Array.isArray(list) || list.length > 100) throw new HttpError(400, `"settings" must be a list of {key, value}`);
    const pairs = list.map((p) => {
      if (typeof p !== "object" || p === null) throw new HttpError(400, "Each setting must be {key, value}");
      const key = str(p, "key");
      const value = str(p, "value", { max: 20_000 });
      if (!SETTING_KEYS.includes(key)) throw new HttpError(400, `Unknown setting "${key}"`);
      if (key === "inactivity_statuses") checkStatuses(value);
      if (key === "screenshot_storage" && !BACKENDS.includes(value))
        throw new HttpError(400, `"screenshot_storage" must be "local" or "s3"`);
      return [key, value] as const;
    });
    const changed = pairs.filter(([k, v]) => settingValue(k) !== v).map(([k]) => k);
    pairs.forEach(([k, v]) => setSetting(k, v));
    if (changed.length > 0) app.log("config", ctx.admin.username, `Settings updated: ${changed.join(", ")}`);
    return { ok: true, updated: changed.length };
  });

  router.add(
    "GET",
    "/api/settings/inactivity-statuses",
    () => ({
      statuses: statusesOf(app).map((s) => ({ id: s.id, name: s.label, label: s.label, color: s.color })),
    }),
    { pages: ["settings", "monitoring"] },
  );

  router.add(
    "GET",
    "/api/settings/screenshot-storage",
    () => {
      const { s3_secret_access_key, ...rest } = store.storage;
      return { ...rest, has_secret: s3_secret_access_key !== "" };
    },
    { pages: ["settings"] },
  );

  // The console sends every member, for the test as for the save; an empty secret keeps the saved one.
  const storageBody = (b: Record<string, unknown>): StorageConfig => {
    const backend = str(b, "backend");
    if (backend !== "local" && backend !== "s3") throw new HttpError(400, `"backend" must be "local" or "s3"`);
    const mode = str(b, "serving_mode");
    if (mode !== "presigned" && mode !== "proxy") throw new HttpError(400, `"serving_mode" must be "presigned" or "proxy"`);
    const secret = str(b, "s3_secret_access_key", { max: 512 });
    return {
      backend,
      serving_mode: mode,
      s3_endpoint: str(b, "s3_endpoint", { max: 512 }),
      s3_region: str(b, "s3_region", { max: 64 }),
      s3_bucket: str(b, "s3_bucket", { max: 255 }),
      s3_access_key_id: str(b, "s3_access_key_id", { max: 256 }),
      s3_secret_access_key: secret || store.storage.s3_secret_access_key,
      s3_path_prefix: str(b, "s3_path_prefix", { max: 512 }),
      s3_force_path_style: bool(b, "s3_force_path_style"),
      s3_use_ssl: bool(b, "s3_use_ssl"),
      soft_quota_bytes: int(b, "soft_quota_bytes", 0, Number.MAX_SAFE_INTEGER),
    };
  };

  router.add("POST", "/api/settings/screenshot-storage", (ctx) => {
    app.require(ctx.admin, "settings.edit");
    store.storage = storageBody(ctx.body);
    app.log("config", ctx.admin.username, "Settings updated: screenshot storage");
    return { ok: true };
  });

  // The object store is never contacted: the check judges the form the way a real store would answer it.
  router.add("POST", "/api/settings/screenshot-storage/test", (ctx) => {
    app.require(ctx.admin, "settings.edit");
    const c = storageBody(ctx.body);
    const problem =
      c.backend === "local"
        ? ""
        : !/^https?:\/\/[^\s/]+/.test(c.s3_endpoint)
          ? "endpoint URL is missing or invalid"
          : !c.s3_bucket
            ? "bucket name is required"
            : !c.s3_access_key_id || !c.s3_secret_access_key
              ? "AccessDenied: credentials are missing"
              : "";
    const ok = problem === "";
    return {
      ok,
      list_ok: ok,
      list_error: problem,
      write_ok: ok,
      write_error: problem,
      delete_ok: ok,
      delete_error: problem,
    };
  });

  router.add("GET", "/api/settings/storage-usage", () => storageUsage(store, app.now()), { pages: ["settings"] });

  const updateStatus = () => ({
    ...store.updates,
    last_check: store.updates.last_check ? stampT(store.updates.last_check) : "",
  });
  router.add("GET", "/api/updates/server/status", updateStatus, { pages: ["settings"] });
  router.add("POST", "/api/updates/server/set-auto", (ctx) => {
    app.require(ctx.admin, "settings.edit");
    store.updates.auto_update_enabled = bool(ctx.body, "enabled");
    return { ok: true, ...updateStatus() };
  });
  router.add("POST", "/api/updates/server/check-now", (ctx) => {
    app.require(ctx.admin, "settings.edit");
    const u = store.updates;
    u.last_check = app.now();
    if (u.latest_version === "") {
      u.last_status = "No server build in manifest";
      return { outcome: "no_target", detail: "" };
    }
    if (u.latest_version === u.current_version) {
      u.last_status = "Up to date";
      return { outcome: "up_to_date", detail: u.current_version };
    }
    if (!u.auto_update_enabled) {
      u.last_status = `v${u.latest_version} available, auto-update off`;
      return { outcome: "disabled", detail: u.latest_version };
    }
    u.last_status = `Updated from v${u.current_version} to v${u.latest_version}`;
    u.current_version = u.latest_version;
    app.log("system", "updater", u.last_status);
    return { outcome: "installing", detail: u.latest_version };
  });

  router.add("GET", "/api/reports", () => store.reports.map(reportJson), { pages: ["reports"] });

  router.add("POST", "/api/reports/generate", (ctx) => {
    app.require(ctx.admin, "reports.generate");
    const b = ctx.body;
    const reportType = str(b, "report_type");
    const scope = str(b, "scope");
    const target = str(b, "target", { nonEmpty: true, max: 200 });
    if (!(REPORT_TYPES as readonly string[]).includes(reportType))
      throw new HttpError(400, `"report_type" must be one of ${REPORT_TYPES.join(", ")}`);
    if (!(SCOPES as readonly string[]).includes(scope)) throw new HttpError(400, `"scope" must be one of ${SCOPES.join(", ")}`);
    if (scope === "company" && target !== "all") throw new HttpError(400, `"target" must be "all" for the company scope`);
    if (scope === "group" && !store.group(target)) throw new HttpError(404, "Group not found");
    if (scope === "user" && !store.user(target)) throw new HttpError(404, "User not found");
    const from = parseIsoDay(str(b, "date_from"));
    const to = parseIsoDay(str(b, "date_to"));
    if (from === null || to === null) throw new HttpError(400, "Dates must be YYYY-MM-DD");
    if (from > to) throw new HttpError(400, "date_from is after date_to");
    if ((to - from) / DAY_MS > 366) throw new HttpError(400, "The period may span at most 366 days");
    const locale = str(b, "locale");
    if (!LOCALES.includes(locale)) throw new HttpError(400, `"locale" must be one of ${LOCALES.join(", ")}`);
    const report = makeReport(store, { report_type: reportType, scope, target, from, to, locale }, randomUUID(), app.now());
    store.reports.unshift(report);
    return { ok: true, id: report.id, report: reportJson(report) };
  });

  router.add(
    "GET",
    "/api/reports/:id/download",
    (ctx): BinaryReply => {
      app.require(ctx.admin, "reports.download");
      const r = store.reports.find((x) => x.id === ctx.params.id);
      if (!r) throw new HttpError(404, "Report not found");
      return {
        kind: "binary",
        contentType: "application/pdf",
        body: r.pdf,
        headers: { "Content-Disposition": `attachment; filename="report-${r.id.slice(0, 8)}.pdf"` },
      };
    },
    { pages: ["reports"] },
  );

  router.add("POST", "/api/reports/delete", (ctx) => {
    app.require(ctx.admin, "reports.generate");
    const id = str(ctx.body, "id");
    if (!store.reports.some((r) => r.id === id)) throw new HttpError(404, "Report not found");
    store.reports = store.reports.filter((r) => r.id !== id);
    return { ok: true };
  });

  router.add("POST", "/api/system/wipe", (ctx) => {
    app.requireSuper(ctx.admin);
    if (!app.sessions.checkRecoveryKey(str(ctx.body, "recovery_key").trim())) throw new HttpError(400, "Invalid recovery key");
    const shots = store.screenshots.length + (store.source?.screenshotTotals(-Infinity).count ?? 0);
    const filesDeleted = shots * 2 + store.reports.length;
    Object.assign(store, {
      users: [],
      groups: [],
      policies: [],
      reports: [],
      alerts: [],
      logs: [],
      screenshots: [],
      keylogs: [],
      transfers: [],
      days: new Map(),
      source: null,
    });
    app.generated = null;
    app.log("system", ctx.admin.username, "EMERGENCY WIPE executed");
    return { ok: true, files_deleted: filesDeleted, wiped_at: stampSpace(app.now()) };
  });
}
