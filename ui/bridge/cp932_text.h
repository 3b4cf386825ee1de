// The window side's edge between the engine's cp932 bytes and Qt's text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace orv::ui {

QString FromCp932(std::string_view text);
std::string ToCp932(const QString& text);

}  // namespace orv::ui
