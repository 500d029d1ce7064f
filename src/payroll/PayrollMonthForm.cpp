/*
 * Common base of the forms that keep lines for the employees of one month's payroll. qBLUONG holds
 * the month's employees, qLines reads the subclass's table, and mLines is the in-memory copy the
 * boxes edit through ddrLines. The subclass constructor adds its boxes and then calls FormCreate;
 * the opener sets lThang and calls openMonth, which loads the data and binds the boxes. After that
 * the navigator starts an insert or edit, and the exit checks look codes up and write them to the
 * line. F5Press carries a request for the list from eventFilter to those checks.
 */
#include "payroll/PayrollMonthForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "payroll/CodeGroups.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

using vuk::dm;

// linkField is the field in the lines and employeeField the one in qBLUONG that together tie a
// line to its employee. The constructor opens no month and attaches no lookup data; FormCreate and
// openMonth do that later.
TPayrollMonthForm::TPayrollMonthForm(QWidget* parent, const QString& name, const QString& caption,
                                     const QString& table, const QString& linkField,
                                     const QString& employeeField)
    : TbaseEditForm(parent), qBLUONG(dm().Cnn), qLines(dm().Cnn), ddrLines(&dm().Cnn)
{
    setObjectName(name);
    setWindowTitle(caption);
    qBLUONG.setObjectName(QStringLiteral("qBLUONG"));
    qBLUONG.setSql(
        QStringLiteral("select ID, MSNV, HO_TEN, CHUC_VU, HSLUONG, NHOM_PB, MA_PB from BLUONG WHERE "
                       "THANG=:PTHANG AND NAM=:PNAM"));
    qBLUONG.setReadOnly(true);
    qLines.setObjectName(QStringLiteral("q") + table);
    qLines.setSql(QStringLiteral("select * from %1 WHERE THANG=:PTHANG AND NAM=:PNAM").arg(table));
    qLines.setUpdateTable(table);
    qLines.setKeyFields(QStringLiteral("ID"));
    qLines.setCachedUpdates(true);
    mLines.setObjectName(QStringLiteral("m") + table);
    mLines.setDataDriver(&ddrLines);
    mLines.setCachedUpdates(true);
    mLines.KeyField = QStringLiteral("ID");
    mLines.Seq = QStringLiteral("G_ID");
    // These four are not stored in the line: they are looked up in qBLUONG through the employee
    // link, so they follow the employee when the link field changes.
    for (const char* f : {"HO_TEN", "CHUC_VU", "NHOM_PB", "MA_PB"})
        mLines.addLookupField(QString::fromLatin1(f), linkField, qBLUONG, employeeField,
                              QString::fromLatin1(f));
    // The department's name is not a field of the line and has no binding, so it has to be
    // refreshed on each move to another line.
    mLines.afterScroll = [this](ds::Dataset&) { showNames(); };
    LUCB = new TQzLookup(this);
    LuDm = new TQzLookup(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());

    lay = new QVBoxLayout(clientArea());
    grid = new QGridLayout;
    lay->addLayout(grid);
    txtMSNV = edit("txtMSNV");
    vuk::upperCase(txtMSNV);
    txtHo_Ten = edit("txtHo_Ten", true);
    txtChuc_vu = edit("txtChuc_vu", true);
    txtTen_pb = edit("txtTen_pb", true);
    row(0, 0, QStringLiteral("Mã cán bộ"), txtMSNV);
    row(0, 2, QStringLiteral("Họ tên"), txtHo_Ten);
    row(1, 0, QStringLiteral("Chức vụ"), txtChuc_vu);
    row(1, 2, QStringLiteral("Phòng ban"), txtTen_pb);
    addCodeBox(txtMSNV, [this] { return txtMSNVExit(); });

    setDsedit2(&mLines);
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    DBQZNavigator1->setFocusControl(txtMSNV);
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
}

QLineEdit* TPayrollMonthForm::edit(const char* name, bool readOnly)
{
    auto* e = new QLineEdit(clientArea());
    e->setObjectName(QString::fromLatin1(name));
    if (readOnly) e->setReadOnly(true);
    return e;
}

// The label takes column c and the box c + 1, so two pairs share a row when they start at columns
// 0 and 2.
void TPayrollMonthForm::row(int r, int c, const QString& label, QWidget* box)
{
    auto* l = new QLabel(label, clientArea());
    l->setBuddy(box);
    grid->addWidget(l, r, c);
    grid->addWidget(box, r, c + 1);
}

