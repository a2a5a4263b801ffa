// The headless core built to WebAssembly, run under node: `validate` and a short `sim` must
// behave as the native command does, so a break that only the web build has shows up here
// (exceptions, the file system, the C++ library of emscripten).
//   node core.cjs WOBBALON_NODE_JS DATA_DIR
'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [program, data] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wob-core-'));

function wobbalon(...args) {
  const r = spawnSync(process.execPath, ['--no-experimental-fetch', program, ...args],
    { encoding: 'utf8', timeout: 120000 });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

function records(text) {
  return text.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
}

// A copy of the data with one scene broken: the refusal must name the file and the field.
const broken = path.join(work, 'data');
fs.cpSync(data, broken, { recursive: true });
const scene = path.join(broken, 'scenes', 'Sandbox.json');
fs.writeFileSync(scene, fs.readFileSync(scene, 'utf8').replace('"components": [',
  '"components": [{"type": "NoSuchComponent"},'));

const cases = [
  {
    name: 'validate accepts the game data',
    args: ['validate', '--data', data],
    check: (r) => assert.equal(r.status, 0, r.err),
  },
  {
    name: 'validate refuses a broken scene, naming it',
    args: ['validate', '--data', broken],
    check: (r) => {
      assert.notEqual(r.status, 0);
      assert.match(r.err + r.out, /Sandbox\.json/);
      assert.match(r.err + r.out, /NoSuchComponent/);
    },
  },
  {
    name: 'sim pushes the figure and writes a whole trace',
    input: '5 inspect Bubble\n10 press 0 1\n150 inspect Bubble\n',
    args: ['sim', '--steps', '160', '--trace', '-', '--store', path.join(work, 'p.db')],
    check: (r) => {
      assert.equal(r.status, 0, r.err);
      const trace = records(r.out);
      const scene = trace.find((t) => t.kind === 'scene');
      assert.equal(scene && scene.name, 'WobbalonPlayVer1.07');
      const end = trace[trace.length - 1];
      assert.equal(end.kind, 'end');
      assert.equal(end.step, 160);
      const looks = trace.filter((t) => t.kind === 'inspect');
      assert.equal(looks.length, 2);
      const moved = Math.hypot(...looks[1].position.map((v, i) => v - looks[0].position[i]));
      assert.ok(moved > 0.5, `the figure moved ${moved} m`);
    },
  },
  {
    name: 'sim keeps progress in the store file it was given',
    args: ['store', path.join(work, 'p.db'), 'get', 'RCount'],
    check: (r) => {
      assert.equal(r.status, 0, r.err);
      assert.equal(r.out.trim(), '1');  // the one press of the case before
    },
  },
  {
    name: 'sim refuses a bad input line, naming it',
    input: '5 jump\n',
    args: ['sim', '--steps', '10'],
    check: (r) => {
      assert.equal(r.status, 2);
      assert.match(r.err, /input\.txt:1: unknown command 'jump'/);
    },
  },
];

let failed = 0;
for (const c of cases) {
  const args = [...c.args];
  if (c.input !== undefined) {
    const file = path.join(work, 'input.txt');
    fs.writeFileSync(file, c.input);
    args.push('--input', file);
  }
  try {
    c.check(wobbalon(...args));
    console.log(`ok   ${c.name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${c.name}\n${e.message}`);
  }
}
fs.rmSync(work, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
