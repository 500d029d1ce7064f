/*
 * Turns allowance lines into an editable cross table and turns the edits back into line changes.
 * openMonth writes the SQL for the month and department and calls build, which makes one column
 * per catalog code, loads the employees and fills the cells. build also records in read_ what the
 * database held; the save compares the cells with it, puts only the differences into qPhuCap and
 * writes them together. The codes in codes_ are the column names of vPhuCap and drive both the
 * grid bands and the save, so the two must stay in step.
 */
#include "payroll/VQPhuCapForm.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "controls/DBQZNavigator.h"
#include "controls/DbBrowser.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/CachedUpdates.h"
#include "platform/ui/DataGrid.h"

using vuk::dm;

namespace {
// Four decimals, as in the allowance columns, with negatives in parentheses: -0.5 is shown as
// (0.5000).
const QString kAllowanceFormat = QStringLiteral(",0.0000;(,0.0000)");
// Columns copied under the same name from the catalog row into a new allowance line, so a name
// added here must exist in both DMPC and PHUCAP.
const char* const kDefaults[] = {"TINHBHXH", "TINHBHYT", "TINHKPCD", "TINHBHTN", "TRU_NN",
                                 "BAO_LUU",  "TINHTHUE", "NHOM_MUC", "MUC",      "NHM_BHXH",
                                 "MUC_BHXH", "NHM_BHYT", "MUC_BHYT"};
}  // namespace

// qBLUONG and qPhuCap get no SQL here, because their text depends on whether a department is given
// to openMonth. Of the three queries only qPhuCap takes changes.
TVQPhuCapForm::TVQPhuCapForm(QWidget* parent)
    : TBaseDmForm(parent), qBLUONG(dm().Cnn), qDmPc(dm().Cnn), qPhuCap(dm().Cnn)
{
    setObjectName(QStringLiteral("TVQPhuCapForm"));
    setWindowTitle(QStringLiteral("Nhập số liệu phụ cấp"));
    setWindowState(windowState() | Qt::WindowMaximized);
    qBLUONG.setObjectName(QStringLiteral("qBLUONG"));
    qBLUONG.setReadOnly(true);
    qDmPc.setObjectName(QStringLiteral("qDmPc"));
    qDmPc.setSql(QStringLiteral("SELECT * FROM DMPC WHERE NAM=:PNAM ORDER BY STT"));
    qDmPc.setReadOnly(true);
    qPhuCap.setObjectName(QStringLiteral("qPhuCap"));
    qPhuCap.setUpdateTable(QStringLiteral("PHUCAP"));
    qPhuCap.setKeyFields(QStringLiteral("ID"));
    qPhuCap.setCachedUpdates(true);
    vPhuCap.setObjectName(QStringLiteral("vPhuCap"));
    btn1 = new QPushButton(QStringLiteral("btn1"), pnl2);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    auto* row = new QHBoxLayout(pnl2);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(btn1);
    row->addStretch(1);
    connect(btn1, &QPushButton::clicked, this, &TVQPhuCapForm::btn1Click);
    // No insert or delete: the rows are the month's payroll employees, and only their allowance
    // cells are edited.
    DBQZNavigator1->setVisibleButtons({nbPost, nbClose});
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
}

void TVQPhuCapForm::openMonth(int month, const QString& maPb)
{
    month_ = month;
    // An empty condition means all departments; it also serves below as the sign that PMA_PB is
    // not in the SQL.
    const QString where = maPb.trimmed().isEmpty() ? QString() : QStringLiteral(" AND MA_PB=:PMA_PB");
    qBLUONG.close();
    qBLUONG.setSql(
        QStringLiteral("SELECT ID, MSNV, HO_TEN, CHUC_VU FROM BLUONG WHERE NAM=:PNAM AND THANG=:PTHANG") +
        where + QStringLiteral(" ORDER BY MSNV"));
    qPhuCap.close();
    // the lines of the rows shown whose code the year's catalog has (those with no value too: a value
    // typed for them updates the line instead of adding a second one)
    qPhuCap.setSql(
        QStringLiteral("SELECT P.* FROM PHUCAP P JOIN BLUONG B ON B.ID = P.IDLUONG "
                       "WHERE B.NAM=:PNAM AND B.THANG=:PTHANG") +
        (where.isEmpty() ? QString() : QStringLiteral(" AND B.MA_PB=:PMA_PB")) +
        QStringLiteral(" AND EXISTS (SELECT 1 FROM DMPC D WHERE D.NAM=:PNAM AND D.MA_HIEU=P.MA_PC) "
                       "ORDER BY P.IDLUONG, P.STT"));
    const fb::Value year(static_cast<int>(dm().M_Nam));
    // Each query gets only the parameters its SQL contains: the catalog depends on the year alone,
    // and PMA_PB exists only when a department was given.
    for (ds::Query* q : {&qBLUONG, &qPhuCap, &qDmPc}) {
        q->setParam(QStringLiteral("PNAM"), year);
        if (q != &qDmPc) q->setParam(QStringLiteral("PTHANG"), fb::Value(month));
        if (!where.isEmpty() && q != &qDmPc) q->setParam(QStringLiteral("PMA_PB"), fb::Value(maPb.trimmed()));
    }
    // build opens the other two queries itself but loads the employees from this one, so it must
    // be open first.
    qBLUONG.open();
    build();
}

