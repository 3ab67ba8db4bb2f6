// The HTTPS API server: authentication, routing, JSON replies and the fault switches.

import { createServer, type Server } from "node:https";
import type { IncomingMessage, ServerResponse } from "node:http";
import type { Socket } from "node:net";
import type { App } from "./app.ts";
import { HttpError, Router, type BinaryReply, type Ctx } from "./http.ts";
import type { LiveHub } from "./live.ts";
import { authRoutes } from "./routes/auth.ts";
import { adminRoutes } from "./routes/admins.ts";
import { peopleRoutes } from "./routes/people.ts";
import { dataRoutes } from "./routes/data.ts";
import { systemRoutes } from "./routes/system.ts";

const MAX_BODY = 1024 * 1024;

function buildRouter(app: App): Router {
  const router = new Router();
  authRoutes(router, app);
  adminRoutes(router, app);
  peopleRoutes(router, app);
  dataRoutes(router, app);
  systemRoutes(router, app);
  return router;
}

function readBody(req: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    req.on("data", (c: Buffer) => {
      size += c.length;
      if (size > MAX_BODY) {
        reject(new HttpError(413, "Request body too large"));
        req.destroy();
      } else chunks.push(c);
    });
    req.on("end", () => resolve(Buffer.concat(chunks)));
    req.on("error", reject);
  });
}

const JSON_TYPE = /^application\/json\s*(;.*)?$/i;

/**
 * The JSON object body of a POST, as the console always sends one ("Content-Type:
 * application/json"); other methods carry no body, and one sent anyway is ignored.
 */
function parseBody(req: IncomingMessage, raw: Buffer): Record<string, unknown> {
  if (req.method !== "POST") return {};
  if (!JSON_TYPE.test(req.headers["content-type"] ?? "")) throw new HttpError(400, "Content-Type must be application/json");
  let v: unknown;
  try {
    v = JSON.parse(raw.toString("utf8"));
  } catch {
    throw new HttpError(400, "Request body is not valid JSON");
  }
  if (typeof v !== "object" || v === null || Array.isArray(v)) throw new HttpError(400, "Request body must be a JSON object");
  return v as Record<string, unknown>;
}

function hostOf(req: IncomingMessage): string {
  const host = req.headers.host ?? "localhost";
  const m = /^\[([^\]]+)\]/.exec(host);
  return m ? m[1] : host.replace(/:\d+$/, "");
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

export const PART = 1 << 20;

/**
 * Ends an answer with its text; a long one (a large deployment's day) is written a part at a
 * time, each once the last has drained, so that its bytes are not held encoded and encrypted
 * all at once besides the text. Parts never split a UTF-16 surrogate pair.
 */
/** Resolves once the answer can take more, or has closed. */
function drained(res: ServerResponse): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      res.off("drain", done);
      res.off("close", done);
      resolve();
    };
    res.on("drain", done);
    res.on("close", done);
  });
}

export async function writeText(res: ServerResponse, text: string): Promise<void> {
  let at = 0;
  while (text.length - at > PART && !res.destroyed) {
    let end = at + PART;
    if ((text.charCodeAt(end - 1) & 0xfc00) === 0xd800) end--;
    if (!res.write(text.slice(at, end))) await drained(res);
    at = end;
  }
  res.end(text.slice(at));
}

export class ApiServer {
  readonly server: Server;
  private router: Router;
  private sockets = new Set<Socket>();

