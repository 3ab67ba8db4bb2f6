// Report generation: the figures of a period and scope written as a PDF.

import type { MonitoredUser, Report, Store } from "./model.ts";
import { buildPdf, type PdfLine } from "./pdf.ts";
import { DAY_MS, durationText, isoDate, stampSpace } from "./time.ts";

export const REPORT_TYPES = ["time_status", "file_movement", "time_usage"] as const;
export const SCOPES = ["company", "group", "user"] as const;

const LABELS: Record<string, Record<string, string>> = {
  en: {
    time_status: "Work Time & Statuses",
    file_movement: "File Movement",
    time_usage: "Time Usage",
    company: "Company-wide",
    group: "Group",
    user: "User",
    period: "Period",
    generated: "Generated",
    users: "Users",
    work: "Work",
    idle: "Idle",
    statuses: "Statuses",
    events: "Events",
    apps: "Top applications",
    sites: "Top websites",
    none: "No data for this period.",
    visits: "visits",
  },
  es: {
    time_status: "Tiempo de trabajo y estados",
    file_movement: "Movimiento de archivos",
    time_usage: "Uso del tiempo",
    company: "Toda la empresa",
    group: "Grupo",
    user: "Usuario",
    period: "Periodo",
    generated: "Generado",
    users: "Usuarios",
    work: "Trabajo",
    idle: "Inactivo",
    statuses: "Estados",
    events: "Eventos",
    apps: "Aplicaciones principales",
    sites: "Sitios principales",
    none: "Sin datos para este periodo.",
    visits: "visitas",
  },
};

export interface ReportRequest {
  report_type: string;
  scope: string;
  target: string;
  from: number;
  to: number;
  locale: string;
}

const nameOf = (u: MonitoredUser) => u.display_name || u.system_name;

function scopeUsers(store: Store, req: ReportRequest): MonitoredUser[] {
  if (req.scope === "group") return store.users.filter((u) => u.group_id === req.target);
  if (req.scope === "user") return store.users.filter((u) => u.id === req.target);
  return store.users.filter((u) => !u.dismissed);
}

export function makeReport(store: Store, req: ReportRequest, id: string, now: number): Report {
  const L = LABELS[req.locale] ?? LABELS.en;
  const users = scopeUsers(store, req);
  const scopeText =
    req.scope === "group"
      ? `${L.group}: ${store.group(req.target)?.name ?? req.target}`
      : req.scope === "user"
        ? `${L.user}: ${users[0] ? nameOf(users[0]) : req.target}`
        : L.company;
  const period = `${isoDate(req.from)} - ${isoDate(req.to)}`;
  const lines: PdfLine[] = [
    { text: L[req.report_type], size: 20, bold: true },
    { text: scopeText, size: 12, gap: 4 },
    { text: `${L.period}: ${period}`, size: 10, gap: 2 },
    { text: `${L.generated}: ${stampSpace(now)} UTC`, size: 9, gap: 2 },
  ];
  const body =
    req.report_type === "time_status"
      ? timeStatus(store, users, req, L)
      : req.report_type === "file_movement"
        ? fileMovement(store, users, req, L)
        : timeUsage(store, users, req, L);
  lines.push(...(body.length ? body : [{ text: L.none, gap: 14 }]));
  return {
    id,
    name: `${L[req.report_type]} - ${scopeText} (${period})`,
    report_type: req.report_type,
    scope: req.scope,
    target: req.target,
    period_start: isoDate(req.from),
    period_end: isoDate(req.to),
    created_at: now,
    locale: req.locale,
    pdf: buildPdf(lines, "Korvane X - Confidential"),
  };
}

function eachDay(req: ReportRequest): number[] {
  const days = [];
  for (let d = req.from; d <= req.to; d += DAY_MS) days.push(d);
  return days;
}

function timeStatus(store: Store, users: MonitoredUser[], req: ReportRequest, L: Record<string, string>): PdfLine[] {
  const out: PdfLine[] = [{ text: L.users, size: 13, bold: true, gap: 14 }];
  for (const u of users) {
    const byType = new Map<string, { n: number; sec: number }>();
    for (const day of eachDay(req)) {
      for (const b of store.userDay(day, u.id)?.blocks ?? []) {
        const e = byType.get(b.block_type) ?? { n: 0, sec: 0 };
        e.n++;
        e.sec += b.end - b.start;
        byType.set(b.block_type, e);
      }
    }
    if (byType.size === 0) continue;
    out.push({ text: `${nameOf(u)} (${u.hostname})`, bold: true, gap: 6 });
    const parts = [...byType.entries()]
      .sort((a, b) => b[1].sec - a[1].sec)
      .map(([t, e]) => `${t === "work" ? L.work : t === "idle" ? L.idle : t}: ${durationText(e.sec)} (${e.n}x)`);
    out.push({ text: parts.join("   "), size: 9, indent: 12 });
  }
  return out.length > 1 ? out : [];
}

/** Transfers listed one by one in a file movement report; the counts cover them all. */
const SHOWN_TRANSFERS = 300;

function fileMovement(store: Store, users: MonitoredUser[], req: ReportRequest, L: Record<string, string>): PdfLine[] {
  const ids = new Map(users.map((u) => [u.id, u]));
  const held = store.transfers.filter((t) => ids.has(t.user_id) && t.at >= req.from && t.at < req.to + DAY_MS);
  const made = store.source?.transfersIn(new Set(ids.keys()), req.from, req.to + DAY_MS, SHOWN_TRANSFERS);
  const rows = [...held, ...(made?.newest ?? [])].slice(0, SHOWN_TRANSFERS);
  if (rows.length === 0) return [];
  const counts = new Map<string, number>();
  held.forEach((t) => counts.set(t.action, (counts.get(t.action) ?? 0) + 1));
  made?.counts.forEach((n, action) => counts.set(action, (counts.get(action) ?? 0) + n));
  const out: PdfLine[] = [{ text: L.events, size: 13, bold: true, gap: 14 }];
  for (const [a, n] of counts) out.push({ text: `${a}: ${n}`, indent: 12 });
  out.push({ text: "", gap: 6 });
  for (const t of rows) {
    const what = t.file_name || t.content_preview.slice(0, 50);
    out.push({
      text: `${stampSpace(t.at)}  ${nameOf(ids.get(t.user_id)!)}  ${t.action}${t.blocked ? " [blocked]" : ""}  ${what}`,
      size: 8,
    });
  }
  return out;
}

function timeUsage(store: Store, users: MonitoredUser[], req: ReportRequest, L: Record<string, string>): PdfLine[] {
  const apps = new Map<string, number>();
  const sites = new Map<string, number>();
  for (const u of users) {
    for (const day of eachDay(req)) {
      const d = store.userDay(day, u.id);
      d?.blocks.forEach((b) => b.apps?.forEach((a) => apps.set(a.name, (apps.get(a.name) ?? 0) + a.duration_seconds)));
      d?.sites.forEach((s) => sites.set(s.host, (sites.get(s.host) ?? 0) + 1));
    }
  }
  if (apps.size === 0) return [];
  const out: PdfLine[] = [{ text: L.apps, size: 13, bold: true, gap: 14 }];
  [...apps.entries()]
    .sort((a, b) => b[1] - a[1])
    .forEach(([n, s], i) => out.push({ text: `${i + 1}. ${n}  ${durationText(s)}`, indent: 12 }));
  out.push({ text: L.sites, size: 13, bold: true, gap: 14 });
  [...sites.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 20)
    .forEach(([h, n], i) => out.push({ text: `${i + 1}. ${h}  ${n} ${L.visits}`, indent: 12 }));
  return out;
}
