// Test fixtures: a group's rows read from plain blocks, as the day's answer would carry them.
import { readDayTimeline, type UserColumns } from '../../../runtime/server/monitoring';

export interface FixtureBlock {
  start: number;
  end: number;
  blockType?: string;
}

export const block = (start: number, end: number, blockType = 'work'): FixtureBlock => ({ start, end, blockType });

/** The columns of one group whose users have these blocks (and are named by `names`). */
export function columnsOf(rows: readonly (readonly FixtureBlock[])[], names: readonly string[] = []): UserColumns {
  const users = rows.map((blocks, row) => ({
    id: `u${row}`,
    name: names[row] ?? `U${row}`,
    activities: blocks.map(({ start, end, blockType }) => ({ start, end, block_type: blockType ?? 'work' })),
  }));
  return readDayTimeline({ groups: [{ id: 'g', users }] }).groups[0].users;
}
