import { describe, expect, it } from 'vitest';
import { barShares } from './barShares';

describe('barShares', () => {
  it.each<[number[], number | undefined, number[]]>([
    [[40, 20, 10], undefined, [100, 50, 25]],
    [[30, 5], 100, [30, 5]],
    [[150], 100, [100]],
    [[0, 0], undefined, [0, 0]],
    [[0.5], undefined, [50]],
    [[-3, Number.NaN, 4], undefined, [0, 0, 100]],
    [[50], 0, [100]],
    [[], undefined, []],
  ])('%j of %s → %j', (values, full, shares) => expect(barShares(values, full)).toEqual(shares));
});
