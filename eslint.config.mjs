// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// ESLint's recommended rules for the project's JavaScript, each file with
// the globals of where it runs: the page's script in a browser, beside
// xterm.js; the tools under Node; the page's test under Node, with the
// functions it hands to the browser.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["node_modules/", "build*/", "ci-outputs/"] },
  js.configs.recommended,
  {
    files: ["web/qor.js", "web/qor-module.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.browser, Terminal: "readonly" },
    },
  },
  {
    files: ["release/sbom/validate.js"],
    languageOptions: { sourceType: "commonjs", globals: globals.node },
  },
  {
    files: ["scripts/run-wasi.mjs"],
    languageOptions: { globals: globals.node },
  },
  {
    files: ["web/test/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
