// Starts a command in a console of its own, as Explorer starts a console
// program that is double-clicked, but hands it this program's standard
// input, output and error, so that a test sees what it prints and answers
// it. Ends with the command's exit code.
//
//   own_console.exe COMMAND [ARGUMENTS...]

#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  // The command line after this program's own name, as it was given.
  const char* line = GetCommandLineA();
  const char end_of_name = *line == '"' ? '"' : ' ';
  if (*line == '"') ++line;
  while (*line != '\0' && *line != end_of_name) ++line;
  if (*line == '"') ++line;
  while (*line == ' ') ++line;
  std::string command(line);

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &start, &started)) {
    std::fprintf(stderr, "own_console: cannot start %s (error %lu)\n", command.c_str(),
                 GetLastError());
    return 2;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(started.hProcess, &code);
  return static_cast<int>(code);
}
