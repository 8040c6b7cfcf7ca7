// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// Parses each line of the file FILE as an SPDX licence expression, against
// SPDX's own lists of licences and exceptions, and fails (exit 1) naming those
// that are not.
//
// usage: NODE_PATH=/usr/share/nodejs node tests/release/spdx-expressions.js FILE

const parse = require("spdx-expression-parse");
const bad = require("fs").readFileSync(process.argv[2], "utf8").split("\n").filter(Boolean)
    .filter(e => { try { parse(e); return false; } catch (x) { return true; } });
if (bad.length) { console.error("not SPDX licence expressions: " + bad.join(" | ")); process.exit(1); }
