// The instant this test process runs at. The reference servers it starts and the
// console's page read one clock, shifted from the real one to that instant and
// running on from there, so a test's "today" and hour are chosen, not the calendar's.
//   KORVANE_E2E_INSTANT  a name from tests/clock/instants.mjs (default: the day's one)
//   KORVANE_E2E_CLOCK    any other instant, as YYYY-MM-DDThh:mm:ssZ
//   KORVANE_E2E_TZ       the console's zone (default: the instant's own)
import { instantNamed, instantOfTheDay } from '../../clock/instants.mjs';

function chosenInstant() {
  const custom = process.env.KORVANE_E2E_CLOCK;
  if (custom) {
    if (!/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/.test(custom) || Number.isNaN(Date.parse(custom))) {
      throw new Error(`KORVANE_E2E_CLOCK needs a UTC time YYYY-MM-DDThh:mm:ssZ, not "${custom}"`);
    }
    return { name: custom, at: custom, zone: 'Europe/Kyiv' };
  }
  const name = process.env.KORVANE_E2E_INSTANT || instantOfTheDay();
  return { name, ...instantNamed(name) };
}

const instant = chosenInstant();

export const instantName = instant.name;
export const consoleTimeZone = process.env.KORVANE_E2E_TZ || instant.zone;
/** Milliseconds added to the real time to read the test clock. */
export const clockOffsetMs = Date.parse(instant.at) - Date.now();
/** The test clock's present, in epoch milliseconds. */
export const testNow = () => Date.now() + clockOffsetMs;

// The tests' own process takes the console's zone, so that the local dates and
// times they expect are the console's.
process.env.TZ = consoleTimeZone;
