// The frame's two control bars: the tool bar with the buttons the project
// file lists, and the fixed window bar that switches between the debugger
// windows. Every button carries its command id; the buttons start disabled
// until their commands' enablers run.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

class QMainWindow;
class QToolBar;

namespace orv::ui {

class TVQStatusBar;

inline constexpr int kToolBarWindowId = 32041;
inline constexpr int kWindowBarWindowId = 32042;

// The label of a command's button: string id + 1000, else the short label of
// its hint string (the part after the line feed).
QString ButtonLabel(int commandId);
// The first line of a command's hint string: the description.
QString HintDescription(int commandId);

QToolBar* BuildToolBar(QMainWindow* frame, bool vertical, const std::array<int32_t, 64>& table);
QToolBar* BuildWindowBar(QMainWindow* frame, bool vertical);
// The tool bar's buttons again from the table (the rebuild after the
// customisation).
void FillToolBar(QToolBar* bar, const std::array<int32_t, 64>& table);

// Hint mode 2 shows a button's hint while the mouse is over it, mode 1 only
// while the button is held down.
void ApplyHintMode(QToolBar* bar, int hintMode, TVQStatusBar* status);

// The bar's area in the frame: the top edge, or the left edge when vertical.
void InsertControlBar(QMainWindow* frame, QToolBar* bar, bool vertical);

}  // namespace orv::ui
