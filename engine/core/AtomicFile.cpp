/*
 * Replaces a file in one step by writing a temporary one and renaming it over the target. The
 * order write, flush, close, rename is what keeps the old content whole until the new one is
 * complete, and each failure on the way removes the temporary file.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

namespace {

std::atomic<unsigned> tempCounter{0};

std::string Reason(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " '" + path.string() + "': " + std::strerror(error);
}

}  // namespace

runtime::Result<void> AtomicFile::Write(const std::filesystem::path& target, std::string_view contents) {
    return Write(target,
                 std::span<const std::byte>{reinterpret_cast<const std::byte*>(contents.data()), contents.size()});
}

runtime::Result<void> AtomicFile::Write(const std::filesystem::path& target, std::span<const std::byte> contents) {
    // A path that ends in a slash has no file name and is refused too.
    if (target.empty() || !target.has_filename()) {
        return runtime::Error{"Cannot write a file without a name"};
    }
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return runtime::Error{"Cannot create the folder '" + folder.string() + "': " + ec.message()};
        }
    }
    // The temporary file lies beside the target, so that the rename stays on one file system and is atomic.
    std::filesystem::path temp = target;
    // The process id and the counter keep names apart between processes and threads: "save.json"
    // becomes, say, "save.json.tmp.4242.0".
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(tempCounter.fetch_add(1));

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return runtime::Error{Reason("Cannot create", temp, errno)};
    }
    const auto fail = [&](const std::string& what) {
        // Saved first, since close and remove may overwrite errno.
        const int error = errno;
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return runtime::Error{Reason(what, target, error)};
    };
    const auto* data = reinterpret_cast<const char*>(contents.data());
    std::size_t left = contents.size();
    // write may take fewer bytes than asked: after 4096 of 10000 the loop goes on with the
    // remaining 5904.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("Cannot write");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Without this, a crash after the rename could leave the target's name on data that never
    // reached the disk.
    if (::fsync(fd) != 0) {
        return fail("Cannot flush");
    }
    // Does not use fail, which would close the descriptor again, perhaps after another thread has
    // been given its number.
    if (::close(fd) != 0) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return runtime::Error{Reason("Cannot close", target, error)};
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return runtime::Error{"Cannot replace '" + target.string() + "': " + ec.message()};
    }
    return runtime::Ok();
}

}  // namespace engine
