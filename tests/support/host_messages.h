#pragma once

#include <string>

// The two records the host shows as messages, in its code page (932).
inline const std::string kTooCloseRecord =
    "h# 2\x93\x5F\x82\xAA\x8B\xDF\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n";
inline const std::string kOverflowRecord =
    "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=50000\n";
