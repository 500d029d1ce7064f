/*
 * Shows a bar of record buttons over one dataset and runs what each button stands for. A click
 * goes through BtnClick, which commits the focused box, may ask about unsaved changes, and then
 * calls the form's handler or, without one, the built-in action. The navigator observes its
 * dataset, and DataChanged, EditingChanged and ActiveChanged turn the dataset's state into enabled
 * buttons. Save, CheckEdit and hasUnsaved work on the header dataset together with its detail
 * datasets. The tables of buttons and handlers are indexed by TQZNavigateBtn, so their order must
 * follow that enum.
 */
#include "controls/DBQZNavigator.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

namespace {

// Holds the fixed properties of one button. With asksFirst set, BtnClick runs CheckEdit before the
// action, because the action would leave a record that may hold unsaved changes.
struct ButtonInfo {
    const char* caption;
    const char* hint;
    const char* glyph;
    bool asksFirst;
};

const ButtonInfo kButtons[kQZNavButtonCount] = {
    {"Phụ cấp", "Nhập phụ cấp", "TQZNAVPHUCAP", true},
    {"Giảm trừ", "Nhập các khoản giảm trừ", "TQZNAVGIAMTRU", true},
    {"T.nhập khác", "Nhập các khoản thu nhập khác", "TQZNAVTNKHAC", true},
    {"Đầ&u", "Đầu", "TQZNAVFIRST", true},
    {"&Trước", "Trước", "TQZNAVPREVIOUS", true},
    {"&Sau", "Sau", "TQZNAVNEXT", true},
    {"&Cuối", "Cuối", "TQZNAVLAST", true},
    {"&Chép", "Chép dữ liệu và thêm mới", "TQZNAVCOPYRECORD", true},
    {"&Mới (F4)", "Thêm mới", "TQZNAVINSERT", true},
    {"&Dòng Ctừ", "Dòng chứng từ", "TQZNAVNEWITEM", false},
    {"Sửa (F3)", "Sửa", "TQZNAVEDIT", false},
    {"&Xóa", "Xóa", "TQZNAVDELETE", false},
    {"&Ghi (F2)", "Ghi", "TQZNAVPOST", false},
    {"Phục hồi", "Hủy bỏ", "TQZNAVCANCEL", false},
    {"Làm mới", "Làm mới", "TQZNAVREFRESH", false},
    {"Danh sách", "Danh sách", "TQZNAVLIST", true},
    {"Tìm", "Tìm kiếm", "TQZNAVSEARCH", true},
    {"Xem", "Xem trước khi in", "TQZNAVPRINTPREVIEW", true},
    {"In", "In", "TQZNAVPRINT", true},
    {"Thoát", "Thoát", "TQZNAVCLOSE", true},
    {"Đánh dấu", "Set bookmark", "TQZNAVBOOK", false},
    {"Di chuyển", "Goto bookmark", "TQZNAVGOTO", false},
};

// Writes what the focused box of `window` holds; false, after its message, when the box refuses it.
bool commitFocusedBox(QWidget* window)
{
    QWidget* f = QApplication::focusWidget();
    // Nothing focused, or a focus in another window, counts as success because this window then
    // has nothing to commit.
    return !f || f->window() != window || ui::commitEditor(f);
}

QIcon glyphOf(TQZNavigateBtn b)
{
    // The resource name is the table's glyph plus an E, so nbFirst looks for TQZNAVFIRSTE, first
    // as .bmp, then .ico, then .png.
    const QString name = QStringLiteral(":/glyphs/%1E").arg(QLatin1String(kButtons[b].glyph));
    for (const char* ext : {".bmp", ".ico", ".png"})
        if (QFile::exists(name + QLatin1String(ext))) return QIcon(name + QLatin1String(ext));
    // Without a glyph of its own a button takes the style's picture for its job, so no button is blank.
    QStyle::StandardPixmap sp;
    switch (b) {
        case nbFirst:
            sp = QStyle::SP_MediaSkipBackward;
            break;
        case nbPrior:
            sp = QStyle::SP_MediaSeekBackward;
            break;
        case nbNext:
            sp = QStyle::SP_MediaSeekForward;
            break;
        case nbLast:
            sp = QStyle::SP_MediaSkipForward;
            break;
        case nbInsert:
        case nbNewItem:
            sp = QStyle::SP_FileIcon;
            break;
        case nbCopyRecord:
            sp = QStyle::SP_FileDialogNewFolder;
            break;
        case nbEdit:
            sp = QStyle::SP_FileDialogDetailedView;
            break;
        case nbDelete:
            sp = QStyle::SP_TrashIcon;
            break;
        case nbPost:
            sp = QStyle::SP_DialogSaveButton;
            break;
        case nbCancel:
            sp = QStyle::SP_DialogCancelButton;
            break;
        case nbRefresh:
            sp = QStyle::SP_BrowserReload;
            break;
        case nbList:
            sp = QStyle::SP_FileDialogListView;
            break;
        case nbSearch:
            sp = QStyle::SP_FileDialogContentsView;
            break;
        case nbPrintPreview:
            sp = QStyle::SP_FileDialogInfoView;
            break;
        case nbPrint:
            sp = QStyle::SP_DriveFDIcon;
            break;
        case nbClose:
            sp = QStyle::SP_DialogCloseButton;
            break;
        case nbSetBookmark:
            sp = QStyle::SP_DialogApplyButton;
            break;
        case nbGotoBookMark:
            sp = QStyle::SP_ArrowForward;
            break;
        default:
            sp = QStyle::SP_CustomBase;
            break;
    }
    // SP_CustomBase serves as the mark for no stock picture and gives a null icon, which ownLength
    // counts as zero width.
    return sp == QStyle::SP_CustomBase ? QIcon() : QApplication::style()->standardIcon(sp);
}

// What a button needs along its bar to show its caption whole. Across a row that is its text, its
// picture and its margins: the style's least width for any button would make a long bar of short
// captions wider than the screen.
int ownLength(const QPushButton* b, bool horizontal, int minWidth, int minHeight)
{
    const QSize hint = b->sizeHint();
    if (!horizontal) return std::max(minHeight, hint.height());
    QString text = b->text();
    // The ampersand marks the shortcut letter and is not drawn, so it must not be measured.
    text.remove(u'&');
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                       b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    // With a text of 40 pixels, a 16 pixel icon and a margin of 8, the need is 40 + 20 + 16 = 76,
    // even if the style hints 90. The hint remains the upper limit here, and the least widths are
    // applied afterwards.
    const int own =
        text.isEmpty() ? hint.width()
                       : std::min(hint.width(), b->fontMetrics().horizontalAdvance(text) + icon + 2 * margin);
    // a style sheet's least width is the button's own
    return std::max({minWidth, b->minimumWidth(), own});
}

template <class Buttons, class Set>
int ownTotal(const Buttons& buttons, const Set& visible, bool horizontal, int minWidth, int minHeight)
{
    // Counts by the visible set and not by isVisible(), which is false for every button while the
    // window itself is not shown.
    int total = 0;
    for (int i = 0; i < kQZNavButtonCount; ++i)
        if (visible.has(TQZNavigateBtn(i))) total += ownLength(buttons[i], horizontal, minWidth, minHeight);
    return total;
}

}  // namespace

