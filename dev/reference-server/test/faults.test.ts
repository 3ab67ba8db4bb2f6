import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { call, control, login, openLive, runToExit, startServer, type Running } from "./helpers.ts";

describe("fault switches", () => {
  let s: Running;
  let token: string;
  before(async () => {
    s = await startServer();
    ({ token } = await login(s));
  });
  after(async () => {
    await s.stop();
  });

  const set = (name: string, on: boolean, extra: object = {}) => control(s, "POST", `/faults/${name}`, { on, ...extra });

  test("error500 answers every call with 500", async () => {
    await set("error500", true);
    for (const path of ["/api/health", "/api/users?per_page=500"]) {
      const a = await call(s, path, { token });
      assert.equal(a.status, 500);
      assert.equal(typeof a.json.error, "string");
    }
    assert.equal((await call(s, "/api/auth/login", { body: { password: "x" }, token: null })).status, 500);
    await set("error500", false);
    assert.equal((await call(s, "/api/health", { token })).status, 200);
  });

  test("malformed sends bodies that are not JSON", async () => {
    await set("malformed", true);
    const a = await call(s, "/api/health", { token });
    assert.equal(a.status, 200);
    assert.equal(a.json, undefined);
    await set("malformed", false);
    assert.ok((await call(s, "/api/health", { token })).json.version);
  });

  test("slow delays answers beyond a client's time limit", async () => {
    await set("slow", true, { delay_ms: 3000 });
    await assert.rejects(call(s, "/api/health", { token, timeoutMs: 300 }), /time-out/);
    await set("slow", false);
    assert.equal((await call(s, "/api/health", { token, timeoutMs: 10000 })).status, 200);
  });

  test("expire-tokens turns every session into a 401 until a new sign-in", async () => {
    await set("expire-tokens", true);
    assert.equal((await call(s, "/api/health", { token })).status, 401);
    await set("expire-tokens", false);
    assert.equal((await call(s, "/api/health", { token })).status, 401, "old sessions stay expired");
    token = (await login(s)).token;
    assert.equal((await call(s, "/api/health", { token })).status, 200);
    await control(s, "POST", "/tokens/expire");
    assert.equal((await call(s, "/api/health", { token })).status, 401);
    token = (await login(s)).token;
  });

  test("down closes connections and the live channel; the server answers again afterwards", async () => {
    const live = await openLive(s, token);
    await set("down", true);
    await live.closed;
    await assert.rejects(call(s, "/api/health", { token }));
    await set("down", false);
    assert.equal((await call(s, "/api/health", { token })).status, 200);
  });

  test("drop-live refuses the live channel while on", async () => {
    await set("drop-live", true);
    await assert.rejects(openLive(s, token), /handshake refused: 503/);
    await set("drop-live", false);
    (await openLive(s, token)).ws.close();
  });

  test("no-content answers a change 204 with no body and makes it; reads stay 200", async () => {
    const listed = async () => {
      const a = await call(s, "/api/alerts?per_page=50", { token });
      assert.equal(a.status, 200);
      return Array.isArray(a.json) ? a.json : a.json.alerts;
    };
    assert.ok((await listed()).length > 0);
    await set("no-content", true);
    const cleared = await call(s, "/api/alerts", { method: "DELETE", token });
    const read = await call(s, "/api/alerts/read", { token, body: {} });
    const left = await listed();
    await set("no-content", false);
    assert.deepEqual([cleared.status, cleared.raw.length, read.status, read.raw.length], [204, 0, 204, 0]);
    assert.deepEqual(left, []);
  });

  test("unknown fault names are refused by the control endpoint", async () => {
    assert.equal((await control(s, "POST", "/faults/explode", { on: true })).status, 404);
    assert.deepEqual((await control(s, "GET", "/status")).json.faults, []);
  });
});

test("faults given as flags are on from the start; SIGTERM stops the server cleanly", async () => {
  const s = await startServer(["--fault", "error500", "bad-frames"]);
  try {
    assert.equal((await call(s, "/api/auth/login", { body: { password: "x" }, token: null })).status, 500);
    assert.deepEqual((await control(s, "GET", "/status")).json.faults.sort(), ["bad-frames", "error500"]);
  } finally {
    assert.equal(await s.stop(), 0);
  }
});

test("bad flags stop the server with a clear message", async () => {
  const cases: [string[], RegExp][] = [
    [["--port", "http"], /--port needs a whole number/],
    [["--fault", "meltdown"], /unknown fault "meltdown"/],
    [["--admin-password", "same-pass-1", "--limited-password", "same-pass-1"], /different passwords/],
    [["--bogus"], /unknown argument "--bogus"/],
    [["--scale", "500"], /--scale needs USERSxBLOCKS/],
    [["--scale", "5000x500"], /users × blocks may be at most/],
    [["--clock", "2026-02-30T12:00:00Z"], /--clock needs a UTC time/],
    [["--clock", "2026-12-16 12:00"], /--clock needs a UTC time/],
  ];
  const results = await Promise.all(cases.map(([args]) => runToExit(args)));
  results.forEach((r, i) => {
    assert.equal(r.code, 2);
    assert.match(r.stderr, cases[i][1]);
  });
});
