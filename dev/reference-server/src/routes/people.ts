// Monitored users, groups and policies.

import { randomUUID } from "node:crypto";
import type { App } from "../app.ts";
import { bool, HttpError, int, listLimit, pageOf, paging, present, str, strList, type Router } from "../http.ts";
import { PAGE_IDS, type Group, type MonitoredUser, type Policy } from "../model.ts";
import { stampSpace, stampT } from "../time.ts";

const RULE_TYPES = ["block_app", "block_site", "allow_app", "allow_site", "time_limit"];
/** The members of a policy edit; each is required once one of them is sent. */
const EDIT_MEMBERS = ["name", "target", "limit_minutes", "group_ids"];

/** Every page that lists monitored users; the assistant alone does not open the list. */
const USER_LIST_PAGES = PAGE_IDS.filter((page) => page !== "ai");

function userJson(app: App, u: MonitoredUser) {
  return {
    id: u.id,
    system_name: u.system_name,
    display_name: u.display_name,
    group_id: u.group_id,
    group_name: app.store.group(u.group_id)?.name ?? null,
    online: u.online,
    dismissed: u.dismissed,
    server_ip: u.server_ip,
    hostname: u.hostname,
    client_version: u.client_version,
    os_info: u.os_info,
    cpu_info: u.cpu_info,
    ram_info: u.ram_info,
    last_active: stampT(u.last_active),
    registered_at: u.registered_at === null ? null : stampT(u.registered_at),
    screenshots_disabled: u.screenshots_disabled,
  };
}

function groupJson(app: App, g: Group) {
  const members = app.store.users.filter((u) => u.group_id === g.id && !u.dismissed);
  return {
    id: g.id,
    name: g.name,
    work_start: g.work_start,
    work_end: g.work_end,
    work_days: g.work_days,
    users: members.map((u) => ({ id: u.id, name: u.display_name || u.system_name, hostname: u.hostname, online: u.online })),
    user_count: members.length,
    online_count: members.filter((u) => u.online).length,
    created_at: stampSpace(g.created_at),
    updated_at: stampSpace(g.updated_at),
  };
}

function policyJson(app: App, p: Policy) {
  return {
    ...p,
    created_at: stampT(p.created_at),
    groups: p.group_ids.map((id) => app.store.group(id)?.name).filter((n): n is string => !!n),
  };
}