void TPayrollMonthForm::addCheck(QLineEdit* box, std::function<bool()> check)
{
    checks_->add(box, std::move(check));
}

// A code box gets its check twice: on leaving, through checks_, and on F5, through codeBoxes_ and
// the event filter. A box added with addCheck has no F5.
void TPayrollMonthForm::addCodeBox(QLineEdit* box, std::function<bool()> exit)
{
    // Passes a copy; the next line moves the function away, so the two cannot change places.
    checks_->add(box, exit);
    codeBoxes_[box] = std::move(exit);
    box->installEventFilter(this);
}

// Prepares both lookups: LUCB searches the month's employees by MSNV, LuDm the shared code list by
// MA_HIEU at any position. Must run before the first exit check.
void TPayrollMonthForm::FormCreate()
{
    TVukDMDFORM& d = dm();
    for (ds::Query* q : {&d.qDm0, &d.qDm, &d.qDmnh, &d.qDmFull})
        if (!q->isActive()) q->open();
    lNHom_MucC = d.GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
    LUCB->setLookupDataSet(&qBLUONG);
    LUCB->KeyField = LUCB->SearchField = QStringLiteral("MSNV");
    LuDm->setLookupDataSet(&d.qDm);
    LuDm->LuLuDataSet = &d.qDm0;
    LuDm->LookupType = 1;
    LuDm->setFindMode(fmAnyPos);
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
}

// Loads the month in lThang of the working year and may be called again for another month: open
// queries are closed first and get new parameters.
void TPayrollMonthForm::openMonth()
{
    const fb::Value year(static_cast<int>(dm().M_Nam)), month(lThang);
    for (ds::Query* q : {&qBLUONG, &qLines}) {
        if (q->isActive()) q->close();
        q->setParam(QStringLiteral("PTHANG"), month);
        q->setParam(QStringLiteral("PNAM"), year);
    }
    // The employees come first because the lookup fields of mLines read from them.
    qBLUONG.open();
    qLines.open();  // its statements come from its columns
    if (mLines.isActive()) mLines.close();
    ddrLines.ProviderDataSet = &qLines;
    // Needs qLines open, since the driver's commands are taken from it; mLines in turn needs the
    // driver ready before it opens.
    ddrLines.AssignCommands(qLines);
    mLines.open();
    mLines.field(QStringLiteral("ID")).setRequired(false);
    mLines.field(QStringLiteral("MSNV")).setLabel(QStringLiteral("mã cán bộ"));
    // The binding of txtMSNV serves as the mark of a first opening. Later openings keep the
    // existing bindings, and the subclass gets the same answer through bindLines.
    const bool first = !ui::bindingOf(txtMSNV);
    if (first) {
        bind(txtMSNV, QStringLiteral("MSNV"));
        bind(txtHo_Ten, QStringLiteral("HO_TEN"));
        bind(txtChuc_vu, QStringLiteral("CHUC_VU"));
    }
    bindLines(first);
    showNames();
}

// Binds a box to a field of mLines and keeps the shorter of two length limits. 32767 is
// QLineEdit's own default and counts as no limit: a box set to 10 stays at 10 if the binding sets
// 15, and goes down to 8 if it sets 8.
void TPayrollMonthForm::bind(QLineEdit* box, const QString& field)
{
    const int max = box->maxLength();
    ui::FieldBinding* b = ui::bindField(box, mLines, field);
    if (max < 32767) box->setMaxLength(qMin(max, box->maxLength()));
    b->onError = [](const QString& m) { vuk::notice(m); };
}

// Shows the department name for the current line, found from its group and code together. Without
// a line the box is cleared, so the name of the line before does not linger.
void TPayrollMonthForm::showNames()
{
    if (!mLines.isActive() || mLines.isEmpty()) {
        txtTen_pb->clear();
        return;
    }
    ui::showText(txtTen_pb, dm().CodeName(mLines.field(QStringLiteral("NHOM_PB")).asString(),
                                          mLines.field(QStringLiteral("MA_PB")).asString())
                                .toString());
}

bool TPayrollMonthForm::editing() const
{
    return mLines.isActive() && mLines.isEditing();
}

