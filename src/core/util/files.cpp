/*
 * Reads and writes files so that a half-written file does not take the place of a good one.
 * Reading opens without waiting, refuses what is no regular file and stops at the size seen at
 * opening. Writing goes through a temporary file beside the target: write, finish, then commit,
 * whose rename puts the new content in place, while dropping the writer uncommitted deletes the
 * temporary file. A work file update holds such a writer until its own commit. Two hooks let a
 * caller observe reads and supply the free space figure.
 */
#include "core/util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kavro {

namespace fs = std::filesystem;

namespace {
// A static inside a function is built at its first use, so the hook can be set even while globals
// elsewhere are still being initialised.
FileReadHook& readHook() {
    static FileReadHook hook;
    return hook;
}
}  // namespace

void setFileReadHook(FileReadHook hook) { readHook() = std::move(hook); }

namespace {
FreeSpaceHook& freeSpaceHook() {
    static FreeSpaceHook hook;
    return hook;
}
}  // namespace

void setFreeSpaceHook(FreeSpaceHook hook) { freeSpaceHook() = std::move(hook); }

std::optional<std::int64_t> freeSpaceIn(const std::string& folder) {
    if (freeSpaceHook()) return freeSpaceHook()(folder);
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    // The library reports an unknown figure as -1 in an unsigned type. A real one above INT64_MAX
    // is capped below, because the cast could turn it negative.
    if (ec || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(std::min<std::uintmax_t>(space.available, INT64_MAX));
}

bool sameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist, so two spellings of a file
    // still to be written compare equal. It returns an empty path on error, and the check for that
    // keeps two failures from counting as one file.
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    if (!pa.empty() && pa == pb) return true;
    // Catches hard links, whose canonical paths differ.
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    if (readHook()) readHook()(path);
    // With O_NONBLOCK a FIFO without a writer opens at once and is then refused by the type check.
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // A FIFO or a device has no end to read to: only regular files are read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Never past the size the file had when opened, even if it grows meanwhile.
    const auto size = static_cast<std::size_t>(info.st_size);
    std::string data(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::read(fd, data.data() + got, size - got);
        // A signal can interrupt a read before any byte arrives; that is no failure, so the same
        // piece is asked for again.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (got != size) return std::nullopt;  // it shrank or a read failed
    return data;
}

namespace {
// A descriptor of a regular file opened for reading without waiting; -1 otherwise.
int openRegularDescriptor(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

bool isReadableRegularFile(const std::string& path) {
    const int fd = openRegularDescriptor(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

ReadStream openRegularFileForReading(const std::string& path) {
    const int fd = openRegularDescriptor(path);
    if (fd < 0) return nullptr;
    // Reads of a regular file never wait; blocking mode is stdio's usual one.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds; after a failure it is still ours to
    // close.
    if (!f) ::close(fd);
    return ReadStream(f);
}

namespace {
std::int64_t changeTime(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}
}  // namespace

FileStamp fileStamp(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so the stamp describes the file a link points to. Without a
    // file the default stamp is returned, and two of those compare equal.
    if (::stat(path.c_str(), &info) != 0) return {};
    const std::int64_t statusChanged = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return {true, static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size), changeTime(info),
            statusChanged};
}

std::optional<SequentialFile> SequentialFile::open(const std::string& path) {
    // Opening counts as one read for the hook; a later rewind does not call it again.
    if (readHook()) readHook()(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Read ahead: the file is read once from start to end.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return SequentialFile(fd, static_cast<std::size_t>(info.st_size), changeTime(info));
}

SequentialFile::SequentialFile(SequentialFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), changed_(other.changed_), done_(other.done_) {
    // Exactly one object may own the descriptor, or the moved-from one would close it under the
    // new owner.
    other.fd_ = -1;
}

SequentialFile::~SequentialFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t SequentialFile::read(char* out, std::size_t n) {
    // done_ never passes size_, so the subtraction cannot wrap. With size 10 and 8 bytes done, a
    // request for 4 becomes 2.
    n = std::min(n, size_ - done_);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    done_ += got;
    return got;
}

bool SequentialFile::rewind() {
    struct stat info {};
    // This asks the open descriptor, not the path: a file renamed over the path does not matter
    // here, as the descriptor still reads the old content.
    if (::fstat(fd_, &info) != 0 || static_cast<std::size_t>(info.st_size) != size_ || changeTime(info) != changed_)
        return false;
    if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
    done_ = 0;
    return true;
}

namespace {
std::atomic<unsigned> tempCounter{0};

// Reads errno, so it must run before another library call can overwrite it.
std::string systemError() { return std::strerror(errno); }
}  // namespace

SafeFileWriter::SafeFileWriter(std::string target, bool durable) : target_(std::move(target)), durable_(durable) {
    const fs::path t(target_);
    // For target "data/a.zmb", process 812 and counter 3 the name is "data/.a.zmb.kavro-812-3".
    // The process number separates running programs, the counter the writers within one. Staying
    // in the target's folder keeps the rename within one file system.
    const std::string base = "." + t.filename().string() + ".kavro-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = (t.parent_path() / (base + std::to_string(tempCounter++))).string();
        // "x": never take over a file that already exists.
        file_ = std::fopen(temp_.c_str(), "wbx");
        if (file_ || errno != EEXIST) break;
    }
    if (!file_) error_ = "cannot create a file in its folder (" + systemError() + ")";
}

SafeFileWriter::~SafeFileWriter() { discard(); }

bool SafeFileWriter::write(std::string_view bytes) {
    if (!ok()) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) error_ = "writing failed (" + systemError() + ")";
    return ok();
}

bool SafeFileWriter::finish() {
    if (!file_) return false;
    bool good = error_.empty();
    if (good && std::fflush(file_) != 0) {
        error_ = "writing failed (" + systemError() + ")";
        good = false;
    }
    // fsync covers only what has left stdio's buffer, hence the flush before it.
    if (good && durable_ && ::fsync(::fileno(file_)) != 0) {
        error_ = "writing failed (" + systemError() + ")";
        good = false;
    }
    // The file is closed even after an earlier error, whose message is kept. Closing can itself
    // report a failed write, so it counts too.
    if (std::fclose(file_) != 0 && good) {
        error_ = "writing failed (" + systemError() + ")";
        good = false;
    }
    file_ = nullptr;
    finished_ = good;
    return good;
}

bool SafeFileWriter::commit() {
    // A writer already finished goes straight to the rename, since a second finish would return
    // false.
    if (!finished_ && !finish()) return false;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "cannot replace the file (" + systemError() + ")";
        return false;
    }
    committed_ = true;
    return true;
}

void SafeFileWriter::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // After a commit the temporary name has become the target, so there is nothing left to delete.
    if (!committed_ && !temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

bool WorkFileUpdate::copyFrom(const std::string& source) {
    const auto content = readWholeFile(source);
    if (!content) {
        error_ = "the file " + source + " cannot be read";
        return false;
    }
    return setContent(*content);
}

bool WorkFileUpdate::setContent(std::string_view content) {
    // New content cancels an earlier markRemove.
    remove_ = false;
    writer_.emplace(target_, durable_);
    if (!writer_->write(content) || !writer_->finish()) {
        error_ = "the work file " + target_ + " cannot be written: " + writer_->error();
        writer_.reset();
        return false;
    }
    return true;
}

// The reference holds until the next stream or setContent, a failed finishStream or commit, as
// each of these destroys the writer.
SafeFileWriter& WorkFileUpdate::stream() {
    remove_ = false;
    writer_.emplace(target_, durable_);
    return *writer_;
}

bool WorkFileUpdate::finishStream() {
    if (!writer_) return false;
    if (!writer_->finish()) {
        error_ = "the work file " + target_ + " cannot be written: " + writer_->error();
        writer_.reset();
        return false;
    }
    return true;
}

void WorkFileUpdate::commit() {
    if (writer_) {
        writer_->commit();
        writer_.reset();
    } else if (remove_) {
        std::error_code ec;
        fs::remove(target_, ec);
    }
}

std::vector<std::string> splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is one line end: "a\r\nb\n\nc" gives "a", "b", "" and "c".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace kavro