export function peopleRoutes(router: Router, app: App): void {
  const { store } = app;
  const findUser = (id: string) => {
    const u = store.user(id);
    if (!u) throw new HttpError(404, "User not found");
    return u;
  };
  const findGroup = (id: string) => {
    const g = store.group(id);
    if (!g) throw new HttpError(404, "Group not found");
    return g;
  };
  const findPolicy = (id: string) => {
    const p = store.policies.find((x) => x.id === id);
    if (!p) throw new HttpError(404, "Policy not found");
    return p;
  };

  // Dismissed users are listed with their flag set (the views read it); only
  // include_dismissed=false leaves them out. include_dismissed=true picks the bare form.
  // "search" keeps the users whose display name, system name or hostname holds the text;
  // "limit" answers the first users of the list in place of a page.
  router.add(
    "GET",
    "/api/users",
    (ctx) => {
      const includeDismissed = ctx.query.get("include_dismissed") === "true";
      const dropDismissed = ctx.query.get("include_dismissed") === "false";
      const groupId = ctx.query.get("group_id");
      const search = (ctx.query.get("search") ?? "").trim().toLowerCase();
      const rows = app
        .visibleUsers(ctx.admin)
        .filter((u) => !dropDismissed || !u.dismissed)
        .filter((u) => !groupId || u.group_id === groupId || store.group(u.group_id)?.name === groupId)
        .filter((u) => !search || [u.display_name, u.system_name, u.hostname].some((text) => text.toLowerCase().includes(search)))
        .sort((a, b) => (a.display_name || a.system_name).localeCompare(b.display_name || b.system_name));
      const limit = listLimit(ctx.query, 500);
      const p = limit === null ? paging(ctx.query, 100, 500) : { page: 1, perPage: limit };
      const items = pageOf(rows, p).map((u) => userJson(app, u));
      return app.list("users", items, { total: rows.length, page: p.page, per_page: p.perPage }, includeDismissed ? "bare" : "wrapped");
    },
    { pages: USER_LIST_PAGES },
  );

  router.add("POST", "/api/users/update", (ctx) => {
    app.require(ctx.admin, "users.edit");
    const u = findUser(str(ctx.body, "id"));
    // The edit sends the name and the group together; an empty group_id unassigns the user.
    const name = str(ctx.body, "display_name", { max: 200 }).trim();
    const groupId = str(ctx.body, "group_id") || null;
    if (groupId) findGroup(groupId);
    u.display_name = name;
    u.group_id = groupId;
    return { ok: true, user: userJson(app, u) };
  });

  router.add("POST", "/api/users/dismiss", (ctx) => {
    app.require(ctx.admin, "users.dismiss");
    const u = findUser(str(ctx.body, "id"));
    u.dismissed = bool(ctx.body, "dismissed");
    if (u.dismissed) u.online = false;
    return { ok: true };
  });

  router.add("POST", "/api/users/toggle-screenshots", (ctx) => {
    app.require(ctx.admin, "settings.edit");
    const u = findUser(str(ctx.body, "id"));
    u.screenshots_disabled = bool(ctx.body, "disabled");
    app.log("config", ctx.admin.username, `Screenshots ${u.screenshots_disabled ? "DISABLED" : "ENABLED"} for user ${u.id}`);
    return { ok: true, screenshots_disabled: u.screenshots_disabled };
  });

  router.add("GET", "/api/groups", (ctx) => store.groups.filter((g) => app.seesGroup(ctx.admin, g.id)).map((g) => groupJson(app, g)));

  const groupFields = (body: Record<string, unknown>) => {
    const name = str(body, "name", { nonEmpty: true, max: 200 });
    const workStart = int(body, "work_start", 0, 86400);
    const workEnd = int(body, "work_end", 0, 86400);
    const days = body.work_days;
    if (!Array.isArray(days) || days.length !== 7 || !days.every((d) => typeof d === "boolean")) {
      throw new HttpError(400, `"work_days" must be a list of 7 true/false values`);
    }
    const userIds = strList(body, "user_ids");
    userIds.forEach(findUser);
    return { name, workStart, workEnd, days: days as boolean[], userIds };
  };
  // The console lists only members that are not dismissed, so dismissed members stay
  // in the group unless the group itself goes.
  const setMembers = (g: Group, userIds: string[], keepDismissed: boolean) => {
    const listed = new Set(userIds);
    for (const u of store.users) {
      if (listed.has(u.id)) u.group_id = g.id;
      else if (u.group_id === g.id && !(keepDismissed && u.dismissed)) u.group_id = null;
    }
  };

  router.add("POST", "/api/groups/create", (ctx) => {
    app.require(ctx.admin, "groups.create");
    const f = groupFields(ctx.body);
    const g: Group = {
      id: randomUUID(),
      name: f.name,
      work_start: f.workStart,
      work_end: f.workEnd,
      work_days: f.days,
      created_at: app.now(),
      updated_at: app.now(),
    };
    store.groups.push(g);
    setMembers(g, f.userIds, true);
    return { ok: true, id: g.id, group: groupJson(app, g) };
  });

  router.add("POST", "/api/groups/update", (ctx) => {
    app.require(ctx.admin, "groups.edit");
    const g = findGroup(str(ctx.body, "id"));
    const f = groupFields(ctx.body);
    Object.assign(g, { name: f.name, work_start: f.workStart, work_end: f.workEnd, work_days: f.days, updated_at: app.now() });
    setMembers(g, f.userIds, true);
    return { ok: true, group: groupJson(app, g) };
  });

  router.add("POST", "/api/groups/delete", (ctx) => {
    app.require(ctx.admin, "groups.delete");
    const g = findGroup(str(ctx.body, "id"));
    setMembers(g, [], false);
    store.groups = store.groups.filter((x) => x !== g);
    store.policies.forEach((p) => {
      p.group_ids = p.group_ids.filter((id) => id !== g.id);
    });
    return { ok: true };
  });

  router.add("GET", "/api/policies", () => store.policies.map((p) => policyJson(app, p)), { pages: ["policies"] });

  // A limit only means something for "time_limit"; 0 reads as no limit, as the console shows it.
  const limitOf = (body: Record<string, unknown>, ruleType: string): number | null => {
    const v = present(body, "limit_minutes");
    if (v === null || ruleType !== "time_limit") return null;
    return int(body, "limit_minutes", 0, 1440) || null;
  };
  const groupIdsOf = (body: Record<string, unknown>) => {
    const ids = strList(body, "group_ids");
    ids.forEach(findGroup);
    return ids;
  };

  router.add("POST", "/api/policies/create", (ctx) => {
    app.require(ctx.admin, "policies.edit");
    const name = str(ctx.body, "name", { nonEmpty: true, max: 200 });
    const ruleType = str(ctx.body, "rule_type");
    if (!RULE_TYPES.includes(ruleType)) throw new HttpError(400, `"rule_type" must be one of ${RULE_TYPES.join(", ")}`);
    const p: Policy = {
      id: randomUUID(),
      name,
      rule_type: ruleType,
      target: str(ctx.body, "target", { nonEmpty: true, max: 2000 }),
      limit_minutes: limitOf(ctx.body, ruleType),
      group_ids: groupIdsOf(ctx.body),
      enabled: true,
      created_at: app.now(),
    };
    store.policies.push(p);
    app.log("policy", ctx.admin.username, `Policy created: ${p.name}`);
    return { ok: true, id: p.id, policy: policyJson(app, p) };
  });

  router.add("POST", "/api/policies/update", (ctx) => {
    app.require(ctx.admin, "policies.edit");
    const p = findPolicy(str(ctx.body, "id"));
    const b = ctx.body;
    // Two forms, as the console sends them: the on/off switch ({id, enabled}) or an edit
    // ({id, name, target, limit_minutes, group_ids}); the rule type is fixed once created.
    const edit = !Object.hasOwn(b, "enabled") || EDIT_MEMBERS.some((k) => Object.hasOwn(b, k));
    const next = {
      ...(edit
        ? {
            name: str(b, "name", { nonEmpty: true, max: 200 }),
            target: str(b, "target", { nonEmpty: true, max: 2000 }),
            limit_minutes: limitOf(b, p.rule_type),
            group_ids: groupIdsOf(b),
          }
        : {}),
      ...(Object.hasOwn(b, "enabled") ? { enabled: bool(b, "enabled") } : {}),
    };
    Object.assign(p, next);
    return { ok: true, policy: policyJson(app, p) };
  });

  router.add("POST", "/api/policies/delete", (ctx) => {
    app.require(ctx.admin, "policies.edit");
    const p = findPolicy(str(ctx.body, "id"));
    store.policies = store.policies.filter((x) => x !== p);
    return { ok: true };
  });
}
