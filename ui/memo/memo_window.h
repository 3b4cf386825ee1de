// The memo window (kind 7): a free text pad kept in "Memo.VQ" (cp932, CR LF
// line ends) and driven by the debugger windows' keys. The pad refuses
// characters the file cannot hold. Without its file (the engine could
// neither open nor create it) it is a scratch pad: closing never saves it
// and F3 asks for a name.
#pragma once

#include <QPlainTextEdit>

#include "ui/windows/vq_window.h"

namespace orv::ui {

class TMemoWindow;

// The memo's file-open dialog for F3 without a file.
inline constexpr int kMemoSaveDialogId = 1537;

class TEditMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    TEditMemo(TMemoWindow& window, QWidget* parent);

    // The file the memo is kept in; "" none (cp932 name in the current folder
    // or a full path).
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    bool Load();
    // Writes the text through a temporary file; false when it failed.
    bool Save();
    // F3: saves now, asking for a name when the memo has none.
    void SaveNow();
    // Saves a changed memo that has a file; closing is always allowed.
    bool CanClose();
    // 482: the find dialog with the memo's search text; on OK the memo
    // searches in the direction chosen.
    void Find();
    // 483: the newest find text becomes the search text, searched again.
    void FindNext();
    // Everything given is representable in the memo's file.
    static bool Storable(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool ControlKey(int key);
    void Search();
    void Page(bool down);
    void Line(bool down);

    TMemoWindow& window_;
    QString fileName_;
    QString searchText_;
    bool downward_ = true;
};

class TMemoWindow : public TVQWindow {
    Q_OBJECT

public:
    TMemoWindow(VQ_Frame& frame, const QString& caption);
    ~TMemoWindow() override;

    TEditMemo* Editor() const { return editor_; }
    void Refresh(bool recount) override;
    void CmFind() override { editor_->Find(); }
    void CmFindNext() override { editor_->FindNext(); }
    bool FindEnabled() const override { return true; }
    bool FindNextEnabled() const override;
    VQ_Frame& FrameWindow() const { return Frame(); }
    // The pad's colours from the memo's layout record.
    void ApplyColours();

private:
    TEditMemo* editor_ = nullptr;
    uint32_t colouredFor_ = 0xFFFFFFFF;
};

}  // namespace orv::ui
