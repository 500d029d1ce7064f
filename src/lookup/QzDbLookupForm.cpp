/*
 * Lets the user pick one row of a dataset from a searchable list, and add or change rows without
 * leaving it. Typing in EdtSearch restarts Timer1; when it runs out, Timer1Timer narrows the
 * dataset through its filter or moves its cursor. The dataset is the caller's, so its filter
 * handler and flag are kept at the first filtering search and put back when the search is emptied
 * or the form is destroyed. Accepting keeps a bookmark, and FormDestroy returns the dataset to it.
 * DoEdit runs the editor that fits formLookupType. The dataset has to be bound before showing,
 * because FormShow reads the field list built then.
 */
#include "lookup/QzDbLookupForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseDmForm.h"
#include "forms/base/FormKeys.h"
#include "forms/base/WorkingYearCheck.h"
#include "lookup/DmCtEditOneForm.h"
#include "lookup/DmCtgsEditOneForm.h"
#include "lookup/DmDtttEditOneForm.h"
#include "lookup/DmEditOneForm.h"
#include "lookup/DmTteEditOneForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/Query.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"

// Milliseconds between the last change of the search text and the search itself.
int TQzDbLookupForm::SearchDelayMs = 100;
// The longer wait, used by searchChanged while the window has no title.
int TQzDbLookupForm::SlowSearchDelayMs = 400;

TQzDbLookupForm::TQzDbLookupForm(QWidget* owner) : QDialog(owner)
{
    // With CustomizeWindowHint only the hints named here apply: a title bar, but no close button
    // asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(722, 410);
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Dạng tìm kiếm"), this));
    cboDangTim = new QComboBox(this);
    cboDangTim->setObjectName(QStringLiteral("cboDangTim"));
    cboDangTim->addItems({QStringLiteral("Lọc dữ liệu"), QStringLiteral("Di chuyển đến dữ liệu cần tìm")});
    top->addWidget(cboDangTim);
    chkFindPos = new QCheckBox(QStringLiteral("Lọc bất kỳ vị trí nào"), this);
    chkFindPos->setChecked(true);
    top->addWidget(chkFindPos);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Tìm theo"), this));
    CboField = new QComboBox(this);
    CboField->setObjectName(QStringLiteral("CboField"));
    top->addWidget(CboField, 1);
    chkFindAllField = new QCheckBox(QStringLiteral("Tìm tất cả các cột"), this);
    chkFindAllField->setChecked(true);
    top->addWidget(chkFindAllField);
    lay->addLayout(top);

    lblSearch = new QLabel(QStringLiteral("Tìm "), this);
    lay->addWidget(lblSearch);
    EdtSearch = new QLineEdit(this);
    EdtSearch->setObjectName(QStringLiteral("EdtSearch"));
    lay->addWidget(EdtSearch);  // the layout keeps it as wide as the grid

    GrdLookup = new ui::DataGrid(this);
    GrdLookup->setObjectName(QStringLiteral("GrdLookup"));
    GrdLookup->setReadOnly(true);
    QTableView* v = GrdLookup->view();
    v->setSortingEnabled(false);
    QFont hf = v->horizontalHeader()->font();
    hf.setBold(true);
    v->horizontalHeader()->setFont(hf);
    QPalette p = v->palette();
    // The focus normally stays in EdtSearch, and a view without focus paints its selection from
    // the Inactive group, so this colour is what keeps the current row easy to see while typing.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x87, 0xCE, 0xEB));
    v->setPalette(p);
    lay->addWidget(GrdLookup, 1);

    auto* bottom = new QHBoxLayout;
    nvg = new TDBQZNavigator(this);
    nvg->setObjectName(QStringLiteral("nvg"));
    nvg->setVisibleButtons({nbInsert, nbEdit});
    QStringList caps;
    // One entry for every navigator button, so that the list can be indexed by the button
    // constants below.
    for (int i = 0; i < kQZNavButtonCount; ++i) caps << QString();
    caps[nbInsert] = QStringLiteral("Mới (Bấm phím F4)");
    caps[nbEdit] = QStringLiteral("Sửa (F3)");
    nvg->setCaptions(caps);
    // 1 and 2 are DoEdit's Editmode: 1 adds a row, 2 changes the current one.
    nvg->OnBtnInsert = [this](TDBQZNavigator&) { DoEdit(1); };
    nvg->OnBtnEdit = [this](TDBQZNavigator&) { DoEdit(2); };
    bottom->addWidget(nvg);
    bottom->addStretch(1);
    btChapNhan = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    btHuyBo = new QPushButton(QStringLiteral("&Hủy bỏ"), this);
    // A push button in a QDialog is auto-default unless told otherwise and would take Enter for
    // itself; here Enter is decided in FormKeyDown.
    btChapNhan->setAutoDefault(false);
    btHuyBo->setAutoDefault(false);
    bottom->addWidget(btChapNhan);
    bottom->addWidget(btHuyBo);
    lay->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(SearchDelayMs);
    connect(Timer1, &QTimer::timeout, this, &TQzDbLookupForm::Timer1Timer);
    connect(EdtSearch, &QLineEdit::textChanged, this, &TQzDbLookupForm::searchChanged);
    // textEdited comes only from the user's typing, while textChanged also follows setText() and
    // clear(). The flag therefore tells typed text from text set by code.
    connect(EdtSearch, &QLineEdit::textEdited, this, [this] { searchTyped_ = true; });
    // activated and clicked (below) fire for the user's actions only, so setting these controls
    // from code does not run their handlers.
    connect(cboDangTim, &QComboBox::activated, this, &TQzDbLookupForm::cboDangTimChange);
    connect(chkFindPos, &QCheckBox::clicked, this, &TQzDbLookupForm::findOptionClick);
    connect(chkFindAllField, &QCheckBox::clicked, this, &TQzDbLookupForm::findOptionClick);
    connect(CboField, &QComboBox::activated, this, &TQzDbLookupForm::CboFieldChange);
    connect(btChapNhan, &QPushButton::clicked, this, &TQzDbLookupForm::btChapNhanClick);
    connect(btHuyBo, &QPushButton::clicked, this, &TQzDbLookupForm::btHuyBoClick);
    connect(v, &QTableView::doubleClicked, this, [this] { btChapNhanClick(); });
    new vuk::forms::KeyPreview(this, [this](QKeyEvent* k) { return FormKeyDown(k); });
    // Text the opener puts into EdtSearch before showing is searched once the event loop runs,
    // without a keystroke.
    Timer1->start();
}

