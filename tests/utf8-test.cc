// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Cutting UTF-8 for the Windows console: pieces fed to the writer one by one
// must convert to what the whole would, lose no byte, and fit its chunk.
#include "../shell/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "run.hpp"

namespace {

// Decodes UTF-8 as converters do, each ill-formed part (the longest start of
// a sequence that could still have been valid, or one byte) becoming one
// U+FFFD.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xbf;
    char32_t cp = 0;
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    }
    if (c >= 0xc2 && c <= 0xdf) {
      need = 1;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      need = 2;
      cp = c & 0x0f;
      if (c == 0xe0) lo = 0xa0;
      if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      need = 3;
      cp = c & 0x07;
      if (c == 0xf0) lo = 0x90;
      if (c == 0xf4) hi = 0x8f;
    } else {
      out += U'\ufffd';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    std::size_t got = 0;
    for (; got < need && j < s.size(); ++got, ++j) {
      const auto b = static_cast<unsigned char>(s[j]);
      if (b < lo || b > hi) break;
      cp = cp << 6 | (b & 0x3f);
      lo = 0x80;
      hi = 0xbf;
    }
    out += got == need ? cp : U'\ufffd';
    i = j;
  }
  return out;
}

std::vector<std::string> pieces;

bool collect(const char* bytes, std::size_t size) {
  pieces.emplace_back(bytes, size);
  return true;
}

bool refuse(const char* /*bytes*/, std::size_t /*size*/) { return false; }

struct Text {
  const char* name;
  std::string bytes;
};

const std::string edge(4093, 'a');  // a character across a 4096-byte chunk

const std::vector<Text> texts = {
    {"credits", std::string(expected::credits)},
    {"three and four bytes", "a\u20acb\U0001F600c\u20ac\U0001F600"},
    {"the last plane", "a\U00100000b\U0010FFFF"},
    {"a lead whose next byte is no continuation", "\xe2x\xc4\x9b"},
    {"lone continuation bytes", "a\x80z \x80\x80\x80\x80\x80x \xbf"},
    {"invalid lead bytes", "a\xff z\xc0\x80z \xf5\x80\x80\x80 \xf8"},
    {"sequences cut short", "\xe2\x82x \xf0\x9f\x98y \xc3"},
    {"surrogate and overlong", "\xed\xa0\x80 \xe0\x80\x80 \xf0\x80\x80\x80"},
    {"two bytes at the chunk edge", edge + "\xc4\x9bx\xc4\x9b"},
    {"three bytes at the chunk edge", edge + "b\xe2\x82\xac" + "c"},
    {"four bytes at the chunk edge", edge + "\xf0\x9f\x98\x80" + "d"},
    {"stray bytes at the chunk edge", edge + "\x80\x80\x80\x80\x80\x80"},
};

// Feeds text in writes that end at the given offsets; the pieces collected
// must join to text, fit chunk and convert as text does.
void check(const Text& t, std::size_t chunk,
           const std::vector<std::size_t>& cuts) {
  pieces.clear();
  Utf8Carry carry{};
  // Each write is copied into a string of its own, so that the splitter
  // cannot see past its end what comes next.
  std::size_t from = 0;
  for (std::size_t to : cuts) {
    const std::string write = t.bytes.substr(from, to - from);
    ASSERT_TRUE(utf8Split(carry, write.data(), write.size(), chunk, collect));
    from = to;
  }
  const std::string last = t.bytes.substr(from);
  ASSERT_TRUE(utf8Split(carry, last.data(), last.size(), chunk, collect));
  ASSERT_TRUE(utf8Finish(carry, collect));
  std::string joined;
  std::u32string converted;
  for (const std::string& piece : pieces) {
    ASSERT_FALSE(piece.empty());
    ASSERT_LE(piece.size(), chunk);
    joined += piece;
    converted += decode(piece);
  }
  ASSERT_EQ(t.bytes, joined);
  ASSERT_TRUE(decode(t.bytes) == converted);
}

TEST(Utf8, PiecesConvertAsTheWholeDoesAtEveryCut) {
  for (const Text& t : texts) {
    const std::size_t size = t.bytes.size();
    const std::size_t first = size > 4096 ? 4085 : 0;  // near the edge
    for (std::size_t chunk :
         {std::size_t{4}, std::size_t{5}, std::size_t{4096}}) {
      for (std::size_t cut = first; cut <= size; ++cut) {
        SCOPED_TRACE(std::string(t.name) + ", chunk " + std::to_string(chunk) +
                     ", cut at " + std::to_string(cut));
        check(t, chunk, {cut});
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(Utf8, PiecesConvertAsTheWholeDoesFedByteByByte) {
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < t.bytes.size(); ++i) cuts.push_back(i);
    check(t, 4096, cuts);
    if (HasFatalFailure()) return;
  }
}

// A write that ends with a whole character is handed on whole at once: a
// prompt reaches the console before the shell waits for its answer.
TEST(Utf8, AWholeEndIsNotHeldBack) {
  for (const std::string text : {" _>>", "a\u20ac", "\U0001F600", "\xc4\x9b"}) {
    pieces.clear();
    Utf8Carry carry{};
    ASSERT_TRUE(utf8Split(carry, text.data(), text.size(), 4096, collect));
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(text, joined);
    EXPECT_EQ(0U, carry.length) << text;
  }
}

TEST(Utf8, AFailedWriteIsReported) {
  Utf8Carry carry{};
  EXPECT_FALSE(utf8Split(carry, "abc", 3, 4096, refuse));
  EXPECT_TRUE(utf8Split(carry, "a\xc4", 2, 4096, collect));
  EXPECT_FALSE(utf8Finish(carry, refuse));  // the held start of a character
}

}  // namespace
