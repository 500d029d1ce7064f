/*
 * Edits the working year's system parameters on three pages built from one table, kParams, which
 * also drives loading and saving. The constructor creates the boxes, reopens the shared queries,
 * loads the values and then looks up the names of the group codes. Group boxes and the C/K box are
 * checked when the focus leaves them and once more on saving. All rows go through the one cursor
 * of dm_.qSysvar, so each load or save locates its own row first, and the changes are written
 * together at the end.
 */
#include "yearforms/SYSVARFORM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Decimal.h"
#include "platform/fb/Error.h"
#include "platform/ui/Format.h"

namespace {

const QString kTabUnit = QStringLiteral("Thông tin về đơn vị");
const QString kTabReport = QStringLiteral("Tham số báo cáo");
const QString kTabCommon = QStringLiteral("Tham số chung");

// One row per stored parameter. The combination of fields decides the widget: a picker makes a
// group box with a name beside it, no box member makes the spin box, and no tab makes nothing at
// all. MSNS is of the last kind but points at txtMSDVSDNS, so the text of that box is saved under
// both MSDVSDNS and MSNS.
struct Param {
    const char* name;
    const QString* tab;  // nullptr: no box (MSNS)
    const char* label;
    // A member pointer, through which the constructor stores the box it creates and the save finds
    // it again. LOAIDVX has nullptr, which also makes its kind "I" instead of "S".
    QLineEdit* TSYSVARFORM::*box;
    bool readOnly;
    const char* picker;  // group-number boxes: the picker's caption
};

// Load and save order.
const Param kParams[] = {
    {"M_TEN_CQ1", &kTabUnit, "Tên đơn vị cấp trên", &TSYSVARFORM::txtTen_Cq1, true, nullptr},
    {"M_TEN_CQ2", &kTabUnit, "Tên đơn vị ", &TSYSVARFORM::txtTen_Cq2, true, nullptr},
    {"M_TEN_CQ3", &kTabUnit, "Đơn vị cấp kinh phí", &TSYSVARFORM::txtTen_Cq3, false, nullptr},
    {"NLB", &kTabReport, "Chức danh người lập biểu", &TSYSVARFORM::txtNLB, false, nullptr},
    {"TEN_NLB", &kTabReport, "Họ và tên người lập biểu", &TSYSVARFORM::txtTEN_NLB, false, nullptr},
    {"KTT", &kTabReport, "Chức danh kế toán trưởng", &TSYSVARFORM::txtKTT, false, nullptr},
    {"TEN_KTT", &kTabReport, "Họ và tên Kế toán trưởng", &TSYSVARFORM::txtTen_KTT, false, nullptr},
    {"TTDV", &kTabReport, "Chức danh Thủ trưởng đơn vị", &TSYSVARFORM::txtTTDV, false, nullptr},
    {"TTDVCT", &kTabReport, "Chức danh t.trưởng ĐV cấp trên", &TSYSVARFORM::txtTTDVCT, false, nullptr},
    {"TEN_TTDV", &kTabReport, "Họ và tên Thủ trưởng đơn vị", &TSYSVARFORM::txtTen_TTDV, false, nullptr},
    {"TEN_TQ", &kTabReport, "Họ và tên thủ quỹ", &TSYSVARFORM::txtTen_Tq, false, nullptr},
    {"DIA_CHI", &kTabUnit, "Địa chỉ", &TSYSVARFORM::txtDia_chi, false, nullptr},
    {"MSDVSDNS", &kTabUnit, "Mã số QHNS", &TSYSVARFORM::txtMSDVSDNS, false, nullptr},
    {"MSDVSDNS2", &kTabUnit, "Mã đơn vị", &TSYSVARFORM::txtMSDVSDNS2, true, nullptr},
    {"MSNS", nullptr, "", &TSYSVARFORM::txtMSDVSDNS, false, nullptr},
    {"MA_DBHC", &kTabUnit, "Mã địa bàn hành chính", &TSYSVARFORM::txtMA_DBHC, false, nullptr},
    {"MST", &kTabUnit, "Mã số thuế", &TSYSVARFORM::txtMST, false, nullptr},
    {"NHOM_TK", &kTabCommon, "Danh mục TK tiền gửi/dự toán", &TSYSVARFORM::txtNHOM_TK, false,
     "Chọn nhóm tài khoản tiền gửi/dự toán"},
    {"NHOM_CLK", &kTabCommon, "Danh mục CLK", &TSYSVARFORM::txtNHOM_CLK, false,
     "Chọn nhóm Chương, loại, khoản"},
    {"NHOM_DV", &kTabCommon, "Danh mục đơn vị", &TSYSVARFORM::txtNHOM_DV, false, "Chọn nhóm đơn vị"},
    {"NHOM_CTMT", &kTabCommon, "Danh mục CTMT", &TSYSVARFORM::txtNHOM_CTMT, false,
     "Chọn nhóm Chương trình mục tiêu"},
    {"NHOM_NV", &kTabCommon, "Danh mục nguồn vốn", &TSYSVARFORM::txtNHOM_NV, false, "Chọn nhóm nguồn vốn"},
    {"NHOM_HDSN", &kTabCommon, "Danh mục HĐSN", &TSYSVARFORM::txtNHOM_HDSN, false,
     "Chọn nhóm Hoạt động sự nghiệp"},
    {"NHOM_MUCC", &kTabCommon, "Danh mục mục chi", &TSYSVARFORM::txtNHOM_MUCC, false, "Chọn nhóm mục chi"},
    {"NHOM_MUCT", &kTabCommon, "Danh mục mục thu", &TSYSVARFORM::txtNHOM_MUCT, false, "Chọn nhóm mục thu"},
    {"NHOM_NKP", &kTabCommon, "Danh mục nguồn KP", &TSYSVARFORM::txtNHOM_NKP, false,
     "Chọn nhóm Nguồn kinh phí"},
    {"NHOM_NTN", &kTabCommon, "Danh mục nhóm, tiểu nhóm", &TSYSVARFORM::txtNHOM_NTN, false,
     "Chọn nhóm Nhóm, tiểu nhóm"},
    {"MCHUONG_BC", &kTabReport, "Mã chương", &TSYSVARFORM::txtMCHUONG_BC, false, nullptr},
    {"INPHIEUTT", &kTabReport, "Có in phiếu thanh toán không?", &TSYSVARFORM::txtINPHIEUTT, false, nullptr},
    {"LOAIDVX", &kTabUnit, "Loại đơn vị", nullptr, true, nullptr},
};

const QString kInPhieuLabel = QStringLiteral("Có in phiếu thanh toán không?");

void upperCaseTyping(QLineEdit* e)
{
    // textEdited fires for the user's typing but not for setText, so the handler does not call
    // itself. setText sends the cursor to the end, hence the saved position: a "b" typed inside
    // "AC" gives "ABC" with the cursor still after the B.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

}  // namespace

TSYSVARFORM::TSYSVARFORM(TVukDMDFORM& dm, QWidget* parent) : TBaseForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("SYSVARFORM"));
    setWindowTitle(QStringLiteral("Khai báo tham số hệ thống"));
    pgc = new QTabWidget(clientArea());
    pgc->setObjectName(QStringLiteral("pgc"));
    // Keyed by the address of the tab title, not its text: the pointers in kParams have to be
    // those of the three constants.
    QHash<const QString*, QFormLayout*> forms;
    for (const QString* tab : {&kTabUnit, &kTabReport, &kTabCommon}) {
        auto* page = new QWidget(pgc);
        forms.insert(tab, new QFormLayout(page));
        pgc->addTab(page, *tab);
    }
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(pgc);

    for (const Param& p : kParams) {
        const QString name = QString::fromLatin1(p.name);
        // Skips MSNS; creating a box for it would overwrite the pointer to the MSDVSDNS box.
        if (!p.tab) continue;
        QFormLayout* form = forms.value(p.tab);
        if (!p.box) {
            spnLoaiDV = new QSpinBox(form->parentWidget());
            spnLoaiDV->setObjectName(QStringLiteral("spnLoaiDV"));
            // The upper limit is used again by LoadSysvarValue as the highest kind it accepts.
            spnLoaiDV->setRange(0, 3);
            spnLoaiDV->setReadOnly(true);
            auto* row = new QHBoxLayout;
            row->addWidget(spnLoaiDV);
            row->addWidget(
                new QLabel(QStringLiteral(" (1-Trại giam, 2-CSGD, 3-TGD, 0  - khác)"), form->parentWidget()),
                1);
            form->addRow(QString::fromUtf8(p.label), row);
            boxes_.insert(name, spnLoaiDV);
            continue;
        }
        auto* e = new QLineEdit(form->parentWidget());
        this->*(p.box) = e;
        e->setObjectName(QStringLiteral("txt") + name);
        e->setMaxLength(150);
        e->setReadOnly(p.readOnly);
        boxes_.insert(name, e);
        if (p.picker) {
            upperCaseTyping(e);
            // Replaces the general limit of 150 set above: group codes have at most two
            // characters.
            e->setMaxLength(2);
            auto* nameBox = new QLineEdit(form->parentWidget());
            nameBox->setObjectName(QStringLiteral("txtTEN_") + name);
            nameBox->setReadOnly(true);
            // Keeps the name box out of the tab order and out of the page-turning search for a
            // first box.
            nameBox->setFocusPolicy(Qt::NoFocus);
            nameBox->setStyleSheet(QStringLiteral("color: navy; font-style: italic;"));
            // An entry in nameBoxes_ is what marks a box as a group box: eventFilter,
            // ShowGroupNames and the save all go by it.
            nameBoxes_.insert(e, nameBox);
            captions_.insert(e, QString::fromUtf8(p.picker));
            e->installEventFilter(this);
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(nameBox, 1);
            form->addRow(QString::fromUtf8(p.label), row);
        } else {
            form->addRow(QString::fromUtf8(p.label), e);
        }
    }
    // This needs the box already created by the loop, as do the two lines after it.
    txtINPHIEUTT->setMaxLength(1);
    upperCaseTyping(txtINPHIEUTT);
    txtINPHIEUTT->installEventFilter(this);
    pgc->setCurrentIndex(1);
    // Ctrl+PgUp / Ctrl+PgDn turn the page from inside a box, and the typing goes on in its first box
    new vuk::forms::KeyPreview(this, [this](QKeyEvent* k) {
        if (!(k->modifiers() & Qt::ControlModifier) ||
            (k->key() != Qt::Key_PageUp && k->key() != Qt::Key_PageDown))
            return false;
        const int n = pgc->count();
        // Wraps round in both directions. With three pages, PgDn on page 2 gives (2 + 1) % 3 = 0
        // and PgUp on page 0 gives (0 + 2) % 3 = 2; adding n - 1 instead of subtracting 1 keeps
        // the operand from going negative.
        pgc->setCurrentIndex((pgc->currentIndex() + (k->key() == Qt::Key_PageDown ? 1 : n - 1)) % n);
        for (QLineEdit* e : pgc->currentWidget()->findChildren<QLineEdit*>())
            if (e->isEnabled() && !e->isReadOnly() && e->focusPolicy() != Qt::NoFocus) {
                e->setFocus();
                break;
            }
        // True marks the key as handled; every other key takes the false return above.
        return true;
    });
    resize(640, 520);

    connect(btChapNhan, &QPushButton::clicked, this, &TSYSVARFORM::btChapNhanClick);

    // FormCreate
    dm_.qSysvar.close();
    // Closed and opened again so that the form starts from the stored values, not from what the
    // shared query last held.
    dm_.qSysvar.open();
    dm_.qDmnh.close();
    dm_.qDmnh.open();
    for (const Param& p : kParams) {
        const QString name = QString::fromLatin1(p.name);
        if (!p.tab) continue;
        // The kind has to fit the widget, because LoadSysvarValue casts by it: "S" for line edits,
        // "I" for the spin box.
        LoadSysvarValue(name, p.box ? QStringLiteral("S") : QStringLiteral("I"), boxes_.value(name));
    }
    // Comes after the loop because the names are looked up from the codes just loaded.
    ShowGroupNames();
}

