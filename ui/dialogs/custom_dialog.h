// Tool-bar customisation (dialog 112): the buttons a tool bar may carry on
// the left, the tool bar's definition on the right, with Add, Delete, Up,
// Down and Reset over views::ToolBarCustomModel. Controls are named by their
// ids (101 button list, 102 definition list, 103-107 the buttons, 100 the
// description, 1 OK, 2 Cancel, 9 Help).
#pragma once

#include <QDialog>
#include <QListWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "views/menu/tool_bar_model.h"

class QLabel;
class QPushButton;

namespace orv::ui {

inline constexpr int kCustomDialogId = 112;
inline constexpr int kCustomHelpContext = 1015;
// Every entry of the two lists is this many pixels high.
inline constexpr int kToolListRowHeight = 30;

// The label of an entry: the separator's text or the command's label.
QString ToolEntryLabel(int32_t id);

// A list box with the WordStar cursor keys (Ctrl+E, X, R, C) and, for the
// tool lists, Ctrl+G and Delete as Delete and PgUp/PgDn by whole pages.
class TToolListBox : public QListWidget {
    Q_OBJECT

public:
    TToolListBox(QWidget* parent, bool definition);
    bool IsDefinition() const { return definition_; }

signals:
    void DeletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool definition_;
};

class TCustomDialog : public QDialog {
    Q_OBJECT

public:
    TCustomDialog(QWidget* frame, const std::array<int32_t, 64>& table, std::function<void()> help);

    const views::ToolBarCustomModel& Model() const { return model_; }
    // ToolBarTable as OK leaves it.
    std::array<int32_t, 64> Table() const { return model_.Table(); }

private:
    void Fill();
    void ShowDefinition();
    void UpdateButtons(bool definitionFocused);
    void ShowDescription(QListWidgetItem* item);

    views::ToolBarCustomModel model_;
    TToolListBox* buttons_ = nullptr;
    TToolListBox* definition_ = nullptr;
    QLabel* description_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    bool updating_ = false;
};

}  // namespace orv::ui
