// Builds the seeded deployment: groups with schedules, monitored users, whole
// days of activity for the last weeks, screenshots, keystrokes, file
// transfers, alerts, the audit log, policies and settings. The seed is fixed;
// the data is placed relative to the server's clock, so "today" is always today.

import { Rng } from "./rng.ts";
import { Store, type Block, type Group, type MonitoredUser, type Screenshot, type SiteVisit, type UserDay, type Admin } from "./model.ts";
import {
  GROUP_PLANS,
  FIRST_NAMES,
  LAST_NAMES,
  OS_NAMES,
  CPU_NAMES,
  RAM_SIZES,
  CLIENT_VERSIONS,
  WINDOW_TITLES,
  SITE_PATHS,
  TYPED_TEXTS,
  FILE_NAMES,
  USB_DEVICES,
  CLIPBOARD_SNIPPETS,
  type GroupPlan,
} from "./catalog.ts";
import { DAY_MS, utcMidnight, weekdayIndex } from "./time.ts";

export const SEED = 20260305;
export const SEEDED_DAYS = 36;
const SERVER_VERSION = "2.4.1";

export const DEFAULT_STATUSES = [
  { id: "break", label: "Break", color: "#FF934F" },
  { id: "meeting", label: "Meeting", color: "#7B68EE" },
  { id: "lunch", label: "Lunch", color: "#FFD77E" },
];

const TYPING_APPS = new Set([
  "Microsoft Outlook",
  "Slack",
  "Microsoft Teams",
  "Zendesk",
  "Visual Studio Code",
  "Microsoft Excel",
  "Notepad",
  "Windows Terminal",
  "Google Chrome",
  "Telegram",
  "1C:Enterprise",
]);

interface Habits {
  arrive: number;
  leave: number;
}

export function seedStore(store: Store, now: number, admins: Admin[]): void {
  const rng = Rng.derive(SEED, "deployment");
  store.admins = admins;
  store.startedAt = now - (3 * 86400 + rng.int(3600, 80000)) * 1000;
  store.diskTotalGb = 200;
  store.systemUsedGb = 38.4;
  const today = utcMidnight(now);
  const firstDay = today - (SEEDED_DAYS - 1) * DAY_MS;
  const habits = new Map<string, Habits>();

  GROUP_PLANS.forEach((plan, gi) => {
    const created = firstDay - (120 - gi * 9) * DAY_MS + rng.int(0, 80000) * 1000;
    const group: Group = {
      id: rng.uuid(),
      name: plan.name,
      work_start: plan.work_start,
      work_end: plan.work_end,
      work_days: [...plan.work_days],
      created_at: created,
      updated_at: created + rng.int(1, 60) * DAY_MS,
    };
    store.groups.push(group);
    for (let i = 0; i < plan.size; i++) addUser(store, rng, plan, group, i, firstDay, habits);
  });
  // Two agents that nobody has placed in a group yet.
  for (let i = 0; i < 2; i++) addUser(store, rng, GROUP_PLANS[1], null, 20 + i, firstDay, habits);
  store.users[7].dismissed = true;
  store.users[29].dismissed = true;
  store.users[12].display_name = "";
  store.users[18].screenshots_disabled = true;
  store.users[33].server_ip = `10.40.3.17, 192.168.56.${rng.int(2, 250)}`;

  for (let day = firstDay; day <= today; day += DAY_MS) {
    store.users.forEach((user, ui) => {
      const plan = user.group_id ? GROUP_PLANS[store.groups.findIndex((g) => g.id === user.group_id)] : GROUP_PLANS[1];
      const group = store.group(user.group_id);
      const r = Rng.derive(SEED, "day", ui, (today - day) / DAY_MS);
      const workday = (group?.work_days ?? plan.work_days)[weekdayIndex(day)];
      const userDay = planDay(r, plan, group, habits.get(user.id)!, workday, day, now);
      if (userDay.blocks.length === 0) return;
      store.setUserDay(day, user.id, userDay);
      recordDay(store, r, user, plan, userDay, day, now);
    });
  }
  seedAlertsAndAdminLog(store, rng, firstDay, now);
  seedPolicies(store, rng, firstDay);
  seedSettings(store, rng);
  settlePresence(store, now);
  dropFuture(store, now);
  store.sortByTime();
}

