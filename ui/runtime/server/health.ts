// The server's health ("/api/health"): reachability, version, database.
import { apiGet } from '../api';
import { isRecord } from '../records';
import { flagOf, numberOf, textOf } from './read';

export interface Health {
  uptimeSeconds: number;
  version: string;
  status: string;
  dbConnected: boolean;
  /** The server machine's disk, when the answer carries its size. */
  disk?: DiskFigures;
  /** Agents not dismissed and those of them online, when the answer counts them. */
  agents?: AgentCounts;
}

export interface AgentCounts {
  online: number;
  total: number;
}

const isCount = (value: unknown): value is number => typeof value === 'number' && Number.isInteger(value) && value >= 0;

export interface DiskFigures {
  totalGb: number;
  usedGb: number;
  freeGb: number;
  screenshotsMb: number;
}

/** The health record; an answer that is not a record fails the load. */
export function readHealth(answer: unknown): Health {
  if (!isRecord(answer)) throw new Error('unexpected answer: no health record');
  return {
    uptimeSeconds: numberOf(answer.uptime_seconds),
    version: textOf(answer.version),
    status: textOf(answer.status),
    dbConnected: flagOf(answer.db_connected),
    disk:
      numberOf(answer.disk_total_gb) > 0
        ? {
            totalGb: numberOf(answer.disk_total_gb),
            usedGb: numberOf(answer.disk_used_gb),
            freeGb: numberOf(answer.disk_free_gb),
            screenshotsMb: numberOf(answer.screenshots_size_mb),
          }
        : undefined,
    agents:
      isCount(answer.online_agents) && isCount(answer.total_agents) && answer.online_agents <= answer.total_agents
        ? { online: answer.online_agents, total: answer.total_agents }
        : undefined,
  };
}

export const loadHealth = (): Promise<Health> => apiGet('/api/health').then(readHealth);