// Builds the table only if openMonth has opened the employees and the table is not active yet;
// normally openMonth has already done it.
void TVQPhuCapForm::FormShow()
{
    TBaseDmForm::FormShow();
    if (!vPhuCap.isActive() && qBLUONG.isActive()) build();
}

// Rebuilds the table from scratch, in a fixed order: detach the grid, define the columns, open,
// load the employees, then fill in the allowances. Unsaved cells are lost.
void TVQPhuCapForm::build()
{
    // The grid is detached before the columns it shows are removed.
    setSrcDm(nullptr);
    if (vPhuCap.isActive()) vPhuCap.close();
    vPhuCap.clearFields();
    // The hidden payroll row key links a table row to the IDLUONG of its allowance lines.
    vPhuCap.addField(QStringLiteral("ID"), fb::FieldType::BigInt).setVisible(false);
    vPhuCap.addField(QStringLiteral("MSNV"), fb::FieldType::String, 20).setLabel(QStringLiteral("Mã cán bộ"));
    vPhuCap.addField(QStringLiteral("HO_TEN"), fb::FieldType::String, 100)
        .setLabel(QStringLiteral("Họ và tên"));
    vPhuCap.addField(QStringLiteral("CHUC_VU"), fb::FieldType::String, 30)
        .setLabel(QStringLiteral("Chức vụ"));
    for (const char* f : {"MSNV", "HO_TEN", "CHUC_VU"})
        vPhuCap.field(QString::fromLatin1(f)).setReadOnly(true);
    if (qDmPc.isActive()) qDmPc.close();
    qDmPc.open();
    codes_.clear();
    for (qDmPc.first(); !qDmPc.eof(); qDmPc.next()) {
        const QString code = qDmPc.field(QStringLiteral("MA_HIEU")).asString().trimmed();
        // The code becomes a field name, so it must be filled and unique; of repeated codes the
        // first in STT order makes the column.
        if (code.isEmpty() || codes_.contains(code)) continue;
        codes_ << code;
        ds::Field& f = vPhuCap.addField(code, fb::FieldType::Decimal, 0, 4);
        f.setLabel(qDmPc.field(QStringLiteral("TEN_RG")).asString().trimmed());
        f.setDisplayFormat(kAllowanceFormat);
    }
    vPhuCap.open();
    vPhuCap.loadFrom(qBLUONG);
    if (qPhuCap.isActive()) qPhuCap.close();
    qPhuCap.open();
    read_.clear();
    for (qPhuCap.first(); !qPhuCap.eof(); qPhuCap.next()) {
        const qint64 id = qPhuCap.field(QStringLiteral("IDLUONG")).asInt64();
        const QString code = qPhuCap.field(QStringLiteral("MA_PC")).asString().trimmed();
        const ds::Field& v = qPhuCap.field(QStringLiteral("GIA_TRI"));
        // Keeps three cases apart: no entry means no line, an entry without a value means a line
        // whose GIA_TRI is null, and an entry with a value means a filled line. The save needs
        // this to choose between adding and updating.
        read_[{id, code}] = v.isNull() ? std::nullopt : std::optional<fb::Decimal>(v.asDecimal());
        // Tested after read_ is filled, so a line with a null value is still remembered although
        // its cell stays empty.
        if (v.isNull() || !vPhuCap.locate(QStringLiteral("ID"), {fb::Value(id)})) continue;
        vPhuCap.edit();
        // The column exists because the query returns only codes found in the same year's catalog.
        vPhuCap.field(code).setDecimal(v.asDecimal());
        vPhuCap.post();
    }
    vPhuCap.first();
    setSrcDm(&vPhuCap);
    GrdBaseDm->setReadOnly(false);
    GrdBaseDm->setBands({{QStringLiteral("Họ Tên"),
                          {QStringLiteral("MSNV"), QStringLiteral("HO_TEN"), QStringLiteral("CHUC_VU")}},
                         {QStringLiteral("Phụ Cấp"), codes_}});
    // The three frozen columns are the employee band; the ID column is hidden and not counted.
    GrdBaseDm->setFrozenColumns(3);
}