TQZNavButton::TQZNavButton(TDBQZNavigator* owner, TQZNavigateBtn index) : QPushButton(owner), Index(index)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this, Enter in an edit box of a dialog could press a navigator button as the default
    // one.
    setAutoDefault(false);
    setObjectName(QStringLiteral("nav%1").arg(int(index)));
    connect(this, &QPushButton::clicked, owner, [owner, index] { owner->BtnClick(index); });
}

void TQZNavButton::mousePressEvent(QMouseEvent* e)
{
    // The cast relies on the constructor having made the navigator the parent, so a button must
    // not be moved to another parent.
    static_cast<TDBQZNavigator*>(parentWidget())->focused_ = Index;
    QPushButton::mousePressEvent(e);
}

TDBQZNavigator::TDBQZNavigator(QWidget* parent) : QWidget(parent)
{
    visible_ = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbClose};
    for (int i = 0; i < kQZNavButtonCount; ++i) {
        auto* b = new TQZNavButton(this, TQZNavigateBtn(i));
        b->setIcon(glyphOf(TQZNavigateBtn(i)));
        b->setMinimumSize(minWidth_, minHeight_);
        b->setVisible(visible_.has(TQZNavigateBtn(i)));
        b->installEventFilter(this);
        buttons_[i] = b;
    }
    ui::FieldChecks::markClosing(buttons_[nbClose]);
    // Captions lead to layoutButtons, which touches the whole button array, so this has to wait
    // until the loop above has created every button.
    applyCaptions();
    applyHints();
    resize(241, 25);
    ActiveChanged();
}

