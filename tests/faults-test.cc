// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Faults: failed output, failed input, non-blocking descriptors, and handing
// unread input on to the next reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run.hpp"

namespace {

const std::string P{expected::prompt};
const std::string next = P + "\n";

// A script of lines "help version x copyright", times over, with what qor
// must write for it.
struct Script {
  std::string input;
  std::string want;
};

Script script(int times) {
  Script s{"", std::string(expected::banner)};
  for (int i = 0; i < times; ++i) {
    s.input += "help version x copyright\n";
    s.want += next + std::string(expected::help) + next +
              std::string(expected::version) + next + next +
              std::string(expected::credits);
  }
  s.want += next;
  return s;
}

// A temporary file holding the given bytes, open for reading at offset 0.
struct InputFile {
  explicit InputFile(std::string_view bytes) {
    const std::string name = temporaryName("qor-input");
    fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
    std::remove(name.c_str());
    sendAll(fd, bytes);
    lseek(fd, 0, SEEK_SET);
  }
  ~InputFile() { close(fd); }
  std::string rest() const {
    std::string out;
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
    return out;
  }
  int fd = -1;
};

// Whether qor is a 32-bit program (read off its ELF class), as a wasm32
// module is.
bool program32Bit() {
  if (webAssemblyProgram()) return true;  // wasm32: 32-bit sizes and pointers
  char ident[5] = {};
  std::ifstream(qorProgram, std::ios::binary).read(ident, sizeof ident);
  return ident[4] == 1;
}

// A wrapper that starts qor under strace, which writes the system calls
// named to the file output.
std::vector<std::string> tracing(const std::string& output,
                                 const std::string& calls) {
  // LeakSanitizer, in a sanitizer build, cannot work under strace.
  return {"env",
          "ASAN_OPTIONS=detect_leaks=0",
          "strace",
          "-qq",
          "-o",
          output,
          "-etrace=" + calls};
}

// A wrapper that starts qor under strace, which makes the system calls named
// fail as how says (strace's -e inject); -P options may follow.
std::vector<std::string> failingCalls(const std::string& calls,
                                      const std::string& how) {
  std::vector<std::string> wrapper = tracing("/dev/null", calls);
  wrapper.push_back("-einject=" + calls + ":" + how);
  return wrapper;
}

// Devices as standard output: the null device takes everything (on Windows
// it is a character device but no console), and the whole script is read;
// a full device fails the first write, status 1, and no input is read.
TEST(Output, DevicesAsStandardOutput) {
  const std::string script = "help version copyright help\n";
  const struct {
    const char* device;
    int status;
    off_t read;
  } cases[] = {{"/dev/null", 0, static_cast<off_t>(script.size())},
               {"/dev/full", 1, 0}};
  for (const auto& c : cases) {
    InputFile input(script);
    Options options;
    options.stdinFd = input.fd;
    options.stdoutFd = open(c.device, O_WRONLY | O_CLOEXEC);
    ASSERT_GE(options.stdoutFd, 0) << c.device;
    const Result r = runQor("", options);
    close(options.stdoutFd);
    EXPECT_EQ(c.status, r.status) << c.device;
    EXPECT_EQ("", r.err) << c.device;
    EXPECT_EQ(c.read, lseek(input.fd, 0, SEEK_CUR)) << c.device;
  }
}

// A pipe whose reader has gone: with SIGPIPE ignored the write fails with
// EPIPE, and the shell ends with status 1.
TEST(Output, ClosedPipeWithSigpipeIgnored) {
  int out[2];
  ASSERT_EQ(0, pipe2(out, O_CLOEXEC));
  close(out[0]);
  Options options;
  options.stdoutFd = out[1];
  options.ignoreSigpipe = true;
  const Result r = runQor("help\n", options);
  close(out[1]);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.err);
}

