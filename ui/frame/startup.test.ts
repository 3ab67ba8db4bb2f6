import { describe, expect, it, vi } from 'vitest';
import { startupCheck, type StartupCalls } from './startup';
import { commandError } from '../runtime/testing/fakeBridge';

const missingPin = "Server connection error: no server certificate is pinned; check the server's certificate and sign in again";

const calls = (overrides: Partial<StartupCalls>): StartupCalls & { logout: ReturnType<typeof vi.fn> } => ({
  hasConnection: async () => true,
  connectionLoadError: async () => null,
  hasValidToken: async () => true,
  me: async () => ({ username: 'anna', permissions: { role: 'super' } }),
  ...overrides,
  logout: vi.fn(async () => null),
});

describe('startupCheck', () => {
  it.each([
    ['no stored connection', { hasConnection: async () => false }, 'firstlaunch', false],
    ['has_connection fails', { hasConnection: () => Promise.reject('boom') }, 'login', false],
    ['no valid token', { hasValidToken: async () => false }, 'login', false],
    ['token check fails', { hasValidToken: () => Promise.reject('boom') }, 'login', false],
    ['me without permissions', { me: async () => ({ username: 'anna' }) }, 'login', true],
    ['me without username', { me: async () => ({ permissions: { role: 'super' } }) }, 'login', true],
    ['me fails', { me: () => Promise.reject('API error 500') }, 'login', true],
    // The kept token waits for the certificate check: a sign-out would let the next sign-in trust any server.
    ['me refused for a missing pin', { me: () => Promise.reject(commandError(missingPin, 'MissingPin')) }, 'login', false],
    ['me answers', {}, 'dashboard', false],
  ])('%s → %s', async (_, overrides, screen, loggedOut) => {
    const fake = calls(overrides);
    expect((await startupCheck(fake)).screen).toBe(screen);
    expect(fake.logout).toHaveBeenCalledTimes(loggedOut ? 1 : 0);
  });

  it('a failing logout still leads to the sign-in screen', async () => {
    const fake = { ...calls({ me: async () => null }), logout: () => Promise.reject('poisoned lock') };
    expect(await startupCheck(fake)).toEqual({ screen: 'login' });
  });

  it('hands over the admin, permissions and statuses', async () => {
    const statuses = [{ id: 'lunch', label: 'Lunch', color: '#00FF00' }];
    const outcome = await startupCheck(
      calls({ me: async () => ({ username: 'anna', permissions: { role: 'limited', pages: { reports: true } }, statuses }) }),
    );
    expect(outcome).toMatchObject({
      screen: 'dashboard',
      username: 'anna',
      statuses,
      permissions: { role: 'limited', pages: { reports: true } },
    });
  });
});
