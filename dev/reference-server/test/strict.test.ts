// What a real server insists on and what it never makes up: strict request
// bodies, one storage backend, no future records, no invented schedules,
// page access for limited admins, the scale switch and the rarer data shapes.

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { call, control, daysAgo, LIMITED_PASSWORD, login, serverNowBound, startServer, today, type Running } from "./helpers.ts";
import { Store, type Admin } from "../src/model.ts";
import { seedStore } from "../src/seed.ts";

/** Milliseconds of a server timestamp in any of its three UTC spellings. */
const msOf = (t: string) => Date.parse(`${t.slice(0, 19).replace(" ", "T")}Z`);
const rows = (json: any, key: string) => (Array.isArray(json) ? json : json[key]);

describe("a strict server", () => {
  let s: Running;
  let token: string;
  let groups: any[];
  let users: any[];
  const get = async (path: string, t = token) => {
    const a = await call(s, path, { token: t });
    assert.equal(a.status, 200, `${path}: ${a.raw}`);
    return a.json;
  };
  const post = async (path: string, body: unknown) => {
    const a = await call(s, path, { token, body });
    assert.equal(a.status, 200, `${path}: ${a.raw}`);
    return a.json;
  };
  before(async () => {
    s = await startServer();
    token = (await login(s)).token;
    groups = await get("/api/groups");
    users = rows(await get("/api/users?per_page=500&include_dismissed=false"), "users");
  });
  after(async () => {
    await s.stop();
  });

  const storageForm = {
    backend: "local",
    s3_endpoint: "",
    s3_region: "us-east-1",
    s3_bucket: "",
    s3_access_key_id: "",
    s3_secret_access_key: "",
    s3_path_prefix: "",
    s3_force_path_style: true,
    s3_use_ssl: true,
    serving_mode: "presigned",
    soft_quota_bytes: 0,
  };
  const without = (body: Record<string, unknown>, key: string) => Object.fromEntries(Object.entries(body).filter(([k]) => k !== key));

  test("requests that are not what the console sends answer 400 with the error text", async () => {
    const user = users[0];
    const report = { report_type: "time_status", scope: "company", target: "all", date_from: daysAgo(7), date_to: today, locale: "en" };
    const group = { name: "G", work_start: 0, work_end: 3600, work_days: [true, true, true, true, true, false, false], user_ids: [] };
    const policy = { name: "P", rule_type: "block_app", target: "x", limit_minutes: null, group_ids: [] };
    const cases: [string, string, { body?: unknown; raw?: { text: string; contentType: string } }, string][] = [
      [
        "plain-text content type",
        "/api/alerts/read",
        { raw: { text: "{}", contentType: "text/plain" } },
        "Content-Type must be application/json",
      ],
      ["no content type", "/api/alerts/read", { raw: { text: "{}", contentType: "" } }, "Content-Type must be application/json"],
      ["body not JSON", "/api/alerts/read", { raw: { text: "{nope", contentType: "application/json" } }, "Request body is not valid JSON"],
      ["empty body", "/api/alerts/read", { raw: { text: "", contentType: "application/json" } }, "Request body is not valid JSON"],
      ["array body", "/api/alerts/read", { body: [] }, "Request body must be a JSON object"],
      ["report without target", "/api/reports/generate", { body: without(report, "target") }, `"target" is required`],
      ["report without locale", "/api/reports/generate", { body: without(report, "locale") }, `"locale" is required`],
      [
        "report with an unknown locale",
        "/api/reports/generate",
        { body: { ...report, locale: "de" } },
        `"locale" must be one of en, es, uk`,
      ],
      ["user edit without group_id", "/api/users/update", { body: { id: user.id, display_name: "X" } }, `"group_id" is required`],
      ["user edit without display_name", "/api/users/update", { body: { id: user.id, group_id: "" } }, `"display_name" is required`],
      ["dismissal without the flag", "/api/users/dismiss", { body: { id: user.id } }, `"dismissed" is required`],
      ["group without members", "/api/groups/create", { body: without(group, "user_ids") }, `"user_ids" is required`],
      ["group without work_end", "/api/groups/create", { body: without(group, "work_end") }, `"work_end" is required`],
      ["policy without limit_minutes", "/api/policies/create", { body: without(policy, "limit_minutes") }, `"limit_minutes" is required`],
      [
        "storage without the quota",
        "/api/settings/screenshot-storage",
        { body: without(storageForm, "soft_quota_bytes") },
        `"soft_quota_bytes" is required`,
      ],
      [
        "storage test without the secret",
        "/api/settings/screenshot-storage/test",
        { body: without(storageForm, "s3_secret_access_key") },
        `"s3_secret_access_key" is required`,
      ],
      [
        "admin without permissions",
        "/api/admins/create",
        { body: { username: "", password: "long-enough-1", role: "super" } },
        `"permissions" is required`,
      ],
      [
        "admin without username",
        "/api/admins/create",
        { body: { password: "long-enough-1", role: "super", permissions: {} } },
        `"username" is required`,
      ],
      ["sign-in without the user name", "/api/auth/login", { body: { password: "whatever-1" } }, `"os_username" is required`],
      ["auto-update without enabled", "/api/updates/server/set-auto", { body: {} }, `"enabled" is required`],
      [
        "unknown storage backend in the settings",
        "/api/settings",
        { body: { settings: [{ key: "screenshot_storage", value: "ftp" }] } },
        `"screenshot_storage" must be "local" or "s3"`,
      ],
    ];
    for (const [name, path, o, error] of cases) {
      const a = await call(s, path, { token, ...o });
      assert.equal(a.status, 400, `${name}: ${a.raw}`);
      assert.deepEqual(a.json, { error }, name);
    }
    const policyId = (await get("/api/policies"))[0].id;
    const partial = await call(s, "/api/policies/update", { token, body: { id: policyId, name: "P" } });
    assert.deepEqual([partial.status, partial.json], [400, { error: `"target" is required` }]);
    const again = rows(await get("/api/users?per_page=500"), "users").find((u: any) => u.id === user.id);
    assert.deepEqual([again.display_name, again.group_id], [user.display_name, user.group_id], "a refused edit changes nothing");
  });

  test("the general settings and the storage endpoints name the same backend", async () => {
    const backends = async () => [
      (await get("/api/settings")).settings.find((p: any) => p.key === "screenshot_storage").value,
      (await get("/api/settings/screenshot-storage")).backend,
      (await get("/api/settings/storage-usage")).backend,
    ];
    await post("/api/settings", { settings: [{ key: "screenshot_storage", value: "s3" }] });
    assert.deepEqual(await backends(), ["s3", "s3", "s3"]);
    await post("/api/settings/screenshot-storage", storageForm);
    assert.deepEqual(await backends(), ["local", "local", "local"]);
  });

  test("nothing seeded is dated after the present", async () => {
    const lists: [string, string, string][] = [
      ["/api/screenshots?per_page=500", "screenshots", "timestamp"],
      ["/api/keylogs?per_page=500", "keylogs", "timestamp"],
      ["/api/filetransfers?per_page=500", "transfers", "timestamp"],
      ["/api/logs?per_page=1000", "logs", "timestamp"],
      ["/api/alerts?per_page=500", "alerts", "timestamp"],
      ["/api/users?per_page=500", "users", "last_active"],
      ["/api/reports", "reports", "created_at"],
      ["/api/policies", "policies", "created_at"],
      ["/api/groups", "groups", "updated_at"],
    ];
    const stamps: [string, string][] = [];
    for (const [path, key, field] of lists) {
      for (const r of rows(await get(path), key)) stamps.push([path, r[field]]);
    }
    const timeline = await get(`/api/monitoring/${today}`);
    const upTo = serverNowBound();
    for (const [path, t] of stamps) assert.ok(msOf(t) <= upTo, `${path}: ${t} is in the future`);
    const nowSec = (upTo - Date.parse(`${today}T00:00:00Z`)) / 1000;
    for (const u of timeline.groups.flatMap((g: any) => g.users)) {
      for (const b of u.activities) assert.ok(b.end <= nowSec, `${u.name}: block ends at ${b.end}`);
    }
  });

  test("whatever the hour of the start, an alert is left unread", () => {
    // Starts at which a day's USB chain runs past the present: its alert was the
    // newest until the records after the start were dropped.
    const admin = { id: "a", username: "admin", role: "super" } as Admin;
    for (const start of ["2026-12-14T12:00:00Z", "2026-12-14T14:40:00Z", "2026-12-15T09:00:00Z"]) {
      const store = new Store();
      seedStore(store, Date.parse(start), [admin]);
      assert.ok(
        store.alerts.some((alert) => !alert.read),
        `started at ${start}`,
      );
    }
  });

  test("the timeline holds the deployment's groups only; users without one come in a group without hours", async () => {
    const timeline = await get(`/api/monitoring/${daysAgo(1)}`);
    const byId = new Map(groups.map((g) => [g.id, g]));
    for (const g of timeline.groups) {
      const known = byId.get(g.id);
      if (known) {
        assert.deepEqual([g.name, g.work_start, g.work_end, g.work_days], [known.name, known.work_start, known.work_end, known.work_days]);
      } else {
        assert.equal(g.id, "unassigned", `invented group ${g.id}`);
        assert.deepEqual(
          ["work_start", "work_end", "work_days"].filter((k) => k in g),
          [],
          "no invented schedule",
        );
        const loose = users
          .filter((u) => u.group_id === null)
          .map((u) => u.id)
          .sort();
        assert.deepEqual(g.users.map((u: any) => u.id).sort(), loose);
      }
    }
    assert.equal(timeline.groups.at(-1).id, "unassigned");
  });

  test("a group update keeps the dismissed members that the console does not list", async () => {
    const [a, b] = users.filter((u) => u.group_id === null).map((u) => u.id);
    const body = {
      name: "Keepers",
      work_start: 3600,
      work_end: 7200,
      work_days: [true, true, true, true, true, false, false],
      user_ids: [a, b],
    };
    const { id } = await post("/api/groups/create", body);
    await post("/api/users/dismiss", { id: b, dismissed: true });
    const listed = (await get("/api/groups")).find((g: any) => g.id === id).users.map((u: any) => u.id);
    assert.deepEqual(listed, [a], "the group lists only members that are not dismissed");
    await post("/api/groups/update", { ...body, id, user_ids: listed });
    const groupOf = async (userId: string) =>
      rows(await get("/api/users?per_page=500"), "users").find((u: any) => u.id === userId).group_id;
    assert.equal(await groupOf(b), id);
    await post("/api/groups/update", { ...body, id, user_ids: [] });
    assert.deepEqual([await groupOf(a), await groupOf(b)], [null, id], "only listed, not dismissed members leave");
    await post("/api/groups/delete", { id });
    assert.equal(await groupOf(b), null, "deleting the group unassigns everyone");
    await post("/api/users/dismiss", { id: b, dismissed: false });
  });

  test("a limited admin gets 403 for the data of pages outside its policy", async () => {
    const auditor = (await login(s, LIMITED_PASSWORD)).token;
    const shot = (await get("/api/screenshots?per_page=1")).screenshots[0].id;
    const cases: [string, number][] = [
      ["/api/auth/me", 200],
      ["/api/alerts?per_page=50", 200],
      ["/api/health", 200],
      ["/api/users?per_page=500", 200],
      ["/api/groups", 200],
      ["/api/reports", 200],
      ["/api/logs", 403],
      [`/api/monitoring/${today}`, 403],
      ["/api/analytics?period=week", 403],
      ["/api/screenshots", 403],
      [`/api/screenshots/${shot}/image`, 403],
      ["/api/screenshots/forecast", 403],
      ["/api/keylogs", 403],
      ["/api/filetransfers", 403],
      ["/api/policies", 403],
      ["/api/settings", 403],
      ["/api/settings/inactivity-statuses", 403],
      ["/api/settings/screenshot-storage", 403],
      ["/api/settings/storage-usage", 403],
      ["/api/updates/server/status", 403],
      ["/api/admins", 403],
    ];
    for (const [path, status] of cases) {
      const a = await call(s, path, { token: auditor });
      assert.equal(a.status, status, path);
      if (status === 403) assert.equal(typeof a.json.error, "string", path);
    }
    assert.deepEqual((await call(s, "/api/logs", { token: auditor })).json, { error: "You do not have access to this page" });
    // The assistant's page opens no data of its own: its tools read only what the admin's other pages open.
    const permissions = { pages: { ai: true }, groups: { mode: "all", list: [] }, excluded_users: [], actions: {} };
    await post("/api/admins/create", { username: "asker", password: "assistant-only", role: "limited", permissions });
    const asker = (await login(s, "assistant-only")).token;
    for (const path of ["/api/logs", `/api/monitoring/${today}`, "/api/settings", "/api/analytics", "/api/users?per_page=200"]) {
      assert.equal((await call(s, path, { token: asker })).status, 403, path);
    }
    assert.equal((await call(s, "/api/policies", { token: asker })).status, 403);
  });

  test("the scale switch answers a large generated day and leaves the seeded one otherwise", async () => {
    await control(s, "POST", "/scale", { users: 40, blocks: 9 });
    const big = await get(`/api/monitoring/${daysAgo(1)}`);
    const people = big.groups.flatMap((g: any) => g.users);
    assert.equal(people.length, 40);
    for (const u of people) {
      assert.equal(u.activities.length, 9);
      let last = 0;
      for (const b of u.activities) {
        assert.ok(b.start >= last && b.start < b.end && b.end <= 86400, `${u.name}: ${b.start}-${b.end}`);
        last = b.end;
      }
    }
    assert.deepEqual(big, await get(`/api/monitoring/${daysAgo(1)}`), "the same day is the same");
    assert.equal((await control(s, "POST", "/scale", { users: 5000, blocks: 500 })).status, 400);
    await control(s, "POST", "/scale/reset");
    const seeded = (await get(`/api/monitoring/${daysAgo(1)}`)).groups.flatMap((g: any) => g.users);
    assert.deepEqual(seeded.map((u: any) => u.id).sort(), users.map((u) => u.id).sort());
  });

  test("rarer shapes are present: s3 and untitled screenshots this week, unnamed users, zero screenshot counts, every severity", async () => {
    // A week, not today alone: today may be a day off or have only just begun.
    const shots: any[] = [];
    for (let n = 0; n < 7; n++) {
      const day = daysAgo(n);
      shots.push(...(await get(`/api/screenshots?per_page=500&date_from=${day}&date_to=${day}`)).screenshots);
    }
    assert.ok(
      shots.some((x: any) => x.storage_type === "s3"),
      "an s3 screenshot this week",
    );
    assert.ok(
      shots.some((x: any) => x.window_title === ""),
      "a screenshot without a window title this week",
    );
    assert.ok(
      users.some((u) => u.display_name === ""),
      "a user without a display name",
    );
    const support = groups.find((g) => g.name === "Customer Support").name;
    const counts = (await get(`/api/analytics?period=week&group=${encodeURIComponent(support)}`)).screenshots_by_user;
    assert.ok(counts.some((e: any) => e.count === 0) && counts.some((e: any) => e.count > 0), "zero and non-zero counts");
    const severities = new Set(rows(await get("/api/alerts?per_page=50"), "alerts").map((a: any) => a.severity));
    assert.deepEqual([...severities].sort(), ["critical", "info", "warning"]);
  });

  test("an update status without a latest version; check-now then finds no target", async () => {
    await control(s, "POST", "/server-update", { latest_version: "" });
    assert.equal((await get("/api/updates/server/status")).latest_version, "");
    assert.deepEqual(await post("/api/updates/server/check-now", {}), { outcome: "no_target", detail: "" });
    await control(s, "POST", "/server-update", { latest_version: "2.4.2" });
  });
});
