// The server as installed on a machine (the build made by server-build/):
// its version and its PostgreSQL database. The in-memory server used by the
// demo and the tests has no installation, and its answers stay as they are.

import pg from "pg";

export interface Installation {
  version: string;
  /** Whether the database answers a query right now. */
  databaseAnswers(): Promise<boolean>;
}

let installation: Installation | null = null;

export function setInstallation(value: Installation): void {
  installation = value;
}

/** The installed server answers health checks without a session, as the installer and its update worker ask. */
export const isInstalled = (): boolean => installation !== null;

/** What an installation adds to the health answer: "ok" only while the database answers. */
export async function installedHealth(): Promise<Record<string, unknown>> {
  if (!installation) return {};
  const answers = await installation.databaseAnswers();
  return { status: answers ? "ok" : "database unavailable", db_connected: answers, version: installation.version };
}

/** A small pool on DATABASE_URL; a query that takes over 3 s counts as no answer. */
export function postgresDatabase(url: string): { answers(): Promise<boolean>; close(): Promise<void> } {
  const pool = new pg.Pool({ connectionString: url, max: 2, connectionTimeoutMillis: 3000, query_timeout: 3000, idleTimeoutMillis: 10000 });
  // An idle connection that the database drops must not end the process.
  pool.on("error", () => {});
  return {
    async answers() {
      try {
        const result = await pool.query("SELECT 1 AS one");
        return result.rows[0]?.one === 1;
      } catch {
        return false;
      }
    },
    close: () => pool.end(),
  };
}