TEST(Output, ClosedPipeEndsTheShellBySigpipe) {
  if (windowsTarget) GTEST_SKIP() << "a Windows program gets no SIGPIPE";
  if (webAssemblyProgram())
    GTEST_SKIP() << "WASI has no signals: the write fails, as with SIGPIPE "
                    "ignored";
  int out[2];
  ASSERT_EQ(0, pipe2(out, O_CLOEXEC));
  close(out[0]);
  Options options;
  options.stdoutFd = out[1];
  const Result r = runQor("help\n", options);
  close(out[1]);
  EXPECT_EQ(128 + SIGPIPE, r.status);
  EXPECT_EQ("", r.err);
}

TEST(Output, ReaderThatGoesAwayMidwayStopsTheShell) {
  Options options;
  options.ignoreSigpipe = true;
  Session s = startQor(options);
  EXPECT_EQ(std::string(expected::banner) + P, readUntil(s.out, P));
  close(s.out);
  s.out = -1;
  sendAll(s.in, "help\n");
  EXPECT_EQ(1, finishSession(s));
}

// Once its output has failed the shell reads no more: the rest of a script
// stays in the file, however much of it there is.
TEST(Output, ShellWhoseOutputIsGoneStopsReading) {
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "help ";
  InputFile input(script + "exit tail");
  Options options;
  options.stdinFd = input.fd;
  options.ignoreSigpipe = true;
  Session s = startQor(options);
  EXPECT_EQ(std::string(expected::banner) + P, readUntil(s.out, P));
  close(s.out);  // its answers fill more than the pipe holds
  s.out = -1;
  EXPECT_EQ(1, finishSession(s));
  EXPECT_GT(input.rest().size(), std::string(" tail").size());
}

// A packet or datagram socket takes each write as one message, and none
// longer than its send buffer (EMSGSIZE): the output goes in smaller
// pieces and none of it is lost. Only when a single byte is too long, which
// strace makes every write say, does the shell end with status 1.
TEST(Output, MessageSocketTakesSmallerPieces) {
  if (windowsTarget) GTEST_SKIP() << "standard output is no socket on Windows";
  if (webAssemblyProgram())
    GTEST_SKIP() << "WASI has no sockets: its output is a stream";
  const auto [input, want] = script(100);  // more than the send buffer
  for (const int type : {SOCK_SEQPACKET, SOCK_DGRAM}) {
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, pair));
    const int size = 4096;
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    InputFile in(input);
    Options options;
    options.stdinFd = in.fd;
    options.stdoutFd = pair[1];
    Session s = startQor(options);
    close(pair[1]);
    std::string got;
    std::size_t longest = 0;
    static char buf[1 << 17];
    for (pollfd p{pair[0], POLLIN, 0};
         got.size() < want.size() && poll(&p, 1, patienceMs) > 0;) {
      const ssize_t n = recv(pair[0], buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
      longest = std::max(longest, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(0, finishSession(s)) << type;
    close(pair[0]);
    EXPECT_TRUE(want == got) << type << ": " << got.size() << " of "
                             << want.size() << " bytes written";
    EXPECT_LE(longest, 2u * size) << type;
  }
  if (const char* why = straceMissing()) GTEST_SKIP() << why;
  Options options;
  options.wrapper = failingCalls("write", "error=EMSGSIZE");
  const Result r = runQor("help\n", options);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
}

TEST(Input, DirectoryEndsAsEndOfInputWithStatusOne) {
  Options options;
  options.stdinFd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(options.stdinFd, 0);
  const Result r = runQor("", options);
  close(options.stdinFd);
  EXPECT_EQ(std::string(expected::banner) + next, r.out);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.err);
}

TEST(Input, ClosedStandardInputEndsWithStatusOne) {
  int in[2];
  ASSERT_EQ(0, pipe2(in, O_CLOEXEC));
  Options options;
  options.stdinFd = in[1];  // a write-only end: every read fails
  const Result r = runQor("", options);
  close(in[0]);
  close(in[1]);
  EXPECT_EQ(std::string(expected::banner) + next, r.out);
  EXPECT_EQ(1, r.status);
}

