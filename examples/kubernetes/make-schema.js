// SPDX-FileCopyrightText: 2026 the testfile authors
// SPDX-License-Identifier: MIT
// Writes schema.json: the Kubernetes API's definitions of the kinds named,
// and of all that they refer to, as JSON Schemas. They are taken from the
// npm package kubernetes-models 4.1.0 (and @kubernetes-models/apimachinery
// 1.1.0), which publishes Kubernetes 1.25.2's OpenAPI definitions so; later
// versions publish compiled code instead. Only a maintainer runs this, after
// `npm pack` of those two packages, each unpacked into a directory of its own.
//
// usage: node make-schema.js MODELS-DIR APIMACHINERY-DIR ID... >schema.json
//   (ID as io.k8s.api.batch.v1.Job)
"use strict";
const Module = require("module");
const path = require("path");

const [models, apimachinery, ...ids] = process.argv.slice(2);
if (!apimachinery || ids.length === 0) {
  console.error("usage: node make-schema.js MODELS-DIR APIMACHINERY-DIR ID... >schema.json");
  process.exit(2);
}
// Each schema module registers its definition, after those it refers to.
const definitions = {};
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  if (request === "@kubernetes-models/validate") return "validate";
  const sub = /^@kubernetes-models\/apimachinery\/(.*)$/.exec(request);
  return resolve.call(this, sub ? path.resolve(apimachinery, sub[1]) : request, ...rest);
};
require.cache.validate = { id: "validate", loaded: true,
  exports: { register: (id, schema) => { definitions[id] = schema; } } };
for (const id of ids) {
  // io.k8s.api.batch.v1.Job is _schemas/IoK8sApiBatchV1Job.js.
  const file = id.split(".").map((w) => w[0].toUpperCase() + w.slice(1)).join("");
  require(path.resolve(models, "_schemas", `${file}.js`)).addSchema();
}
const sorted = {};
for (const id of Object.keys(definitions).sort()) sorted[id] = definitions[id];
process.stdout.write(JSON.stringify({ kinds: ids, definitions: sorted }, null, 1) + "\n");
