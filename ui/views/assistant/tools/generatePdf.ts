// "generate_pdf": structured content from the model rendered into a PDF by the
// console's report builder and put into the request's attachment slot. The
// model gets only a short confirmation, never the document.
import { isRecord } from '../../../runtime/records';
import { textOf } from '../../../runtime/server/read';
import { pdfLimits, type BuiltPdf, type PdfContent, type PdfTable } from '../../../runtime/pdf';
import type { ToolArgs } from './args';
import type { ToolResult } from './dataTools';

/** The report builder's interface: content in, the PDF's bytes and file name out. */
export type PdfBuilder = (content: PdfContent) => Promise<BuiltPdf>;

export interface PdfAttachment {
  kind: 'pdf';
  title: string;
  filename: string;
  /** "data:application/pdf;base64,…" */
  dataUrl: string;
  sizeBytes: number;
}

const cell = (value: unknown): string => (typeof value === 'string' ? value : textOf(value)).slice(0, pdfLimits.textLength);
const optionalText = (value: unknown): string | undefined => (typeof value === 'string' && value !== '' ? cell(value) : undefined);

function readTable(value: unknown): PdfTable | undefined {
  if (!isRecord(value)) return undefined;
  const headers = Array.isArray(value.headers) ? value.headers.slice(0, pdfLimits.columns).map(cell) : [];
  const rows = Array.isArray(value.rows)
    ? value.rows.slice(0, pdfLimits.rows).map((row) => (Array.isArray(row) ? row.slice(0, pdfLimits.columns).map(cell) : [cell(row)]))
    : [];
  return { headers, rows };
}

/** The model's arguments as report content; null without a title or a sections array. */
export function readPdfContent(args: ToolArgs): PdfContent | null {
  const title = optionalText(args.title);
  if (!title || !Array.isArray(args.sections)) return null;
  const sections = args.sections
    .slice(0, pdfLimits.sections)
    .filter(isRecord)
    .map((section) => ({
      heading: optionalText(section.heading),
      paragraph: optionalText(section.paragraph),
      table: readTable(section.table),
    }));
  return { title, subtitle: optionalText(args.subtitle), sections };
}

function base64Of(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

export async function generatePdf(
  args: ToolArgs,
  build: PdfBuilder | undefined,
  attach: (attachment: PdfAttachment) => void,
): Promise<ToolResult> {
  const content = readPdfContent(args);
  if (!content) return { ok: false, error: 'title and sections are required' };
  if (!build) return { ok: false, error: 'PDF export is not available in this console build.' };
  const { bytes, fileName } = await build(content);
  attach({
    kind: 'pdf',
    title: content.title,
    filename: fileName,
    dataUrl: `data:application/pdf;base64,${base64Of(bytes)}`,
    sizeBytes: bytes.length,
  });
  return {
    ok: true,
    filename: fileName,
    size_bytes: bytes.length,
    note: 'PDF generated successfully. It will be attached to your reply automatically.',
  };
}
