// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Randomized differential test: seeded random inputs, fed whole and in small
// random pieces, against a small model of the shell's rules. With QOR_CORPUS
// naming a folder, every file in it is checked the same way (the fuzzer's
// corpus, say).
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "run.hpp"

namespace {

// Builds inputs from seeded random words or reads them from a folder, works out the exact output a
// small model of the rules gives, and compares that with what the real program writes. The three
// tests meet in check(), which runs the program and the model on the same bytes and also wants
// status 0 and no error output. The generator and the model share isSpace(), so both agree on the
// six bytes that separate words. Nothing carries over between inputs.
bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What qor must write for input, from the rules alone.
std::string model(std::string_view input) {
  std::string out(expected::banner);
  std::size_t i = 0;
  for (;;) {
    out += expected::prompt;
    while (i < input.size() && isSpace(input[i])) ++i;
    // The newline comes after the whitespace is skipped and before the end test, so empty input
    // still gives the banner, one prompt and a newline. "help\n" gives banner, prompt, newline,
    // help text, prompt, newline.
    out += '\n';
    if (i == input.size()) return out;
    const std::size_t start = i;
    while (i < input.size() && !isSpace(input[i])) ++i;
    const std::string_view word = input.substr(start, i - start);
    // The whole word must match, case and length included. Any other word adds nothing, and the
    // loop goes on to the next prompt.
    if (word == "help") out += expected::help;
    if (word == "version") out += expected::version;
    if (word == "exit") return out;
    if (word == "copyright") out += expected::credits;
  }
}

std::string randomInput(std::mt19937& random) {
  // Order matters: the first three entries are drawn below as keywords to embed, and entry 0
  // replaces most long picks. Entries holding a zero byte need an explicit length, or the string
  // would stop at that byte.
  static const std::vector<std::string> words = {"help",
                                                 "version",
                                                 "copyright",
                                                 "HELP",
                                                 "Help",
                                                 "hElp",
                                                 "VERSION",
                                                 "Copyright",
                                                 "hel",
                                                 "helpme",
                                                 "versio",
                                                 "copyrightx",
                                                 "xhelp",
                                                 "EXIT",
                                                 "Exit",
                                                 "exi",
                                                 "exitt",
                                                 std::string("help\0", 5),
                                                 std::string("\0exit", 5),
                                                 "\xff\xfe",
                                                 "h\xc3\xa9lp",
                                                 "\x80version",
                                                 "copyright\x01",
                                                 std::string(14, 'a'),
                                                 std::string(15, 'b'),
                                                 std::string(16, 'c'),
                                                 "helpxxxxxxxxxxx",
                                                 "versionxxxxxxxxx",
                                                 std::string(15, 'x') + "help",
                                                 std::string(5000, 'L'),
                                                 std::string(70000, 'W')};
  static const char spaces[] = {' ', '\t', '\n', '\v', '\f', '\r'};
  // Any byte but the six whitespace bytes: never a separator.
  auto other = [&] {
    for (;;) {
      const auto c = static_cast<unsigned char>(random() % 256);
      if (!isSpace(c)) return std::string(1, static_cast<char>(c));
    }
  };
  std::string input;
  auto space = [&] {
    const int n = std::uniform_int_distribution<int>(1, 3)(random);
    for (int i = 0; i < n; ++i) input += spaces[random() % sizeof spaces];
  };
  // A quarter of the inputs start with whitespace. With a count of 0 that is all there is, or the
  // input is empty.
  if (random() % 4 == 0) space();
  const int count = std::uniform_int_distribution<int>(0, 40)(random);
  for (int i = 0; i < count; ++i) {
    // Long words and "exit" are rarer, so most runs go on to the end.
    std::size_t pick = random() % words.size();
    if (words[pick].size() > 1000 && random() % 4 != 0) pick = 0;
    if (random() % 8 == 0) {
      // A word of up to 40 such bytes, a keyword perhaps inside it.
      const std::size_t n = 1 + random() % 40;
      for (std::size_t k = 0; k < n; ++k) {
        // Each of the n pieces is one byte or, one time in 16, a whole keyword, so the word can
        // grow past 40 bytes.
        input += random() % 16 == 0 ? words[random() % 3] : other();
      }
    } else {
      input += random() % 60 == 0 ? std::string("exit") : words[pick];
    }
    // Words are always kept apart, but half the time the last one ends at the end of the input
    // with no separator after it.
    if (i + 1 < count || random() % 2 == 0) space();
  }
  return input;
}

std::string printable(std::string_view bytes) {
  std::string out;
  // The unsigned type keeps bytes from 0x80 up from being sign-extended, so 0xff prints as \xff.
  // At most 200 bytes are shown, as a word may have 70000.
  for (unsigned char c : bytes.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void check(std::string_view input, const Options& options) {
  const Result r = runQor(input, options);
  const std::string want = model(input);
  EXPECT_EQ(want.size(), r.out.size()) << printable(input);
  // Compared as a plain truth value, so a mismatch prints the shortened input and not both full
  // outputs.
  EXPECT_TRUE(want == r.out) << "input: " << printable(input);
  EXPECT_EQ(0, r.status) << printable(input);
  EXPECT_EQ("", r.err);
}

TEST(Differential, RandomInputsWhole) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    // A failure names its seed, which is enough to build the same input again with the same
    // standard library.
    SCOPED_TRACE(seed);
    check(randomInput(random), {});
  }
}

TEST(Differential, RandomInputsInSmallPieces) {
  for (unsigned seed = 1001; seed <= 1100; ++seed) {
    std::mt19937 random(seed);
    SCOPED_TRACE(seed);
    Options options;
    // Sizes run from 1 to 9: seed 1001 leaves 2, so its chunk is 3.
    options.chunk = 1 + seed % 9;
    options.seed = seed;
    std::string input = randomInput(random);
    // The cut may split a word or drop an "exit". That does no harm, as the model is given the
    // same shortened input.
    if (input.size() > 3000) input.resize(3000);  // keep piecewise runs quick
    check(input, options);
  }
}

TEST(Differential, Corpus) {
  const char* folder = std::getenv("QOR_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "QOR_CORPUS names no folder";
  DIR* dir = opendir(folder);
  ASSERT_NE(nullptr, dir) << folder;
  int files = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string path = std::string(folder) + "/" + entry->d_name;
    // This also passes over "." and "..", which are directories.
    if (entry->d_type != DT_REG) continue;
    std::ifstream file(path, std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(file), {}};
    SCOPED_TRACE(path);
    check(input, {});
    ++files;
  }
  closedir(dir);
  // A folder without a regular file fails the test, so a wrong path cannot pass with nothing
  // checked.
  EXPECT_GT(files, 0);
}

}  // namespace
