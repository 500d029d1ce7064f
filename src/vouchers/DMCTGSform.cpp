/*
 * Keeps the year's DMCTGS rows in a grid, edits them one at a time in a dialog, and narrows the
 * list by search. One query feeds the grid, the dialog and the search, so its handlers cover every
 * way a row is opened for edit or posted. Starting an edit looks up whether vouchers use the row
 * and leaves the answer in ctgsTag, which DoEditDm reads straight afterwards to lock two boxes. A
 * search swaps the query's SQL and opens it again; the handlers stay attached.
 */
#include "vouchers/DMCTGSform.h"

#include <QLineEdit>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "lookup/DmCtgsEditOneForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/TableModel.h"
#include "platform/fb/Error.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "vouchers/TIMCTGSFORM.h"

using vuk::dm;

namespace {
// Ends inside the WHERE clause, so FormCreate can add an ORDER BY and Search can add " and (...)"
// conditions to the same text.
const char* const kSelect = "SELECT * FROM DMCTGS WHERE NAM=:PNAM";
}

TDMCTGSform::TDMCTGSform(QWidget* parent) : TBaseDmForm(parent), qDmctgs(dm().Cnn)
{
    setObjectName(QStringLiteral("DMCTGSform"));
    setWindowTitle(QStringLiteral("Danh mục chứng từ ghi sổ"));
    resize(900, 600);
    // Must exist before FormCreate runs, which gives it the account list.
    LuTk = new TQzLookup(this);
    FormCreate();
}

void TDMCTGSform::FormCreate()
{
    TVukDMDFORM& d = dm();
    qDmctgs.setObjectName(QStringLiteral("qDmctgs"));
    qDmctgs.setSql(QString::fromLatin1(kSelect) + QStringLiteral(" ORDER BY MA_HIEU"));
    qDmctgs.setUpdateTable(QStringLiteral("DMCTGS"));
    qDmctgs.setKeyFields(QStringLiteral("NAM;MA_HIEU"));
    // Each post is written at once instead of waiting for a later save, so qDmctgsBeforePost is
    // the form's last check before the table.
    qDmctgs.setCachedUpdates(false);
    if (!d.qDmtk.isActive()) d.qDmtk.open();
    qDmctgs.addLookupField(QStringLiteral("TEN_TK"), QStringLiteral("TK"), d.qDmtk, QStringLiteral("MA_HIEU"),
                           QStringLiteral("TEN_HIEU"));
    qDmctgs.onNewRecord = [](ds::Dataset& r) { r.field(QStringLiteral("NAM")).setInt(dm().M_Nam); };
    // Runs after every open, so the labels return when Search reopens the query. The missing-field
    // message in qDmctgsBeforePost uses them too.
    qDmctgs.afterOpen = [](ds::Dataset& q) {
        const std::pair<const char*, const char*> labels[] = {
            {"MA_HIEU", "Số CTGS"},     {"TEN_HIEU", "Tên chứng từ ghi sổ"},
            {"NGAY_CTGS", "Ngày CTGS"}, {"NOCO", "Ghi nợ hay có"},
            {"TK", "Tài khoản"},        {"TEN_TK", "Tên tài khoản"}};
        for (const auto& [f, t] : labels)
            if (ds::Field* x = q.findField(QString::fromLatin1(f))) x->setLabel(QString::fromUtf8(t));
    };
    qDmctgs.beforeEdit = [this](ds::Dataset&) { qDmctgsBeforeEdit(); };
    qDmctgs.beforePost = [this](ds::Dataset&) { qDmctgsBeforePost(); };
    qDmctgs.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    qDmctgs.open();
    // the shared list reloads at its next use
    d.qDmctgs.close();
    // The account list may have been open for some time; closing and reopening it reads it afresh
    // before LuTk offers it.
    d.qDmtk.close();
    d.qDmtk.open();

    LuTk->setLookupDataSet(&d.qDmtk);
    setSrcDm(&qDmctgs);
    GrdBaseDm->setReadOnly(true);
    GrdBaseDm->model()->setColumns({"MA_HIEU", "TEN_HIEU", "NGAY_CTGS", "NOCO", "TK"});
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbSearch, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnSearch = [this](TDBQZNavigator&) { DBQZNavigator1BtnSearch(); };
}

// Called from within qDmctgs.edit(), while the row still holds its stored MA_HIEU. No row from the
// check counts as 0, so a tag from an earlier row never lingers.
void TDMCTGSform::qDmctgsBeforeEdit()
{
    ds::Query& c = dm().qCheckCTGSCTU;
    c.close();
    c.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam)));
    c.setParam(QStringLiteral("PSO_CTGS"), qDmctgs.field(QStringLiteral("MA_HIEU")).value());
    c.open();
    ctgsTag = c.isEmpty() ? 0 : static_cast<int>(c.field(QStringLiteral("CO_CTGS")).asInt64());
    c.close();
}

