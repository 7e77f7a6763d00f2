#pragma once

namespace penstroke {

// One whole run in the current directory, as the host starts it: returns the
// exit status (0 after a normal run, 1 or -1 after a failure).
int penstroke_main(int argc, const char* const* argv);

}  // namespace penstroke
