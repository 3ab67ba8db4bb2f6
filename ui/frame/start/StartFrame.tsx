import type { ReactNode } from 'react';
import { WindowButtons } from '../../runtime/WindowButtons';
import './StartFrame.css';

/** The common frame of the start screens: a draggable full window with its own title bar. */
export function StartFrame({ testId, wide = false, children }: { testId: string; wide?: boolean; children: ReactNode }) {
  return (
    <div className="start-screen" data-drag-region data-testid={testId}>
      <div className="start-titlebar">
        <WindowButtons />
      </div>
      <main className="start-scroll">
        <div className={`start-column ${wide ? 'start-column--wide' : ''}`}>{children}</div>
      </main>
    </div>
  );
}

/** The message line under a form: failures in the error style, confirmations in the success style. */
export function MessageLine({ message, testId }: { message: Message | null; testId: string }) {
  if (!message) return null;
  return (
    <div className={`form-message form-message--${message.kind}`} role={message.kind === 'error' ? 'alert' : 'status'} data-testid={testId}>
      {message.text}
    </div>
  );
}

export interface Message {
  kind: 'error' | 'success';
  text: string;
}

export const failure = (text: string): Message => ({ kind: 'error', text });
