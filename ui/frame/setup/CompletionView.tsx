import { useEffect, useRef, useState } from 'react';
import { copyText } from '../../runtime/clipboard';
import { CheckIcon, CopyIcon } from '../../runtime/icons';
import { Button } from '../../runtime/controls/Button';

interface CompletionViewProps {
  connectionKey: string;
  adminPassword: string;
  onContinue: () => void;
}

type Copied = 'key' | 'pwd' | null;

/** The finished installation: the connection key and the first admin password, shown once. */
export function CompletionView({ connectionKey, adminPassword, onContinue }: CompletionViewProps) {
  const [copied, setCopied] = useState<Copied>(null);
  const [leaving, setLeaving] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const copy = async (which: 'key' | 'pwd', value: string) => {
    try {
      await copyText(value);
    } catch (error) {
      // The value stays on screen to be copied by hand.
      console.error('Copy error:', error);
      return;
    }
    setCopied(which);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setCopied(null), 2000);
  };

  return (
    <div className="completion" data-testid="wizard-complete">
      <div className="completion__badge">
        <CheckIcon size={30} />
      </div>
      <h2 className="completion__title">Server Installed Successfully!</h2>
      <p className="completion__lead">Save the credentials below. You'll need them to log in. This information will not be shown again.</p>
      <Credential
        label="Connection Key"
        value={connectionKey}
        copied={copied === 'key'}
        onCopy={() => copy('key', connectionKey)}
        testId="wizard-connection-key"
        copyTestId="wizard-copy-key"
      />
      <Credential
        label="Admin Password"
        value={adminPassword}
        copied={copied === 'pwd'}
        onCopy={() => copy('pwd', adminPassword)}
        testId="wizard-admin-password"
        copyTestId="wizard-copy-password"
      />
      <Button
        variant="primary"
        block
        disabled={leaving}
        onClick={() => {
          setLeaving(true);
          onContinue();
        }}
        testId="wizard-continue"
      >
        Continue to Login
      </Button>
    </div>
  );
}

interface CredentialProps {
  label: string;
  value: string;
  copied: boolean;
  onCopy: () => void;
  testId: string;
  copyTestId: string;
}

function Credential({ label, value, copied, onCopy, testId, copyTestId }: CredentialProps) {
  return (
    <div className="credential">
      <div className="credential__head">
        <span className="credential__label">{label}</span>
        <button type="button" className={`copy-button ${copied ? 'is-copied' : ''}`} onClick={onCopy} data-testid={copyTestId}>
          {copied ? <CheckIcon size={14} /> : <CopyIcon size={14} />}
          {copied ? 'Copied!' : 'Copy'}
        </button>
      </div>
      <code className="credential__value" data-no-drag data-testid={testId}>
        {value}
      </code>
    </div>
  );
}
