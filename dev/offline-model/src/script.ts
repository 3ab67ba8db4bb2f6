// The scripted model: for each of the console's six suggested questions (in
// English, Spanish and Ukrainian) it calls the fitting tools one round at a
// time and then writes a Markdown answer from the tool results it was given.

type Json = Record<string, unknown>;
export type Part = { text?: string; functionCall?: { name: string; args: Json }; functionResponse?: { name: string; response: unknown } };
export type Turn = { role: string; parts: Part[] };
export interface GenerateRequest {
  systemInstruction?: { parts?: Part[] };
  contents: Turn[];
}

const isObject = (value: unknown): value is Json => value !== null && typeof value === "object" && !Array.isArray(value);
const list = (value: unknown): Json[] => (Array.isArray(value) ? value.filter(isObject) : []);
const text = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");

export type Topic = "online" | "topApps" | "usb" | "alerts" | "files" | "pdf";

const questions: Record<Topic, string[]> = {
  online: ["Who's online right now?", "¿Quién está en línea ahora?", "Хто зараз онлайн?"],
  topApps: ["Top 5 apps by usage this week", "Las 5 aplicaciones más usadas esta semana", "Топ-5 застосунків за використанням цього тижня"],
  usb: ["USB activity in the last 7 days", "Actividad USB en los últimos 7 días", "Активність USB за останні 7 днів"],
  alerts: ["Unread alerts", "Alertas no leídas", "Непрочитані сповіщення"],
  files: ["Recent file transfers", "Transferencias de archivos recientes", "Останні передачі файлів"],
  pdf: ["Generate a weekly summary PDF", "Generar un resumen semanal en PDF", "Створити тижневий підсумок у PDF"],
};

export function topicOf(question: string): Topic | null {
  const asked = question.trim();
  for (const [topic, texts] of Object.entries(questions)) if (texts.includes(asked)) return topic as Topic;
  return null;
}

/** The week named in the system instruction ("… mean A → B"), else the last seven UTC days. */
export function weekOf(instruction: string): { from: string; to: string } {
  const match = /(\d{4}-\d{2}-\d{2}) → (\d{4}-\d{2}-\d{2})/.exec(instruction);
  if (match) return { from: match[1], to: match[2] };
  const now = Date.now();
  const day = (at: number) => new Date(at).toISOString().slice(0, 10);
  return { from: day(now - 7 * 86_400_000), to: day(now) };
}

const table = (headers: string[], rows: string[][]): string =>
  [
    `| ${headers.join(" | ")} |`,
    `| ${headers.map(() => "---").join(" | ")} |`,
    ...rows.map((row) => `| ${row.map((cell) => cell.replace(/\|/g, "\\|")).join(" | ")} |`),
  ].join("\n");

const call = (name: string, args: Json) => ({
  candidates: [{ content: { role: "model", parts: [{ functionCall: { name, args } }] }, finishReason: "STOP" }],
});
const say = (markdown: string) => ({ candidates: [{ content: { role: "model", parts: [{ text: markdown }] }, finishReason: "STOP" }] });

/** The question of this request and the tool results it has gathered so far, in order. */
export function readRequest(request: GenerateRequest): { question: string; results: { name: string; response: Json }[] } {
  let start = request.contents.length - 1;
  while (
    start >= 0 &&
    !request.contents[start].parts?.some((part) => typeof part.text === "string" && request.contents[start].role === "user")
  )
    start--;
  const question = start >= 0 ? text(request.contents[start].parts.find((part) => typeof part.text === "string")?.text) : "";
  const results = request.contents
    .slice(start + 1)
    .flatMap((turn) => turn.parts ?? [])
    .filter((part) => part.functionResponse)
    .map((part) => ({
      name: text(part.functionResponse!.name),
      response: isObject(part.functionResponse!.response) ? part.functionResponse!.response : {},
    }));
  return { question, results };
}

function failure(result: Json): string | null {
  return result.error !== undefined ? `The tool failed: ${text(result.error)}` : null;
}

/** The model's answer to one request. */
export function answer(request: GenerateRequest): Json {
  const { question, results } = readRequest(request);
  const topic = topicOf(question);
  const week = weekOf(text(request.systemInstruction?.parts?.[0]?.text));
  const last = results.at(-1)?.response ?? {};
  switch (topic) {
    case "online": {
      if (!results.length) return call("list_users", { status: "online", limit: 200 });
      const users = list(last.users);
      return say(
        failure(last) ??
          `**${text(last.count)}** users are online right now.\n\n${table(
            ["Name", "Group"],
            users.map((u) => [text(u.name), text(u.group)]),
          )}`,
      );
    }
    case "topApps": {
      if (!results.length) return call("get_analytics_overview", { period: "week", group: "all" });
      const apps = list(last.top_apps).slice(0, 5);
      return say(
        failure(last) ??
          `Top ${apps.length} apps this week:\n\n${table(
            ["App", "Minutes", "Share %"],
            apps.map((a) => [text(a.name), text(a.time), text(a.pct)]),
          )}`,
      );
    }
    case "usb": {
      if (!results.length) return call("get_file_transfers", { date_from: week.from, date_to: week.to, limit: 200 });
      const rows = list(last.rows).filter((row) => text(row.action).startsWith("usb"));
      return say(
        failure(last) ??
          `**${rows.length}** USB events from ${week.from} to ${week.to}.\n\n${table(
            ["Time", "User", "Event", "File"],
            rows.map((r) => [text(r.time), text(r.user), text(r.action), text(r.file)]),
          )}`,
      );
    }
    case "alerts": {
      if (!results.length) return call("get_alerts", { severity: "all", limit: 100 });
      const unread = list(last.alerts).filter((a) => a.read !== true);
      return say(
        failure(last) ??
          `**${unread.length}** unread alerts.\n\n${table(
            ["Time", "Severity", "Message"],
            unread.map((a) => [text(a.time), text(a.severity), text(a.message)]),
          )}`,
      );
    }
    case "files": {
      if (!results.length) return call("get_file_transfers", { limit: 10 });
      const rows = list(last.rows);
      return say(
        failure(last) ??
          `The ${rows.length} most recent of **${text(last.total_matched)}** file transfers:\n\n${table(
            ["Time", "User", "Action", "File", "Blocked"],
            rows.map((r) => [text(r.time), text(r.user), text(r.action), text(r.file), r.blocked === true ? "yes" : "no"]),
          )}`,
      );
    }
    case "pdf": {
      if (results.length === 0) return call("get_analytics_overview", { period: "week", group: "all" });
      if (results.length === 1) {
        const overview = results[0].response;
        const apps = list(overview.top_apps).slice(0, 5);
        return call("generate_pdf", {
          title: "Weekly summary",
          subtitle: `${week.from} → ${week.to}`,
          sections: [
            {
              heading: "Overview",
              table: {
                headers: ["Figure", "Value"],
                rows: [
                  ["Users", text(overview.total_users)],
                  ["Online now", text(overview.online_users)],
                  ["Work hours", text(overview.total_work_hours)],
                  ["Productivity %", text(overview.productivity_pct)],
                ],
              },
            },
            { heading: "Top applications", table: { headers: ["App", "Minutes"], rows: apps.map((a) => [text(a.name), text(a.time)]) } },
          ],
        });
      }
      return say(failure(last) ?? `Your weekly summary for ${week.from} → ${week.to} is attached (**${text(last.filename)}**).`);
    }
    default:
      return say("I'm the offline demo assistant. Try one of the suggested questions.");
  }
}
