// Pipes: every prompt and answer reaches the other end before the shell waits
// for the next word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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

// Windows pipes of every kind give qor.exe what an ordinary pipe gives it: a
// message longer than one read (ERROR_MORE_DATA), a pipe in no-wait mode that
// is empty at first (ERROR_NO_DATA), and the end of a Windows pipe
// (ERROR_BROKEN_PIPE), which ends the input as "exit" would; and output to a
// pipe in no-wait mode that is full.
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
  } rows[] = {{"anonymous", 1000}, {"anonymous", 70000},   {"byte", 70000},
              {"message", 1000},   {"message", 70000},     {"nowait", 1000},
              {"nowait", 70000},   {"nowait-output", 1000}};
  const std::string in = temporaryName("qor-pipe-in");
  const std::string out = temporaryName("qor-pipe-out");
  for (const auto& row : rows) {
    const std::string input = script(row.size);
    std::ofstream(in, std::ios::binary) << input;
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execUnderLauncher(pipeHelper, {windowsPath(qorProgram), row.mode,
                                     windowsPath(in), windowsPath(out)});
      _exit(127);
    }
    const int status = waitStatus(pid);
    std::ifstream written(out, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(written), {}};
    const Result ordinary = runQor(input);
    EXPECT_EQ(0, status) << row.mode << ", " << row.size;
    EXPECT_EQ(0, ordinary.status);
    EXPECT_TRUE(ordinary.out == got)
        << row.mode << ", " << row.size << ": " << got.size() << " bytes of "
        << ordinary.out.size();
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}

}  // namespace
