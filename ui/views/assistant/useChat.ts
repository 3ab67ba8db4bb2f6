// The chat's entry points: send, regenerate and clear, one request at a time,
// counted against the daily limit. The conversation itself lives in the console's
// chat store, so leaving the page and coming back shows it again.
import { buildPdfReport } from '../../runtime/pdf';
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { useI18n } from '../../i18n';
import { errorText } from '../../runtime/api';
import { invokeCommand } from '../../runtime/bridge';
import { assistantSources } from '../../runtime/server/assistantSources';
import { canSeePage } from '../../runtime/permissions';
import { useConsoleMemory, usePermissions } from '../../runtime/session';
import { failureLine, regeneration } from './chat';
import { ChatStore } from './chatStore';
import { runRequest, type ChatMessage } from './requestLoop';
import { currentUsage, dailyLimit, takeRequest } from './usage';

export const errorLineMs = 6000;

const sendToService = (body: unknown) => invokeCommand('assistant_generate', { body });

export function useChat() {
  const { t, lang } = useI18n();
  const store = useConsoleMemory('assistant.chat', () => new ChatStore());
  const permissions = usePermissions();
  const { messages, busy, error } = useSyncExternalStore(store.subscribe, store.snapshot);
  const [usage, setUsage] = useState(() => currentUsage(localStorage, new Date()));

  useEffect(() => {
    if (!error) return;
    const timer = setTimeout(() => store.update({ error: '' }), errorLineMs);
    return () => clearTimeout(timer);
  }, [error, store]);

  /** Counts one request; false (with the limit message) when today's limit is used up. */
  const take = useCallback((): boolean => {
    const taken = takeRequest(localStorage, new Date());
    setUsage(taken ?? currentUsage(localStorage, new Date()));
    if (!taken) store.update({ error: t('ai.limitReached', { limit: dailyLimit }) });
    return taken !== null;
  }, [store, t]);

  const run = useCallback(
    async (earlier: ChatMessage[], question: string) => {
      store.update({ busy: true, error: '' });
      try {
        const answer = await runRequest(earlier, question, {
          send: sendToService,
          tools: { sources: assistantSources, buildPdf: buildPdfReport, canSee: (page) => canSeePage(permissions, page) },
          language: lang,
          now: new Date(),
        });
        store.update((state) => ({ messages: [...state.messages, answer] }));
      } catch (failure) {
        console.error('[AIChat] sendMessage failed', failure);
        store.update({ error: failureLine(t('ai.error'), errorText(failure)) });
      } finally {
        store.update({ busy: false });
      }
    },
    [lang, permissions, store, t],
  );

  const send = useCallback(
    (text: string): boolean => {
      const question = text.trim();
      if (!question || store.snapshot().busy) return false;
      if (!take()) return false;
      const earlier = store.snapshot().messages;
      store.update({ messages: [...earlier, { role: 'user', text: question }] });
      void run(earlier, question);
      return true;
    },
    [run, store, take],
  );

  const regenerate = useCallback(() => {
    if (store.snapshot().busy || !take()) return;
    const again = regeneration(store.snapshot().messages);
    if (!again) return;
    store.update({ messages: again.kept });
    void run(again.earlier, again.question);
  }, [run, store, take]);

  const clear = useCallback(() => {
    if (store.snapshot().busy) return;
    store.update({ messages: [], error: '' });
  }, [store]);

  return { messages, busy, error, usage, send, regenerate, clear, dismissError: () => store.update({ error: '' }) };
}
