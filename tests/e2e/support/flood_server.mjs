// A hostile live-channel server on loopback: it accepts the program's WSS
// upgrade and then sends text frames as fast as the connection takes them.
import { createHash } from 'node:crypto';
import { createServer } from 'node:https';
import { loopbackIdentity } from './loopback_identity.mjs';

/** One unmasked text frame (server frames are never masked). */
export function textFrame(text) {
  const payload = Buffer.from(text);
  const length = payload.length;
  const head =
    length < 126
      ? Buffer.from([0x81, length])
      : length < 65536
        ? Buffer.from([0x81, 126, length >> 8, length & 0xff])
        : Buffer.concat([
            Buffer.from([0x81, 127]),
            (() => {
              const b = Buffer.alloc(8);
              b.writeBigUInt64BE(BigInt(length));
              return b;
            })(),
          ]);
  return Buffer.concat([head, payload]);
}

// The two floods: many small messages of three kinds in turn, and 1 MiB
// messages of one kind. Message n is of kind kinds[n % kinds.length].
export const floods = {
  small: { kinds: ['new_alert', 'computer_status', 'new_screenshot'], pad: 0 },
  large: { kinds: ['new_screenshot'], pad: (1 << 20) - 64 },
};

/** The frame of message `n` of `flood`. */
export function floodFrame(flood, n) {
  const message = { type: flood.kinds[n % flood.kinds.length], n };
  if (flood.pad) message.pad = 'x'.repeat(flood.pad);
  return textFrame(JSON.stringify(message));
}

// Resolves once the socket has taken what was written, or has closed.
function drained(socket) {
  return new Promise((resolve) => {
    const done = () => {
      socket.off('drain', done);
      socket.off('close', done);
      resolve();
    };
    socket.on('drain', done);
    socket.on('close', done);
  });
}

export class FloodServer {
  static async start() {
    const server = new FloodServer(await loopbackIdentity());
    await new Promise((resolve) => server.https.listen(0, '127.0.0.1', resolve));
    return server;
  }

  constructor(identity) {
    this.sockets = new Set();
    this.connected = null;
    this.nextConnection = new Promise((resolve) => (this.connected = resolve));
    this.https = createServer(identity, (request, response) => response.writeHead(404).end());
    this.https.on('upgrade', (request, socket) => {
      const accept = createHash('sha1')
        .update(`${request.headers['sec-websocket-key']}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`)
        .digest('base64');
      socket.write(
        `HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`,
      );
      socket.on('error', () => {});
      socket.on('data', () => {}); // the program's pongs and closes
      this.sockets.add(socket);
      socket.on('close', () => this.sockets.delete(socket));
      this.connected(socket);
    });
  }

  get port() {
    return this.https.address().port;
  }

  /** The open connection, waiting for one if none is open yet. */
  async connection() {
    const open = [...this.sockets].find((socket) => !socket.destroyed);
    return open ?? this.nextConnection;
  }

  /**
   * Sends the messages of `flood` until stop() is called; `sent` counts the
   * bytes the connection has taken. Waits for the socket to drain, so that the
   * backlog sits in the program's TCP buffers, not in this process.
   */
  async flood(flood) {
    const socket = await this.connection();
    const state = { sent: 0, messages: 0, stopped: false };
    state.done = (async () => {
      while (!state.stopped && !socket.destroyed) {
        const bytes = floodFrame(flood, state.messages++);
        state.sent += bytes.length;
        if (!socket.write(bytes)) await drained(socket);
      }
    })();
    state.stop = async () => {
      state.stopped = true;
      await state.done;
    };
    return state;
  }

  /** Sends one message on the open connection. */
  async send(message) {
    const socket = await this.connection();
    socket.write(textFrame(JSON.stringify(message)));
  }

  async stop() {
    for (const socket of this.sockets) socket.destroy();
    await new Promise((resolve) => this.https.close(resolve));
  }
}