TDBQZNavigator::~TDBQZNavigator()
{
    // The notice is a window without a parent, so it would outlive the navigator and leave the
    // wait cursor set.
    hideNotice();
    if (ds_) ds_->removeObserver(this);
}

QString TDBQZNavigator::defaultCaption(TQZNavigateBtn b)
{
    return QString::fromUtf8(kButtons[b].caption);
}

QString TDBQZNavigator::defaultHint(TQZNavigateBtn b)
{
    return QString::fromUtf8(kButtons[b].hint);
}

void TDBQZNavigator::setDataSource(ds::Dataset* dataset)
{
    if (ds_ == dataset) return;
    // The old dataset must let go of this observer before the pointer is replaced, or it would go
    // on notifying a navigator that no longer follows it.
    if (ds_) ds_->removeObserver(this);
    ds_ = dataset;
    if (ds_) ds_->addObserver(this);
    ActiveChanged();
}

void TDBQZNavigator::datasetDestroyed(ds::Dataset&)
{
    // The dataset is already going away, so the pointer is only dropped. Keeping it would make the
    // destructor call into a dead object.
    ds_ = nullptr;
    ActiveChanged();
}

void TDBQZNavigator::setVisibleButtons(TButtonSet set)
{
    visible_ = set;
    for (int i = 0; i < kQZNavButtonCount; ++i) buttons_[i]->setVisible(set.has(TQZNavigateBtn(i)));
    layoutButtons();
    update();
}

void TDBQZNavigator::setDeleteDisabled(bool on)
{
    deleteDisabled_ = on;
    DataChanged();
}

void TDBQZNavigator::setInsertDisabled(bool on)
{
    insertDisabled_ = on;
    DataChanged();
}

void TDBQZNavigator::setPostDisabled(bool on)
{
    postDisabled_ = on;
    DataChanged();
}

void TDBQZNavigator::setHints(const QStringList& hints)
{
    QStringList defaults;
    for (int i = 0; i < kQZNavButtonCount; ++i) defaults << defaultHint(TQZNavigateBtn(i));
    // A list equal to the defaults is stored as empty, which applyHints treats as having no hints
    // of its own.
    hints_ = hints.join(u'\n') == defaults.join(u'\n') ? QStringList() : hints;
    applyHints();
}

void TDBQZNavigator::setCaptions(const QStringList& captions)
{
    captions_ = captions;
    applyCaptions();
}

void TDBQZNavigator::setShowCaption(bool on)
{
    showCaption_ = on;
    applyCaptions();
}

void TDBQZNavigator::applyCaptions()
{
    for (int i = 0; i < kQZNavButtonCount; ++i) {
        QString c = defaultCaption(TQZNavigateBtn(i));
        // A missing or empty entry falls back to the default caption, so the list may be shorter
        // than the number of buttons and an empty string does not blank a caption.
        if (i < captions_.size() && !captions_[i].isEmpty()) c = captions_[i];
        buttons_[i]->setText(showCaption_ ? c : QString());
    }
    layoutButtons();
    updateGeometry();
}

void TDBQZNavigator::applyHints()
{
    for (int i = 0; i < kQZNavButtonCount; ++i) {
        QString h = defaultHint(TQZNavigateBtn(i));
        if (i < hints_.size() && !hints_[i].isEmpty()) h = hints_[i];
        buttons_[i]->setToolTip(h);
    }
}

