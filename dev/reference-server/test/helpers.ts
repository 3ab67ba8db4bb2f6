// Starts the server as a child process on free ports in a temporary state
// folder, and talks to it over HTTPS, WebSocket and the control endpoint.

import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { request as httpsRequest } from "node:https";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";
import WebSocket from "ws";
import { DAY_MS, isoDate } from "../src/time.ts";

const PACKAGE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), "..");
export const ADMIN_PASSWORD = "test-super-pass";
export const LIMITED_PASSWORD = "test-limited-pass";

/**
 * Servers under test run on a clock started at this instant, so that "today" holds the
 * same seeded day whenever the tests run: a Wednesday afternoon, or the UTC time that
 * KORVANE_TEST_CLOCK gives (scripts/test runs the suite again at the test instants).
 */
const TEST_CLOCK = process.env.KORVANE_TEST_CLOCK ?? "2026-12-16T14:00:00Z";
const testClockStart = Date.parse(TEST_CLOCK);
const loadedAt = Date.now();
/** YYYY-MM-DD of the servers' day n days before their today. */
export const daysAgo = (n: number) => isoDate(testClockStart - n * DAY_MS);
export const today = daysAgo(0);
/** No earlier than a server's present: its clock started at TEST_CLOCK after this module loaded. */
export const serverNowBound = () => testClockStart + (Date.now() - loadedAt);

export interface Running {
  port: number;
  control: number;
  stateDir: string;
  child: ChildProcess;
  /** Sends SIGTERM and resolves with the exit code once the process has ended. */
  stop(): Promise<number | null>;
}

export interface Answer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  raw: Buffer;
  json: any;
}

export async function startServer(args: string[] = [], stateDir?: string): Promise<Running> {
  const dir = stateDir ?? mkdtempSync(join(tmpdir(), "korvane-refserver-"));
  const child = spawn(
    process.execPath,
    [
      "--import",
      "tsx",
      "src/main.ts",
      "--port",
      "0",
      "--control-port",
      "0",
      "--state-dir",
      dir,
      "--live-interval-ms",
      "0",
      "--admin-password",
      ADMIN_PASSWORD,
      "--limited-password",
      LIMITED_PASSWORD,
      "--clock",
      TEST_CLOCK,
      ...args,
    ],
    { cwd: PACKAGE_DIR, stdio: ["ignore", "pipe", "pipe"] },
  );
  let stderr = "";
  child.stderr!.on("data", (c) => {
    stderr += c;
  });
  const ready = await new Promise<string>((resolveReady, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", resolveReady);
    child.once("exit", (code) => reject(new Error(`server exited with ${code}: ${stderr}`)));
  });
  const m = /^READY port=(\d+) control=(\d+)$/.exec(ready);
  if (!m) throw new Error(`unexpected first line: ${ready}`);
  child.stdout!.resume();
  return {
    port: Number(m[1]),
    control: Number(m[2]),
    stateDir: dir,
    child,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((r) => child.once("exit", r));
        child.kill("SIGTERM");
        await exited;
      }
      if (!stateDir) rmSync(dir, { recursive: true, force: true });
      return child.exitCode;
    },
  };
}

