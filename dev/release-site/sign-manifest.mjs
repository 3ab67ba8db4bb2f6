// Signs a release manifest the way the vendor does: Ed25519 over the
// canonical form (top-level "signature" and "signature_alg" removed, compact
// JSON, object members in ascending byte order of their names at every depth).
//
//   node sign-manifest.mjs keygen KEY.pem     writes a new private key, prints the
//                                             public key in standard Base64
//   node sign-manifest.mjs sign KEY.pem IN.json
//                                             prints the manifest with "signature"
//                                             and "signature_alg" added
import { createPrivateKey, createPublicKey, generateKeyPairSync, sign } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

function compareNames(a, b) {
  return Buffer.compare(Buffer.from(a, 'utf8'), Buffer.from(b, 'utf8'));
}

// JSON.stringify already escapes strings as required: \" \\ \b \f \n \r \t,
// \u00xx in lower case for other control characters, everything else as is.
function canonical(value) {
  if (Array.isArray(value)) return `[${value.map(canonical).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    const members = Object.keys(value)
      .sort(compareNames)
      .map((name) => `${JSON.stringify(name)}:${canonical(value[name])}`);
    return `{${members.join(',')}}`;
  }
  return JSON.stringify(value);
}

function publicKeyBase64(privateKey) {
  const der = createPublicKey(privateKey).export({ type: 'spki', format: 'der' });
  return der.subarray(der.length - 32).toString('base64');
}

const [command, keyFile, input] = process.argv.slice(2);
if (command === 'keygen' && keyFile) {
  const { privateKey } = generateKeyPairSync('ed25519');
  writeFileSync(keyFile, privateKey.export({ type: 'pkcs8', format: 'pem' }), { mode: 0o600 });
  console.log(publicKeyBase64(privateKey));
} else if (command === 'sign' && keyFile && input) {
  const privateKey = createPrivateKey(readFileSync(keyFile));
  const manifest = JSON.parse(readFileSync(input, 'utf8'));
  delete manifest.signature;
  delete manifest.signature_alg;
  const signature = sign(null, Buffer.from(canonical(manifest), 'utf8'), privateKey).toString('base64');
  process.stdout.write(`${JSON.stringify({ ...manifest, signature, signature_alg: 'ed25519' }, null, 2)}\n`);
} else {
  console.error('usage: node sign-manifest.mjs keygen KEY.pem | sign KEY.pem IN.json');
  process.exit(2);
}