void TDBQZNavigator::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutButtons();
}

// The widest of the visible buttons, so that every caption is shown whole on equal buttons.
QSize TDBQZNavigator::buttonSize() const
{
    QSize size(minWidth_, minHeight_);
    for (int i = 0; i < kQZNavButtonCount; ++i)
        if (visible_.has(TQZNavigateBtn(i))) size = size.expandedTo(buttons_[i]->sizeHint());
    return size;
}

QSize TDBQZNavigator::sizeHint() const
{
    int n = 0;
    for (int i = 0; i < kQZNavButtonCount; ++i)
        if (visible_.has(TQZNavigateBtn(i))) ++n;
    // At least one button is assumed, so a bar with an empty set still has a size; the same step
    // in layoutButtons avoids a division by zero.
    n = std::max(n, 1);
    const QSize b = buttonSize();
    return orientation_ == noHorizontal ? QSize(n * b.width(), b.height()) : QSize(b.width(), n * b.height());
}

// Narrower than equal buttons, as long as each still shows its own caption.
QSize TDBQZNavigator::minimumSizeHint() const
{
    const QSize b = buttonSize();
    // The length never falls under one least button, even when the visible set is empty.
    const int own =
        std::max(ownTotal(buttons_, visible_, orientation_ == noHorizontal, minWidth_, minHeight_),
                 orientation_ == noHorizontal ? minWidth_ : minHeight_);
    return orientation_ == noHorizontal ? QSize(own, b.height()) : QSize(b.width(), own);
}

// Equal buttons where the bar holds them; where it does not, each button gets what its own caption
// needs and the spare length is shared out evenly.
void TDBQZNavigator::layoutButtons()
{
    int n = 0;
    for (int i = 0; i < kQZNavButtonCount; ++i)
        if (visible_.has(TQZNavigateBtn(i))) ++n;
    n = std::max(n, 1);
    const bool horizontal = orientation_ == noHorizontal;
    // The minimum depends on captions and visible buttons, so it is renewed at each layout before
    // the length is read.
    setMinimumSize(minimumSizeHint());
    const int length = horizontal ? width() : height();
    const QSize b = buttonSize();
    const int own = ownTotal(buttons_, visible_, horizontal, minWidth_, minHeight_);
    // a bar held narrower than its least length shares it out evenly, never past its edge
    const bool equal = length >= n * (horizontal ? b.width() : b.height()) || length < own;
    // Four buttons with equal width 80 need 320. In a bar of 300, with own needs of 60, 70, 50 and
    // 60, the spare is 300 - 240 = 60 and w is 15, giving 75, 85, 65 and 75. In a bar of 330 the
    // buttons are equal, with w = 82 and 2 pixels left over.
    const int spare = equal ? length : length - own;
    const int w = spare / n;
    int remainder = spare - n * w;
    // Spreads the left-over pixels along the bar instead of giving them to the first buttons. With
    // n = 4 and a remainder of 2 the counter starts at 2, drops to 0, then goes below zero at the
    // second and fourth buttons, which get one pixel more: 82, 83, 82, 83.
    int counter = n / 2;
    int pos = 0;
    for (int i = 0; i < kQZNavButtonCount; ++i) {
        TQZNavButton* b = buttons_[i];
        if (!visible_.has(TQZNavigateBtn(i))) {
            // A button outside the set is parked just past the bar's edge. It skips the steps
            // below, so it uses neither length nor left-over pixels.
            b->setGeometry(horizontal ? width() + 1 : 0, horizontal ? 0 : height() + 1, w, minHeight_);
            continue;
        }
        int size = equal ? w : ownLength(b, horizontal, minWidth_, minHeight_) + w;
        if (remainder > 0) {
            counter -= remainder;
            if (counter < 0) {
                counter += n;
                ++size;
            }
        }
        if (horizontal)
            b->setGeometry(pos, 0, size, height());
        else
            b->setGeometry(0, pos, width(), size);
        pos += size;
    }
}

