#include "recording/session/RowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace {

std::string Reason(std::string_view what, const std::string& path, int error) {
    std::string reason{what};
    reason += ' ';
    reason += path;
    reason += ": ";
    reason += std::strerror(error);
    return reason;
}

}  // namespace

RowFile::~RowFile() { Close(); }

runtime::Result<void> RowFile::Create(const std::string& path, std::string_view header) {
    Close();
    const int fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (fd < 0) {
        return runtime::Error{Reason("Could not create", path, errno)};
    }
    fd_ = fd;
    path_ = path;
    rows_ = 0;
    size_ = 0;
    if (auto written = WriteAll(header, "\n"); !written) {
        return written;
    }
    return runtime::Ok();
}

runtime::Result<void> RowFile::AppendRow(std::string_view row) {
    if (fd_ < 0) {
        return runtime::Error{"The file " + path_ + " is not open"};
    }
    if (auto written = WriteAll(row, "\n"); !written) {
        return written;
    }
    ++rows_;
    return runtime::Ok();
}

runtime::Result<void> RowFile::WriteAll(std::string_view first, std::string_view second) {
    // One system call for the row and its line break; a short write (a full disk, a signal) goes on from where
    // it stopped until the disk refuses.
    std::array<iovec, 2> pieces{iovec{const_cast<char*>(first.data()), first.size()},
                                iovec{const_cast<char*>(second.data()), second.size()}};
    std::size_t piece{0};
    std::size_t done{0};
    const std::size_t total{first.size() + second.size()};
    while (done < total) {
        const ssize_t n{::writev(fd_, pieces.data() + piece, static_cast<int>(pieces.size() - piece))};
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error{n < 0 ? errno : ENOSPC};
            // Cut the part of the row that reached the file, so the file ends with a whole row.
            if (done > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
                // The row stays cut short; the next start's recovery drops a last line without its line break.
                engine::Log::Warning(Reason("Could not cut back", path_, errno));
            }
            Close();
            return runtime::Error{Reason("Could not write", path_, error)};
        }
        done += static_cast<std::size_t>(n);
        auto advance = static_cast<std::size_t>(n);
        while (piece < pieces.size() && advance >= pieces[piece].iov_len) {
            advance -= pieces[piece].iov_len;
            ++piece;
        }
        if (piece < pieces.size()) {
            pieces[piece].iov_base = static_cast<char*>(pieces[piece].iov_base) + advance;
            pieces[piece].iov_len -= advance;
        }
    }
    size_ += total;
    return runtime::Ok();
}

bool RowFile::Unlinked() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink == 0;
}

void RowFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