// A read that fails inside a word ends the shell at once: what came of the
// word is no command. strace makes the second read of qor's input, a named
// pipe, fail with EIO once "help" of "helpful exit" has been read.
TEST(Input, ReadErrorInsideAWordAnswersNothing) {
  if (windowsTarget) GTEST_SKIP() << "injecting EIO is a Linux matter";
  if (const char* why = straceMissing()) GTEST_SKIP() << why;
  const std::string fifo = temporaryName("qor-fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(writer, 0);
  fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  Options options;
  options.stdinFd = reader;
  options.wrapper = failingCalls("read", "error=EIO:when=2");
  options.wrapper.insert(options.wrapper.end(), {"-P", fifo});
  Session s = startQor(options);
  sendAll(writer, "help");
  for (int pending = 1, i = 0; pending > 0 && i < 3000; ++i) {
    usleep(10000);  // until qor has read it
    ioctl(reader, FIONREAD, &pending);
  }
  sendAll(writer, "ful exit\n");
  close(writer);
  close(reader);
  const std::string out = readFor(s.out, patienceMs);  // until qor ends
  EXPECT_EQ(1, finishSession(s));
  std::remove(fifo.c_str());
  EXPECT_EQ(std::string(expected::banner) + next, out);
}

// A packet socket hands over one message a read and drops what of it does
// not fit: a message longer than the input buffer is a failed read after the
// part that came, never a silent loss. A message that fits is read as a
// pipe's bytes are, and an empty one is the end of the input. A datagram
// socket shut down for reading ends the input once its messages are read,
// blocking or not: a non-blocking one would block for ever while poll(2)
// calls it readable.
TEST(Input, PacketSocketMessages) {
  if (windowsTarget) GTEST_SKIP() << "standard input is no socket on Windows";
  if (webAssemblyProgram())
    GTEST_SKIP() << "WASI has no sockets: its input is a stream";
  const std::string x(65536, 'x');
  enum Reader { live, shut, shutNonblocking };
  const struct {
    const char* name;
    int type;
    Reader reader;
    std::vector<std::string> messages;
    std::string want;  // after the banner
    int status;
  } cases[] = {
      {"longer than a read",
       SOCK_SEQPACKET,
       live,
       {x + " version", " exit"},
       next,
       1},
      {"words before the cut",
       SOCK_SEQPACKET,
       live,
       {"version " + x + " help", " exit"},
       next + std::string(expected::version) + next,
       1},
      {"a word across messages",
       SOCK_SEQPACKET,
       live,
       {"ver", "sion", " exit"},
       next + std::string(expected::version) + next,
       0},
      {"an empty message",
       SOCK_SEQPACKET,
       live,
       {"version ", "", "help"},
       next + std::string(expected::version) + next,
       0},
      {"datagrams shut for reading",
       SOCK_DGRAM,
       shut,
       {"help "},
       next + std::string(expected::help) + next,
       0},
      {"non-blocking datagrams shut for reading",
       SOCK_DGRAM,
       shutNonblocking,
       {"help "},
       next + std::string(expected::help) + next,
       0},
      {"a non-blocking word cut by the shutdown",
       SOCK_DGRAM,
       shutNonblocking,
       {"version hel"},
       next + std::string(expected::version) + next + next,
       0},
  };
  for (const auto& c : cases) {
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, c.type | SOCK_CLOEXEC, 0, pair));
    const int size = 1 << 20;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    for (const std::string& m : c.messages) {
      ASSERT_EQ(static_cast<ssize_t>(m.size()),
                send(pair[0], m.data(), m.size(), 0))
          << c.name;
    }
    shutdown(pair[0], SHUT_WR);
    if (c.reader == shutNonblocking) {
      fcntl(pair[1], F_SETFL, fcntl(pair[1], F_GETFL) | O_NONBLOCK);
    }
    if (c.reader != live) shutdown(pair[1], SHUT_RD);
    Options options;
    options.stdinFd = pair[1];
    options.limitSeconds = 20;  // a spin never ends
    const Result r = runQor("", options);
    close(pair[0]);
    close(pair[1]);
    EXPECT_EQ(std::string(expected::banner) + c.want, r.out) << c.name;
    EXPECT_EQ(c.status, r.status) << c.name;
  }
}

