// The inactivity status editor's rules: identifiers derived from labels and kept
// unique (two statuses with one identifier would share a colour on the timeline),
// adding and removing, and the custom colour entry.
import type { InactivityStatus } from '../../../../runtime/permissions';

export const maxStatuses = 6;
export const maxLabelLength = 64;

export const colorPresets = [
  '#A9EB84',
  '#7EE395',
  '#5EEAD4',
  '#78F2E0',
  '#78B8F2',
  '#7B68EE',
  '#B4A5FF',
  '#F472B6',
  '#FF6F9E',
  '#FF6F6E',
  '#FF934F',
  '#FFD77E',
  '#A8B0BD',
  '#E5E7EB',
] as const;

const cyrillic: Record<string, string> = {
  а: 'a',
  б: 'b',
  в: 'v',
  г: 'g',
  д: 'd',
  е: 'e',
  ё: 'e',
  ж: 'zh',
  з: 'z',
  и: 'i',
  й: 'y',
  к: 'k',
  л: 'l',
  м: 'm',
  н: 'n',
  о: 'o',
  п: 'p',
  р: 'r',
  с: 's',
  т: 't',
  у: 'u',
  ф: 'f',
  х: 'h',
  ц: 'ts',
  ч: 'ch',
  ш: 'sh',
  щ: 'sch',
  ъ: '',
  ы: 'y',
  ь: '',
  э: 'e',
  ю: 'yu',
  я: 'ya',
};

/** The identifier of a label: transliterated, other characters as one "_", none at the ends. */
export function statusIdOf(label: string): string {
  const latin = [...label.toLowerCase()].map((letter) => cyrillic[letter] ?? letter).join('');
  return latin
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_/, '')
    .replace(/_$/, '');
}

/** `wanted` (or "status" when empty), with "_2", "_3"… added while another status uses it. */
export function uniqueId(wanted: string, taken: ReadonlySet<string>): string {
  const base = wanted || 'status';
  if (!taken.has(base)) return base;
  let suffix = 2;
  while (taken.has(`${base}_${suffix}`)) suffix++;
  return `${base}_${suffix}`;
}

const idsExcept = (statuses: readonly InactivityStatus[], index: number) =>
  new Set(statuses.filter((_, other) => other !== index).map((status) => status.id));

export function renameStatus(statuses: readonly InactivityStatus[], index: number, label: string): InactivityStatus[] {
  const bounded = label.slice(0, maxLabelLength);
  return statuses.map((status, at) =>
    at === index ? { ...status, label: bounded, id: uniqueId(statusIdOf(bounded), idsExcept(statuses, index)) } : status,
  );
}

export function addStatus(statuses: readonly InactivityStatus[]): InactivityStatus[] {
  if (statuses.length >= maxStatuses) return [...statuses];
  const id = uniqueId(`status_${statuses.length + 1}`, new Set(statuses.map((status) => status.id)));
  return [...statuses, { id, label: 'New status', color: '#78B8F2' }];
}

export const removeStatus = (statuses: readonly InactivityStatus[], index: number): InactivityStatus[] =>
  statuses.filter((_, at) => at !== index);

export const recolorStatus = (statuses: readonly InactivityStatus[], index: number, color: string): InactivityStatus[] =>
  statuses.map((status, at) => (at === index ? { ...status, color } : status));

const hexColor = /^#[0-9a-fA-F]{6}$/;

/** The custom colour box: its shown text, and the colour it sets (upper case) when it is one. */
export function customHex(typed: string): { text: string; color: string | null } {
  const trimmed = typed.trim().slice(0, 7);
  const text = trimmed === '' || trimmed.startsWith('#') ? trimmed : `#${trimmed}`.slice(0, 7);
  return { text, color: hexColor.test(text) ? text.toUpperCase() : null };
}

export const sameColor = (a: string, b: string): boolean => a.toLowerCase() === b.toLowerCase();

export type StripSegment = { kind: 'work'; weight: number } | { kind: 'status'; weight: number; status: InactivityStatus };

/** The preview strip: work 3, statuses 1 and 2, work 4, statuses 3 and 4, work 2. */
export function previewStrip(statuses: readonly InactivityStatus[]): StripSegment[] {
  const status = (index: number): StripSegment[] => {
    const entry = statuses[index];
    return entry ? [{ kind: 'status', weight: 1, status: entry }] : [];
  };
  return [
    { kind: 'work', weight: 3 },
    ...status(0),
    ...status(1),
    { kind: 'work', weight: 4 },
    ...status(2),
    ...status(3),
    { kind: 'work', weight: 2 },
  ];
}
