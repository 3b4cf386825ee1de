// The program's version texts as the banner and the About box read them:
// each value only when the program carries it; the product name without
// double quotes. A program without version information answers nothing.
#pragma once

#include <string>

#include "views/frame/window_services.h"

namespace orv::views {

class VQVer {
public:
    // service may be null: no version information.
    explicit VQVer(const VersionService* service);

    // True and the text when the value exists.
    bool ProductName(std::string& text) const;
    bool FileVersion(std::string& text) const;
    bool LegalCopyright(std::string& text) const;

private:
    VersionTexts texts_;
};

}  // namespace orv::views
