// The server's lasting identity in its state folder: the self-signed TLS
// certificate and key, the server id and the master key. Created at the first
// start, reused afterwards.

import { generateKeyPairSync, randomBytes, randomUUID, X509Certificate, createPrivateKey } from "node:crypto";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import forge from "node-forge";
import type { ServerIdentity } from "./app.ts";

export interface Identity extends ServerIdentity {
  keyPem: string;
}

function selfSignedCertificate(): { certPem: string; keyPem: string } {
  const { privateKey, publicKey } = generateKeyPairSync("rsa", { modulusLength: 2048 });
  const keyPem = privateKey.export({ type: "pkcs1", format: "pem" }).toString();
  const cert = forge.pki.createCertificate();
  cert.publicKey = forge.pki.publicKeyFromPem(publicKey.export({ type: "spki", format: "pem" }).toString());
  cert.serialNumber = `01${randomBytes(15).toString("hex")}`;
  cert.validity.notBefore = new Date(Date.now() - 24 * 3600 * 1000);
  cert.validity.notAfter = new Date(Date.now() + 10 * 365 * 24 * 3600 * 1000);
  const name = [
    { name: "commonName", value: "korvane-reference-server" },
    { name: "organizationName", value: "Korvane X" },
  ];
  cert.setSubject(name);
  cert.setIssuer(name);
  cert.setExtensions([
    { name: "basicConstraints", cA: true },
    { name: "keyUsage", keyCertSign: true, digitalSignature: true, keyEncipherment: true },
    { name: "extKeyUsage", serverAuth: true },
    {
      name: "subjectAltName",
      altNames: [
        { type: 2, value: "localhost" },
        { type: 7, ip: "127.0.0.1" },
        { type: 7, ip: "::1" },
      ],
    },
    { name: "subjectKeyIdentifier" },
  ]);
  cert.sign(forge.pki.privateKeyFromPem(keyPem), forge.md.sha256.create());
  return { certPem: forge.pki.certificateToPem(cert), keyPem };
}

function writePrivate(path: string, text: string): void {
  writeFileSync(path, text, { mode: 0o600 });
  chmodSync(path, 0o600);
}

/** Loads the identity from the state folder, creating what is missing. Throws a clear text on unreadable files. */
export function loadIdentity(stateDir: string): Identity {
  mkdirSync(stateDir, { recursive: true, mode: 0o700 });
  const certPath = join(stateDir, "cert.pem");
  const keyPath = join(stateDir, "key.pem");
  const idPath = join(stateDir, "server.json");
  if (!existsSync(certPath) || !existsSync(keyPath)) {
    const fresh = selfSignedCertificate();
    writePrivate(keyPath, fresh.keyPem);
    writeFileSync(certPath, fresh.certPem);
  }
  const certPem = readFileSync(certPath, "utf8");
  const keyPem = readFileSync(keyPath, "utf8");
  try {
    const cert = new X509Certificate(certPem);
    if (!cert.checkPrivateKey(createPrivateKey(keyPem))) throw new Error("the key does not match the certificate");
  } catch (e) {
    throw new Error(
      `${certPath} / ${keyPath} are not a usable certificate and key (${(e as Error).message}); delete them to create new ones`,
      { cause: e },
    );
  }
  if (!existsSync(idPath)) {
    writePrivate(idPath, JSON.stringify({ server_id: randomUUID(), master_key: randomBytes(32).toString("hex") }, null, 2));
  }
  let stored: { server_id?: unknown; master_key?: unknown };
  try {
    stored = JSON.parse(readFileSync(idPath, "utf8"));
  } catch (e) {
    throw new Error(`${idPath} is not valid JSON (${(e as Error).message}); delete it to create a new one`, { cause: e });
  }
  if (typeof stored.server_id !== "string" || typeof stored.master_key !== "string" || !/^[0-9a-f]{64}$/.test(stored.master_key)) {
    throw new Error(`${idPath} lacks "server_id" or a 64-digit "master_key"; delete it to create a new one`);
  }
  return { certPem, keyPem, serverId: stored.server_id, masterKeyHex: stored.master_key };
}