/**
 * Days are planned whole and then cut at the present; the records that follow from
 * today's plan (a USB chain, a morning sign-in) may fall a little later. They are dropped
 * the same way, so that nothing is ever dated after the moment of the start.
 */
function dropFuture(store: Store, now: number): void {
  const past = <T extends { at: number }>(list: T[]) => list.filter((x) => x.at <= now);
  store.screenshots = past(store.screenshots);
  store.keylogs = past(store.keylogs);
  store.transfers = past(store.transfers);
  store.alerts = past(store.alerts);
  store.logs = past(store.logs);
}

function addUser(
  store: Store,
  rng: Rng,
  plan: GroupPlan,
  group: Group | null,
  index: number,
  firstDay: number,
  habits: Map<string, Habits>,
): void {
  const n = store.users.length;
  const first = FIRST_NAMES[n % FIRST_NAMES.length];
  const last = LAST_NAMES[(n * 7 + 3) % LAST_NAMES.length];
  const user: MonitoredUser = {
    id: rng.uuid(),
    system_name: `${first[0].toLowerCase()}${last.toLowerCase()}`,
    display_name: `${first} ${last}`,
    group_id: group?.id ?? null,
    online: false,
    dismissed: false,
    server_ip: `10.20.${GROUP_PLANS.indexOf(plan) + 1}.${10 + index}`,
    hostname: group ? `${plan.code}-PC-${String(index + 1).padStart(2, "0")}` : `RDP-HOST-${index - 19}`,
    client_version: rng.pick(CLIENT_VERSIONS),
    os_info: rng.pick(OS_NAMES),
    cpu_info: rng.pick(CPU_NAMES),
    ram_info: rng.pick(RAM_SIZES),
    last_active: 0,
    registered_at: rng.chance(0.95) ? firstDay - rng.int(5, 90) * DAY_MS + rng.int(0, 86399) * 1000 : null,
    screenshots_disabled: false,
  };
  store.users.push(user);
  habits.set(user.id, { arrive: rng.int(-1200, 1500), leave: rng.int(-1500, 2400) });
}

/** One user's day of blocks: arrival, work stretches, idle gaps, statuses, lunch, leave. */
function planDay(r: Rng, plan: GroupPlan, group: Group | undefined, habit: Habits, workday: boolean, day: number, now: number): UserDay {
  const start0 = group?.work_start ?? plan.work_start;
  const end0 = group?.work_end ?? plan.work_end;
  let t: number;
  let end: number;
  if (!workday) {
    if (!r.chance(0.08)) return { blocks: [], sites: [] };
    t = 11 * 3600 + r.int(0, 7200);
    end = t + r.int(3600, 3 * 3600);
  } else {
    if (r.chance(0.04)) return { blocks: [], sites: [] };
    t = Math.max(0, start0 + habit.arrive + r.int(-900, 900));
    end = Math.min(86399, end0 + habit.leave + r.int(-1200, 1800));
  }
  const blocks: Block[] = [];
  const sites: SiteVisit[] = [];
  const push = (type: string, label: string, dur: number) => {
    const b: Block = { start: t, end: Math.min(end, t + dur), block_type: type, label };
    if (type === "work") {
      b.apps = splitApps(r, plan, b.end - b.start);
      b.label = b.apps[0].name;
      if (b.apps.some((a) => a.name === "Google Chrome")) {
        for (let k = r.int(0, 3); k > 0; k--) {
          const host = r.pick(plan.sites);
          sites.push({ host, url: `https://${host}${r.pick(SITE_PATHS)}`, at: r.int(b.start, b.end) });
        }
      }
    }
    blocks.push(b);
    t = b.end;
  };
  if (workday && r.chance(0.4)) push("briefing", "Briefing", 900);
  const lunchAt = 13 * 3600 + r.int(-1800, 1800);
  let lunch = workday;
  let breaks = r.int(1, 2);
  let meetings = r.int(0, 2);
  while (t < end) {
    if (lunch && t >= lunchAt) {
      lunch = false;
      push("lunch", "Lunch", r.int(30, 60) * 60);
      continue;
    }
    const x = r.next();
    if (x < 0.62) push("work", "", r.int(20, 90) * 60);
    else if (x < 0.82) push("idle", "Idle", r.int(3, 15) * 60);
    else if (x < 0.92 && breaks > 0) {
      breaks--;
      push("break", "Break", r.int(10, 20) * 60);
    } else if (meetings > 0) {
      meetings--;
      push("meeting", "Meeting", r.int(30, 60) * 60);
    } else push("work", "", r.int(20, 60) * 60);
  }
  return clipToNow({ blocks, sites }, day, now);
}

