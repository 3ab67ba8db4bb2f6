import { beforeEach, describe, expect, it } from 'vitest';
import { parseLiveMessage, subscribeLive, type LiveMessage } from './live';
import { installFakeBridge } from './testing/fakeBridge';

const fake = installFakeBridge();

describe('parseLiveMessage', () => {
  it.each([
    ['{"type":"new_alert","id":7}', { type: 'new_alert', id: 7 }],
    ['not json', null],
    ['[1,2]', null],
    ['"text"', null],
    ['null', null],
    [{ type: 'agent_online' }, { type: 'agent_online' }],
  ])('%j → %j', (payload, expected) => expect(parseLiveMessage(payload)).toEqual(expected));
});

describe('subscribeLive', () => {
  const subscribers = () => fake.listeners.get('ws-message')?.size ?? 0;
  beforeEach(() => fake.listeners.clear());

  it('serves every handler from one native subscription, made with the first and ended with the last', () => {
    const seen: [string, LiveMessage][] = [];
    const ends = ['a', 'b', 'c'].map((name) => subscribeLive((message) => seen.push([name, message])));
    expect(subscribers()).toBe(1);
    fake.emit('ws-message', '{"type":"user_online","id":"u1"}');
    fake.emit('ws-message', 'not json');
    expect(seen).toEqual(['a', 'b', 'c'].map((name) => [name, { type: 'user_online', id: 'u1' }]));

    ends[0]();
    ends[0]();
    ends[1]();
    expect(subscribers()).toBe(1);
    ends[2]();
    expect(subscribers()).toBe(0);
    fake.emit('ws-message', '{"type":"user_online"}');
    expect(seen).toHaveLength(3);
  });

  it('subscribes again after the last handler left', () => {
    subscribeLive(() => undefined)();
    const seen: unknown[] = [];
    const end = subscribeLive((message) => seen.push(message.type));
    fake.emit('ws-message', '{"type":"new_alert"}');
    expect(seen).toEqual(['new_alert']);
    end();
  });

  it('a handler that leaves while a message is delivered does not stop the others getting it', () => {
    const seen: string[] = [];
    let endFirst = () => {};
    endFirst = subscribeLive(() => {
      seen.push('first');
      endFirst();
      endSecond();
    });
    const endSecond = subscribeLive(() => seen.push('second'));
    fake.emit('ws-message', '{"type":"x"}');
    fake.emit('ws-message', '{"type":"x"}');
    expect(seen).toEqual(['first', 'second']);
    expect(subscribers()).toBe(0);
  });
});
