// The model's Markdown, rendered by the Markdown module that loads with the
// page. Links open in the desktop's default browser, never inside the console.
import { useEffect, useState, type MouseEvent } from 'react';
import { invokeShell } from '../../runtime/bridge';
import { isExternalAddress } from './chat';

type Render = (text: string) => string;
let renderer: Promise<Render> | null = null;
const loadRenderer = () => (renderer ??= import('./markdown').then((module) => module.renderMarkdown));

function openLink(event: MouseEvent<HTMLDivElement>) {
  const link = (event.target as Element).closest('a');
  if (!link) return;
  event.preventDefault();
  const address = link.getAttribute('href') ?? '';
  if (isExternalAddress(address)) invokeShell('shell.open', { url: address }).catch(() => undefined);
}

export function MarkdownBody({ text }: { text: string }) {
  const [html, setHtml] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    void loadRenderer().then((render) => current && setHtml(render(text)));
    return () => {
      current = false;
    };
  }, [text]);
  if (html === null) return <div className="assistant-md assistant-md--plain">{text}</div>;
  // The markup comes from renderMarkdown: raw HTML escaped, addresses checked, DOMPurify over the result.
  return <div className="assistant-md" onClick={openLink} dangerouslySetInnerHTML={{ __html: html }} />;
}
