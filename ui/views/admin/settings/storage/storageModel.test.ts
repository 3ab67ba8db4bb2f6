import { describe, expect, test } from 'vitest';
import { defaultStorageConfig } from '../../../../runtime/server/storage';
import { applyPreset, diskBar, formatBytes, presets, quotaBytes, quotaOf, type QuotaUnit } from './storageModel';

describe('soft quota', () => {
  test.each<[string, QuotaUnit, number]>([
    ['5', 'GB', 5_368_709_120],
    ['1.5', 'TB', 1_649_267_441_664],
    ['100', 'MB', 104_857_600],
    ['', 'GB', 0],
    ['-3', 'GB', 0],
    ['abc', 'TB', 0],
    ['1e30', 'TB', 0],
  ])('%j %s is sent as %d bytes', (text, unit, bytes) => expect(quotaBytes(text, unit)).toBe(bytes));

  test.each([
    [0, '0', 'GB'],
    [3_221_225_472, '3', 'GB'],
    [2 * 1024 ** 4, '2', 'TB'],
    [1_500_000_000, '1431', 'MB'],
  ])('%d bytes load as %s %s', (bytes, text, unit) => expect(quotaOf(bytes)).toEqual({ text, unit }));
});

test.each([
  [0, '0 B'],
  [-5, '0 B'],
  [NaN, '0 B'],
  [512, '512 B'],
  [1536, '1.50 KB'],
  [15_360, '15.0 KB'],
  [153_600, '150 KB'],
  [5 * 1024 ** 5, '5120 TB'],
])('%d bytes read %s', (bytes, text) => expect(formatBytes(bytes)).toBe(text));

describe('presets', () => {
  test('MinIO empties the endpoint and region and turns path-style and SSL on; the rest stays', () => {
    const before = { ...defaultStorageConfig, endpoint: 'https://x', region: 'r', bucket: 'b', forcePathStyle: false, useSsl: false };
    expect(applyPreset(before, 'minio')).toEqual({ ...before, endpoint: '', region: '', forcePathStyle: true, useSsl: true });
  });

  test("every provider's endpoint is an https address; an unknown preset changes nothing", () => {
    for (const preset of presets.filter((entry) => entry.value !== 'minio')) expect(preset.endpoint).toMatch(/^https:\/\/[^\s/]+$/);
    expect(applyPreset(defaultStorageConfig, 'nope')).toBe(defaultStorageConfig);
  });
});

test('the disk bar splits the used space into system and screenshots', () => {
  expect(diskBar(200, 50, 10_240)).toEqual({ systemPercent: 20, screenshotsPercent: 5, systemGb: '40.0', screenshots: '10.0 GB' });
  expect(diskBar(100, 0.1, 512)).toMatchObject({ systemPercent: 0, screenshots: '512 MB' });
});
