// @vitest-environment jsdom
// The group editor's member lists stay small in the document with ten thousand users,
// and the search finds any of them.
import { act, useState } from 'react';
import { expect, it } from 'vitest';
import { I18nProvider } from '../../../i18n';
import type { GroupMember } from '../../../runtime/server/groups';
import { mountPointPerTest } from '../../../runtime/testing/mountPoint';
import { GroupEditorDialog } from './GroupEditorDialog';
import { newGroupEditor, type GroupEditor } from './groupsModel';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
const mount = mountPointPerTest();
const rowsOf = (testId: string) =>
  [...document.querySelectorAll(`[data-testid="${testId}"] .groups-member__name`)].map((node) => node.textContent);

const users: GroupMember[] = Array.from({ length: 10000 }, (_, index) => ({
  id: `u${index}`,
  name: `User ${String(index).padStart(5, '0')}`,
  hostname: `host-${index}`,
  online: false,
}));

function Editor() {
  const [editor, setEditor] = useState<GroupEditor>(newGroupEditor());
  return <GroupEditorDialog editor={editor} data={{ groups: [], users }} onChange={setEditor} onSave={() => {}} onClose={() => {}} />;
}

it('draws a window of the 10,000 available users, finds one by search and moves it to the members', async () => {
  await act(() =>
    mount.root.render(
      <I18nProvider initial="en">
        <Editor />
      </I18nProvider>,
    ),
  );
  expect(rowsOf('group-available').length).toBeLessThan(20);
  expect(document.querySelectorAll('[data-testid="group-member-add"]').length).toBe(rowsOf('group-available').length);

  const search = document.querySelector<HTMLInputElement>('[data-testid="group-member-search"]')!;
  await act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(search, 'host-7000');
    search.dispatchEvent(new Event('input', { bubbles: true }));
  });
  expect(rowsOf('group-available')).toEqual(['User 07000']);

  await act(() => document.querySelector<HTMLElement>('[data-testid="group-member-add"][data-user-id="u7000"]')!.click());
  expect(rowsOf('group-members')).toEqual(['User 07000']);
  expect(document.querySelector('[data-testid="group-available"]')!.textContent).toBe('No matches');
});
