// Command-line options of the server.

import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { FAULT_NAMES, isFaultName, type FaultName } from "./faults.ts";
import { parseUserCount } from "./generated/people.ts";
import { parseScale, type Scale } from "./scale.ts";

export interface Options {
  port: number;
  host: string;
  stateDir: string;
  controlPort: number;
  liveIntervalMs: number;
  adminUser: string;
  adminPassword: string;
  limitedUser: string;
  limitedPassword: string;
  faults: FaultName[];
  scale: Scale | null;
  /** A generated deployment of this many users instead of the seeded one; null: the seeded one. */
  users: number | null;
  /** The instant the server's clock starts at; null: the real time. */
  clock: number | null;
}

export const USAGE = `usage: tsx src/main.ts [--port N] [--host ADDR] [--state-dir DIR] [--control-port N]
       [--live-interval-ms N] [--admin-user NAME] [--admin-password X] [--limited-user NAME]
       [--limited-password X] [--fault NAME ...] [--scale USERSxBLOCKS]
       [--users N] [--clock YYYY-MM-DDThh:mm:ssZ]
faults: ${FAULT_NAMES.join(", ")}`;

const PACKAGE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), "..");

export function defaultOptions(): Options {
  return {
    port: 8443,
    host: "127.0.0.1",
    stateDir: resolve(PACKAGE_DIR, ".state"),
    controlPort: 0,
    liveIntervalMs: 4000,
    adminUser: "admin",
    adminPassword: "korvane-admin",
    limitedUser: "auditor",
    limitedPassword: "korvane-reports",
    faults: [],
    scale: null,
    users: null,
    clock: null,
  };
}

function number(flag: string, text: string | undefined, max: number): number {
  if (text === undefined || !/^\d+$/.test(text) || Number(text) > max) {
    throw new Error(`${flag} needs a whole number from 0 to ${max}`);
  }
  return Number(text);
}

/** A UTC instant written YYYY-MM-DDThh:mm:ssZ, naming a real date and time. */
function instant(flag: string, value: string | undefined): number {
  const invalid = () => new Error(`${flag} needs a UTC time written YYYY-MM-DDThh:mm:ssZ`);
  if (value === undefined || !/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/.test(value)) throw invalid();
  const ms = Date.parse(value);
  // Date.parse rolls 2026-02-30 over into March; writing it back tells a real date.
  if (Number.isNaN(ms) || new Date(ms).toISOString() !== value.replace("Z", ".000Z")) throw invalid();
  return ms;
}

function text(flag: string, value: string | undefined): string {
  if (value === undefined || value.startsWith("--") || value === "") throw new Error(`${flag} needs a value`);
  return value;
}

/** Parses the arguments; throws an Error with a one-line explanation on bad input. */
export function parseArgs(argv: string[]): Options {
  const o = defaultOptions();
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const next = () => argv[++i];
    switch (flag) {
      case "--port":
        o.port = number(flag, next(), 65535);
        break;
      case "--control-port":
        o.controlPort = number(flag, next(), 65535);
        break;
      case "--live-interval-ms":
        o.liveIntervalMs = number(flag, next(), 86_400_000);
        break;
      case "--host":
        o.host = text(flag, next());
        break;
      case "--state-dir":
        o.stateDir = resolve(text(flag, next()));
        break;
      case "--admin-user":
        o.adminUser = text(flag, next());
        break;
      case "--admin-password":
        o.adminPassword = text(flag, next());
        break;
      case "--limited-user":
        o.limitedUser = text(flag, next());
        break;
      case "--limited-password":
        o.limitedPassword = text(flag, next());
        break;
      case "--clock":
        o.clock = instant(flag, next());
        break;
      case "--scale":
        o.scale = parseScale(text(flag, next()));
        break;
      case "--users":
        o.users = parseUserCount(text(flag, next()));
        break;
      case "--fault": {
        let count = 0;
        while (i + 1 < argv.length && !argv[i + 1].startsWith("--")) {
          const name = next();
          if (!isFaultName(name)) throw new Error(`unknown fault "${name}" (known: ${FAULT_NAMES.join(", ")})`);
          o.faults.push(name);
          count++;
        }
        if (count === 0) throw new Error(`--fault needs at least one name (${FAULT_NAMES.join(", ")})`);
        break;
      }
      default:
        throw new Error(`unknown argument "${flag}"`);
    }
  }
  if (o.adminPassword === o.limitedPassword)
    throw new Error("the two accounts need different passwords (sign-in tells accounts apart by password)");
  if (o.adminUser.toLowerCase() === o.limitedUser.toLowerCase()) throw new Error("the two accounts need different user names");
  if (o.adminPassword.length < 8 || o.limitedPassword.length < 8) throw new Error("passwords need at least 8 characters");
  return o;
}
