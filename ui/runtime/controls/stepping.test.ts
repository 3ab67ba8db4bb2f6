import { describe, expect, it } from 'vitest';
import { stepValue, type StepBounds } from './stepping';

describe('stepValue', () => {
  it.each<[string, string, 1 | -1, StepBounds, string]>([
    ['minimum 1 and empty value steps up to 2', '', 1, { min: 1 }, '2'],
    ['step 0.5 without minimum steps down from 1 to 0.5', '1', -1, { step: 0.5 }, '0.5'],
    ['unreadable value without minimum counts as 0', 'abc', 1, {}, '1'],
    ['unreadable value counts as the minimum', 'x', -1, { min: 5 }, '5'],
    ['clamped to the maximum', '10', 1, { max: 10 }, '10'],
    ['clamped to the minimum', '0', -1, { min: 0 }, '0'],
    ['a value above the maximum comes down to it', '50', 1, { max: 20 }, '20'],
    ['whole step rounds a fractional value', '2.4', 1, { step: 1 }, '3'],
    ['whole step with a fractional minimum keeps fractions', '2.4', 1, { min: 0.5 }, '3.4'],
    ['fractional steps do not drift', '0.1', 1, { step: 0.2 }, '0.3'],
    ['negative values', '-3', -1, { step: 2 }, '-5'],
    ['surrounding blanks are read', ' 22 ', 1, {}, '23'],
    ['default step is 1', '7', -1, {}, '6'],
  ])('%s', (_, value, direction, bounds, expected) => expect(stepValue(value, direction, bounds)).toBe(expected));
});