QString TSYSVARFORM::numberToSysvar(const QString& boxText)
{
    const QString t = boxText.trimmed();
    // A blank box counts as zero.
    if (t.isEmpty()) return QStringLiteral("0");
    const auto v = ui::parseNumber(t);
    // a text that is no amount is refused (the save stops, the box keeps it), never stored as 0
    if (!v)
        throw ds::FieldError(ui::invalidValueMessage(t, QStringLiteral("tham số")),
                             QStringLiteral("VARVALUE"));
    return v->toString();
}

QString TSYSVARFORM::numberFromSysvar(const QString& stored)
{
    // a stored text that is no number is shown as it is, for the user to mend
    const auto v = ui::parseStoredNumber(stored);
    return v ? ui::typedAmount(*v) : stored.trimmed();
}

// Finds the working year's row and puts its text into the box in the way kind asks for. Without
// such a row the box keeps what it had, which after construction is an empty text or 0. The casts
// are unchecked, so kind must match the widget's real type.
void TSYSVARFORM::LoadSysvarValue(const QString& name, const QString& kind, QWidget* box)
{
    ds::Query& q = dm_.qSysvar;
    q.first();
    if (!q.locate(QStringLiteral("NAM;NAME"), {fb::Value(int(dm_.M_Nam)), fb::Value(name)})) return;
    const QString text = q.field(QStringLiteral("VARVALUE")).asString();
    if (kind == QLatin1String("S")) {
        static_cast<QLineEdit*>(box)->setText(text);
    } else if (kind == QLatin1String("N")) {
        static_cast<QLineEdit*>(box)->setText(numberFromSysvar(text));
    } else {
        auto* spin = static_cast<QSpinBox*>(box);
        if (const std::optional<int> v = ui::parseStoredWhole(text, 0, spin->maximum())) {
            spin->setValue(*v);
        } else {
            // a kind that is none is shown as it is stored and kept by the save (it is set where the
            // unit is chosen), never read as 0
            spin->setMinimum(-1);
            spin->setSpecialValueText(text.trimmed());
            spin->setValue(-1);
            QzMessageBox(mbOK, ui::invalidValueMessage(text.trimmed(), QStringLiteral("Loại đơn vị")),
                         mtWarning, {mbOK}, kCaution);
        }
    }
}

