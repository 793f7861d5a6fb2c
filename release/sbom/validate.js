// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Validates a CycloneDX 1.6 JSON document against the schema, with the
// CycloneDX library's strict validator (package.json pins it); prints what
// is wrong and exits 1. NODE_PATH names the node_modules folder that
// npm ci made from package-lock.json.
// Usage: NODE_PATH=node_modules node release/sbom/validate.js FILE
'use strict'
const fs = require('node:fs')
const path = require('node:path')
const { Validation } = require('@cyclonedx/cyclonedx-library')

const file = process.argv[2]
// The library names its schema versions by their numbers.
const validator = new Validation.JsonStrictValidator('1.6')
validator.validate(fs.readFileSync(file, 'utf8')).then(
  (errors) => {
    if (errors === null) {
      console.log(`${path.basename(file)}: valid CycloneDX 1.6`)
    } else {
      console.log(`${path.basename(file)}: not valid CycloneDX 1.6:`)
      console.log(JSON.stringify(errors, null, 2))
      process.exitCode = 1
    }
  },
  (error) => {
    console.log(`${path.basename(file)}: cannot be validated: ${error.message}`)
    process.exitCode = 1
  })
