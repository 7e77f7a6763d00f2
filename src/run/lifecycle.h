#pragma once

#include <cstdio>

// The files of a run, all in the current directory.
constexpr const char* kExchangeFile = "JWC_TEMP.TXT";
constexpr const char* kExchangeFileLower = "jwc_temp.txt";
constexpr const char* kTransitFile1 = "JWC_x2x2.$$";
constexpr const char* kTransitFile2 = "JWC_x2x2.$$$";
constexpr const char* kWorkFile = "JWC_TEMP.$$$";

// Gives the exchange file its canonical name "JWC_TEMP.TXT" through the two
// transit names. On a file system whose names ignore case this finds the
// host's file whatever the case of its name. Renames nothing when
// "JWC_TEMP.TXT" exists as a file of its own, and puts the host's file back
// when a later rename fails. Returns 0 when the file was renamed.
int RenameJWCjwc();

// Puts the finished work file in the exchange file's place in one step.
bool replace_exchange_file();

// Flushes and closes the work file; false when any write to it failed.
bool close_work_file(std::FILE* fpw);

// "Cannot open file: %s \n" on standard error.
void report_open_failure(const char* name);
