import { renderToStaticMarkup } from 'react-dom/server';
import { expect, it } from 'vitest';
import { readUser } from '../../../runtime/server/users';
import { UserCard } from './UserCard';

const none = () => {};
const render = (fields: Record<string, unknown>, rights: { canEdit: boolean; canDismiss: boolean }) =>
  renderToStaticMarkup(
    <UserCard
      user={readUser({ id: 'u1', system_name: 'jdoe', ...fields })}
      groupName={undefined}
      groups={[]}
      edit={null}
      onEdit={none}
      onEditChange={none}
      onSave={none}
      onCancel={none}
      onDismiss={none}
      onRestore={none}
      {...rights}
    />,
  );
const actions = (markup: string) => [...markup.matchAll(/data-testid="(user-(?:edit|dismiss|restore))"/g)].map((match) => match[1]);

it.each([
  [{ canEdit: true, canDismiss: true }, {}, ['user-edit', 'user-dismiss']],
  [{ canEdit: true, canDismiss: true }, { dismissed: true }, ['user-edit', 'user-restore']],
  [{ canEdit: false, canDismiss: true }, { dismissed: true }, ['user-restore']],
  [{ canEdit: true, canDismiss: false }, {}, ['user-edit']],
  [{ canEdit: false, canDismiss: false }, {}, []],
])('with %j a user %j shows %j', (rights, fields, shown) => {
  expect(actions(render(fields, rights))).toEqual(shown);
});

it('a user with missing and mistyped fields shows what is known', () => {
  const markup = render({ display_name: null, registered_at: null, cpu_info: {}, last_active: 'garbage' }, { canEdit: false, canDismiss: false });
  expect(markup).toContain('data-testid="user-name">jdoe<');
  expect(markup).toContain('>J<');
  expect(markup).toContain('>—<');
});
