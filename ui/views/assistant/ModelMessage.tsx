// One model answer: its Markdown, attachments, Copy, Regenerate on the last
// answer, and the tools that produced it.
import { useEffect, useState } from 'react';
import { useI18n } from '../../i18n';
import { copyText } from '../../runtime/clipboard';
import { CopyIcon } from '../../runtime/icons';
import { AttachmentCard } from './AttachmentCard';
import { MarkdownBody } from './MarkdownBody';
import type { ChatMessage } from './requestLoop';

export const copiedMs = 1500;

export function ModelMessage({ message, onRegenerate }: { message: ChatMessage; onRegenerate?: () => void }) {
  const { t } = useI18n();
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), copiedMs);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = () =>
    copyText(message.text).then(
      () => setCopied(true),
      () => undefined,
    );

  return (
    <div className="assistant-bubble assistant-bubble--model" data-testid="assistant-model-message">
      <MarkdownBody text={message.text} />
      {message.attachments?.map((attachment) => (
        <AttachmentCard key={attachment.dataUrl.length + attachment.filename} attachment={attachment} />
      ))}
      <div className="assistant-bubble__footer">
        <button type="button" className="assistant-link-button" onClick={copy}>
          <CopyIcon size={13} /> {copied ? t('ai.copied') : t('ai.copy')}
        </button>
        {onRegenerate && (
          <button type="button" className="assistant-link-button" onClick={onRegenerate} data-testid="assistant-regenerate">
            {t('ai.regen')}
          </button>
        )}
      </div>
      {message.toolCalls && message.toolCalls.length > 0 && (
        <div className="assistant-bubble__tools" data-testid="assistant-tools">
          ▸ {t('ai.toolPrefix')} {message.toolCalls.join(', ')}
        </div>
      )}
    </div>
  );
}
