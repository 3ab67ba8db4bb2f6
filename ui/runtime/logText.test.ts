import { describe, expect, it } from 'vitest';
import { shortenId, translateLogMessage, translateLogType } from './logText';

// Renders the key and its parameters so that a test sees exactly what was looked up.
const t = (key: string, params?: Record<string, unknown>) => (params ? `${key} ${JSON.stringify(params)}` : key);

const uuid = '3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b';

describe('translateLogMessage', () => {
  it.each([
    ['Admin logged in', 'log.adminLoggedIn'],
    ['ADMIN LOGGED IN', 'log.adminLoggedIn'],
    ['recovery key used', 'log.recoveryKeyUsed'],
    ['Recovery key regenerated', 'log.recoveryRegenerated'],
    ['Emergency wipe executed', 'log.emergencyWipe'],
    ['Agent disconnected (no heartbeat)', 'log.agentDisconnected'],
    ['Agent PC-12 went offline', 'log.agentWentOffline {"name":"PC-12"}'],
    ['Agent registered from host-1 (1.4.2)', 'log.agentRegistered {"hostname":"host-1","version":"1.4.2"}'],
    [`Created admin ${uuid} (role: super)`, 'log.createdAdmin {"id":"3f2a…6a7b","role":"super"}'],
    ['Created admin abc (role: limited_1)', 'log.createdAdmin {"id":"abc","role":"limited_1"}'],
    ['Created admin ABC (role: super)', 'Created admin ABC (role: super)'],
    ['Created admin abc (role: two words)', 'Created admin abc (role: two words)'],
    [`Updated admin ${uuid}`, 'log.updatedAdmin {"id":"3f2a…6a7b"}'],
    [`Deleted admin ${uuid}`, 'log.deletedAdmin {"id":"3f2a…6a7b"}'],
    [`Password reset for admin ${uuid} via recovery key`, 'log.passwordReset {"id":"3f2a…6a7b"}'],
    [`Screenshots DISABLED for user ${uuid}`, 'log.screenshotsDisabled {"id":"3f2a…6a7b"}'],
    ['Screenshots ENABLED for user 12ab', 'log.screenshotsEnabled {"id":"12ab"}'],
    ['Screenshots enabled for user 12ab', 'Screenshots enabled for user 12ab'],
    ['Policy created: Night shift', 'log.policyCreated {"name":"Night shift"}'],
    ['policy created: Night shift', 'policy created: Night shift'],
    ['Batch received: 250 records from WS-7', 'log.batchReceived {"count":"250","hostname":"WS-7"}'],
    ['Batch received: many records from WS-7', 'Batch received: many records from WS-7'],
    [
      'anna downloaded report (final).pdf (2 MB) from share (old)',
      'log.downloadedFile {"user":"anna","file":"report (final).pdf","size":"2 MB","source":"share (old)"}',
    ],
    ['bob downloaded a.txt (1 KB) from USB', 'log.downloadedFile {"user":"bob","file":"a.txt","size":"1 KB","source":"USB"}'],
    ['Something else happened', 'Something else happened'],
    ['', ''],
  ])('%j → %j', (message, expected) => expect(translateLogMessage(message, t)).toBe(expected));
});

describe('translateLogType', () => {
  it.each([
    ['admin', 'logType.admin'],
    ['SYSTEM', 'logType.system'],
    ['Disconnect', 'logType.disconnect'],
    ['backup', 'backup'],
    ['', ''],
  ])('%j → %j', (type, expected) => expect(translateLogType(type, t)).toBe(expected));
});

describe('shortenId', () => {
  it.each([
    ['abcdefghijk', 'abcdefghijk'],
    ['abcdefghijkl', 'abcd…ijkl'],
    [uuid, '3f2a…6a7b'],
    ['', ''],
  ])('%j → %j', (id, expected) => expect(shortenId(id)).toBe(expected));
});