// Reaches the nested boxes too, because findChildren searches at all depths. Read-only boxes stay
// disabled even when the others are switched on.
void TPayrollMonthForm::setBoxesEnabled(bool on)
{
    for (QLineEdit* e : clientArea()->findChildren<QLineEdit*>()) e->setEnabled(on && !e->isReadOnly());
}

// The form opens with its boxes locked; Insert or Edit unlocks them.
void TPayrollMonthForm::FormShow()
{
    setBoxesEnabled(false);
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

void TPayrollMonthForm::DBQZNavigator1BtnInsert()
{
    mLines.append();
    // Runs the subclass's step after the line exists and before the user can type. The boxes are
    // enabled before the focus call, since a disabled box cannot take focus.
    lineAppended();
    setBoxesEnabled(true);
    txtMSNV->setFocus();
}

void TPayrollMonthForm::DBQZNavigator1BtnEdit()
{
    if (mLines.isEmpty()) return;
    // A line already being edited is kept as it is, with the values typed so far.
    if (!mLines.isEditing()) mLines.edit();
    setBoxesEnabled(true);
    txtMSNV->setFocus();
}

// Checks the employee code against the month's list and ties the line to that payroll row. Outside
// an edit it answers true at once, so moving through the boxes changes nothing.
bool TPayrollMonthForm::txtMSNVExit()
{
    if (!editing()) return true;
    QString code = txtMSNV->text();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LUCB, true, QStringLiteral("MSNV"), code,
                                   QStringLiteral("Chọn nhân viên cần nhập truy lĩnh"), force, true);
    F5Press = false;
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) {
        txtMSNV->setFocus();
        return false;
    }
    // the month's list stands on the employee, found or chosen
    const fb::Value id = qBLUONG.field(QStringLiteral("ID")).value();
    ds::Field& msnv = mLines.field(QStringLiteral("MSNV"));
    ds::Field& idLuong = mLines.field(QStringLiteral("IDLUONG"));
    // Writes a value only when it differs, so leaving the box unchanged does not touch the line.
    // IDLUONG is compared on its own: the code can be the same while the payroll row's ID is not.
    if (msnv.asString().trimmed() != code.trimmed()) msnv.setString(code.trimmed());
    if (idLuong.value() != id) idLuong.setValue(id);
    // The line already has its new MSNV and IDLUONG when the subclass's step runs.
    employeeChosen();
    showNames();
    return true;
}

// Common check for the expense item boxes: looks the code up in the group lNHom_MucC and stores
// code and group together, so that the pair stays matched. An empty code is refused here, unlike
// the department in TGetThangPBFORM.
bool TPayrollMonthForm::itemExit(QLineEdit* box, const QString& field, const QString& groupField)
{
    if (!editing()) return true;
    TVukDMDFORM& d = dm();
    if (!vuk::payroll::positionCodeGroup(
            d, lNHom_MucC, QStringLiteral("Khai báo nhóm mục chi của MLNS trong tham số hệ thống sai"),
            QStringLiteral("mục chi của MLNS")))
        return false;
    LuDm->DMSTT_ME = vuk::payroll::parentGroupOf(d, lNHom_MucC);
    // Reads the field and not the box, so typed text must have been committed to the line before
    // this runs; eventFilter does that for F5.
    QString code = mLines.field(field).asString().trimmed();
    bool force = F5Press;
    const bool ok = LookupCodeEdit(*LuDm, false, QStringLiteral("MA_HIEU"), code,
                                   QStringLiteral("Chọn mục cần nhập"), force, false);
    F5Press = false;
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok || code.trimmed().isEmpty()) {
        box->setFocus();
        return false;
    }
    if (mLines.field(field).asString() != code) mLines.field(field).setString(code);
    if (mLines.field(groupField).asString() != lNHom_MucC) mLines.field(groupField).setString(lNHom_MucC);
    return true;
}

// Turns F5 in a code box into its exit check with the list requested, and swallows the key. Other
// keys, and F5 in a box not registered with addCodeBox, go on to the base form.
bool TPayrollMonthForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        const auto box = codeBoxes_.find(qobject_cast<QLineEdit*>(watched));
        if (box != codeBoxes_.end()) {
            ui::commitEditor(box->first);
            F5Press = true;
            box->second();
            // The checks have early returns that leave the flag set, for instance when no line is
            // being edited, so it is cleared here as well.
            F5Press = false;
            return true;
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}
