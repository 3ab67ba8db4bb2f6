// A generated deployment (--users N): every endpoint agrees on who exists and where they
// belong, lists page through generated rows exactly once in time order, filters narrow
// them, and the same request gives the same bytes.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createServer, get as httpGet } from "node:http";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { PART, writeText } from "../src/server.ts";
import { call, control, daysAgo, login, runToExit, startServer, today, type Running } from "./helpers.ts";

const N = 250;
const PACKAGE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const rows = (json: any, key: string) => (Array.isArray(json) ? json : json[key]);
/** How many days ago the latest Monday to Friday before today was: a day every group works. */
const WORKDAY = (() => {
  for (let n = 1; ; n++) if (new Date(`${daysAgo(n)}T00:00:00Z`).getUTCDay() % 6 !== 0) return n;
})();

describe(`a generated deployment of ${N} users`, () => {
  let s: Running;
  let token: string;
  let users: any[];
  const get = async (path: string) => {
    const a = await call(s, path, { token });
    assert.equal(a.status, 200, `${path}: ${a.raw}`);
    return a.json;
  };
  /** Every row of a list, page after page, with the totals each page reported. */
  const all = async (path: string, key: string, perPage: number) => {
    const out: any[] = [];
    const totals = new Set<number>();
    for (let page = 1; ; page++) {
      const j = await get(`${path}${path.includes("?") ? "&" : "?"}per_page=${perPage}&page=${page}`);
      if (!Array.isArray(j)) totals.add(j.total);
      out.push(...rows(j, key));
      if (rows(j, key).length < perPage) break;
    }
    // A bare list (alerts) carries no total.
    assert.ok(totals.size <= 1, `${path}: one total on every page`);
    if (totals.size === 1) assert.equal(out.length, [...totals][0], `${path}: the pages hold the total`);
    assert.equal(new Set(out.map((r) => r.id)).size, out.length, `${path}: no row twice`);
    if (out.length > 0 && "timestamp" in out[0]) {
      const times = out.map((r) => Date.parse(r.timestamp.replace(" ", "T") + (/Z$/.test(r.timestamp) ? "" : "Z")));
      assert.ok(
        times.every((t, i) => i === 0 || t <= times[i - 1]),
        `${path}: newest first`,
      );
    }
    return out;
  };

  before(async () => {
    s = await startServer(["--users", String(N)]);
    token = (await login(s)).token;
    users = await all("/api/users", "users", 100);
  });
  after(async () => {
    await s.stop();
  });

  test("users, groups, presence, the timeline, analytics and health agree on who exists and where", async () => {
    assert.equal(users.length, N);
    const active = users.filter((u) => !u.dismissed);
    const groups = await get("/api/groups");
    assert.ok(groups.length >= 2 && groups.length <= 4, "groups of about a hundred");
    for (const g of groups) {
      assert.deepEqual(
        g.users.map((m: any) => m.id).sort(),
        active
          .filter((u) => u.group_id === g.id)
          .map((u) => u.id)
          .sort(),
        g.name,
      );
      assert.equal(g.online_count, active.filter((u) => u.group_id === g.id && u.online).length);
    }
    const day = await get(`/api/monitoring/${today}`);
    const byId = new Map(users.map((u) => [u.id, u]));
    const shown = day.groups.flatMap((g: any) => g.users.map((u: any) => ({ ...u, group: g.id })));
    assert.deepEqual(shown.map((u: any) => u.id).sort(), active.map((u) => u.id).sort());
    for (const u of shown) {
      assert.equal(u.group, byId.get(u.id).group_id ?? "unassigned");
      assert.equal(u.online, byId.get(u.id).online);
      // An online user's last block of today reaches its last activity: the present.
      const last = u.activities.at(-1);
      if (u.online)
        assert.ok(last && Date.parse(`${today}T00:00:00Z`) + last.end * 1000 >= Date.parse(byId.get(u.id).last_active + "Z") - 1000);
    }
    assert.ok(day.groups.some((g: any) => g.id === "unassigned"));
    const a = await get("/api/analytics?period=today");
    assert.equal(a.total_users, active.length);
    assert.equal(a.online_users, active.filter((u) => u.online).length);
    const g0 = groups[0];
    const ga = await get(`/api/analytics?period=week&group=${g0.id}`);
    assert.deepEqual(ga.screenshots_by_user.map((e: any) => e.name).sort(), g0.users.map((m: any) => m.name).sort());
    const h = await get("/api/health");
    assert.equal(h.total_agents, active.length);
    assert.equal(h.online_agents, active.filter((u) => u.online).length);
  });

  test("a past working day holds about sixty blocks a user, without gaps, inside the day", async () => {
    const day = await get(`/api/monitoring/${daysAgo(WORKDAY)}`);
    const people = day.groups.flatMap((g: any) => g.users).filter((u: any) => u.activities.length > 0);
    assert.ok(people.length > N / 2, "most users worked");
    const counts = people.map((u: any) => u.activities.length);
    const mean = counts.reduce((x: number, y: number) => x + y, 0) / counts.length;
    assert.ok(mean >= 45 && mean <= 80, `mean ${mean}`);
    for (const u of people) {
      u.activities.forEach((b: any, i: number) => {
        assert.ok(b.start < b.end && b.start >= 0 && b.end <= 86400, u.name);
        if (i > 0) assert.equal(b.start, u.activities[i - 1].end, `${u.name}: no gap`);
      });
    }
  });

  test("screenshots of a day: every row once, per user as many as the day's list holds, at least 20 each", async () => {
    const day = daysAgo(WORKDAY);
    const shots = await all(`/api/screenshots?date_from=${day}&date_to=${day}`, "screenshots", 500);
    assert.ok(shots.every((x) => x.timestamp.startsWith(day)));
    const perUser = new Map<string, number>();
    shots.forEach((x) => perUser.set(x.user_id, (perUser.get(x.user_id) ?? 0) + 1));
    assert.ok(
      [...perUser.values()].every((n) => n >= 20),
      "at least 20 a user who worked",
    );
    const one = shots[0].user_id;
    const mine = await all(`/api/screenshots?date_from=${day}&date_to=${day}&user_id=${one}`, "screenshots", 7);
    assert.deepEqual(
      mine,
      shots.filter((x) => x.user_id === one),
      "one user's rows are the day's rows of that user",
    );
    const analytics = await get("/api/analytics?period=week");
    const week = `/api/screenshots?date_from=${daysAgo(6)}&date_to=${today}&per_page=1`;
    let dismissed = 0;
    for (const u of users.filter((x) => x.dismissed)) dismissed += (await get(`${week}&user_id=${u.id}`)).total;
    assert.equal(analytics.screenshots_total, (await get(week)).total - dismissed, "analytics counts the screenshots the list holds");
  });

  test("filters narrow the generated rows: group, application, date range, action, log type, severity", async () => {
    const groups = await get("/api/groups");
    const g = groups[1];
    const members = new Set(users.filter((u) => u.group_id === g.id).map((u) => u.id));
    const from = daysAgo(WORKDAY + 1);
    const to = daysAgo(WORKDAY);
    const shots = await all(`/api/screenshots?group_id=${g.id}&date_from=${from}&date_to=${to}`, "screenshots", 500);
    assert.ok(shots.length > 0 && shots.every((x) => members.has(x.user_id) && x.timestamp >= from && x.timestamp < daysAgo(WORKDAY - 1)));
    const appName = shots[0].app_name;
    const byApp = await all(
      `/api/screenshots?group_id=${g.id}&date_from=${from}&date_to=${to}&app=${encodeURIComponent(appName)}`,
      "screenshots",
      100,
    );
    assert.equal(byApp.length, shots.filter((x) => x.app_name === appName).length);
    // A text search finds the rows whose user, application or window title holds it, and only those.
    const holds = (x: any, needle: string) =>
      [x.user_name, x.app_name, x.window_title].some((t) => t.toLowerCase().includes(needle)) ||
      users.find((u) => u.id === x.user_id).system_name.includes(needle);
    const day = await all(`/api/screenshots?date_from=${to}&date_to=${to}`, "screenshots", 500);
    for (const needle of ["inbox", users[17].system_name, "excel"]) {
      const found = await all(`/api/screenshots?date_from=${to}&date_to=${to}&search=${encodeURIComponent(needle)}`, "screenshots", 500);
      assert.ok(found.length > 0, needle);
      assert.deepEqual(
        found,
        day.filter((x) => holds(x, needle)),
        needle,
      );
    }
    const title = day.find((x) => x.window_title !== "").window_title;
    assert.deepEqual(
      await all(`/api/screenshots?date_from=${to}&date_to=${to}&title=${encodeURIComponent(title)}`, "screenshots", 500),
      day.filter((x) => x.window_title === title),
    );
    const typed = await all(`/api/keylogs?date_from=${to}&date_to=${to}`, "keylogs", 500);
    const invoice = await all(`/api/keylogs?date_from=${to}&date_to=${to}&search=invoice`, "keylogs", 500);
    assert.ok(invoice.length > 0);
    assert.deepEqual(
      invoice,
      typed.filter((k) => [k.text, k.app_name, k.window_title, k.user_name].some((t) => t.toLowerCase().includes("invoice"))),
    );
    const transfers = await all(`/api/filetransfers?date_from=${from}&date_to=${to}`, "transfers", 500);
    const usb = await all(`/api/filetransfers?date_from=${from}&date_to=${to}&action=usb_copy`, "transfers", 500);
    assert.ok(usb.length > 0 && usb.every((t) => t.action === "usb_copy"));
    assert.equal(usb.length, transfers.filter((t) => t.action === "usb_copy").length);
    const keylogs = await all(`/api/keylogs?date_from=${to}&date_to=${to}`, "keylogs", 500);
    assert.ok(keylogs.length > 0 && keylogs.every((k) => k.timestamp.startsWith(to)));
    const connects = await get("/api/logs?log_type=connect&per_page=1000");
    assert.ok(connects.logs.length > 0 && connects.logs.every((l: any) => l.log_type === "connect"));
    const critical = await all("/api/alerts?severity=critical", "alerts", 500);
    assert.ok(critical.length > 0 && critical.every((x) => x.severity === "critical"));
  });

  test("a user search keeps the users whose name or hostname holds the text, in the list's order", async () => {
    const holds = (u: any, text: string) =>
      [u.display_name, u.system_name, u.hostname].some((t: string) => t.toLowerCase().includes(text.trim().toLowerCase()));
    const group = users.find((u) => u.group_id !== null).group_id;
    const cases: [what: string, query: string, text: string, within: (u: any) => boolean][] = [
      ["a hostname in lower case", "", users[42].hostname.toLowerCase(), () => true],
      ["a display name in capitals, with spaces around", "", `  ${users[7].display_name.toUpperCase()} `, () => true],
      ["a system name's start", "", users[120].system_name.slice(0, 4), () => true],
      ["a hostname's number shared by several", "", "-pc-001", () => true],
      ["nobody", "", "no such person", () => true],
      [
        "within a group, without the dismissed",
        `&group_id=${group}&include_dismissed=false`,
        "-pc-00",
        (u) => u.group_id === group && !u.dismissed,
      ],
    ];
    for (const [what, query, text, within] of cases) {
      const j = await get(`/api/users?per_page=500${query}&search=${encodeURIComponent(text)}`);
      const expected = users.filter((u) => within(u) && holds(u, text));
      assert.deepEqual(
        j.users.map((u: any) => u.id),
        expected.map((u) => u.id),
        what,
      );
      assert.equal(j.total, expected.length, what);
    }
    assert.equal((await get(`/api/users?search=${encodeURIComponent(users[42].hostname)}`)).users.length, 1, "a hostname is one user's");
    const absent = await call(s, "/api/users?per_page=500", { token });
    for (const empty of ["", "%20%20"]) {
      assert.deepEqual(
        (await call(s, `/api/users?per_page=500&search=${empty}`, { token })).raw,
        absent.raw,
        `search=${empty} is no search`,
      );
    }
  });

  test("a user list's limit answers its first users in place of a page; an unreadable limit is refused", async () => {
    const matching = users.filter((u) => u.hostname.toLowerCase().includes("-pc-001"));
    assert.ok(matching.length > 3);
    const cases: [limit: string, count: number][] = [
      ["3", 3],
      ["1", 1],
      [String(matching.length + 5), matching.length],
    ];
    for (const [limit, count] of cases) {
      // page and per_page give way to the limit.
      const j = await get(`/api/users?search=-pc-001&page=3&per_page=2&limit=${limit}`);
      assert.deepEqual(
        j.users.map((u: any) => u.id),
        matching.slice(0, count).map((u) => u.id),
        `limit ${limit}`,
      );
      assert.deepEqual([j.total, j.page, j.per_page], [matching.length, 1, Number(limit)], `limit ${limit}`);
    }
    const capped = await get("/api/users?limit=100000");
    assert.deepEqual([capped.users.length, capped.per_page], [N, 500]);
    assert.equal((await get("/api/users?include_dismissed=true&limit=2")).length, 2, "include_dismissed=true keeps the bare form");
    for (const limit of ["0", "-1", "abc", "2.5", ""]) {
      const a = await call(s, `/api/users?limit=${limit}`, { token });
      assert.deepEqual([a.status, a.json], [400, { error: `"limit" must be a whole number of at least 1` }], `limit=${limit}`);
    }
  });

  test("the same request gives the same bytes; a generated screenshot has its image; a made-up id has none", async () => {
    const paths = [
      `/api/screenshots?date_from=${daysAgo(WORKDAY)}&date_to=${daysAgo(WORKDAY)}&page=3`,
      `/api/monitoring/${daysAgo(WORKDAY)}`,
      "/api/analytics?period=month",
      "/api/keylogs?page=2",
      "/api/filetransfers?page=5",
      "/api/logs?page=7",
      "/api/alerts",
    ];
    for (const p of paths) assert.deepEqual((await call(s, p, { token })).raw, (await call(s, p, { token })).raw, p);
    const shot = (await get(`/api/screenshots?date_from=${daysAgo(WORKDAY)}&date_to=${daysAgo(WORKDAY)}&per_page=1`)).screenshots[0];
    const image = await call(s, `/api/screenshots/${shot.id}/image?size=thumb`, { token });
    assert.equal(image.status, 200);
    assert.equal(image.headers["content-type"], "image/jpeg");
    const forged = shot.id.slice(0, -1) + (shot.id.endsWith("0") ? "1" : "0");
    assert.equal((await call(s, `/api/screenshots/${forged}/image`, { token })).status, 404);
  });

  test("page sizes are capped", async () => {
    for (const [path, key, cap] of [
      ["/api/screenshots", "screenshots", 500],
      ["/api/logs", "logs", 1000],
      ["/api/users", "users", 500],
    ] as const) {
      const j = await get(`${path}?per_page=100000`);
      assert.equal(j.per_page, cap, path);
      assert.ok(rows(j, key).length <= cap);
    }
  });

  test("a limited admin's teams and excluded users narrow the generated rows; a moved user's rows follow the group", async () => {
    const groups = await get("/api/groups");
    const [g, other] = groups;
    const members = users.filter((u) => u.group_id === g.id);
    const excluded = members[3].id;
    const pages = { screenshots: true, monitoring: true, keylogger: true };
    const actions = { "screenshots.view": true, "keylog.view": true };
    const permissions = { pages, groups: { mode: "whitelist", list: [g.id] }, excluded_users: [excluded], actions };
    const made = await call(s, "/api/admins/create", {
      token,
      body: { username: "teamlead", password: "team-lead-pass", role: "limited", permissions },
    });
    assert.equal(made.status, 200, String(made.raw));
    const lead = (await login(s, "team-lead-pass")).token;
    const as = async (path: string) => (await call(s, path, { token: lead })).json;
    const day = daysAgo(WORKDAY);
    const range = `date_from=${day}&date_to=${day}`;
    const seen = new Set(members.filter((u) => u.id !== excluded).map((u) => u.id));
    const shots = [];
    for (let page = 1; ; page++) {
      const j = await as(`/api/screenshots?${range}&per_page=500&page=${page}`);
      shots.push(...j.screenshots);
      if (j.screenshots.length < 500) break;
    }
    assert.ok(shots.length > 0 && shots.every((x) => seen.has(x.user_id)));
    const whole = (await get(`/api/screenshots?${range}&group_id=${g.id}&per_page=1`)).total;
    const theirs = (await get(`/api/screenshots?${range}&user_id=${excluded}&per_page=1`)).total;
    assert.equal(shots.length, whole - theirs);
    assert.equal((await as(`/api/keylogs?${range}&user_id=${excluded}`)).total, 0);
    assert.deepEqual(
      (await as(`/api/monitoring/${day}`)).groups.map((x: any) => x.id),
      [g.id],
    );
    const elsewhere = (await get(`/api/screenshots?${range}&group_id=${other.id}&per_page=1`)).screenshots[0];
    assert.equal((await call(s, `/api/screenshots/${elsewhere.id}/image`, { token: lead })).status, 404);

    // Moving a user to another group moves its rows and its timeline row there.
    const mover = members[5];
    const before = (await get(`/api/screenshots?${range}&group_id=${other.id}&per_page=1`)).total;
    const moved = (await get(`/api/screenshots?${range}&user_id=${mover.id}&per_page=1`)).total;
    const answer = await call(s, "/api/users/update", {
      token,
      body: { id: mover.id, display_name: mover.display_name, group_id: other.id },
    });
    assert.equal(answer.status, 200);
    try {
      assert.equal((await get(`/api/screenshots?${range}&group_id=${other.id}&per_page=1`)).total, before + moved);
      const timeline = await get(`/api/monitoring/${day}`);
      assert.ok(timeline.groups.find((x: any) => x.id === other.id).users.some((u: any) => u.id === mover.id));
      assert.ok(!timeline.groups.find((x: any) => x.id === g.id).users.some((u: any) => u.id === mover.id));
    } finally {
      await call(s, "/api/users/update", { token, body: { id: mover.id, display_name: mover.display_name, group_id: g.id } });
    }
  });

  test("a file movement report counts the group's generated transfers of each action", async () => {
    const g = (await get("/api/groups"))[0];
    const [from, to] = [daysAgo(WORKDAY + 2), daysAgo(WORKDAY)];
    const body = { report_type: "file_movement", scope: "group", target: g.id, date_from: from, date_to: to, locale: "en" };
    const made = await call(s, "/api/reports/generate", { token, body });
    assert.equal(made.status, 200, String(made.raw));
    const pdf = (await call(s, `/api/reports/${made.json.id}/download`, { token })).raw.toString("latin1");
    const members = new Set(users.filter((u) => u.group_id === g.id).map((u) => u.id));
    const transfers = (await all(`/api/filetransfers?date_from=${from}&date_to=${to}`, "transfers", 500)).filter((t) =>
      members.has(t.user_id),
    );
    for (const action of ["usb_copy", "upload", "clipboard"]) {
      assert.ok(pdf.includes(`(${action}: ${transfers.filter((t) => t.action === action).length})`), action);
    }
  });

  test("marking alerts read and clearing them reach the generated alerts", async () => {
    assert.ok((await get("/api/alerts")).length > 0);
    await call(s, "/api/alerts/read", { token, body: {} });
    assert.ok((await get("/api/alerts?per_page=500")).every((a: any) => a.read));
    await call(s, "/api/alerts", { token, method: "DELETE" });
    assert.deepEqual(await get("/api/alerts"), []);
  });
});

