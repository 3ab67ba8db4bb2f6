import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { X509Certificate } from "node:crypto";
import { ADMIN_PASSWORD, LIMITED_PASSWORD, call, control, login, startServer, today, type Running } from "./helpers.ts";

describe("sign-in and session", () => {
  let s: Running;
  before(async () => {
    s = await startServer();
  });
  after(async () => {
    await s.stop();
  });

  test("sign-in answers the token, the pinnable certificate and a 64-digit master key", async () => {
    const { token, cert, answer } = await login(s);
    assert.match(token, /^[0-9a-f]{64}$/);
    assert.equal(answer.username, "admin");
    assert.equal(answer.must_change_password, false);
    assert.match(answer.master_key, /^[0-9a-f]{64}$/);
    assert.ok(new X509Certificate(cert));
    // The certificate handed out is the one the server presents: trusting only it works.
    const me = await call(s, "/api/auth/me", { token, ca: cert });
    assert.equal(me.status, 200);
    assert.equal(me.json.username, "admin");
    assert.equal(me.json.permissions.role, "super");
    assert.ok(me.json.statuses.length > 0);
  });

  test("a limited admin's policy changed through the control endpoint applies to its open session", async () => {
    const { token } = await login(s, LIMITED_PASSWORD);
    assert.equal((await call(s, "/api/reports", { token })).status, 200);
    assert.equal((await control(s, "POST", "/admins/auditor/policy", { pages: { users: true } })).status, 200);
    const refused = await call(s, "/api/reports", { token });
    assert.deepEqual([refused.status, refused.json.error], [403, "You do not have access to this page"]);
    assert.equal((await control(s, "POST", "/admins/admin/policy", {})).status, 404);
    assert.equal((await control(s, "POST", "/admins/auditor/policy", { pages: { users: "yes" } })).status, 400);
    // The seeded policy back, for the tests after this one.
    const seeded = {
      pages: { reports: true },
      groups: { mode: "all", list: [] },
      actions: { "reports.generate": true, "reports.download": true },
    };
    assert.equal((await control(s, "POST", "/admins/auditor/policy", seeded)).status, 200);
    assert.equal((await call(s, "/api/reports", { token })).status, 200);
  });

  test("a missing, empty, unknown or malformed token gets 401 with an error text", async () => {
    for (const token of [null, "", "deadbeef", "Basic abc"]) {
      const a = await call(s, "/api/users?per_page=500", { token });
      assert.equal(a.status, 401, `token ${token}`);
      assert.equal(typeof a.json.error, "string");
    }
  });

  test('a wrong password gets 401 {error: "Invalid password"}', async () => {
    const a = await call(s, "/api/auth/login", { body: { password: "nope", os_username: "x" }, token: null });
    assert.equal(a.status, 401);
    assert.deepEqual(a.json, { error: "Invalid password" });
  });

  test("the limited admin sees only the Reports page and may not manage admins", async () => {
    const { token } = await login(s, LIMITED_PASSWORD);
    const me = await call(s, "/api/auth/me", { token });
    const p = me.json.permissions;
    assert.equal(p.role, "limited");
    assert.deepEqual(
      Object.entries(p.pages)
        .filter(([, v]) => v)
        .map(([k]) => k),
      ["reports"],
    );
    assert.equal(p.actions["reports.generate"], true);
    assert.equal(p.actions["admins.manage"], false);
    assert.equal((await call(s, "/api/admins", { token })).status, 403);
    assert.equal((await call(s, "/api/reports", { token })).status, 200);
  });

  test("admin creation returns a temporary password and a connection key built like the console's", async () => {
    const { token } = await login(s);
    const a = await call(s, "/api/admins/create", {
      token,
      body: { username: "", password: "Tmp-pass-123!", role: "limited", permissions: { pages: { users: true } } },
    });
    assert.equal(a.status, 200, a.raw.toString());
    assert.equal(a.json.password, "Tmp-pass-123!");
    assert.match(a.json.connection_key, /^KVX-[A-Za-z0-9+/]+=*$/);
    const json = Buffer.from(a.json.connection_key.slice(4), "base64").toString("utf8");
    const key = JSON.parse(json);
    assert.equal(json, JSON.stringify(key), "compact JSON");
    assert.deepEqual(Object.keys(key), ["created_at", "port", "server_id", "server_url"]);
    assert.equal(key.port, s.port);
    assert.equal(key.server_url, "127.0.0.1");
    assert.match(key.created_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+00:00$/);
    assert.match(key.server_id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    // The first sign-in names the account after the operating-system user.
    const first = await login(s, "Tmp-pass-123!", "jdoe");
    assert.equal(first.answer.username, "jdoe");
    assert.equal(first.answer.must_change_password, true);
    const logs = await call(s, "/api/logs?per_page=50", { token });
    assert.ok(logs.json.logs.some((l: any) => l.message === `Created admin ${a.json.id} (role: limited)`));
    const dup = await call(s, "/api/admins/create", {
      token,
      body: { username: "x2", password: "Tmp-pass-123!", role: "super", permissions: {} },
    });
    assert.equal(dup.status, 409);
    const short = await call(s, "/api/admins/create", {
      token,
      body: { username: "x3", password: "short", role: "super", permissions: {} },
    });
    assert.equal(short.status, 400);
  });

  test("a team-restricted admin sees only its teams' users and timelines, minus excluded users", async () => {
    const { token } = await login(s);
    const groups = (await call(s, "/api/groups", { token })).json;
    const members = groups[2].users.map((u: any) => u.id);
    const permissions = {
      pages: { users: true, monitoring: true },
      groups: { mode: "whitelist", list: [groups[2].id] },
      excluded_users: [members[0]],
      actions: {},
    };
    const made = await call(s, "/api/admins/create", {
      token,
      body: { username: "teamlead", password: "team-lead-pass", role: "limited", permissions },
    });
    assert.equal(made.status, 200);
    const lead = (await login(s, "team-lead-pass")).token;
    const users = (await call(s, "/api/users?per_page=500&include_dismissed=false", { token: lead })).json.users.map((u: any) => u.id);
    assert.deepEqual(users.sort(), members.slice(1).sort());
    assert.deepEqual(
      (await call(s, "/api/groups", { token: lead })).json.map((g: any) => g.id),
      [groups[2].id],
    );
    const timeline = (await call(s, `/api/monitoring/${today}`, { token: lead })).json;
    assert.deepEqual(
      timeline.groups.map((g: any) => g.id),
      [groups[2].id],
    );
    assert.equal((await call(s, "/api/users/dismiss", { token: lead, body: { id: members[1], dismissed: true } })).status, 403);
  });

  test("recovery key, reset token and new password", async () => {
    const bad = await call(s, "/api/auth/recovery", { body: { recovery_key: "KVXR-AAAA-BBBB-CCCC-DDDD" }, token: null });
    assert.equal(bad.status, 400);
    const key = (await control(s, "GET", "/recovery-key")).json.recovery_key;
    assert.match(key, /^KVXR-[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}$/);
    const rec = await call(s, "/api/auth/recovery", { body: { recovery_key: `  ${key} `.trim() }, token: null });
    assert.equal(rec.status, 200);
    const reset = await call(s, "/api/auth/reset-password", {
      body: { reset_token: rec.json.reset_token, new_password: "brand-new-pass" },
      token: null,
    });
    assert.equal(reset.status, 200);
    const again = await call(s, "/api/auth/reset-password", {
      body: { reset_token: rec.json.reset_token, new_password: "other-pass" },
      token: null,
    });
    assert.equal(again.status, 400, "a reset token works once");
    const { token } = await login(s, "brand-new-pass");
    assert.equal(
      (await call(s, "/api/auth/login", { body: { password: ADMIN_PASSWORD, os_username: "tester" }, token: null })).status,
      401,
    );
    const regen = await call(s, "/api/auth/recovery/regenerate", { token, body: {} });
    assert.notEqual(regen.json.recovery_key, key);
    const logs = (await call(s, "/api/logs?per_page=20", { token })).json.logs.map((l: any) => l.message);
    assert.ok(logs.includes("Recovery key used"));
    assert.ok(logs.includes("Recovery key regenerated"));
    assert.ok(logs.some((m: string) => /^Password reset for admin [0-9a-f-]+ via recovery key$/.test(m)));
  });

  test("a second start on the same state folder keeps the certificate and server id", async () => {
    const first = await login(s, LIMITED_PASSWORD);
    const second = await startServer([], s.stateDir);
    try {
      assert.equal((await login(second, LIMITED_PASSWORD)).cert, first.cert);
      assert.equal((await login(second, LIMITED_PASSWORD)).answer.master_key, first.answer.master_key);
    } finally {
      await second.stop();
    }
  });

  test("the wipe needs the recovery key, empties the monitoring data and keeps admins", async () => {
    const { token } = await login(s, "brand-new-pass");
    assert.equal((await call(s, "/api/system/wipe", { token, body: { recovery_key: "KVXR-0000-0000-0000-0000" } })).status, 400);
    const key = (await control(s, "GET", "/recovery-key")).json.recovery_key;
    const w = await call(s, "/api/system/wipe", { token, body: { recovery_key: key } });
    assert.equal(w.status, 200);
    assert.ok(w.json.files_deleted > 0);
    const users = await call(s, "/api/users?per_page=500", { token });
    assert.equal(users.json.users.length, 0);
    assert.deepEqual((await call(s, "/api/groups", { token })).json, []);
    assert.equal((await call(s, "/api/logs", { token })).json.logs[0].message, "EMERGENCY WIPE executed");
    assert.equal((await call(s, "/api/admins", { token })).json.length, 4);
  });
});
