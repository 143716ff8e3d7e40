// The converter's byte files on the file layer (file_system.h,
// safe_write.h): file sizes, whole-file reads, byte-file reads and writes
// with the run time's I/O error codes, and the small path helpers the
// commands use.
//
// Inputs are read whole into memory and outputs written in one piece; a
// failure of any of them throws a CommandError whose text is what the error
// report shows.
#pragma once

#include "safe_write.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessor {

// Run-time I/O error codes of the byte files.
enum IoCode : int {
    ioFileNotFound = 2,
    ioInvalidFilename = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioReadBeyondEnd = 100,
    ioDiskFull = 101,
    ioInvalidNumericInput = 106,
};

// A failure that ends a command through the error report.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed byte-file operation, with its run-time code.
class IoError : public CommandError {
public:
    explicit IoError(int code);
    IoError(int code, const std::string &description);
    int code() const { return code_; }
    // The file the operation concerned; empty when not told.
    const std::string &file() const { return file_; }
    void setFile(const std::string &file) { file_ = file; }
    // The system's error number behind it (errno); 0 for a failure the run
    // time finds itself, such as a read beyond the end of a file.
    int systemError() const { return systemError_; }
    void setSystemError(int err) { systemError_ = err; }

private:
    int code_;
    std::string file_;
    int systemError_ = 0;
};

// "File not found", ..., "I/O error %d".
std::string IoErrorDescription(int code);
// The run-time code for a system error number (errno); an error without a
// code of its own keeps its number.
int IoCodeFromErrno(int err);
// The I/O error for a system error number. One without a code of its own is
// "I/O error n" even where n equals a run-time code (EIO is 5).
IoError IoErrorFromErrno(int err);
// The text of the error report: the description, with a full stop appended
// when its last character's code is above that of the full stop.
std::string ErrorReportText(const std::string &description);

// Size of a file in bytes (low 32 bits), or -1 when it cannot be opened for
// reading (a directory included).
std::int32_t GetFileSize(const std::string &path);

// Reads at most `limit` bytes from the start of a byte file. Throws IoError
// when the file cannot be opened or read. A short file is not an error here:
// the byte plans report reading past its end (code 100).
std::vector<std::uint8_t> ReadByteFile(const std::string &path, std::size_t limit);

// The whole-file read through a read-only stream: at most buffer.size()
// bytes from the start of the file into `buffer`; returns the count read.
// Throws CommandError "Cannot open file "%s". %s" when it cannot be opened.
std::size_t ReadWholeFile(const std::string &path, std::span<std::uint8_t> buffer);

// Writes a complete output file through the safe write of the file layer
// (safe_write.h): the old target stays whole until the new one is complete,
// and what a plain write would refuse is refused. Throws IoError on failure.
void WriteByteFile(const std::string &path, std::span<const std::uint8_t> bytes);

// The same write, piece by piece, for outputs made as they are written: the
// target is replaced by commit() only. Every failure throws IoError.
class ByteFileWriter {
public:
    explicit ByteFileWriter(const std::string &path);

    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    gem::safe_writer writer_;
};

bool FileExists(const std::string &path);
// Removes a file if it can; the outcome is ignored.
void DeleteFile(const std::string &path);
// The path up to and including its last separator; empty when there is none.
std::string ExtractFilePath(const std::string &path);
// `name` with `ext` appended (after a dot) when it has no extension: what a
// save dialog does with its default extension.
std::string WithDefaultExt(const std::string &name, const std::string &ext);

}  // namespace tessor
