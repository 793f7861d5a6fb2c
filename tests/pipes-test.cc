// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Pipes: every prompt and answer reaches the other end before the shell waits
// for the next word.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "run.hpp"

namespace {

const std::string P{expected::prompt};

TEST(Pipes, EachAnswerArrivesBeforeTheNextWordIsSent) {
  Session s = startQor();
  EXPECT_EQ(std::string(expected::banner) + P, readUntil(s.out, P));
  const struct {
    const char* word;
    std::string answer;
  } steps[] = {{"version\n", "\n" + std::string(expected::version)},
               {"nothing\n", "\n"},
               {"help\n", "\n" + std::string(expected::help)},
               {"copyright\n", "\n" + std::string(expected::credits)}};
  for (const auto& step : steps) {
    sendAll(s.in, step.word);
    EXPECT_EQ(step.answer + P, readUntil(s.out, P)) << step.word;
  }
  sendAll(s.in, "exit\n");
  EXPECT_EQ("\n", readFor(s.out, patienceMs));  // until the pipe closes
  EXPECT_EQ(0, finishSession(s));
}

TEST(Pipes, AWordSplitAcrossWritesIsOneWord) {
  Session s = startQor();
  readUntil(s.out, P);
  sendAll(s.in, "ver");
  EXPECT_EQ("", readFor(s.out, 100));
  sendAll(s.in, "sion");
  EXPECT_EQ("", readFor(s.out, 100));  // the word may go on
  sendAll(s.in, " ");
  EXPECT_EQ("\n" + std::string(expected::version) + P, readUntil(s.out, P));
  EXPECT_EQ(0, finishSession(s));
}

TEST(Pipes, StoppedAndContinuedShellCarriesOn) {
  Session s = startQor();
  readUntil(s.out, P);
  kill(s.pid, SIGSTOP);
  sendAll(s.in, "version\n");
  kill(s.pid, SIGCONT);
  EXPECT_EQ("\n" + std::string(expected::version) + P, readUntil(s.out, P));
  EXPECT_EQ(0, finishSession(s));
}

// Output is flushed when a read may wait, not once per prompt: a script of
// 100,000 words costs a handful of writes, not one a word.
TEST(Pipes, ScriptIsWrittenInLargeBlocks) {
  if (windowsTarget) GTEST_SKIP() << "counts Linux system calls";
  if (const char* why = straceMissing()) GTEST_SKIP() << why;
  std::string input;
  for (int i = 0; i < 100000; ++i)
    input += i % 1000 == 0 ? "version\n" : "foo ";
  const std::string script = temporaryName("qor-script");
  const std::string log = temporaryName("qor-script-log");
  std::ofstream(script) << input;
  // LeakSanitizer, in a sanitizer build, cannot work under strace.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 strace -qq -e "
      "trace=read,write -o " +
      log + " " + qorCommand() + " < " + script + " > /dev/null";
  const int status = std::system(command.c_str());
  std::remove(script.c_str());
  ASSERT_EQ(0, status);
  std::ifstream trace(log);
  int reads = 0;
  int writes = 0;
  for (std::string line; std::getline(trace, line);) {
    reads += line.starts_with("read(0,") ? 1 : 0;
    writes += line.starts_with("write(1,") ? 1 : 0;
  }
  // About 400 KiB in and 600 KiB out, in blocks of 64 KiB.
  std::remove(log.c_str());
  EXPECT_LE(reads, 10);
  EXPECT_LE(writes, 40);
  EXPECT_GE(writes, 1);
}

// Starts the pipe helper on qor.exe, in a process group of its own.
pid_t startPipeHelper(const char* mode, const std::string& in,
                      const std::string& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execUnderLauncher(pipeHelper, {windowsPath(qorProgram), mode,
                                   windowsPath(in), windowsPath(out)});
    _exit(127);
  }
  return pid;
}

// The process named name in process group group, or -1.
pid_t findProcess(std::string_view name, pid_t group) {
  DIR* proc = opendir("/proc");
  pid_t found = -1;
  while (const dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    pid_t pgrp = 0;
    rest >> state >> parent >> pgrp;
    if (line.substr(open + 1, close - open - 1) == name && pgrp == group) {
      found = static_cast<pid_t>(std::stoi(entry->d_name));
      break;
    }
  }
  if (proc != nullptr) closedir(proc);
  return found;
}

