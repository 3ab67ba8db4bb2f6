// The model's Markdown as safe markup: GitHub-flavoured (tables, strikethrough,
// task lists, automatic links), raw HTML shown as text, link addresses only
// relative or of the allowed schemes, and images never loaded: a model can be led
// by data in tool output to put private data into an image address, and loading
// it would send that data away. DOMPurify checks the result once more.
// Loaded only with the assistant page.
import DOMPurify from 'dompurify';
import MarkdownIt from 'markdown-it';
import type Token from 'markdown-it/lib/token.mjs';

const allowedSchemes = new Set(['http', 'https', 'irc', 'ircs', 'mailto', 'xmpp']);

/**
 * The address when it is relative or of an allowed scheme, else the empty text. The
 * scheme is read with every control character and space removed: a browser ignores
 * them around the address and drops tabs and line breaks within it.
 */
export function safeAddress(address: string): string {
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(
    Array.from(address.trim())
      .filter((c) => c > ' ')
      .join(''),
  );
  if (!scheme) return address;
  return allowedSchemes.has(scheme[1].toLowerCase()) ? address : '';
}

const markdown = new MarkdownIt('default', { html: false, linkify: true, typographer: false });
// Every address is parsed; the renderer below empties the ones not allowed.
markdown.validateLink = () => true;

const escape = markdown.utils.escapeHtml;

markdown.renderer.rules.link_open = (tokens, index, options, _env, self) => {
  const token = tokens[index];
  token.attrSet('href', safeAddress(token.attrGet('href') ?? ''));
  token.attrSet('rel', 'noopener noreferrer');
  return self.renderToken(tokens, index, options);
};

// An image is shown as a link with its alt text, and never fetched.
markdown.renderer.rules.image = (tokens, index) => {
  const token = tokens[index];
  const source = safeAddress(token.attrGet('src') ?? '');
  const alt = token.children ? markdown.renderer.renderInlineAsText(token.children, markdown.options, {}) : token.content;
  return `<a href="${escape(source)}" rel="noopener noreferrer" class="assistant-md-image">${escape(alt || source || 'image')}</a>`;
};

// "[ ] " and "[x] " at the start of a list item become disabled check boxes.
markdown.core.ruler.after('inline', 'task_lists', (state) => {
  const tokens = state.tokens;
  for (let i = 2; i < tokens.length; i++) {
    const inline = tokens[i];
    if (inline.type !== 'inline' || tokens[i - 1].type !== 'paragraph_open' || tokens[i - 2].type !== 'list_item_open') continue;
    const first = inline.children?.[0];
    const mark = first?.type === 'text' ? /^\[([ xX])\] /.exec(first.content) : null;
    if (!first || !mark) continue;
    first.content = first.content.slice(mark[0].length);
    const box: Token = new state.Token('html_inline', '', 0);
    box.content = `<input type="checkbox" disabled${mark[1] === ' ' ? '' : ' checked'}> `;
    inline.children!.unshift(box);
    tokens[i - 2].attrJoin('class', 'assistant-md-task');
  }
});

/** Safe markup for the model's Markdown. */
export function renderMarkdown(text: string): string {
  return DOMPurify.sanitize(markdown.render(text), {
    FORBID_TAGS: ['img', 'picture', 'source', 'video', 'audio', 'iframe', 'object', 'embed', 'style', 'form', 'svg', 'math'],
    FORBID_ATTR: ['style', 'src', 'srcset', 'background', 'poster'],
    ALLOWED_URI_REGEXP: /^(?:(?:https?|ircs?|mailto|xmpp):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i,
  });
}
