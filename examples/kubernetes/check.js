// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// Checks Kubernetes manifests offline against the API's own definitions, in
// schema.json beside this file (make-schema.js says where they come from),
// with Debian's node-ajv and node-js-yaml: each document's apiVersion and
// kind pick its definition, which rejects a wrong type, a missing required
// field or a bad enum value. (It does not reject an unknown field, and it
// does not check formats such as int32.)
//
// usage: NODE_PATH=/usr/share/nodejs node examples/kubernetes/check.js FILE.yaml...
//
// Exits 0 when every document of every file is valid, 1 naming each one that
// is not, 2 on bad usage.
"use strict";
const fs = require("fs");
const path = require("path");
const Ajv = require("ajv");
const YAML = require("js-yaml");

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error("usage: node examples/kubernetes/check.js FILE.yaml...");
  process.exit(2);
}

const { definitions } = JSON.parse(fs.readFileSync(path.join(__dirname, "schema.json"), "utf8"));
const ajv = new Ajv({ nullable: true, format: false, jsonPointers: true });
for (const [id, schema] of Object.entries(definitions)) ajv.addSchema(schema, id);

// The definition of a kind: "batch/v1" Job is io.k8s.api.batch.v1.Job, the
// core group's "v1" Pod is io.k8s.api.core.v1.Pod, and "networking.k8s.io/v1"
// is io.k8s.api.networking.v1.
function definition(apiVersion, kind) {
  const [group, version] = String(apiVersion).includes("/") ? String(apiVersion).split("/") : ["core", apiVersion];
  return `io.k8s.api.${group.replace(/\.k8s\.io$/, "")}.${version}.${kind}`;
}

let bad = 0;
for (const file of files) {
  let docs;
  try {
    docs = YAML.loadAll(fs.readFileSync(file, "utf8")).filter((doc) => doc !== null);
  } catch (e) {
    console.error(`${file}: not YAML: ${e.message.split("\n")[0]}`);
    bad++;
    continue;
  }
  docs.forEach((object, i) => {
    const where = `${file}, document ${i + 1}`;
    const { apiVersion, kind } = object || {};
    const validate = ajv.getSchema(definition(apiVersion, kind));
    if (!validate) {
      console.error(`${where}: no definition of apiVersion ${apiVersion}, kind ${kind} in schema.json`);
      bad++;
    } else if (validate(object)) {
      console.log(`${where}: ${apiVersion} ${kind} ${object.metadata && object.metadata.name}: valid`);
    } else {
      const e = validate.errors[0];
      console.error(`${where}: ${apiVersion} ${kind}: ${e.dataPath || "/"} ${e.message}`);
      bad++;
    }
  });
  if (docs.length === 0) {
    console.error(`${file}: no document`);
    bad++;
  }
}
process.exit(bad === 0 ? 0 : 1);