// Writes one box into its row of the query, mirroring LoadSysvarValue's kinds. A spin box at -1
// returns before the row is touched, so an unreadable kind survives the save with its stored text.
void TSYSVARFORM::SaveSysvarValue(const QString& name, const QString& kind, QWidget* box)
{
    if (kind == QLatin1String("I") && static_cast<QSpinBox*>(box)->value() < 0) return;  // none read
    ds::Query& q = dm_.qSysvar;
    q.first();
    if (q.locate(QStringLiteral("NAM;NAME"), {fb::Value(int(dm_.M_Nam)), fb::Value(name)})) {
        q.edit();
    } else {
        q.append();
        q.field(QStringLiteral("NAME")).setString(name);
    }
    // Worked out while the row is already in edit: numberToSysvar can throw here, and the caller
    // then has to cancel the edit.
    QString value;
    if (kind == QLatin1String("S"))
        value = static_cast<QLineEdit*>(box)->text().trimmed();
    else if (kind == QLatin1String("N"))
        value = numberToSysvar(static_cast<QLineEdit*>(box)->text());
    else
        value = QString::number(static_cast<QSpinBox*>(box)->value());
    q.field(QStringLiteral("VARVALUE")).setString(value);
    q.post();
}

// Looks a group code up in qDmnh and moves that query's cursor. An empty code is no group. `name`
// may be null, and it is left unchanged when the code is not found.
bool TSYSVARFORM::groupExists(const QString& code, QString* name)
{
    ds::Query& g = dm_.qDmnh;
    if (!g.isActive()) g.open();
    g.first();
    if (code.isEmpty() || !g.locate(QStringLiteral("STT_NH"), {fb::Value(code)})) return false;
    if (name) *name = g.field(QStringLiteral("TEN_NH")).asString();
    return true;
}

