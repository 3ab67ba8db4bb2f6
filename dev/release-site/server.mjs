// A local HTTPS release site for tests and development: serves the files of a
// folder under /downloads/ with a self-signed certificate.
//
//   node server.mjs --root DIR --cert CERT.pem --key KEY.pem [--port N]
//
// Prints "listening PORT" once it accepts connections (port 0 picks a free
// one). A file NAME.status next to NAME holds a status code to answer instead
// of the file (for example 500).
import { createServer } from 'node:https';
import { readFile } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { parseArgs } from 'node:util';
import { STATUS_CODES } from 'node:http';

const { values } = parseArgs({
  options: {
    root: { type: 'string' },
    cert: { type: 'string' },
    key: { type: 'string' },
    port: { type: 'string', default: '0' },
  },
});
if (!values.root || !values.cert || !values.key) {
  console.error('usage: node server.mjs --root DIR --cert CERT.pem --key KEY.pem [--port N]');
  process.exit(2);
}

async function readOptional(path) {
  try {
    return await readFile(path);
  } catch {
    return null;
  }
}

const server = createServer({ cert: readFileSync(values.cert), key: readFileSync(values.key) }, async (req, res) => {
  const path = new URL(req.url, 'https://localhost').pathname;
  const prefix = '/downloads/';
  const name = path.startsWith(prefix) ? basename(path.slice(prefix.length)) : '';
  const status = name && (await readOptional(join(values.root, `${name}.status`)));
  if (status) {
    const code = Number(status.toString().trim());
    res.writeHead(code, { 'content-type': 'text/plain' }).end(`${STATUS_CODES[code] ?? 'status'}\n`);
    return;
  }
  const body = name && (await readOptional(join(values.root, name)));
  if (!body) {
    res.writeHead(404, { 'content-type': 'text/plain' }).end('Not Found\n');
    return;
  }
  const type = name.endsWith('.json') ? 'application/json' : 'application/octet-stream';
  res.writeHead(200, { 'content-type': type, 'content-length': body.length }).end(body);
});
server.listen(Number(values.port), '127.0.0.1', () => {
  console.log(`listening ${server.address().port}`);
});
