// @vitest-environment jsdom
// The form controls driven as a user drives them: labels name their inputs, errors
// are announced, and the one-of-many groups follow the arrow keys.
import { act, useState, type ReactElement } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n';
import { mountPointPerTest } from '../testing/mountPoint';
import { Checkbox } from './Checkbox';
import { EditorDialog } from './EditorDialog';
import { Field } from './Field';
import { IconButton } from './IconButton';
import { NumberInput } from './NumberInput';
import { RadioGroup } from './RadioGroup';
import { rovingTarget } from './roving';
import { SegmentedControl, tabPanelProps } from './SegmentedControl';
import { Switch } from './Switch';
import { TextInput } from './TextInput';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const mount = mountPointPerTest();
const show = (element: ReactElement) => act(() => mount.root.render(<I18nProvider initial="en">{element}</I18nProvider>));
const byTestId = (testId: string) => mount.box.ownerDocument.querySelector<HTMLElement>(`[data-testid="${testId}"]`)!;
const press = (key: string) =>
  act(() => {
    document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });

describe('rovingTarget', () => {
  const all = [true, true, true, true];
  it.each([
    ['ArrowRight', 1, all, 2],
    ['ArrowDown', 3, all, 0],
    ['ArrowLeft', 0, all, 3],
    ['ArrowUp', 2, all, 1],
    ['ArrowRight', 0, [true, false, false, true], 3],
    ['ArrowLeft', 3, [true, false, false, true], 0],
    ['Home', 2, [false, true, true, true], 1],
    ['End', 0, [true, true, true, false], 2],
    ['ArrowRight', 0, [true, false], null],
    ['Enter', 0, all, null],
    ['ArrowRight', 0, [], null],
  ] as const)('%s from %i over %j goes to %s', (key, index, enabled, target) => {
    expect(rovingTarget(key, index, enabled)).toBe(target);
  });
});

describe('Field', () => {
  it.each<[string, ReactElement]>([
    ['text', <TextInput value="a" onChange={() => undefined} testId="control" />],
    ['number', <NumberInput value="1" onChange={() => undefined} testId="control" />],
  ])('its label names the %s input inside it', (_, control) => {
    show(<Field label="Name">{control}</Field>);
    const input = byTestId('control') as HTMLInputElement;
    expect(input.labels?.[0]?.textContent).toBe('Name');
  });

  it('describes its input by the hint and, once there is one, by the announced error', () => {
    const Form = ({ error }: { error: string | null }) => (
      <Field label="Port" hint="1 to 65535" error={error} testId="port">
        <TextInput value="0" readOnly testId="port-input" />
      </Field>
    );
    show(<Form error={null} />);
    const input = byTestId('port-input');
    const described = () => (input.getAttribute('aria-describedby') ?? '').split(' ').map((id) => document.getElementById(id)?.textContent);
    expect(described()).toEqual(['1 to 65535']);
    expect(input.getAttribute('aria-invalid')).toBeNull();
    expect(mount.box.querySelector('[data-testid="port-problem"]')).toBeNull();
    const alert = mount.box.querySelector('[role="alert"]')!;

    show(<Form error="Must be at least 1" />);
    expect(described()).toEqual(['1 to 65535', 'Must be at least 1']);
    expect(input.getAttribute('aria-invalid')).toBe('true');
    // The same live region, present before the error, now holds it.
    expect(mount.box.querySelector('[role="alert"]')).toBe(alert);
    expect(byTestId('port-problem')).toBe(alert);
    expect(alert.textContent).toBe('Must be at least 1');
  });
});

const letters = ['a', 'b', 'c'] as const;
type Letter = (typeof letters)[number];

function Choices({ kind, disabled }: { kind: 'radio' | 'segmented' | 'tabs'; disabled?: Letter }) {
  const [value, setValue] = useState<Letter>('b');
  const options = letters.map((letter) => ({
    value: letter,
    label: letter.toUpperCase(),
    disabled: letter === disabled,
    testId: `choice-${letter}`,
  }));
  if (kind === 'radio') return <RadioGroup label="Letters" options={options} value={value} onChange={setValue} />;
  return (
    <>
      <SegmentedControl
        label="Letters"
        options={options}
        value={value}
        onChange={setValue}
        panelId={kind === 'tabs' ? 'letters' : undefined}
      />
      {kind === 'tabs' && <div {...tabPanelProps('letters', value)} data-testid="panel" />}
    </>
  );
}

const chosen = () => letters.filter((letter) => byTestId(`choice-${letter}`).matches('[aria-checked="true"],[aria-selected="true"]'));
const tabStops = () => letters.filter((letter) => byTestId(`choice-${letter}`).tabIndex === 0);