// A word of 2^32 bytes is one word however the processor counts: on a
// 32-bit one a count that wraps would take "help" and 2^32 more bytes for
// "help". A child writes them into a pipe. Their scan takes minutes under
// emulation, so it runs only where size_t has 32 bits (read off the
// program's ELF class).
TEST(Input, WordOfFourGibibytesIsOneWord) {
  if (windowsTarget) GTEST_SKIP() << "the Windows program is 64-bit";
  if (!program32Bit()) GTEST_SKIP() << "a 64-bit program's count cannot wrap";
  int in[2];
  ASSERT_EQ(0, pipe2(in, O_CLOEXEC));
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(in[0]);
    static char block[1 << 16];
    std::memset(block, 'a', sizeof block);
    sendAll(in[1], "help");
    for (long i = 0; i < (1L << 32) / long{sizeof block}; ++i) {
      sendAll(in[1], std::string_view(block, sizeof block));
    }
    sendAll(in[1], " version exit\n");
    _exit(0);
  }
  close(in[1]);
  Options options;
  options.stdinFd = in[0];
  options.limitSeconds = 280;  // within the test's own limit of 300
  const Result r = runQor("", options);
  close(in[0]);
  kill(writer, SIGKILL);
  waitStatus(writer);
  EXPECT_EQ(std::string(expected::banner) + next + next +
                std::string(expected::version) + next,
            r.out);
  EXPECT_EQ(0, r.status);
}

