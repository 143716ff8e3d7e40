#include "safe_write.h"

#include "safe_write_platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <random>
#include <system_error>

namespace fs = std::filesystem;
namespace platform = gem::safe_write_platform;

namespace gem {

namespace {

// Hard links share one file: a plain write changes it under every name,
// a replacement only under one.
bool has_other_names(const fs::path &path)
{
    std::error_code ec;
    const auto links = fs::hard_link_count(path, ec);
    return !ec && links > 1;
}

// The file a plain write to `path` would write: symbolic links followed to
// their end, also when the last one points to a file not made yet. Empty
// (errno ELOOP) for links in a loop.
fs::path follow_links(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec)
            return path;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return {};
}

// A new file beside `target` for its replacement, opened for writing; it
// never takes the name of an existing file. Its name is short whatever the
// target's: a target name as long as the system allows must not make the
// temporary file's name too long.
file_handle create_temporary_beside(const fs::path &target, fs::path &temp)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    file_handle file;
    errno = 0;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        char name[24];
        std::snprintf(name, sizeof name, ".%08x.part", seed + counter.fetch_add(1) * 2654435761u);
        temp = dir / name;
        errno = 0;
        file.reset(platform::create_new(temp));
        if (!file && errno != EEXIST)
            break;
    }
    return file;
}

// The temporary files of writes not yet committed, for the signal handler,
// which may neither allocate nor lock: a fixed table of names, each slot
// taken and given back atomically; the writer owns the name's copy and
// clears its slot before it lets the copy go. A write beyond the table's
// size still works; only a signal could then leave its temporary file.
constexpr int WATCH_SLOTS = 4096;
using native_char = fs::path::value_type;
std::atomic<const native_char *> watched[WATCH_SLOTS];

extern "C" void remove_temporaries_and_end(int signal_number)
{
    for (int i = 0; i < WATCH_SLOTS; ++i)
        if (const native_char *name = watched[i].load())
            platform::remove_in_signal(name);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

void remove_temporaries_on_signals()
{
    std::signal(SIGINT, remove_temporaries_and_end);
    std::signal(SIGTERM, remove_temporaries_and_end);
#ifdef SIGHUP
    std::signal(SIGHUP, remove_temporaries_and_end);
#endif
}

void safe_writer::watch_temp()
{
    watch_name_ = temp_.native();
    for (int i = 0; i < WATCH_SLOTS; ++i) {
        const native_char *none = nullptr;
        if (watched[i].compare_exchange_strong(none, watch_name_.c_str())) {
            watch_slot_ = i;
            return;
        }
    }
}

void safe_writer::forget_temp()
{
    if (watch_slot_ < 0)
        return;
    watched[watch_slot_].store(nullptr);
    watch_slot_ = -1;
}

int safe_writer::open(const std::string &utf8_path)
{
    if (file_ || !target_.empty())
        return EBUSY;
    if (utf8_path.empty())
        return EINVAL;
    // Through a symbolic link the file it names gets the bytes; the link stays.
    target_ = follow_links(path_from_utf8(utf8_path));
    if (target_.empty())
        return ELOOP;
    std::error_code ec;
    const fs::file_status status = fs::status(target_, ec);
    const bool exists = fs::exists(status);
    // Devices and the like cannot be replaced by a rename.
    bool in_place = exists && !fs::is_regular_file(status);
    if (exists && !in_place) {
        // What a plain write may not open, a replacement may not replace.
        if (const int err = platform::writable_error(target_))
            return fail(err);
        in_place = has_other_names(target_);
    }
    if (!in_place) {
        file_ = create_temporary_beside(target_, temp_);
        if (file_) {
            watch_temp();
            if (exists)
                platform::keep_attributes(file_.get(), target_);
            return 0;
        }
        const int err = errno ? errno : EIO;
        temp_.clear();
        // A folder we may not add to still lets a plain write change a file in it.
        if (!exists || (err != EACCES && err != EPERM))
            return fail(err);
    }
    errno = 0;
    file_.reset(open_file(utf8_from_path(target_), "wb"));
    if (!file_)
        return fail(errno ? errno : EIO);
    if (fs::is_regular_file(status))
        platform::keep_attributes(file_.get(), target_);
    return 0;
}

safe_writer::~safe_writer()
{
    fail(0);
}

int safe_writer::fail(int err)
{
    file_.reset();
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
    forget_temp();
    return err;
}

int safe_writer::write(std::span<const std::uint8_t> bytes)
{
    if (!file_)
        return EBADF;
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
        return fail(errno ? errno : EIO);
    return 0;
}

int safe_writer::commit()
{
    if (const int err = close_written(true))
        return err;
    return move_into_place(true);
}

int safe_writer::close_written(bool to_disk)
{
    if (!file_)
        return EBADF;
    if (to_disk) {
        if (const int err = platform::flush_to_disk(file_.get()))
            return fail(err);
    } else if (std::fflush(file_.get()) != 0) {
        return fail(errno ? errno : EIO);
    }
    errno = 0;
    if (file_.close() != 0)
        return fail(errno ? errno : EIO);
    return 0;
}

int safe_writer::move_into_place(bool to_disk)
{
    if (temp_.empty())
        return 0;
    if (const int err = platform::replace(temp_, target_, to_disk))
        return fail(err);
    temp_.clear();
    forget_temp();
    return 0;
}

int write_file_safely(const std::string &utf8_path, std::span<const std::uint8_t> bytes)
{
    safe_writer writer;
    if (const int err = writer.open(utf8_path))
        return err;
    if (const int err = writer.write(bytes))
        return err;
    return writer.commit();
}

int safe_write_batch::add(const std::string &utf8_path, std::span<const std::uint8_t> bytes)
{
    auto writer = std::make_unique<safe_writer>();
    if (const int err = writer->open(utf8_path))
        return err;
    if (const int err = writer->write(bytes))
        return err;
    if (const int err = writer->close_written(false))
        return err;
    writers_.push_back(std::move(writer));
    return 0;
}

std::vector<int> safe_write_batch::commit(bool all_or_none)
{
    // Every file, the temporary one or the target written in place, to the
    // disk together; then each moved over its target, and each folder's new
    // names to the disk once.
    std::vector<fs::path> files, folders;
    for (const auto &writer : writers_) {
        files.push_back(writer->temp_.empty() ? writer->target_ : writer->temp_);
        const fs::path folder = writer->target_.parent_path().empty() ? fs::path(".") : writer->target_.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    std::vector<int> results = platform::flush_files_to_disk(files);
    if (all_or_none && std::any_of(results.begin(), results.end(), [](int err) { return err != 0; }))
        for (int &err : results)
            if (!err)
                err = ECANCELED;
    for (std::size_t i = 0; i < writers_.size(); ++i)
        results[i] = results[i] ? writers_[i]->fail(results[i]) : writers_[i]->move_into_place(false);
    for (const fs::path &folder : folders)
        platform::flush_folder(folder);
    writers_.clear();
    return results;
}

}  // namespace gem