describe.each(['radio', 'segmented', 'tabs'] as const)('the %s choice', (kind) => {
  it('is one Tab stop, at the chosen option, and the arrows, Home and End choose and focus', () => {
    show(<Choices kind={kind} />);
    expect(chosen()).toEqual(['b']);
    expect(tabStops()).toEqual(['b']);
    act(() => byTestId('choice-b').focus());
    for (const [key, letter] of [
      ['ArrowRight', 'c'],
      ['ArrowRight', 'a'],
      ['ArrowLeft', 'c'],
      ['Home', 'a'],
      ['End', 'c'],
      ['ArrowUp', 'b'],
    ] as const) {
      press(key);
      expect([key, chosen()]).toEqual([key, [letter]]);
      expect(document.activeElement).toBe(byTestId(`choice-${letter}`));
      expect(tabStops()).toEqual([letter]);
    }
  });

  it('steps over a disabled option and chooses by a click', () => {
    show(<Choices kind={kind} disabled="c" />);
    act(() => byTestId('choice-b').focus());
    press('ArrowRight');
    expect(chosen()).toEqual(['a']);
    act(() => byTestId('choice-b').click());
    expect(chosen()).toEqual(['b']);
  });
});

it.each([
  ['radio', 'radiogroup', 'radio'],
  ['segmented', 'radiogroup', 'radio'],
  ['tabs', 'tablist', 'tab'],
] as const)('the %s choice is a %s of %s elements', (kind, groupRole, itemRole) => {
  show(<Choices kind={kind} />);
  const group = byTestId('choice-a').parentElement!;
  expect(group.getAttribute('role')).toBe(groupRole);
  expect(group.getAttribute('aria-label')).toBe('Letters');
  expect(letters.map((letter) => byTestId(`choice-${letter}`).getAttribute('role'))).toEqual([itemRole, itemRole, itemRole]);
});

it('the tabs control the panel, which is labelled by the tab that is on', () => {
  show(<Choices kind="tabs" />);
  const panel = byTestId('panel');
  expect(byTestId('choice-b').getAttribute('aria-controls')).toBe(panel.id);
  expect(document.getElementById(panel.getAttribute('aria-labelledby')!)).toBe(byTestId('choice-b'));
  act(() => byTestId('choice-c').click());
  expect(document.getElementById(panel.getAttribute('aria-labelledby')!)).toBe(byTestId('choice-c'));
});

describe.each([
  [
    'Checkbox',
    (props: { checked: boolean; onChange: (on: boolean) => void; disabled?: boolean }) => (
      <Checkbox {...props} label="Use SSL" testId="box" />
    ),
  ],
  [
    'Switch',
    (props: { checked: boolean; onChange: (on: boolean) => void; disabled?: boolean }) => (
      <Switch {...props} label="Use SSL" testId="box" />
    ),
  ],
])('%s', (_, draw) => {
  it('is named by its label and reports the new state', () => {
    const onChange = vi.fn();
    show(draw({ checked: false, onChange }));
    const input = byTestId('box') as HTMLInputElement;
    expect(input.labels?.[0]?.textContent).toBe('Use SSL');
    act(() => input.click());
    expect(onChange).toHaveBeenCalledWith(true);
  });

  it('does nothing while disabled', () => {
    const onChange = vi.fn();
    show(draw({ checked: true, onChange, disabled: true }));
    act(() => byTestId('box').click());
    expect(onChange).not.toHaveBeenCalled();
  });
});

it('an icon button is named by its label', () => {
  show(
    <IconButton label="Delete" tone="danger" framed testId="icon">
      <svg />
    </IconButton>,
  );
  const button = byTestId('icon');
  expect([button.getAttribute('aria-label'), button.title, button.getAttribute('type')]).toEqual(['Delete', 'Delete', 'button']);
});

describe('EditorDialog', () => {
  const open = (props: { canSave?: boolean; busy?: boolean }, onSave = vi.fn(), onClose = vi.fn()) => {
    show(
      <EditorDialog title="Edit" onClose={onClose} onSave={onSave} saveLabel="Save" cancelLabel="Cancel" testId="editor" {...props}>
        <TextInput value="" readOnly />
      </EditorDialog>,
    );
    return { onSave, onClose };
  };
  const enabled = () => ['editor-cancel', 'editor-save', 'editor-close'].map((id) => !(byTestId(id) as HTMLButtonElement).disabled);

  it('closes from its head and its footer and saves from its footer', () => {
    const { onSave, onClose } = open({});
    expect(byTestId('editor-close').closest('.kx-dialog__head')).not.toBeNull();
    act(() => byTestId('editor-close').click());
    act(() => byTestId('editor-cancel').click());
    act(() => byTestId('editor-save').click());
    expect([onClose.mock.calls.length, onSave.mock.calls.length]).toEqual([2, 1]);
  });

  it.each([
    [{}, [true, true, true]],
    [{ canSave: false }, [true, false, true]],
    [{ busy: true }, [false, false, false]],
  ])('with %j its cancel, save and close are enabled: %j', (props, expected) => {
    open(props);
    expect(enabled()).toEqual(expected);
  });
});
