// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Standard input and output under WASI (WebAssembly): read and write on
// descriptors 0 and 1, which the runtime hands to the host's own, retried on
// EINTR, and poll when a descriptor would block. WASI has no sockets to read
// messages from, so there is no message path as on POSIX systems.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system.hpp"

namespace {

// Blocks until fd is ready for events; false when waiting itself fails,
// which is then a failed read or write rather than a reason to try again.
bool await(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    if (poll(&p, 1, -1) > 0) return true;
    if (errno != EINTR) return false;
  }
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

}  // namespace

std::ptrdiff_t systemRead(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, size);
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
  // Fails harmlessly where the runtime's input cannot seek.
  lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
}
