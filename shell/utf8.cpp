// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Cutting UTF-8 where every decoder starts afresh: before a byte that is not
// a continuation byte. A run of continuation bytes with no lead before it is
// a run of stray bytes, each converted on its own, so it may be cut anywhere.
#include "utf8.hpp"

namespace {

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// How many bytes the character that lead begins takes; 1 for ASCII and for
// a byte that begins no character.
std::size_t sequenceLength(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  if (c >= 0xc2 && c <= 0xdf) return 2;
  if (c >= 0xe0 && c <= 0xef) return 3;
  if (c >= 0xf0 && c <= 0xf4) return 4;
  return 1;
}

// Where to end a piece of at most limit bytes of bytes[0, size), limit <
// size: before the character that the limit falls inside.
std::size_t cutBefore(const char* bytes, std::size_t limit) {
  for (std::size_t cut = limit; cut + 3 >= limit && cut > 0; --cut) {
    if (!isContinuation(bytes[cut])) return cut;
  }
  return limit;  // stray continuation bytes
}

// How much of bytes[0, size) is whole: all but a character cut short at the
// end.
std::size_t wholePart(const char* bytes, std::size_t size) {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const char c = bytes[size - back];
    if (!isContinuation(c)) {
      return back < sequenceLength(c) ? size - back : size;
    }
  }
  return size;
}

}  // namespace

bool utf8Split(Utf8Carry& carry, const char* bytes, std::size_t size,
               std::size_t chunk, Utf8Sink sink) {
  std::size_t used = 0;
  if (carry.length > 0) {
    const std::size_t need = sequenceLength(carry.bytes[0]);
    while (carry.length < need && used < size && isContinuation(bytes[used])) {
      carry.bytes[carry.length++] = bytes[used++];
    }
    if (carry.length < need && used == size) return true;
    if (!utf8Finish(carry, sink)) return false;
  }
  while (used < size) {
    std::size_t part = size - used;
    if (part > chunk) {
      part = cutBefore(bytes + used, chunk);
    } else {
      part = wholePart(bytes + used, part);
      if (part < size - used) {
        carry.length = size - used - part;
        for (std::size_t i = 0; i < carry.length; ++i) {
          carry.bytes[i] = bytes[used + part + i];
        }
        if (part == 0) return true;
        return sink(bytes + used, part);
      }
    }
    if (!sink(bytes + used, part)) return false;
    used += part;
  }
  return true;
}

bool utf8Finish(Utf8Carry& carry, Utf8Sink sink) {
  const std::size_t length = carry.length;
  carry.length = 0;
  return length == 0 || sink(carry.bytes, length);
}