void TSYSVARFORM::ShowGroupNames()
{
    for (auto it = nameBoxes_.cbegin(); it != nameBoxes_.cend(); ++it) {
        QString name;
        // A code that is not found leaves its name box as it was.
        if (groupExists(it.key()->text().trimmed(), &name)) it.value()->setText(name);
    }
}

// Makes sure the box holds an existing group code and shows its name. Leaving a box passes pick
// without force: a known code is accepted quietly, anything else opens the picker. F5 passes both,
// so the picker opens even over a valid code. Saving passes neither, so a wrong code brings only
// the warning, with the caption as its text. True means that box and name are filled in; false
// means that the code was left unchanged and the focus put back in the box.
bool TSYSVARFORM::PickGroupCode(QLineEdit* box, const QString& caption, QLineEdit* nameBox, bool pick,
                                bool force)
{
    QString name;
    // An empty box fails this test too, so leaving one empty opens the picker.
    if (!force && groupExists(box->text().trimmed(), &name)) {
        box->setText(box->text().trimmed());
        nameBox->setText(name);
        return true;
    }
    if (pick) {
        // A number that is not a group of the year (or F5) opens the group picker.
        TQzLookup lu;
        lu.setLookupDataSet(&dm_.qDmnh);
        lu.SearchField = QStringLiteral("STT_NH");
        lu.KeyField = QStringLiteral("STT_NH");
        lu.FormCapTion = caption;
        QString code = box->text().trimmed();
        bool f = force;
        // The picked code is looked up again, both to confirm it and to get the name for the box
        // beside it.
        if (LookupCodeEdit(lu, true, QStringLiteral("STT_NH"), code, caption, f, true) &&
            groupExists(code, &name)) {
            box->setText(code);
            nameBox->setText(name);
            return true;
        }
        box->setFocus();
        return false;
    }
    QzMessageBox(mbOK, caption, mtWarning, {mbOK}, kCaution);
    box->setFocus();
    return false;
}

