// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Starting the built program and moving bytes to and from it.
#include "run.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// The flag is added to those already set, and it sits on the open pipe end itself, so every copy
// of the descriptor, the child's included, sees it.
void setNonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Never negative: poll takes a negative time-out as "wait for ever", so a deadline already past
// gives 0, a mere look.
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what can be read from fd now; false once the stream has ended.
bool drain(int fd, std::string& into) {
  // fd must be in no-wait mode, or the read after the last bytes would block instead of giving
  // EAGAIN.
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && errno == EAGAIN;  // EIO: a terminal whose child is gone
    }
  }
}

// Returns in the parent only, with -1 if fork failed; the child either becomes qor or exits with
// 127.
pid_t spawn(const Options& options, int in, int out, int err) {
  signal(SIGPIPE, SIG_IGN);  // the tests see EPIPE rather than dying
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // The three copies from dup2 stay open; everything above goes, even what lacks close-on-exec,
  // such as the extra read end that runQor makes with dup.
  closefrom(3);
  // An ignored signal stays ignored across exec, so the parent's SIG_IGN must be undone here
  // unless the test asks for it.
  signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
  execQor(options.args, options.wrapper);
  _exit(127);
}

}  // namespace

// The command line is wrapper, launcher, program, args, in that order. Its first word, whichever
// list it comes from, is the one execvp looks up and runs.
void execUnderLauncher(const char* program,
                       const std::vector<std::string>& args,
                       const std::vector<std::string>& wrapper) {
  std::vector<char*> argv;
  argv.reserve(wrapper.size() + args.size() + 8);
  for (const std::string& arg : wrapper) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  for (const char* const* l = qorLauncher; *l != nullptr; ++l) {
    argv.push_back(const_cast<char*>(*l));
  }
  argv.push_back(const_cast<char*>(program));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
}

void execQor(const std::vector<std::string>& args,
             const std::vector<std::string>& wrapper) {
  execUnderLauncher(qorProgram, args, wrapper);
}

std::string qorCommand() {
  std::string command;
  for (const char* const* l = qorLauncher; *l != nullptr; ++l) {
    command += std::string(*l) + " ";
  }
  return command + qorProgram;
}

const char* straceMissing() {
  if (std::system("strace -V >/dev/null 2>&1") != 0) return "no strace here";
  // An installed strace may still be forbidden to trace, so it is tried on a trivial command.
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    return "strace cannot trace here (ptrace is not allowed)";
  }
  return nullptr;
}

bool webAssemblyProgram() {
  char magic[4] = {};
  std::ifstream(qorProgram, std::ios::binary).read(magic, sizeof magic);
  // The length is given because the text starts with NUL. A missing or shorter file leaves zeros
  // in magic and does not match.
  return std::string_view(magic, sizeof magic) == std::string_view("\0asm", 4);
}

// The path must be absolute: "/tmp/a" becomes "Z:\tmp\a".
std::string windowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

double processorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), {}};
  const std::size_t name = line.rfind(')');  // the name may hold anything
  if (name == std::string::npos) return 0;
  std::istringstream fields(line.substr(name + 1));
  std::string field;
  // The first field after the name is number 3, so eleven are skipped, 3 to 13, and the next two
  // read are utime and stime, in clock ticks.
  for (int i = 3; i < 14; ++i) fields >> field;  // up to utime, field 14
  double user = 0;
  double system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// mkstemp creates the file, empty, and writes the unique letters over the X's in name. The caller
// removes it.
std::string temporaryName(std::string_view stem) {
  std::string name = testing::TempDir() + std::string(stem) + "-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) std::abort();
  close(fd);
  return name;
}

// Reaps the child, so it works once for each pid.
int waitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGKILL, signal 9, gives 137.
  return 128 + WTERMSIG(status);
}

// Where the caller supplies a descriptor no pipe is made, and that field of the session stays -1.
Session startQor(const Options& options) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2];
  if (options.stdinFd < 0 && pipe2(in, O_CLOEXEC) != 0) std::abort();
  if (options.stdoutFd < 0 && pipe2(out, O_CLOEXEC) != 0) std::abort();
  if (pipe2(err, O_CLOEXEC) != 0) std::abort();
  if (options.nonblocking) {
    if (in[0] >= 0) setNonblocking(in[0]);
    if (out[1] >= 0) setNonblocking(out[1]);
  }
  Session s;
  s.pid = spawn(options, options.stdinFd >= 0 ? options.stdinFd : in[0],
                options.stdoutFd >= 0 ? options.stdoutFd : out[1], err[1]);
  // The child has its own copies now. A write end of its output kept open here would hide the end
  // of that stream from every reader.
  if (in[0] >= 0) close(in[0]);
  if (out[1] >= 0) close(out[1]);
  close(err[1]);
  s.in = in[1];
  s.out = out[0];
  s.err = err[0];
  return s;
}

