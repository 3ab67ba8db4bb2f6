// Renders structured content into a multi-page A4 PDF inside the console: the
// layout is drawn off screen, captured to a bitmap at twice its size and cut into
// page bands, each placed as a JPEG with a footer. Loaded only when a PDF is made,
// together with its PDF and capture libraries.
import html2canvas from 'html2canvas';
import { jsPDF } from 'jspdf';
import { a4, layoutBoxStyle, layoutHtml, pageBands, pdfFileName, type PdfContent } from './pdfLayout';

export interface BuiltPdf {
  bytes: Uint8Array;
  fileName: string;
}

async function capture(content: PdfContent): Promise<HTMLCanvasElement> {
  const box = document.createElement('div');
  box.setAttribute('style', layoutBoxStyle);
  box.setAttribute('aria-hidden', 'true');
  box.innerHTML = layoutHtml(content, new Date().toLocaleString());
  document.body.appendChild(box);
  try {
    await document.fonts?.ready;
    return await html2canvas(box, { scale: 2, backgroundColor: '#ffffff', logging: false });
  } finally {
    box.remove();
  }
}

function band(source: HTMLCanvasElement, top: number, rows: number): string {
  const canvas = document.createElement('canvas');
  canvas.width = source.width;
  canvas.height = rows;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('PDF export failed: no canvas');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.width, rows);
  context.drawImage(source, 0, top, source.width, rows, 0, 0, source.width, rows);
  return canvas.toDataURL('image/jpeg', 0.92);
}

export async function buildPdf(content: PdfContent): Promise<BuiltPdf> {
  const bitmap = await capture(content);
  const { rowsPerPage, pages } = pageBands(bitmap.width, bitmap.height);
  const pdf = new jsPDF({ orientation: 'portrait', unit: 'pt', format: 'a4' });
  const { width, height } = a4;
  for (let page = 0; page < pages; page++) {
    const top = page * rowsPerPage;
    const rows = Math.max(1, Math.min(rowsPerPage, bitmap.height - top));
    if (page > 0) pdf.addPage();
    pdf.addImage(band(bitmap, top, rows), 'JPEG', 0, 0, width, (rows * width) / bitmap.width);
    pdf.setFontSize(8);
    pdf.setTextColor(140);
    pdf.text('Quellion — Confidential', 40, height - 12);
    pdf.text(`Page ${page + 1} of ${pages}`, width - 100, height - 12);
  }
  return { bytes: new Uint8Array(pdf.output('arraybuffer')), fileName: pdfFileName(content.title) };
}
