#include "ui/services/version_service.h"

#include "orvante_version.h"

namespace orv::ui {

VersionTexts BuildVersionService::Texts() const {
    VersionTexts t;
    std::string product = ORV_PRODUCT_NAME;
    // A product name is shown without its double quotes.
    std::erase(product, '"');
    t.productName = product;
    t.fileVersion = ORV_FILE_VERSION;
    t.legalCopyright = ORV_LEGAL_COPYRIGHT;
    return t;
}

}  // namespace orv::ui
