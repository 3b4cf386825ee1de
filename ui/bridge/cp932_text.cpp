/*
 * Converts by way of UTF-8 in both directions, as the engine's converters work between cp932 and
 * UTF-8.
 */
#include "ui/bridge/cp932_text.h"

#include "engine/cp932.h"
#include "engine/host/host_text.h"

namespace orv::ui {

QString FromCp932(std::string_view text) {
    const std::string utf8 = Cp932ToUtf8(text);
    // The explicit length keeps embedded zero bytes.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool IsLeadByte(unsigned char c) { return IsCp932Lead(c); }

std::string ToCp932(const QString& text) { return Utf8ToCp932(text.toStdString()); }

}  // namespace orv::ui
