import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { call, control, login, openLive, startServer, type Running } from "./helpers.ts";

const LIVE_TYPES = ["new_alert", "user_online", "user_offline", "new_activity", "new_screenshot"];

describe("live channel", () => {
  let s: Running;
  let token: string;
  let cert: string;
  before(async () => {
    s = await startServer(["--live-interval-ms", "100"]);
    ({ token, cert } = await login(s));
  });
  after(async () => {
    await s.stop();
  });

  test("a bad token is refused at the handshake", async () => {
    for (const bad of ["", "0123"]) {
      await assert.rejects(openLive(s, bad), /handshake refused: 401/);
    }
  });

  test("the seeded agents produce JSON messages of the known types on their own", async () => {
    const live = await openLive(s, token, cert);
    const m = await live.next((x) => LIVE_TYPES.includes(x.type));
    assert.equal(typeof m.timestamp, "string");
    live.ws.close();
  });

  test("a message pushed on demand arrives and matches the stored data", async () => {
    const live = await openLive(s, token, cert);
    const pushed = await control(s, "POST", "/live/push", { type: "new_alert" });
    const id = pushed.json.sent[0].id;
    const m = await live.next((x) => x.type === "new_alert" && x.id === id);
    assert.ok(["info", "warning", "critical"].includes(m.severity));
    const alerts = await call(s, "/api/alerts?per_page=50", { token });
    assert.ok((Array.isArray(alerts.json) ? alerts.json : alerts.json.alerts).some((a: any) => a.id === id));
    live.ws.close();
  });

  test("binary and non-JSON text frames are sent on request", async () => {
    const live = await openLive(s, token, cert);
    await control(s, "POST", "/live/junk");
    await new Promise<void>((r) => {
      const check = () => (live.binaries > 0 && live.texts.some((t) => t.startsWith("live channel noise")) ? r() : setTimeout(check, 20));
      check();
    });
    live.ws.close();
  });

  test("sessions that end close their live connections, and only theirs", async () => {
    const made = await call(s, "/api/admins/create", {
      token,
      body: { username: "watcher", password: "watcher-pass", role: "limited", permissions: { pages: { monitoring: true } } },
    });
    const watcher = await openLive(s, (await login(s, "watcher-pass")).token, cert);
    const mine = await openLive(s, token, cert);
    assert.equal((await call(s, "/api/admins/delete", { token, body: { admin_id: made.json.id } })).status, 200);
    assert.equal(await watcher.closed, 1008);
    const { sent } = (await control(s, "POST", "/live/push", { type: "new_alert" })).json;
    await mine.next((m) => m.id === sent[0].id);
    assert.equal((await control(s, "POST", "/tokens/expire")).json.expired > 0, true);
    assert.equal(await mine.closed, 1008);
    ({ token } = await login(s));
  });

  test("dropping the channel closes it with a close frame", async () => {
    const live = await openLive(s, token, cert);
    await control(s, "POST", "/live/drop");
    assert.equal(await live.closed, 1001);
  });
});
