// The installed server program: the reference server with its settings from
// the environment that the service unit's EnvironmentFile gives, its health
// tied to the PostgreSQL database of DATABASE_URL, and its certificate and
// identity kept under KORVANE_DATA_DIR.
//
//   korvane-server --version      prints "korvane-server VERSION"
//   korvane-server [flags of src/main.ts]
//
// HOST, PORT, DATABASE_URL, JWT_SECRET and KORVANE_DATA_DIR are read from the
// environment; flags given on the command line come after them and so win.

import { join } from "node:path";
import { setInstallation } from "../src/installation.ts";
import { postgresDatabase } from "./database.ts";

declare const KORVANE_SERVER_VERSION: string;

function fail(text: string): never {
  process.stderr.write(`korvane-server: ${text}\n`);
  process.exit(2);
}

function settingsFromEnvironment(env: NodeJS.ProcessEnv): { args: string[]; databaseUrl: string } {
  const databaseUrl = env.DATABASE_URL ?? "";
  if (!/^postgres(ql)?:\/\//.test(databaseUrl)) fail("DATABASE_URL must be a postgres:// address");
  // The token secret is checked for presence and strength; the reference sessions use tokens of their own.
  if ((env.JWT_SECRET ?? "").length < 32) fail("JWT_SECRET must hold at least 32 characters");
  const dataDir = env.KORVANE_DATA_DIR ?? "";
  if (!dataDir.startsWith("/")) fail("KORVANE_DATA_DIR must be an absolute path");
  const args = ["--host", env.HOST || "0.0.0.0", "--port", env.PORT || "8443", "--state-dir", join(dataDir, "identity")];
  return { args, databaseUrl };
}

async function start(): Promise<void> {
  const argv = process.argv.slice(2);
  if (argv[0] === "--version") {
    process.stdout.write(`korvane-server ${KORVANE_SERVER_VERSION}\n`);
    return;
  }
  const { args, databaseUrl } = settingsFromEnvironment(process.env);
  const database = postgresDatabase(databaseUrl);
  setInstallation({ version: KORVANE_SERVER_VERSION, databaseAnswers: database.answers });
  // src/main.ts reads its flags from process.argv when it loads.
  process.argv = [process.argv[0], "korvane-server", ...args, ...argv];
  await import("../src/main.ts");
}

start().catch((e) => fail((e as Error).message));
