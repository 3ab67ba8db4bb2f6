// Starts the offline model (dev/offline-model) on free loopback ports for one
// test file; its control port queues exact answers and lists the requests.
import path from 'node:path';
import { startReadyProcess } from './ready_process.mjs';

const modelDir = path.resolve(import.meta.dirname, '../../../dev/offline-model');

export class OfflineModel {
  static async start({ key = 'e2e-model-key' } = {}) {
    const args = ['--import', 'tsx', path.join(modelDir, 'src/main.ts'), '--port', '0', '--control-port', '0', '--key', key];
    const ready = await startReadyProcess('offline model', args, { cwd: modelDir });
    return Object.assign(new OfflineModel(), { child: ready.child, key, port: ready.port, controlPort: ready.control });
  }

  get baseUrl() {
    return `http://127.0.0.1:${this.port}`;
  }

  async control(method, route, body) {
    const response = await fetch(`http://127.0.0.1:${this.controlPort}${route}`, { method, body: body ? JSON.stringify(body) : undefined });
    return response.json();
  }

  /** The next answers, in order, before the script answers again. */
  queue(...answers) {
    return this.control('POST', '/queue', { answers });
  }

  async requestCount() {
    return (await this.control('GET', '/requests')).requests.length;
  }

  async stop() {
    if (this.child.exitCode !== null) return;
    const exited = new Promise((resolve) => this.child.once('exit', resolve));
    this.child.kill('SIGTERM');
    await exited;
  }
}

/** Points the program's assistant at `model` and stores its key, through the native commands. */
export async function useOfflineModel(program, model) {
  await program.call('assistant_set_base_url', { baseUrl: model.baseUrl });
  await program.call('assistant_set_key', { key: model.key });
}
