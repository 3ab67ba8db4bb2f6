// A loopback HTTPS server in front of a reference server, with that server's
// certificate and key (the console pins the certificate the server hands out): it forwards every request, answers /api/bench/ping itself
// (closing the connection after the answer when asked with ?close=1), and
// takes over the live channel (/api/ws) so that it can push messages as fast
// as the socket takes them.
import { readFileSync } from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { ReferenceServer } from '../../tests/e2e/support/reference_server.mjs';
// The reference server's own WebSocket package.
import { WebSocketServer } from '../../dev/reference-server/node_modules/ws/wrapper.mjs';

export class TlsFront {
  /** `upstream`: a started ReferenceServer. */
  static async start(upstream) {
    const front = new TlsFront(upstream);
    await new Promise((resolve) => front.server.listen(0, '127.0.0.1', resolve));
    front.port = front.server.address().port;
    return front;
  }

  constructor(upstream) {
    this.upstream = new https.Agent({ keepAlive: true, rejectUnauthorized: false });
    this.upstreamPort = upstream.port;
    this.liveSockets = new Set();
    const identity = (name) => readFileSync(path.join(upstream.stateDir, name));
    this.server = https.createServer({ cert: identity('cert.pem'), key: identity('key.pem') }, (req, res) => this.answer(req, res));
    this.live = new WebSocketServer({ noServer: true, perMessageDeflate: false });
    this.server.on('upgrade', (req, socket, head) => this.takeLiveChannel(req, socket, head));
  }

  connectionKey() {
    return ReferenceServer.prototype.connectionKey.call(this);
  }

  answer(req, res) {
    const url = new URL(req.url, 'https://front');
    if (url.pathname === '/api/bench/ping') {
      res.writeHead(200, { 'Content-Type': 'application/json', ...(url.searchParams.has('close') ? { Connection: 'close' } : {}) });
      res.end('{"ok":true}');
      return;
    }
    const forwarded = https.request({
      host: '127.0.0.1', port: this.upstreamPort, method: req.method, path: req.url, headers: req.headers, agent: this.upstream,
    }, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    forwarded.on('error', () => res.destroy());
    req.pipe(forwarded);
  }

  takeLiveChannel(req, socket, head) {
    if (!req.url.startsWith('/api/ws')) return socket.destroy();
    this.live.handleUpgrade(req, socket, head, (ws) => {
      this.liveSockets.add(ws);
      ws.on('close', () => this.liveSockets.delete(ws));
      ws.on('error', () => this.liveSockets.delete(ws));
    });
  }

  /** Pushes `count` small messages to every live client, as fast as the socket takes them. */
  flood(count) {
    for (const ws of this.liveSockets) {
      // Each of its own kind: the console keeps only the newest waiting message of a kind,
      // and every one of these must reach the page to be counted.
      for (let i = 0; i < count; i++) ws.send(JSON.stringify({ type: `bench_tick_${i}`, data: { n: i } }));
    }
    return this.liveSockets.size;
  }

  async stop() {
    for (const ws of this.liveSockets) ws.terminate();
    this.server.closeAllConnections?.();
    await new Promise((resolve) => this.server.close(resolve));
    this.upstream.destroy();
  }
}
