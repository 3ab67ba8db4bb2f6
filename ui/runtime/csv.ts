// CSV text as spreadsheet programs read it: RFC 4180 quoting, CRLF line ends, a UTF-8 byte
// order mark so that Cyrillic and other non-Latin text is recognised, and cells that a
// spreadsheet would run as a formula written as plain text.

const byteOrderMark = '\uFEFF';

/** Characters that make a spreadsheet read a cell as a formula when they start it. */
const formulaStarts = new Set(['=', '+', '-', '@', '\t', '\r']);

/** One cell: formula starts neutralised with an apostrophe, then quoted when it must be. */
export function csvCell(value: string | number): string {
  let text = String(value);
  if (formulaStarts.has(text.charAt(0))) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

/** The whole file: the header line, then one line per row, each ended by CRLF. */
export function toCsv(header: readonly string[], rows: readonly (readonly (string | number)[])[]): string {
  const line = (cells: readonly (string | number)[]) => `${cells.map(csvCell).join(',')}\r\n`;
  return byteOrderMark + line(header) + rows.map(line).join('');
}
