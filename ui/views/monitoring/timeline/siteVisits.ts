// The websites of a work block in its detail dialog: the user's visits inside the block,
// merged by host (or by address when the host is empty), first visit first.
import type { ActivityBlock, SiteVisit } from '../../../runtime/server/monitoring';

export interface MergedSite {
  /** The host, or the address when the host is empty. */
  name: string;
  /** The first visit's address and time. */
  url: string;
  timestamp: string;
  count: number;
}

/** Seconds after midnight of "hh:mm:ss" (extra parts ignored); null when it cannot be read. */
export function visitSecond(timestamp: string): number | null {
  const parts = timestamp.split(':');
  if (parts.length < 3) return null;
  const [hours, minutes, seconds] = parts.slice(0, 3).map((part) => (/^\s*\d+(\.\d+)?\s*$/.test(part) ? Number(part) : NaN));
  const total = hours * 3600 + minutes * 60 + seconds;
  return Number.isFinite(total) ? total : null;
}

export function blockSites(sites: readonly SiteVisit[], block: Pick<ActivityBlock, 'start' | 'end'>): MergedSite[] {
  const merged = new Map<string, MergedSite>();
  for (const site of sites) {
    const second = visitSecond(site.timestamp);
    if (second === null || second < block.start || second > block.end) continue;
    const name = site.host || site.url;
    const seen = merged.get(name);
    if (seen) seen.count += 1;
    else merged.set(name, { name, url: site.url, timestamp: site.timestamp, count: 1 });
  }
  return [...merged.values()];
}
