// Pure rules of the chat page.
import type { ChatMessage } from './requestLoop';

/** "{n} B" below 1024 bytes, "{x.x} KB" below 1 MiB, else "{x.xx} MB". */
export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1_048_576).toFixed(2)} MB`;
}

/** What Regenerate resends: the last question, the messages before it, and the conversation cut after it. */
export function regeneration(messages: readonly ChatMessage[]) {
  let index = messages.length - 1;
  while (index >= 0 && messages[index].role !== 'user') index--;
  if (index < 0) return null;
  return { question: messages[index].text, earlier: messages.slice(0, index), kept: messages.slice(0, index + 1) };
}

/** The error line's text: the fixed sentence and the start of the failure's message. */
export const failureLine = (sentence: string, message: string): string => `${sentence} · ${message.slice(0, 240)}`;

/** The base64 text of a data URL (after its comma). */
export const dataOfUrl = (dataUrl: string): string => dataUrl.slice(dataUrl.indexOf(',') + 1);

/** Addresses that the desktop opens in its default handler; anything else is not opened. */
export const isExternalAddress = (address: string): boolean => /^(https?:|mailto:)/i.test(address);

export const suggestions = [
  'ai.suggestion.online',
  'ai.suggestion.topApps',
  'ai.suggestion.usb',
  'ai.suggestion.alerts',
  'ai.suggestion.files',
  'ai.suggestion.pdf',
] as const;
