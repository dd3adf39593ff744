// Peer comparison for formula_recalc_bench, run by hand only (not part of the build or CI):
//   mkdir -p /tmp/peer && cd /tmp/peer && npm init -y && npm install hyperformula
//   node grid/features/formula/bench/peer_recalc.mjs        (PEER_DIR=<folder> if not /tmp/peer)
// Builds the bench's sheet in HyperFormula (1,000 rows: input r in column A, a chain of 40 "+1" formulas, 30 sums
// of A..AO, 30 lookups "A>500 ? AO : B") and times its rebuild-and-recalculate of the whole sheet, then a
// recalculation of every formula after all inputs change in one batch (no re-parsing), printing the medians.
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.join(process.env.PEER_DIR ?? '/tmp/peer', 'package.json'));
const { HyperFormula } = require('hyperformula');

const kRows = 1000, kChain = 40, kSums = 30, kLookups = 30, kReps = 9;

function col(n) {  // 0 -> A, 26 -> AA
  let s = '';
  for (n++; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s;
}

const rows = [];
for (let r = 1; r <= kRows; r++) {
  const row = [r];
  for (let c = 1; c <= kChain; c++) row.push(`=${col(c - 1)}${r}+1`);
  for (let c = 0; c < kSums; c++) row.push(`=SUM(A${r}:${col(kChain)}${r})`);
  for (let c = 0; c < kLookups; c++) row.push(`=IF(A${r}>500,${col(kChain)}${r},B${r})`);
  rows.push(row);
}

function report(what, times) {
  times.sort((a, b) => a - b);
  console.log(`${what}: median ${times[times.length >> 1].toFixed(1)} ms ` +
              `(min ${times[0].toFixed(1)}, max ${times[times.length - 1].toFixed(1)}, ${times.length} repetitions)`);
}

let t = performance.now();
const hf = HyperFormula.buildFromArray(rows, { licenseKey: 'gpl-v3' });
console.log(`build: ${(performance.now() - t).toFixed(1)} ms, formulas: ${kRows * (kChain + kSums + kLookups)}`);

hf.rebuildAndRecalculate();  // warm-up for the JIT
const times = [];
for (let i = 0; i < kReps; i++) {
  t = performance.now();
  hf.rebuildAndRecalculate();
  times.push(performance.now() - t);
}
report('rebuild and recalculate', times);

// Recalculation alone (no re-parsing): every input changes in one batch, so all 100,000 formulas are recomputed.
const setInputs = (delta) => hf.batch(() => {
  for (let r = 1; r <= kRows; r++) hf.setCellContents({ sheet: 0, row: r - 1, col: 0 }, r + delta);
});
setInputs(1);  // warm-up
times.length = 0;
for (let i = 0; i < kReps; i++) {
  t = performance.now();
  setInputs(i % 2);
  times.push(performance.now() - t);
}
setInputs(0);
report('change every input', times);

// A few cells to compare with the bench's sheet: row, column index (0 = A).
for (const [r, c] of [[1, 1], [1, 40], [1, 41], [1, 71], [600, 70], [600, 100], [1000, 100]])
  console.log(`${col(c)}${r} = ${hf.getCellValue({ sheet: 0, row: r - 1, col: c })}`);
