// Administrator accounts, password hashes, bearer sessions and the recovery key.

import { randomBytes, randomInt, randomUUID, scryptSync, timingSafeEqual } from "node:crypto";
import { ACTION_KEYS, PAGE_IDS, type AccessPolicy, type Admin } from "./model.ts";

export const SESSION_TTL_MS = 12 * 3600 * 1000;
const RESET_TTL_MS = 15 * 60 * 1000;
const KEY_ALPHABET = "ABCDEFGHJKMNPQRSTWXYZ23456789";

// scrypt with a moderate cost: sign-in checks the password against every account.
const SCRYPT = { N: 4096, r: 8, p: 1 };

export function hashPassword(password: string): string {
  const salt = randomBytes(16);
  return `${salt.toString("hex")}:${scryptSync(password, salt, 32, SCRYPT).toString("hex")}`;
}

export function verifyPassword(password: string, stored: string): boolean {
  const [salt, hash] = stored.split(":");
  const actual = scryptSync(password, Buffer.from(salt, "hex"), 32, SCRYPT);
  return timingSafeEqual(actual, Buffer.from(hash, "hex"));
}

export function newRecoveryKey(): string {
  const part = () => Array.from({ length: 4 }, () => KEY_ALPHABET[randomInt(KEY_ALPHABET.length)]).join("");
  return `KVXR-${part()}-${part()}-${part()}-${part()}`;
}

/** Every page and action false, all groups hidden: the starting point of a limited policy. */
export function emptyPolicy(): AccessPolicy {
  return {
    pages: Object.fromEntries(PAGE_IDS.map((p) => [p, false])),
    groups: { mode: "whitelist", list: [] },
    excluded_users: [],
    actions: Object.fromEntries(ACTION_KEYS.map((a) => [a, false])),
  };
}

/** The policy of the seeded limited admin: the Reports page and its two actions, every team. */
export function reportsOnlyPolicy(): AccessPolicy {
  const p = emptyPolicy();
  p.pages.reports = true;
  p.actions["reports.generate"] = true;
  p.actions["reports.download"] = true;
  p.groups = { mode: "all", list: [] };
  return p;
}

/** The `permissions` record of /api/auth/me. */
export function permissionsOf(admin: Admin) {
  if (admin.role === "super") {
    return {
      role: "super",
      pages: Object.fromEntries(PAGE_IDS.map((p) => [p, true])),
      groups: { mode: "all", list: [] },
      excluded_users: [],
      actions: Object.fromEntries(ACTION_KEYS.map((a) => [a, true])),
    };
  }
  return { role: "limited", ...(admin.permissions ?? emptyPolicy()) };
}

export function canDo(admin: Admin, action: string): boolean {
  return admin.role === "super" || admin.permissions?.actions[action] === true;
}

/** Reads an access policy from a request body; null when it is malformed. */
export function parsePolicy(value: unknown): AccessPolicy | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  const base = emptyPolicy();
  const boolMap = (m: unknown, keys: readonly string[], into: Record<string, boolean>) => {
    if (m === undefined) return true;
    if (typeof m !== "object" || m === null) return false;
    for (const k of keys) {
      const b = (m as Record<string, unknown>)[k];
      if (b !== undefined && typeof b !== "boolean") return false;
      if (b !== undefined) into[k] = b;
    }
    return true;
  };
  if (!boolMap(v.pages, PAGE_IDS, base.pages) || !boolMap(v.actions, ACTION_KEYS, base.actions)) return null;
  if (v.groups !== undefined) {
    const g = v.groups as Record<string, unknown>;
    if (typeof g !== "object" || g === null || !["all", "whitelist", "blacklist"].includes(g.mode as string)) return null;
    if (!Array.isArray(g.list) || !g.list.every((x) => typeof x === "string")) return null;
    base.groups = { mode: g.mode as AccessPolicy["groups"]["mode"], list: [...g.list] as string[] };
  }
  if (v.excluded_users !== undefined) {
    if (!Array.isArray(v.excluded_users) || !v.excluded_users.every((x) => typeof x === "string")) return null;
    base.excluded_users = [...v.excluded_users] as string[];
  }
  return base;
}

interface Session {
  adminId: string;
  expires: number;
}

export class Sessions {
  private sessions = new Map<string, Session>();
  private resets = new Map<string, number>();
  recoveryKey = newRecoveryKey();
  /** Told whenever sessions are ended early, so that their live connections can be closed too. */
  onEnded: () => void = () => {};

  issue(adminId: string, now: number): string {
    const token = randomBytes(32).toString("hex");
    this.sessions.set(token, { adminId, expires: now + SESSION_TTL_MS });
    return token;
  }

  /** The admin id of a live session, or null for a missing, unknown or expired token. */
  lookup(token: string, now: number): string | null {
    const s = this.sessions.get(token);
    if (!s) return null;
    if (s.expires <= now) {
      this.sessions.delete(token);
      return null;
    }
    return s.adminId;
  }

  expireAll(): number {
    const n = this.sessions.size;
    this.sessions.clear();
    this.onEnded();
    return n;
  }

  dropAdmin(adminId: string): void {
    for (const [t, s] of this.sessions) if (s.adminId === adminId) this.sessions.delete(t);
    this.onEnded();
  }

  checkRecoveryKey(key: string): boolean {
    const a = Buffer.from(key);
    const b = Buffer.from(this.recoveryKey);
    return a.length === b.length && timingSafeEqual(a, b);
  }

  issueResetToken(now: number): string {
    const token = randomUUID();
    this.resets.set(token, now + RESET_TTL_MS);
    return token;
  }

  /** Consumes a reset token; true when it was valid. */
  useResetToken(token: string, now: number): boolean {
    const exp = this.resets.get(token);
    this.resets.delete(token);
    return exp !== undefined && exp > now;
  }
}

/** Counts failed sign-ins and recovery attempts per client address and minute, to slow down guessing. */
export class LoginThrottle {
  private failures = new Map<string, number[]>();
  constructor(private readonly perMinute = 20) {}

  blocked(address: string, now: number): boolean {
    const recent = (this.failures.get(address) ?? []).filter((t) => now - t < 60_000);
    if (recent.length === 0) this.failures.delete(address);
    else this.failures.set(address, recent);
    return recent.length >= this.perMinute;
  }

  fail(address: string, now: number): void {
    this.failures.set(address, [...(this.failures.get(address) ?? []), now]);
  }
}
