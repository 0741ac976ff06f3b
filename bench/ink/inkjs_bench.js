// The ink benchmark's inkjs side.
//   node inkjs_bench.js <node_modules> compile <story.ink> <story.json>
//   node inkjs_bench.js <node_modules> run <story.json> <choices, comma separated> <playthroughs>
// `run` plays the story from its start with the choices in turn, as often as asked
// after a warm-up, and prints the median processor time of one playthrough in
// nanoseconds (less moved by other load than wall time) and the number of lines it gave.
'use strict';
const fs = require('fs');
const path = require('path');
const [modules, mode, ...args] = process.argv.slice(2);
const ink = require(require.resolve('inkjs/full', { paths: [path.dirname(modules)] }));

if (mode === 'compile') {
  const errors = [];
  const options = new ink.CompilerOptions(null, [], false, (m, type) => { if (type === 2) errors.push(m); }, null);
  let json = null;
  try { json = new ink.Compiler(fs.readFileSync(args[0], 'utf8'), options).Compile().ToJson(); } catch (e) { errors.push(String(e.message)); }
  if (json === null || errors.length) { console.error(errors.join('\n')); process.exit(1); }
  fs.writeFileSync(args[1], json);
  process.exit(0);
}

const story = new ink.Story(fs.readFileSync(args[0], 'utf8'));
const choices = args[1] ? args[1].split(',').map(Number) : [];
const runs = Number(args[2]);
function playthrough() {
  story.ResetState();
  story.state.storySeed = 1;
  let lines = 0, step = 0;
  for (;;) {
    while (story.canContinue) { story.Continue(); story.currentTags; lines++; }
    const offered = story.currentChoices;
    if (offered.length === 0 || step >= choices.length) break;
    story.ChooseChoiceIndex(choices[step++]);
  }
  return lines;
}
let lines = 0;
for (let k = 0; k < Math.max(5, runs / 4); ++k) lines = playthrough();
const times = [];
for (let k = 0; k < runs; ++k) {
  const t0 = process.cpuUsage();
  playthrough();
  const used = process.cpuUsage(t0);
  times.push((used.user + used.system) * 1000);
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)] + ' ' + lines);
