// @vitest-environment jsdom
// The analytics page of a deployment of 10,000 users against a fake bridge: the
// per-user panels show a page of rows at a time, and a later page goes on counting.
import { act } from 'react';
import { beforeEach, expect, it } from 'vitest';
import { I18nProvider } from '../../../i18n';
import { installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { Analytics } from './Analytics';
import { panelPageSize } from './usePanelPages';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const fake = installFakeBridge();
const mount = mountPointPerTest();
const users = 10_000;
const each = <T,>(make: (index: number) => T) => Array.from({ length: users }, (_, index) => make(index));

beforeEach(() => {
  fake.answers = new Map<string, unknown>([
    ['/api/health', { version: '2.4.1', status: 'ok', uptime_seconds: 60, db_connected: true }],
    [
      '/api/analytics?period=today',
      {
        total_users: users,
        attendance: each((index) => ({ name: `User ${index}`, avg_start: '09:00', avg_end: '17:00', late_count: 0, early_count: 0 })),
        breaks_data: each((index) => ({ name: `User ${index}`, avg_break: '10m', idle_count: 0, total_idle: '0m' })),
        // The most screenshots are the first user's, so later pages draw shorter bars.
        screenshots_by_user: each((index) => ({ name: `User ${index}`, count: users - index })),
        screenshots_total: 1,
      },
    ],
  ]);
});

const rowsIn = (panel: string) => [
  ...mount.box.querySelectorAll(
    `[data-testid="analytics-panel-${panel}"] .kx-table__row, [data-testid="analytics-panel-${panel}"] .kx-ranked__row`,
  ),
];

it('shows each per-user panel a page at a time, well within the node budget', async () => {
  await act(async () =>
    mount.root.render(
      <I18nProvider initial="en">
        <Analytics />
      </I18nProvider>,
    ),
  );
  for (let round = 0; round < 50 && rowsIn('attendance').length === 0; round += 1) await act(async () => undefined);
  expect(['attendance', 'breaks', 'screenshots'].map((panel) => rowsIn(panel).length)).toEqual([
    panelPageSize,
    panelPageSize,
    panelPageSize,
  ]);
  expect(mount.box.getElementsByTagName('*').length).toBeLessThanOrEqual(3000);

  await act(() => mount.box.querySelector<HTMLElement>('[data-testid="analytics-screenshots-pager-next"]')!.click());
  const first = rowsIn('screenshots')[0];
  expect(first.querySelector('.kx-ranked__rank')!.textContent).toBe(String(panelPageSize + 1));
  expect(first.querySelector('.kx-ranked__label')!.textContent).toBe(`User ${panelPageSize}`);
  expect(first.querySelector<HTMLElement>('.kx-ranked__bar')!.style.width).toBe(`${((users - panelPageSize) / users) * 100}%`);
  expect(rowsIn('attendance')[0].textContent).toContain('User 0');
});
