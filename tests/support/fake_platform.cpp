/*
 * Plays a folder in memory behind the platform's function table. The table's functions take no
 * context argument, so fake_platform first points one file-wide pointer at the caller's folder,
 * which must outlive the use of the table. Creating, renaming and removing first go through
 * scripted, which logs the call and may fail it before any entry changes.
 */
#include "support/fake_platform.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace penstroke {

namespace {

FakeFolder* folder = nullptr;

// The error of the first fault left that matches `call`, or none.
OsError scripted(const std::string& call) {
  folder->log.push_back(call);
  for (FakeFolder::Fault& f : folder->faults) {
    // A used-up fault is skipped, so with times = 2 the third matching call falls to a later fault
    // or succeeds.
    if (f.times > 0 && fnmatch(f.pattern.c_str(), call.c_str(), 0) == 0) {
      --f.times;
      // This may change the entries but must not add faults: f refers into that vector and is read
      // again below.
      if (f.meanwhile) f.meanwhile();
      return f.error;
    }
  }
  return OsError::none;
}

std::FILE* create_exclusively(const char* name, OsError& error) {
  error = scripted(std::string("create ") + name);
  if (error != OsError::none) return nullptr;
  if (folder->find(name) >= 0) {
    error = OsError::name_taken;
    return nullptr;
  }
  folder->entries.emplace_back(name, "");
  // The stream is not tied to the entry, whose label stays empty whatever is written.
  return std::tmpfile();
}

std::FILE* open_regular(const char*) { return nullptr; }

OsError rename_once(const char* from, const char* to, bool replace) {
  const OsError e = scripted(std::string("rename ") + from + " > " + to);
  if (e != OsError::none) return e;
  const int i = folder->find(from);
  if (i < 0) return OsError::other;
  const int j = folder->find(to);
  // Both names find the same entry, as in a change of case only. This must come before the replace
  // check, which would report the name as taken or erase the entry being renamed.
  if (j == i) {
    if (!folder->keeps_case) folder->entries[i].first = to;
    return OsError::none;
  }
  if (j >= 0) {
    if (!replace) return OsError::name_taken;
    folder->entries.erase(folder->entries.begin() + j);
  }
  // Looked up again because the erase may have shifted it: with the target at 0 and the source at
  // 2, the source is now at 1.
  folder->entries[folder->find(from)].first = to;
  return OsError::none;
}

OsError remove_once(const char* name) {
  const OsError e = scripted(std::string("remove ") + name);
  if (e != OsError::none) return e;
  const int i = folder->find(name);
  if (i < 0) return OsError::other;
  folder->entries.erase(folder->entries.begin() + i);
  return OsError::none;
}

std::vector<std::string> list_folder() {
  const std::size_t n = folder->listings++;
  // The hook runs before the names are gathered, so this listing already shows its changes.
  if (n < folder->before_listing.size() && folder->before_listing[n]) folder->before_listing[n]();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : folder->entries) names.push_back(name);
  if (folder->listed_backwards) std::reverse(names.begin(), names.end());
  return names;
}

void copy_permissions(const char* from, const char* to) {
  folder->log.push_back(std::string("permissions ") + from + " > " + to);
}

void pause(unsigned ms) { folder->pauses.push_back(ms); }

}  // namespace

int FakeFolder::find(const std::string& name) const {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& listed = entries[i].first;
    if (ignore_case ? strcasecmp(listed.c_str(), name.c_str()) == 0 : listed == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Platform fake_platform(FakeFolder& f) {
  folder = &f;
  return {f.ignore_case, create_exclusively, open_regular,     rename_once,
          remove_once,   list_folder,        copy_permissions, pause};
}

}  // namespace penstroke