// Stops at the first field in the list that is null or only spaces. The message is shown before
// the throw because Abort carries no text, and the throw keeps the row from being posted.
void TDMCTGSform::qDmctgsBeforePost()
{
    for (const char* name : {"MA_HIEU", "TEN_HIEU", "NGAY_CTGS", "NOCO", "TK"}) {
        const ds::Field& f = qDmctgs.field(QString::fromLatin1(name));
        if (f.isNull() || f.asString().trimmed().isEmpty()) {
            vuk::notice(QStringLiteral("Chưa vào ") + f.label());
            throw fb::Abort();
        }
    }
}

// Mode 1 adds a row; any other value edits the current one.
void TDMCTGSform::DoEditDm(int mode)
{
    TDmCtgsEditOneForm f(this);
    f.LuMe->setLookupDataSet(LuTk->LookupDataSet());
    f.LuMe->DataReadOnly = true;
    f.LuMe->KeyField = f.LuMe->SearchField = QStringLiteral("MA_HIEU");
    f.LuMe->FormCapTion = QStringLiteral("Chọn tài khoản");
    f.setDs(&qDmctgs);
    try {
        if (mode == 1) {
            f.setWindowTitle(QStringLiteral("Thêm chứng từ ghi sổ mới"));
            // a new posting voucher starts as a copy of the current one, without its number
            std::vector<std::pair<QString, fb::Value>> copied;
            if (!qDmctgs.isEmpty() &&
                !qDmctgs.field(QStringLiteral("MA_HIEU")).asString().trimmed().isEmpty())
                for (const char* n : {"TEN_HIEU", "TK", "NOCO", "NGAY_CTGS"})
                    copied.emplace_back(QString::fromLatin1(n),
                                        qDmctgs.field(QString::fromLatin1(n)).value());
            // The values were read beforehand because after the append field() refers to the new
            // row. NAM is filled by onNewRecord.
            qDmctgs.append();
            for (const auto& [n, v] : copied) qDmctgs.field(n).setValue(v);
        } else {
            if (qDmctgs.isEmpty()) return;
            f.setWindowTitle(QStringLiteral("Sửa chứng từ ghi sổ"));
            qDmctgs.edit();
            // Fresh from the edit() just above, whose beforeEdit handler set it.
            if (ctgsTag == 1) {
                f.txtTK->setEnabled(false);
                f.txtNOCO->setEnabled(false);
            }
        }
    } catch (const fb::Abort&) {
        return;
    }
    if (runEditor)
        runEditor(f);
    else
        vuk::lookup::runModal(f);
    // Closing the dialog without posting drops the typing, so no half-edited row stays pending.
    if (qDmctgs.isEditing()) qDmctgs.cancel();
}

// Blank criteria add no condition: soCtgs " 12 " alone gives "WHERE NAM=:PNAM and
// (MA_HIEU=:PSO_CTGS)" with "12", and all blank lists the whole year. Values travel as parameters,
// never inside the SQL text.
void TDMCTGSform::Search(const QString& soCtgs, const QDate& ngay1, const QDate& ngay2, const QString& tk,
                         const QString& noco)
{
    QString sql = QString::fromLatin1(kSelect);
    fb::Params p{{QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam))}};
    // The range includes both end dates and applies only when both are valid.
    if (ngay1.isValid() && ngay2.isValid()) {
        sql += QStringLiteral(" and (NGAY_CTGS between :PNGAY1 and :PNGAY2)");
        p.set(QStringLiteral("PNGAY1"), fb::Value(ngay1));
        p.set(QStringLiteral("PNGAY2"), fb::Value(ngay2));
    }
    if (!soCtgs.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (MA_HIEU=:PSO_CTGS)");
        p.set(QStringLiteral("PSO_CTGS"), fb::Value(soCtgs.trimmed()));
    }
    if (!tk.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (TK=:PTK)");
        p.set(QStringLiteral("PTK"), fb::Value(tk.trimmed()));
    }
    if (!noco.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (NOCO=:PNOCO)");
        p.set(QStringLiteral("PNOCO"), fb::Value(noco.trimmed()));
    }
    qDmctgs.disableControls();
    try {
        qDmctgs.close();
        qDmctgs.setSql(sql);
        // Set after setSql, since they belong to the new statement; p holds just the names its
        // text mentions.
        for (const auto& [name, v] : p) qDmctgs.setParam(name, v);
        qDmctgs.open();
    } catch (...) {
        // Matches disableControls when the open fails, or the grid would stay frozen.
        qDmctgs.enableControls();
        throw;
    }
    qDmctgs.enableControls();
}

void TDMCTGSform::DBQZNavigator1BtnSearch()
{
    TTIMCTGSFORM f(this);
    if (vuk::lookup::runModal(f) != QDialog::Accepted) return;
    const auto d1 = f.txtNgay1->date(), d2 = f.txtNgay2->date();
    // An empty date box becomes an invalid QDate, which Search takes as no date limit.
    Search(f.txtSO_CTGS->text(), d1 ? *d1 : QDate(), d2 ? *d2 : QDate(), f.txtTK->text(), f.txtNOCO->text());
}
