/*
 * Takes the program's version texts once at construction and hands each out on request, so the
 * service is not asked again.
 */
#include "views/version/vq_ver.h"

#include <algorithm>

namespace orv::views {

namespace {

// A missing value leaves text untouched, so the result must be checked before text is used.
bool Take(const std::optional<std::string>& value, std::string& text) {
    if (!value) return false;
    text = *value;
    return true;
}

}  // namespace

VQVer::VQVer(const VersionService* service) {
    if (service != nullptr) texts_ = service->Texts();
    if (texts_.productName) std::erase(*texts_.productName, '"');
}

bool VQVer::ProductName(std::string& text) const { return Take(texts_.productName, text); }
bool VQVer::FileVersion(std::string& text) const { return Take(texts_.fileVersion, text); }
bool VQVer::LegalCopyright(std::string& text) const { return Take(texts_.legalCopyright, text); }

}  // namespace orv::views
