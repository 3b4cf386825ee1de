// The History window's model: the probe's trace memory as text lines, one
// frame giving one or more lines (list form with code labels, source and
// time lines, or dump form), under a header row that stays.
//
// The trace holds up to 262,143 frames; formatting them all to count lines
// is far too slow, so a per-frame table of line counts is filled as frames
// are shown and the item count is an estimate until the lines from the
// start are known. The rows are mapped from the top position (frame and
// line inside it) by walking the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/history/history_source.h"
#include "views/list_model.h"

namespace orv::views {

enum HistoryCommand : uint16_t {
    kCmdHistoryForm = 478,
    kCmdHistoryJump = 479,
    kCmdHistoryToggleTrace = 480,
    kCmdHistoryTimeTags = 503,
    kCmdHistoryTrigger = 510,
    kCmdHistoryTraceMode = 514,
};

inline constexpr uint16_t kHistoryJumpDialog = 118;

// Refresh reasons.
enum HistoryRefreshReason : int {
    kHistoryNewStop = 1,
    kHistoryClear = 2,
    kHistoryToNewest = 3,
};

// Frames the line table covers (frame indexes 0 .. 0x3FFFF from the oldest).
inline constexpr int32_t kHistoryFrameTable = 0x40000;

class HistoryView : public ListModel {
public:
    // Without a source the probe's trace is read.
    explicit HistoryView(std::unique_ptr<HistorySource> source = nullptr);

    uint64_t CountItems() override;
    int LineText(uint64_t item, std::string& text) override;
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // The refresh after a stop (1), after a clear (2), or to the newest
    // frame (3); a minimised window only learns that the trace changed.
    void RefreshHistory(int reason, bool minimised = false);
    // The jump dialog's answer: that frame (relative to the oldest) at the
    // top, or the end of the trace past the newest.
    void JumpToFrame(uint32_t relative);

    bool CountExact() const { return exact_; }
    bool Readable() const { return readable_; }
    uint16_t Options() const;
    int32_t LastIndex() const { return lastIndex_; }
    int32_t TopFrame() const { return topFrame_; }
    int TopLine() const { return topLine_; }
    // Line count of a frame index as the table holds it (-1 not known yet).
    int FrameLines(int32_t index) const;
    void GoToBottom() override;

protected:
    ViewActions FunctionKey(int n, int modifiers) override;
    bool MoreItems() override;

private:
    struct Place {
        int32_t frame = -1;
        int line = 0;
    };
    // Lines of a frame index, reading it when not known (walking back for
    // gaps when backward): -1 when the read failed.
    int CountOf(int32_t index, bool backward);
    bool ReadFrame(int32_t index, bool backward);
    // The place n lines away from `from` (n may be negative); frame -1 past
    // the end.
    Place Walk(Place from, int64_t n);
    Place FirstPlace();
    // The top of a window whose last row holds the newest frame's last line.
    Place EndTop();
    int64_t LinesFrom(Place from, int64_t limit);
    int ItemRows() const;
    void SyncTop();
    void NewTrace();
    uint64_t StopTraceAndCount();
    void ShowEnd();

    std::unique_ptr<HistorySource> source_;
    std::vector<int16_t> lines_;
    int32_t oldest_ = 0;
    int32_t newest_ = 0;
    int32_t lastIndex_ = 0;
    int32_t topFrame_ = 0;
    int topLine_ = 0;
    int64_t mappedTop_ = 0;     // the TopItem the top place belongs to
    int32_t captured_ = -1;     // frame index of `text_`
    std::vector<std::string> text_;
    uint64_t count_ = 1;
    bool exact_ = false;
    bool readable_ = false;
    bool failed_ = false;
    bool sampleNoted_ = false;
};

}  // namespace orv::views
