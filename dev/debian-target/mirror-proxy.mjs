// An HTTP proxy for the target's apt on a Unix socket: forwards plain GET and
// HEAD requests for the mirror hosts of this machine's apt sources (read at
// start, see apt-sources.mjs) and refuses everything else, so the target
// reaches the package mirror and nothing beyond it.
//
//   node mirror-proxy.mjs SOCKET      prints "listening" once it accepts
import { createServer, request } from 'node:http';
import { rmSync } from 'node:fs';
import { mirrorHosts } from './apt-sources.mjs';

const socket = process.argv[2];
if (!socket) {
  console.error('usage: node mirror-proxy.mjs SOCKET');
  process.exit(2);
}
const allowed = new Set(mirrorHosts());
if (!allowed.size) {
  console.error('mirror-proxy: no plain-HTTP mirror in the apt sources');
  process.exit(1);
}

function refuse(res, status, text) {
  res.writeHead(status, { 'content-type': 'text/plain', connection: 'close' }).end(`${text}\n`);
}

const server = createServer((req, res) => {
  let target;
  try {
    target = new URL(req.url);
  } catch {
    return refuse(res, 400, 'absolute http:// address expected');
  }
  if (!['GET', 'HEAD'].includes(req.method)) return refuse(res, 405, 'only GET and HEAD');
  if (target.protocol !== 'http:' || !allowed.has(target.host)) return refuse(res, 403, `not a package mirror: ${target.host}`);
  const headers = {};
  for (const name of ['range', 'if-modified-since', 'if-range', 'if-none-match', 'cache-control', 'user-agent', 'accept']) {
    if (req.headers[name]) headers[name] = req.headers[name];
  }
  const upstream = request(target, { method: req.method, headers }, (answer) => {
    const forwarded = { ...answer.headers };
    delete forwarded.connection;
    delete forwarded['keep-alive'];
    res.writeHead(answer.statusCode ?? 502, forwarded);
    answer.pipe(res);
  });
  upstream.setTimeout(120000, () => upstream.destroy(new Error('mirror timed out')));
  upstream.on('error', (error) => {
    if (!res.headersSent) refuse(res, 502, error.message);
    else res.destroy();
  });
  upstream.end();
});

rmSync(socket, { force: true });
server.listen(socket, () => console.log('listening'));
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => server.close(() => process.exit(0)) && server.closeAllConnections());
