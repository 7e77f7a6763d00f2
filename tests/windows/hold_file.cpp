// Holds a file open for a while without delete sharing, as a virus scanner
// or an indexer does with a file just written: meanwhile a rename over it
// fails. Says "held" on standard output once it holds the file.
//
//   hold_file.exe FILE MILLISECONDS

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atol(argv[2])));
  CloseHandle(file);
  return 0;
}
