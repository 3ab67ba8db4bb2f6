// Administrator accounts: list, create (temporary password and connection key), policy, password, delete.

import { randomUUID } from "node:crypto";
import type { App } from "../app.ts";
import { hashPassword, parsePolicy, verifyPassword } from "../auth.ts";
import { HttpError, obj, str, type Router } from "../http.ts";
import type { Admin } from "../model.ts";
import { rfc3339, stampSpace } from "../time.ts";

const MIN_ADMIN_PASSWORD = 8;

/** "KVX-" + Base64 of the compact JSON {created_at, port, server_id, server_url}, members in name order. */
function connectionKey(serverUrl: string, port: number, serverId: string, now: number): string {
  const json = JSON.stringify({ created_at: rfc3339(now), port, server_id: serverId, server_url: serverUrl });
  return `KVX-${Buffer.from(json, "utf8").toString("base64")}`;
}

export function adminRoutes(router: Router, app: App): void {
  const { store } = app;

  const find = (id: string): Admin => {
    const a = store.admins.find((x) => x.id === id);
    if (!a) throw new HttpError(404, "Admin not found");
    return a;
  };
  const role = (body: Record<string, unknown>): "super" | "limited" => {
    const r = str(body, "role");
    if (r !== "super" && r !== "limited") throw new HttpError(400, `"role" must be "super" or "limited"`);
    return r;
  };
  // Always sent: the access policy for "limited", an empty object for "super".
  const policy = (body: Record<string, unknown>, r: string) => {
    const sent = obj(body, "permissions");
    if (r === "super") return null;
    const p = parsePolicy(sent);
    if (!p) throw new HttpError(400, `"permissions" is not a valid access policy`);
    return p;
  };
  // Sign-in identifies an account by its password alone, so two accounts may not share one.
  const checkPassword = (password: string, except?: Admin) => {
    if (password.length < MIN_ADMIN_PASSWORD) throw new HttpError(400, `Password must be at least ${MIN_ADMIN_PASSWORD} characters`);
    if (store.admins.some((a) => a !== except && verifyPassword(password, a.password_hash))) {
      throw new HttpError(409, "Choose another password: it is in use by another account");
    }
  };
  const superCount = () => store.admins.filter((a) => a.role === "super").length;

  router.add("GET", "/api/admins", (ctx) => {
    app.require(ctx.admin, "admins.manage");
    return store.admins.map((a) => ({
      id: a.id,
      username: a.username,
      role: a.role,
      created_at: stampSpace(a.created_at),
      permissions: a.role === "limited" ? a.permissions : {},
      must_change_password: a.must_change_password,
      last_login: a.last_login ? stampSpace(a.last_login) : null,
    }));
  });

  router.add("POST", "/api/admins/create", (ctx) => {
    app.require(ctx.admin, "admins.manage");
    const wanted = str(ctx.body, "username", { max: 64 }).trim();
    const password = str(ctx.body, "password");
    const r = role(ctx.body);
    const permissions = policy(ctx.body, r);
    if (wanted && store.admins.some((a) => !a.username_pending && a.username.toLowerCase() === wanted.toLowerCase())) {
      throw new HttpError(409, "Username already exists");
    }
    checkPassword(password);
    const id = randomUUID();
    const admin: Admin = {
      id,
      username: wanted || `pending-${id.slice(0, 8)}`,
      username_pending: !wanted,
      role: r,
      permissions,
      password_hash: hashPassword(password),
      must_change_password: true,
      created_at: app.now(),
      last_login: null,
    };
    store.admins.push(admin);
    app.log("admin", ctx.admin.username, `Created admin ${id} (role: ${r})`);
    return {
      ok: true,
      id,
      username: admin.username,
      role: r,
      password,
      connection_key: connectionKey(ctx.host, app.httpsPort, app.identity.serverId, app.now()),
    };
  });

  router.add("POST", "/api/admins/update", (ctx) => {
    app.require(ctx.admin, "admins.manage");
    const admin = find(str(ctx.body, "admin_id"));
    const r = role(ctx.body);
    if (admin.role === "super" && r === "limited" && superCount() === 1) {
      throw new HttpError(409, "The last super admin cannot be made limited");
    }
    admin.permissions = policy(ctx.body, r);
    admin.role = r;
    app.log("admin", ctx.admin.username, `Updated admin ${admin.id}`);
    return { ok: true };
  });

  router.add("POST", "/api/admins/password", (ctx) => {
    app.require(ctx.admin, "admins.manage");
    const admin = find(str(ctx.body, "admin_id"));
    const password = str(ctx.body, "new_password");
    checkPassword(password, admin);
    admin.password_hash = hashPassword(password);
    admin.must_change_password = admin.id !== ctx.admin.id;
    app.log("admin", ctx.admin.username, `Updated admin ${admin.id}`);
    return { ok: true };
  });

  router.add("POST", "/api/admins/delete", (ctx) => {
    app.require(ctx.admin, "admins.manage");
    const admin = find(str(ctx.body, "admin_id"));
    if (admin.id === ctx.admin.id) throw new HttpError(409, "You cannot delete your own account");
    if (admin.role === "super" && superCount() === 1) throw new HttpError(409, "The last super admin cannot be deleted");
    store.admins = store.admins.filter((a) => a !== admin);
    app.sessions.dropAdmin(admin.id);
    app.log("admin", ctx.admin.username, `Deleted admin ${admin.id}`);
    return { ok: true };
  });
}
