/*
 * Lets the user compose the tool bar: one list offers the buttons, the other shows the bar being
 * built, and a model holds the edited definition. An add, delete or move first copies the current
 * row into the model, then asks for the change, and refills the definition list from the model
 * when it reports success. The lists are thus only a view of the model. Handlers ignore the
 * selection signals of a refill, and the enabled state of the buttons follows selection, focus and
 * edits.
 */
#include "ui/dialogs/custom_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/dialogs/centre_over.h"
#include "ui/frame/control_bars.h"
#include "ui/frame/tool_glyphs.h"
#include "views/frame/project_state.h"

namespace orv::ui {

namespace {

// Each entry carries its command id under this role; painting and descriptions go by the id, not
// by the label.
constexpr int kItemRole = Qt::UserRole;

QString SeparatorLabel() { return QStringLiteral("- ｾﾊﾟﾚｰﾀ -"); }
QString SeparatorDescription() { return QStringLiteral("ｾﾊﾟﾚｰﾀ"); }

// Draws an entry as the lists show it: the frame with the command's glyph
// and its label, or the separator's label alone.
class ToolEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is fixed because the page step in TToolListBox divides by the same constant; the
    // two must stay equal.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kToolListRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette& pal = option.palette;
        const QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Window);
        const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, back);
        p->setPen(text);
        const int id = index.data(kItemRole).toInt();
        const QString label = index.data(Qt::DisplayRole).toString();
        // A separator has no glyph, so its id never reaches the table lookup below.
        if (id == kToolBarSeparator) {
            p->drawText(QRect(r.left() + 15, r.top(), r.width() - 15, r.height()), Qt::AlignVCenter, label);
        } else {
            const QPixmap frame = GlyphFrame();
            if (!frame.isNull()) p->drawPixmap(r.left() + 2, r.top() + 2, frame);
            // The position is used as an index unchecked, so an entry's id must be one the glyph
            // table knows.
            const int glyphId = views::AllToolButtons()[views::ToolButtonGlyphPosition(id)];
            const QPixmap glyph = CommandGlyph(glyphId);
            if (!glyph.isNull()) p->drawPixmap(r.left() + 4, r.top() + 4, glyph);
            // Without a frame picture 24 stands in for its width, so the label starts 29 pixels
            // from the left edge.
            const int x = (frame.isNull() ? 24 : frame.width()) + 5;
            p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignVCenter, label);
        }
        if (selected) {
            QStyleOptionFocusRect focus;
            focus.rect = r.adjusted(0, 0, -1, -1);
            focus.palette = pal;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p);
        }
        p->restore();
    }
};

// The item has no owner until addItem hands it to a list.
QListWidgetItem* NewEntry(int32_t id) {
    auto* item = new QListWidgetItem(ToolEntryLabel(id));
    item->setData(kItemRole, id);
    return item;
}

}  // namespace

QString ToolEntryLabel(int32_t id) { return id == kToolBarSeparator ? SeparatorLabel() : ButtonLabel(id); }

// --- the list boxes ------------------------------------------------------------------------

TToolListBox::TToolListBox(QWidget* parent, bool definition) : QListWidget(parent), definition_(definition) {
    // The list does not take ownership of a delegate, so the parent argument is what frees it.
    setItemDelegate(new ToolEntryDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Control with E, X, R, C or G is first turned into up, down, page up, page down or delete, then
// handled like the plain key. Other keys reach the base class unchanged.
void TToolListBox::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        switch (key) {
        case Qt::Key_E: key = Qt::Key_Up; break;
        case Qt::Key_X: key = Qt::Key_Down; break;
        case Qt::Key_R: key = Qt::Key_PageUp; break;
        case Qt::Key_C: key = Qt::Key_PageDown; break;
        case Qt::Key_G: key = Qt::Key_Delete; break;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Delete:
        // The key is swallowed in both lists, but only the definition list has something to
        // delete.
        if (definition_) emit DeletePressed();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is as many whole entries as the list shows.
        const int page = std::max(1, viewport()->height() / kToolListRowHeight);
        const int step = key == Qt::Key_PageUp ? -page : page;
        // From row 8 of 12, a page of 9 gives 17, cut to 11. The inner max keeps the upper bound
        // from being -1 on an empty list, which clamp does not allow.
        const int row = std::clamp(currentRow() + step, 0, std::max(0, count() - 1));
        setCurrentRow(row);
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A fresh event without modifiers, so that the base class sees a plain arrow and not the
        // control combination.
        QKeyEvent moved(event->type(), key, Qt::NoModifier);
        QListWidget::keyPressEvent(&moved);
        return;
    }
    default: QListWidget::keyPressEvent(event);
    }
}

// --- the dialog --------------------------------------------------------------------------------

