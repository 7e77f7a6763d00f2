#include "exchange/size_limit.h"

#include "exchange/number_format.h"

namespace penstroke {

// In the host's code page (932), spelled as bytes so that the encoding of
// this source file does not matter.
void write_overflow_record(RecordSink& fpw) {
  char* p = room(fpw, 64);
  p = put_text(p, "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=");
  commit(fpw, put_text(put_unsigned(p, kMaxLines), "\n"));
}

}  // namespace penstroke
