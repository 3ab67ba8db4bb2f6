import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { ExclamationCircleIcon, TrashIcon } from '../icons';
import { ConfirmDialog, type ConfirmDialogProps } from './ConfirmDialog';

const none = () => {};
const render = (props: Partial<ConfirmDialogProps>) =>
  renderToStaticMarkup(<ConfirmDialog title="Delete Group" message='Delete "Sales"?' onConfirm={none} onCancel={none} {...props} />);

/** The opening tag of the element with this test id. */
const tag = (markup: string, testId: string) => markup.match(new RegExp(`<[^<]*data-testid="${testId}"[^>]*>`))?.[0] ?? '';

describe('ConfirmDialog', () => {
  it('is a labelled modal dialog outside the window drag region', () => {
    const markup = render({});
    const dialog = tag(markup, 'confirm-dialog');
    expect(dialog).toContain('role="dialog"');
    expect(dialog).toContain('aria-modal="true"');
    const titleId = dialog.match(/aria-labelledby="([^"]+)"/)?.[1];
    expect(markup).toContain(`id="${titleId}" class="kx-dialog__title">Delete Group</h2>`);
    expect(markup).toMatch(/^<div class="kx-dialog-backdrop" data-no-drag="true"/);
    expect(markup).toContain('Delete &quot;Sales&quot;?');
  });

  it.each([
    // danger, icon, confirm button class, the button that takes the focus
    [true, <TrashIcon />, 'kx-confirm__danger', 'cancel'],
    [false, <ExclamationCircleIcon />, 'button--primary', 'confirm'],
  ])('danger %s: its icon, confirm button and first focus', (danger, icon, confirmClass, focused) => {
    const markup = render({ danger });
    expect(markup).toContain(renderToStaticMarkup(icon));
    expect(tag(markup, 'confirm-dialog-confirm')).toContain(confirmClass);
    expect(tag(markup, `confirm-dialog-${focused}`)).toContain('data-autofocus');
    expect(markup.match(/data-autofocus/g)).toHaveLength(1);
  });

  it('puts cancel left of confirm, with the default or given labels', () => {
    expect(render({})).toMatch(/>Cancel<\/button><button[^>]*>Confirm<\/button>/);
    expect(render({ confirmLabel: 'Delete', cancelLabel: 'Keep' })).toMatch(/>Keep<\/button><button[^>]*>Delete<\/button>/);
  });

  it('disables both buttons while busy', () => {
    for (const busy of [false, true]) {
      const markup = render({ busy });
      for (const button of ['cancel', 'confirm']) {
        expect(tag(markup, `confirm-dialog-${button}`).includes('disabled')).toBe(busy);
      }
    }
  });
});
