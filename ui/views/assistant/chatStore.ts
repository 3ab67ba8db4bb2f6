// The conversation of the signed-in console: kept outside the assistant page so
// that it survives page switches (a request that runs while the page is away
// still lands in it) and is dropped with the console at sign-out.
import type { ChatMessage } from './requestLoop';

export interface ChatState {
  messages: ChatMessage[];
  busy: boolean;
  error: string;
}

export class ChatStore {
  private state: ChatState = { messages: [], busy: false, error: '' };
  private readonly listeners = new Set<() => void>();

  readonly snapshot = (): ChatState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  update(change: Partial<ChatState> | ((state: ChatState) => Partial<ChatState>)): void {
    const patch = typeof change === 'function' ? change(this.state) : change;
    this.state = { ...this.state, ...patch };
    this.listeners.forEach((listener) => listener());
  }
}
