#pragma once
// File handling the whole program shares: whole-file reads, safe writes
// (temporary file in the target folder, then rename), work files replaced
// only once a load has fully succeeded, and text lines with any line end.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// The whole of a regular file as it was when opened, in one read; nothing
// when it cannot be read or is no regular file (a FIFO, a device, a folder).
std::optional<std::string> readWholeFile(const std::string& path);

// True when both paths name the same file: the same text, the same path
// made absolute and canonical ("a/../b.zmb" and "b.zmb"), or one file
// under two names. Every "is this the table's file" question asks it.
bool sameFile(const std::string& a, const std::string& b);

// Whether path names a regular file that can be opened for reading. The
// check never waits: a FIFO without a writer, a device or a folder is no.
bool isReadableRegularFile(const std::string& path);

// A regular file opened for reading as a stdio stream; null when it cannot
// be opened or is no regular file (opening a FIFO without a writer would
// otherwise wait for ever).
struct StdioFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using ReadStream = std::unique_ptr<std::FILE, StdioFileCloser>;
ReadStream openRegularFileForReading(const std::string& path);

// A regular file read from start to end in pieces of the caller's size,
// never past the size it had when opened (a FIFO or a device is refused:
// it has no end to read to). Reading it again starts over.
class SequentialFile {
public:
    // Nothing when it cannot be opened or is no regular file.
    static std::optional<SequentialFile> open(const std::string& path);
    SequentialFile(SequentialFile&& other) noexcept;
    SequentialFile& operator=(SequentialFile&&) = delete;
    SequentialFile(const SequentialFile&) = delete;
    ~SequentialFile();

    // The size when opened.
    std::size_t size() const { return size_; }
    // Up to n bytes into out; 0 at the end or when a read fails (the file shrank).
    std::size_t read(char* out, std::size_t n);
    // Back to the first byte; false when that fails or the file has been
    // changed since it was opened (its size or its time of change).
    bool rewind();

private:
    SequentialFile(int fd, std::size_t size, std::int64_t changed) : fd_(fd), size_(size), changed_(changed) {}
    int fd_ = -1;
    std::size_t size_ = 0;
    std::int64_t changed_ = 0;  // nanoseconds
    std::size_t done_ = 0;
};

// What tells one state of a file from the next without reading it: a file
// replaced by renaming has another inode, one written in place another size
// or time of change. Reads nothing.
struct FileStamp {
    bool exists = false;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;       // nanoseconds
    std::int64_t statusChanged = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const std::string& path);

// Called with the path at every readWholeFile: tests count the reads of a file.
using FileReadHook = std::function<void(const std::string& path)>;
void setFileReadHook(FileReadHook hook);

// Bytes that can still be written in a folder; nothing when that is not
// known. Tests may stand in for the disk through the hook.
std::optional<std::int64_t> freeSpaceIn(const std::string& folder);
using FreeSpaceHook = std::function<std::optional<std::int64_t>(const std::string& folder)>;
void setFreeSpaceHook(FreeSpaceHook hook);

// Writes a file under a temporary name beside the target; commit() puts it
// in place by renaming. Dropped without commit, the temporary file goes.
class SafeFileWriter {
public:
    // durable: synced to the disk before the rename (user files); work files
    // of this run need not survive a crash.
    explicit SafeFileWriter(std::string target, bool durable = true);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool ok() const { return file_ != nullptr && error_.empty(); }
    std::FILE* file() { return file_; }
    const std::string& error() const { return error_; }
    const std::string& target() const { return target_; }

    bool write(std::string_view bytes);
    // Flushes, syncs and closes the temporary file.
    bool finish();
    // Renames the finished temporary file over the target.
    bool commit();
    void discard();

private:
    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    std::string error_;
    bool durable_ = true;
    bool finished_ = false;
    bool committed_ = false;
};

// Prepared change of one work file: its new content waits in a temporary
// file, or the work file is to be removed. Nothing happens to the work file
// until commit.
class WorkFileUpdate {
public:
    explicit WorkFileUpdate(std::string target, bool durable = false)
        : target_(std::move(target)), durable_(durable) {}
    // The new content is a copy of source; false (with error()) when it cannot be read or written.
    bool copyFrom(const std::string& source);
    bool setContent(std::string_view content);
    // Streams the new content: write through stream(), then finishStream().
    SafeFileWriter& stream();
    bool finishStream();
    void markRemove() { remove_ = true; }
    const std::string& error() const { return error_; }
    void commit();

private:
    std::string target_;
    std::optional<SafeFileWriter> writer_;
    bool durable_ = false;
    bool remove_ = false;
    std::string error_;
};

// Splits a text into lines at CR LF, LF or CR; a last line end adds no empty line.
std::vector<std::string> splitTextLines(std::string_view text);

// Lines joined, each followed by CR LF.
std::string joinCrLf(const std::vector<std::string>& lines);

}  // namespace kavro
