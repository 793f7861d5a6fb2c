// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// A Windows program that gives qor.exe a pipe of the kind under test as its
// standard input, writes the contents of a file into it and closes it, with
// qor's standard output going to a file. Exits with qor's exit status (200
// and above: the helper itself failed).
//
// Usage: pipe-helper QOR.EXE MODE INPUT-FILE OUTPUT-FILE, where MODE is
//   anonymous  a pipe made by CreatePipe
//   byte       a named pipe in byte mode
//   message    a named pipe in message mode, the input one message
//   message-empty  the same, the input two messages with an empty one between
//   byte-empty a message-type pipe read in byte mode, the input two messages
//              with an empty one between
//   disconnect a named pipe in byte mode whose server, once the input has
//              been read, ends the session (DisconnectNamedPipe)
//   nowait     a named pipe whose reading end is in no-wait mode, the input
//              written in pieces that qor has to wait for
//   nowait-idle  the same, first left empty for six seconds, long enough
//              to see from outside whether qor spins while it waits, once
//              Wine has started it on a busy machine
//   nowait-output  an ordinary pipe for the input; qor's standard output is
//              a small named pipe whose writing end is in no-wait mode, read
//              only once it has filled, into OUTPUT-FILE
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string_view>

namespace {

char input[1 << 20];

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 200;
  const std::wstring_view mode = argv[2];
  HANDLE file = CreateFileW(argv[3], GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  DWORD size = 0;
  if (!ReadFile(file, input, sizeof input, &size, nullptr)) return 201;
  CloseHandle(file);

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  wchar_t name[64];
  std::swprintf(name, 64, L"\\\\.\\pipe\\qor-test-%lu", GetCurrentProcessId());
  const bool outputPipe = mode == L"nowait-output";
  const bool emptyMessage = mode == L"message-empty" || mode == L"byte-empty";
  const bool idle = mode == L"nowait-idle";
  const bool noWait = mode == L"nowait" || idle;
  if (mode == L"anonymous" || outputPipe) {
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 202;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  } else {
    const bool messageType = mode == L"message" || emptyMessage;
    const DWORD type = messageType ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE
                                   : PIPE_TYPE_BYTE | PIPE_READMODE_BYTE;
    writeEnd = CreateNamedPipeW(name, PIPE_ACCESS_OUTBOUND, type | PIPE_WAIT, 1,
                                65536, 65536, 0, nullptr);
    if (writeEnd == INVALID_HANDLE_VALUE) return 203;
    readEnd = CreateFileW(name, GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0,
                          &inherit, OPEN_EXISTING, 0, nullptr);
    if (readEnd == INVALID_HANDLE_VALUE) return 204;
    DWORD state = mode == L"message" || mode == L"message-empty"
                      ? PIPE_READMODE_MESSAGE
                  : noWait ? PIPE_READMODE_BYTE | PIPE_NOWAIT
                           : PIPE_READMODE_BYTE;
    if (!SetNamedPipeHandleState(readEnd, &state, nullptr, nullptr)) {
      return 205;
    }
  }
  HANDLE out =
      CreateFileW(argv[4], GENERIC_WRITE, FILE_SHARE_READ,
                  outputPipe ? nullptr : &inherit, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 206;
  HANDLE outputServer = nullptr;
  HANDLE outputClient = nullptr;
  if (outputPipe) {
    outputServer = CreateNamedPipeW(name, PIPE_ACCESS_INBOUND,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, 1,
                                    4096, 4096, 0, nullptr);
    if (outputServer == INVALID_HANDLE_VALUE) return 209;
    outputClient = CreateFileW(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                               &inherit, OPEN_EXISTING, 0, nullptr);
    if (outputClient == INVALID_HANDLE_VALUE) return 210;
    DWORD state = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (!SetNamedPipeHandleState(outputClient, &state, nullptr, nullptr)) {
      return 211;
    }
  }

  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = readEnd;
  start.hStdOutput = outputPipe ? outputClient : out;
  start.hStdError = start.hStdOutput;
  PROCESS_INFORMATION child;
  if (!CreateProcessW(argv[1], nullptr, nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &start, &child)) {
    return 207;
  }
  CloseHandle(readEnd);
  if (outputPipe) CloseHandle(outputClient);

  // In no-wait mode qor first finds the pipe empty, and then again between
  // pieces; otherwise the input goes in one write, one message in message
  // mode, or two with an empty message between them.
  const DWORD piece = noWait ? 16384 : emptyMessage ? size / 2 : size;
  if (noWait) Sleep(200);
  if (idle) Sleep(6000);
  for (DWORD sent = 0; sent < size;) {
    const DWORD count = size - sent < piece ? size - sent : piece;
    DWORD n = 0;
    if (!WriteFile(writeEnd, input + sent, count, &n, nullptr)) return 208;
    DWORD none = 0;
    if (emptyMessage && sent == 0 &&
        !WriteFile(writeEnd, input, 0, &none, nullptr)) {
      return 208;
    }
    sent += n;
    if (noWait) Sleep(50);
  }
  // The documented end of a session: wait until the client has read
  // everything, then cut it off.
  if (mode == L"disconnect" &&
      !(FlushFileBuffers(writeEnd) && DisconnectNamedPipe(writeEnd))) {
    return 212;
  }
  CloseHandle(writeEnd);

  // The output pipe has long been full when it is first read.
  if (outputPipe) {
    Sleep(300);
    static char buffer[65536];
    DWORD n = 0;
    while (ReadFile(outputServer, buffer, sizeof buffer, &n, nullptr)) {
      DWORD written = 0;
      WriteFile(out, buffer, n, &written, nullptr);
    }
  }
  CloseHandle(out);

  DWORD status = 0;
  if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 259);
    WaitForSingleObject(child.hProcess, 10000);
  }
  GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
