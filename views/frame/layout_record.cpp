/*
 * Reads and writes the fixed face-name field, whose zero fill before each copy leaves a NUL behind
 * the bytes kept.
 */
#include "views/frame/layout_record.h"

#include <cstring>

#include "engine/cp932.h"

namespace orv {

std::string_view LayoutRecord::Face() const {
    return std::string_view(FaceName.data(), strnlen(FaceName.data(), FaceName.size()));
}

void LayoutRecord::SetFace(std::string_view name) {
    const std::string_view kept = Cp932Prefix(name, kFaceNameSize - 1);
    FaceName.fill(0);
    std::memcpy(FaceName.data(), kept.data(), kept.size());
}

}  // namespace orv
