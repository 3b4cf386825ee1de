// The colour dialog (106): per window kind the background and text colours,
// and the code window's line-number colour, chosen with three scroll bars
// over a painted sample. It edits a working copy of the layout records; OK
// writes it back.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_base.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/vq_window.h"
#include "views/dialogs/colour_model.h"
#include "views/frame/project_state.h"
#include "views/frame/window_kind.h"
#include "resources/string_names.h"

namespace orv::ui {

namespace {

constexpr int kColourHelp = 1056;
constexpr int kSampleControl = 104;
constexpr int kListControl = 103;

// Red is in the low byte: 0xFF8040 gives red 64, green 128 and blue 255.
QColor Rgb(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Turns Qt's slider action into the model's scroll code. A drag arrives as SliderMove and falls to
// the default, Thumb.
ColourScroll ScrollOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ColourScroll::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ColourScroll::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ColourScroll::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ColourScroll::PageDown;
    case QAbstractSlider::SliderToMinimum: return ColourScroll::Top;
    case QAbstractSlider::SliderToMaximum: return ColourScroll::Bottom;
    default: return ColourScroll::Thumb;
    }
}

// Control 104: the sample painted from the model's rows.
class ColourSample : public QWidget {
public:
    // Keeps a reference to the dialog's model, so an update() is enough to show a changed colour;
    // the model must live as long as the sample paints.
    ColourSample(QWidget* parent, const ColourModel& model) : QWidget(parent), model_(model) {
        setObjectName(QString::number(kSampleControl));
        setMinimumSize(260, 140);
        font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }

protected:
    // Paints a mock window: a title bar one and a half text heights tall, then rows from the model
    // until the area is full. At 260 by 140 with both fonts 16 high, the bar is 24, the area runs
    // from y 24 to 138, and eight rows start at 24, 40 and so on up to 136. The clip cuts the last
    // one at the border.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QString title = FromCp932(TableString(str::kColourDialogTitle));
        const QFontMetrics caption(font());
        const int bar = caption.height() * 3 / 2;
        const QRect top(0, 0, width(), bar);
        p.fillRect(top, palette().color(QPalette::Highlight));
        p.setPen(palette().color(QPalette::HighlightedText));
        p.drawText(top, Qt::AlignCenter, title);
        const QRect area = rect().adjusted(1, bar, -1, -1);
        p.setClipRect(area);
        p.setFont(font_);
        const QFontMetrics fm(font_);
        const int cell = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
        // The added column covers a partly visible one: 258 pixels with cells of 8 give 32 + 1 =
        // 33. The floor of 1 on cell avoids a division by zero.
        const int columns = area.width() / cell + 1;
        const std::string text(TableString(str::kColourDialogTitle));
        for (int i = 0, y = area.top(); y < area.bottom(); ++i, y += fm.height()) {
            const ColourSampleRow row = model_.SampleRow(i, columns, text);
            int x = area.left();
            if (!row.margin.empty()) {
                const QRect m(x, y, cell * static_cast<int>(row.margin.size()), fm.height());
                p.fillRect(m, Rgb(row.marginBack));
                p.setPen(Rgb(row.marginText));
                p.drawText(m, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(row.margin.c_str()));
                // right() is the last pixel inside, hence the + 1: a margin of 6 cells of 8 from x
                // 1 ends at 48, and the text starts at 49.
                x = m.right() + 1;
            }
            const QRect t(x, y, area.right() - x + 1, fm.height());
            p.fillRect(t, Rgb(row.back));
            p.setPen(Rgb(row.textColour));
            p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, FromCp932(row.text));
        }
    }

private:
    const ColourModel& model_;
    QFont font_;
};

