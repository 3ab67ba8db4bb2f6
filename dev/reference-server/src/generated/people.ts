// A generated deployment of N monitored users in groups of about a hundred. Users and
// groups are few enough to be held (and edited) in the store; everything they record
// is generated on demand from each user's profile, keyed by user, day and index.

import { CLIENT_VERSIONS, CPU_NAMES, FIRST_NAMES, GROUP_PLANS, LAST_NAMES, OS_NAMES, RAM_SIZES, type GroupPlan } from "../catalog.ts";
import type { Group, MonitoredUser } from "../model.ts";
import { Rng } from "../rng.ts";
import { SEED } from "../seed.ts";
import { DAY_MS } from "../time.ts";

export const MIN_USERS = 1;
export const MAX_USERS = 20_000;
const GROUP_SIZE = 100;

/** What a user's records are drawn from; fixed at the start, so later edits never rewrite history. */
export interface Profile {
  index: number;
  user: MonitoredUser;
  plan: GroupPlan;
  workStart: number;
  workEnd: number;
  workDays: boolean[];
  /** Personal habits: seconds early (negative) or late at arrival and leave. */
  arrive: number;
  leave: number;
}

/** "--users N": a whole number from 1 to 20,000; throws with a one-line explanation. */
export function parseUserCount(text: string): number {
  if (!/^\d{1,6}$/.test(text) || Number(text) < MIN_USERS || Number(text) > MAX_USERS) {
    throw new Error(`--users needs a whole number from ${MIN_USERS} to ${MAX_USERS.toLocaleString("en")}`);
  }
  return Number(text);
}

/** The groups and users of a deployment of n users; every hundredth user is in no group, every 250th dismissed. */
export function makePeople(n: number, firstDay: number): { groups: Group[]; users: MonitoredUser[]; profiles: Profile[] } {
  const groupCount = Math.ceil(n / GROUP_SIZE);
  const groups: Group[] = Array.from({ length: groupCount }, (_, g) => {
    const plan = GROUP_PLANS[g % GROUP_PLANS.length];
    const r = Rng.derive(SEED, "generated-group", g);
    const created = firstDay - r.int(40, 200) * DAY_MS + r.int(0, 86399) * 1000;
    return {
      id: r.uuid(),
      name: `${plan.name} ${Math.floor(g / GROUP_PLANS.length) + 1}`,
      work_start: plan.work_start,
      work_end: plan.work_end,
      work_days: [...plan.work_days],
      created_at: created,
      updated_at: created + r.int(1, 30) * DAY_MS,
    };
  });
  const users: MonitoredUser[] = [];
  const profiles: Profile[] = [];
  for (let i = 0; i < n; i++) {
    const r = Rng.derive(SEED, "generated-user", i);
    const g = Math.floor((i * groupCount) / n);
    const group = i % GROUP_SIZE === GROUP_SIZE - 1 ? null : groups[g];
    const plan = GROUP_PLANS[g % GROUP_PLANS.length];
    const first = FIRST_NAMES[i % FIRST_NAMES.length];
    const last = LAST_NAMES[(Math.floor(i / FIRST_NAMES.length) * 7 + i) % LAST_NAMES.length];
    const number = String(i + 1).padStart(5, "0");
    const user: MonitoredUser = {
      id: r.uuid(),
      system_name: `${first[0].toLowerCase()}${last.toLowerCase()}${i + 1}`,
      display_name: `${first} ${last}`,
      group_id: group?.id ?? null,
      online: false,
      dismissed: i % 250 === 137,
      server_ip: `10.${100 + Math.floor(i / 65536)}.${Math.floor(i / 256) % 256}.${i % 256}`,
      hostname: `${plan.code}-PC-${number}`,
      client_version: r.pick(CLIENT_VERSIONS),
      os_info: r.pick(OS_NAMES),
      cpu_info: r.pick(CPU_NAMES),
      ram_info: r.pick(RAM_SIZES),
      last_active: 0,
      registered_at: firstDay - r.int(5, 300) * DAY_MS + r.int(0, 86399) * 1000,
      screenshots_disabled: false,
    };
    users.push(user);
    profiles.push({
      index: i,
      user,
      plan,
      workStart: plan.work_start,
      workEnd: plan.work_end,
      workDays: plan.work_days,
      arrive: r.int(-1200, 1500),
      leave: r.int(-1500, 2400),
    });
  }
  return { groups, users, profiles };
}
