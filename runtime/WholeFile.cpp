#include "runtime/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace runtime {

namespace {

Error Fail(WholeFile::Failure kind, WholeFile::Failure* failure, const std::filesystem::path& file,
           const std::string& what) {
    if (failure != nullptr) {
        *failure = kind;
    }
    return Error{file.string() + ": " + what};
}

// The kind of a file by its status, or None for a regular file.
WholeFile::Failure KindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        return WholeFile::Failure::Folder;
    }
    if (!S_ISREG(status.st_mode)) {
        return WholeFile::Failure::NotRegular;
    }
    return WholeFile::Failure::None;
}

std::string KindText(WholeFile::Failure kind) {
    return kind == WholeFile::Failure::Folder ? "is a folder, not a file"
                                              : "is not a regular file (a device, a pipe or a socket)";
}

std::string TooLargeText(std::size_t maxBytes) {
    return "is larger than the " + std::to_string(maxBytes) + " bytes such a file may hold";
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_{fd} {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_{-1};
};

template <class Buffer>
Result<Buffer> ReadInto(const std::filesystem::path& file, std::size_t maxBytes, WholeFile::Failure* failure) {
    if (failure != nullptr) {
        *failure = WholeFile::Failure::None;
    }
    // A cap is a real bound; one near the end of size_t would overflow the buffer's growth below.
    maxBytes = std::min(maxBytes, std::numeric_limits<std::size_t>::max() / 4);
    // The status comes first, so that a pipe or a device is never opened (opening a pipe waits for a writer).
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        const int error{errno};
        if (error == ENOENT || error == ENOTDIR) {
            return Fail(WholeFile::Failure::Missing, failure, file, "does not exist");
        }
        return Fail(WholeFile::Failure::Unreadable, failure, file,
                    std::string{"cannot be read ("} + std::strerror(error) + ")");
    }
    if (const WholeFile::Failure kind{KindOf(status)}; kind != WholeFile::Failure::None) {
        return Fail(kind, failure, file, KindText(kind));
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        return Fail(WholeFile::Failure::TooLarge, failure, file, TooLargeText(maxBytes));
    }
    // Non-blocking, in case something else took the file's place since the status was read; the status of the
    // open file is what counts.
    const Descriptor fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (fd.get() < 0) {
        const int error{errno};
        if (error == ENOENT) {
            return Fail(WholeFile::Failure::Missing, failure, file, "does not exist");
        }
        return Fail(WholeFile::Failure::Unreadable, failure, file,
                    std::string{"cannot be opened ("} + std::strerror(error) + ")");
    }
    if (::fstat(fd.get(), &status) != 0) {
        const int error{errno};
        return Fail(WholeFile::Failure::Unreadable, failure, file,
                    std::string{"cannot be read ("} + std::strerror(error) + ")");
    }
    if (const WholeFile::Failure kind{KindOf(status)}; kind != WholeFile::Failure::None) {
        return Fail(kind, failure, file, KindText(kind));
    }
    // The size is a hint only: a file that grows while it is read still stops at the cap.
    Buffer bytes;
    bytes.resize(std::min(static_cast<std::size_t>(status.st_size), maxBytes) + 1);
    std::size_t filled{0};
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                return Fail(WholeFile::Failure::TooLarge, failure, file, TooLargeText(maxBytes));
            }
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t n{::read(fd.get(), bytes.data() + filled, bytes.size() - filled)};
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error{errno};
            return Fail(WholeFile::Failure::Unreadable, failure, file,
                        std::string{"cannot be read ("} + std::strerror(error) + ")");
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

Result<std::string> WholeFile::Read(const std::filesystem::path& file, std::size_t maxBytes, Failure* failure) {
    return ReadInto<std::string>(file, maxBytes, failure);
}

Result<std::vector<std::uint8_t>> WholeFile::ReadBytes(const std::filesystem::path& file, std::size_t maxBytes,
                                                       Failure* failure) {
    return ReadInto<std::vector<std::uint8_t>>(file, maxBytes, failure);
}

}  // namespace runtime
