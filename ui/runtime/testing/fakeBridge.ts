// A stand-in for the desktop host's bridge in unit tests: server endpoints and other
// native commands answer from tables (a function may fail or vary its answer),
// every call is recorded, and tests push native events (live messages) with `emit`.
import { beforeEach } from 'vitest';
import type { ErrorCode } from '../commands';
import { forgetSharedUsers } from '../server/users';

export type FakeAnswer = unknown | ((input: unknown) => unknown);

export interface FakeBridge {
  /** Answers of "api_get", "api_post" and "api_delete", and of data reads ("data"), by endpoint. */
  answers: Map<string, FakeAnswer>;
  /** Answers of the other native commands by name; a function receives the arguments. */
  commands: Map<string, FakeAnswer>;
  calls: { cmd: string; args: Record<string, unknown> }[];
  /** The page's subscriptions to native events, by event name. */
  listeners: Map<string, Set<(payload: unknown) => void>>;
  /** Delivers one native event to its subscribers, as the window host does. */
  emit(event: string, payload: unknown): void;
}

const serverCommands = new Set(['api_get', 'api_post', 'api_delete']);

const reply = (answer: FakeAnswer, input: unknown) => (typeof answer === 'function' ? answer(input) : answer);

/**
 * Installs the fake once per test file (the page looks the bridge up once) and returns it.
 * Every test starts with no shared list of users, so none sees another's answers.
 */
export function installFakeBridge(): FakeBridge {
  beforeEach(forgetSharedUsers);
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const fake: FakeBridge = {
    answers: new Map(),
    commands: new Map(),
    calls: [],
    listeners,
    emit: (event, payload) => {
      for (const callback of [...(listeners.get(event) ?? [])]) callback(payload);
    },
  };
  const listen = (event: string, callback: (payload: unknown) => void) => {
    const set = listeners.get(event) ?? new Set();
    listeners.set(event, set);
    // A wrapper per subscription, so that the same callback twice is two subscriptions.
    const subscription = (payload: unknown) => callback(payload);
    set.add(subscription);
    return () => set.delete(subscription);
  };
  const invoke = async (cmd: string, args: Record<string, unknown> = {}) => {
    fake.calls.push({ cmd, args });
    if (!serverCommands.has(cmd)) {
      if (!fake.commands.has(cmd)) throw `command ${cmd} not found`;
      return reply(fake.commands.get(cmd), args);
    }
    const endpoint = String(args.endpoint);
    if (!fake.answers.has(endpoint)) throw `API error 404: no answer for ${endpoint}`;
    return reply(fake.answers.get(endpoint), args.body);
  };
  const target = globalThis as unknown as { window?: Record<string, unknown> };
  target.window ??= {};
  const data = async (endpoint: string) => {
    fake.calls.push({ cmd: 'data', args: { endpoint } });
    if (!fake.answers.has(endpoint)) throw `API error 404: no answer for ${endpoint}`;
    return reply(fake.answers.get(endpoint), undefined);
  };
  target.window.__korvane = { invoke, shell: invoke, listen, data };
  return fake;
}

/** An answer that fails with `text`, as the native side reports a failed call. */
export const failWith = (text: string) => () => {
  throw text;
};

/** A failure as the page script rejects a failed native call: the text as message and String(), beside its code. */
export function commandError(text: string, code: ErrorCode, http?: { status: number; body: string }): Error {
  const error = Object.assign(new Error(text), { name: 'CommandError', code, ...http });
  error.toString = () => text;
  return error;
}

/** An answer that fails as a native call with `code` fails. */
export const failWithCode = (text: string, code: ErrorCode) => () => {
  throw commandError(text, code);
};

/** An answer the server refused with `status`, as the relay reports it: "API error <status>: <body>". */
export const failHttp = (status: number, body: string) => () => {
  throw commandError(`API error ${status}: ${body}`, 'Http', { status, body });
};
