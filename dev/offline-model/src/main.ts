// The offline model service: "POST /v1beta/models/<model>:generateContent" on
// loopback, answering from the script unless a test has queued exact answers on
// the control port. Prints "READY port=… control=…" when both listen.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { answer, type GenerateRequest } from "./script.ts";

const maxBodyBytes = 8 * 1024 * 1024;

interface Options {
  port: number;
  controlPort: number;
  key: string;
}

function parseArgs(argv: string[]): Options {
  const options: Options = { port: 0, controlPort: 0, key: "offline-demo-key" };
  for (let i = 0; i < argv.length; i += 2) {
    const value = argv[i + 1];
    if (value === undefined) throw new Error(`missing value for ${argv[i]}`);
    if (argv[i] === "--port") options.port = Number(value);
    else if (argv[i] === "--control-port") options.controlPort = Number(value);
    else if (argv[i] === "--key") options.key = value;
    else throw new Error(`unknown flag ${argv[i]}`);
  }
  return options;
}

/** A queued answer: the status (200 by default) and a JSON body or raw text. */
interface Queued {
  status?: number;
  body?: unknown;
}

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    request.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > maxBodyBytes) {
        reject(new Error("request body too large"));
        request.destroy();
      } else chunks.push(chunk);
    });
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });
}

function send(response: ServerResponse, status: number, body: unknown): void {
  const text = typeof body === "string" ? body : JSON.stringify(body);
  response.writeHead(status, { "Content-Type": typeof body === "string" ? "text/plain" : "application/json" });
  response.end(text);
}

const apiError = (status: number, message: string) => ({
  error: { code: status, message, status: status === 400 ? "INVALID_ARGUMENT" : "NOT_FOUND" },
});

export function startServers(options: Options) {
  const queue: Queued[] = [];
  const received: { path: string; hasKeyHeader: boolean; body: unknown }[] = [];

  const api = createServer(async (request, response) => {
    try {
      const body = await readBody(request);
      const path = request.url ?? "";
      received.push({
        path,
        hasKeyHeader: request.headers["x-goog-api-key"] !== undefined,
        body: body.length < 200_000 ? body : "(large)",
      });
      if (request.method !== "POST" || !/^\/v1beta\/models\/[\w.-]+:generateContent$/.test(path))
        return send(response, 404, apiError(404, "Not found"));
      if (request.headers["x-goog-api-key"] !== options.key)
        return send(response, 400, apiError(400, "API key not valid. Please pass a valid API key."));
      let parsed: unknown;
      try {
        parsed = JSON.parse(body);
      } catch {
        return send(response, 400, apiError(400, "Invalid JSON payload received."));
      }
      if (parsed === null || typeof parsed !== "object" || !Array.isArray((parsed as GenerateRequest).contents))
        return send(response, 400, apiError(400, "contents is required"));
      const queued = queue.shift();
      if (queued) return send(response, queued.status ?? 200, queued.body ?? {});
      send(response, 200, answer(parsed as GenerateRequest));
    } catch (error) {
      send(response, 400, apiError(400, String(error)));
    }
  });

  const control = createServer(async (request, response) => {
    try {
      const body = await readBody(request);
      if (request.method === "POST" && request.url === "/queue") {
        const parsed: unknown = JSON.parse(body);
        const answers = parsed !== null && typeof parsed === "object" ? (parsed as { answers?: unknown }).answers : undefined;
        if (!Array.isArray(answers)) return send(response, 400, { error: "answers must be a list" });
        queue.push(...(answers as Queued[]));
        return send(response, 200, { queued: queue.length });
      }
      if (request.method === "POST" && request.url === "/reset") {
        queue.length = 0;
        received.length = 0;
        return send(response, 200, { ok: true });
      }
      if (request.method === "GET" && request.url === "/requests") return send(response, 200, { requests: received });
      send(response, 404, { error: "not found" });
    } catch (error) {
      send(response, 400, { error: String(error) });
    }
  });

  const listen = (server: ReturnType<typeof createServer>, port: number) =>
    new Promise<number>((resolve) => server.listen(port, "127.0.0.1", () => resolve((server.address() as AddressInfo).port)));
  return Promise.all([listen(api, options.port), listen(control, options.controlPort)]).then(([port, controlPort]) => ({
    port,
    controlPort,
    close: () => Promise.all([new Promise((r) => api.close(r)), new Promise((r) => control.close(r))]),
  }));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const servers = await startServers(parseArgs(process.argv.slice(2)));
  console.log(`READY port=${servers.port} control=${servers.controlPort}`);
}
