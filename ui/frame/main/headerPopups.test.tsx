import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { AlertsBell } from './AlertsBell';
import { ProductTab } from './ProductTab';
import type { HeaderStatus } from './useHeaderStatus';

const none = () => undefined;

const header: HeaderStatus = {
  alerts: [{ id: 'a1', message: 'Disk almost full', severity: 'warning', timestamp: '2026-03-05 10:00:00', read: false }],
  status: 'connected',
  onlineAgents: 2,
  markRead: none,
  clearAll: none,
};

// The header bar is a window drag region: a press inside an open popup must not move the window.
describe.each([
  ['system-info popup', <ProductTab status="connected" onlineAgents={2} open onToggle={none} onClose={none} />, 'system-popup'],
  ['alerts popup', <AlertsBell header={header} open onToggle={none} onClose={none} />, 'alerts-popup'],
])('%s', (_, element, testId) => {
  it('is excluded from the drag region', () => {
    expect(renderToStaticMarkup(element)).toMatch(new RegExp(`<div[^>]*data-no-drag="true"[^>]*data-testid="${testId}"`));
  });
});
