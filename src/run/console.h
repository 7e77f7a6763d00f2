#pragma once

#include <cstdio>

namespace penstroke {

// The platform layer's part for the console a run was started in. Windows
// only: elsewhere a run has no console of its own and nothing is converted.

// True when the run's console belongs to it alone: Windows opened it for
// the program (a double-click in Explorer) and closes it when the run ends.
// False when started from a script or a terminal, whose console others
// share, when started without any console, and always on Linux.
bool has_console_of_its_own();

// Writes UTF-8 `text` to `out` in the code page of the run's console, where
// one is known (Japanese Windows: 932, Shift_JIS); elsewhere as it is.
void put_in_console_code_page(const char* text, std::FILE* out);

}  // namespace penstroke