// Input opened for direct I/O (O_DIRECT) can be read only into memory
// aligned to the disk's blocks.
TEST(Input, DirectIoFileIsRead) {
  if (windowsTarget) GTEST_SKIP() << "O_DIRECT is a Linux matter";
  const auto [input, want] = script(3000);  // more than one read
  const std::string name = temporaryName("qor-direct");
  std::ofstream(name) << input;
  Options options;
  options.stdinFd = open(name.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
  std::remove(name.c_str());
  if (options.stdinFd < 0) GTEST_SKIP() << "no direct I/O for " << name;
  const Result r = runQor("", options);
  close(options.stdinFd);
  EXPECT_EQ(0, r.status);
  EXPECT_TRUE(want == r.out)
      << r.out.size() << " of " << want.size() << " bytes written";
}

// Non-blocking descriptors give the same bytes as blocking ones, with input
// arriving in small pieces and output read only after the pipe has filled.
TEST(NonBlocking, SameBytesAsBlocking) {
  if (windowsTarget) GTEST_SKIP() << "Windows has no non-blocking descriptors";
  const auto [input, want] = script(400);
  Options options;
  options.nonblocking = true;
  options.outputDelayMs = 300;
  const Result whole = runQor(input, options);
  EXPECT_EQ(want, whole.out);
  EXPECT_EQ(0, whole.status);
  options.chunk = 7;
  options.outputDelayMs = 0;
  const std::string part = input.substr(0, 2000);
  const Result pieces = runQor(part, options);
  EXPECT_EQ(runQor(part).out, pieces.out);
  EXPECT_EQ(0, pieces.status);
}

// A shell waiting on an empty non-blocking pipe sleeps in poll(2): in a
// second and a half it uses a small part of that on the processor.
TEST(NonBlocking, EmptyInputIsWaitedOnWithoutSpinning) {
  if (windowsTarget) GTEST_SKIP() << "Windows has no non-blocking descriptors";
  Options options;
  options.nonblocking = true;
  Session s = startQor(options);
  EXPECT_EQ(std::string(expected::banner) + P, readUntil(s.out, P));
  const double before = processorSeconds(s.pid);
  usleep(1500000);
  const double used = processorSeconds(s.pid) - before;
  sendAll(s.in, "version exit\n");
  EXPECT_EQ("\n" + std::string(expected::version) + next,
            readFor(s.out, patienceMs));
  EXPECT_EQ(0, finishSession(s));
  EXPECT_LT(used, 1.5 / 4) << "seconds on the processor while it waited";
}

// A live datagram socket with nothing in it is waited on asleep, whether it
// is non-blocking or its reads give up after a receive timeout: over an idle
// second the shell makes a handful of calls and uses little processor time.
TEST(NonBlocking, IdleSocketIsWaitedOnWithoutSpinning) {
  if (windowsTarget) GTEST_SKIP() << "standard input is no socket on Windows";
  if (const char* why = straceMissing()) GTEST_SKIP() << why;
  const struct {
    const char* name;
    bool nonblocking;
    timeval timeout;
  } cases[] = {{"non-blocking", true, {0, 0}},
               {"a receive timeout", false, {0, 10000}}};
  for (const auto& c : cases) {
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair));
    if (c.nonblocking) {
      fcntl(pair[1], F_SETFL, fcntl(pair[1], F_GETFL) | O_NONBLOCK);
    }
    setsockopt(pair[1], SOL_SOCKET, SO_RCVTIMEO, &c.timeout, sizeof c.timeout);
    const std::string calls = temporaryName("qor-idle-calls");
    Options options;
    options.stdinFd = pair[1];
    options.wrapper = tracing(calls, "read,recvmsg,recvfrom,poll,ppoll");
    Session s = startQor(options);
    close(pair[1]);
    EXPECT_EQ(std::string(expected::banner) + P, readUntil(s.out, P)) << c.name;
    usleep(300000);  // until it waits
    const auto callsSoFar = [&calls] {
      std::ifstream traced(calls);
      long lines = 0;
      for (std::string line; std::getline(traced, line);) ++lines;
      return lines;
    };
    const double before = processorSeconds(s.pid);
    const long callsBefore = callsSoFar();
    usleep(1000000);
    const double used = processorSeconds(s.pid) - before;
    const long made = callsSoFar() - callsBefore;
    const std::string words = "version exit\n";
    send(pair[0], words.data(), words.size(), 0);
    EXPECT_EQ("\n" + std::string(expected::version) + next,
              readUntil(s.out, next))
        << c.name;
    EXPECT_EQ(0, finishSession(s)) << c.name;
    close(pair[0]);
    std::remove(calls.c_str());
    EXPECT_LT(used, 0.25) << c.name << ": seconds on the processor idle";
    EXPECT_LT(made, 20) << c.name << ": reads and waits in an idle second";
  }
}

// When waiting for input itself fails (poll(2) with an open-file limit of
// 0), that is a failed read: the shell ends with status 1 instead of trying
// again at full speed.
TEST(NonBlocking, FailedWaitEndsWithStatusOne) {
  if (windowsTarget) GTEST_SKIP() << "Windows has no non-blocking descriptors";
  Options options;
  options.nonblocking = true;
  Session s = startQor(options);
  EXPECT_EQ(std::string(expected::banner) + P, readUntil(s.out, P));
  usleep(200000);  // until it waits in poll(2)
  const rlimit none{0, 0};
  ASSERT_EQ(0, prlimit(s.pid, RLIMIT_NOFILE, &none, nullptr));
  sendAll(s.in, "v");
  const std::string rest = readFor(s.out, patienceMs);  // ends when qor does
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {  // its output closes as it exits
    ended = waitpid(s.pid, &status, WNOHANG) == s.pid;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(s.pid, SIGKILL);
    waitStatus(s.pid);
  }
  close(s.in);
  close(s.out);
  close(s.err);
  EXPECT_TRUE(ended) << "still running, having written: " << rest;
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_TRUE(rest.starts_with("\n")) << rest;
}