function clipToNow(d: UserDay, day: number, now: number): UserDay {
  const limit = (now - day) / 1000;
  if (limit >= 86400) return d;
  const blocks = d.blocks
    .filter((b) => b.start < limit)
    .map((b) => {
      if (b.end <= limit) return b;
      const scale = (limit - b.start) / (b.end - b.start);
      return {
        ...b,
        end: Math.floor(limit),
        apps: b.apps?.map((a) => ({ ...a, duration_seconds: Math.max(1, Math.floor(a.duration_seconds * scale)) })),
      };
    });
  return { blocks, sites: d.sites.filter((s) => s.at <= limit) };
}

function splitApps(r: Rng, plan: GroupPlan, total: number) {
  const count = r.int(1, 3);
  const names = [...new Set(Array.from({ length: count }, () => r.pick(plan.apps)))];
  let left = total;
  return names
    .map((name, i) => {
      const d = i === names.length - 1 ? left : Math.floor(left * (0.45 + r.next() * 0.3));
      left -= d;
      return { name, duration_seconds: d };
    })
    .sort((a, b) => b.duration_seconds - a.duration_seconds);
}

/** Screenshots, keystrokes, transfers and agent log lines that follow from one user's day. */
function recordDay(store: Store, r: Rng, user: MonitoredUser, plan: GroupPlan, d: UserDay, day: number, now: number) {
  const at = (sec: number) => day + sec * 1000;
  const first = d.blocks[0];
  const last = d.blocks[d.blocks.length - 1];
  store.logs.push({
    id: r.uuid(),
    at: at(first.start),
    log_type: "connect",
    user_name: user.hostname,
    message: `Agent registered from ${user.hostname} (${user.client_version})`,
  });
  for (const b of d.blocks) {
    if (b.block_type !== "work" || !b.apps) continue;
    if (!user.screenshots_disabled) {
      for (let s = b.start + r.int(60, 900); s < b.end; s += r.int(25, 45) * 60) {
        const app = r.pick(b.apps).name;
        const shot: Screenshot = {
          id: r.uuid(),
          user_id: user.id,
          at: at(s),
          app_name: app,
          window_title: r.pick(WINDOW_TITLES[app] ?? [app]),
          storage_type: now - at(s) > 25 * DAY_MS && r.chance(0.3) ? "s3" : "local",
          size_bytes: r.int(140_000, 230_000),
        };
        // Some captures have no window title, and some of the last week's went to an object
        // store (chosen by size, so that the rest of the seeded data stays as it was).
        if (shot.size_bytes % 17 === 0) shot.window_title = "";
        if (utcMidnight(now) - day < 7 * DAY_MS && shot.size_bytes % 5 === 0) shot.storage_type = "s3";
        store.screenshots.push(shot);
      }
    }
    const typing = b.apps.filter((a) => TYPING_APPS.has(a.name));
    if (typing.length > 0 && r.chance(0.45)) {
      const app = r.pick(typing).name;
      const text = r.chance(0.15) ? `${r.pick(TYPED_TEXTS)} ${r.pick(TYPED_TEXTS)} ${r.pick(TYPED_TEXTS)}` : r.pick(TYPED_TEXTS);
      store.keylogs.push({
        id: r.uuid(),
        user_id: user.id,
        at: at(r.int(b.start, b.end)),
        app_name: app,
        window_title: r.chance(0.1) ? "" : r.pick(WINDOW_TITLES[app] ?? [app]),
        text,
      });
    }
    if (r.chance(0.12)) {
      store.logs.push({
        id: r.uuid(),
        at: at(b.end),
        log_type: "sync",
        user_name: user.hostname,
        message: `Batch received: ${r.int(40, 400)} records from ${user.hostname}`,
      });
    }
  }
  for (let k = r.int(0, 3); k > 0; k--) addTransfers(store, r, user, plan, d, day);
  if (last.end < (now - day) / 1000 - 600 && last.end < 86000) {
    store.logs.push({
      id: r.uuid(),
      at: at(last.end + r.int(60, 300)),
      log_type: "disconnect",
      user_name: user.hostname,
      message: r.chance(0.15) ? "Agent disconnected (no heartbeat)" : `Agent ${user.hostname} went offline`,
    });
  }
  if (r.chance(0.02)) {
    store.logs.push({
      id: r.uuid(),
      at: at(r.int(first.start, last.end)),
      log_type: "error",
      user_name: user.hostname,
      message: `Screenshot upload failed from ${user.hostname}: connection reset by peer`,
    });
  }
}

