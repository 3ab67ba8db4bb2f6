// The live channel "/api/ws?token=": a WebSocket on the HTTPS server that
// pushes JSON text messages while the seeded agents come and go.

import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import { randomUUID } from "node:crypto";
import { WebSocketServer, type WebSocket } from "ws";
import type { App } from "./app.ts";
import { Rng } from "./rng.ts";
import { SEED } from "./seed.ts";
import type { MonitoredUser } from "./model.ts";
import { stampT, utcMidnight } from "./time.ts";
import { WINDOW_TITLES, USB_DEVICES } from "./catalog.ts";

type Message = Record<string, unknown> & { type: string };

function refuse(socket: Duplex, status: number, reason: string, error: string): void {
  const body = JSON.stringify({ error });
  socket.end(
    `HTTP/1.1 ${status} ${reason}\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`,
  );
}

export class LiveHub {
  private wss = new WebSocketServer({ noServer: true, maxPayload: 64 * 1024 });
  /** Each open connection with the token it was opened with. */
  private clients = new Map<WebSocket, string>();
  private rng = Rng.derive(SEED, "live");
  private timer: NodeJS.Timeout | null = null;

  constructor(private readonly app: App) {
    app.broadcast = (m) => this.send(m as Message);
    app.sessions.onEnded = () => this.closeEnded();
  }

  get clientCount(): number {
    return this.clients.size;
  }

