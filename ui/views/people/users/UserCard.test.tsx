import { renderToStaticMarkup } from 'react-dom/server';
import { expect, it } from 'vitest';
import { TrashIcon } from '../../../runtime/icons';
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
  const markup = render(
    { display_name: null, registered_at: null, cpu_info: {}, last_active: 'garbage' },
    { canEdit: false, canDismiss: false },
  );
  expect(markup).toContain('data-testid="user-name">jdoe<');
  expect(markup).toContain('>J<');
  expect(markup).toContain('>—<');
});

it('dismissing, which only hides the user, is not drawn as deleting', () => {
  const markup = render({}, { canEdit: false, canDismiss: true });
  const button = /<button[^>]*data-testid="user-dismiss"[^>]*>(.*?)<\/button>/.exec(markup)?.[1];
  expect(button).toContain('<svg');
  expect(button).not.toBe(renderToStaticMarkup(<TrashIcon size={16} />));
  expect(button).not.toBe(renderToStaticMarkup(<TrashIcon />));
});

it('the long machine texts take the whole width and every value carries its full text as a tooltip', () => {
  const os = 'Windows Server 2022 Standard (build 20348.2340)';
  const markup = render(
    { os_info: os, cpu_info: 'Intel Xeon Gold 6338 @ 2.00GHz', ram_info: '256 GB', hostname: 'a-very-long-host-name.example' },
    { canEdit: false, canDismiss: false },
  );
  const wide = [
    ...markup.matchAll(
      /users-detail users-detail--wide"><span class="users-detail__label">[^<]*<\/span><span class="users-detail__value" title="([^"]*)"/g,
    ),
  ].map((match) => match[1]);
  expect(wide).toEqual([os, '', '—', 'Intel Xeon Gold 6338 @ 2.00GHz / 256 GB']);
  expect(markup).toContain('title="a-very-long-host-name.example"');
});