function addTransfers(store: Store, r: Rng, user: MonitoredUser, plan: GroupPlan, d: UserDay, day: number) {
  const work = d.blocks.filter((b) => b.block_type === "work");
  if (work.length === 0) return;
  const b = r.pick(work);
  let sec = r.int(b.start, b.end);
  const push = (
    action: string,
    fields: Partial<{
      source_app: string;
      dest_app: string;
      file_name: string;
      file_size: number;
      content_preview: string;
      blocked: boolean;
    }>,
  ) => {
    const t = {
      id: r.uuid(),
      user_id: user.id,
      at: day + sec * 1000,
      action,
      source_app: "",
      dest_app: "",
      file_name: "",
      file_size: 0,
      content_preview: "",
      blocked: false,
      ...fields,
    };
    store.transfers.push(t);
    sec += r.int(5, 300);
    return t;
  };
  const kind = r.int(0, 5);
  if (kind <= 1) {
    const variant = r.pick(["clipboard", "clipboard_copy", "clipboard_paste"]);
    push(variant, {
      source_app: r.pick(plan.apps),
      dest_app: variant === "clipboard_copy" ? "" : r.pick(plan.apps),
      content_preview: r.pick(CLIPBOARD_SNIPPETS),
    });
  } else if (kind === 2) {
    const device = r.pick(USB_DEVICES);
    push("usb_connect", { file_name: device });
    const file = r.pick(FILE_NAMES);
    const copy = push("usb_copy", {
      source_app: "Explorer",
      dest_app: device,
      file_name: file,
      file_size: r.int(20_000, 90_000_000),
      blocked: r.chance(0.3),
    });
    push("usb_disconnect", { file_name: device });
    if (copy.blocked) {
      store.alerts.push({
        id: r.uuid(),
        at: copy.at,
        severity: "critical",
        alert_type: "usb",
        read: true,
        user_id: user.id,
        message: `USB copy blocked: ${file} to ${device} on ${user.hostname}`,
      });
    }
  } else if (kind === 3) {
    push("upload", {
      source_app: "Google Chrome",
      dest_app: r.pick(plan.sites),
      file_name: r.pick(FILE_NAMES),
      file_size: r.int(10_000, 30_000_000),
      blocked: r.chance(0.15),
    });
  } else if (kind === 4) {
    push("download", { source_app: "Microsoft Outlook", file_name: r.pick(FILE_NAMES), file_size: r.int(10_000, 8_000_000) });
  } else {
    const host = r.pick(plan.sites);
    const file = r.pick(FILE_NAMES);
    const size = r.int(50_000, 50_000_000);
    const t = push("browser_download", { source_app: "Google Chrome", dest_app: host, file_name: file, file_size: size });
    store.logs.push({
      id: r.uuid(),
      at: t.at,
      log_type: "policy",
      user_name: user.system_name,
      message: `${user.system_name} downloaded ${file} (${(size / 1048576).toFixed(1)} MB) from ${host}`,
    });
  }
}

