// The editor dialogs of groups, policies and reports close from their heads too.
import type { ReactElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { expect, it } from 'vitest';
import { I18nProvider } from '../i18n';
import { GroupEditorDialog } from './people/groups/GroupEditorDialog';
import { emptyGroupsData, newGroupEditor } from './people/groups/groupsModel';
import { PolicyEditorDialog } from './people/policies/PolicyEditorDialog';
import { newPolicyEditor } from './people/policies/policiesModel';
import { GenerateReportDialog } from './reports/GenerateReportDialog';
import { initialForm } from './reports/reportsModel';

const none = () => {};

it.each<[string, ReactElement]>([
  ['group', <GroupEditorDialog editor={newGroupEditor()} data={emptyGroupsData} onChange={none} onSave={none} onClose={none} />],
  ['policy', <PolicyEditorDialog editor={newPolicyEditor()} groups={[]} onChange={none} onSave={none} onClose={none} />],
  [
    'report',
    <GenerateReportDialog form={initialForm(new Date(2027, 0, 6))} groups={[]} users={[]} onChange={none} onDone={none} onClose={none} />,
  ],
])('the %s dialog has a close button in its head', (_, dialog) => {
  const markup = renderToStaticMarkup(<I18nProvider initial="en">{dialog}</I18nProvider>);
  expect(markup).toMatch(/<div class="kx-dialog__head">.*<button[^>]*class="kx-icon-button kx-dialog__close"[^>]*aria-label="Close"/);
});
