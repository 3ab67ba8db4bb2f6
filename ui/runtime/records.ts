// Outside input (server answers, native events, decoded keys) arrives as unknown JSON;
// this is the one check that a value is a JSON object whose members may be read.

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);
