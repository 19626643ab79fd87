#include "recording/session/RowFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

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
    line_.assign(header);
    line_ += '\n';
    if (auto written = WriteAll(line_); !written) {
        return written;
    }
    return runtime::Ok();
}

runtime::Result<void> RowFile::AppendRow(std::string_view row) {
    if (fd_ < 0) {
        return runtime::Error{"The file " + path_ + " is not open"};
    }
    line_.assign(row);
    line_ += '\n';
    if (auto written = WriteAll(line_); !written) {
        return written;
    }
    ++rows_;
    return runtime::Ok();
}

runtime::Result<void> RowFile::WriteAll(std::string_view bytes) {
    std::size_t done{0};
    while (done < bytes.size()) {
        const ssize_t n{::write(fd_, bytes.data() + done, bytes.size() - done)};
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
    }
    size_ += bytes.size();
    return runtime::Ok();
}

void RowFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