function seedAlertsAndAdminLog(store: Store, rng: Rng, firstDay: number, now: number): void {
  const superAdmin = store.admins.find((a) => a.role === "super")!;
  const limited = store.admins.find((a) => a.role === "limited");
  const hosts = store.users.map((u) => u);
  for (let day = firstDay; day < now; day += DAY_MS) {
    const r = Rng.derive(SEED, "alerts", ((now - day) / DAY_MS) | 0);
    for (let k = r.int(1, 3); k > 0; k--) {
      const u = r.pick(hosts);
      const at = day + r.int(8 * 3600, 19 * 3600) * 1000;
      if (at > now) continue;
      const kind = r.int(0, 3);
      const alert =
        kind === 0
          ? { severity: "warning" as const, alert_type: "disconnect", message: `Agent ${u.hostname} went offline` }
          : kind === 1
            ? {
                severity: "critical" as const,
                alert_type: "policy",
                message: `Blocked application: Telegram on ${u.hostname} (policy "Block Telegram")`,
              }
            : kind === 2
              ? {
                  severity: "warning" as const,
                  alert_type: "usb",
                  message: `USB storage connected on ${u.hostname}: ${r.pick(USB_DEVICES)}`,
                }
              : { severity: "info" as const, alert_type: "agent", message: `Agent registered from ${u.hostname} (${u.client_version})` };
      store.alerts.push({ id: r.uuid(), at, read: now - at > DAY_MS || r.chance(0.3), user_id: u.id, ...alert });
    }
    if (r.chance(0.8)) {
      store.logs.push({
        id: r.uuid(),
        at: day + r.int(7 * 3600, 10 * 3600) * 1000,
        log_type: "admin",
        user_name: superAdmin.username,
        message: "Admin logged in",
      });
    }
  }
  // Whatever the hour of the start, the newest alert is still unread, so the
  // console always has something new to show. A day's records may run past the
  // start and are dropped later, so the newest is taken from the past only.
  const newest = store.alerts.reduce<(typeof store.alerts)[number] | undefined>(
    (latest, alert) => (alert.at <= now && (latest === undefined || alert.at > latest.at) ? alert : latest),
    undefined,
  );
  if (newest) newest.read = false;
  const t0 = firstDay + 2 * 3600 * 1000;
  if (limited) {
    store.logs.push({
      id: rng.uuid(),
      at: t0,
      log_type: "admin",
      user_name: superAdmin.username,
      message: `Created admin ${limited.id} (role: limited)`,
    });
    store.logs.push({
      id: rng.uuid(),
      at: t0 + 3 * DAY_MS,
      log_type: "admin",
      user_name: superAdmin.username,
      message: `Updated admin ${limited.id}`,
    });
  }
  const gone = rng.uuid();
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 4 * DAY_MS,
    log_type: "admin",
    user_name: superAdmin.username,
    message: `Created admin ${gone} (role: limited)`,
  });
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 9 * DAY_MS,
    log_type: "admin",
    user_name: superAdmin.username,
    message: `Deleted admin ${gone}`,
  });
  store.logs.push({ id: rng.uuid(), at: t0 + 12 * DAY_MS, log_type: "admin", user_name: "recovery", message: "Recovery key used" });
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 12 * DAY_MS + 60_000,
    log_type: "admin",
    user_name: "recovery",
    message: `Password reset for admin ${superAdmin.id} via recovery key`,
  });
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 12 * DAY_MS + 300_000,
    log_type: "admin",
    user_name: superAdmin.username,
    message: "Recovery key regenerated",
  });
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 14 * DAY_MS,
    log_type: "config",
    user_name: superAdmin.username,
    message: `Screenshots ENABLED for user ${store.users[5].id}`,
  });
  const muted = store.users[18];
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 15 * DAY_MS,
    log_type: "config",
    user_name: superAdmin.username,
    message: `Screenshots DISABLED for user ${muted.id}`,
  });
  store.logs.push({
    id: rng.uuid(),
    at: t0 + 16 * DAY_MS,
    log_type: "config",
    user_name: superAdmin.username,
    message: "Settings updated: screenshot_retention_days, screenshot_profile",
  });
}

