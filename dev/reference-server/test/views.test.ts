import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { call, control, daysAgo, login, serverNowBound, startServer, today, type Running } from "./helpers.ts";

const isStamp = (t: unknown) => typeof t === "string" && /^\d{4}-\d\d-\d\d[T ]\d\d:\d\d:\d\d/.test(t);
/** The array of a list answer given either bare or wrapped under `key`. */
const rows = (json: any, key: string) => (Array.isArray(json) ? json : json[key]);

describe("the answers each view reads", () => {
  let s: Running;
  let token: string;
  const get = async (path: string) => {
    const a = await call(s, path, { token });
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
  });
  after(async () => {
    await s.stop();
  });

  const reads: [string, string, (j: any) => void][] = [
    [
      "header alerts",
      "/api/alerts?per_page=50",
      (j) => {
        const a = rows(j, "alerts");
        assert.ok(a.length > 0 && a.length <= 50);
        for (const x of a) {
          assert.ok(["info", "warning", "critical"].includes(x.severity));
          assert.ok(typeof x.id === "string" && typeof x.message === "string" && typeof x.read === "boolean" && isStamp(x.timestamp));
        }
      },
    ],
    [
      "dashboard health",
      "/api/health",
      (j) => {
        assert.ok(j.uptime_seconds > 0 && typeof j.version === "string" && typeof j.status === "string" && j.db_connected === true);
        assert.ok(j.disk_total_gb > j.disk_used_gb && j.screenshots_size_mb > 0);
      },
    ],
    [
      "dashboard users",
      "/api/users?per_page=500",
      (j) => {
        const u = rows(j, "users");
        assert.ok(u.length >= 30 && u.length <= 60);
        for (const x of u)
          for (const k of ["id", "system_name", "display_name", "hostname", "server_ip", "os_info", "client_version"])
            assert.equal(typeof x[k], "string", k);
        assert.ok(u.every((x: any) => typeof x.dismissed === "boolean" && isStamp(x.last_active)));
        assert.ok(
          u.some((x: any) => x.dismissed),
          "dismissed users are listed with their flag",
        );
      },
    ],
    [
      "dashboard events",
      "/api/logs",
      (j) => {
        for (const x of rows(j, "logs"))
          assert.ok(isStamp(x.timestamp) && typeof x.log_type === "string" && typeof x.user_name === "string");
      },
    ],
    [
      "timeline",
      `/api/monitoring/${daysAgo(1)}`,
      (j) => {
        assert.ok(j.groups.length >= 4);
        for (const g of j.groups) {
          // Only the group of users without one has no working hours.
          if (g.id === "unassigned") assert.ok(!("work_start" in g) && !("work_end" in g) && g.users.length > 0);
          else assert.ok(Number.isInteger(g.work_start) && g.work_end > g.work_start);
          for (const u of g.users) {
            assert.ok(typeof u.name === "string" && typeof u.online === "boolean" && Array.isArray(u.activities));
            for (const b of u.activities) assert.ok(b.start >= 0 && b.end <= 86400 && b.start < b.end && typeof b.block_type === "string");
            for (const v of u.sites) assert.match(v.timestamp, /^\d\d:\d\d:\d\d$/);
          }
        }
      },
    ],
    [
      "analytics of today: the trend ends with the hour under way",
      "/api/analytics?period=today",
      (j) => {
        const hourNow = `${new Date(serverNowBound()).toISOString().slice(11, 13)}:00`;
        assert.ok(
          j.trend.every((p: any) => p.day <= hourNow),
          JSON.stringify(j.trend.map((p: any) => p.day)),
        );
        if (j.total_work_hours > 0) assert.ok(j.trend.length > 0, "a day with work has a trend");
      },
    ],
    [
      "analytics",
      "/api/analytics?period=week&group=Sales+Team",
      (j) => {
        assert.deepEqual(
          j.productivity_by_group.map((g: any) => g.name),
          ["Sales Team"],
        );
        assert.ok(j.total_users > 0 && j.total_work_hours > 0 && /^\d\d:\d\d$/.test(j.avg_start));
        assert.equal(j.activity_by_hour.length, 24);
        assert.equal(j.trend.length, 7);
        for (const k of ["top_apps", "top_sites", "attendance", "breaks_data", "screenshots_by_user"]) assert.ok(j[k].length > 0, k);
        assert.ok(j.screenshots_total > 0);
      },
    ],
    [
      "screenshots",
      `/api/screenshots?page=2&per_page=25&date_from=${daysAgo(3)}&date_to=${daysAgo(1)}`,
      (j) => {
        assert.ok(j.total > 25 && j.screenshots.length === 25);
        for (const x of j.screenshots) {
          assert.ok(x.timestamp >= daysAgo(3) && x.timestamp < today);
          assert.ok(["local", "s3"].includes(x.storage_type) && typeof x.app_name === "string");
        }
      },
    ],
    [
      "keylog",
      `/api/keylogs?page=1&per_page=25&search=invoice`,
      (j) => {
        const k = rows(j, "keylogs");
        assert.ok(k.length > 0 && k.every((x: any) => /invoice/i.test(x.text + x.app_name + x.window_title + x.user_name)));
      },
    ],
    [
      "file transfers",
      "/api/filetransfers?page=1&per_page=25&action=usb_connect",
      (j) => {
        const t = rows(j, "transfers");
        assert.ok(t.length > 0 && t.every((x: any) => x.action === "usb_connect" && typeof x.blocked === "boolean"));
      },
    ],
    ["activity log", "/api/logs?per_page=500", (j) => assert.equal(rows(j, "logs").length, 500)],
    [
      "users with dismissed",
      "/api/users?per_page=500&include_dismissed=true",
      (j) => {
        assert.ok(rows(j, "users").some((u: any) => u.dismissed));
      },
    ],
    [
      "groups",
      "/api/groups",
      (j) => {
        assert.ok(Array.isArray(j) && j.length >= 4 && j.length <= 5);
        for (const g of j) assert.ok(g.work_days.length === 7 && Array.isArray(g.users) && Number.isInteger(g.online_count));
      },
    ],
    [
      "policies",
      "/api/policies",
      (j) => {
        assert.deepEqual([...new Set(j.map((p: any) => p.rule_type))].sort(), [
          "allow_app",
          "allow_site",
          "block_app",
          "block_site",
          "time_limit",
        ]);
      },
    ],
    ["reports", "/api/reports", (j) => assert.ok(j.length > 0 && j.every((r: any) => r.period_start <= r.period_end))],
    [
      "settings",
      "/api/settings",
      (j) => {
        const keys = j.settings.map((p: any) => p.key);
        for (const k of ["log_retention_days", "screenshot_profile", "inactivity_statuses", "disk_threshold"])
          assert.ok(keys.includes(k), k);
        assert.ok(!keys.includes("client_auth_key"), "the agents' key is never read back");
      },
    ],
    ["update status", "/api/updates/server/status", (j) => assert.equal(typeof j.auto_update_enabled, "boolean")],
    [
      "storage",
      "/api/settings/screenshot-storage",
      (j) => assert.ok(j.backend === "local" && j.has_secret === false && !("s3_secret_access_key" in j)),
    ],
    ["storage usage", "/api/settings/storage-usage", (j) => assert.ok(j.used_bytes > 0 && j.daily_growth_bytes > 0)],
    ["forecast", "/api/screenshots/forecast", (j) => assert.ok(j.last_7d_count > 0 && j.total_count >= j.last_7d_count)],
    [
      "admins",
      "/api/admins",
      (j) =>
        assert.deepEqual(
          j.map((a: any) => a.role),
          ["super", "limited"],
        ),
    ],
    ["assistant statuses", "/api/settings/inactivity-statuses", (j) => assert.ok(j.statuses.every((x: any) => x.id && x.name))],
  ];
  for (const [name, path, check] of reads) {
    test(`${name}: ${path}`, async () => check(await get(path)));
  }

  test("timelines hold activity for each of the last 35 days that is a working day", async () => {
    for (let n = 0; n < 35; n++) {
      const day = daysAgo(n);
      const j = await get(`/api/monitoring/${day}`);
      const blocks = j.groups.flatMap((g: any) => g.users.flatMap((u: any) => u.activities));
      const weekday = new Date(`${day}T00:00:00Z`).getUTCDay();
      if (n > 0 && weekday >= 1 && weekday <= 5) assert.ok(blocks.length > 100, day);
    }
  });

  test("every file-transfer action occurs", async () => {
    for (const action of [
      "clipboard",
      "clipboard_copy",
      "clipboard_paste",
      "usb_connect",
      "usb_disconnect",
      "usb_copy",
      "upload",
      "download",
      "browser_download",
    ]) {
      assert.ok((await get(`/api/filetransfers?per_page=1&action=${action}`)).total > 0, action);
    }
  });

  test("the log uses the console's known message forms", async () => {
    const messages: string[] = [];
    for (let page = 1; ; page++) {
      const part = rows(await get(`/api/logs?per_page=1000&page=${page}`), "logs");
      if (part.length === 0) break;
      messages.push(...part.map((l: any) => l.message));
    }
    const forms = [
      /^Admin logged in$/,
      /^Recovery key used$/,
      /^Recovery key regenerated$/,
      /^Agent disconnected \(no heartbeat\)$/,
      /^Agent .+ went offline$/,
      /^Agent registered from .+ \(.+\)$/,
      /^Created admin [0-9a-f-]+ \(role: \w+\)$/,
      /^Updated admin [0-9a-f-]+$/,
      /^Deleted admin [0-9a-f-]+$/,
      /^Password reset for admin [0-9a-f-]+ via recovery key$/,
      /^Screenshots DISABLED for user [0-9a-f-]+$/,
      /^Screenshots ENABLED for user [0-9a-f-]+$/,
      /^Policy created: .+$/,
      /^Batch received: \d+ records from .+$/,
      /^.+ downloaded .+ \(.+\) from .+$/,
    ];
    for (const f of forms)
      assert.ok(
        messages.some((m) => f.test(m)),
        String(f),
      );
  });

  test("the screenshots group filter matches a group's id, not its name", async () => {
    const [group] = await get("/api/groups");
    const members = new Set(
      rows(await get(`/api/users?per_page=500&include_dismissed=true&group_id=${group.id}`), "users").map((u: any) => u.id),
    );
    const byId = await get(`/api/screenshots?per_page=500&group_id=${group.id}`);
    assert.ok(byId.total > 0 && byId.screenshots.every((x: any) => members.has(x.user_id)));
    assert.ok(byId.total < (await get("/api/screenshots?per_page=1")).total);
    const byName = await get(`/api/screenshots?per_page=1&group_id=${encodeURIComponent(group.name)}`);
    assert.equal(byName.total, 0);
  });

  test("screenshot images are distinct JPEGs in two sizes", async () => {
    const list = (await get("/api/screenshots?page=1&per_page=2")).screenshots;
    const bodies = [];
    for (const path of [
      `/api/screenshots/${list[0].id}/image`,
      `/api/screenshots/${list[0].id}/image?size=thumb`,
      `/api/screenshots/${list[1].id}/image`,
    ]) {
      const a = await call(s, path, { token });
      assert.equal(a.headers["content-type"], "image/jpeg");
      assert.deepEqual([...a.raw.subarray(0, 3)], [0xff, 0xd8, 0xff]);
      bodies.push(a.raw);
    }
    assert.ok(bodies[1].length < bodies[0].length);
    assert.ok(!bodies[0].equals(bodies[2]));
    assert.equal((await call(s, "/api/screenshots/nope/image", { token })).status, 404);
  });

  test("users: rename, move, dismiss and restore persist", async () => {
    const groups = await get("/api/groups");
    const user = rows(await get("/api/users?per_page=500"), "users")[3];
    await post("/api/users/update", { id: user.id, display_name: "Renamed Person", group_id: groups[1].id });
    await post("/api/users/dismiss", { id: user.id, dismissed: true });
    let all = rows(await get("/api/users?per_page=500&include_dismissed=true"), "users");
    let u = all.find((x: any) => x.id === user.id);
    assert.ok(u.display_name === "Renamed Person" && u.group_id === groups[1].id && u.dismissed);
    assert.equal(rows(await get("/api/users?per_page=500"), "users").find((x: any) => x.id === user.id).dismissed, true);
    assert.ok(
      !rows(await get("/api/users?per_page=500&include_dismissed=false"), "users").some((x: any) => x.id === user.id),
      "left out on request",
    );
    await post("/api/users/dismiss", { id: user.id, dismissed: false });
    await post("/api/users/update", { id: user.id, display_name: "Renamed Person", group_id: "" });
    all = rows(await get("/api/users?per_page=500&include_dismissed=true"), "users");
    u = all.find((x: any) => x.id === user.id);
    assert.ok(!u.dismissed && u.group_id === null);
    assert.equal((await call(s, "/api/users/update", { token, body: { id: "missing", display_name: "x", group_id: "" } })).status, 404);
  });

  test("groups: create with members, update, delete unassigns", async () => {
    const users = rows(await get("/api/users?per_page=500"), "users")
      .slice(0, 2)
      .map((u: any) => u.id);
    const body = {
      name: "Night Shift",
      work_start: 79200,
      work_end: 86400,
      work_days: [true, true, true, true, false, false, false],
      user_ids: users,
    };
    const { id } = await post("/api/groups/create", body);
    let g = (await get("/api/groups")).find((x: any) => x.id === id);
    assert.deepEqual(g.users.map((u: any) => u.id).sort(), [...users].sort());
    await post("/api/groups/update", { ...body, id, name: "Late Shift", user_ids: [users[0]] });
    g = (await get("/api/groups")).find((x: any) => x.id === id);
    assert.ok(g.name === "Late Shift" && g.users.length === 1);
    await post("/api/groups/delete", { id });
    assert.ok(!(await get("/api/groups")).some((x: any) => x.id === id));
    const bad = await call(s, "/api/groups/create", { token, body: { ...body, work_days: [true] } });
    assert.equal(bad.status, 400);
  });

  test("policies: create, partial update, delete", async () => {
    const { id } = await post("/api/policies/create", {
      name: "Limit games",
      rule_type: "time_limit",
      target: "Steam",
      limit_minutes: 45,
      group_ids: [],
    });
    await post("/api/policies/update", { id, enabled: false });
    let p = (await get("/api/policies")).find((x: any) => x.id === id);
    assert.ok(p.enabled === false && p.limit_minutes === 45 && p.name === "Limit games");
    await post("/api/policies/update", { id, name: "Limit games!", target: "Steam, Epic", limit_minutes: null, group_ids: [] });
    p = (await get("/api/policies")).find((x: any) => x.id === id);
    assert.ok(p.rule_type === "time_limit" && p.limit_minutes === null && p.enabled === false);
    await post("/api/policies/delete", { id });
    assert.ok(!(await get("/api/policies")).some((x: any) => x.id === id));
  });

  test("reports: generate, download a PDF, delete", async () => {
    const groups = await get("/api/groups");
    const made = await post("/api/reports/generate", {
      report_type: "file_movement",
      scope: "group",
      target: groups[0].id,
      date_from: daysAgo(7),
      date_to: today,
      locale: "es",
    });
    const list = await get("/api/reports");
    assert.equal(list[0].id, made.id);
    const pdf = await call(s, `/api/reports/${made.id}/download`, { token });
    assert.equal(pdf.headers["content-type"], "application/pdf");
    assert.equal(pdf.raw.subarray(0, 5).toString(), "%PDF-");
    assert.match(pdf.raw.subarray(-7).toString(), /%%EOF/);
    await post("/api/reports/delete", { id: made.id });
    assert.equal((await call(s, `/api/reports/${made.id}/download`, { token })).status, 404);
    const bad = await call(s, "/api/reports/generate", {
      token,
      body: { report_type: "time_usage", scope: "company", target: "all", date_from: today, date_to: daysAgo(2), locale: "en" },
    });
    assert.equal(bad.status, 400);
  });

  test("settings: statuses saved reach /api/auth/me; the agent key is stored but not shown", async () => {
    const statuses = [{ id: "call", label: "On a call", color: "#78B8F2" }];
    await post("/api/settings", {
      settings: [
        { key: "inactivity_statuses", value: JSON.stringify(statuses) },
        { key: "disk_threshold", value: "85" },
      ],
    });
    await post("/api/settings", { settings: [{ key: "client_auth_key", value: "K".repeat(32) }] });
    assert.equal((await control(s, "GET", "/client-auth-key")).json.client_auth_key, "K".repeat(32));
    assert.deepEqual((await get("/api/auth/me")).statuses, statuses);
    const pairs = (await get("/api/settings")).settings;
    assert.equal(pairs.find((p: any) => p.key === "disk_threshold").value, "85");
    const bad = await call(s, "/api/settings", { token, body: { settings: [{ key: "inactivity_statuses", value: '[{"id":1}]' }] } });
    assert.equal(bad.status, 400);
  });

  test("storage: the secret is kept when sent empty; the test checks the form", async () => {
    const form = {
      backend: "s3",
      s3_endpoint: "https://s3.example.test",
      s3_region: "us-east-1",
      s3_bucket: "b",
      s3_access_key_id: "AKIA1",
      s3_secret_access_key: "secret",
      s3_path_prefix: "",
      s3_force_path_style: true,
      s3_use_ssl: true,
      serving_mode: "proxy",
      soft_quota_bytes: 5368709120,
    };
    await post("/api/settings/screenshot-storage", form);
    await post("/api/settings/screenshot-storage", { ...form, s3_secret_access_key: "" });
    const cfg = await get("/api/settings/screenshot-storage");
    assert.ok(cfg.has_secret && cfg.backend === "s3" && cfg.soft_quota_bytes === 5368709120);
    const ok = await post("/api/settings/screenshot-storage/test", { ...form, s3_secret_access_key: "" });
    assert.ok(ok.list_ok && ok.write_ok && ok.delete_ok);
    const bad = await post("/api/settings/screenshot-storage/test", { ...form, s3_bucket: "" });
    assert.ok(!bad.list_ok && bad.list_error !== "");
    const usage = await get("/api/settings/storage-usage");
    assert.ok(usage.backend === "s3" && usage.soft_quota_bytes === 5368709120);
    await post("/api/settings/screenshot-storage", { ...form, backend: "local" });
  });

  test("server updates: check now installs when auto-update is on", async () => {
    await post("/api/updates/server/set-auto", { enabled: false });
    assert.equal((await post("/api/updates/server/check-now", {})).outcome, "disabled");
    await post("/api/updates/server/set-auto", { enabled: true });
    const r = await post("/api/updates/server/check-now", {});
    assert.equal(r.outcome, "installing");
    assert.equal((await post("/api/updates/server/check-now", {})).outcome, "up_to_date");
    assert.equal((await get("/api/health")).version, r.detail);
  });

  test("agents: screenshot switch and alert clearing", async () => {
    const user = rows(await get("/api/users?per_page=500&include_dismissed=true"), "users")[0];
    await post("/api/users/toggle-screenshots", { id: user.id, disabled: true });
    const again = rows(await get("/api/users?per_page=500&include_dismissed=true"), "users")[0];
    assert.equal(again.screenshots_disabled, true);
    await post("/api/alerts/read", {});
    assert.ok(rows(await get("/api/alerts?per_page=50"), "alerts").every((a: any) => a.read));
    const del = await call(s, "/api/alerts", { token, method: "DELETE" });
    assert.equal(del.status, 200);
    assert.equal(rows(await get("/api/alerts"), "alerts").length, 0);
  });

  test("the list-form switch gives bare or wrapped lists", async () => {
    await control(s, "POST", "/list-form", { form: "bare" });
    assert.ok(Array.isArray(await get("/api/users?per_page=500")));
    assert.ok(Array.isArray(await get("/api/keylogs?page=1&per_page=25")));
    await control(s, "POST", "/list-form", { form: "wrapped" });
    assert.ok(Array.isArray((await get("/api/alerts?per_page=50")).alerts));
    assert.ok(Array.isArray((await get("/api/users?per_page=500&include_dismissed=true")).users));
    await control(s, "POST", "/list-form", { form: "mixed" });
  });
});