Result runQor(std::string_view input, const Options& options) {
  Result r;
  int in[2] = {-1, -1};
  if (options.stdinFd < 0 && pipe2(in, O_CLOEXEC) != 0) std::abort();
  // Keeps a read end here too, to see when the program has read a piece.
  const int unread = options.chunk > 0 ? dup(in[0]) : -1;
  // The stdin pipe is made here and handed on as a ready descriptor, so startQor makes none and
  // s.in stays -1.
  Options child = options;
  if (in[0] >= 0) child.stdinFd = in[0];
  if (options.nonblocking && in[0] >= 0) setNonblocking(in[0]);
  Session s = startQor(child);
  if (in[0] >= 0) close(in[0]);
  int toChild = in[1];
  // With a blocking write, both sides could wait for ever: the program on a full output pipe, this
  // loop on a full input pipe.
  if (toChild >= 0) setNonblocking(toChild);
  if (s.out >= 0) setNonblocking(s.out);
  setNonblocking(s.err);

  std::mt19937 random(options.seed);
  std::size_t sent = 0;
  std::size_t pieceEnd = 0;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::seconds(options.limitSeconds);
  const auto outputFrom =
      start + std::chrono::milliseconds(options.outputDelayMs);
  bool outOpen = s.out >= 0;
  bool errOpen = true;
  while ((outOpen || errOpen) && Clock::now() < deadline) {
    // Closing the pipe is what tells the program its input has ended; empty input gets there on
    // the first turn.
    if (toChild >= 0 && sent == input.size()) {
      close(toChild);
      toChild = -1;
    }
    bool waitForRead = false;
    if (toChild >= 0 && options.chunk > 0) {
      int pending = 0;
      ioctl(unread, FIONREAD, &pending);
      waitForRead = pending > 0;
      // A new size is drawn only when the last piece is wholly written. With 10 bytes sent and a 4
      // drawn, pieceEnd is 14, or the input's end if that is nearer.
      if (!waitForRead && sent == pieceEnd) {
        std::uniform_int_distribution<std::size_t> size(1, options.chunk);
        pieceEnd = std::min(input.size(), sent + size(random));
      }
    } else {
      pieceEnd = input.size();
    }
    // poll skips entries with a negative descriptor and leaves their revents 0, so -1 switches a
    // stream off for this turn.
    pollfd fds[3] = {{toChild, POLLOUT, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    if (waitForRead) fds[0].fd = -1;
    if (outOpen && Clock::now() >= outputFrom) fds[1].fd = s.out;
    if (errOpen) fds[2].fd = s.err;
    // Nothing tells when the program has read its piece: until it has, the
    // pipe is looked at again every 50 microseconds. (With a millisecond's
    // wait for each piece, a run of 100 inputs in pieces took 33 s on a quiet
    // machine, where the program is seldom quicker than the first look.)
    timespec wait{};
    if (waitForRead) {
      wait.tv_nsec = 50'000;
    } else if (fds[1].fd != s.out) {
      // Output is held back or has ended, so the loop wakes each millisecond to see whether the
      // delay is over.
      wait.tv_nsec = 1'000'000;
    } else {
      const int ms = msLeft(deadline);
      wait.tv_sec = ms / 1000;
      // Nanoseconds must stay below one second: 1234 ms becomes 1 s and 234,000,000 ns.
      wait.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
    }
    if (ppoll(fds, 3, &wait, nullptr) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) {
      const ssize_t n = write(toChild, input.data() + sent, pieceEnd - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        sent = input.size();  // the program has stopped reading
      }
    }
    if (fds[1].revents != 0) outOpen = drain(s.out, r.out);
    if (fds[2].revents != 0) errOpen = drain(s.err, r.err);
  }
  if (toChild >= 0) close(toChild);
  if (unread >= 0) close(unread);
  // A stream still open means that time ran out or ppoll failed; without the kill, the wait below
  // might never return.
  if (outOpen || errOpen) kill(s.pid, SIGKILL);
  if (s.out >= 0) close(s.out);
  close(s.err);
  r.status = waitStatus(s.pid);
  // Replaces the 137 that the kill would give.
  if (outOpen || errOpen) r.status = -1;
  return r;
}

// One deadline covers the whole text, not each byte. On a time-out or the stream's end the caller
// gets the part that came; an empty end returns at once.
std::string readUntil(int fd, std::string_view end, int timeoutMs) {
  std::string got;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!got.ends_with(end)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, msLeft(deadline)) <= 0) break;
    char c;
    const ssize_t n = read(fd, &c, 1);  // one byte at a time: never past end
    if (n <= 0) break;
    got.push_back(c);
  }
  return got;
}

// Silence gives an empty string after the full ms; a stream that ends returns sooner.
std::string readFor(int fd, int ms) {
  std::string got;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, msLeft(deadline)) <= 0) break;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// A pipe may take only part of the bytes, so the rest is offered again. An error ends it without a
// report.
void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

int finishSession(Session& session) {
  // Ends its input, then takes what it still writes, so that it never meets
  // a closed pipe.
  close(session.in);
  if (session.out >= 0) {
    readFor(session.out, patienceMs);
    close(session.out);
  }
  close(session.err);
  // The closed numbers may be given to other files, so the session forgets them.
  session.in = session.out = session.err = -1;
  return waitStatus(session.pid);
}
