// Compiles one of our ink stories to the ink JSON the client's dialogues read.
//
//   node compile_ink.js <inkjs node_modules folder> <story.ink> <story.json>
//
// Exits non-zero, with the compiler's messages, when the story does not compile.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, source, target] = process.argv.slice(2);
const ink = require(require.resolve('inkjs/full', { paths: [path.dirname(modules)] }));
const errors = [];
const options = new ink.CompilerOptions(null, [], false, (message, type) => { if (type === 2) errors.push(message); }, null);
let json = null;
try {
  json = new ink.Compiler(fs.readFileSync(source, 'utf8'), options).Compile().ToJson();
} catch (e) {
  errors.push(e.message);
}
if (errors.length > 0 || !json) {
  process.stderr.write(`${source}: ${errors.join('\n') || 'no output'}\n`);
  process.exit(1);
}
// Beside the target and renamed, so that a failed run leaves no half-written story.
fs.writeFileSync(target + '.tmp', json);
fs.renameSync(target + '.tmp', target);
