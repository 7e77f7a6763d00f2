#pragma once

#include <cstdio>
#include <string>

namespace penstroke {

// The files of a run, all in the current directory.
constexpr const char* kExchangeFile = "JWC_TEMP.TXT";
constexpr const char* kExchangeFileLower = "jwc_temp.txt";
constexpr const char* kTransitFile1 = "JWC_x2x2.$$";
constexpr const char* kTransitFile2 = "JWC_x2x2.$$$";
constexpr const char* kWorkFile = "JWC_TEMP.$$$";

// Gives the exchange file its canonical name "JWC_TEMP.TXT" in one rename.
// Renames nothing when the folder lists that exact name. Otherwise takes
// "jwc_temp.txt" (on Windows any case of the name, as listed), or else the
// host's data left under a transit name by a run that was cut short.
// Returns 0 when a file was renamed.
int RenameJWCjwc();

// The work file of one run: created fresh by the run itself under a name of
// its own, so that no other run, file or link is ever written through.
struct WorkFile {
  std::FILE* fpw = nullptr;
  std::string name;
};

// Creates the work file beside the exchange file, with the exchange file's
// permission bits where the platform has them. False when it cannot.
bool create_work_file(WorkFile& wf);

// Flushes and closes the work file; false when any write to it failed.
bool close_work_file(WorkFile& wf);

// Puts the closed work file under `name` in one rename, replacing whatever
// that name was; removes the work file when the rename fails.
bool publish_work_file(const WorkFile& wf, const char* name);

// Closes (when open) and removes the work file.
void discard_work_file(WorkFile& wf);

}  // namespace penstroke
