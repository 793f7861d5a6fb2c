// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Runs the built qor as a child process: whole runs with given input, and
// sessions that talk to it a piece at a time.
#ifndef QOR_TESTS_RUN_HPP
#define QOR_TESTS_RUN_HPP

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The program under test and how to start it: the emulator of a cross
// build, or nothing (a list that ends with nullptr); whether it is a Windows
// program; and the Windows helpers the console and pipe tests run beside it.
// The build defines them.
extern const char* const qorProgram;
extern const char* const qorLauncher[];
extern const bool windowsTarget;
extern const char* const consoleHelper;
extern const char* const pipeHelper;

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, 128 + signal number, or -1 on a time-out
};

struct Options {
  std::vector<std::string> args;
  // Feed the input in pieces of 1 to chunk bytes (0: all at once), each piece
  // only once the program has read the one before.
  std::size_t chunk = 0;
  unsigned seed = 1;
  bool ignoreSigpipe = false;  // start the program with SIGPIPE ignored
  bool nonblocking = false;    // its stdin and stdout pipes in O_NONBLOCK mode
  int outputDelayMs = 0;       // read nothing of its output for this long
  int stdinFd = -1;            // a descriptor to use as its stdin, not a pipe
  int stdoutFd = -1;           // a descriptor to use as its stdout, not a pipe
  // A run that takes longer than this is stuck: it is killed and fails.
  int limitSeconds = 60;
  // A command that starts the program in turn: it goes before the launcher.
  std::vector<std::string> wrapper = {};
};

// Runs qor on input and returns what it wrote and how it ended.
Result runQor(std::string_view input, const Options& options = {});

// A running qor with pipes to its stdin, stdout and stderr.
struct Session {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

Session startQor(const Options& options = {});
// In a child process: replaces it with program, started through the
// launcher of a cross build where there is one, and through wrapper before
// that. Returns only if that fails.
void execUnderLauncher(const char* program,
                       const std::vector<std::string>& args,
                       const std::vector<std::string>& wrapper = {});
// The same for qor.
void execQor(const std::vector<std::string>& args = {},
             const std::vector<std::string>& wrapper = {});
// The shell command that starts qor, for std::system.
std::string qorCommand();
// Why strace cannot watch qor here (not installed, or ptrace not allowed),
// or nullptr when it can.
const char* straceMissing();
// Whether the program is a WebAssembly module (by its first bytes), which a
// WASI runtime runs: it has no signals, and its standard input and output
// are streams, never sockets to it.
bool webAssemblyProgram();
// The path under Wine's drive Z:, which is the Unix root.
std::string windowsPath(std::string path);
// The processor time, user and system, that a process has used so far.
double processorSeconds(pid_t pid);
// A name for a new temporary file, unique to this run.
std::string temporaryName(std::string_view stem);
// How long a test waits for what must come: a bound for a stuck program,
// never reached when all is well, since reads return as soon as the stream
// ends or the awaited bytes are there.
inline constexpr int patienceMs = 30000;
// Reads from fd until what was read ends with end, the stream ends, or
// timeoutMs pass; returns what was read.
std::string readUntil(int fd, std::string_view end, int timeoutMs = patienceMs);
// Reads whatever arrives on fd within ms milliseconds.
std::string readFor(int fd, int ms);
void sendAll(int fd, std::string_view bytes);
// Closes the session's pipes and returns its status as Result::status does.
int finishSession(Session& session);
int waitStatus(pid_t pid);

// The program's fixed texts, as they must appear on its standard output;
// QOR_VERSION is the project's version, as the program's build has it.
namespace expected {
inline constexpr std::string_view banner =
    "\t\t\tQOR tool kit\n"
    "\n"
    "NT_version\n"
    "Use 'help' command to view the list of commands.\n"
    "\n";
inline constexpr std::string_view help =
    "List of commands:\n"
    "\thelp - command used to display list of commands\n"
    "\tversion - command uset to display the version of the QOR tool kit\n"
    "\texit - command used to exit out of this tool kit\n"
    "\tcopyright - displays the owners\n";
// One source line per output line, the version's included.
// clang-format off
inline constexpr std::string_view version =
    "Version " QOR_VERSION " Beta.\n"
    "By QOR team.\n"
    "QOR//dururEZEV\n"
    "VUX installer used.\n";
inline constexpr std::string_view credits =
    "\n"
    "Ver " QOR_VERSION " (beta)\n"
    "\tProgramer:\n"
    "\t\tIlvo Marrekant\n"
    "\tDirectors:\n"
    "\t\tBerit Oskelund\n"
    "\t\tCasimir Dunvale\n"
    "\t\tYsolde Prannick\n"
    "\t\tZdeněk Halvoran\n"
    "\t\tAnouk Ferreday\n"
    "\t\tRuslan Ebbercot\n";
// clang-format on
inline constexpr std::string_view prompt = " _>>";
}  // namespace expected

#endif