TQzDbLookupForm::~TQzDbLookupForm()
{
    FormDestroy();
}

// Binds navigator, grid and column choice to d; null leaves the column choice empty. The dataset
// must outlive the form, whose destructor may still move it and restore its filter.
void TQzDbLookupForm::setDataSource(ds::Dataset* d)
{
    ds_ = d;
    nvg->setDataSource(d);
    GrdLookup->setDataset(d);
    CboField->clear();
    if (!d) return;
    QStringList cols;
    for (const auto& f : d->fields())
        if (shownInList(*f)) {
            cols << f->name();
            // The user sees the label; the field name travels as item data and becomes
            // SearchField.
            CboField->addItem(f->label(), f->name());
        }
    GrdLookup->model()->setColumns(cols);
}

// Columns without a caption of their own (the year, sort keys, looked-up helpers) are the program's,
// not the user's: the list leaves them out.
bool TQzDbLookupForm::shownInList(const ds::Field& f)
{
    return f.isVisible() && f.label() != f.name();
}

// The fields in the grid's present column order. Searching all columns goes through this list, so
// a row is not found by a value the user cannot see.
QStringList TQzDbLookupForm::visibleColumns() const
{
    QStringList out;
    if (ds::TableModel* m = GrdLookup->model())
        for (int c = 0; c < m->columnCount(); ++c)
            if (ds::Field* f = m->fieldAt(c)) out << f->name();
    return out;
}

