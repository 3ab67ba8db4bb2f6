#!/usr/bin/env node
// Makes update signing keys and publishes console updates: signs each
// program file with the update key, signs a statement binding the feed's
// sequence number, version and each platform's package SHA-256, and writes
// the feed "admin-updater.json" next to the packages. Node's own crypto
// only; no packages needed.
//
//   update-feed.mjs keygen KEY_FILE
//   update-feed.mjs public-key KEY_FILE
//   update-feed.mjs publish --key KEY_FILE --base URL --version VERSION [--sequence N]
//                   [--notes TEXT] [--date TEXT] --out FOLDER PLATFORM=PROGRAM...
import { createHash, createPrivateKey, createPublicKey, generateKeyPairSync, sign } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const PLATFORMS = ['linux-x86_64', 'linux-aarch64'];
// semver.org 2.0.0, the form the console accepts.
const SEMVER =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?(?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$/;

function die(message) {
  process.stderr.write(`update-feed: ${message}\n`);
  process.exit(1);
}

// The console's key setting: Base64 of the 32 raw public key bytes.
function publicKeyBase64(privateKey) {
  const jwk = createPublicKey(privateKey).export({ format: 'jwk' });
  return Buffer.from(jwk.x, 'base64url').toString('base64');
}

function loadKey(file) {
  const key = createPrivateKey(readFileSync(file));
  if (key.asymmetricKeyType !== 'ed25519') die(`${file} is not an Ed25519 private key`);
  return key;
}

function keygen([file]) {
  if (!file) die('keygen needs a key file');
  const { privateKey } = generateKeyPairSync('ed25519');
  // Never overwrite an existing key; readable by its owner only.
  writeFileSync(file, privateKey.export({ format: 'pem', type: 'pkcs8' }), { flag: 'wx', mode: 0o600 });
  console.log(publicKeyBase64(privateKey));
}

function parseOptions(args) {
  const options = { packages: [] };
  for (let i = 0; i < args.length; i++) {
    const arg = args[i];
    if (arg.startsWith('--')) {
      if (i + 1 >= args.length) die(`${arg} needs a value`);
      options[arg.slice(2)] = args[++i];
    } else {
      const at = arg.indexOf('=');
      if (at < 0) die(`"${arg}" is not PLATFORM=PROGRAM`);
      options.packages.push({ platform: arg.slice(0, at), program: arg.slice(at + 1) });
    }
  }
  return options;
}

// Each feed's sequence must exceed the last one published: consoles refuse a
// feed older than the newest they have seen. The default, the current Unix
// time in seconds, grows by itself between releases.
function parseSequence(text = String(Math.floor(Date.now() / 1000))) {
  if (!/^(0|[1-9]\d*)$/.test(text) || !Number.isSafeInteger(Number(text))) die(`--sequence "${text}" is not a whole number`);
  return Number(text);
}

function publish(args) {
  const options = parseOptions(args);
  const { key, base, version, notes = '', date = new Date().toISOString().replace(/\.\d+Z$/, 'Z'), out, packages } = options;
  if (!key || !base || !version || !out) die('publish needs --key, --base, --version and --out');
  const sequence = parseSequence(options.sequence);
  if (!/^https:\/\/[^/]+\/(.*\/)?$/.test(base)) die(`--base must be an https:// folder address ending in /`);
  if (!SEMVER.test(version)) die(`"${version}" is not a semantic version`);
  if (packages.length === 0) die('name at least one PLATFORM=PROGRAM');

  const privateKey = loadKey(key);
  mkdirSync(out, { recursive: true });
  const platforms = {};
  const signedPlatforms = {};
  for (const { platform, program } of packages) {
    if (!PLATFORMS.includes(platform)) die(`unknown platform "${platform}" (known: ${PLATFORMS.join(', ')})`);
    const name = `korvane-admin-${version}-${platform}`;
    copyFileSync(program, join(out, name));
    const bytes = readFileSync(join(out, name));
    platforms[platform] = { url: base + name, signature: sign(null, bytes, privateKey).toString('base64') };
    signedPlatforms[platform] = { sha256: createHash('sha256').update(bytes).digest('hex') };
  }
  // The console verifies the signature over these exact bytes, then reads them.
  const statement = JSON.stringify({ sequence, version, platforms: signedPlatforms });
  const statementSignature = sign(null, Buffer.from(statement, 'utf8'), privateKey).toString('base64');
  const feed = { version, notes, date, platforms, statement, statementSignature };
  writeFileSync(join(out, 'admin-updater.json'), JSON.stringify(feed, null, 2) + '\n');
  console.log(`wrote ${join(out, 'admin-updater.json')} for ${Object.keys(platforms).join(', ')}`);
}

const [command, ...rest] = process.argv.slice(2);
try {
  if (command === 'keygen') keygen(rest);
  else if (command === 'public-key') console.log(publicKeyBase64(loadKey(rest[0] ?? die('public-key needs a key file'))));
  else if (command === 'publish') publish(rest);
  else die('usage: update-feed.mjs keygen KEY_FILE | public-key KEY_FILE | publish --key … --base … --version … --out … PLATFORM=PROGRAM…');
} catch (error) {
  die(error.message);
}
