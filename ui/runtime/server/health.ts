// The server's health ("/api/health"): reachability, version, database.
import { apiGet } from '../api';
import { isRecord } from '../records';
import { flagOf, numberOf, textOf } from './read';

export interface Health {
  uptimeSeconds: number;
  version: string;
  status: string;
  dbConnected: boolean;
}

/** The health record; an answer that is not a record fails the load. */
export function readHealth(answer: unknown): Health {
  if (!isRecord(answer)) throw new Error('unexpected answer: no health record');
  return {
    uptimeSeconds: numberOf(answer.uptime_seconds),
    version: textOf(answer.version),
    status: textOf(answer.status),
    dbConnected: flagOf(answer.db_connected),
  };
}

export const loadHealth = (): Promise<Health> => apiGet('/api/health').then(readHealth);