TCustomDialog::TCustomDialog(QWidget* frame, const std::array<int32_t, 64>& table, std::function<void()> help)
    : QDialog(frame), model_(table) {
    setObjectName(QString::number(kCustomDialogId));
    setWindowTitle(QStringLiteral("ﾂｰﾙﾊﾞｰ設定"));
    auto* grid = new QGridLayout(this);
    buttons_ = new TToolListBox(this, false);
    buttons_->setObjectName(QStringLiteral("101"));
    definition_ = new TToolListBox(this, true);
    definition_->setObjectName(QStringLiteral("102"));
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("100"));
    const auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Keeps Enter on OK: an auto-default button would take it over on getting the focus.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* reset = button(103, QStringLiteral("ﾘｾｯﾄ(&R)"));
    add_ = button(104, QStringLiteral("追加(&A) ->"));
    delete_ = button(105, QStringLiteral("<- 削除(&D)"));
    up_ = button(106, QStringLiteral("上へ(&U)"));
    down_ = button(107, QStringLiteral("下へ(&N)"));
    QPushButton* ok = button(1, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button(2, QStringLiteral("ｷｬﾝｾﾙ"));
    QPushButton* helpButton = button(9, QStringLiteral("ﾍﾙﾌﾟ(&H)"));

    auto* middle = new QVBoxLayout;
    for (QPushButton* b : {add_, delete_, up_, down_, reset}) middle->addWidget(b);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, helpButton}) right->addWidget(b);
    right->addStretch();
    // Each label's access key takes the focus to its list.
    const auto label = [this](const QString& text, QWidget* list) {
        auto* l = new QLabel(text, this);
        l->setBuddy(list);
        return l;
    };
    grid->addWidget(label(QStringLiteral("ﾎﾞﾀﾝ(&B):"), buttons_), 0, 0);
    grid->addWidget(label(QStringLiteral("ﾂｰﾙﾊﾞｰ(&T):"), definition_), 0, 2);
    grid->addWidget(buttons_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(definition_, 1, 2);
    grid->addLayout(right, 1, 3);
    grid->addWidget(description_, 2, 0, 1, 4);
    resize(560, 380);

    // Runs before the connections, so no handler sees the first filling; Fill therefore sets the
    // description and button states itself.
    Fill();
    connect(add_, &QPushButton::clicked, this, [this] {
        // The button list's own handler does not tell the model its row, so it must be passed here
        // before Add.
        model_.SelectButton(buttons_->currentRow());
        model_.SelectDefinition(definition_->currentRow());
        if (model_.Add()) ShowDefinition();
    });
    // Shared by the delete button and the Delete key, so both act on the same row in the same way.
    const auto remove = [this] {
        model_.SelectDefinition(definition_->currentRow());
        if (model_.Delete()) ShowDefinition();
    };
    connect(delete_, &QPushButton::clicked, this, remove);
    connect(definition_, &TToolListBox::DeletePressed, this, remove);
    connect(up_, &QPushButton::clicked, this, [this] {
        model_.SelectDefinition(definition_->currentRow());
        if (model_.Up()) ShowDefinition();
    });
    connect(down_, &QPushButton::clicked, this, [this] {
        model_.SelectDefinition(definition_->currentRow());
        if (model_.Down()) ShowDefinition();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        model_.Reset();
        ShowDefinition();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Captured by copy, since the parameter is gone once the constructor returns. Calling an empty
    // function would throw, hence the test.
    connect(helpButton, &QPushButton::clicked, this, [help] {
        if (help) help();
    });
    connect(buttons_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (updating_) return;
        ShowDescription(item);
        UpdateButtons(false);
    });
    connect(definition_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (updating_) return;
        // Must precede UpdateButtons, which asks the model what the selected row allows.
        model_.SelectDefinition(definition_->currentRow());
        ShowDescription(item);
        UpdateButtons(true);
    });
    // Focus moving to any other widget, such as a push button, changes nothing, so the states set
    // for the last list remain. The context object ends the connection with the dialog.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == buttons_) UpdateButtons(false);
        else if (now == definition_) UpdateButtons(true);
    });
    CentreOver(*this, frame);
}

void TCustomDialog::Fill() {
    updating_ = true;
    for (int32_t id : model_.Buttons()) buttons_->addItem(NewEntry(id));
    buttons_->setCurrentRow(0);
    updating_ = false;
    ShowDefinition();
    ShowDescription(buttons_->currentItem());
    UpdateButtons(false);
}

// Rebuilds the list and takes the selection from the model. Clearing and adding change the current
// item, and without updating_ the handler would write those passing rows into the model before its
// selection is read.
void TCustomDialog::ShowDefinition() {
    updating_ = true;
    definition_->clear();
    for (int32_t id : model_.Definition()) definition_->addItem(NewEntry(id));
    definition_->setCurrentRow(model_.DefinitionSelection());
    updating_ = false;
    UpdateButtons(true);
}

void TCustomDialog::ShowDescription(QListWidgetItem* item) {
    // With no current entry the previous description stays.
    if (item == nullptr) return;
    const int id = item->data(kItemRole).toInt();
    description_->setText(id == kToolBarSeparator ? SeparatorDescription() : HintDescription(id));
}

// Add is disabled in just one case: the definition list counts as focused and the button list has
// no current row. The other three depend on the model alone, so its selection must be up to date
// before this call.
void TCustomDialog::UpdateButtons(bool definitionFocused) {
    add_->setEnabled(!definitionFocused || buttons_->currentRow() >= 0);
    delete_->setEnabled(model_.CanDelete());
    up_->setEnabled(model_.CanUp());
    down_->setEnabled(model_.CanDown());
}

}  // namespace orv::ui