bool TSYSVARFORM::checkInPhieuTT()
{
    // Upper-cased here as well because a loaded value does not pass through upperCaseTyping: a
    // stored "c" is accepted. Blank is allowed.
    const QString v = txtINPHIEUTT->text().trimmed().toUpper();
    if (v.isEmpty() || v == QLatin1String("C") || v == QLatin1String("K")) return true;
    QzMessageBox(mbOK, kInPhieuLabel + QStringLiteral(" phải nhận giá trị C hoặc K"), mtWarning, {mbOK},
                 kCaution);
    txtINPHIEUTT->setFocus();
    return false;
}

bool TSYSVARFORM::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only a visible form checks its boxes, so losing the focus while it is hidden or closing
    // raises no message or picker.
    if (box && event->type() == QEvent::FocusOut && isVisible() && !box->isReadOnly()) {
        // A box left for another window (a message box) is not checked again.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // The results are not used: a failed check has already put the focus back, and the
            // event goes on to the base either way.
            if (box == txtINPHIEUTT)
                checkInPhieuTT();
            else if (nameBoxes_.contains(box))
                PickGroupCode(box, captions_.value(box), nameBoxes_.value(box), true, false);
        }
    } else if (box && event->type() == QEvent::KeyPress && nameBoxes_.contains(box)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F5) {
            PickGroupCode(box, captions_.value(box), nameBoxes_.value(box), true, true);
            // Consumed, so that neither the box nor the base form acts on F5 as well.
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

// Runs the checks, then posts every parameter and writes them together. The first failed check
// stops the save before any row is touched. The form stays open after a successful save.
void TSYSVARFORM::btChapNhanClick()
{
    // A save key can fire without leaving a box: the boxes' checks run again (an empty group
    // number is left as it is).
    if (!checkInPhieuTT()) return;
    // An unknown code, say "ZZ", stops here with the warning instead of the picker, because pick
    // is false.
    for (auto it = nameBoxes_.cbegin(); it != nameBoxes_.cend(); ++it)
        if (!it.key()->text().trimmed().isEmpty() &&
            !PickGroupCode(it.key(), captions_.value(it.key()), it.value(), false, false))
            return;
    ds::Query& q = dm_.qSysvar;
    const bool saved = vuk::runSave(this, [&] {
        try {
            for (const Param& p : kParams) {
                const QString name = QString::fromLatin1(p.name);
                const QString kind = p.box ? QStringLiteral("S") : QStringLiteral("I");
                // The member pointer leads to the box; for MSNS that is txtMSDVSDNS, and for
                // LOAIDVX, which has none, the spin box is passed.
                SaveSysvarValue(name, kind, p.box ? static_cast<QWidget*>(this->*(p.box)) : spnLoaiDV);
            }
        } catch (...) {
            // Closes the row that was being edited, so the shared query is not left in edit state;
            // the rethrow lets runSave see the failure and return false.
            if (q.isEditing()) q.cancel();  // the boxes keep what was typed
            throw;
        }
        // Outside the try and after the loop: it runs only when every parameter was posted, so an
        // invalid value keeps the whole set from being written.
        ds::saveCached({&q}, dm_.Trans);
    });
    if (!saved) return;
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
}
