// The chat's state and its entry points: send, regenerate and clear, one
// request at a time, counted against the daily limit.
import { buildPdfReport } from '../../runtime/pdf';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useI18n } from '../../i18n';
import { errorText } from '../../runtime/api';
import { invokeCommand } from '../../runtime/bridge';
import { assistantSources } from '../../runtime/server/assistantSources';
import { failureLine, regeneration } from './chat';
import { runRequest, type ChatMessage } from './requestLoop';
import { currentUsage, dailyLimit, takeRequest } from './usage';

export const errorLineMs = 6000;

const sendToService = (body: unknown) => invokeCommand('assistant_generate', { body });

export function useChat() {
  const { t, lang } = useI18n();
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [usage, setUsage] = useState(() => currentUsage(localStorage, new Date()));
  const running = useRef(false);
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  useEffect(() => {
    if (!error) return;
    const timer = setTimeout(() => setError(''), errorLineMs);
    return () => clearTimeout(timer);
  }, [error]);

  /** Counts one request; false (with the limit message) when today's limit is used up. */
  const take = useCallback((): boolean => {
    const taken = takeRequest(localStorage, new Date());
    setUsage(taken ?? currentUsage(localStorage, new Date()));
    if (!taken) setError(t('ai.limitReached', { limit: dailyLimit }));
    return taken !== null;
  }, [t]);

  const run = useCallback(
    async (earlier: ChatMessage[], question: string) => {
      running.current = true;
      setBusy(true);
      setError('');
      try {
        const answer = await runRequest(earlier, question, {
          send: sendToService,
          tools: { sources: assistantSources, buildPdf: buildPdfReport },
          language: lang,
          now: new Date(),
        });
        if (shown.current) setMessages((list) => [...list, answer]);
      } catch (failure) {
        console.error('[AIChat] sendMessage failed', failure);
        if (shown.current) setError(failureLine(t('ai.error'), errorText(failure)));
      } finally {
        running.current = false;
        if (shown.current) setBusy(false);
      }
    },
    [lang, t],
  );

  const send = useCallback(
    (text: string): boolean => {
      const question = text.trim();
      if (!question || running.current) return false;
      if (!take()) return false;
      const earlier = messages;
      setMessages([...earlier, { role: 'user', text: question }]);
      void run(earlier, question);
      return true;
    },
    [messages, run, take],
  );

  const regenerate = useCallback(() => {
    if (running.current || !take()) return;
    const again = regeneration(messages);
    if (!again) return;
    setMessages(again.kept);
    void run(again.earlier, again.question);
  }, [messages, run, take]);

  const clear = useCallback(() => {
    if (running.current) return;
    setMessages([]);
    setError('');
  }, []);

  return { messages, busy, error, usage, send, regenerate, clear, dismissError: () => setError('') };
}