// For lookup type 1 only, drops the columns the group does not use. With FormLoai_Nh 1 and a blank
// FormDMSTT_ME, DVT stays while NHOM_TN, MA_HIEU1 and TEN_HIEU1 go. It runs at each show, so the
// Form* values must be set before that.
void TQzDbLookupForm::applyColumnsOfKind()
{
    if (formLookupType != 1 || !ds_ || !GrdLookup->model()) return;
    QStringList hidden{QStringLiteral("STT_NH1"), QStringLiteral("STT_NH")};
    if (FormLoai_Nh != 1) hidden << QStringLiteral("DVT");
    if (FormLoai_Nh != 3) hidden << QStringLiteral("NHOM_TN");
    if (FormDMSTT_ME.trimmed().isEmpty()) hidden << QStringLiteral("MA_HIEU1") << QStringLiteral("TEN_HIEU1");
    QStringList cols;
    for (const auto& f : ds_->fields())
        if (shownInList(*f) && !hidden.contains(f->name(), Qt::CaseInsensitive)) cols << f->name();
    GrdLookup->model()->setColumns(cols);
}

void TQzDbLookupForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    vuk::forms::guardWorkingYear(this);
    FormShow();
}

void TQzDbLookupForm::FormShow()
{
    FindStyle = cboDangTim->currentIndex() == 0 ? fsFilter : fsNavigate;
    EdtSearch->setFocus();
    SearchField = CboField->currentData().toString();
    applyColumnsOfKind();
    if (DataReadOnly) {
        nvg->hide();
    } else {
        nvg->show();
        // Type 5 rows can be added but not changed here; DoEdit refuses Editmode 2 for them as
        // well.
        nvg->setVisibleButtons(formLookupType == 5 ? TButtonSet{nbInsert} : TButtonSet{nbInsert, nbEdit});
    }
}

// isVisibleTo() asks whether the navigator would show once the form does, so the answer does not
// depend on the form being on screen.
bool TQzDbLookupForm::navigatorShown() const
{
    return !DataReadOnly && nvg->isVisibleTo(const_cast<TQzDbLookupForm*>(this));
}

// Returns true when the key was used up. Esc, F3 and F4 work wherever the focus is; the moving
// keys are taken over only in the search box, so the user can type and walk the list without
// changing focus.
bool TQzDbLookupForm::FormKeyDown(QKeyEvent* k)
{
    QWidget* focus = focusWidget();
    const int key = k->key();
    if (key == Qt::Key_Escape) {
        btHuyBoClick();
        return true;
    }
    if (key == Qt::Key_F3) return navigatorShown() && clickIfAvailable(nvg, nbEdit);
    if (key == Qt::Key_F4) return navigatorShown() && clickIfAvailable(nvg, nbInsert);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (focus == EdtSearch && ds_ && ds_->isActive()) {
        if (enter) {
            btChapNhanClick();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            key == Qt::Key_Up ? ds_->prior() : ds_->next();
            return true;
        }
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Rows that fit in the view: a height of 300 with rows of 30 gives 10. The inner qMax
            // prevents a division by zero, the outer one keeps the step at one row or more in a
            // very low window.
            const int page = qMax(1, GrdLookup->view()->viewport()->height() /
                                         qMax(1, GrdLookup->view()->verticalHeader()->defaultSectionSize()));
            ds_->moveBy(key == Qt::Key_PageUp ? -page : page);
            return true;
        }
    }
    if (enter && vuk::forms::inItemView(focus)) {
        btChapNhanClick();
        return true;
    }
    return false;
}

// Starting a running timer begins its wait anew, so a burst of keystrokes ends in a single search.
void TQzDbLookupForm::searchChanged()
{
    Timer1->setInterval(windowTitle().isEmpty() ? SlowSearchDelayMs : SearchDelayMs);
    Timer1->start();
}

// Puts recordMatches in place of the dataset's filter handler, without switching filtering on. It
// must act only once per search: a second run would keep the picker's own handler as keptFilter_,
// and recordMatches could then call itself without end.
void TQzDbLookupForm::installFilter()
{
    if (filterInstalled_ || !ds_) return;
    keptFilter_ = ds_->onFilterRecord;
    keptFiltered_ = ds_->filtered();
    ds_->onFilterRecord = [this](ds::Dataset& d) { return recordMatches(d); };
    filterInstalled_ = true;
}

