import { describe, expect, it } from 'vitest';
import { defaultPermissions, type Permissions } from '../runtime/permissions';
import { startPageFor } from './pages';

const limited = (pages: Record<string, boolean>): Permissions => ({ ...defaultPermissions, pages });
const superAdmin: Permissions = { ...defaultPermissions, role: 'super' };

describe('startPageFor', () => {
  it.each([
    ['super admin', superAdmin, 'dashboard'],
    ['default permissions', defaultPermissions, 'ai'],
    ['only reports', limited({ reports: true, ai: false }), 'reports'],
    ['reports with ai left true', limited({ reports: true, ai: true }), 'ai'],
    ['no page allowed', limited({}), 'dashboard'],
    ['page order decides', limited({ settings: true, users: true, monitoring: true }), 'monitoring'],
    ['unknown page ids are ignored', limited({ secret: true, files: true }), 'files'],
  ])('%s → %s', (_, permissions, page) => expect(startPageFor(permissions)).toBe(page));
});
