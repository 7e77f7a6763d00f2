#pragma once

#include <cstdio>

namespace penstroke {

// The lines of `fp` from its start to its end, counted as the size limit
// counts them (reads of kReadLength characters; a UTF-8 byte-order mark at
// the start is no part of the first line), however many there are and
// however long: a file over the limit is told with its whole count. Reads
// in pieces, so a line of any length costs no memory; on a read error the
// count so far.
unsigned long long count_all_lines(std::FILE* fp);

}  // namespace penstroke
