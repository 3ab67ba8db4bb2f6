// The instants the date- and hour-dependent suites run at: a server clock (UTC)
// and the console's zone. Each names the edge it exercises, so a failure says
// which kind of day broke it. Run as a program it answers the scripts:
//   node tests/clock/instants.mjs list        "name instant zone", one a line
//   node tests/clock/instants.mjs of-the-day  the name the real date picks

export const instants = {
  // An ordinary working afternoon: every group has a working day behind it.
  'wednesday-afternoon': { at: '2026-12-16T14:00:00Z', zone: 'Europe/Kyiv' },
  // The groups that work Monday to Friday have no blocks.
  saturday: { at: '2027-01-02T14:00:00Z', zone: 'Europe/Kyiv' },
  // Sunday noon west of UTC.
  sunday: { at: '2027-01-03T20:00:00Z', zone: 'America/Los_Angeles' },
  // Monday 00:30 for the console while the server is still on Sunday: the
  // console's own day has not begun yet.
  'monday-0030-console': { at: '2027-01-03T22:30:00Z', zone: 'Europe/Kyiv' },
  // Just after the server's midnight: its today is nearly empty. The console
  // (UTC−11) is still on Sunday afternoon.
  'monday-0030-server': { at: '2027-01-04T00:30:00Z', zone: 'Pacific/Pago_Pago' },
  // The console's day is 23 hours long: clocks went from 03:00 to 04:00.
  'dst-spring': { at: '2027-03-28T09:00:00Z', zone: 'Europe/Kyiv' },
  // The console's day is 25 hours long: clocks went back from 02:00 to 01:00.
  'dst-autumn': { at: '2026-11-01T17:00:00Z', zone: 'America/New_York' },
  // UTC+14: the console is already on Thursday while the server is on Wednesday.
  'utc-plus-14': { at: '2027-01-06T11:00:00Z', zone: 'Pacific/Kiritimati' },
  // UTC−11: the console is still on Tuesday evening while the server is on Wednesday.
  'utc-minus-11': { at: '2027-01-06T06:00:00Z', zone: 'Pacific/Pago_Pago' },
};

const names = Object.keys(instants);

/** One instant a day, in turn: every day's run exercises another one. */
export function instantOfTheDay(now = Date.now()) {
  return names[Math.floor(now / 86_400_000) % names.length];
}

/** The named instant, with a clear error for a name that is not in the table. */
export function instantNamed(name) {
  const instant = instants[name];
  if (!instant) throw new Error(`no test instant "${name}"; known: ${names.join(', ')}`);
  return instant;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [command] = process.argv.slice(2);
  if (command === 'list') console.log(names.map((name) => `${name} ${instants[name].at} ${instants[name].zone}`).join('\n'));
  else if (command === 'of-the-day') console.log(instantOfTheDay());
  else {
    console.error('usage: instants.mjs list | of-the-day');
    process.exit(2);
  }
}
