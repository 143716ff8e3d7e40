// What the safe write asks of the operating system, one half per platform
// (safe_write_posix.cpp, safe_write_windows.cpp). Failures are errno values.
#pragma once

#include <cstdio>
#include <filesystem>
#include <vector>

namespace gem::safe_write_platform {

// 0 when the existing file `path` could be opened for writing, as a plain
// write would open it (permissions, read-only files and mounts, a program's
// running image); else the errno of the refusal. Nothing is changed.
int writable_error(const std::filesystem::path &path);

// A new file for writing that never takes the name of an existing one
// (errno EEXIST then); nullptr with errno set on failure.
std::FILE *create_new(const std::filesystem::path &path);

// Flushes a written file to the disk, so that a crash after the rename
// cannot leave an empty or partial file under the target's name. Devices
// and pipes have nothing to flush.
int flush_to_disk(std::FILE *file);

// The replacement's file keeps what the old file had where the platform
// keeps it with the file: its permissions (but the set-user-ID and
// set-group-ID bits) and, where we may set it, its owner and group. Called
// on a file written in place too, where it only drops those two bits.
void keep_attributes(std::FILE *file, const std::filesystem::path &old);

// Renames the complete temporary file over the target, durably (the
// folder flushed too) unless `flush_folder` is false, where the caller
// flushes the folder itself once for many files.
int replace(const std::filesystem::path &temp, const std::filesystem::path &target, bool flush_folder);

// Flushes written and closed files to the disk, waiting for them together
// rather than for each in turn: for each, 0 or the errno of its failure.
std::vector<int> flush_files_to_disk(const std::vector<std::filesystem::path> &files);

// Flushes a folder's names to the disk (nothing where the move itself did).
void flush_folder(const std::filesystem::path &folder);

// Removes a file from a signal handler: only calls that are safe there.
void remove_in_signal(const std::filesystem::path::value_type *path);

}  // namespace gem::safe_write_platform
