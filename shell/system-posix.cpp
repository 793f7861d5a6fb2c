// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Standard input and output on POSIX systems: read(2) and write(2) on
// descriptors 0 and 1, retried on EINTR, and poll(2) when a descriptor is
// non-blocking.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "system.hpp"

// A file of any size can be read, and read-ahead given back, on a 32-bit
// processor too.
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace {

// What input waits for, and the events that tell that no more will come;
// Linux also tells when the writer or our own reading side has shut down.
#ifdef POLLRDHUP
constexpr short inputEvents = POLLIN | POLLRDHUP;
constexpr short hangUps = POLLHUP | POLLRDHUP;
#else
constexpr short inputEvents = POLLIN;
constexpr short hangUps = POLLHUP;
#endif

// Blocks until a non-blocking fd is ready and returns poll's events for it;
// 0 when waiting itself fails, which is then a failed read or write rather
// than a reason to try again.
short await(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    if (poll(&p, 1, -1) > 0) return p.revents;
    if (errno != EINTR) return 0;
  }
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

enum class Input { unknown, socket, other };
Input input = Input::unknown;
bool inputCut;  // a message longer than the read lost its tail

// The longest write that standard output takes. A packet or datagram socket
// takes each write as one message, and none longer than its send buffer
// (EMSGSIZE): the output then goes in smaller pieces, each one message.
std::size_t longestWrite = SIZE_MAX;

// Reads standard input once. A packet or datagram socket hands over one
// message a read and drops whatever of it does not fit, which only
// recvmsg(2) tells; the bytes that came are used, and the next read fails.
ssize_t readInput(char* buffer, std::size_t size) {
  if (input == Input::unknown) {
    struct stat s {};
    const bool socket = fstat(STDIN_FILENO, &s) == 0 && S_ISSOCK(s.st_mode);
    input = socket ? Input::socket : Input::other;
  }
  if (input == Input::other) return read(STDIN_FILENO, buffer, size);
  iovec part{buffer, size};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  const ssize_t n = recvmsg(STDIN_FILENO, &message, 0);
  if (n > 0 && (message.msg_flags & MSG_TRUNC) != 0) inputCut = true;
  return n;
}

}  // namespace

std::ptrdiff_t systemRead(char* buffer, std::size_t size) {
  if (inputCut) return -1;
  // A non-blocking socket shut down for reading is readable and hung up to
  // poll(2), yet its reads still would block: once poll has told of a hang-up,
  // a read that finds nothing is the end of the input, not a reason to wait.
  bool hungUp = false;
  for (;;) {
    const ssize_t n = readInput(buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (!wouldBlock()) return -1;
    if (hungUp) return 0;
    const short events = await(STDIN_FILENO, inputEvents);
    if (events == 0) return -1;
    hungUp = (events & hangUps) != 0;
  }
}

std::ptrdiff_t systemWrite(const char* bytes, std::size_t size) {
  for (;;) {
    const std::size_t piece = std::min(size, longestWrite);
    const ssize_t n = write(STDOUT_FILENO, bytes, piece);
    if (n > 0) return n;
    if (n == 0) return -1;  // no progress on a non-empty write
    if (errno == EINTR) continue;
    if (errno == EMSGSIZE && piece > 1) {
      longestWrite = piece / 2;
      continue;
    }
    if (!wouldBlock() || await(STDOUT_FILENO, POLLOUT) == 0) return -1;
  }
}

bool systemFinish() { return true; }  // nothing is held here

void systemUnread(std::size_t count) {
  // Fails harmlessly with ESPIPE on a pipe or a terminal.
  lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
}
