// The server's shared state and the helpers that the route modules use.

import { randomUUID } from "node:crypto";
import type { Admin, Alert, MonitoredUser, Severity, Store } from "./model.ts";
import { canDo, LoginThrottle, Sessions } from "./auth.ts";
import { Faults } from "./faults.ts";
import { HttpError } from "./http.ts";
import type { Scale } from "./scale.ts";
import type { Generated } from "./generated/deployment.ts";

export type ListForm = "mixed" | "bare" | "wrapped";

export interface ServerIdentity {
  serverId: string;
  certPem: string;
  masterKeyHex: string;
}

/** A live message to every connected console; set by the live channel once it exists. */
export type Broadcast = (message: Record<string, unknown>) => void;

export class App {
  readonly sessions = new Sessions();
  readonly throttle = new LoginThrottle();
  readonly faults = new Faults();
  listForm: ListForm = "mixed";
  /** Generated users × blocks for the monitoring endpoint; null: the seeded day. */
  scale: Scale | null = null;
  /** The generated deployment of `--users N`; null: the seeded one. */
  generated: Generated | null = null;
  httpsPort = 0;
  broadcast: Broadcast = () => {};

  constructor(
    readonly store: Store,
    readonly identity: ServerIdentity,
    readonly now: () => number,
  ) {}

  log(logType: string, userName: string, message: string): void {
    this.store.logs.unshift({ id: randomUUID(), at: this.now(), log_type: logType, user_name: userName, message });
  }

  addAlert(severity: Severity, alertType: string, message: string, userId: string | null): Alert {
    const alert: Alert = { id: randomUUID(), at: this.now(), severity, alert_type: alertType, message, read: false, user_id: userId };
    this.store.alerts.unshift(alert);
    return alert;
  }

  require(admin: Admin, action: string): void {
    if (!canDo(admin, action)) throw new HttpError(403, "You do not have permission for this action");
  }

  /** A limited admin reaches a page's data only when its policy opens one of the pages that show it. */
  requirePage(admin: Admin, pages: readonly string[]): void {
    if (admin.role === "super") return;
    if (!pages.some((p) => admin.permissions?.pages[p] === true)) throw new HttpError(403, "You do not have access to this page");
  }

  requireSuper(admin: Admin): void {
    if (admin.role !== "super") throw new HttpError(403, "Only a super admin may do this");
  }

  /** Whether an admin's team restriction lets it see a group (null: users without a group). */
  seesGroup(admin: Admin, groupId: string | null): boolean {
    const p = admin.permissions;
    if (admin.role === "super" || !p || p.groups.mode === "all") return true;
    const listed = groupId !== null && p.groups.list.includes(groupId);
    return p.groups.mode === "whitelist" ? listed : !listed;
  }

  /** The monitored users that an admin's team and user restrictions let it see. */
  visibleUsers(admin: Admin): MonitoredUser[] {
    const p = admin.permissions;
    if (admin.role === "super" || !p) return this.store.users;
    const excluded = new Set(p.excluded_users);
    return this.store.users.filter((u) => !excluded.has(u.id) && this.seesGroup(admin, u.group_id));
  }

  /** A list answer as a bare array or wrapped under `key`, as the list-form switch says. */
  list(key: string, items: unknown[], extra: Record<string, unknown>, mixedDefault: "bare" | "wrapped"): unknown {
    const form = this.listForm === "mixed" ? mixedDefault : this.listForm;
    return form === "bare" ? items : { [key]: items, ...extra };
  }
}
