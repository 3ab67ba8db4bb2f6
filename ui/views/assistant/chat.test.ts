import { describe, expect, it } from 'vitest';
import { failureLine, regeneration, sizeText } from './chat';
import type { ChatMessage } from './requestLoop';

describe('chat rules', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1_048_575, '1024.0 KB'],
    [1_048_576, '1.00 MB'],
    [5_500_000, '5.25 MB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });

  it('regenerates the last question, dropping everything after it', () => {
    const messages: ChatMessage[] = [
      { role: 'user', text: 'a' },
      { role: 'model', text: 'A' },
      { role: 'user', text: 'b' },
      { role: 'model', text: 'B' },
    ];
    expect(regeneration(messages)).toEqual({ question: 'b', earlier: messages.slice(0, 2), kept: messages.slice(0, 3) });
    // After a failed request the question has no answer: it is resent once, not added again.
    expect(regeneration(messages.slice(0, 3))).toEqual({ question: 'b', earlier: messages.slice(0, 2), kept: messages.slice(0, 3) });
    expect(regeneration([])).toBeNull();
  });

  it('cuts the error line at 240 characters of the message', () => {
    expect(failureLine('Unavailable.', 'x'.repeat(300))).toBe(`Unavailable. · ${'x'.repeat(240)}`);
  });
});
