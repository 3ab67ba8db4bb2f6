// Translation of the server's known English log messages and log types.
import type { Translate, TranslationKey } from '../i18n';

/** Ids of 12 or more characters become their first 4, "…" and last 4 characters. */
export function shortenId(id: string): string {
  return id.length >= 12 ? `${id.slice(0, 4)}…${id.slice(-4)}` : id;
}

interface LogPattern {
  pattern: RegExp;
  key: (match: RegExpExecArray) => TranslationKey;
  params?: (match: RegExpExecArray) => Record<string, string>;
}

const fixed = (key: TranslationKey) => () => key;
const id = '([0-9a-f-]+)';

// Tried in order; the first match wins.
const logPatterns: LogPattern[] = [
  { pattern: /^Admin logged in$/i, key: fixed('log.adminLoggedIn') },
  { pattern: /^Recovery key used$/i, key: fixed('log.recoveryKeyUsed') },
  { pattern: /^Recovery key regenerated$/i, key: fixed('log.recoveryRegenerated') },
  { pattern: /^EMERGENCY WIPE executed$/i, key: fixed('log.emergencyWipe') },
  { pattern: /^Agent disconnected \(no heartbeat\)$/i, key: fixed('log.agentDisconnected') },
  { pattern: /^Agent (.+?) went offline$/, key: fixed('log.agentWentOffline'), params: (m) => ({ name: m[1] }) },
  {
    pattern: /^Agent registered from (.+?) \((.+?)\)$/,
    key: fixed('log.agentRegistered'),
    params: (m) => ({ hostname: m[1], version: m[2] }),
  },
  {
    pattern: new RegExp(`^Created admin ${id} \\(role: (\\w+)\\)$`),
    key: fixed('log.createdAdmin'),
    params: (m) => ({ id: shortenId(m[1]), role: m[2] }),
  },
  { pattern: new RegExp(`^Updated admin ${id}$`), key: fixed('log.updatedAdmin'), params: (m) => ({ id: shortenId(m[1]) }) },
  { pattern: new RegExp(`^Deleted admin ${id}$`), key: fixed('log.deletedAdmin'), params: (m) => ({ id: shortenId(m[1]) }) },
  {
    pattern: new RegExp(`^Password reset for admin ${id} via recovery key$`),
    key: fixed('log.passwordReset'),
    params: (m) => ({ id: shortenId(m[1]) }),
  },
  {
    pattern: new RegExp(`^Screenshots (DISABLED|ENABLED) for user ${id}$`),
    key: (m) => (m[1] === 'ENABLED' ? 'log.screenshotsEnabled' : 'log.screenshotsDisabled'),
    params: (m) => ({ id: shortenId(m[2]) }),
  },
  { pattern: /^Policy created: (.+)$/, key: fixed('log.policyCreated'), params: (m) => ({ name: m[1] }) },
  {
    pattern: /^Batch received: (\d+) records from (.+)$/,
    key: fixed('log.batchReceived'),
    params: (m) => ({ count: m[1], hostname: m[2] }),
  },
  {
    // The file name may hold brackets itself: the size is the last bracket before " from ".
    pattern: /^(.+?) downloaded (.+) \(([^()]+)\) from (.+)$/,
    key: fixed('log.downloadedFile'),
    params: (m) => ({ user: m[1], file: m[2], size: m[3], source: m[4] }),
  },
];

/** The message in the current language when it is a known server message, else as it is. */
export function translateLogMessage(message: string, t: Translate): string {
  if (!message) return '';
  for (const { pattern, key, params } of logPatterns) {
    const match = pattern.exec(message);
    if (match) return t(key(match), params?.(match));
  }
  return message;
}

const logTypes = ['admin', 'connect', 'disconnect', 'policy', 'sync', 'alert', 'config', 'system'] as const;
type LogType = (typeof logTypes)[number];
const isLogType = (word: string): word is LogType => (logTypes as readonly string[]).includes(word);

export function translateLogType(type: string, t: Translate): string {
  const word = (type ?? '').toLowerCase();
  return isLogType(word) ? t(`logType.${word}`) : type;
}
