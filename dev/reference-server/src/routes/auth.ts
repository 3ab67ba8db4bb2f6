// Sign-in, the signed-in admin's record, the recovery key and password reset.

import type { App } from "../app.ts";
import { hashPassword, newRecoveryKey, permissionsOf, SESSION_TTL_MS, verifyPassword } from "../auth.ts";
import { HttpError, str, type Router } from "../http.ts";
import { DEFAULT_STATUSES } from "../seed.ts";
import { stampT } from "../time.ts";

const MIN_RESET_PASSWORD = 6;

/** The status list stored in the "inactivity_statuses" setting, or the built-in one. */
export function statusesOf(app: App): { id: string; label: string; color: string }[] {
  try {
    const list = JSON.parse(app.store.settings.get("inactivity_statuses") ?? "");
    if (Array.isArray(list)) return list;
  } catch {
    // fall through to the built-in list
  }
  return DEFAULT_STATUSES;
}

function uniqueUsername(app: App, wanted: string): string {
  const base =
    wanted
      .trim()
      .replace(/[^\p{L}\p{N}._-]/gu, "")
      .slice(0, 32) || "admin";
  const taken = (n: string) => app.store.admins.some((a) => !a.username_pending && a.username.toLowerCase() === n.toLowerCase());
  let name = base;
  for (let i = 2; taken(name); i++) name = `${base}${i}`;
  return name;
}

export function authRoutes(router: Router, app: App): void {
  const { store, sessions } = app;

  router.add(
    "POST",
    "/api/auth/login",
    (ctx) => {
      if (app.throttle.blocked(ctx.remote, app.now())) throw new HttpError(429, "Too many failed sign-ins, try again in a minute");
      const password = str(ctx.body, "password");
      const osUser = str(ctx.body, "os_username", { max: 256 });
      const admin = store.admins.find((a) => verifyPassword(password, a.password_hash));
      if (!admin) {
        app.throttle.fail(ctx.remote, app.now());
        throw new HttpError(401, "Invalid password");
      }
      if (admin.username_pending) {
        admin.username = uniqueUsername(app, osUser);
        admin.username_pending = false;
      }
      admin.last_login = app.now();
      const token = sessions.issue(admin.id, app.now());
      app.log("admin", admin.username, "Admin logged in");
      return {
        token,
        username: admin.username,
        role: admin.role,
        must_change_password: admin.must_change_password,
        master_key: app.identity.masterKeyHex,
        server_cert_pem: app.identity.certPem,
        expires_at: stampT(app.now() + SESSION_TTL_MS),
      };
    },
    { public: true },
  );

  router.add("GET", "/api/auth/me", (ctx) => ({
    id: ctx.admin.id,
    username: ctx.admin.username,
    role: ctx.admin.role,
    must_change_password: ctx.admin.must_change_password,
    permissions: permissionsOf(ctx.admin),
    statuses: statusesOf(app),
  }));

  router.add(
    "POST",
    "/api/auth/recovery",
    (ctx) => {
      const key = str(ctx.body, "recovery_key").trim();
      if (app.throttle.blocked(ctx.remote, app.now())) throw new HttpError(429, "Too many failed attempts, try again in a minute");
      if (!sessions.checkRecoveryKey(key)) {
        app.throttle.fail(ctx.remote, app.now());
        throw new HttpError(400, "Invalid recovery key");
      }
      app.log("admin", "recovery", "Recovery key used");
      return { reset_token: sessions.issueResetToken(app.now()), expires_in: 900 };
    },
    { public: true },
  );

  router.add(
    "POST",
    "/api/auth/reset-password",
    (ctx) => {
      const token = str(ctx.body, "reset_token");
      const password = str(ctx.body, "new_password");
      if (password.length < MIN_RESET_PASSWORD) throw new HttpError(400, `Password must be at least ${MIN_RESET_PASSWORD} characters`);
      if (!sessions.useResetToken(token, app.now())) throw new HttpError(400, "Reset token is invalid or expired");
      const primary = store.admins.find((a) => a.role === "super");
      if (!primary) throw new HttpError(409, "No super admin account exists");
      primary.password_hash = hashPassword(password);
      primary.must_change_password = false;
      sessions.dropAdmin(primary.id);
      app.log("admin", "recovery", `Password reset for admin ${primary.id} via recovery key`);
      return { ok: true, username: primary.username };
    },
    { public: true },
  );

  router.add("POST", "/api/auth/recovery/regenerate", (ctx) => {
    app.requireSuper(ctx.admin);
    sessions.recoveryKey = newRecoveryKey();
    app.log("admin", ctx.admin.username, "Recovery key regenerated");
    return { recovery_key: sessions.recoveryKey };
  });
}
