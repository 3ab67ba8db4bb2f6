// Entry point: parses the flags, seeds the data, starts the HTTPS API with its
// live channel and the control endpoint, and prints "READY port=… control=…".

import { App } from "./app.ts";
import { hashPassword, reportsOnlyPolicy } from "./auth.ts";
import { defaultOptions, parseArgs, USAGE, type Options } from "./cli.ts";
import { ControlServer } from "./control.ts";
import { loadIdentity } from "./identity.ts";
import { LiveHub } from "./live.ts";
import { Store, type Admin } from "./model.ts";
import { makeReport } from "./reports.ts";
import { Rng } from "./rng.ts";
import { ApiServer } from "./server.ts";
import { SEED, seedStore } from "./seed.ts";
import { Generated } from "./generated/deployment.ts";
import { DAY_MS, startClock, utcMidnight } from "./time.ts";

function seededAdmins(o: Options, now: number): Admin[] {
  const r = Rng.derive(SEED, "admins");
  const make = (username: string, password: string, role: "super" | "limited", ageDays: number): Admin => ({
    id: r.uuid(),
    username,
    username_pending: false,
    role,
    permissions: role === "limited" ? reportsOnlyPolicy() : null,
    password_hash: hashPassword(password),
    must_change_password: false,
    created_at: now - ageDays * DAY_MS,
    last_login: null,
  });
  return [make(o.adminUser, o.adminPassword, "super", 120), make(o.limitedUser, o.limitedPassword, "limited", 34)];
}

function seedReports(store: Store, now: number): void {
  const r = Rng.derive(SEED, "reports");
  const today = utcMidnight(now);
  const specs = [
    { report_type: "time_status", scope: "company", target: "all", from: today - 8 * DAY_MS, to: today - DAY_MS, age: 1 },
    { report_type: "file_movement", scope: "group", target: store.groups[0].id, from: today - 30 * DAY_MS, to: today - DAY_MS, age: 3 },
    { report_type: "time_usage", scope: "user", target: store.users[0].id, from: today - 7 * DAY_MS, to: today, age: 0.1 },
  ];
  for (const s of specs) {
    store.reports.push(makeReport(store, { ...s, locale: "en" }, r.uuid(), now - s.age * DAY_MS));
  }
}

async function main(): Promise<void> {
  let options: Options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`error: ${(e as Error).message}\n${USAGE}\n`);
    process.exit(2);
  }
  const identity = loadIdentity(options.stateDir);
  const clock = startClock(options.clock);
  const now = clock();
  const store = new Store();
  const admins = seededAdmins(options, now);
  const generated = options.users === null ? null : new Generated(store, options.users, now, admins);
  if (!generated) seedStore(store, now, admins);
  seedReports(store, now);

  const app = new App(store, identity, clock);
  app.generated = generated;
  options.faults.forEach((f) => app.faults.set(f, true));
  app.scale = options.scale;
  const live = new LiveHub(app);
  const api = new ApiServer(app, identity, live);
  const control = new ControlServer(app, live);
  app.httpsPort = await api.listen(options.port, options.host);
  const controlPort = await control.listen(options.controlPort);
  live.start(options.liveIntervalMs);

  process.stdout.write(`READY port=${app.httpsPort} control=${controlPort}\n`);
  const defaults = defaultOptions();
  const shown = (value: string, fallback: string, flag: string) => (value === fallback ? value : `(set by ${flag})`);
  process.stdout.write(
    `Korvane X reference server on https://${options.host}:${app.httpsPort} (control http://127.0.0.1:${controlPort})\n` +
      `  super admin:   ${options.adminUser} / ${shown(options.adminPassword, defaults.adminPassword, "--admin-password")}\n` +
      `  limited admin: ${options.limitedUser} / ${shown(options.limitedPassword, defaults.limitedPassword, "--limited-password")} (Reports page only)\n` +
      `  recovery key:  GET http://127.0.0.1:${controlPort}/recovery-key\n` +
      `  state folder:  ${options.stateDir}\n` +
      (generated
        ? `  generated: ${store.groups.length} groups, ${store.users.length} users; their records are made on demand\n`
        : `  seeded: ${store.groups.length} groups, ${store.users.length} users, ${store.screenshots.length} screenshots, ` +
          `${store.keylogs.length} keystroke bursts, ${store.transfers.length} transfers, ${store.logs.length} log entries\n`),
  );

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    setTimeout(() => process.exit(0), 3000).unref();
    live.stop();
    await Promise.all([api.close(), control.close()]);
    process.exit(0);
  };
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
}

main().catch((e) => {
  process.stderr.write(`error: ${(e as Error).message}\n`);
  process.exit(1);
});
