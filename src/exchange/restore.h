#pragma once

#include "exchange/record_sink.h"
#include "exchange/scan.h"

namespace penstroke {

// IniZokusei ("initial attributes"): writes the first-seen attributes back,
// so that the host ends the run with the attributes it started with.
void IniZokusei(RecordSink& fpw, const ScanState& st);

}  // namespace penstroke
