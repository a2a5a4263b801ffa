// One run, two builds: the same `sim` natively and as WebAssembly under node must write the same
// trace, byte for byte. Each case looks at the bubble (and the rivals' or fighters' torsos)
// every 50 steps, so a drift shows in positions long before it changes an event.
//   node same-run.cjs NATIVE_WOBBALON WOBBALON_NODE_JS DATA_DIR [--every N] [--steps N] [CASE...]
// With no CASE every case runs. A failing case keeps both traces and says where they are.
// For a hunt, `--every 1 --steps 60` looks at every step of a shorter run.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const RIVALS = Array.from({ length: 9 }, (_, i) => `Rival${i + 1}/bod`);

// Each case: the sim's arguments, what it inspects, and the store keys it starts from.
const CASES = {
  // The expert bot over the first stages (it clears stage 1 near step 640, then more).
  'play-expert': { args: ['--autoplay', '--seed', '3', '--steps', '4000'], look: ['Bubble', ...RIVALS] },
  // The person bot: late, held, a little off, through the thumb.
  'play-person': { args: ['--bot', 'person', '--seed', '3', '--steps', '4000'], look: ['Bubble', ...RIVALS] },
  // Level 16: balloons, two sheets of magma and the rivals it draws.
  'rivals-hazards': {
    args: ['--autoplay', '--seed', '3', '--steps', '3000'],
    look: ['Bubble', ...RIVALS],
    store: { DLevel: 16, SLevel: 16, TextLevel: 16 },
  },
  // The arena: the expert bot against the opponent, and the way back to the stage.
  'battle': {
    args: ['--scene', 'WobbalonPlaBattle', '--autoplay', '--seed', '3', '--steps', '3000'],
    look: ['Player/bod', 'Enemy/bod'],
  },
};

function inputScript(c, steps, every) {
  const lines = [];
  for (let s = every; s < steps; s += every) for (const name of c.look) lines.push(`${s} inspect ${name}`);
  return lines.join('\n') + '\n';
}

function run(command, args, what) {
  const r = spawnSync(command[0], [...command.slice(1), ...args],
    { encoding: 'utf8', timeout: 600000, maxBuffer: 1 << 28 });
  if (r.error) throw new Error(`${what}: ${r.error.message}`);
  if (r.status !== 0) throw new Error(`${what} exited with ${r.status}:\n${(r.stderr || '').slice(-2000)}`);
  return r;
}

// The first few leaves where two JSON values differ, as "path: a | b".
function differences(a, b, at = '', out = []) {
  if (out.length >= 6) return out;
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) differences(a[k], b[k], `${at}/${k}`, out);
  } else if (JSON.stringify(a) !== JSON.stringify(b)) {
    out.push(`${at || '/'}: ${JSON.stringify(a)} | ${JSON.stringify(b)}`);
  }
  return out;
}

function clip(line, around) {
  const from = Math.max(0, around - 200);
  return (from > 0 ? '…' : '') + line.slice(from, from + 500) + (line.length > from + 500 ? '…' : '');
}

// Null when the traces agree, else a report of the first line that does not (`left` and
// `right` name the sides).
function compare(native, wasm, left = 'native', right = 'wasm') {
  const a = native.split('\n'), b = wasm.split('\n');
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) ++i;
  if (i === a.length && i === b.length) return null;
  const lineA = a[i] ?? '(the trace ends)', lineB = b[i] ?? '(the trace ends)';
  let col = 0;
  while (col < lineA.length && lineA[col] === lineB[col]) ++col;
  const step = (l) => (/"step":(\d+)/.exec(l) || [])[1] ?? '?';
  const pad = Math.max(left.length, right.length) + 1;
  const report = [`${i} lines agree; line ${i + 1} differs (step ${step(lineA)} ${left}, ` +
    `${step(lineB)} ${right})`, `  ${(left + ':').padEnd(pad)} ${clip(lineA, col)}`,
    `  ${(right + ':').padEnd(pad)} ${clip(lineB, col)}`];
  try {
    const diff = differences(JSON.parse(lineA), JSON.parse(lineB));
    if (diff.length) report.push(`  fields (${left} | ${right}):`, ...diff.map((d) => `    ${d}`));
  } catch (e) {
    // not two records: the lines above say it
  }
  // Where the game itself first went another way (a log line, an event), past the looks.
  if (lineA.includes('"kind":"inspect"') || lineB.includes('"kind":"inspect"')) {
    const events = (lines) => lines.slice(i).filter((l) => !l.includes('"kind":"inspect"'));
    const ea = events(a), eb = events(b);
    let j = 0;
    while (j < ea.length && j < eb.length && ea[j] === eb[j]) ++j;
    if (j < ea.length || j < eb.length) {
      const ex = ea[j] ?? '(the trace ends)', ey = eb[j] ?? '(the trace ends)';
      report.push(`  the first record besides the looks that differs (step ${step(ex)} ${left}, ` +
        `${step(ey)} ${right}):`, `    ${left}: ${clip(ex, 0)}`, `    ${right}: ${clip(ey, 0)}`);
    }
  }
  return report.join('\n');
}