test("live events and the wipe reach a generated deployment", async () => {
  const s = await startServer(["--users", "30"]);
  try {
    const { token } = await login(s);
    const get = async (path: string) => (await call(s, path, { token })).json;
    const before = (await get("/api/alerts?per_page=500")).length;
    const pushed = (await control(s, "POST", "/live/push", { type: "new_alert" })).json.sent[0];
    const after = await get("/api/alerts?per_page=500");
    assert.equal(after.length, before + 1);
    assert.equal(after[0].id, pushed.id, "the new alert comes first");
    const shots = (await get("/api/screenshots/forecast")).total_count;
    const { recovery_key } = (await control(s, "GET", "/recovery-key")).json;
    const wiped = await call(s, "/api/system/wipe", { token, body: { recovery_key } });
    assert.equal(wiped.json.files_deleted, shots * 2 + 3);
    assert.equal((await get("/api/screenshots")).total, 0);
    assert.equal((await get("/api/screenshots/forecast")).total_count, 0);
    assert.equal((await get("/api/keylogs")).total, 0);
    assert.deepEqual((await get(`/api/monitoring/${daysAgo(1)}`)).groups, []);
  } finally {
    await s.stop();
  }
});

test("two servers started at the same instant generate the same past", async () => {
  const [a, b] = await Promise.all([startServer(["--users", "40"]), startServer(["--users", "40"])]);
  try {
    const [ta, tb] = await Promise.all([login(a), login(b)]);
    for (const p of [
      `/api/screenshots?date_from=${daysAgo(WORKDAY)}&date_to=${daysAgo(WORKDAY)}&page=2`,
      `/api/monitoring/${daysAgo(WORKDAY)}`,
    ]) {
      assert.deepEqual((await call(a, p, { token: ta.token })).raw, (await call(b, p, { token: tb.token })).raw, p);
    }
  } finally {
    await Promise.all([a.stop(), b.stop()]);
  }
});