/** Runs the server with arguments that must make it fail at start; returns its exit code and stderr. */
export function runToExit(args: string[]): Promise<{ code: number | null; stderr: string }> {
  const child = spawn(process.execPath, ["--import", "tsx", "src/main.ts", ...args], {
    cwd: PACKAGE_DIR,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (c) => {
    stderr += c;
  });
  return new Promise((r) => child.once("exit", (code) => r({ code, stderr })));
}

export interface CallOptions {
  method?: string;
  token?: string | null;
  body?: unknown;
  /** A body sent as it is (instead of `body` as JSON), with this content type ("" for none). */
  raw?: { text: string; contentType: string };
  /** Pinned certificate; without one any certificate is accepted, as the console does before its first sign-in. */
  ca?: string;
  timeoutMs?: number;
}

export function call(s: Running, path: string, o: CallOptions = {}): Promise<Answer> {
  const body = o.raw ? Buffer.from(o.raw.text) : o.body === undefined ? undefined : Buffer.from(JSON.stringify(o.body));
  const contentType = o.raw ? o.raw.contentType : "application/json";
  return new Promise((resolveAnswer, reject) => {
    const req = httpsRequest(
      {
        host: "127.0.0.1",
        port: s.port,
        path,
        method: o.method ?? (body ? "POST" : "GET"),
        headers: {
          ...(o.token !== null ? { Authorization: `Bearer ${o.token ?? ""}` } : {}),
          ...(body ? { "Content-Length": body.length } : {}),
          ...(body && contentType ? { "Content-Type": contentType } : {}),
        },
        ...(o.ca ? { ca: o.ca, checkServerIdentity: () => undefined } : { rejectUnauthorized: false }),
        agent: false,
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on("data", (c) => chunks.push(c));
        res.on("end", () => {
          const raw = Buffer.concat(chunks);
          let json: any;
          try {
            json = JSON.parse(raw.toString("utf8"));
          } catch {
            json = undefined;
          }
          resolveAnswer({ status: res.statusCode ?? 0, headers: res.headers, raw, json });
        });
        res.on("error", reject);
      },
    );
    if (o.timeoutMs) req.setTimeout(o.timeoutMs, () => req.destroy(new Error("client time-out")));
    req.on("error", reject);
    req.end(body);
  });
}

export async function login(
  s: Running,
  password = ADMIN_PASSWORD,
  osUser = "tester",
): Promise<{ token: string; cert: string; answer: any }> {
  const a = await call(s, "/api/auth/login", { body: { password, os_username: osUser }, token: null });
  if (a.status !== 200) throw new Error(`sign-in failed: ${a.status} ${a.raw}`);
  return { token: a.json.token, cert: a.json.server_cert_pem, answer: a.json };
}

export function control(s: Running, method: "GET" | "POST", path: string, body?: unknown): Promise<Answer> {
  const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
  return new Promise((resolveAnswer, reject) => {
    const req = httpRequest({ host: "127.0.0.1", port: s.control, path, method }, (res) => {
      const chunks: Buffer[] = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => {
        const raw = Buffer.concat(chunks);
        resolveAnswer({ status: res.statusCode ?? 0, headers: res.headers, raw, json: JSON.parse(raw.toString("utf8")) });
      });
    });
    req.on("error", reject);
    req.end(data);
  });
}

/** A live-channel client that records every frame it receives. */
export interface LiveClient {
  ws: WebSocket;
  texts: string[];
  binaries: number;
  /** Resolves with the first parsed message that satisfies the predicate (already received or future). */
  next(pred: (m: any) => boolean): Promise<any>;
  closed: Promise<number>;
}

export function openLive(s: Running, token: string, ca?: string): Promise<LiveClient> {
  // Node's TLS takes "no error" from checkServerIdentity as success; the ws typings expect a boolean.
  const tls = (ca ? { ca, checkServerIdentity: () => undefined } : { rejectUnauthorized: false }) as unknown as WebSocket.ClientOptions;
  const ws = new WebSocket(`wss://127.0.0.1:${s.port}/api/ws?token=${token}`, tls);
  const client: LiveClient = {
    ws,
    texts: [],
    binaries: 0,
    next(pred) {
      return new Promise((r) => {
        const check = () => {
          for (const t of client.texts) {
            try {
              const m = JSON.parse(t);
              if (pred(m)) return (r(m), true);
            } catch {
              // not JSON: skipped
            }
          }
          return false;
        };
        if (!check()) ws.on("message", () => void check());
      });
    },
    closed: new Promise((r) => ws.once("close", (code) => r(code))),
  };
  ws.on("message", (data, isBinary) => {
    if (isBinary) client.binaries++;
    else client.texts.push(data.toString());
  });
  return new Promise((r, reject) => {
    ws.once("open", () => r(client));
    ws.once("unexpected-response", (_req, res) => reject(new Error(`handshake refused: ${res.statusCode}`)));
    ws.once("error", reject);
  });
}
