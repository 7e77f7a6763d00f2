#include "exchange/size_limit.h"

namespace penstroke {

// In the host's code page (932), spelled as bytes so that the encoding of
// this source file does not matter.
void write_overflow_record(std::FILE* fpw) {
  std::fprintf(fpw, "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=%u\n",
               kMaxLines);
}

}  // namespace penstroke
