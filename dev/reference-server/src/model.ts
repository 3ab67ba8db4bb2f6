// The server's in-memory records. Everything lives for the life of the process.

export interface Group {
  id: string;
  name: string;
  work_start: number;
  work_end: number;
  work_days: boolean[];
  created_at: number;
  updated_at: number;
}

export interface MonitoredUser {
  id: string;
  system_name: string;
  display_name: string;
  group_id: string | null;
  online: boolean;
  dismissed: boolean;
  server_ip: string;
  hostname: string;
  client_version: string;
  os_info: string;
  cpu_info: string;
  ram_info: string;
  last_active: number;
  registered_at: number | null;
  screenshots_disabled: boolean;
}

export interface AppUse {
  name: string;
  duration_seconds: number;
}

export interface Block {
  start: number;
  end: number;
  block_type: string;
  label: string;
  apps?: AppUse[];
}

export interface SiteVisit {
  host: string;
  url: string;
  /** Seconds after UTC midnight of its day. */
  at: number;
}

/** One user's day: blocks and site visits, keyed in the store by day and user. */
export interface UserDay {
  blocks: Block[];
  sites: SiteVisit[];
}

export interface Screenshot {
  id: string;
  user_id: string;
  at: number;
  app_name: string;
  window_title: string;
  storage_type: "local" | "s3";
  size_bytes: number;
}

export interface Keylog {
  id: string;
  user_id: string;
  at: number;
  app_name: string;
  window_title: string;
  text: string;
}

export interface Transfer {
  id: string;
  user_id: string;
  at: number;
  action: string;
  source_app: string;
  dest_app: string;
  file_name: string;
  file_size: number;
  content_preview: string;
  blocked: boolean;
}

export type Severity = "info" | "warning" | "critical";

export interface Alert {
  id: string;
  at: number;
  severity: Severity;
  alert_type: string;
  message: string;
  read: boolean;
  user_id: string | null;
}

export interface LogEntry {
  id: string;
  at: number;
  log_type: string;
  user_name: string;
  message: string;
}

export interface Policy {
  id: string;
  name: string;
  rule_type: string;
  target: string;
  limit_minutes: number | null;
  group_ids: string[];
  enabled: boolean;
  created_at: number;
}

export interface Report {
  id: string;
  name: string;
  report_type: string;
  scope: string;
  target: string;
  period_start: string;
  period_end: string;
  created_at: number;
  locale: string;
  pdf: Buffer;
}

export interface AccessPolicy {
  pages: Record<string, boolean>;
  groups: { mode: "all" | "whitelist" | "blacklist"; list: string[] };
  excluded_users: string[];
  actions: Record<string, boolean>;
}

export interface Admin {
  id: string;
  username: string;
  /** True until the first sign-in names the account after the signing-in user. */
  username_pending: boolean;
  role: "super" | "limited";
  permissions: AccessPolicy | null;
  password_hash: string;
  must_change_password: boolean;
  created_at: number;
  last_login: number | null;
}

export interface StorageConfig {
  backend: "local" | "s3";
  s3_endpoint: string;
  s3_region: string;
  s3_bucket: string;
  s3_access_key_id: string;
  s3_secret_access_key: string;
  s3_path_prefix: string;
  s3_force_path_style: boolean;
  s3_use_ssl: boolean;
  serving_mode: "presigned" | "proxy";
  soft_quota_bytes: number;
}

export interface UpdateState {
  current_version: string;
  latest_version: string;
  last_check: number | null;
  last_status: string;
  auto_update_enabled: boolean;
}

export const PAGE_IDS = [
  "dashboard",
  "ai",
  "analytics",
  "monitoring",
  "screenshots",
  "keylogger",
  "files",
  "users",
  "groups",
  "policies",
  "reports",
  "activitylog",
  "settings",
] as const;

export const ACTION_KEYS = [
  "users.edit",
  "users.dismiss",
  "users.create",
  "groups.create",
  "groups.edit",
  "groups.delete",
  "policies.edit",
  "settings.edit",
  "screenshots.view",
  "screenshots.delete",
  "keylog.view",
  "filetransfer.view",
  "reports.generate",
  "reports.download",
  "alerts.clear",
  "admins.manage",
] as const;

/** Records made on demand instead of held: the days, screenshots and transfers of a generated deployment. */
export interface RecordSource {
  userDay(dayMs: number, userId: string): UserDay | undefined;
  /** Screenshots per user id (of those given) taken in [from, to); users without any are left out. */
  screenshotCounts(userIds: Set<string>, from: number, to: number): Map<string, number>;
  /** The screenshots taken since `since` (on one backend, when given): how many, their bytes, their users. */
  screenshotTotals(since: number, backend?: string): { count: number; bytes: number; users: number };
  /** File transfers of these users in [from, to): how many of each action, and the newest `limit`. */
  transfersIn(userIds: Set<string>, from: number, to: number, limit: number): { counts: Map<string, number>; newest: Transfer[] };
}

export class Store {
  groups: Group[] = [];
  users: MonitoredUser[] = [];
  /** Day midnight (ms) → user id → that user's day. */
  days = new Map<number, Map<string, UserDay>>();
  screenshots: Screenshot[] = [];
  keylogs: Keylog[] = [];
  transfers: Transfer[] = [];
  alerts: Alert[] = [];
  logs: LogEntry[] = [];
  policies: Policy[] = [];
  reports: Report[] = [];
  admins: Admin[] = [];
  settings = new Map<string, string>();
  storage!: StorageConfig;
  updates!: UpdateState;
  /** Generated records besides the held ones; null: every record is held. */
  source: RecordSource | null = null;
  /** Start of the simulated service, for the uptime figure. */
  startedAt = 0;
  /** Disk of the simulated host, in GB, without screenshots. */
  diskTotalGb = 0;
  systemUsedGb = 0;

  private usersById: { list: MonitoredUser[]; size: number; map: Map<string, MonitoredUser> } | null = null;

  /** By id, through an index rebuilt whenever the list is replaced or grows (a deployment may hold thousands). */
  user(id: string): MonitoredUser | undefined {
    const c = this.usersById;
    if (!c || c.list !== this.users || c.size !== this.users.length) {
      this.usersById = { list: this.users, size: this.users.length, map: new Map(this.users.map((u) => [u.id, u])) };
    }
    return this.usersById!.map.get(id);
  }

  group(id: string | null): Group | undefined {
    return id ? this.groups.find((g) => g.id === id) : undefined;
  }

  userDay(dayMs: number, userId: string): UserDay | undefined {
    return this.days.get(dayMs)?.get(userId) ?? this.source?.userDay(dayMs, userId);
  }

  setUserDay(dayMs: number, userId: string, day: UserDay): void {
    let byUser = this.days.get(dayMs);
    if (!byUser) {
      byUser = new Map();
      this.days.set(dayMs, byUser);
    }
    byUser.set(userId, day);
  }

  /** Keeps the newest record first in each time-ordered list. */
  sortByTime(): void {
    for (const list of [this.screenshots, this.keylogs, this.transfers, this.alerts, this.logs]) {
      (list as { at: number }[]).sort((a, b) => b.at - a.at);
    }
  }
}
