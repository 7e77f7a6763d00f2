#pragma once

#include <string>

#include "exchange/record_sink.h"
#include "support/capture.h"

// Everything `write` puts into a record sink, as the file receives it.
template <typename Write>
std::string captured_records(Write write) {
  return captured([&](std::FILE* f) {
    penstroke::RecordSink sink = penstroke::make_record_sink(f);
    write(sink);
    penstroke::flush_records(sink);
  });
}
