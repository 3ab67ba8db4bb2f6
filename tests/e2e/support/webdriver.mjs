// A minimal W3C WebDriver client for WebKitWebDriver, enough to drive the
// real program: sessions, scripts, navigation, elements and screenshots.

export class WebDriverError extends Error {}

export class WebDriverSession {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async create(base, capabilities) {
    const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    return new WebDriverSession(base, value.sessionId);
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  executeAsync(script, args = []) {
    return this.command('POST', '/execute/async', { script, args });
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  currentUrl() {
    return this.command('GET', '/url');
  }

  setTimeouts(timeouts) {
    return this.command('POST', '/timeouts', timeouts);
  }

  async findElement(css) {
    const value = await this.command('POST', '/element', { using: 'css selector', value: css });
    return Object.values(value)[0];
  }

  /** Every element that `css` selects, in document order. */
  async findElements(css) {
    const values = await this.command('POST', '/elements', { using: 'css selector', value: css });
    return values.map((value) => Object.values(value)[0]);
  }

  click(elementId) {
    return this.command('POST', `/element/${elementId}/click`, {});
  }

  sendKeys(elementId, text) {
    return this.command('POST', `/element/${elementId}/value`, { text });
  }

  clear(elementId) {
    return this.command('POST', `/element/${elementId}/clear`, {});
  }

  /** Runs input action sequences (pointer, key) and releases what they left pressed. */
  async perform(actions) {
    await this.command('POST', '/actions', { actions });
    await this.command('DELETE', '/actions');
  }

  /**
   * A screenshot of the viewport. Drawn without accelerated compositing, WebKit
   * takes it at the page's next repaint, which a page at rest never makes; a
   * pixel the eye cannot see keeps changing for the time of the shot.
   */
  async screenshot() {
    await this.execute(`const mark = document.createElement('div');
      mark.id = '__shot_mark';
      mark.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none';
      let odd = false;
      mark.dataset.timer = setInterval(() => {
        odd = !odd;
        mark.style.background = odd ? 'rgba(0,0,0,0.004)' : 'rgba(0,0,0,0.008)';
      }, 16);
      document.documentElement.append(mark);`);
    try {
      return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
    } finally {
      await this.execute(`const mark = document.getElementById('__shot_mark');
        if (mark) { clearInterval(Number(mark.dataset.timer)); mark.remove(); }`);
    }
  }

  close() {
    return request(this.base, 'DELETE', `/session/${this.id}`);
  }
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let payload;
  try {
    payload = JSON.parse(text);
  } catch {
    throw new WebDriverError(`${method} ${path}: HTTP ${response.status}: ${text}`);
  }
  if (!response.ok) {
    const value = payload.value ?? {};
    throw new WebDriverError(`${method} ${path}: ${value.error ?? response.status}: ${value.message ?? text}`);
  }
  return payload.value;
}