bool TDBQZNavigator::linkActive() const
{
    // A disabled navigator counts as having no active link, which is why changeEvent recomputes
    // the buttons when the enabled state changes.
    return isEnabled() && ds_ && ds_->isActive();
}

bool TDBQZNavigator::canModify() const
{
    return linkActive() && !ds_->isReadOnly();
}

void TDBQZNavigator::DataChanged()
{
    // This does not loop: ActiveChanged calls back here only when the link is active.
    if (!linkActive()) return ActiveChanged();
    const bool e = true;
    const bool m = canModify();
    // A record number of 1 or less counts as the start even where bof() is not set, and the last
    // number likewise counts as the end.
    const bool atBof = ds_->bof() || ds_->recNo() <= 1;
    const bool atEof = ds_->eof() || ds_->recNo() >= ds_->recordCount();
    buttons_[nbFirst]->setEnabled(e && !atBof);
    buttons_[nbPrior]->setEnabled(e && !atBof);
    buttons_[nbNext]->setEnabled(e && !atEof);
    buttons_[nbLast]->setEnabled(e && !atEof);
    const bool del = m && !ds_->isEmpty() && !deleteDisabled_;
    buttons_[nbDelete]->setEnabled(del);
    buttons_[nbInsert]->setEnabled(m && !insertDisabled_);
    buttons_[nbSearch]->setEnabled(e);
    buttons_[nbSetBookmark]->setEnabled(e);
    buttons_[nbGotoBookMark]->setEnabled(e && bookmark_ != 0);
    buttons_[nbClose]->setEnabled(true);
    for (TQZNavigateBtn b : {nbPost, nbNewItem, nbEdit, nbList, nbPhuCap, nbGiamTru, nbTNKhac})
        buttons_[b]->setEnabled(del);
}

void TDBQZNavigator::EditingChanged()
{
    if (!linkActive()) return ActiveChanged();
    const bool m = canModify();
    buttons_[nbInsert]->setEnabled(m);
    buttons_[nbCancel]->setEnabled(m && ds_->isEditing());
    buttons_[nbRefresh]->setEnabled(m && !ds_->isEditing());
    // Reads the state that DataChanged left on the Delete button, so DataChanged has to run first,
    // as ActiveChanged does.
    const bool del = buttons_[nbDelete]->isEnabled();
    for (TQZNavigateBtn b : {nbPost, nbEdit, nbList, nbCopyRecord, nbPhuCap, nbGiamTru, nbTNKhac})
        buttons_[b]->setEnabled(del);
    // printing reads the record: a record is all it takes, read-only or not
    for (TQZNavigateBtn b : {nbPrint, nbPrintPreview}) buttons_[b]->setEnabled(!ds_->isEmpty());
}

void TDBQZNavigator::ActiveChanged()
{
    if (linkActive()) {
        DataChanged();
        EditingChanged();
        return;
    }
    // Close stays usable without data, so a form can still be left; nbNewItem keeps whatever state
    // it had.
    for (int i = 0; i < kQZNavButtonCount; ++i)
        if (i != nbNewItem && i != nbClose) buttons_[i]->setEnabled(false);
    // A bookmark points into the open dataset and is worth nothing once the link is inactive.
    bookmark_ = 0;
}

void TDBQZNavigator::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) ActiveChanged();
}

bool TDBQZNavigator::eventFilter(QObject* watched, QEvent* event)
{
    // False lets the event go on to the button, so only the two arrow keys are taken over here.
    if (event->type() != QEvent::KeyPress) return false;
    auto* b = qobject_cast<TQZNavButton*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!b || (key != Qt::Key_Left && key != Qt::Key_Right)) return false;
    const int step = key == Qt::Key_Left ? -1 : 1;
    // Steps over buttons outside the visible set. At either end no target is found and the focus
    // stays, but the key is still consumed, so Qt does not move the focus by its own arrow rule.
    for (int i = b->Index + step; i >= 0 && i < kQZNavButtonCount; i += step)
        if (visible_.has(TQZNavigateBtn(i))) {
            focused_ = TQZNavigateBtn(i);
            buttons_[i]->setFocus(Qt::TabFocusReason);
            break;
        }
    return true;
}

