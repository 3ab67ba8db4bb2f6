import { beforeEach, expect, test } from 'vitest';
import { exportCsv } from './exportCsv';

const table = { fileName: 'logs.csv', header: ['User'], rows: [['Олена']] };
let calls: { kind: string; name: string; args: Record<string, unknown> }[] = [];
let chosen: string | null = '/tmp/out.csv';
let writeFails = false;

beforeEach(() => {
  calls = [];
  chosen = '/tmp/out.csv';
  writeFails = false;
  const target = globalThis as unknown as { window?: Record<string, unknown> };
  target.window ??= {};
  target.window.__korvane = {
    shell: async (name: string, args: Record<string, unknown>) => (calls.push({ kind: 'shell', name, args }), chosen),
    invoke: async (name: string, args: Record<string, unknown>) => {
      calls.push({ kind: 'invoke', name, args });
      if (writeFails) throw 'Failed to write file: No space left on device';
      return null;
    },
    listen: () => () => undefined,
  };
});

test('writes the CSV text to the chosen file', async () => {
  await expect(exportCsv(table, 'Export CSV')).resolves.toBe('/tmp/out.csv');
  expect(calls).toEqual([
    {
      kind: 'shell',
      name: 'dialog.save',
      args: { title: 'Export CSV', defaultPath: 'logs.csv', filters: [{ name: 'CSV', extensions: ['csv'] }] },
    },
    { kind: 'invoke', name: 'write_file', args: { path: '/tmp/out.csv', content: '\uFEFFUser\r\nОлена\r\n' } },
  ]);
});

test('a cancelled dialog writes nothing', async () => {
  chosen = null;
  await expect(exportCsv(table, 'Export CSV')).resolves.toBeNull();
  expect(calls.map((call) => call.name)).toEqual(['dialog.save']);
});

test('a failed write rejects with its text', async () => {
  writeFails = true;
  await expect(exportCsv(table, 'Export CSV')).rejects.toBe('Failed to write file: No space left on device');
});
