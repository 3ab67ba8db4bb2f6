import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../runtime/testing/fakeBridge';
import { answerUserPages } from '../../../runtime/testing/userPages';
import { readGroup } from '../../../runtime/server/groups';
import {
  availableUsers,
  canSaveGroup,
  editorFor,
  groupFields,
  loadGroupsPage,
  newGroupEditor,
  secondsToTime,
  timeToSeconds,
  type GroupsData,
} from './groupsModel';

describe('loadGroupsPage', () => {
  const fake = installFakeBridge();

  it('the editor offers every user of a deployment larger than one page', async () => {
    fake.answers.set('/api/groups', []);
    answerUserPages(fake, 501);
    expect((await loadGroupsPage()).users.at(-1)).toMatchObject({ id: 'u500', name: 'User 500' });
  });
});

describe('schedule texts', () => {
  it.each([
    [0, '00:00'],
    [30600, '08:30'],
    [31800, '08:45'],
    [64740, '17:45'],
    [86340, '23:45'],
  ])('%i seconds open as %s', (seconds, text) => {
    expect(secondsToTime(seconds)).toBe(text);
  });

  it('a stored 08:50 is saved back as 08:45', () => {
    expect(timeToSeconds(secondsToTime(31800))).toBe(31500);
    expect(timeToSeconds('18:00')).toBe(64800);
  });
});

const member = (id: string) => ({ id, name: id.toUpperCase(), hostname: `${id}-pc`, online: false });
const data: GroupsData = {
  groups: [readGroup({ id: 'g1', name: 'Sales', users: [member('a')] }), readGroup({ id: 'g2', name: 'Ops', users: [member('b')] })],
  users: ['a', 'b', 'c', 'd'].map(member),
};

describe('availableUsers', () => {
  it('a new group offers only unassigned users', () => {
    expect(availableUsers(data, newGroupEditor()).map((u) => u.id)).toEqual(['c', 'd']);
  });

  it('editing offers unassigned users; a member removed is offered at once', () => {
    const editor = editorFor(data.groups[0]);
    expect(availableUsers(data, editor).map((u) => u.id)).toEqual(['c', 'd']);
    expect(availableUsers(data, { ...editor, members: [] }).map((u) => u.id)).toEqual(['a', 'c', 'd']);
  });

  it('a chosen user is no longer offered', () => {
    expect(availableUsers(data, { ...newGroupEditor(), members: [member('d')] }).map((u) => u.id)).toEqual(['c']);
  });
});

it.each([
  ['', false],
  ['   ', false],
  [' Sales ', true],
])('name %j can be saved: %s', (name, expected) => {
  expect(canSaveGroup({ ...newGroupEditor(), name })).toBe(expected);
});

it('the body carries seconds, seven days, members in list order and the name as typed', () => {
  const editor = { ...newGroupEditor(), name: ' Night shift ', start: '22:15', end: '06:00', members: [member('d'), member('c')] };
  expect(groupFields(editor)).toEqual({
    name: ' Night shift ',
    work_start: 80100,
    work_end: 21600,
    work_days: [true, true, true, true, true, false, false],
    user_ids: ['d', 'c'],
  });
});