TDBQZNavigator::NotifyEvent& TDBQZNavigator::eventOf(TQZNavigateBtn index)
{
    // The order must match TQZNavigateBtn. The result is a reference to the member itself, so the
    // caller can test whether a handler is set and then call it.
    NotifyEvent* all[kQZNavButtonCount] = {
        &OnBtnPhuCap,      &OnBtnGiamTru,     &OnBtnTNKhac,       &OnBtnFirst,  &OnBtnPrior,
        &OnBtnNext,        &OnBtnLast,        &OnBtnCopyRecord,   &OnBtnInsert, &OnBtnNewItem,
        &OnBtnEdit,        &OnBtnDelete,      &OnBtnPost,         &OnBtnCancel, &OnBtnRefresh,
        &OnBtnList,        &OnBtnSearch,      &OnBtnPrintPreview, &OnBtnPrint,  &OnBtnClose,
        &OnBtnSetBookmark, &OnBtnGotoBookmark};
    return *all[index];
}

// The steps run in a fixed order: commit the focused box, BeforeAction, the question about unsaved
// changes, BeforeAdd, the action, AfterAction, OnClick. A skipped action still reaches AfterAction
// and OnClick, and OnClick also runs when no dataset is active.
void TDBQZNavigator::BtnClick(TQZNavigateBtn index)
{
    // the print keys do what the buttons show they can
    if ((index == nbPrint || index == nbPrintPreview) && !buttons_[index]->isEnabled()) return;
    if (ds_ && ds_->isActive()) {
        // what was typed into the focused box belongs to the record the button acts on
        // text the box refuses stops the button; Cancel throws it away; Close never stops on it: the
        // closing question decides, and a save it asks for meets the refusal
        if (QWidget* f = QApplication::focusWidget(); f && f->window() == window() && index != nbCancel)
            if (!ui::commitEditor(f, index == nbClose) && index != nbClose) return;
        if (BeforeAction) BeforeAction(*this, index);
        bool skip = false;
        if (kButtons[index].asksFirst) {
            checkEdit_ = CheckEdit();
            // Only mrCancel stops the action. Zero means nothing was unsaved, and after mrYes or
            // mrNo the changes have been dealt with.
            skip = checkEdit_ == mrCancel;
        }
        if (!skip && (index == nbInsert || index == nbCopyRecord) && BeforeAdd) skip = !BeforeAdd(*this);
        if (!skip) {
            // A handler replaces the built-in action and is not an addition to it, so a form that
            // sets OnBtnPost has to do the saving itself.
            if (NotifyEvent& ev = eventOf(index))
                ev(*this);
            else
                runAction(index);
        }
        if (AfterAction) {
            // The buttons are refreshed before the callback, so it sees the state after the
            // action, and again afterwards for whatever it changed.
            EditingChanged();
            AfterAction(*this, index);
            EditingChanged();
        }
    }
    if (OnClick) {
        OnClick(*this, index);
        EditingChanged();
    }
}

void TDBQZNavigator::runAction(TQZNavigateBtn index)
{
    auto focusAfter = [this] {
        if (focusControl_ && focusControl_->isEnabled() && focusControl_->isVisible())
            focusControl_->setFocus();
    };
    switch (index) {
        case nbFirst:
        case nbCopyRecord:
            ds_->first();
            break;
        case nbPrior:
            ds_->prior();
            break;
        case nbNext:
            ds_->next();
            break;
        case nbLast:
            ds_->last();
            break;
        case nbInsert:
            ds_->append();
            focusAfter();
            break;
        case nbEdit:
            ds_->edit();
            focusAfter();
            break;
        case nbDelete:
            Delete();
            break;
        case nbPost:
            // a save key can fire without leaving the box: the boxes' checks run again
            if (!ui::FieldChecks::runAllOf(window())) return;
            Save();
            break;
        case nbCancel:
        case nbRefresh:
            // Refresh shares this path with Cancel; EditingChanged enables it only while the
            // header is not being edited.
            ds_->cancel();
            ds_->refresh();
            break;
        case nbClose:
            // Only a direct parent that is a window gets closed. A navigator inside a panel needs
            // an OnBtnClose handler.
            if (parentWidget() && parentWidget()->isWindow()) parentWidget()->close();
            break;
        case nbSetBookmark:
            bookmark_ = ds_->bookmark();
            buttons_[nbGotoBookMark]->setEnabled(true);
            break;
        case nbGotoBookMark:
            if (bookmark_) {
                ds_->gotoBookmark(bookmark_);
                // The bookmark serves for one jump, after which a new one has to be set.
                bookmark_ = 0;
            }
            break;
        default:
            break;
    }
}