// Gives the dataset its own handler and flag back; does nothing when no search filter is
// installed, so it can be called freely.
void TQzDbLookupForm::restoreFilter()
{
    if (!filterInstalled_ || !ds_) return;
    filterInstalled_ = false;
    ds_->onFilterRecord = keptFilter_;
    // If the flag already has its old value, setting it would change nothing, yet the rows were
    // chosen by the search: a dataset that was filtered before needs refilter() to apply its own
    // handler. One that was unfiltered gets its flag switched off instead.
    if (ds_->filtered() == keptFiltered_) {
        if (keptFiltered_) ds_->refilter();
    } else {
        ds_->setFiltered(keptFiltered_);
    }
    keptFilter_ = {};
}

// A row must pass the filter the dataset came with, if that was on, and then match in at least one
// of matchFields_. Case is ignored. For "10", fmAnyPos finds both "1110" and "101", the other mode
// only "101". With no fields to look in, no row matches.
bool TQzDbLookupForm::recordMatches(ds::Dataset& d)
{
    if (keptFiltered_ && keptFilter_ && !keptFilter_(d)) return false;
    for (const ds::Field* f : matchFields_) {
        const QString v = f->asString();
        if (FindMode == fmAnyPos ? v.contains(needle_, Qt::CaseInsensitive)
                                 : v.startsWith(needle_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Applies the text now in EdtSearch. Text is searched only while the box has the focus; an empty
// box in filter mode restores the dataset's own filter whatever has the focus.
void TQzDbLookupForm::Timer1Timer()
{
    Timer1->stop();
    // The typed text counts as applied from here on, so btChapNhanClick does not search again.
    searchTyped_ = false;
    const QString text = EdtSearch->text();
    const bool focused = EdtSearch->hasFocus();
    if (ds_ && ds_->isActive()) {
        if (FindStyle == fsFilter && focused && !text.isEmpty()) installFilter();
        if (!text.isEmpty()) {
            if (focused) {
                if (FindStyle == fsFilter) {
                    if (filterInstalled_) {
                        // An accented Vietnamese letter can arrive as a base letter plus combining
                        // marks; composing it lets it equal the single composed character in the
                        // data.
                        needle_ = text.normalized(QString::NormalizationForm_C);
                        matchFields_.clear();
                        const QStringList names =
                            chkFindAllField->isChecked() ? visibleColumns() : QStringList{SearchField};
                        for (const QString& n : names)
                            if (ds::Field* f = ds_->findField(n)) matchFields_.push_back(f);
                        // From the second keystroke on the flag is already set and only the needle
                        // has changed, so the rows have to be tested again explicitly.
                        if (ds_->filtered())
                            ds_->refilter();
                        else
                            ds_->setFiltered(true);
                    }
                } else if (ds_->findField(SearchField)) {
                    // Moving to a row uses the one column in SearchField, even when
                    // chkFindAllField is checked.
                    FindFound = ds_->locate(QStringList{SearchField}, {fb::Value(text)},
                                            ds::LocateOptions{true, true});
                }
            }
        } else if (FindStyle == fsFilter) {
            restoreFilter();
        }
    }
    // Undoes the slower interval searchChanged may have set.
    Timer1->setInterval(SearchDelayMs);
}

// clear() restarts the timer if there was text, but the filter is restored at once. The later
// timeout finds an empty box and nothing left to restore.
void TQzDbLookupForm::ResetFilter()
{
    EdtSearch->clear();
    restoreFilter();
}

void TQzDbLookupForm::cboDangTimChange()
{
    if (cboDangTim->currentIndex() == 0) {
        FindStyle = fsFilter;
        FindMode = chkFindPos->isChecked() ? fmAnyPos : fmFirstPos;
        ResetFilter();
    } else {
        FindStyle = fsNavigate;
        FindMode = fmFirstPos;
        // setChecked() does not emit clicked, so findOptionClick does not run and the search text
        // stays.
        chkFindPos->setChecked(false);
    }
}

// A new way of matching starts from an empty search and the full list.
void TQzDbLookupForm::findOptionClick()
{
    FindMode = chkFindPos->isChecked() ? fmAnyPos : fmFirstPos;
    ResetFilter();
}

void TQzDbLookupForm::CboFieldChange()
{
    SearchField = CboField->currentData().toString();
    if (CboField->currentIndex() < 0)
        QzMessageBox(mbOK, QStringLiteral("Không có để tìm"), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    EdtSearch->clear();
}

void TQzDbLookupForm::btChapNhanClick()
{
    // a search typed faster than its delay is applied first: the choice is what the typed text finds,
    // never the row that stood current before it (the search the picker opened with is not typed)
    if (Timer1->isActive() && searchTyped_) Timer1Timer();
    // an empty list has nothing to choose: accepting it would hand back no code as if one was picked
    if (!ds_ || !ds_->isActive() || ds_->isEmpty()) return;
    // Taken before accept(), while the chosen row is still current; FormDestroy uses it to put the
    // dataset back there.
    RecordPlace = ds_->bookmark();
    accept();
}

// Runs its work once, however often it is called. The timer stops first, so that no late search
// touches the dataset while it is handed back.
void TQzDbLookupForm::FormDestroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    Timer1->stop();
    if (!ds_) return;
    if (RecordPlace && ds_->isActive()) ds_->gotoBookmark(RecordPlace);
    restoreFilter();
}

// Adds (Editmode 1) or changes (2) a row through the editor of the lookup type. Type 11 is left to
// OnDoEdit; other types outside 1 to 5 do nothing. The order matters: position and values to copy
// are read first, then the editor is built, the position found again, the transaction switched,
// and only then the row appended or put in edit state.
void TQzDbLookupForm::DoEdit(short Editmode)
{
    if (!ds_ || !ds_->isActive()) return;
    if (formLookupType == 11) {
        if (OnDoEdit) OnDoEdit(Editmode);
        return;
    }
    if (formLookupType < 1 || formLookupType > 5) return;
    if (formLookupType == 5 && Editmode == 2) return;

    // Where the catalog stands, to come back after the editor's creation read shared lists again.
    const ds::Bookmark bm = ds_->isEmpty() ? 0 : ds_->bookmark();
    // The key values are the second way back to the row, for when the bookmark no longer holds.
    QStringList keys;
    if (auto* q = dynamic_cast<ds::Query*>(ds_)) keys = q->keyFields();
    std::vector<fb::Value> keyValues;
    if (bm && !keys.isEmpty()) keyValues = ds_->values(keys);
    // Values a new posting voucher takes over from the current one.
    std::vector<fb::Value> copied;
    const QStringList copyFields{QStringLiteral("TEN_HIEU"), QStringLiteral("TK"), QStringLiteral("NOCO"),
                                 QStringLiteral("NGAY_CTGS")};
    // Copying needs a current row that has a code. Its values are read now because append() leaves
    // that row; copied runs parallel to copyFields.
    const bool copyCtgs = formLookupType == 5 && bm && ds_->findField(QStringLiteral("MA_HIEU")) &&
                          !ds_->field(QStringLiteral("MA_HIEU")).isNull();
    if (copyCtgs) copied = ds_->values(copyFields);

    std::unique_ptr<TEditOneForm> editor;
    QString caption;
    switch (formLookupType) {
        case 1: {
            auto* f = new TDmEditOneForm(this);
            editor.reset(f);
            // read again: the sub-groups of a year created since the list was opened
            if (NtnDataSet && NtnDataSet->isActive()) NtnDataSet->close();
            f->luNTn->setLookupDataSet(NtnDataSet);
            f->luNTn->DataReadOnly = true;
            f->luNTn->FormCapTion = QStringLiteral("Chọn nhóm tiểu nhóm");
            f->setGroupNames(FormTEN_RG, FormTEN_RGME);
            const bool parent = !FormDMSTT_ME.trimmed().isEmpty();
            f->setParentVisible(parent);
            if (parent) {
                f->LuMe->setLookupDataSet(LuLuDataSet);
                f->LuMe->DataReadOnly = true;
                f->LuMe->KeyField = f->LuMe->SearchField = QStringLiteral("MA_HIEU");
                f->LuMe->FormCapTion = QStringLiteral("Chọn ") + FormTEN_RGME;
            }
            // The same conditions as in applyColumnsOfKind, so the editor shows the boxes whose
            // columns the list shows.
            f->setDvtVisible(FormLoai_Nh == 1);
            f->setNhomTnVisible(FormLoai_Nh == 3);
            {
                // a picker opened without its group's name is named by its own title
                QString what = FormTEN_RG.trimmed();
                // The title "Chọn khoa" gives "khoa", and the caption becomes "Thêm khoa" or "Sửa
                // khoa". windowTitle() returns a copy, so the picker's own title is unchanged.
                if (what.isEmpty()) what = windowTitle().remove(QStringLiteral("Chọn ")).trimmed();
                caption =
                    ((Editmode == 1 ? QStringLiteral("Thêm ") : QStringLiteral("Sửa ")) + what).trimmed();
            }
            break;
        }
        case 2:
            editor.reset(new TDmTteEditOneForm(this));
            caption = Editmode == 1 ? QStringLiteral("Thêm ngoại tệ mới") : QStringLiteral("Sửa ngoại tệ");
            break;
        case 3:
            editor.reset(new TDmDtttEditOneForm(this));
            caption = Editmode == 1 ? QStringLiteral("Thêm đối tượng thanh toán mới")
                                    : QStringLiteral("Sửa đối tượng thanh toán");
            break;
        case 4:
            editor.reset(new TDmCtEditOneForm(this));
            caption = Editmode == 1 ? QStringLiteral("Thêm loại chứng từ mới")
                                    : QStringLiteral("Sửa loại chứng từ");
            break;
        case 5: {
            auto* f = new TDmCtgsEditOneForm(this);
            editor.reset(f);
            // a posting voucher names an account: the account list unless the caller gave another
            f->LuMe->setLookupDataSet(LuLuDataSet ? LuLuDataSet : &VukDMDFORM->qDmtk);
            f->LuMe->DataReadOnly = true;
            f->LuMe->KeyField = f->LuMe->SearchField = QStringLiteral("MA_HIEU");
            f->LuMe->FormCapTion = QStringLiteral("Chọn tài khoản");
            caption = QStringLiteral("Thêm chứng từ ghi sổ mới");
            break;
        }
    }
    if (!ds_->isActive()) ds_->open();
    // The bookmark is tried first; the key search runs only if it is invalid or cannot be reached
    // and key values were read.
    if (bm && !(ds_->bookmarkValid(bm) && ds_->gotoBookmark(bm)) && !keyValues.empty())
        ds_->locate(keys, keyValues);

    editor->setDs(ds_);
    // A row added or changed here is written on its own, never inside the transaction of the form
    // that opened the picker (a voucher being typed): its failed save cannot take the row with it.
    auto* query = dynamic_cast<ds::Query*>(ds_);
    std::unique_ptr<fb::Transaction> own;
    // The transaction the query was set to, put back by rebind. A dataset that is no ds::Query has
    // none to switch.
    fb::Transaction* bound = query ? query->transactionSetting() : nullptr;
    if (query) {
        own = std::make_unique<fb::Transaction>(query->connection());
        query->setTransaction(own.get());
    }
    // Restores the transaction on every way out, including the early returns below. rebind is
    // declared after own and so destroyed before it: the query no longer refers to the short
    // transaction when that one goes.
    struct Rebind {
        ds::Query* q;
        fb::Transaction* tr;
        ~Rebind()
        {
            if (q) q->setTransaction(tr);
        }
    } rebind{query, bound};
    try {
        if (Editmode == 1) {
            ds_->append();
            if (copyCtgs)
                for (int i = 0; i < copyFields.size(); ++i)
                    if (ds::Field* f = ds_->findField(copyFields[i])) f->setValue(copied[i]);
        } else {
            // Reopening may have left no rows, and then there is nothing to change.
            if (ds_->isEmpty()) return;
            ds_->edit();
        }
    } catch (...) {
        // the connection's hook has shown a database error already
        vuk::showSaveFailure(this, std::current_exception());
        return;
    }
    editor->setWindowTitle(caption);
    vuk::lookup::runModal(*editor);
    // A record still in edit state was not posted by the editor; it is dropped so that no
    // half-typed row stays in the list.
    if (ds_->isEditing()) ds_->cancel();
    // A cached catalog writes what the editor posted now, in that same short transaction.
    if (query && query->cachedUpdates() && query->updatesPending())
        vuk::runSave(this, [&] { ds::saveCached({query}, *own); });
}
