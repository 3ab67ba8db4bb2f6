// The PDF report builder's entry: content in, the PDF's bytes and file name out.
// The builder and its libraries load on first use only.
import type { BuiltPdf } from './PdfReportBuilder';
import type { PdfContent } from './pdfLayout';

export type { BuiltPdf } from './PdfReportBuilder';
export type { PdfContent, PdfSection, PdfTable } from './pdfLayout';
export { pdfFileName, pdfLimits } from './pdfLayout';

export const buildPdfReport = (content: PdfContent): Promise<BuiltPdf> =>
  import('./PdfReportBuilder').then((builder) => builder.buildPdf(content));
