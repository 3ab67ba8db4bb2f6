// An HTTPS front for the reference server that presents the server's own
// certificate (so the program's pin holds) and keeps the sign-in answers it
// relays, so that a test knows the session token the program received, and
// the address of every request, so that a test sees what the program asked for.
import { createServer } from 'node:https';
import { request } from 'node:https';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { connectionKeyFor } from './reference_server.mjs';

export class RecordingProxy {
  static async start(server) {
    const [cert, key] = await Promise.all(['cert.pem', 'key.pem'].map((name) => readFile(path.join(server.stateDir, name), 'utf8')));
    const proxy = new RecordingProxy(cert);
    proxy.https = createServer({ cert, key }, (incoming, outgoing) => proxy.relay(server.port, incoming, outgoing));
    await new Promise((resolve) => proxy.https.listen(0, '127.0.0.1', resolve));
    proxy.port = proxy.https.address().port;
    return proxy;
  }

  constructor(certificatePem) {
    this.certificatePem = certificatePem;
    this.signIns = [];
    this.requests = [];
  }

  relay(port, incoming, outgoing) {
    this.requests.push(incoming.url);
    const upstream = request(
      { host: '127.0.0.1', port, method: incoming.method, path: incoming.url, headers: incoming.headers, rejectUnauthorized: false },
      (answer) => {
        const chunks = [];
        answer.on('data', (chunk) => chunks.push(chunk));
        answer.on('end', () => {
          const body = Buffer.concat(chunks);
          if (incoming.url === '/api/auth/login' && answer.statusCode === 200) this.signIns.push(JSON.parse(body));
          outgoing.writeHead(answer.statusCode, answer.headers).end(body);
        });
      },
    );
    upstream.on('error', (error) => outgoing.writeHead(502).end(String(error)));
    incoming.pipe(upstream);
  }

  /** A connection key naming this proxy. */
  connectionKey() {
    return connectionKeyFor(this.port);
  }

  stop() {
    this.https.closeAllConnections();
    return new Promise((resolve) => this.https.close(resolve));
  }
}
