#include "exchange/restore.h"

#include <cmath>

namespace penstroke {

void IniZokusei(std::FILE* fpw, const ScanState& st) {
  // A size of "inf" or "nan" is left to the host's own copied record.
  if (st.MOJIWi > 0 && std::isfinite(st.MOJIWi) && std::isfinite(st.MOJIHi) &&
      std::isfinite(st.MOJIDi)) {
    std::fprintf(fpw, "cn0 %.2f %.2f %.2f %d\n", st.MOJIWi, st.MOJIHi, st.MOJIDi, st.MOJICi);
  }
  if (st.MOJISi != 0 && st.MOJISi <= 10) std::fprintf(fpw, "cn%d\n", st.MOJISi);
  std::fprintf(fpw, "lg%x\nly%x\nlt%d\nlc%d\n", static_cast<unsigned>(st.GROUPi),
               static_cast<unsigned>(st.LAYERi), st.TYPEi, st.COLORi);
  // "pn" was read as hexadecimal but is written in decimal; they agree up to 9.
  if (st.TENSi <= 9) std::fprintf(fpw, "pn%d\n", st.TENSi);
}

}  // namespace penstroke
