import { describe, expect, test } from 'vitest';
import { randomText, type RandomBytes } from './randomText';

const bytesFrom = (values: number[]): RandomBytes => {
  let next = 0;
  return (count) => Uint8Array.from({ length: count }, () => values[next++ % values.length]);
};

describe('randomText', () => {
  test.each([
    // 256 % 50 = 6: bytes 250..255 are thrown away rather than folded onto "A".."F".
    { alphabet: 'ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789', bytes: [250, 255, 0, 49, 50], want: 'A9A' },
    // 256 % 54 = 40: bytes 216..255 are thrown away.
    { alphabet: 'ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789!@#$', bytes: [216, 53, 255, 54, 107], want: '$A$' },
  ])('rejects the bytes above the last whole multiple of $alphabet.length', ({ alphabet, bytes, want }) => {
    expect(randomText(alphabet, want.length, bytesFrom(bytes))).toBe(want);
  });

  test.each([
    { alphabet: 'ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789', length: 32 },
    { alphabet: 'ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789!@#$', length: 14 },
  ])('each of the $alphabet.length characters is about equally likely (chi-square)', ({ alphabet, length }) => {
    const counts = new Map<string, number>();
    const draws = 64_000 / length;
    for (let i = 0; i < draws; i++) {
      for (const character of randomText(alphabet, length)) counts.set(character, (counts.get(character) ?? 0) + 1);
    }
    const expected = (draws * length) / alphabet.length;
    const chiSquare = [...alphabet].reduce((sum, character) => sum + ((counts.get(character) ?? 0) - expected) ** 2 / expected, 0);
    // Degrees of freedom plus 4.5 standard deviations: a fair draw stays below it all but
    // never; a byte-modulo draw, whose first characters come 5/4 as often, scores in the hundreds.
    const freedom = alphabet.length - 1;
    expect(chiSquare).toBeLessThan(freedom + 4.5 * Math.sqrt(2 * freedom));
  });

  test('refuses an alphabet that a byte cannot index', () => {
    expect(() => randomText('', 4)).toThrow(RangeError);
    expect(() => randomText('x'.repeat(257), 4)).toThrow(RangeError);
  });
});
