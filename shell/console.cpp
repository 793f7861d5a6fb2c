// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Console input and output: large buffers over the system's read and write
// calls, and the word reader. The same on every system; system.hpp holds what
// differs.
#include "console.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "system.hpp"

namespace {

// Big enough that a piped script costs one read per 64 KiB of input and one
// write per 64 KiB of output.
constexpr std::size_t bufferSize = 65536;

// The input is followed by two sentinels, a space that stops every word scan
// inside the buffer and a letter that stops every whitespace skip; a word,
// which starts inside the input, is copied out maxWord bytes from its start.
constexpr std::size_t spare = maxWord + 1;
// Aligned to the largest block of a disk, so that input opened for direct
// I/O (O_DIRECT), which is read only into aligned memory, can be read too.
alignas(4096) char inBuf[bufferSize + spare];
std::size_t inPos;
std::size_t inLen;
bool inputEnded;  // end of input or a read error: no more reads
bool readFailed;

char outBuf[bufferSize];
std::size_t outLen;
bool outputFailed;  // a write failed: nothing more is written or read

// Writes out the buffered output; after a failure, output is dropped.
void flush() {
  std::size_t done = 0;
  while (done < outLen && !outputFailed) {
    const std::ptrdiff_t n = systemWrite(outBuf + done, outLen - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      outputFailed = true;
    }
  }
  outLen = 0;
}

// Replaces the consumed input buffer with the next block of input. Flushes
// first, because the read may wait for the user to answer the prompt.
bool refill() {
  flush();
  inPos = inLen = 0;
  if (inputEnded || outputFailed) return false;
  const std::ptrdiff_t n = systemRead(inBuf, bufferSize);
  inLen = n > 0 ? static_cast<std::size_t>(n) : 0;
  inBuf[inLen] = ' ';
  inBuf[inLen + 1] = 'x';
  if (n <= 0) {
    readFailed = n < 0;
    inputEnded = true;
  }
  return n > 0;
}

// Space, tab, line feed, vertical tab, form feed and carriage return, as
// bits of one word: a test costs a compare and a bit test.
constexpr std::uint64_t spaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' |
                                 1ULL << '\v' | 1ULL << '\f' | 1ULL << '\r';

bool isSpace(unsigned char c) { return c < 64 && (spaces >> c & 1) != 0; }

// Returns the length of the run of non-whitespace bytes that starts at p. The
// sentinel after the input ends every run. Written as a loop that steps, then
// tests, so that the compiler makes each byte of a word one jump back rather
// than a jump out and a jump back (bench/README.md has what that gains).
std::size_t wordSpan(const char* p) {
  if (isSpace(static_cast<unsigned char>(*p))) return 0;
  const char* q = p;
  do {
    ++q;
  } while (!isSpace(static_cast<unsigned char>(*q)));
  return static_cast<std::size_t>(q - p);
}

}  // namespace

void writeBytes(const char* bytes, std::size_t count) {
  // A prompt's few bytes are stored one by one, which costs less than a call
  // to copy them; a long text is copied.
  if (count <= 8 && count <= bufferSize - outLen) {
    for (std::size_t i = 0; i < count; ++i) outBuf[outLen + i] = bytes[i];
    outLen += count;
    return;
  }
  while (count > bufferSize - outLen) {
    const std::size_t part = bufferSize - outLen;
    std::memcpy(outBuf + outLen, bytes, part);
    outLen = bufferSize;
    bytes += part;
    count -= part;
    flush();
  }
  std::memcpy(outBuf + outLen, bytes, count);
  outLen += count;
}

void writeChar(char c) {
  if (outLen == bufferSize) flush();
  outBuf[outLen++] = c;
}

std::size_t readWord(char (&word)[maxWord + 1]) {
  // A shell whose output is gone stops reading at once.
  if (outputFailed) return 0;
  for (;;) {
    while (isSpace(static_cast<unsigned char>(inBuf[inPos]))) ++inPos;
    if (inPos < inLen) break;
    if (!refill()) return 0;
  }
  // The whole word is consumed, however long; only what fits is kept. Most
  // words lie whole in the buffer: a fixed-size copy of as much as fits costs
  // less than one of the word's own length, and the buffer's spare bytes at
  // its end keep it inside.
  std::size_t length = wordSpan(inBuf + inPos);
  std::memcpy(word, inBuf + inPos, maxWord);
  inPos += length;
  while (inPos == inLen) {
    if (!refill()) {
      // A read that failed cut the word short: what came of it is no command.
      if (readFailed) return 0;
      break;
    }
    const std::size_t n = wordSpan(inBuf);
    if (length < maxWord) {
      std::memcpy(word + length, inBuf, std::min(n, maxWord - length));
    }
    // Counted no further than one past what is kept, so that no word is long
    // enough to wrap the count round to a keyword's length or to nothing.
    length = std::min(length + n, maxWord + 1);
    inPos = n;
  }
  word[std::min(length, maxWord)] = '\0';
  return length;
}

int finish() {
  flush();
  if (!outputFailed && !systemFinish()) outputFailed = true;
  // What was read ahead of the last word belongs to whoever reads next.
  if (inLen > inPos) systemUnread(inLen - inPos);
  return readFailed || outputFailed ? 1 : 0;
}
