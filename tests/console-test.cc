// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// The Windows console: qor.exe at a real console (Wine's, on a Unix
// terminal), typed at through the console's input and read back from its
// screen, where Windows keeps UTF-16.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run.hpp"

namespace {

struct Screen {
  std::string status;
  std::vector<std::string> lines;  // leading and trailing blanks cut
};

// Runs qor.exe through the console helper on a terminal of its own, typing
// keys ("|" is Enter, "^" is Ctrl-Z); with output a file's path, qor's
// standard output goes to that file, and with "write-only" it is the console
// opened for writing only.
Screen atConsole(const std::string& keys, const std::string& output = "") {
  const std::string name = temporaryName("qor-console");
  std::vector<std::string> args = {windowsPath(qorProgram), keys,
                                   windowsPath(name)};
  if (!output.empty()) {
    args.push_back(output.starts_with("/") ? windowsPath(output) : output);
  }
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execUnderLauncher(consoleHelper, args);
    _exit(127);
  }
  readFor(master, 30000);  // the console's own drawing, until it ends
  close(master);
  waitStatus(pid);
  std::ifstream in(name, std::ios::binary);
  std::string line;
  Screen screen;
  std::getline(in, screen.status);
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos) screen.lines.push_back(line.substr(start));
  }
  std::remove(name.c_str());
  return screen;
}

// The non-blank lines of a text as a console shows them.
std::vector<std::string> shown(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos;
       start = nl + 1) {
    const std::string line(text.substr(start, nl - start));
    const std::size_t from = line.find_first_not_of('\t');
    if (from != std::string::npos) lines.push_back(line.substr(from));
  }
  return lines;
}

// How many lines of the screen show the credited name with a letter beyond
// ASCII; each must show it right.
int namesShownRight(const Screen& screen) {
  int names = 0;
  for (const std::string& line : screen.lines) {
    if (line.starts_with("Zden")) {
      EXPECT_EQ("Zden\u011bk Halvoran", line);
      ++names;
    }
  }
  return names;
}

class Console : public testing::Test {
 protected:
  void SetUp() override {
    if (!windowsTarget) {
      GTEST_SKIP() << "a Windows console exists only for the Windows build";
    }
  }
};

TEST_F(Console, CreditsShowRightWhateverTheCodePage) {
  const Screen screen = atConsole("copyright|exit|");
  EXPECT_EQ("status 0", screen.status);
  std::vector<std::string> want = shown(expected::banner);
  want.push_back(std::string(expected::prompt.substr(1)) + "copyright");
  for (const std::string& line : shown(expected::credits)) {
    want.push_back(line);
  }
  want.push_back(std::string(expected::prompt.substr(1)) + "exit");
  EXPECT_EQ(want, screen.lines);
}

TEST_F(Console, LineThatStartsWithCtrlZEndsTheInput) {
  // Inside a word, Ctrl-Z is an ordinary byte; the console echoes it as ^Z.
  // The line after the one that starts with it is never read.
  const Screen screen = atConsole("a^b version|^|help|");
  EXPECT_EQ("status 0", screen.status);
  const std::string prompt(expected::prompt.substr(1));
  std::vector<std::string> want = shown(expected::banner);
  want.push_back(prompt + "a^Zb version");
  want.push_back(prompt);
  for (const std::string& line : shown(expected::version)) {
    want.push_back(line);
  }
  want.push_back(prompt + "^Z");
  EXPECT_EQ(want, screen.lines);
}

// Console reads take at most 8 KiB, so a long line comes in several; a
// Ctrl-Z that begins one of them, inside the line, is an ordinary byte.
TEST_F(Console, CtrlZInsideALongLineIsAnOrdinaryByte) {
  const std::string next = std::string(expected::prompt) + "\n";
  const std::string want = std::string(expected::banner) + next + next +
                           std::string(expected::help) + next +
                           std::string(expected::version) + next;
  const std::string file = temporaryName("qor-console-out");
  for (const std::size_t at : {8191, 8192}) {
    const Screen screen =
        atConsole(std::string(at, 'a') + "^b help|version|exit|", file);
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ("status 0", screen.status) << "Ctrl-Z at " << at;
    EXPECT_EQ(want, written) << "Ctrl-Z at " << at;
  }
  std::remove(file.c_str());
}

// The console takes UTF-8 a chunk at a time; here the first byte of "ě" is
// the last of a chunk, in the credits after eleven lists of commands.
TEST_F(Console, CharacterAcrossAWriteChunkShowsRight) {
  std::string keys;
  for (int i = 0; i < 11; ++i) keys += "help ";
  keys += "x";
  for (int i = 0; i < 10; ++i) keys += " copyright";
  const Screen screen = atConsole(keys + "|exit|");
  EXPECT_EQ("status 0", screen.status);
  EXPECT_EQ(10, namesShownRight(screen));
}

// A console opened for writing only, which GetConsoleMode cannot ask, is
// still written as a console.
TEST_F(Console, WriteOnlyConsoleShowsTheCreditsRight) {
  const Screen screen = atConsole("copyright|exit|", "write-only");
  EXPECT_EQ("status 0", screen.status);
  EXPECT_EQ(1, namesShownRight(screen));
}

// Typed at a console, written to a file: the file gets the same bytes as
// from a pipe.
TEST_F(Console, OutputToAFileFromConsoleInput) {
  const std::string file = temporaryName("qor-console-out");
  const Screen screen = atConsole("copyright|exit|", file);
  std::ifstream in(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  std::remove(file.c_str());
  EXPECT_EQ("status 0", screen.status);
  const std::string next = std::string(expected::prompt) + "\n";
  EXPECT_EQ(std::string(expected::banner) + next +
                std::string(expected::credits) + next,
            written);
}

}  // namespace
