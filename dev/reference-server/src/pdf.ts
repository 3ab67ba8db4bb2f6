// A small PDF writer: A4 pages of text lines in the standard Helvetica fonts,
// with page numbers. Enough for the generated reports; text outside the
// Windows-1252 range is replaced by "?".

export interface PdfLine {
  text: string;
  size?: number;
  bold?: boolean;
  /** Extra space above the line, in points. */
  gap?: number;
  /** Indent from the left margin, in points. */
  indent?: number;
}

const PAGE_W = 595.28;
const PAGE_H = 841.89;
const MARGIN = 50;

function pdfText(text: string): string {
  let out = "";
  for (const ch of text) {
    const code = ch.codePointAt(0)!;
    const byte = code === 0x2014 ? 0x97 : code === 0x2013 ? 0x96 : code === 0x2022 ? 0x95 : code === 0x2026 ? 0x85 : code;
    const c = byte >= 32 && byte <= 255 && byte !== 127 ? String.fromCharCode(byte) : "?";
    out += c === "\\" || c === "(" || c === ")" ? `\\${c}` : c;
  }
  return out;
}

function paginate(lines: PdfLine[]): PdfLine[][] {
  const pages: PdfLine[][] = [[]];
  let y = PAGE_H - MARGIN;
  for (const line of lines) {
    const h = (line.size ?? 10) * 1.45 + (line.gap ?? 0);
    if (y - h < MARGIN + 20 && pages[pages.length - 1].length > 0) {
      pages.push([]);
      y = PAGE_H - MARGIN;
    }
    pages[pages.length - 1].push(line);
    y -= h;
  }
  return pages;
}

function pageContent(lines: PdfLine[], n: number, total: number, footer: string): string {
  const ops: string[] = [];
  let y = PAGE_H - MARGIN;
  for (const line of lines) {
    const size = line.size ?? 10;
    y -= size * 1.45 + (line.gap ?? 0);
    ops.push(`BT /${line.bold ? "F2" : "F1"} ${size} Tf ${MARGIN + (line.indent ?? 0)} ${y.toFixed(2)} Td (${pdfText(line.text)}) Tj ET`);
  }
  ops.push(`0.55 g BT /F1 8 Tf ${MARGIN} 28 Td (${pdfText(footer)}) Tj ET`);
  ops.push(`BT /F1 8 Tf ${PAGE_W - MARGIN - 60} 28 Td (Page ${n} of ${total}) Tj ET`);
  return ops.join("\n");
}

export function buildPdf(lines: PdfLine[], footer: string): Buffer {
  const pages = paginate(lines);
  const objects: string[] = [];
  const pageIds = pages.map((_, i) => 5 + i * 2);
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(" ")}] /Count ${pages.length} >>`;
  objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  objects[4] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>";
  pages.forEach((lines, i) => {
    const content = pageContent(lines, i + 1, pages.length, footer);
    objects[pageIds[i]] =
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${PAGE_W} ${PAGE_H}] ` +
      `/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents ${pageIds[i] + 1} 0 R >>`;
    objects[pageIds[i] + 1] = `<< /Length ${Buffer.byteLength(content, "latin1")} >>\nstream\n${content}\nendstream`;
  });
  let out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  const offsets: number[] = [];
  for (let id = 1; id < objects.length; id++) {
    offsets[id] = Buffer.byteLength(out, "latin1");
    out += `${id} 0 obj\n${objects[id]}\nendobj\n`;
  }
  const xref = Buffer.byteLength(out, "latin1");
  out += `xref\n0 ${objects.length}\n0000000000 65535 f \n`;
  for (let id = 1; id < objects.length; id++) out += `${String(offsets[id]).padStart(10, "0")} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, "latin1");
}
