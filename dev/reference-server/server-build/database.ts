// The installed server's PostgreSQL database, reached with DATABASE_URL.

import pg from "pg";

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