  /** Answers an HTTP upgrade: the token is checked before the WebSocket handshake completes. */
  upgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
    const url = new URL(req.url ?? "/", "https://localhost");
    const { faults, sessions } = this.app;
    if (url.pathname !== "/api/ws") return refuse(socket, 404, "Not Found", "Not found");
    if (faults.has("drop-live")) return refuse(socket, 503, "Service Unavailable", "Live channel unavailable");
    const token = url.searchParams.get("token") ?? "";
    if (faults.has("expire-tokens") || !sessions.lookup(token, this.app.now())) {
      return refuse(socket, 401, "Unauthorized", "Invalid or expired token");
    }
    this.wss.handleUpgrade(req, socket, head, (ws) => {
      this.clients.set(ws, token);
      ws.on("close", () => this.clients.delete(ws));
      ws.on("error", () => this.clients.delete(ws));
      // The console sends nothing; anything that arrives is ignored.
    });
  }

  send(message: Message): void {
    const text = JSON.stringify(message);
    for (const ws of this.clients.keys()) ws.send(text);
    if (this.app.faults.has("bad-frames")) this.sendJunk();
  }

  /** One binary frame and one text frame that is not JSON, to every client. */
  sendJunk(): void {
    for (const ws of this.clients.keys()) {
      ws.send(Buffer.from([0xde, 0xad, 0xbe, 0xef]), { binary: true });
      ws.send("live channel noise: this text is not JSON {");
    }
  }

  /** Closes every live connection with a close frame ("going away"). */
  dropAll(): number {
    const n = this.clients.size;
    for (const ws of this.clients.keys()) ws.close(1001, "dropped");
    return n;
  }

  /** Closes (1008, "session expired") every connection whose session no longer exists. */
  closeEnded(): void {
    for (const [ws, token] of this.clients) {
      if (this.app.sessions.lookup(token, this.app.now()) === null) {
        this.clients.delete(ws);
        ws.close(1008, "session expired");
      }
    }
  }

  /** Cuts every live connection without a close frame. */
  terminateAll(): void {
    for (const ws of this.clients.keys()) ws.terminate();
    this.clients.clear();
  }

  start(intervalMs: number): void {
    if (intervalMs > 0) this.timer = setInterval(() => this.tick(), intervalMs);
  }

  stop(): void {
    if (this.timer) clearInterval(this.timer);
    this.terminateAll();
    this.wss.close();
  }

  private tick(): void {
    if (this.app.faults.has("down")) return;
    const x = this.rng.next();
    const type =
      x < 0.12 ? "user_online" : x < 0.22 ? "user_offline" : x < 0.57 ? "new_activity" : x < 0.85 ? "new_screenshot" : "new_alert";
    this.happen(type)?.forEach((m) => this.send(m));
  }

  /**
   * Makes one event of the given type happen in the data and announces it; returns the messages sent.
   * A type that cannot happen now (no agent in the needed state) or is unknown is sent as {type, timestamp}.
   */
  push(type: string): Message[] {
    const messages = this.happen(type) ?? [{ type, timestamp: stampT(this.app.now()) }];
    messages.forEach((m) => this.send(m));
    return messages;
  }

  private pickUser(filter: (u: MonitoredUser) => boolean): MonitoredUser | undefined {
    const list = this.app.store.users.filter((u) => !u.dismissed && filter(u));
    return list.length ? this.rng.pick(list) : undefined;
  }

  private happen(type: string): Message[] | null {
    const { app } = this;
    const { store } = app;
    const now = app.now();
    const timestamp = stampT(now);
    const today = utcMidnight(now);
    const nowSec = Math.floor((now - today) / 1000);
    const extendToday = (u: MonitoredUser, blockType: string, label: string) => {
      const day = store.userDay(today, u.id) ?? { blocks: [], sites: [] };
      store.setUserDay(today, u.id, day);
      const last = day.blocks[day.blocks.length - 1];
      if (last && last.block_type === blockType && nowSec - last.end < 600) {
        const grown = nowSec - last.end;
        last.end = nowSec;
        if (last.apps?.length) last.apps[0].duration_seconds += grown;
        return last;
      }
      const start = Math.max(last?.end ?? 0, nowSec - 60);
      const block = {
        start,
        end: Math.max(nowSec, start + 1),
        block_type: blockType,
        label,
        ...(blockType === "work" ? { apps: [{ name: label, duration_seconds: 60 }] } : {}),
      };
      day.blocks.push(block);
      return block;
    };
    switch (type) {
      case "user_online": {
        const u = this.pickUser((x) => !x.online);
        if (!u) break;
        u.online = true;
        u.last_active = now;
        extendToday(u, "work", "Google Chrome");
        app.log("connect", u.hostname, `Agent registered from ${u.hostname} (${u.client_version})`);
        return [{ type, user_id: u.id, name: u.display_name || u.system_name, hostname: u.hostname, timestamp }];
      }
      case "user_offline": {
        const u = this.pickUser((x) => x.online);
        if (!u) break;
        u.online = false;
        app.log("disconnect", u.hostname, `Agent ${u.hostname} went offline`);
        const out: Message[] = [{ type, user_id: u.id, name: u.display_name || u.system_name, hostname: u.hostname, timestamp }];
        if (store.settings.get("alert_disconnect") === "true") {
          const a = app.addAlert("warning", "disconnect", `Agent ${u.hostname} went offline`, u.id);
          out.push({ type: "new_alert", id: a.id, severity: a.severity, message: a.message, timestamp });
        }
        return out;
      }
      case "new_activity": {
        const u = this.pickUser((x) => x.online);
        if (!u) break;
        const kind = this.rng.pick(["work", "work", "work", "idle", "break"]);
        const label = kind === "work" ? this.rng.pick(Object.keys(WINDOW_TITLES)) : kind === "idle" ? "Idle" : "Break";
        const b = extendToday(u, kind, label);
        u.last_active = now;
        app.log("sync", u.hostname, `Batch received: ${this.rng.int(5, 120)} records from ${u.hostname}`);
        return [{ type, user_id: u.id, block_type: b.block_type, start: b.start, end: b.end, timestamp }];
      }
      case "new_screenshot": {
        const u = this.pickUser((x) => x.online && !x.screenshots_disabled);
        if (!u) break;
        const appName = this.rng.pick(Object.keys(WINDOW_TITLES));
        const shot = {
          id: randomUUID(),
          user_id: u.id,
          at: now,
          app_name: appName,
          window_title: this.rng.pick(WINDOW_TITLES[appName]),
          storage_type: store.storage.backend,
          size_bytes: this.rng.int(140_000, 230_000),
        };
        store.screenshots.unshift(shot);
        return [{ type, id: shot.id, user_id: u.id, app_name: appName, timestamp }];
      }
      case "new_alert": {
        const u = this.pickUser(() => true);
        const message = !u
          ? "Server disk check completed"
          : this.rng.chance(0.5)
            ? `Blocked application: Telegram on ${u.hostname} (policy "Block Telegram")`
            : `USB storage connected on ${u.hostname}: ${this.rng.pick(USB_DEVICES)}`;
        const a = app.addAlert(message.startsWith("Blocked") ? "critical" : u ? "warning" : "info", "policy", message, u?.id ?? null);
        return [{ type, id: a.id, severity: a.severity, message: a.message, timestamp }];
      }
    }
    return null;
  }
}
