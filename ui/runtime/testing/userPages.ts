// The users list of a deployment larger than one page, answered a page at a time as the
// server pages it.
import { maxUserPages, usersPerPage } from '../server/users';
import type { FakeBridge } from './fakeBridge';

/** Answers every page of `count` users ("u0" named "User 0", …) and returns them. */
export function answerUserPages(fake: FakeBridge, count: number, { includeDismissed = false } = {}) {
  const first = `/api/users?per_page=${usersPerPage}${includeDismissed ? '&include_dismissed=true' : ''}`;
  const users = Array.from({ length: count }, (_, index) => ({ id: `u${index}`, display_name: `User ${index}` }));
  for (let page = 1; page <= maxUserPages; page++) {
    const endpoint = page === 1 ? first : `${first}&page=${page}`;
    fake.answers.set(endpoint, { users: users.slice((page - 1) * usersPerPage, page * usersPerPage), total: count });
  }
  return users;
}