void TDBQZNavigator::Delete()
{
    // the safe answer is the default: an Enter too many never deletes
    if (ConfirmDelete && QzMessageBox(mbCancel, QStringLiteral("Bạn có chắc chắn xóa không?"), mtConfirmation,
                                      {mbOK, mbCancel}, QStringLiteral("Chú ý")) != mrOk)
        return;
    // Taken before the removal, because revertRow needs it to find the row if the database refuses
    // the delete.
    const ds::Bookmark row = ds_->bookmark();
    if (!vuk::runSave(window(), [this] { ds_->remove(); })) return;
    // Without cached updates the removal above was the whole delete. With them it is so far only a
    // pending change, which is written below.
    if (!ds_->cachedUpdates() || !ds_->writeTransaction()) return;
    fb::Transaction& tr = SaveTransaction ? *SaveTransaction : *ds_->writeTransaction();
    // A refused delete (a code still in use) would fail again at every later save: the row comes back.
    if (!vuk::runSave(window(), [&] { ds::saveCached({ds_}, tr); })) ds_->revertRow(row);
}

std::vector<ds::Dataset*> TDBQZNavigator::saveList() const
{
    // The header comes first. A detail whose life token has expired was destroyed, so its raw
    // pointer is left out and never used.
    std::vector<ds::Dataset*> list{ds_};
    for (size_t i = 0; i < details_.size(); ++i)
        if (!detailLife_[i].expired()) list.push_back(details_[i]);
    return list;
}

void TDBQZNavigator::setDetailSources(const std::vector<ds::Dataset*>& details)
{
    details_ = details;
    // detailLife_ runs parallel to details_, with one token per index, so the two must be rebuilt
    // together.
    detailLife_.clear();
    for (ds::Dataset* d : details_) {
        detailLife_.push_back(d->lifeToken());
        // Moving the header with lines not yet saved asks first; Cancel keeps the header where it is.
        if (auto* q = dynamic_cast<ds::Query*>(d)) {
            // The callback stays with the query and may outlive the navigator; the guarded pointer
            // then lets the header move without a question.
            QPointer<TDBQZNavigator> self(this);
            q->onMasterLeave = [self](ds::Query&) {
                if (self && self->CheckEdit() == mrCancel) throw fb::Abort();
            };
        }
    }
}

bool TDBQZNavigator::hasUnsaved() const
{
    if (!ds_ || !ds_->isActive()) return false;
    for (ds::Dataset* d : saveList()) {
        if (!d->isActive()) continue;
        // The header counts as unsaved as soon as it is in edit, but a detail only once it is
        // modified. A line merely opened for editing raises no question.
        if (d->isEditing() && (d == ds_ || d->isModified())) return true;
        // Rows posted into the cache have not reached the database yet, so they count as unsaved
        // too.
        if (d->cachedUpdates() && d->updatesPending()) return true;
    }
    return false;
}

