// The pure parts of the PDF report: the content's shape, escaping, the page layout
// as markup, the bands that cut the captured bitmap into A4 pages and the file name.

export interface PdfTable {
  headers: string[];
  rows: string[][];
}

export interface PdfSection {
  heading?: string;
  paragraph?: string;
  table?: PdfTable;
}

export interface PdfContent {
  title: string;
  subtitle?: string;
  sections: PdfSection[];
}

/** Caps on content that may come from outside (the assistant's model), so one document stays drawable. */
export const pdfLimits = { sections: 200, rows: 1000, columns: 30, textLength: 20000 } as const;

const references: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text made safe to place in markup: it is printed as written, never read as tags. */
export const escapeHtml = (text: string): string => text.replace(/[&<>"']/g, (char) => references[char]);

const cell = (value: unknown): string => escapeHtml(String(value ?? '').slice(0, pdfLimits.textLength));

function tableHtml(table: PdfTable): string {
  const headers = table.headers.slice(0, pdfLimits.columns);
  const head = headers
    .map((header) => `<th style="${cellStyle}font-weight:700;background:#f2f2f6;color:#1a1a22;">${cell(header)}</th>`)
    .join('');
  const body = table.rows
    .slice(0, pdfLimits.rows)
    .map((row, index) => {
      const shade = index % 2 === 1 ? 'background:#fafafc;' : '';
      const cells = (Array.isArray(row) ? row : [])
        .slice(0, pdfLimits.columns)
        .map((value) => `<td style="${cellStyle}">${cell(value)}</td>`);
      return `<tr style="${shade}">${cells.join('')}</tr>`;
    })
    .join('');
  return `<table style="width:100%;border-collapse:collapse;font-size:10px;"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}

const cellStyle = 'padding:6px 8px;text-align:left;vertical-align:top;border-bottom:1px solid #ececf0;';

/** A table is drawn only with both headers and rows. */
const hasTable = (table: PdfTable | undefined): table is PdfTable =>
  !!table && Array.isArray(table.headers) && Array.isArray(table.rows) && table.headers.length > 0 && table.rows.length > 0;

/** The document as markup: 800 pixels wide, white, the cover then each section. */
export function layoutHtml(content: PdfContent, generatedAt: string): string {
  const title = content.title || 'Report';
  const parts = [
    `<div style="font-size:22px;font-weight:800;letter-spacing:-0.5px;">${cell(title)}</div>`,
    content.subtitle ? `<div style="font-size:13px;color:#5b46d9;margin-top:4px;">${cell(content.subtitle)}</div>` : '',
    `<div style="font-size:10px;color:#7b7b8a;margin-top:4px;">Generated: ${cell(generatedAt)}</div>`,
    '<div style="height:1px;background:#e3e3e8;margin:14px 0 18px;"></div>',
  ];
  const sections = (Array.isArray(content.sections) ? content.sections : []).slice(0, pdfLimits.sections);
  sections.forEach((section, index) => {
    const blocks = [
      section.heading
        ? `<div style="font-size:14px;font-weight:700;border-left:3px solid #5b46d9;padding-left:8px;margin-bottom:8px;">${cell(section.heading)}</div>`
        : '',
      section.paragraph
        ? `<div style="font-size:11px;line-height:1.55;color:#3d3d48;margin-bottom:8px;white-space:pre-wrap;">${cell(section.paragraph)}</div>`
        : '',
      hasTable(section.table) ? tableHtml(section.table) : '',
    ];
    parts.push(`<div style="margin-top:${index === 0 ? 0 : 18}px;">${blocks.join('')}</div>`);
  });
  return parts.join('');
}

/** The style of the off-screen box that holds the layout while it is captured. */
export const layoutBoxStyle =
  'position:fixed;left:-10000px;top:0;width:800px;box-sizing:border-box;padding:40px 40px 60px;background:#ffffff;color:#0F1015;' +
  'font-family:Manrope,sans-serif;';

/** A4 portrait in points. */
export const a4 = { width: 595.28, height: 841.89 } as const;
export const footerBand = 28;

/** Bitmap rows per page when its width fills the page, and how many pages it takes. */
export function pageBands(bitmapWidth: number, bitmapHeight: number): { rowsPerPage: number; pages: number } {
  const rowsPerPage = Math.max(1, Math.floor(((a4.height - footerBand) * bitmapWidth) / a4.width));
  return { rowsPerPage, pages: Math.max(1, Math.ceil(bitmapHeight / rowsPerPage)) };
}

/** The title with only letters, digits (of any script), blanks, "_" and "-", blanks as one "_". */
export function pdfFileName(title: string): string {
  const kept = (title || 'report').replace(/[^\p{L}\p{N} _-]/gu, '').replace(/ +/g, '_');
  return `${kept || 'report'}.pdf`;
}
