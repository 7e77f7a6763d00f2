#include "run/lifecycle.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <random>

namespace penstroke {

namespace {

// A virus scanner or indexer may hold a fresh file for a moment; Windows
// then refuses with one of these two, and allows the call a little later.
bool held_by_another_program(OsError e) {
  return e == OsError::access_denied || e == OsError::sharing_violation;
}

// A virus scanner or an indexer holds a new file for a moment; pauses of
// 15, 30, ... 480 ms wait for it about a second in all.
constexpr unsigned kFirstPauseMs = 15;
constexpr unsigned kLastPauseMs = 480;

// `attempt` again after growing pauses while the file is held.
template <typename Attempt>
bool retried(const Platform& p, Attempt attempt) {
  for (unsigned pause_ms = kFirstPauseMs;; pause_ms *= 2) {
    const OsError e = attempt();
    if (e == OsError::none) return true;
    if (!held_by_another_program(e) || pause_ms > kLastPauseMs) return false;
    p.pause(pause_ms);
  }
}

bool rename_file(const Platform& p, const std::string& from, const char* to, bool replace) {
  return retried(p, [&] { return p.rename_once(from.c_str(), to, replace); });
}

bool same_name(const Platform& p, const std::string& listed, const char* name) {
  if (!p.names_ignore_case) return listed == name;
  std::size_t i = 0;
  for (; i < listed.size() && name[i] != '\0'; ++i) {
    const auto a = static_cast<unsigned char>(listed[i]);
    const auto b = static_cast<unsigned char>(name[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return i == listed.size() && name[i] == '\0';
}

// The names that matter to a run, as the folder lists them ("" when not).
struct Listing {
  bool canonical = false;
  std::string other_case;  // the exchange file under another name
  // The host's data left in transit by an earlier run.
  std::string transit1, transit2;
};

Listing list_names(const Platform& p) {
  Listing l;
  for (const std::string& name : p.list_folder()) {
    if (name == kExchangeFile) {
      l.canonical = true;
    } else if (same_name(p, name, kExchangeFileLower)) {
      l.other_case = name;
    } else if (same_name(p, name, kTransitFile1)) {
      l.transit1 = name;
    } else if (same_name(p, name, kTransitFile2)) {
      l.transit2 = name;
    }
  }
  return l;
}

std::string fresh_work_name(std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%08lx", static_cast<unsigned long>(random()));
  return std::string(kWorkFile) + suffix;
}

// One rename where it changes the listed name; some file systems that ignore
// case keep the old case when a rename changes nothing else, and there the
// file goes through a transit name, unless a leftover holds that name. A
// failed second step puts the file back.
Naming give_canonical_name(const Platform& p, const std::string& listed) {
  if (!rename_file(p, listed, kExchangeFile, false)) return Naming::failed;
  const Listing after = list_names(p);
  if (after.canonical) return Naming::listed;
  if (!after.transit1.empty()) {
    // Only beside the exchange file is it a leftover: without it, it is
    // another run's file in transit, the host's data.
    return after.other_case == listed ? Naming::transit_taken : Naming::failed;
  }
  if (!rename_file(p, listed, kTransitFile1, false)) return Naming::failed;
  if (rename_file(p, kTransitFile1, kExchangeFile, false)) return Naming::listed;
  rename_file(p, kTransitFile1, listed.c_str(), false);
  return Naming::failed;
}

}  // namespace

Naming RenameJWCjwc(const Platform& p) {
  const Listing l = list_names(p);
  if (l.canonical) return Naming::listed;
  Naming naming = Naming::failed;
  if (!l.other_case.empty()) {
    naming = give_canonical_name(p, l.other_case);
  } else if (!l.transit1.empty() || !l.transit2.empty()) {
    // Every sequence of renames that ever used both names made the first
    // one last: with both left, it holds the newer data.
    const std::string& transit = l.transit1.empty() ? l.transit2 : l.transit1;
    if (rename_file(p, transit, kExchangeFile, false)) naming = Naming::listed;
  } else {
    return Naming::not_found;
  }
  // Another run may have given the name meanwhile.
  return naming == Naming::listed || list_names(p).canonical ? Naming::listed : naming;
}

bool create_work_file(const Platform& p, WorkFile& wf) {
  std::random_device device;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::mt19937 random(device() ^ static_cast<std::uint32_t>(now));
  // A name another run took is simply passed over; so many taken in a row
  // means the folder refuses new files, not bad luck.
  constexpr int kNamesTried = 100;
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    wf.name = fresh_work_name(random);
    OsError error = OsError::none;
    wf.fpw = p.create_exclusively(wf.name.c_str(), error);
    if (wf.fpw) {
      p.copy_permissions(kExchangeFile, wf.name.c_str());
      return true;
    }
    if (error != OsError::name_taken) return false;
  }
  return false;
}

bool close_work_file(WorkFile& wf) {
  const bool written = std::fflush(wf.fpw) == 0 && !std::ferror(wf.fpw);
  const bool closed = std::fclose(wf.fpw) == 0;
  wf.fpw = nullptr;
  return closed && written;
}

bool publish_work_file(const Platform& p, const WorkFile& wf, const char* name) {
  return rename_file(p, wf.name, name, true);
}

bool discard_work_file(const Platform& p, WorkFile& wf) {
  if (wf.fpw) std::fclose(wf.fpw);
  wf.fpw = nullptr;
  return retried(p, [&] { return p.remove_once(wf.name.c_str()); });
}

}  // namespace penstroke
