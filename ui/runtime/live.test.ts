import { describe, expect, it } from 'vitest';
import { parseLiveMessage } from './live';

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
