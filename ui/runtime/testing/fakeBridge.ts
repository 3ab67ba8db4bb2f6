// A stand-in for the desktop host's bridge in unit tests: server endpoints answer
// from a table (a function may fail or vary its answer), and every call is recorded.

export type FakeAnswer = unknown | ((body: unknown) => unknown);

export interface FakeBridge {
  /** Answers of "api_get", "api_post" and "api_delete" by endpoint. */
  answers: Map<string, FakeAnswer>;
  calls: { cmd: string; args: Record<string, unknown> }[];
}

const serverCommands = new Set(['api_get', 'api_post', 'api_delete']);

/** Installs the fake once per test file (the page looks the bridge up once) and returns it. */
export function installFakeBridge(): FakeBridge {
  const fake: FakeBridge = { answers: new Map(), calls: [] };
  const invoke = async (cmd: string, args: Record<string, unknown> = {}) => {
    fake.calls.push({ cmd, args });
    if (!serverCommands.has(cmd)) throw `command ${cmd} not found`;
    const endpoint = String(args.endpoint);
    if (!fake.answers.has(endpoint)) throw `API error 404: no answer for ${endpoint}`;
    const answer = fake.answers.get(endpoint);
    return typeof answer === 'function' ? answer(args.body) : answer;
  };
  const target = globalThis as unknown as { window?: Record<string, unknown> };
  target.window ??= {};
  target.window.__korvane = { invoke, shell: invoke, listen: () => () => undefined };
  return fake;
}

/** An answer that fails with `text`, as the native side reports a failed call. */
export const failWith = (text: string) => () => {
  throw text;
};