// A call that fails with EINTR is made again, in read, in write and in
// waiting on a non-blocking descriptor: strace makes every other such call
// of qor's fail that way, with no signal. Files are named so that only the
// calls on qor's own input or output are hit, not the loader's.
TEST(Interrupted, CallsAreMadeAgain) {
  if (windowsTarget) GTEST_SKIP() << "EINTR is a POSIX matter";
  if (const char* why = straceMissing()) GTEST_SKIP() << why;
  const auto [input, want] = script(200);
  const std::string in = temporaryName("qor-eintr-in");
  const std::string out = temporaryName("qor-eintr-out");
  const struct {
    const char* calls;
    bool onFiles;  // input and output files, or non-blocking pipes
  } cases[] = {{"read", true}, {"write", true}, {"poll,ppoll", false}};
  for (const auto& c : cases) {
    Options options;
    options.wrapper = failingCalls(c.calls, "error=EINTR:when=1+2");
    Result r;
    if (c.onFiles) {
      std::ofstream(in) << input;
      options.stdinFd = open(in.c_str(), O_RDONLY | O_CLOEXEC);
      options.stdoutFd = open(out.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      options.wrapper.insert(options.wrapper.end(), {"-P", in, "-P", out});
      r = runQor("", options);
      close(options.stdinFd);
      close(options.stdoutFd);
      std::ifstream written(out, std::ios::binary);
      r.out.assign(std::istreambuf_iterator<char>(written), {});
    } else {
      options.nonblocking = true;
      options.chunk = 300;          // input that has not come yet
      options.outputDelayMs = 300;  // output that finds the pipe full
      r = runQor(input, options);
    }
    EXPECT_EQ(0, r.status) << c.calls;
    EXPECT_TRUE(want == r.out) << c.calls << ": " << r.out.size() << " of "
                               << want.size() << " bytes written";
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}

// { qor; cat; } < file: everything after "exit" is left for cat.
TEST(SeekableInput, BytesAfterExitAreLeftForTheNextReader) {
  const std::string filler(100000, 'f');
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"short", "version exit", " help\nmore bytes\n"},
      {"exit at end of a line", "help\nexit", "\nversion\n"},
      {"beyond the first block", filler + " exit", "\t" + filler + "\ntail"},
      {"one byte after", "exit", "\n"},
      {"nothing after", "exit", ""},
  };
  for (const auto& c : cases) {
    InputFile input(c.before + c.after);
    Options options;
    options.stdinFd = input.fd;
    const Result r = runQor("", options);
    EXPECT_EQ(0, r.status) << c.name;
    EXPECT_EQ(c.after, input.rest()) << c.name;
  }
}

// A 32-bit program gives read-ahead back into a file at an offset past
// 4 GiB, where a 32-bit offset cannot reach: the next reader starts right
// after "exit". The file is sparse, and the shell starts reading near its end.
TEST(SeekableInput, ReadAheadGivenBackPastFourGibibytes) {
  if (windowsTarget) GTEST_SKIP() << "the Windows program is 64-bit";
  if (!program32Bit()) GTEST_SKIP() << "a 64-bit program's offsets are 64-bit";
  InputFile input("");
  const off_t far = (off_t{5} << 30) + 3;
  const std::string words = "version exit tail\n";
  if (pwrite(input.fd, words.data(), words.size(), far) !=
      static_cast<ssize_t>(words.size())) {
    GTEST_SKIP() << "no sparse file of 5 GiB here";
  }
  lseek(input.fd, far, SEEK_SET);
  Options options;
  options.stdinFd = input.fd;
  const Result r = runQor("", options);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string(expected::banner) + next +
                std::string(expected::version) + next,
            r.out);
  EXPECT_EQ(" tail\n", input.rest());
}

}  // namespace
