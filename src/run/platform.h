#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace penstroke {

// What one system call of the file lifecycle reported, in the terms the
// lifecycle acts on.
enum class OsError {
  none,
  name_taken,  // the target name exists (exclusive creation, a rename that must not replace)
  // Windows' two answers while another program (a virus scanner, an
  // indexer) holds the file a moment; POSIX systems never give them.
  access_denied,
  sharing_violation,
  other,
};

// The file calls that differ between Windows and POSIX, as a table of plain
// functions: the lifecycle makes every call through one, so that a test can
// put a folder of its own in the system's place. Each call does one thing
// once; retries and the choice of names belong to the lifecycle.
struct Platform {
  // Windows: a name finds its file under any mix of case, and the lifecycle
  // matches listed names that way too.
  bool names_ignore_case;
  // Creates `name` for writing in text mode; fails with name_taken when
  // anything has that name, a link (dangling or not) included.
  std::FILE* (*create_exclusively)(const char* name, OsError& error);
  // Opens `name` for reading in text mode when it is a regular file. A FIFO
  // or a device is refused without waiting on it.
  std::FILE* (*open_regular)(const char* name);
  // One attempt at renaming `from` to `to`, replacing `to` when asked.
  OsError (*rename_once)(const char* from, const char* to, bool replace);
  // One attempt at removing `name`.
  OsError (*remove_once)(const char* name);
  // The names of the current directory, exactly as the folder lists them.
  std::vector<std::string> (*list_folder)();
  // Gives `to` the permission bits of `from`, where files have them.
  void (*copy_permissions)(const char* from, const char* to);
  // Waits `ms` milliseconds before a retry.
  void (*pause)(unsigned ms);
};

// The system's own calls.
const Platform& native_platform();

// The console a run was started in: about the process rather than its
// files, so free functions beside the table, one definition per platform.

// True when the run's console belongs to it alone: Windows opened it for
// the program (a double-click in Explorer) and closes it when the run ends.
// False when started from a script or a terminal, whose console others
// share, when started without any console, and always on Linux.
bool has_console_of_its_own();

// True when the run's console shows Japanese (code page 932), where the
// reasons of a failure are told in Japanese; always false on Linux, whose
// builds tell them in English.
bool console_reads_japanese();

// Writes UTF-8 `text` to `out` in the code page of the run's console, where
// one is known (Japanese Windows: 932, Shift_JIS); elsewhere as it is.
void put_in_console_code_page(const char* text, std::FILE* out);

}  // namespace penstroke
