// Conformance oracle: compiles our test stories with inkjs's compiler and writes what
// inkjs's runtime does with them, for the C++ test to compare with our runtime.
//
//   node oracle.js <inkjs node_modules folder> <manifest.json>
//
// The manifest is an array of cases: {ink, json, transcript, seed, choices,
// snapshotAt, state, externals, fallbacks}. For each case the story's JSON is written to
// `json`; the runtime then loads that JSON text (as ours does), continues and chooses
// the given choice indices in turn, and writes the transcript to `transcript`. At
// choice step `snapshotAt` the saved state goes to `state` and the line "S" marks the
// place. Transcript lines:
//   L <text> <tags>          a line as one Continue gives it, with its tags (JSON)
//   C <index> <text> <tags>  a choice on offer
//   > <index>                the choice taken
//   S                        the state was saved here
//   E                        the runtime reported an error; the run stops
//   stop | end               the choices ran out / the story offers none
//   V <name> <type> <value>  each global variable at the end
'use strict';
const fs = require('fs');
const path = require('path');

const modules = process.argv[2];
const ink = require(require.resolve('inkjs/full', { paths: [path.dirname(modules)] }));
const cases = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));

const typeNames = { '-1': 'bool', 0: 'int', 1: 'float', 2: 'list', 3: 'string', 4: 'divert', 5: 'pointer' };

function globalNames(json) {
  const root = JSON.parse(json).root;
  const named = root[root.length - 1];
  const decl = named && named['global decl'];
  const names = [];
  if (decl) for (const e of decl) if (e && typeof e === 'object' && 'VAR=' in e) names.push(e['VAR=']);
  return names;
}

function bindExternals(story, fallbacks) {
  story.allowExternalFunctionFallbacks = fallbacks;
  if (fallbacks) return;
  story.BindExternalFunction('add', (a, b) => a + b, true);
  story.BindExternalFunction('greet', (name) => 'hi ' + name, true);
  story.BindExternalFunction('ping', () => { }, false);
}

function run(c, json) {
  const out = [];
  const story = new ink.Story(json);
  let failed = false;
  story.onError = () => { failed = true; };
  if (c.externals) bindExternals(story, c.fallbacks);
  story.state.storySeed = c.seed;
  let step = 0;
  for (;;) {
    while (story.canContinue && !failed) {
      const text = story.Continue();
      if (failed) break;
      out.push('L ' + JSON.stringify(text) + ' ' + JSON.stringify(story.currentTags || []));
    }
    if (failed) { out.push('E'); break; }
    const choices = story.currentChoices;
    if (choices.length === 0) { out.push('end'); break; }
    if (step === c.snapshotAt) {
      fs.writeFileSync(c.state, story.state.ToJson());
      out.push('S');
    }
    for (const ch of choices) out.push('C ' + ch.index + ' ' + JSON.stringify(ch.text) + ' ' + JSON.stringify(ch.tags || []));
    if (step >= c.choices.length) { out.push('stop'); break; }
    const pick = c.choices[step++];
    out.push('> ' + pick);
    story.ChooseChoiceIndex(pick);
  }
  for (const name of globalNames(json)) {
    const v = story.variablesState.GetVariableWithName(name);
    let value = v === null ? '' : String(v.value);
    if (v !== null && v.valueType === 3) value = JSON.stringify(v.value);
    out.push('V ' + name + ' ' + (v === null ? 'none' : typeNames[v.valueType]) + ' ' + value);
  }
  return out.join('\n') + '\n';
}

let bad = 0;
for (const c of cases) {
  const errors = [];
  const options = new ink.CompilerOptions(null, [], false, (message, type) => { if (type === 2) errors.push(message); }, null);
  let json = null;
  try {
    const compiler = new ink.Compiler(fs.readFileSync(c.ink, 'utf8'), options);
    json = compiler.Compile().ToJson();
  } catch (e) {
    errors.push(String(e && e.message));
  }
  if (json === null || errors.length > 0) {
    fs.writeFileSync(c.transcript, 'COMPILE FAILED ' + JSON.stringify(errors) + '\n');
    bad++;
    continue;
  }
  fs.writeFileSync(c.json, json);
  try {
    fs.writeFileSync(c.transcript, run(c, json));
  } catch (e) {
    fs.writeFileSync(c.transcript, 'ORACLE FAILED ' + JSON.stringify(String(e && e.message)) + '\n');
    bad++;
  }
}
process.exit(bad ? 1 : 0);