bool TDBQZNavigator::Save()
{
    const std::vector<ds::Dataset*> list = saveList();
    fb::Transaction* tr = SaveTransaction;
    bool cached = false;
    for (ds::Dataset* d : list) {
        // SaveTransaction wins if the form set one; otherwise the first dataset in the list that
        // has a write transaction supplies it, starting with the header.
        if (!tr) tr = d->writeTransaction();
        cached = cached || d->cachedUpdates();
    }
    const bool ok = vuk::runSave(window(), [&] {
        // The header goes into edit even when only its lines changed. An empty dataset has no row
        // to edit and is left alone.
        if (!ds_->isEditing() && !ds_->isEmpty()) ds_->edit();
        if (cached && tr) {
            // Header and details go through one call and one transaction. Without caching, each
            // active dataset settles its own pending edit instead.
            ds::saveCached(list, *tr);
        } else {
            for (ds::Dataset* d : list)
                if (d->isActive()) d->checkBrowseMode();
        }
    });
    if (!ok) return false;
    reorderSaved(*ds_);
    showNotice(QStringLiteral("Đã thực hiện xong"));
    TQZNavButton* ins = buttons_[nbInsert];
    if (ins->isVisible() && ins->isEnabled()) ins->setFocus();
    return true;
}

// Returns 0 when nothing is unsaved, mrYes after a save, mrNo after the changes were dropped, and
// mrCancel when the user or a failed save wants to stay. Callers need to test only for mrCancel.
int TDBQZNavigator::CheckEdit()
{
    if (!hasUnsaved()) return 0;
    const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không"), mtConfirmation,
                                    {mbYes, mbNo, mbCancel}, QStringLiteral("Chú ý"));
    if (answer == mrYes) {
        if (OnBtnPost) {
            // The handler returns nothing, so its success is judged by whether unsaved changes
            // remain.
            OnBtnPost(*this);
            if (hasUnsaved()) return mrCancel;  // the form's save was refused: stay with the typing
        } else if (!commitFocusedBox(window()) || !ui::FieldChecks::runAllOf(window()) || !Save()) {
            return mrCancel;
        }
    } else if (answer == mrNo) {
        if (OnDataCancel) {
            OnDataCancel(*this);
        } else {
            for (ds::Dataset* d : saveList()) {
                if (!d->isActive()) continue;
                // The open edit is cancelled first, then the changes already posted into the
                // cache.
                if (d->isEditing()) d->cancel();
                if (d->cachedUpdates()) d->cancelUpdates();
            }
        }
    }
    return answer;
}

void TDBQZNavigator::showNotice(const QString& text)
{
    const QString shown = u' ' + (text.isEmpty() ? QStringLiteral("Đang thực hiện...") : text) + u' ';
    if (!notice_) {
        auto* w = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        w->setObjectName(QStringLiteral("navNotice"));
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(shown, w);
        label->setObjectName(QStringLiteral("text"));
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(12);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: red;"));
        lay->addWidget(label);
        w->resize(QFontMetrics(f).horizontalAdvance(shown) + 40, 20);
        if (QScreen* s = QGuiApplication::primaryScreen())
            w->move(s->geometry().center() - w->rect().center());
        notice_ = w;
        w->show();
        // Set only when the window is created, so each notice pushes one cursor for hideNotice to
        // restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    notice_->raise();
    notice_->repaint();
    // With the navigator as context, the timer does not fire once the navigator is destroyed.
    QTimer::singleShot(NoticeMs, this, &TDBQZNavigator::hideNotice);
}

void TDBQZNavigator::hideNotice()
{
    // Both the timer and the destructor come here, perhaps with no notice left. Returning early
    // keeps the restore from taking away a cursor that somebody else set.
    if (!notice_) return;
    delete notice_.data();
    QApplication::restoreOverrideCursor();
}

QString TDBQZNavigator::noticeText() const
{
    if (!notice_) return {};
    auto* l = notice_->findChild<QLabel*>(QStringLiteral("text"));
    return l ? l->text() : QString();
}

void reorderSaved(ds::Dataset& dataset)
{
    auto* q = dynamic_cast<ds::Query*>(&dataset);
    // A refresh reads the rows again, so it is held back while an edit or a cached change is
    // pending. Datasets that are not a Query are left as they are.
    if (!q || !q->isActive() || q->isEditing() || q->updatesPending()) return;
    // The result is ignored: the data is already saved, and a failed refresh does not turn that
    // save into a failure.
    vuk::runSave(nullptr, [q] { q->refresh(); });
}
