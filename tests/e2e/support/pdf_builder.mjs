// The console's PDF report builder, bundled from its source and run inside the real
// program's web engine, and the poppler tools that read its output back.
import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';

const ui = path.resolve(import.meta.dirname, '../../../ui');
const run = promisify(execFile);

/** The builder module as one script that defines window.KorvanePdf. */
export async function bundleBuilder() {
  const require = createRequire(path.join(ui, 'package.json'));
  const { build } = await import(require.resolve('vite'));
  const result = await build({
    root: ui,
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: { entry: path.join(ui, 'runtime/pdf/PdfReportBuilder.ts'), formats: ['iife'], name: 'KorvanePdf' },
    },
  });
  return `${(Array.isArray(result) ? result[0] : result).output[0].code}\nwindow.KorvanePdf = KorvanePdf;`;
}

/** Loads the builder into the page once. */
export async function installBuilder(program, script) {
  await program.session.execute(script, []);
}

/** Builds `content` in the page: {fileName, base64}. */
export function buildInPage(program, content) {
  return program.run(async (doc) => {
    const { bytes, fileName } = await window.KorvanePdf.buildPdf(doc);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { fileName, base64: btoa(binary) };
  }, content);
}

export async function pdfInfo(file) {
  const { stdout } = await run('pdfinfo', [file]);
  return Object.fromEntries(
    stdout
      .split('\n')
      .filter(Boolean)
      .map((line) => {
        const at = line.indexOf(':');
        return [line.slice(0, at), line.slice(at + 1).trim()];
      }),
  );
}

export async function pageText(file, page) {
  const { stdout } = await run('pdftotext', ['-f', String(page), '-l', String(page), '-enc', 'UTF-8', file, '-']);
  return stdout;
}
