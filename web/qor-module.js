// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// qor's WebAssembly module, base64, for qor.js. Carried in a script, it
// needs no fetch, so that the page runs opened from a file as well as
// served. web/page puts the module in, in place of the empty text below.
// This script comes last; it also says so when qor.js did not run.
'use strict';
window.addEventListener('load', () => {
  if (window.qorStarted) return;
  document.getElementById('intro').hidden = true;
  document.getElementById('status').textContent = 'The page\'s script qor.js could not be loaded.';
});
window.qorModule = '';