  constructor(
    private readonly app: App,
    identity: { certPem: string; keyPem: string },
    live: LiveHub,
  ) {
    this.router = buildRouter(app);
    this.server = createServer({ cert: identity.certPem, key: identity.keyPem }, (req, res) => {
      this.handle(req, res).catch(() => res.destroy());
    });
    this.server.on("connection", (socket: Socket) => {
      if (app.faults.has("down")) return socket.destroy();
      this.sockets.add(socket);
      socket.on("close", () => this.sockets.delete(socket));
    });
    this.server.on("tlsClientError", () => {});
    this.server.on("upgrade", (req: IncomingMessage, socket: Socket, head: Buffer) => {
      if (app.faults.has("down")) return socket.destroy();
      live.upgrade(req, socket, head);
    });
    app.faults.onChange((name, on) => {
      if (name === "down" && on) {
        live.terminateAll();
        this.dropConnections();
      }
      if (name === "expire-tokens" && on) app.sessions.expireAll();
      if (name === "drop-live" && on) live.dropAll();
    });
  }

  dropConnections(): void {
    for (const s of this.sockets) s.destroy();
    this.sockets.clear();
  }

  listen(port: number, host: string): Promise<number> {
    return new Promise((resolve, reject) => {
      this.server.once("error", reject);
      this.server.listen(port, host, () => {
        this.server.off("error", reject);
        const addr = this.server.address();
        resolve(typeof addr === "object" && addr ? addr.port : port);
      });
    });
  }

  close(): Promise<void> {
    this.dropConnections();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }

  private async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const { app } = this;
    if (app.faults.has("down")) return void res.destroy();
    if (app.faults.has("slow")) await sleep(app.faults.slowMs);
    let status = 200;
    let reply: unknown;
    try {
      const raw = await readBody(req);
      if (app.faults.has("error500")) throw new HttpError(500, "Internal server error");
      const url = new URL(req.url ?? "/", "https://localhost");
      const { route, params } = this.router.match(req.method ?? "GET", url.pathname);
      // Like a real server: who is asking first (401, 403), then what was sent (400).
      const admin = route.public ? (undefined as never) : this.authenticate(req);
      if (route.pages) app.requirePage(admin, route.pages);
      const ctx: Ctx = {
        method: req.method ?? "GET",
        path: url.pathname,
        query: url.searchParams,
        params,
        body: parseBody(req, raw),
        admin,
        host: hostOf(req),
        remote: req.socket.remoteAddress ?? "",
      };
      reply = await route.handler(ctx);
    } catch (e) {
      if (e instanceof HttpError) {
        status = e.status;
        reply = { error: e.message };
      } else {
        status = 500;
        reply = { error: `Internal server error: ${(e as Error).message}` };
      }
    }
    if (res.destroyed) return;
    if (typeof reply === "object" && reply !== null && (reply as BinaryReply).kind === "binary") {
      const b = reply as BinaryReply;
      res.writeHead(200, { "Content-Type": b.contentType, "Content-Length": b.body.length, "Cache-Control": "no-store", ...b.headers });
      return void res.end(b.body);
    }
    // A change that succeeded, answered as some servers do: 204 and no body.
    if (status === 200 && app.faults.has("no-content") && (req.method === "POST" || req.method === "DELETE")) {
      res.writeHead(204, { "Cache-Control": "no-store" });
      return void res.end();
    }
    let text = JSON.stringify(reply ?? { ok: true });
    if (app.faults.has("malformed")) text = text.slice(0, Math.max(1, Math.floor(text.length / 2))) + "<!-- truncated";
    res.writeHead(status, {
      "Content-Type": "application/json; charset=utf-8",
      "Content-Length": Buffer.byteLength(text),
      "Cache-Control": "no-store",
    });
    await writeText(res, text);
  }

  private authenticate(req: IncomingMessage) {
    const header = req.headers.authorization ?? "";
    const m = /^Bearer (.*)$/.exec(header);
    if (!m || m[1] === "") throw new HttpError(401, "Missing bearer token");
    if (this.app.faults.has("expire-tokens")) throw new HttpError(401, "Session expired");
    const adminId = this.app.sessions.lookup(m[1], this.app.now());
    const admin = adminId ? this.app.store.admins.find((a) => a.id === adminId) : undefined;
    if (!admin) throw new HttpError(401, "Invalid or expired token");
    return admin;
  }
}
