// Request context, replies, routing and body validation for the HTTPS API.

import type { Admin } from "./model.ts";

export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export interface BinaryReply {
  kind: "binary";
  contentType: string;
  body: Buffer;
  headers?: Record<string, string>;
}

export interface Ctx {
  method: string;
  path: string;
  query: URLSearchParams;
  params: Record<string, string>;
  body: Record<string, unknown>;
  /** The signed-in admin; routes marked public run without one. */
  admin: Admin;
  /** The host name the client used to reach us, without port. */
  host: string;
  remote: string;
}

export type Handler = (ctx: Ctx) => unknown;

export interface RouteOptions {
  /** Reachable without a session (sign-in and recovery). */
  public?: boolean;
  /**
   * Console pages whose data this route serves: a limited admin needs at least one of
   * them in its access policy. Absent: every signed-in admin (the frame's own calls).
   */
  pages?: readonly string[];
}

export interface Route {
  method: string;
  pattern: RegExp;
  keys: string[];
  handler: Handler;
  public: boolean;
  pages: readonly string[] | null;
}

export class Router {
  private routes: Route[] = [];

  add(method: string, path: string, handler: Handler, opts: RouteOptions = {}): void {
    const keys: string[] = [];
    const pattern = new RegExp(
      `^${path.replace(/:([a-z_]+)/g, (_, k) => {
        keys.push(k);
        return "([^/]+)";
      })}$`,
    );
    this.routes.push({ method, pattern, keys, handler, public: opts.public ?? false, pages: opts.pages ?? null });
  }

  /** The route for a method and path; a 404 or 405 error when there is none. */
  match(method: string, path: string): { route: Route; params: Record<string, string> } {
    let pathKnown = false;
    for (const route of this.routes) {
      const m = route.pattern.exec(path);
      if (!m) continue;
      pathKnown = true;
      if (route.method !== method) continue;
      try {
        const params = Object.fromEntries(route.keys.map((k, i) => [k, decodeURIComponent(m[i + 1])]));
        return { route, params };
      } catch {
        throw new HttpError(400, "Malformed path");
      }
    }
    throw pathKnown ? new HttpError(405, "Method not allowed") : new HttpError(404, "Not found");
  }
}

// Body field readers: each throws a 400 with a clear text when the field is missing or of another type.

export function str(
  body: Record<string, unknown>,
  key: string,
  opts: { optional?: boolean; nonEmpty?: boolean; max?: number } = {},
): string {
  const v = body[key];
  if (v === undefined || v === null) {
    if (opts.optional) return "";
    throw new HttpError(400, `"${key}" is required`);
  }
  if (typeof v !== "string") throw new HttpError(400, `"${key}" must be a string`);
  if (opts.nonEmpty && v.trim() === "") throw new HttpError(400, `"${key}" must not be empty`);
  if (v.length > (opts.max ?? 10_000)) throw new HttpError(400, `"${key}" is too long`);
  return v;
}

export function bool(body: Record<string, unknown>, key: string): boolean {
  const v = present(body, key);
  if (typeof v !== "boolean") throw new HttpError(400, `"${key}" must be true or false`);
  return v;
}

export function int(body: Record<string, unknown>, key: string, min: number, max: number): number {
  const v = present(body, key);
  if (typeof v !== "number" || !Number.isInteger(v) || v < min || v > max) {
    throw new HttpError(400, `"${key}" must be a whole number from ${min} to ${max}`);
  }
  return v;
}

export function strList(body: Record<string, unknown>, key: string): string[] {
  const v = body[key];
  if (v === undefined || v === null) throw new HttpError(400, `"${key}" is required`);
  if (!Array.isArray(v) || v.length > 10_000 || !v.every((x) => typeof x === "string"))
    throw new HttpError(400, `"${key}" must be a list of ids`);
  return v as string[];
}

/** A member that must be sent even when its value may be null (null comes back as null). */
export function present(body: Record<string, unknown>, key: string): unknown {
  if (!Object.hasOwn(body, key)) throw new HttpError(400, `"${key}" is required`);
  return body[key];
}

/** A JSON object member (an access policy, for example). */
export function obj(body: Record<string, unknown>, key: string): Record<string, unknown> {
  const v = present(body, key);
  if (typeof v !== "object" || v === null || Array.isArray(v)) throw new HttpError(400, `"${key}" must be an object`);
  return v as Record<string, unknown>;
}

/** page and per_page of a list query: page ≥ 1, per_page within 1…max (default when absent or unreadable). */
export function paging(q: URLSearchParams, defPer = 50, max = 500): { page: number; perPage: number } {
  const page = Number.parseInt(q.get("page") ?? "", 10);
  const per = Number.parseInt(q.get("per_page") ?? "", 10);
  return {
    page: Number.isFinite(page) && page >= 1 ? page : 1,
    perPage: Number.isFinite(per) && per >= 1 ? Math.min(per, max) : defPer,
  };
}

/** "limit" of a list query: null when absent, else a whole number of at least 1, capped at `max`; anything else is refused. */
export function listLimit(q: URLSearchParams, max: number): number | null {
  const v = q.get("limit");
  if (v === null) return null;
  if (!/^\d{1,9}$/.test(v) || Number(v) < 1) throw new HttpError(400, `"limit" must be a whole number of at least 1`);
  return Math.min(Number(v), max);
}

export function pageOf<T>(items: T[], p: { page: number; perPage: number }): T[] {
  return items.slice((p.page - 1) * p.perPage, p.page * p.perPage);
}