function main() {
  const [nativeArg, nodeArg, dataArg, ...rest] = process.argv.slice(2);
  let every = 50, stepsOverride = 0;
  const wanted = [];
  for (let i = 0; i < rest.length; ++i) {
    if (rest[i] === '--every' || rest[i] === '--steps') {
      const n = Number(rest[++i]);
      if (!Number.isInteger(n) || n < 1) {
        console.error(`same-run: ${rest[i - 1]} takes a whole number of steps, got ${rest[i]}`);
        process.exit(2);
      }
      if (rest[i - 1] === '--every') every = n;
      else stepsOverride = n;
    } else {
      wanted.push(rest[i]);
    }
  }
  if (nativeArg === '') {
    console.error('same-run: no native wobbalon given: build it in build/ first, then the web ' +
      'build (./scripts/web --build) passes it as WOB_NATIVE_WOBBALON');
    process.exit(2);
  }
  if (!nativeArg || !nodeArg || !dataArg) {
    console.error('usage: node same-run.cjs NATIVE_WOBBALON WOBBALON_NODE_JS DATA_DIR [CASE...]');
    process.exit(2);
  }
  const native = [path.resolve(nativeArg)];
  if (!fs.existsSync(native[0])) {
    console.error(`same-run: no native wobbalon at ${native[0]}: build it in build/ first, then ` +
      'the web build (./scripts/web --build) finds it');
    process.exit(2);
  }
  const wasm = [process.execPath, '--no-experimental-fetch', path.resolve(nodeArg)];
  const data = path.resolve(dataArg);
  const names = wanted.length ? wanted : Object.keys(CASES);
  const unknown = names.filter((n) => !CASES[n]);
  if (unknown.length) {
    console.error(`same-run: no case ${unknown.join(', ')} (cases: ${Object.keys(CASES).join(', ')})`);
    process.exit(2);
  }
  let failed = 0;
  for (const name of names) {
    const c = CASES[name];
    const work = fs.mkdtempSync(path.join(os.tmpdir(), `wob-same-${name}-`));
    const at = c.args.indexOf('--steps');
    const caseArgs = c.args.slice();
    if (stepsOverride) caseArgs[at + 1] = String(stepsOverride);
    const steps = Number(caseArgs[at + 1]);
    const input = path.join(work, 'input.txt');
    fs.writeFileSync(input, inputScript(c, steps, every));
    const traces = {};
    for (const [side, command] of [['native', native], ['wasm', wasm]]) {
      const args = ['sim', '--data', data, '--input', input, ...caseArgs];
      if (c.store) {
        // The same starting store on both sides, each its own copy (the run writes to it).
        const store = path.join(work, `${side}.db`);
        for (const [key, value] of Object.entries(c.store)) {
          run(native, ['store', store, 'set', key, String(value)], `store set ${key}`);
        }
        args.push('--store', store);
      }
      const file = path.join(work, `${side}.trace`);
      const started = Date.now();
      run(command, [...args, '--trace', file], `${side} sim (${name})`);
      traces[side] = { file, text: fs.readFileSync(file, 'utf8'), ms: Date.now() - started };
    }
    const problem = compare(traces.native.text, traces.wasm.text);
    const lines = traces.native.text.split('\n').length - 1;
    const took = `native ${traces.native.ms} ms, wasm ${traces.wasm.ms} ms`;
    if (problem) {
      ++failed;
      console.log(`FAIL ${name}: sim ${caseArgs.join(' ')}\n${problem}\n  traces kept: ` +
        `${traces.native.file} ${traces.wasm.file} (${took})`);
    } else {
      console.log(`ok ${name}: ${lines} lines alike (${took})`);
      fs.rmSync(work, { recursive: true, force: true });
    }
  }
  process.exit(failed ? 1 : 0);
}

module.exports = { compare };
if (require.main === module) main();
