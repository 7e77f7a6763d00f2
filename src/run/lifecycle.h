#pragma once

#include <cstdio>
#include <string>

#include "run/platform.h"

namespace penstroke {

// The files of a run, all in the current directory.
constexpr const char* kExchangeFile = "JWC_TEMP.TXT";
constexpr const char* kExchangeFileLower = "jwc_temp.txt";
constexpr const char* kTransitFile1 = "JWC_x2x2.$$";
constexpr const char* kTransitFile2 = "JWC_x2x2.$$$";
constexpr const char* kWorkFile = "JWC_TEMP.$$$";

// Where the exchange file stands once the run has tried to name it.
enum class Naming {
  listed,     // the folder lists "JWC_TEMP.TXT"
  not_found,  // neither the exchange file nor the host's data in transit
  failed,     // a rename failed: the file keeps its name (or stays in transit)
  // A file left under the first transit name by an earlier run stands where
  // the case-only rename must pass: the exchange file keeps its name.
  transit_taken,
};

// Gives the exchange file its canonical name "JWC_TEMP.TXT" in one rename.
// Renames nothing when the folder lists that exact name. Otherwise takes
// "jwc_temp.txt" (where names ignore case, any case of it, as listed), or
// else the host's data left under a transit name by a run that was cut
// short; a leftover beside an exchange file is older than it and stays, and
// where it blocks the case-only rename the run stops (transit_taken).
Naming RenameJWCjwc(const Platform& p);

// The work file of one run: created fresh by the run itself under a name of
// its own, so that no other run, file or link is ever written through.
struct WorkFile {
  std::FILE* fpw = nullptr;
  std::string name;
};

// Creates the work file beside the exchange file, with the exchange file's
// permission bits where the platform has them. False when it cannot.
bool create_work_file(const Platform& p, WorkFile& wf);

// Flushes and closes the work file; false when any write to it failed.
bool close_work_file(WorkFile& wf);

// Puts the closed work file under `name` in one rename, replacing whatever
// that name was. False when it could not; the work file then stays.
bool publish_work_file(const Platform& p, const WorkFile& wf, const char* name);

// Closes (when open) and removes the work file; false when it stays.
bool discard_work_file(const Platform& p, WorkFile& wf);

}  // namespace penstroke
