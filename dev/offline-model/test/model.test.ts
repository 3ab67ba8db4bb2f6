import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { answer, topicOf, type GenerateRequest } from "../src/script.ts";
import { startServers } from "../src/main.ts";

const instruction = { parts: [{ text: 'Date context: "this week" and "last 7 days" mean 2026-03-03 → 2026-03-10.' }] };
const ask = (question: string, ...results: { name: string; response: unknown }[]): GenerateRequest => ({
  systemInstruction: instruction,
  contents: [
    { role: "user", parts: [{ text: "earlier" }] },
    { role: "model", parts: [{ text: "earlier answer" }] },
    { role: "user", parts: [{ text: question }] },
    ...results.flatMap((result) => [
      { role: "model", parts: [{ functionCall: { name: result.name, args: {} } }] },
      { role: "user", parts: [{ functionResponse: result }] },
    ]),
  ],
});
const firstPart = (reply: Record<string, unknown>) =>
  (reply as { candidates: { content: { parts: Record<string, unknown>[] } }[] }).candidates[0].content.parts[0];

describe("the scripted model", () => {
  it("knows the six suggested questions in three languages", () => {
    for (const [question, topic] of [
      ["Who's online right now?", "online"],
      ["Alertas no leídas", "alerts"],
      ["Створити тижневий підсумок у PDF", "pdf"],
      ["weather?", null],
    ] as const)
      assert.equal(topicOf(question), topic);
  });

  it("calls a tool first, then answers with a table of its result", () => {
    assert.deepEqual(firstPart(answer(ask("USB activity in the last 7 days"))), {
      functionCall: { name: "get_file_transfers", args: { date_from: "2026-03-03", date_to: "2026-03-10", limit: 200 } },
    });
    const rows = [
      { time: "t1", user: "ann", action: "usb_connect", file: "—" },
      { time: "t2", user: "bob", action: "clipboard", file: "x" },
    ];
    const text = String(firstPart(answer(ask("USB activity in the last 7 days", { name: "get_file_transfers", response: { rows } }))).text);
    assert.match(text, /\*\*1\*\* USB events/);
    assert.match(text, /\| t1 \| ann \| usb_connect \| — \|/);
    assert.doesNotMatch(text, /clipboard/);
  });

  it("builds the weekly PDF in three rounds", () => {
    const overview = {
      total_users: 12,
      online_users: 5,
      total_work_hours: 300.5,
      productivity_pct: 71,
      top_apps: [{ name: "Code", time: 90 }],
    };
    assert.equal((firstPart(answer(ask("Generate a weekly summary PDF"))).functionCall as { name: string }).name, "get_analytics_overview");
    const pdf = firstPart(answer(ask("Generate a weekly summary PDF", { name: "get_analytics_overview", response: overview })))
      .functionCall as { name: string; args: { sections: unknown[] } };
    assert.equal(pdf.name, "generate_pdf");
    assert.equal(pdf.args.sections.length, 2);
    const done = firstPart(
      answer(
        ask(
          "Generate a weekly summary PDF",
          { name: "get_analytics_overview", response: overview },
          { name: "generate_pdf", response: { ok: true, filename: "weekly.pdf" } },
        ),
      ),
    );
    assert.match(String(done.text), /weekly\.pdf/);
  });
});

describe("the service", () => {
  let servers: Awaited<ReturnType<typeof startServers>>;
  before(async () => {
    servers = await startServers({ port: 0, controlPort: 0, key: "k1" });
  });
  after(() => servers.close());
  beforeEach(() => fetch(`http://127.0.0.1:${servers.controlPort}/reset`, { method: "POST" }));
  const generate = (key: string | null, body: unknown = ask("Unread alerts")) =>
    fetch(`http://127.0.0.1:${servers.port}/v1beta/models/gemini-2.5-flash:generateContent`, {
      method: "POST",
      headers: { "Content-Type": "application/json", ...(key === null ? {} : { "x-goog-api-key": key }) },
      body: JSON.stringify(body),
    });

  it("checks the API-key header", async () => {
    for (const key of [null, "wrong"]) {
      const response = await generate(key);
      assert.equal(response.status, 400);
      assert.match((await response.json()).error.message, /API key not valid/);
    }
    const ok = await generate("k1");
    assert.equal(ok.status, 200);
    assert.equal(firstPart(await ok.json()).functionCall !== undefined, true);
  });

  it("answers queued replies first, in order", async () => {
    await fetch(`http://127.0.0.1:${servers.controlPort}/queue`, {
      method: "POST",
      body: JSON.stringify({ answers: [{ status: 500, body: "overloaded" }, { body: { promptFeedback: { blockReason: "SAFETY" } } }] }),
    });
    const first = await generate("k1");
    assert.deepEqual([first.status, await first.text()], [500, "overloaded"]);
    assert.deepEqual(await (await generate("k1")).json(), { promptFeedback: { blockReason: "SAFETY" } });
    assert.equal((await generate("k1")).status, 200);
    const seen = await (await fetch(`http://127.0.0.1:${servers.controlPort}/requests`)).json();
    assert.equal(seen.requests.length, 3);
  });
});