bool TVQPhuCapForm::DBQZNavigator1BtnPost()
{
    TVukDMDFORM& d = dm();
    // A row still being edited is posted first, so that its typed value takes part in the
    // comparison.
    if (vPhuCap.isEditing()) vPhuCap.post();
    // Both the scan and the search for new lines move the current row, so the user's place is kept
    // and restored after each.
    const ds::Bookmark at = vPhuCap.bookmark();
    // the cells as they stand now, to compare with what was read
    std::map<std::pair<qint64, QString>, std::optional<fb::Decimal>> now;
    for (vPhuCap.first(); !vPhuCap.eof(); vPhuCap.next()) {
        const qint64 id = vPhuCap.field(QStringLiteral("ID")).asInt64();
        // Every cell gets an entry, empty ones too: 40 employees and 12 codes give 480 entries.
        for (const QString& code : codes_) {
            const ds::Field& f = vPhuCap.field(code);
            now[{id, code}] = f.isNull() ? std::nullopt : std::optional<fb::Decimal>(f.asDecimal());
        }
    }
    vPhuCap.gotoBookmark(at);
    const bool ok = vuk::runSave(this, [&] {
        for (const auto& [key, value] : now) {
            const auto old = read_.find(key);
            const bool hasLine = old != read_.end();
            // Nothing to do when the value is as read, which includes a line without a value whose
            // cell is still empty.
            if (hasLine && old->second == value) continue;
            // An empty cell that never had a line needs none.
            if (!hasLine && !value) continue;
            if (hasLine) {
                qPhuCap.locate(QStringList{QStringLiteral("IDLUONG"), QStringLiteral("MA_PC")},
                               {fb::Value(key.first), fb::Value(key.second)});
                // The cell was cleared: the line is deleted, not kept with a null value.
                if (!value) {
                    qPhuCap.remove();
                    continue;
                }
                qPhuCap.edit();
                qPhuCap.field(QStringLiteral("GIA_TRI")).setDecimal(*value);
                qPhuCap.post();
                continue;
            }
            // a new line with the catalog's defaults
            qDmPc.locate(QStringLiteral("MA_HIEU"), {fb::Value(key.second)});
            // Moves to the employee's row, from which MSNV is taken below.
            vPhuCap.locate(QStringLiteral("ID"), {fb::Value(key.first)});
            qPhuCap.append();
            qPhuCap.field(QStringLiteral("ID")).setValue(fb::Value(d.Cnn.nextValue(QStringLiteral("G_ID"))));
            qPhuCap.field(QStringLiteral("IDLUONG")).setValue(fb::Value(key.first));
            qPhuCap.field(QStringLiteral("THANG")).setInt(month_);
            qPhuCap.field(QStringLiteral("MSNV")).setString(vPhuCap.field(QStringLiteral("MSNV")).asString());
            qPhuCap.field(QStringLiteral("MA_PC")).setString(key.second);
            qPhuCap.field(QStringLiteral("TEN_PC")).setValue(qDmPc.field(QStringLiteral("TEN_HIEU")).value());
            qPhuCap.field(QStringLiteral("STT")).setValue(qDmPc.field(QStringLiteral("STT")).value());
            for (const char* f : kDefaults)
                qPhuCap.field(QString::fromLatin1(f)).setValue(qDmPc.field(QString::fromLatin1(f)).value());
            qPhuCap.field(QStringLiteral("GIA_TRI")).setDecimal(*value);
            qPhuCap.post();
        }
        // Up to here the changes are only in the cache; this call writes them in the module's
        // transaction.
        ds::saveCached({&qPhuCap}, d.Trans);
    });
    // Done before the result is tested, so the place is restored after a failed save as well.
    vPhuCap.gotoBookmark(at);
    if (!ok) return false;
    // Makes the saved state the new baseline. Filled cells come from now, and the loop after adds
    // the remaining lines that have no value. A deleted line gets no entry, so a value typed there
    // later adds a new line.
    read_.clear();
    for (const auto& [key, value] : now)
        if (value) read_[key] = value;
    for (qPhuCap.first(); !qPhuCap.eof(); qPhuCap.next()) {
        const std::pair<qint64, QString> key{qPhuCap.field(QStringLiteral("IDLUONG")).asInt64(),
                                             qPhuCap.field(QStringLiteral("MA_PC")).asString().trimmed()};
        if (!read_.count(key)) read_[key] = std::nullopt;
    }
    vuk::notice(QStringLiteral("Đã thực hiện xong"));
    return true;
}

void TVQPhuCapForm::btn1Click()
{
    // The browser gets the live table, not a copy.
    TDbBrowser b(this);
    b.DataSet = &vPhuCap;
    b.Execute();
}
