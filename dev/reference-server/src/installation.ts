// The server as installed on a machine (the build made by server-build/):
// its version and its PostgreSQL database. The in-memory server used by the
// demo and the tests has no installation, and its answers stay as they are.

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
