#include "exchange/restore.h"

#include <cmath>

#include "exchange/writers.h"

namespace penstroke {

void IniZokusei(RecordSink& fpw, const ScanState& st) {
  char* p = room(fpw, kMaxRecord);
  // A size of "inf" or "nan" is left to the host's own copied record.
  if (st.MOJIWi > 0 && std::isfinite(st.MOJIWi) && std::isfinite(st.MOJIHi) &&
      std::isfinite(st.MOJIDi)) {
    p = put_fixed<2>(put_text(p, "cn0 "), st.MOJIWi);
    p = put_fixed<2>(put_text(p, " "), st.MOJIHi);
    p = put_fixed<2>(put_text(p, " "), st.MOJIDi);
    p = put_text(put_int(put_text(p, " "), st.MOJICi), "\n");
  }
  if (st.MOJISi != 0 && st.MOJISi <= 10) p = put_text(put_int(put_text(p, "cn"), st.MOJISi), "\n");
  p = put_text(put_hex(put_text(p, "lg"), static_cast<unsigned>(st.GROUPi)), "\n");
  p = put_text(put_hex(put_text(p, "ly"), static_cast<unsigned>(st.LAYERi)), "\n");
  p = put_text(put_int(put_text(p, "lt"), st.TYPEi), "\n");
  p = put_text(put_int(put_text(p, "lc"), st.COLORi), "\n");
  // "pn" was read as hexadecimal but is written in decimal; they agree up to 9.
  if (st.TENSi <= 9) p = put_text(put_int(put_text(p, "pn"), st.TENSi), "\n");
  commit(fpw, p);
}

}  // namespace penstroke
