#pragma once

#include "platform/common/UrlOpener.h"

namespace platform {

// Opens http and https addresses in the desktop's browser.
class QtUrlOpener final : public UrlOpener {
public:
    bool OpenUrl(std::string_view address) override;
};

}  // namespace platform
