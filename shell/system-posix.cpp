// Standard input and output on POSIX systems: read(2) and write(2) on
// descriptors 0 and 1, retried on EINTR, and poll(2) when a descriptor is
// non-blocking.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "system.hpp"

namespace {

// Blocks until a non-blocking fd is ready; false when waiting itself fails,
// which is then a failed read or write rather than a reason to try again.
bool await(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    if (poll(&p, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

enum class Input { unknown, socket, other };
Input input = Input::unknown;
bool inputCut;  // a message longer than the read lost its tail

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
  for (;;) {
    const ssize_t n = readInput(buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (!wouldBlock() || !await(STDIN_FILENO, POLLIN)) return -1;
  }
}

std::ptrdiff_t systemWrite(const char* bytes, std::size_t size) {
  for (;;) {
    const ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n > 0) return n;
    if (n == 0) return -1;  // no progress on a non-empty write
    if (errno == EINTR) continue;
    if (!wouldBlock() || !await(STDOUT_FILENO, POLLOUT)) return -1;
  }
}

bool systemFinish() { return true; }  // nothing is held here

void systemUnread(std::size_t count) {
  // Fails harmlessly with ESPIPE on a pipe or a terminal.
  lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
}
