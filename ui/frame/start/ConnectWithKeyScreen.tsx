import { useState, type FormEvent } from 'react';
import { failureText } from '../../runtime/api';
import { AppLogo } from '../../runtime/AppLogo';
import { invokeCommand } from '../../runtime/bridge';
import { decodeConnectionKey } from './connectionKey';
import { failure, MessageLine, StartFrame, type Message } from './StartFrame';
import { ArrowLeftIcon } from '../../runtime/icons';
import { BusyButton } from '../../runtime/controls/BusyButton';
import { Button } from '../../runtime/controls/Button';
import { Field } from '../../runtime/controls/Field';
import { TextArea, TextInput } from '../../runtime/controls/TextInput';

interface ConnectWithKeyScreenProps {
  onBack: () => void;
  onConnected: () => void;
}

/** Stores a server connection from a connection key and checks the admin password against it. */
export function ConnectWithKeyScreen({ onBack, onConnected }: ConnectWithKeyScreenProps) {
  const [key, setKey] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);

  const ready = key.trim() !== '' && password.trim() !== '';

  const connect = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || !ready) return;
    setBusy(true);
    setMessage(null);
    const target = decodeConnectionKey(key);
    try {
      if (!target) throw new Error('not a connection key');
      await invokeCommand('save_connection', { ...target, connectionKey: key });
    } catch {
      setMessage(failure('Invalid connection key format'));
      setBusy(false);
      return;
    }
    try {
      await invokeCommand('authenticate', { password });
    } catch (error) {
      setMessage(failure(failureText(error, 'Invalid password')));
      setBusy(false);
      return;
    }
    onConnected();
  };

  return (
    <StartFrame testId="screen-connect">
      <header className="start-header">
        <AppLogo size={32} />
        <h1 className="start-heading">Connect with Key</h1>
      </header>
      <p className="start-lead">Enter the connection key and password provided by your administrator.</p>
      <form className="start-card form-stack" onSubmit={connect}>
        <Field label="Connection Key">
          <TextArea
            mono
            rows={3}
            placeholder="KVX-..."
            value={key}
            disabled={busy}
            spellCheck={false}
            autoFocus
            onChange={(value) => {
              setKey(value);
              setMessage(null);
            }}
            testId="connect-key"
          />
        </Field>
        <Field label="Password">
          <TextInput
            type="password"
            placeholder="Admin password"
            value={password}
            disabled={busy}
            onChange={(value) => {
              setPassword(value);
              setMessage(null);
            }}
            testId="connect-password"
          />
        </Field>
        <MessageLine message={message} testId="connect-message" />
        <div className="button-row">
          <Button variant="ghost" onClick={onBack} disabled={busy} testId="connect-back">
            <ArrowLeftIcon size={16} />
            Back
          </Button>
          <BusyButton
            type="submit"
            variant="primary"
            grow
            disabled={busy || !ready}
            busy={busy}
            label="Connect"
            busyLabel="Connecting..."
            testId="connect-submit"
          />
        </div>
      </form>
    </StartFrame>
  );
}