class SetupColorDialog : public TDialogBase {
public:
    SetupColorDialog(VQ_Frame& frame, int activeKind)
        : TDialogBase(DialogHostOf(frame), kDlgColours, kColourHelp), frame_(frame),
          model_(Project().Layouts, activeKind) {
        setWindowTitle(QStringLiteral("ｶﾗｰ設定"));
        auto* grid = new QGridLayout;
        list_ = new QListWidget(this);
        list_->setObjectName(QString::number(kListControl));
        // The row number is the model's entry number, and the selection handler below passes it on
        // unchanged.
        for (int n = 0; n < kColourEntries; ++n) list_->addItem(FromCp932(TableString(ColourModel::EntryString(n))));
        list_->setMinimumHeight(200);
        grid->addWidget(list_, 0, 0, 2, 1);
        const char* names[] = {"R", "G", "B"};
        auto* bars = new QGridLayout;
        for (int c = 0; c < 3; ++c) {
            auto* bar = new QScrollBar(Qt::Vertical, this);
            bar->setObjectName(QString::number(100 + c));
            bar->setRange(0, 255);
            bar->setSingleStep(1);
            bar->setPageStep(16);
            bar->setMinimumHeight(160);
            bars->addWidget(new QLabel(QString::fromLatin1(names[c]), this), 0, c, Qt::AlignHCenter);
            bars->addWidget(bar, 1, c, Qt::AlignHCenter);
            // actionTriggered comes after Qt has moved the slider position but before the value
            // follows it, so the position set in this handler is the one that becomes the value.
            connect(bar, &QAbstractSlider::actionTriggered, this, [this, c, bar](int action) {
                // The model steps and clamps; the bar shows its answer.
                bar->setSliderPosition(model_.Scroll(c, ScrollOf(action), bar->sliderPosition()));
                sample_->update();
            });
            bars_[c] = bar;
        }
        grid->addLayout(bars, 0, 1);
        sample_ = new ColourSample(this, model_);
        grid->addWidget(sample_, 1, 1);
        Body()->addLayout(grid);
        AddButtons();
        // The kind's window entry ends selected; the text entry first puts
        // the list's view where both show.
        const int window = model_.Kind() * 2;
        // The row is the kind times two: kind 3 selects row 8 first and then row 6. The min keeps
        // the first step inside the list.
        list_->setCurrentRow(std::min(window + 2, kColourEntries - 1));
        list_->setCurrentRow(window);
        // The list's signal is connected further down, so the starting entry is selected in the
        // model and loaded by hand.
        model_.Select(window);
        LoadBars();
        connect(list_, &QListWidget::currentRowChanged, this, [this](int entry) {
            if (entry < 0) return;
            // Select must precede LoadBars, which takes its components from whatever entry the
            // model has selected.
            model_.Select(entry);
            LoadBars();
            sample_->update();
        });
    }

protected:
    void CmOk() override {
        const int selected = model_.Kind();
        // Commit writes the working copy to the layouts and returns the kinds whose windows are to
        // be marked. Marking comes before the repaint below, which goes by that stale state. A
        // kind without a window is skipped.
        for (int kind : model_.Commit(Project().Layouts))
            if (TVQWindow* w = frame_.WindowOf(kind)) w->MarkImageStale();
        // The chosen kind's window (and for the code window the Command
        // window) repaints now; the others at their next paint.
        auto repaint = [this](int kind) {
            if (TVQWindow* w = frame_.WindowOf(kind)) w->RedrawIfStale();
        };
        repaint(selected);
        if (selected == kWindowCode) repaint(kWindowCommand);
        accept();
    }

private:
    // setValue does not emit actionTriggered, so loading the bars does not feed back into the
    // model.
    void LoadBars() {
        const auto rgb = model_.Components();
        for (int c = 0; c < 3; ++c) bars_[c]->setValue(rgb[static_cast<size_t>(c)]);
    }

    VQ_Frame& frame_;
    ColourModel model_;
    QListWidget* list_;
    QScrollBar* bars_[3]{};
    ColourSample* sample_;
};

}  // namespace

// Commit runs in CmOk alone, so a false result means that no colours were written to the layouts.
bool AskColours(VQ_Frame& frame, int activeKind) {
    SetupColorDialog d(frame, activeKind);
    return d.Run() == QDialog::Accepted;
}

}  // namespace orv::ui
