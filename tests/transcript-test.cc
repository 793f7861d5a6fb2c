// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Transcripts: input bytes in, exact standard output, exit status and an empty
// standard error out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run.hpp"

namespace {

using namespace std::string_literals;

const std::string P{expected::prompt};
const std::string H{expected::help};
const std::string V{expected::version};
const std::string C{expected::credits};

struct Transcript {
  std::string name;
  std::string input;
  std::string output;  // everything after the banner
  int status = 0;
  std::vector<std::string> args = {};
};

void PrintTo(const Transcript& t, std::ostream* os) { *os << t.name; }

// The prompt and line feed that answer one word, or end of input.
const std::string next = P + "\n";

// Unknown words enough that the line feed after a prompt is the byte that
// finds the 64 KiB output buffer full. The first read flushed the banner and
// the first prompt; a few answers of "version" then put a line feed there
// exactly.
Transcript lineFeedIntoAFullBuffer() {
  const std::size_t buffer = 65536;
  Transcript t{"LineFeedIntoAFullOutputBuffer", "", ""};
  std::size_t filled = 0;
  for (; (buffer - filled) % next.size() != 0;
       filled += next.size() + V.size()) {
    t.input += "version ";
    t.output += next + V;
  }
  for (; filled <= buffer; filled += next.size()) {
    t.input += "x ";
    t.output += next;
  }
  t.output += next;
  return t;
}

const std::vector<Transcript> transcripts = {
    {"EmptyInputEndsAsExitDoes", "", next},
    {"HelpListsTheCommands", "help\n", next + H + next},
    {"VersionWritesItsFourLines", "version\n", next + V + next},
    {"CopyrightWritesTheCredits", "copyright\n", next + C + next},
    {"ExitWritesOnlyItsLineFeed", "exit\n", next},
    {"UnknownWordIsIgnored", "foo\n", next + next},
    {"KeywordsAreCaseSensitive", "HELP\nHelp\nhelP\nVersion\nEXIT\n",
     next + next + next + next + next + next},
    {"PrefixesAndExtensionsAreNoKeywords", "hel helpme versio copyrightx exi\n",
     next + next + next + next + next + next},
    {"TwoWordsOnOneLineAreAnsweredInOrder", "help version\n",
     next + H + next + V + next},
    {"VersionThenExitOnOneLine", "version exit\n", next + V + next},
    {"WordsAfterExitAreNeverRead", "exit help version\n", next},
    {"SpacesAndTabsAroundAWordDoNotMatter", " \t version\t \n",
     next + V + next},
    {"EmptyLinesGiveNoPrompt", "\n\n  \n\t\nversion\n\n", next + V + next},
    {"AllSixWhitespaceBytesSeparateWords", "help\t\n\v\f\r version\r\n",
     next + H + next + V + next},
    {"CarriageReturnLineEndings", "version\r\nexit\r\n", next + V + next},
    {"WordAtEndOfInputIsAnswered", "version", next + V + next},
    {"ExitAtEndOfInput", "exit", next},
    {"WordOfFifteenBytesIsOneWord", "copyrightxxxxxx version",
     next + next + V + next},
    {"WordOfSixteenBytesIsOneWord", "helpxxxxxxxxxxxx version",
     next + next + V + next},
    {"LongWordIsNeverSplit",
     std::string(15, 'x') + "help " + std::string(16, 'y') + "version\n",
     next + next + next},
    {"HugeWordIsOneIgnoredWord", std::string(300000, 'a') + "version exit",
     next + next},
    {"HugeWordThenKeyword", std::string(200001, 'z') + "\nversion",
     next + next + V + next},
    {"WordWithNulIsNoKeyword", "help\0 \0help v\0ersion exit"s,
     next + next + next + next},
    {"CtrlZInAPipeIsAnOrdinaryByte", "\x1a help\x1a \x1a\x1a\nversion",
     next + next + next + next + V + next},
    {"NonUtf8BytesAreJustBytes", "\xffhelp help\xc3 \xc3\xa9 help",
     next + next + next + next + H + next},
    lineFeedIntoAFullBuffer(),
    {"ArgumentsAreIgnored",
     "version\n",
     next + V + next,
     0,
     {"help", "--version", "-h"}},
};

// Every byte but the six whitespace bytes is part of a word, NUL, Ctrl-Z,
// the bytes next to the whitespace ones and those with the high bit set
// among them: for each, words that hold it at every position from the first
// to the 25th byte, so that it is met both inside the steps of the word scan
// and at the last ones, and keywords that it touches. One row for each
// sixteen byte values.
std::vector<Transcript> everyWordByte() {
  std::vector<Transcript> rows;
  for (int high = 0; high < 16; ++high) {
    std::string input;
    std::string output;
    for (int low = 0; low < 16; ++low) {
      const char byte = static_cast<char>(high * 16 + low);
      if (std::string_view(" \t\n\v\f\r").find(byte) != std::string::npos) {
        continue;
      }
      for (std::size_t at = 0; at < 25; ++at) {
        std::string word(25, 'a');
        word[at] = byte;
        input += word + " ";
        output += next;
      }
      input += "help" + std::string(1, byte) + "\n" + std::string(1, byte) +
               "version " + std::string(1, byte) + " version ";
      output += next + next + next + next + V;
    }
    output += next;  // the end of the input
    char name[16];
    std::snprintf(name, sizeof name, "Bytes%02XTo%02X", high * 16,
                  high * 16 + 15);
    rows.push_back({name, input, output});
  }
  return rows;
}

class Transcripts : public testing::TestWithParam<Transcript> {};

TEST_P(Transcripts, ExactOutputAndStatus) {
  const Transcript& t = GetParam();
  Options options;
  options.args = t.args;
  const Result r = runQor(t.input, options);
  EXPECT_EQ(std::string(expected::banner) + t.output, r.out);
  EXPECT_EQ(t.status, r.status);
  EXPECT_EQ("", r.err);
}

INSTANTIATE_TEST_SUITE_P(Shell, Transcripts, testing::ValuesIn(transcripts),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(WordBytes, Transcripts,
                         testing::ValuesIn(everyWordByte()),
                         [](const auto& info) { return info.param.name; });

// Every writer writes the same bytes each time it is called.
TEST(Texts, RepeatedAnswersAreIdentical) {
  std::string input;
  std::string want(expected::banner);
  for (int i = 0; i < 3; ++i) {
    input += "help version copyright ";
    want += next + H + next + V + next + C;
  }
  want += next;
  const Result r = runQor(input);
  EXPECT_EQ(want, r.out);
  EXPECT_EQ(0, r.status);
}

// The texts' shapes as the program writes them, read off its own output
// rather than the expected texts: line counts, leading tabs, and no blank
// line after the list of commands or the credits.
TEST(Texts, LineShapes) {
  auto lines = [](std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl;
         (nl = text.find('\n', start)) != std::string_view::npos;
         start = nl + 1) {
      out.emplace_back(text.substr(start, nl - start));
    }
    return out;
  };
  auto tabs = [](const std::string& line) {
    return line.find_first_not_of('\t');
  };
  const Result r = runQor("help version copyright exit");
  ASSERT_EQ(0, r.status);
  // Banner, then each answer, each ended by the next prompt and its line feed.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = r.out.find(next, start)) != std::string::npos;
       start = at + next.size()) {
    parts.push_back(r.out.substr(start, at - start));
  }
  ASSERT_EQ(4u, parts.size());
  EXPECT_EQ(r.out.size(), start);  // exit: only the line feed

  const auto banner = lines(parts[0]);
  ASSERT_EQ(5u, banner.size());
  EXPECT_EQ(3u, tabs(banner[0]));
  EXPECT_EQ("", banner[4]);

  const auto help = lines(parts[1]);
  ASSERT_EQ(5u, help.size());
  EXPECT_EQ(0u, tabs(help[0]));
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(1u, tabs(help[i])) << i;
  EXPECT_TRUE(help[4].starts_with("\tcopyright"));

  EXPECT_EQ(4u, lines(parts[2]).size());

  const auto credits = lines(parts[3]);
  ASSERT_EQ(11u, credits.size());
  EXPECT_EQ("", credits[0]);
  for (std::size_t i : {2u, 4u}) EXPECT_EQ(1u, tabs(credits[i])) << i;
  for (std::size_t i : {3u, 5u, 6u, 7u, 8u, 9u, 10u}) {
    EXPECT_EQ(2u, tabs(credits[i])) << i;
    EXPECT_GT(credits[i].size(), 2u) << i;  // a name follows the tabs
  }
}

}  // namespace
