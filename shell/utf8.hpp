// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Cutting UTF-8 into pieces for a writer that converts each piece on its own
// (the Windows console, which takes UTF-16): a piece never ends inside a
// character, so converting the pieces one by one gives what converting the
// whole would.
#ifndef QOR_UTF8_HPP
#define QOR_UTF8_HPP

#include <cstddef>

// The start of a character that one call ended in the middle of, held for
// the next.
struct Utf8Carry {
  char bytes[4];
  std::size_t length;
};

// Receives one piece; false when it could not be written.
using Utf8Sink = bool (*)(const char* bytes, std::size_t size);

// Hands bytes[0, size) to sink in pieces of at most chunk bytes (4 at
// least), each cut only before a byte that starts a character or stands
// alone. A character that size cuts short waits in carry for the rest of it.
// Returns false as soon as sink does.
bool utf8Split(Utf8Carry& carry, const char* bytes, std::size_t size,
               std::size_t chunk, Utf8Sink sink);

// Hands sink what carry still holds, a character that never got its end.
bool utf8Finish(Utf8Carry& carry, Utf8Sink sink);

#endif