// Windows pipes of every kind give qor.exe what an ordinary pipe gives it: a
// message longer than one read (ERROR_MORE_DATA), an empty message, which is
// no end of the input, a pipe in no-wait mode that is empty at first
// (ERROR_NO_DATA) and waited on without spinning, and the end of a Windows
// pipe, its writer closing it (ERROR_BROKEN_PIPE) or ending the session
// (ERROR_PIPE_NOT_CONNECTED), which ends the input as "exit" would; and
// output to a pipe in no-wait mode that is full.
TEST(WindowsPipes, SameAnswersAsAnOrdinaryPipe) {
  if (!windowsTarget) GTEST_SKIP() << "Windows pipes exist only for Windows";
  auto script = [](std::size_t size) {
    std::string s;
    while (s.size() < size) s += "help version x copyright ";
    return s.substr(0, size - 1) + "\n";
  };
  const struct {
    const char* mode;
    std::size_t size;
  } rows[] = {
      {"anonymous", 1000},  {"anonymous", 70000}, {"byte", 70000},
      {"message", 1000},    {"message", 70000},   {"message-empty", 1000},
      {"byte-empty", 1000}, {"disconnect", 1000}, {"disconnect", 70000},
      {"nowait", 1000},     {"nowait", 70000},    {"nowait-output", 1000}};
  const std::string in = temporaryName("qor-pipe-in");
  const std::string out = temporaryName("qor-pipe-out");
  for (const auto& row : rows) {
    const std::string input = script(row.size);
    std::ofstream(in, std::ios::binary) << input;
    const pid_t pid = startPipeHelper(row.mode, in, out);
    const int status = waitStatus(pid);
    std::ifstream written(out, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(written), {}};
    const Result ordinary = runQor(input);
    EXPECT_EQ(0, status) << row.mode << ", " << row.size
                         << (status == 213 ? ": qor spun while it waited" : "");
    EXPECT_EQ(0, ordinary.status);
    EXPECT_TRUE(ordinary.out == got)
        << row.mode << ", " << row.size << ": " << got.size() << " bytes of "
        << ordinary.out.size();
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}

// The system calls, reads and writes, that a process has made so far.
long systemCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  long calls = 0;
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "syscr:" || key == "syscw:") calls += value;
  }
  return calls;
}

// qor.exe waiting on an empty pipe in no-wait mode sleeps between looks,
// longer each time: in a second it uses a small part of that on the
// processor, and looks a few dozen times. Wine runs it as a Unix process of
// its own, whose processor time Linux tells; each look is a request to
// Wine's server, whose cost lands there, but whose reads and writes on the
// request pipe Linux counts for qor.exe.
TEST(WindowsPipes, EmptyNoWaitPipeIsWaitedOnWithoutSpinning) {
  if (!windowsTarget) GTEST_SKIP() << "Windows pipes exist only for Windows";
  const std::string in = temporaryName("qor-idle-in");
  const std::string out = temporaryName("qor-idle-out");
  std::ofstream(in, std::ios::binary) << "version exit\n";
  const pid_t helper = startPipeHelper("nowait-idle", in, out);
  pid_t qor = -1;
  for (int i = 0; i < 1000 && qor < 0; ++i) {
    usleep(10000);
    qor = findProcess("qor.exe", helper);
  }
  // Until it has started and waits: Wine's start-up reads many files, and
  // on a busy machine it outlasts any fixed pause. A qor that spins never
  // gets this quiet, and the second below then counts its spinning.
  for (int i = 0; i < 20; ++i) {
    const long start = systemCalls(qor);
    usleep(200000);
    if (systemCalls(qor) - start < 40) break;
  }
  const double before = processorSeconds(qor);
  const long callsBefore = systemCalls(qor);
  usleep(1000000);
  const double used = processorSeconds(qor) - before;
  const long calls = systemCalls(qor) - callsBefore;
  const int status = waitStatus(helper);
  std::ifstream written(out, std::ios::binary);
  const std::string got{std::istreambuf_iterator<char>(written), {}};
  std::remove(in.c_str());
  std::remove(out.c_str());
  ASSERT_GT(qor, 0) << "qor.exe was not seen running";
  EXPECT_EQ(0, status);
  EXPECT_EQ(runQor("version exit\n").out, got);
  EXPECT_LT(used, 0.25) << "seconds on the processor while it waited";
  EXPECT_LT(calls, 400) << "reads and writes in a second while it waited";
}

}  // namespace