test("a user count out of range stops the server with a clear message", async () => {
  for (const n of ["0", "20001", "many", "-3"]) {
    const r = await runToExit(["--users", n]);
    assert.equal(r.code, 2, n);
    assert.match(r.stderr, /--users needs a whole number from 1 to 20,000/, n);
  }
});

test("today cut at a present with a fraction of a second is filled up to that second", { timeout: 120_000 }, async () => {
  // In a child process, so that a day that never ends fails this test by its time-out instead of stopping the suite.
  const script = `
    import { dayOf, spanOf } from "./src/generated/days.ts";
    import { makePeople } from "./src/generated/people.ts";
    const day = Date.parse("2026-12-16T00:00:00Z");
    const { profiles } = makePeople(400, day - 35 * 86400000);
    const out = [];
    for (const present of [50400.5, 40000.25, 61234.999]) {
      for (const p of profiles) {
        const span = spanOf(p, day);
        const blocks = dayOf(p, day, present).blocks;
        if (span && span.arrive < present && span.leave > present) out.push([present, blocks.at(-1).end, blocks.every((b) => b.end > b.start)]);
      }
    }
    process.stdout.write(JSON.stringify(out));`;
  const child = spawn(process.execPath, ["--import", "tsx", "--input-type=module", "-e", script], {
    cwd: PACKAGE_DIR,
    stdio: ["ignore", "pipe", "inherit"],
  });
  try {
    let text = "";
    child.stdout.on("data", (c) => {
      text += c;
    });
    const code = await new Promise((resolve) => child.once("exit", resolve));
    assert.equal(code, 0);
    const cut: [number, number, boolean][] = JSON.parse(text);
    assert.ok(cut.length > 100, "many users are at work at these moments");
    for (const [present, end, ordered] of cut) {
      assert.equal(end, Math.floor(present));
      assert.ok(ordered);
    }
  } finally {
    child.kill();
  }
});

test("a long answer written in parts arrives whole, a character split by a part's end included", async () => {
  const text = `${"a".repeat(PART - 1)}😀${"b".repeat(PART)}Ω😀${"c".repeat(PART - 3)}😀😀`;
  const server = createServer((_req, res) => {
    res.writeHead(200, { "Content-Type": "text/plain; charset=utf-8", "Content-Length": Buffer.byteLength(text) });
    void writeText(res, text);
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  try {
    const { port } = server.address() as { port: number };
    const body = await new Promise<Buffer>((resolve, reject) => {
      httpGet({ host: "127.0.0.1", port, path: "/" }, (res) => {
        const chunks: Buffer[] = [];
        res.on("data", (c) => chunks.push(c));
        res.on("end", () => resolve(Buffer.concat(chunks)));
      }).on("error", reject);
    });
    assert.ok(body.equals(Buffer.from(text)), "the same bytes");
  } finally {
    await new Promise((r) => server.close(r));
  }
});
