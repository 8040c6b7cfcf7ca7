// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// Checks Kubernetes manifests offline against the API's own schemas, with
// kubernetes-models: each document's apiVersion and kind pick its model, and
// validate() rejects a wrong type, a missing required field or a bad enum
// value. (It does not reject an unknown field.)
//
// usage: node examples/kubernetes/check.js FILE.yaml...
//
// Exits 0 when every document of every file is valid, 1 naming each one that
// is not, 2 on bad usage.
"use strict";
const fs = require("fs");
const YAML = require("yaml");

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error("usage: node examples/kubernetes/check.js FILE.yaml...");
  process.exit(2);
}

let bad = 0;
for (const file of files) {
  const docs = YAML.parseAllDocuments(fs.readFileSync(file, "utf8"));
  docs.forEach((doc, i) => {
    const where = `${file}, document ${i + 1}`;
    if (doc.errors.length > 0) {
      console.error(`${where}: not YAML: ${doc.errors[0].message}`);
      bad++;
      return;
    }
    const object = doc.toJS();
    const { apiVersion, kind } = object || {};
    let Model;
    try {
      // "batch/v1" is kubernetes-models/batch/v1; the core group's "v1" is kubernetes-models/v1.
      Model = require(`kubernetes-models/${apiVersion}`)[kind];
    } catch (e) {
      Model = undefined;
    }
    if (typeof Model !== "function") {
      console.error(`${where}: no model of apiVersion ${apiVersion}, kind ${kind}`);
      bad++;
      return;
    }
    try {
      new Model(object).validate();
      console.log(`${where}: ${apiVersion} ${kind} ${object.metadata && object.metadata.name}: valid`);
    } catch (e) {
      console.error(`${where}: ${apiVersion} ${kind}: ${e.message}`);
      bad++;
    }
  });
  if (docs.length === 0) {
    console.error(`${file}: no document`);
    bad++;
  }
}
process.exit(bad === 0 ? 0 : 1);
