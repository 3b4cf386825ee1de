// The common base of the command window and the two code windows: they show
// the engine's text screen and are its keyboard and mouse. Keys, characters,
// scroll-bar actions and menu commands become words of the key mailbox and
// the engine is resumed (ProcessInput); the cells the engine changed are
// painted from the screen with the colours of their attributes, and a
// one-cell caret is drawn where the engine's cursor stands.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ui/windows/vq_window.h"

class QPainter;

namespace orv::ui {

class EngineBridge;
struct CellRect;

class TMainWindow : public TVQWindow {
    Q_OBJECT

public:
    TMainWindow(VQ_Frame& frame, int kind, const QString& caption);
    ~TMainWindow() override;

    bool IsCommandWindow() const { return Kind() == kCommandKind; }
    // Gives the engine time and serves its requests; the caret follows.
    virtual void ProcessInput();
    // The rows of a rectangle of screen cells (right and bottom exclusive)
    // that lie in this window are shown again at the next paint, from the
    // cells as they are then: however often the engine writes a row before
    // that, it is drawn once, and rows scrolled away meanwhile not at all.
    void PaintScreenRect(const CellRect& rect);
    // A one-line scroll of the engine, asked before the engine moves its
    // cells: the band is shown again at the next paint, once the engine has
    // moved its cells and filled the row the move uncovers.
    void ScrollScreenLines(int fromRow, int toRow, int count);
    // The caret follows the engine's cursor cell; shown only in the window
    // that holds the focus.
    void UpdateCaret();
    void ShowCaret(bool show);
    bool CaretOwner() const;
    // The screen row of window row 0.
    virtual int FirstScreenRow() const;

    int GetLineText(int row, int line, std::string& text) override;
    bool FindStart(int64_t& start, int64_t& count) override;
    // Where the next search starts when it goes downwards (the engine's
    // start serves an upward one); -1 none.
    void SetDownwardStart(int64_t line) { downwardStart_ = line; }
    // The text GetLineText gave last (the found line after a search).
    const std::string& LastLineText() const { return lastLineText_; }
    bool ScrollLineUp() override;
    bool ScrollLineDown() override;
    void SelectionBegin() override;
    void SelectionEnd() override;
    int PrepareRow(int row) override;
    void DrawRow(int row) override;
    int MinimumHeight() const override { return 2 * CellHeight(); }
    void EvSize(int sizeType, QSize client) override;
    void EvKeyDown(int virtualKey, int modifiers) override;
    void EvKeyUp(int virtualKey, int modifiers) override;
    void EvChar(const QString& text) override;
    void EvSetFocus() override;
    void EvKillFocus() override;
    void PaintOverlay(QPainter& painter) override;
    QRect CaretRectangle() const override;
    // Draws the rows whose cells differ from what the image shows.
    QRect SettleImage() override;

    // The window-side command of a scroll-bar action.
    void EvVScroll(int action);
    // Commands 482 and 483: the engine opens its search.
    void CmFind() override;
    void CmFindNext() override;
    bool FindEnabled() const override;
    bool FindNextEnabled() const override;

    static constexpr int kCommandKind = 11;

protected:
    EngineBridge& Engine() const;
    // Copies the window's screen rows (characters and attributes).
    void CopyScreenRows(std::vector<uint8_t>& text, std::vector<uint8_t>& attributes) const;
    // The input goes to the engine's other window kind when it is not where
    // this window is.
    void SwitchEngineInput();
    // The window rows that belong to this window's part of the screen.
    virtual int ScreenRowsShown() const;
    // A code window that is not current draws its frozen copy.
    virtual bool DrawsFrozenCopy() const { return false; }
    virtual void PrepareFrozenRow(int row);

private:
    void SendToEngine(int character, int key, int modifiers);
    // The cells a row of the image was last drawn from, and whether the
    // prepared row still matches them.
    void RememberShown(int row, std::span<const uint8_t> text, std::span<const uint8_t> attributes);
    bool ShownAsPrepared(int row) const;

    int caretColumn_ = -1;
    int caretRow_ = -1;
    bool caretShown_ = false;
    bool noPaint_ = false;
    // Per window row: the characters, then the attributes, of the cells the
    // image shows there.
    std::vector<std::vector<uint8_t>> shown_;
    // The engine reads the output lines one after another from where the
    // last call left; a search starts that reading again.
    bool restartLines_ = false;
    int64_t downwardStart_ = -1;
    std::string lastLineText_;
};

}  // namespace orv::ui
