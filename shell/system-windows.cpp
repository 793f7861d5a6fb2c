// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Standard input and output on Windows: ReadFile and WriteFile on the
// standard handles. Bytes go to pipes and files as they are; a console is
// written in UTF-16, so that the texts show right whatever its code page. A
// pipe in no-wait mode, which other processes may share, is waited on
// without changing its mode.
#include <windows.h>

#include "system.hpp"
#include "utf8.hpp"

namespace {

bool isConsole(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) != 0;
}

// GetConsoleMode needs read access, which a console opened for writing only
// lacks; writing nothing to it succeeds on a console and on nothing else.
bool isConsoleOutput(HANDLE h) {
  DWORD n = 0;
  return isConsole(h) || (GetFileType(h) == FILE_TYPE_CHAR &&
                          WriteConsoleW(h, L"", 0, &n, nullptr) != 0);
}

bool isNoWaitPipe(HANDLE h) {
  DWORD mode = 0;
  return GetFileType(h) == FILE_TYPE_PIPE &&
         GetNamedPipeHandleStateW(h, &mode, nullptr, nullptr, nullptr, nullptr,
                                  0) &&
         (mode & PIPE_NOWAIT) != 0;
}

const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
const bool inputIsConsole = isConsole(input);
const bool inputIsPipe = GetFileType(input) == FILE_TYPE_PIPE;
const bool outputIsConsole = isConsoleOutput(output);

// Whether the next console read starts a line: only a line's first byte can
// be the Ctrl-Z that ends the input.
bool atLineStart = true;

// A console write takes at most this many bytes of UTF-8 at a time, which
// never make more UTF-16 units than that.
constexpr std::size_t consoleChunk = 4096;

// A console read asks for at most this much: older consoles refuse larger
// requests.
constexpr std::size_t consoleReadSize = 8192;

// The start of a character that one write ended in the middle of.
Utf8Carry carry;

// Converts one piece of UTF-8 to UTF-16 and writes it to the console; a
// piece that cannot be converted is a failed write.
bool writeConsole(const char* bytes, std::size_t size) {
  static wchar_t wide[consoleChunk];
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(size), wide,
                          static_cast<int>(consoleChunk));
  if (units <= 0) return false;
  for (int done = 0; done < units;) {
    DWORD n = 0;
    if (!WriteConsoleW(output, wide + done, static_cast<DWORD>(units - done),
                       &n, nullptr) ||
        n == 0) {
      return false;
    }
    done += static_cast<int>(n);
  }
  return true;
}

// Sleeps a little longer each time while a pipe in no-wait mode has nothing
// to give or no room to take: a waiting shell costs next to no processor
// time, and answers within a few hundredths of a second.
void pause(DWORD& ms) {
  Sleep(ms);
  if (ms < 32) ms *= 2;
}

}  // namespace

std::ptrdiff_t systemRead(char* buffer, std::size_t size) {
  if (inputIsConsole && size > consoleReadSize) size = consoleReadSize;
  for (DWORD ms = 1;; pause(ms)) {
    DWORD n = 0;
    if (ReadFile(input, buffer, static_cast<DWORD>(size), &n, nullptr)) {
      if (inputIsConsole && n > 0) {
        // At a console, a line that starts with Ctrl-Z ends the input.
        if (atLineStart && buffer[0] == '\x1a') return 0;
        atLineStart = buffer[n - 1] == '\n';
      }
      // A pipe gives an empty message as an empty read: the input has ended
      // only when the pipe cannot say that its writer is still there.
      if (n > 0 || !inputIsPipe ||
          !PeekNamedPipe(input, nullptr, 0, nullptr, nullptr, nullptr)) {
        return static_cast<std::ptrdiff_t>(n);
      }
      continue;
    }
    switch (GetLastError()) {
      case ERROR_MORE_DATA:  // part of a longer message: the rest follows
        return static_cast<std::ptrdiff_t>(n);
      case ERROR_BROKEN_PIPE:         // the writer has closed its end
      case ERROR_PIPE_NOT_CONNECTED:  // the server has ended the session
      case ERROR_HANDLE_EOF:
        return 0;
      case ERROR_NO_DATA:  // a pipe in no-wait mode, with nothing in it yet
        break;
      default:
        return -1;
    }
    // The pipe says whether its writer is still there.
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, nullptr, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED
                 ? 0
                 : -1;
    }
  }
}

std::ptrdiff_t systemWrite(const char* bytes, std::size_t size) {
  if (outputIsConsole) {
    return utf8Split(carry, bytes, size, consoleChunk, writeConsole)
               ? static_cast<std::ptrdiff_t>(size)
               : -1;
  }
  const DWORD count = size < 0x40000000 ? static_cast<DWORD>(size) : 0x40000000;
  for (DWORD ms = 1;; pause(ms)) {
    DWORD n = 0;
    if (!WriteFile(output, bytes, count, &n, nullptr)) return -1;
    if (n > 0) return static_cast<std::ptrdiff_t>(n);
    // Nothing written: a full pipe in no-wait mode waits for room; anything
    // else makes no progress and has failed.
    if (!isNoWaitPipe(output)) return -1;
  }
}

bool systemFinish() {
  return !outputIsConsole || utf8Finish(carry, writeConsole);
}

void systemUnread(std::size_t count) {
  // Only a disk file has a position to move back; pipes and consoles do not.
  if (GetFileType(input) != FILE_TYPE_DISK) return;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(count);
  SetFilePointerEx(input, back, nullptr, FILE_CURRENT);
}
