// The control endpoint for tests: plain HTTP bound to 127.0.0.1 only.
// Switches faults, drives the live channel and reads test secrets.

import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { App, ListForm } from "./app.ts";
import { parsePolicy } from "./auth.ts";
import { FAULT_NAMES, isFaultName } from "./faults.ts";
import type { LiveHub } from "./live.ts";
import { checkScale } from "./scale.ts";

const MAX_CONTROL_BODY = 64 * 1024;

type ControlHandler = (body: Record<string, unknown>, param: string) => unknown;

export class ControlServer {
  readonly server: Server;
  private routes: [string, RegExp, ControlHandler][];

  constructor(app: App, live: LiveHub) {
    const { faults } = app;
    this.routes = [
      [
        "GET",
        /^\/status$/,
        () => ({
          faults: faults.list(),
          slow_ms: faults.slowMs,
          list_form: app.listForm,
          live_clients: live.clientCount,
          https_port: app.httpsPort,
          users: app.store.users.length,
          online: app.store.users.filter((u) => u.online).length,
          scale: app.scale,
        }),
      ],
      [
        "POST",
        /^\/faults\/reset$/,
        () => {
          faults.reset();
          return { faults: faults.list() };
        },
      ],
      [
        "POST",
        /^\/faults\/([a-z0-9-]+)$/,
        (body, name) => {
          if (!isFaultName(name)) throw new ControlError(404, `Unknown fault "${name}"; known: ${FAULT_NAMES.join(", ")}`);
          if (body.delay_ms !== undefined) {
            if (typeof body.delay_ms !== "number" || !Number.isInteger(body.delay_ms) || body.delay_ms < 0 || body.delay_ms > 600_000) {
              throw new ControlError(400, `"delay_ms" must be a whole number of milliseconds up to 600000`);
            }
            faults.slowMs = body.delay_ms;
          }
          if (body.on !== undefined && typeof body.on !== "boolean") throw new ControlError(400, `"on" must be true or false`);
          faults.set(name, body.on !== false);
          return { faults: faults.list(), slow_ms: faults.slowMs };
        },
      ],
      [
        "POST",
        /^\/live\/push$/,
        (body) => {
          if (typeof body.type !== "string" || body.type === "") throw new ControlError(400, `"type" is required`);
          return { sent: live.push(body.type) };
        },
      ],
      ["POST", /^\/live\/drop$/, () => ({ dropped: live.dropAll() })],
      [
        "POST",
        /^\/live\/junk$/,
        () => {
          live.sendJunk();
          return { ok: true };
        },
      ],
      // A limited admin's policy changed under a signed-in console, as another admin would.
      [
        "POST",
        /^\/admins\/([A-Za-z0-9_.-]+)\/policy$/,
        (body, username) => {
          const admin = app.store.admins.find((a) => a.username === username && a.role === "limited");
          if (!admin) throw new ControlError(404, `No limited admin "${username}"`);
          const policy = parsePolicy(body);
          if (!policy) throw new ControlError(400, "The body is not an access policy");
          admin.permissions = policy;
          return { ok: true };
        },
      ],
      // Ending the sessions also closes their live connections (the live channel listens).
      ["POST", /^\/tokens\/expire$/, () => ({ expired: app.sessions.expireAll() })],
      [
        "POST",
        /^\/server-update$/,
        (body) => {
          const v = body.latest_version;
          if (typeof v !== "string" || !/^(\d{1,4}(\.\d{1,4}){1,3})?$/.test(v)) {
            throw new ControlError(400, `"latest_version" must be a version such as "2.5.0", or "" for none`);
          }
          app.store.updates.latest_version = v;
          return { latest_version: v };
        },
      ],
      [
        "POST",
        /^\/scale\/reset$/,
        () => {
          app.scale = null;
          return { scale: null };
        },
      ],
      [
        "POST",
        /^\/scale$/,
        (body) => {
          const scale = { users: body.users as number, blocks: body.blocks as number };
          const problem = checkScale(scale);
          if (problem) throw new ControlError(400, problem);
          app.scale = scale;
          return { scale };
        },
      ],
      [
        "POST",
        /^\/list-form$/,
        (body) => {
          if (!["mixed", "bare", "wrapped"].includes(body.form as string))
            throw new ControlError(400, `"form" must be mixed, bare or wrapped`);
          app.listForm = body.form as ListForm;
          return { list_form: app.listForm };
        },
      ],
      ["GET", /^\/recovery-key$/, () => ({ recovery_key: app.sessions.recoveryKey })],
      // The agents' shared key, which the API never sends back, so tests can see what the console stored.
      ["GET", /^\/client-auth-key$/, () => ({ client_auth_key: app.store.settings.get("client_auth_key") ?? "" })],
    ];
    this.server = createServer((req, res) => void this.handle(req, res));
  }

  listen(port: number): Promise<number> {
    return new Promise((resolve, reject) => {
      this.server.once("error", reject);
      this.server.listen(port, "127.0.0.1", () => {
        this.server.off("error", reject);
        const addr = this.server.address();
        resolve(typeof addr === "object" && addr ? addr.port : port);
      });
    });
  }

  close(): Promise<void> {
    this.server.closeAllConnections();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }

  private async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    let status = 200;
    let reply: unknown;
    try {
      const chunks: Buffer[] = [];
      let size = 0;
      for await (const c of req) {
        size += (c as Buffer).length;
        if (size > MAX_CONTROL_BODY) throw new ControlError(413, "Body too large");
        chunks.push(c as Buffer);
      }
      const raw = Buffer.concat(chunks).toString("utf8");
      let body: Record<string, unknown> = {};
      if (raw.trim() !== "") {
        try {
          body = JSON.parse(raw);
        } catch {
          throw new ControlError(400, "Body is not valid JSON");
        }
        if (typeof body !== "object" || body === null || Array.isArray(body)) throw new ControlError(400, "Body must be a JSON object");
      }
      const path = new URL(req.url ?? "/", "http://127.0.0.1").pathname;
      const route = this.routes.find(([m, re]) => m === req.method && re.test(path));
      if (!route) throw new ControlError(404, "Not found");
      reply = route[2](body, route[1].exec(path)?.[1] ?? "");
    } catch (e) {
      status = e instanceof ControlError ? e.status : 500;
      reply = { error: (e as Error).message };
    }
    const text = JSON.stringify(reply);
    res.writeHead(status, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(text) });
    res.end(text);
  }
}

class ControlError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}
