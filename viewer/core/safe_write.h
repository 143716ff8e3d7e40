// Writing a complete output file, as a plain write would but safely. A
// regular (or new) target is written to a temporary file in its directory,
// flushed to disk and renamed over it, so a failure or a crash leaves the old
// target whole and no partial file behind. It writes what a plain write would
// write and refuses what it would refuse: a target it may not open for
// writing is refused (EACCES) and left untouched; through a symbolic link
// the file it names gets the bytes and the link stays. The file written
// keeps the old one's permissions, but never a set-user-ID or set-group-ID
// bit. A target that is not a regular file (a device), has other names (hard
// links) or sits in a folder we may not add to is written in place.
//
// Every failure is an errno value, as in the rest of the file layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "file_system.h"

namespace gem {

// The safe write piece by piece, for outputs made as they are written: the
// target is replaced by commit() only (or, where the write goes in place,
// written as the pieces come). Until commit(), and after any failure, a
// replaced target is as it was and the temporary file is removed (at the
// latest when the writer goes).
class safe_writer {
public:
    safe_writer() = default;
    safe_writer(const safe_writer &) = delete;
    safe_writer &operator=(const safe_writer &) = delete;
    ~safe_writer();

    // Each returns 0 or the errno of the failure; after a failure the writer
    // is closed and a further write or commit gives EBADF.
    int open(const std::string &utf8_path);
    int write(std::span<const std::uint8_t> bytes);
    int commit();

private:
    friend class safe_write_batch;
    int fail(int err);
    // The written file closed, flushed to the disk when `to_disk`.
    int close_written(bool to_disk);
    // The closed file moved over the target, its folder flushed to the disk
    // when `to_disk`.
    int move_into_place(bool to_disk);

    // The temporary file made known to the signal handler, and forgotten.
    void watch_temp();
    void forget_temp();

    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty when writing in place
    file_handle file_;
    std::filesystem::path::string_type watch_name_;  // temp_'s name as the handler sees it
    int watch_slot_ = -1;                            // its slot there, or -1
};

// From now on SIGINT and SIGTERM (and SIGHUP where there is one) first
// remove every temporary file of a write not yet committed, then end the
// program as the signal would: a program stopped by Ctrl+C or kill leaves
// no partial file beside its targets. Programs that write call it once at
// their start.
void remove_temporaries_on_signals();

// The whole file in one piece: 0 or the errno of the failure.
int write_file_safely(const std::string &utf8_path, std::span<const std::uint8_t> bytes);

// Many whole files written safely as one piece of work, each as
// write_file_safely would write it, but brought to the disk together: a
// flush per file costs a wait for the disk each, and a call that writes
// hundreds of fonts would spend its time waiting. Each file goes to its
// temporary file when added; commit() flushes them all to the disk
// together, then moves each over its target.
// Until commit() every replaced target is as it was; what is not committed
// is removed when the batch goes.
class safe_write_batch {
public:
    // 0, or the errno of the failure; a file that failed is not written.
    int add(const std::string &utf8_path, std::span<const std::uint8_t> bytes);
    // Writes every file added: for each, in the order added, 0 or the errno
    // of its failure. The batch is empty afterwards. `all_or_none`: when a
    // file cannot be brought to the disk, no target is replaced (the others
    // get ECANCELED), for files that make sense only together.
    std::vector<int> commit(bool all_or_none = false);

private:
    std::vector<std::unique_ptr<safe_writer>> writers_;
};

}  // namespace gem
