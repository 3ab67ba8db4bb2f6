// Every route that a limited admin may be refused: one lacking the right gets 403, one
// holding it gets past the check (its empty body or unknown id may still be refused).
// The assistant's page opens no data of its own: its tools read what the admin's other
// pages open, so "ai" appears in no route's pages and is on in every lacking policy.

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { call, control, LIMITED_PASSWORD, login, startServer, today, type Running } from "./helpers.ts";
import { ACTION_KEYS, PAGE_IDS } from "../src/model.ts";

/** An action key, the pages of which the route needs one, or a super admin. */
type Right = { action: string } | { pages: string[] } | "super";

const guarded: [method: string, path: string, right: Right][] = [
  ["GET", `/api/monitoring/${today}`, { pages: ["monitoring"] }],
  ["GET", "/api/analytics?period=week", { pages: ["analytics"] }],
  ["GET", "/api/screenshots", { pages: ["screenshots"] }],
  ["GET", "/api/screenshots", { action: "screenshots.view" }],
  ["GET", "/api/screenshots/forecast", { pages: ["settings"] }],
  ["GET", "/api/screenshots/none/image", { pages: ["screenshots"] }],
  ["GET", "/api/screenshots/none/image", { action: "screenshots.view" }],
  ["GET", "/api/keylogs", { pages: ["keylogger"] }],
  ["GET", "/api/keylogs", { action: "keylog.view" }],
  ["GET", "/api/filetransfers", { pages: ["files"] }],
  ["GET", "/api/filetransfers", { action: "filetransfer.view" }],
  ["GET", "/api/logs", { pages: ["dashboard", "activitylog"] }],
  ["GET", "/api/users?per_page=500", { pages: PAGE_IDS.filter((page) => page !== "ai") }],
  ["DELETE", "/api/alerts", { action: "alerts.clear" }],
  ["POST", "/api/users/update", { action: "users.edit" }],
  ["POST", "/api/users/dismiss", { action: "users.dismiss" }],
  ["POST", "/api/users/toggle-screenshots", { action: "settings.edit" }],
  ["POST", "/api/groups/create", { action: "groups.create" }],
  ["POST", "/api/groups/update", { action: "groups.edit" }],
  ["POST", "/api/groups/delete", { action: "groups.delete" }],
  ["GET", "/api/policies", { pages: ["policies"] }],
  ["POST", "/api/policies/create", { action: "policies.edit" }],
  ["POST", "/api/policies/update", { action: "policies.edit" }],
  ["POST", "/api/policies/delete", { action: "policies.edit" }],
  ["GET", "/api/settings", { pages: ["settings"] }],
  ["POST", "/api/settings", { action: "settings.edit" }],
  ["GET", "/api/settings/inactivity-statuses", { pages: ["settings", "monitoring"] }],
  ["GET", "/api/settings/screenshot-storage", { pages: ["settings"] }],
  ["POST", "/api/settings/screenshot-storage", { action: "settings.edit" }],
  ["POST", "/api/settings/screenshot-storage/test", { action: "settings.edit" }],
  ["GET", "/api/settings/storage-usage", { pages: ["settings"] }],
  ["GET", "/api/updates/server/status", { pages: ["settings"] }],
  ["POST", "/api/updates/server/set-auto", { action: "settings.edit" }],
  ["POST", "/api/updates/server/check-now", { action: "settings.edit" }],
  ["GET", "/api/reports", { pages: ["reports"] }],
  ["POST", "/api/reports/generate", { action: "reports.generate" }],
  ["GET", "/api/reports/none/download", { pages: ["reports"] }],
  ["GET", "/api/reports/none/download", { action: "reports.download" }],
  ["POST", "/api/reports/delete", { action: "reports.generate" }],
  ["GET", "/api/admins", { action: "admins.manage" }],
  ["POST", "/api/admins/create", { action: "admins.manage" }],
  ["POST", "/api/admins/update", { action: "admins.manage" }],
  ["POST", "/api/admins/password", { action: "admins.manage" }],
  ["POST", "/api/admins/delete", { action: "admins.manage" }],
  ["POST", "/api/auth/recovery/regenerate", "super"],
  ["POST", "/api/system/wipe", "super"],
];

const flags = (keys: readonly string[], on: (key: string) => boolean) => Object.fromEntries(keys.map((k) => [k, on(k)]));
const policy = (pages: (page: string) => boolean, actions: (action: string) => boolean) => ({
  pages: flags(PAGE_IDS, pages),
  actions: flags(ACTION_KEYS, actions),
  groups: { mode: "all", list: [] },
  excluded_users: [],
});
const everything = () => true;

/** The limited policy that lacks the right, and one policy per way of holding it (null: a super admin). */
function policiesFor(right: Right): { lacking: object; holding: (object | null)[] } {
  if (right === "super") return { lacking: policy(everything, everything), holding: [null] };
  if ("action" in right) {
    return { lacking: policy(everything, (a) => a !== right.action), holding: [policy(everything, (a) => a === right.action)] };
  }
  return {
    lacking: policy((p) => !right.pages.includes(p), everything),
    holding: right.pages.map((page) => policy((p) => p === page, everything)),
  };
}

describe("rights of limited admins on guarded routes", () => {
  let s: Running;
  let superToken: string;
  let limitedToken: string;
  before(async () => {
    s = await startServer();
    superToken = (await login(s)).token;
    limitedToken = (await login(s, LIMITED_PASSWORD)).token;
  });
  after(async () => {
    await s.stop();
  });

  for (const [method, path, right] of guarded) {
    test(`${method} ${path} needs ${JSON.stringify(right)}`, async () => {
      const ask = (token: string) => call(s, path, { method, token, ...(method === "POST" ? { body: {} } : {}) });
      const { lacking, holding } = policiesFor(right);
      assert.equal((await control(s, "POST", "/admins/auditor/policy", lacking)).status, 200);
      const refused = await ask(limitedToken);
      assert.equal(refused.status, 403, refused.raw.toString());
      assert.equal(typeof refused.json.error, "string");
      for (const held of holding) {
        if (held) assert.equal((await control(s, "POST", "/admins/auditor/policy", held)).status, 200);
        const answer = await ask(held ? limitedToken : superToken);
        assert.notEqual(answer.status, 403, `${JSON.stringify(held)}: ${answer.raw}`);
      }
    });
  }
});
