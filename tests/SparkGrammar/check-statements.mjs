// Checks every statement the driver sent to the test server in the tests against Spark SQL's
// grammar (dt-sql-parser's SparkSQL parser, built from Spark's own grammar). Arguments: the folder
// of request logs (the test server's --request-log files). A statement the grammar refuses fails,
// with the grammar's message, unless it is one of the grammar's known gaps (a form Spark accepts
// and the grammar does not: the gap's rewrite turns it into one the grammar accepts) or a known
// driver fault listed below with its issue. A statement the parser cannot check (nested deeper
// than its stack, say) counts as refused, with the parser's failure as the message.
import { readdirSync, readFileSync } from 'node:fs';
import { register } from 'node:module';
import { join } from 'node:path';

register('./resolve-directories.mjs', import.meta.url);
const { SparkSQL } = await import('dt-sql-parser');

// Forms Spark accepts and the grammar of dt-sql-parser 4.5.1 does not, with the Spark version
// that accepts each; the rewrite writes the same statement in a form the grammar reads.
const GAPS = [
  {
    form: 'a catalog-qualified (three-part) name as the target of INSERT, DELETE, UPDATE, MERGE, CREATE TABLE or DROP TABLE',
    spark: '3.0.0',
    rewrite: (s) =>
      s.replace(/^(\s*(?:INSERT\s+(?:INTO|OVERWRITE)(?:\s+TABLE)?|DELETE\s+FROM|UPDATE|MERGE\s+INTO|CREATE\s+(?:TEMPORARY\s+)?TABLE|DROP\s+TABLE(?:\s+IF\s+EXISTS)?)\s+)((?:`(?:[^`]|``)*`|\w+)\.)((?:`(?:[^`]|``)*`|\w+)\.(?:`(?:[^`]|``)*`|\w+))/i, '$1$3'),
  },
];

// Forms of the hosted Spark service's dialect, beyond Spark's own grammar, that the driver sends only to a
// server that has them: USE CATALOG where the server has catalogs, and the statements of staging
// operations (files of a volume) that an application writes. Matched on their leading words.
const PLATFORM_FORMS = [
  {
    form: 'USE CATALOG name, setting the current catalog',
    accepted: 'the hosted Spark service, where the server has catalogs',
    match: /^\s*USE\s+CATALOG\s+(`(?:[^`]|``)*`|\w+)\s*$/i,
  },
  {
    form: "a staging operation: PUT 'local' INTO 'url', GET 'url' TO 'local', REMOVE 'url'",
    accepted: 'the hosted Spark service, on staging volumes',
    match: /^\s*(PUT\s+'[^']*'\s+INTO\s+'[^']*'|GET\s+'[^']*'\s+TO\s+'[^']*'|REMOVE\s+'[^']*')(\s+HEADERS\s+'[^']*')?\s*$/i,
  },
];

// Statements the driver sent that Spark's grammar refuses: driver faults, each with the issue
// that takes it on. The text must match whole.
const KNOWN_FAULTS = [];

function unescapeLogText(text) {
  return text.replace(/\\(.)/g, (_, c) => ({ t: '\t', n: '\n', r: '\r', '\\': '\\' })[c] ?? c);
}

// The statements of one request log, with the log's name.
function statementsOf(file) {
  const statements = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    const fields = line.split('\t');
    if (fields[0] === 'ExecuteStatement' && fields.length >= 6) {
      statements.push(unescapeLogText(fields.slice(5).join('\t')));
    } else if (fields[0] === 'execute' && fields.length >= 4) {
      statements.push(unescapeLogText(fields.slice(3).join('\t')));
    }
  }
  return statements;
}

const folder = process.argv[2];
const sources = new Map();
for (const name of readdirSync(folder).filter((n) => n.endsWith('.log')).sort()) {
  for (const statement of statementsOf(join(folder, name))) {
    if (!sources.has(statement)) {
      sources.set(statement, name);
    }
  }
}
if (sources.size === 0) {
  console.error(`no statements in ${folder}: the tests that send them did not run`);
  process.exit(1);
}

const parser = new SparkSQL();
// The grammar's errors of one statement; a failure of the parser itself is one error without a
// position, so that the other statements are still checked.
function validate(statement) {
  try {
    return parser.validate(statement);
  } catch (error) {
    return [{ message: `the parser failed: ${error}` }];
  }
}
const messageOf = (errors) =>
  errors
    .map((e) =>
      e.startLine === undefined
        ? e.message
        : `line ${e.startLine}, column ${e.startColumn}: ${e.message}`,
    )
    .join('; ');
// A statement as the report shows it: a long one by its start and its length.
const shown = (statement) =>
  statement.length <= 300
    ? JSON.stringify(statement)
    : `${JSON.stringify(statement.slice(0, 300))}... (${statement.length} characters)`;
let passed = 0;
let failed = 0;
const gapsSeen = new Map();
const faultsSeen = new Set();
for (const [statement, source] of sources) {
  const errors = validate(statement);
  if (errors.length === 0) {
    ++passed;
    continue;
  }
  const gap = GAPS.find((g) => {
    const rewritten = g.rewrite(statement);
    return rewritten !== statement && validate(rewritten).length === 0;
  });
  if (gap) {
    gapsSeen.set(gap.form, (gapsSeen.get(gap.form) ?? 0) + 1);
    ++passed;
    continue;
  }
  const platform = PLATFORM_FORMS.find((p) => p.match.test(statement));
  if (platform) {
    gapsSeen.set(platform.form, (gapsSeen.get(platform.form) ?? 0) + 1);
    ++passed;
    continue;
  }
  const fault = KNOWN_FAULTS.find((f) => f.statement === statement);
  if (fault) {
    faultsSeen.add(fault);
    ++passed;
    continue;
  }
  ++failed;
  console.log(`FAIL (${source}): ${shown(statement)}\n    ${messageOf(errors)}`);
}
for (const [form, count] of gapsSeen) {
  const gap = GAPS.find((g) => g.form === form);
  const accepted = gap ? `Spark ${gap.spark}` : PLATFORM_FORMS.find((p) => p.form === form).accepted;
  console.log(`not in the grammar, accepted by ${accepted}: ${form}: ${count} statements`);
}
for (const fault of faultsSeen) {
  console.log(`known driver fault (${fault.issue}): ${JSON.stringify(fault.statement)}`);
}
console.log(`${sources.size} distinct statements from ${folder}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