function seedPolicies(store: Store, rng: Rng, firstDay: number): void {
  const g = (name: string) => store.groups.find((x) => x.name === name)!.id;
  const specs = [
    {
      name: "Block Telegram",
      rule_type: "block_app",
      target: "Telegram, telegram.exe",
      limit_minutes: null,
      group_ids: [] as string[],
      enabled: true,
    },
    {
      name: "Block social networks",
      rule_type: "block_site",
      target: "facebook.com, instagram.com, tiktok.com",
      limit_minutes: null,
      group_ids: [g("Sales Team"), g("Customer Support")],
      enabled: true,
    },
    {
      name: "Corporate messengers",
      rule_type: "allow_app",
      target: "Slack, Microsoft Teams, Zoom",
      limit_minutes: null,
      group_ids: [],
      enabled: true,
    },
    {
      name: "Documentation sites",
      rule_type: "allow_site",
      target: "developer.mozilla.org, stackoverflow.com",
      limit_minutes: null,
      group_ids: [g("Engineering")],
      enabled: false,
    },
    {
      name: "YouTube limit",
      rule_type: "time_limit",
      target: "youtube.com",
      limit_minutes: 30,
      group_ids: [g("Marketing"), g("Sales Team")],
      enabled: true,
    },
  ];
  specs.forEach((s, i) => {
    const at = firstDay + (i * 3 + 1) * DAY_MS + rng.int(0, 40000) * 1000;
    store.policies.push({ id: rng.uuid(), created_at: at, ...s });
    store.logs.push({ id: rng.uuid(), at, log_type: "policy", user_name: store.admins[0].username, message: `Policy created: ${s.name}` });
  });
}

export function seedSettings(store: Store, rng: Rng): void {
  const defaults: Record<string, string> = {
    log_retention_days: "90",
    screenshot_retention_days: "30",
    auto_cleanup: "true",
    screenshot_profile: "balanced",
    collection_interval: "5",
    batch_interval: "10",
    batch_size: "100",
    screenshot_interval: "30",
    inactivity_timeout: "60",
    alert_disconnect: "true",
    alert_disk: "true",
    disk_threshold: "90",
    inactivity_statuses: JSON.stringify(DEFAULT_STATUSES),
    client_auth_key: Array.from({ length: 32 }, () => "ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789"[rng.int(0, 49)]).join(""),
  };
  for (const [k, v] of Object.entries(defaults)) store.settings.set(k, v);
  store.storage = {
    backend: "local",
    s3_endpoint: "",
    s3_region: "us-east-1",
    s3_bucket: "",
    s3_access_key_id: "",
    s3_secret_access_key: "",
    s3_path_prefix: "screenshots/",
    s3_force_path_style: true,
    s3_use_ssl: true,
    serving_mode: "presigned",
    soft_quota_bytes: 0,
  };
  store.updates = {
    current_version: SERVER_VERSION,
    latest_version: "2.4.2",
    last_check: null,
    last_status: "",
    auto_update_enabled: true,
  };
}

/** Online = the agent's last block of today reaches the present; last_active from the latest block. */
function settlePresence(store: Store, now: number): void {
  const today = utcMidnight(now);
  const nowSec = (now - today) / 1000;
  for (const u of store.users) {
    let latest = 0;
    for (const [day, byUser] of store.days) {
      const d = byUser.get(u.id);
      if (d && d.blocks.length > 0) latest = Math.max(latest, day + d.blocks[d.blocks.length - 1].end * 1000);
    }
    u.last_active = latest || (u.registered_at ?? now - 40 * DAY_MS);
    const todays = store.userDay(today, u.id);
    u.online = !u.dismissed && !!todays && todays.blocks[todays.blocks.length - 1].end >= nowSec - 120;
  }
}
