// What the font jobs share among their files: results of failure, and the
// options that export, import and the drawn import read alike.
#pragma once

#include "FontJobs.h"

#include "gem_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessor::jobs {

JobResult Failure(int status, std::string message, bool usage = false);
inline JobResult Usage(std::string message) { return Failure(jobUsage, std::move(message), true); }
inline JobResult Refused(std::string message) { return Failure(jobRefused, std::move(message)); }

// The font id --id gives (none without the option), or a usage failure.
JobResult ChooseId(const ImportJob &job, std::optional<std::int32_t> &id);

// The byte order a GDOS font is written in: the one asked for, else the one
// ATARI_GEM_FLAGS records, else Intel's.
gem::byte_order OrderOf(const ImportJob &job, const interchange::bitmap_font &model);

// The ASSIGN.SYS that makes GDOS load `files` (by their names without a
// folder), written as `assign` writes one.
std::string AssignSnippet(const std::vector<JobFile> &files);

// A font that FreeType draws, of `bytes` (ungzipped), to a GDOS or XKR font
// at one size, or to a GDOS font per size for a folder.
JobResult ImportDrawn(const ImportJob &job, std::span<const std::uint8_t> bytes, const FolderReader &folder);

}  // namespace tessor::jobs
