// Fault switches for tests: each can be set by a command-line flag at start or
// through the control endpoint while the server runs.

export const FAULT_NAMES = ["down", "slow", "error500", "malformed", "expire-tokens", "drop-live", "bad-frames", "no-content"] as const;
export type FaultName = (typeof FAULT_NAMES)[number];

export function isFaultName(name: string): name is FaultName {
  return (FAULT_NAMES as readonly string[]).includes(name);
}

export class Faults {
  private active = new Set<FaultName>();
  /** Delay of every answer while "slow" is on. */
  slowMs = 3000;
  private listeners: ((name: FaultName, on: boolean) => void)[] = [];

  has(name: FaultName): boolean {
    return this.active.has(name);
  }

  set(name: FaultName, on: boolean): void {
    const was = this.active.has(name);
    if (on) this.active.add(name);
    else this.active.delete(name);
    if (was !== on) this.listeners.forEach((l) => l(name, on));
  }

  reset(): void {
    for (const name of [...this.active]) this.set(name, false);
  }

  list(): FaultName[] {
    return [...this.active];
  }

  onChange(listener: (name: FaultName, on: boolean) => void): void {
    this.listeners.push(listener);
  }
}
