// The arrow-key rule of a group of choices where one is chosen at a time (radio
// groups, segmented controls, tab lists): the arrows step to the next or previous
// choice that can be taken, wrapping at the ends; Home and End go to the first and last.

const steps: Record<string, 1 | -1> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

/**
 * The index the key moves to from `index` among choices whose `enabled` flags are
 * given, or null when the key is not one of the group's keys or no other choice can be taken.
 */
export function rovingTarget(key: string, index: number, enabled: readonly boolean[]): number | null {
  const count = enabled.length;
  if (count === 0) return null;
  if (key === 'Home' || key === 'End') {
    const order = [...enabled.keys()];
    if (key === 'End') order.reverse();
    return order.find((candidate) => enabled[candidate]) ?? null;
  }
  const step = steps[key];
  if (step === undefined) return null;
  for (let moved = 1; moved < count; moved += 1) {
    const candidate = (((index + step * moved) % count) + count) % count;
    if (enabled[candidate]) return candidate;
  }
  return null;
}
