#pragma once

#include <cstdio>

#include "exchange/scan.h"

namespace penstroke {

// IniZokusei ("initial attributes"): writes the first-seen attributes back,
// so that the host ends the run with the attributes it started with.
void IniZokusei(std::FILE* fpw, const ScanState& st);

}  // namespace penstroke
