// The assistant page: a chat about the monitored organisation, answered by the
// language model with the console's read-only tools.
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n, type TranslationKey } from '../../i18n';
import { invokeCommand } from '../../runtime/bridge';
import { Dialog } from '../../runtime/controls/Dialog';
import { ViewPage } from '../../runtime/controls/ViewPage';
import {
  AnalyticsIcon,
  BellIcon,
  FileTransferIcon,
  KeyIcon,
  PersonIcon,
  ReportIcon,
  RobotIcon,
  UploadIcon,
  type IconComponent,
} from '../../runtime/icons';
import { AssistantSettingsForm } from '../admin/settings/assistant/AssistantSettingsSection';
import { Button } from '../../runtime/controls/Button';
import { suggestions } from './chat';
import { ModelMessage } from './ModelMessage';
import { useChat } from './useChat';
import { dailyLimit } from './usage';
import './Assistant.css';

const maxInputHeight = 150;
const suggestionIcons: Record<(typeof suggestions)[number], IconComponent> = {
  'ai.suggestion.online': PersonIcon,
  'ai.suggestion.topApps': AnalyticsIcon,
  'ai.suggestion.usb': UploadIcon,
  'ai.suggestion.alerts': BellIcon,
  'ai.suggestion.files': FileTransferIcon,
  'ai.suggestion.pdf': ReportIcon,
};

/** Whether a service key is stored; null until known (or when the shell cannot tell). */
function useKeyStored(): [boolean | null, () => void] {
  const [stored, setStored] = useState<boolean | null>(null);
  const check = () => {
    invokeCommand('assistant_settings').then(
      (settings) => setStored(settings.hasKey),
      () => setStored(null),
    );
  };
  useEffect(check, []);
  return [stored, check];
}

function ThinkingDots() {
  return (
    <span className="assistant-dots" aria-hidden="true">
      <span />
      <span />
      <span />
    </span>
  );
}

export function AssistantPage() {
  const { t } = useI18n();
  const chat = useChat();
  const [input, setInput] = useState('');
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [keyStored, recheckKey] = useKeyStored();
  const endRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const limitReached = chat.usage.count >= dailyLimit;
  const limitText = t('ai.limitReached', { limit: dailyLimit });
  const lastModel = chat.messages.map((message) => message.role).lastIndexOf('model');

  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'end' });
  }, [chat.messages.length, chat.busy]);

  useLayoutEffect(() => {
    const area = inputRef.current;
    if (!area) return;
    area.style.height = 'auto';
    // The height includes the borders; the content's own height does not.
    const borders = area.offsetHeight - area.clientHeight;
    area.style.height = `${Math.min(area.scrollHeight + borders, maxInputHeight)}px`;
    // A scroll bar only once the text outgrows the box.
    area.style.overflowY = area.scrollHeight > maxInputHeight ? 'auto' : 'hidden';
  }, [input]);

  const send = (text: string) => {
    if (chat.send(text)) setInput('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send(input);
    }
  };
  const empty = chat.messages.length === 0 && !chat.busy;
  const closeSettings = () => {
    setSettingsOpen(false);
    recheckKey();
  };

  return (
    <ViewPage
      icon={<RobotIcon size={26} />}
      title={t('ai.title')}
      subtitle={t('ai.subtitle')}
      className="assistant-page"
      testId="view-ai"
      data={{ 'data-busy': chat.busy, 'data-messages': chat.messages.length }}
      actions={
        <button type="button" className="assistant-link-button" onClick={() => setSettingsOpen(true)} data-testid="assistant-open-settings">
          <KeyIcon size={15} /> {t(keyStored ? 'ai.keySettings' : 'ai.setKey')}
        </button>
      }
    >
      <div className="assistant-messages" data-testid="assistant-messages">
        {empty ? (
          <div className="assistant-empty">
            <RobotIcon size={48} />
            <h2>{t('ai.emptyTitle')}</h2>
            <p>{t('ai.emptyLead')}</p>
            <div className="assistant-suggestions">
              {suggestions.map((key: TranslationKey & (typeof suggestions)[number]) => {
                const Icon = suggestionIcons[key];
                return (
                  <button
                    key={key}
                    type="button"
                    className="assistant-suggestion"
                    onClick={() => send(t(key))}
                    disabled={limitReached}
                    data-testid="assistant-suggestion"
                  >
                    <Icon size={18} />
                    <span>{t(key)}</span>
                  </button>
                );
              })}
            </div>
          </div>
        ) : (
          chat.messages.map((message, index) =>
            message.role === 'user' ? (
              <div key={index} className="assistant-bubble assistant-bubble--user" data-testid="assistant-user-message">
                {message.text}
              </div>
            ) : (
              <ModelMessage key={index} message={message} onRegenerate={index === lastModel && !chat.busy ? chat.regenerate : undefined} />
            ),
          )
        )}
        {chat.busy && (
          <div className="assistant-bubble assistant-bubble--model assistant-bubble--thinking" data-testid="assistant-thinking">
            <ThinkingDots />
          </div>
        )}
        <div ref={endRef} />
      </div>

      {chat.error && (
        <div className="assistant-error" role="alert" onClick={chat.dismissError} data-testid="assistant-error">
          {chat.error}
        </div>
      )}

      <div className="assistant-input">
        <textarea
          ref={inputRef}
          rows={1}
          value={input}
          placeholder={t('ai.inputPlaceholder')}
          disabled={chat.busy}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={onKeyDown}
          data-testid="assistant-input"
        />
        <button
          type="button"
          className="assistant-send"
          onClick={() => send(input)}
          disabled={chat.busy || input.trim() === '' || limitReached}
          title={limitReached ? limitText : t('ai.send')}
          data-testid="assistant-send"
        >
          {t('ai.send')}
        </button>
      </div>

      <div className="assistant-footer">
        <button
          type="button"
          className="assistant-link-button"
          onClick={() => {
            chat.clear();
            setInput('');
          }}
          disabled={chat.busy || chat.messages.length === 0}
          data-testid="assistant-clear"
        >
          {t('ai.clear')}
        </button>
        {chat.busy && (
          <span className="assistant-footer__thinking">
            {t('ai.thinking')} <ThinkingDots />
          </span>
        )}
        <span
          className={`assistant-usage${limitReached ? ' assistant-usage--full' : ''}`}
          title={t('ai.usageTooltip', { limit: dailyLimit })}
          data-testid="assistant-usage"
        >
          {t('ai.usage', { count: chat.usage.count, limit: dailyLimit })}
        </span>
      </div>

      {settingsOpen && (
        <Dialog
          title={t('ai.keyDialogTitle')}
          onClose={closeSettings}
          testId="assistant-settings-dialog"
          footer={<Button onClick={closeSettings}>{t('ai.settings.close')}</Button>}
        >
          <AssistantSettingsForm />
        </Dialog>
      )}
    </ViewPage>
  );
}
