/*
 * Plays a list of PNG files as a camera picture. Show builds the list and loads its first entry;
 * after that Frame picks the entry from the time elapsed since startSeconds_ and reads a file only
 * when the index changes. No timer runs, so pictures advance only when Frame is called.
 */
#include "platform/common/CameraPictures.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/common/CameraPng.h"

namespace platform {

namespace {

// The PNG files of a folder by name, or the file itself.
runtime::Result<std::vector<std::filesystem::path>> FilesOf(const std::filesystem::path& source) {
    std::error_code error;
    if (!std::filesystem::is_directory(source, error)) {
        if (!std::filesystem::exists(source, error)) {
            return runtime::Error{"no picture at " + source.string()};
        }
        return std::vector<std::filesystem::path>{source};
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it{source, error}, end; !error && it != end; it.increment(error)) {
        std::string extension{it->path().extension().string()};
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".png" && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    if (error) {
        return runtime::Error{"cannot list the pictures of " + source.string() + ": " + error.message()};
    }
    if (files.empty()) {
        return runtime::Error{"no PNG picture in " + source.string()};
    }
    // Directory iteration has no defined order, so sorting gives the playing order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

CameraPictures::CameraPictures(std::filesystem::path source) {
    if (const auto shown = Show(source); !shown) {
        // Keeps the requested path for Name even when FilesOf failed and Show left source_ unset.
        source_ = std::move(source);
    }
}

runtime::Result<void> CameraPictures::Show(const std::filesystem::path& source) {
    // Listed before any member changes, so a failure here leaves the earlier source playing.
    auto files = FilesOf(source);
    if (!files) {
        engine::Log::Warning("Camera pictures: " + files.error());
        return runtime::Error{files.error()};
    }
    source_ = source;
    files_ = std::move(*files);
    current_ = 0;
    loaded_ = false;
    startSeconds_ = engine::Time::unscaledTimeAsDouble();
    // An unreadable first picture is an error only for a single file; in a folder, later ones may
    // still load.
    if (!Load(0) && files_.size() == 1) {
        return runtime::Error{"cannot show " + source.string()};
    }
    return {};
}

std::string CameraPictures::Name() const { return "pictures from " + source_.string(); }

void CameraPictures::Play() {
    if (!playing_) {
        startSeconds_ = engine::Time::unscaledTimeAsDouble();
    }
    playing_ = true;
}

bool CameraPictures::Load(std::size_t index) {
    // Set before reading, so Frame does not retry an unreadable file on every call while its
    // second lasts.
    current_ = index;
    loaded_ = true;
    auto frame = CameraPng::Read(files_[index]);
    if (!frame) {
        engine::Log::Warning("Camera pictures: " + frame.error());
        return false;
    }
    frame_ = std::move(*frame);
    // The move replaced the whole frame, serial included, so the running count is written again.
    frame_.serial = ++serial_;
    return true;
}

const CameraFrame& CameraPictures::Frame() {
    if (playing_ && files_.size() > 1) {
        const double elapsed{std::max(0.0, engine::Time::unscaledTimeAsDouble() - startSeconds_)};
        // With three files and 4.2 seconds elapsed, floor gives 4 and 4 % 3 selects index 1. Late
        // calls skip pictures rather than delay them.
        const auto index{static_cast<std::size_t>(std::floor(elapsed / kSecondsPerPicture)) % files_.size()};
        if (index != current_) {
            Load(index);
        }
    }
    return frame_;
}

}  // namespace platform
