// The window side's edge between the engine's cp932 bytes and Qt's text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace orv::ui {

QString FromCp932(std::string_view text);
// True when the byte starts a two-byte character.
bool IsLeadByte(unsigned char c);
std::string ToCp932(const QString& text);

}  // namespace orv::ui
