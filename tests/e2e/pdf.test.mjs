// The PDF report builder in the real program's web engine, read back with poppler,
// and the native saving of a built PDF into the downloads folder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Program } from './support/program.mjs';
import { buildInPage, bundleBuilder, installBuilder, pageText, pdfInfo } from './support/pdf_builder.mjs';

const rows = (count) => Array.from({ length: count }, (_, i) => [`user-${i}`, `${i % 9}h ${i % 60}m`, i % 2 ? 'Відпочинок' : 'Trabajo']);

describe('PDF report builder', () => {
  let program, scratch, builder;
  before(async () => {
    [builder, program] = await Promise.all([bundleBuilder(), Program.start()]);
    await installBuilder(program, builder);
    scratch = await mkdtemp(path.join(tmpdir(), 'korvane-pdf-'));
  });
  after(async () => {
    await program?.stop();
    if (scratch) await rm(scratch, { recursive: true, force: true });
  });

  const build = async (content) => {
    const { fileName, base64 } = await buildInPage(program, content);
    const file = path.join(scratch, `${Date.now()}-${Math.random()}.pdf`);
    await writeFile(file, Buffer.from(base64, 'base64'));
    return { fileName, file, base64 };
  };

  for (const [name, sections, pages] of [
    ['a short document', [{ heading: 'Summary', paragraph: 'Plain <b>text</b> & more.' }], 1],
    ['a long document', [{ heading: 'Звіт', table: { headers: ['Користувач', 'Час', 'Estado'], rows: rows(260) } }], null],
  ]) {
    test(`${name}: A4 pages, each with its footer`, async () => {
      const { file } = await build({ title: 'Informe: semana  12', subtitle: 'Звіт за тиждень', sections });
      const info = await pdfInfo(file);
      const count = Number(info.Pages);
      if (pages) assert.equal(count, pages);
      else assert.ok(count >= 3, `only ${count} pages`);
      assert.match(info['Page size'], /^595\.28 x 841\.89 pts \(A4\)/);
      for (let page = 1; page <= count; page++) {
        const footer = await pageText(file, page);
        assert.match(footer, /Quellion — Confidential/);
        assert.match(footer, new RegExp(`Page ${page} of ${count}`));
      }
    });
  }

  test('file names keep letters of any script', async () => {
    assert.equal((await build({ title: 'Звіт про роботу: травень', sections: [] })).fileName, 'Звіт_про_роботу_травень.pdf');
    assert.equal((await build({ title: '', sections: [] })).fileName, 'report.pdf');
  });

  test('saved into the XDG downloads folder under a new name each time, and opened', async () => {
    const downloads = path.join(program.home, 'Mis descargas');
    await mkdir(downloads);
    await writeFile(path.join(program.dirs.XDG_CONFIG_HOME, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Mis descargas"\n');
    const { fileName, base64 } = await build({ title: 'Звіт', sections: [{ paragraph: 'Текст' }] });
    const saved = [];
    for (let i = 0; i < 2; i++) {
      const answer = await program.invoke('save_and_open_pdf', { filename: fileName, dataBase64: base64 });
      assert.ok(answer.ok, answer.error);
      saved.push(answer.value);
    }
    assert.deepEqual(saved, [path.join(downloads, 'Звіт.pdf'), path.join(downloads, 'Звіт (1).pdf')]);
    for (const file of saved) {
      assert.deepEqual(await readFile(file), Buffer.from(base64, 'base64'));
      assert.equal((await stat(file)).mode & 0o777, 0o666 & ~process.umask());
    }
    const opened = await program.openedFiles(2);
    assert.deepEqual(opened, saved);
  });

  test("bad base64 is refused with the decoder's words", async () => {
    const answer = await program.invoke('save_and_open_pdf', { filename: 'x.pdf', dataBase64: 'abc' });
    assert.equal(answer.ok, false);
    assert.match(answer.error, /^Invalid base64: /);
  });
});
