// Secrets made of characters drawn uniformly from an alphabet (temporary passwords,
// agent keys). A byte taken modulo the alphabet's size would favour the first
// characters whenever 256 is not a multiple of that size, so bytes at or above the
// largest multiple are thrown away and drawn again (rejection sampling).

export type RandomBytes = (count: number) => Uint8Array;

/** Bytes from the platform's cryptographically secure source. */
export const secureBytes: RandomBytes = (count) => crypto.getRandomValues(new Uint8Array(count));

/** `length` characters, each equally likely to be any character of `alphabet`. */
export function randomText(alphabet: string, length: number, bytes: RandomBytes = secureBytes): string {
  const size = alphabet.length;
  if (size < 1 || size > 256) throw new RangeError('alphabet must hold 1 to 256 characters');
  const limit = 256 - (256 % size);
  let text = '';
  while (text.length < length) {
    for (const byte of bytes(length - text.length)) {
      if (byte < limit && text.length < length) text += alphabet[byte % size];
    }
  }
  return text;
}
