/*
 * Wires an editable master query, its detail query and a one-row total to two grids, a text box
 * and the navigators. The constructor sets up SQL, handlers and widgets without opening a query;
 * openMonth then binds the month and year, opens the queries and attaches them to the controls.
 * Between the two, the handlers work on the rows: keys and period are filled on insert, group
 * columns just before posting. The group values are read once, at construction, so a form already
 * built keeps the old ones when a system parameter changes.
 */
#include "payroll/PhanBoLuongForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace {
// A code's group follows the code: set from the system parameter when a code is there, else none.
void setGroup(ds::Dataset& d, const char* code, const char* group, const QString& value)
{
    // A code made only of spaces counts as blank and gets no group.
    const bool blank = d.field(QString::fromLatin1(code)).asString().trimmed().isEmpty();
    ds::Field& g = d.field(QString::fromLatin1(group));
    const QString want = blank ? QString() : value;
    // The field is written only when the group differs, so posting a row whose group is already
    // right does not touch it.
    if (g.asString() != want) {
        // An empty group is stored as a default value instead of an empty string. This also
        // happens for a filled code when the system parameter itself is blank.
        if (want.isEmpty())
            g.setValue(fb::Value());
        else
            g.setString(want);
    }
}
}  // namespace

TPhanBoLuongForm::TPhanBoLuongForm(QWidget* parent)
    : TBaseDmForm(parent), qNGUONLUONG(dm().Cnn), qNGUONLUONGMUC(dm().Cnn), qSUM661(dm().Cnn)
{
    setObjectName(QStringLiteral("TPhanBoLuongForm"));
    setWindowTitle(QStringLiteral("Phân bổ lương theo nguồn"));
    TVukDMDFORM& d = dm();
    qNGUONLUONG.setObjectName(QStringLiteral("qNGUONLUONG"));
    qNGUONLUONG.setSql(
        QStringLiteral("SELECT * FROM NGUONLUONG WHERE THANG=:PTHANG AND NAM=:PNAM ORDER BY STT"));
    qNGUONLUONG.setUpdateTable(QStringLiteral("NGUONLUONG"));
    qNGUONLUONG.setKeyFields(QStringLiteral("ID"));
    // Edits stay in the cache until the save, which lets the sources and their items be written
    // together.
    qNGUONLUONG.setCachedUpdates(true);
    qNGUONLUONGMUC.setObjectName(QStringLiteral("qNGUONLUONGMUC"));
    qNGUONLUONGMUC.setSql(QStringLiteral("SELECT * FROM NGUONLUONGMUC WHERE IDNGUON=:ID ORDER BY STT"));
    qNGUONLUONGMUC.setUpdateTable(QStringLiteral("NGUONLUONGMUC"));
    qNGUONLUONGMUC.setKeyFields(QStringLiteral("ID0"));
    qNGUONLUONGMUC.setCachedUpdates(true);
    // The :ID parameter of the item query comes from the current source row; openMonth does not
    // set it.
    qNGUONLUONGMUC.setMasterSource(&qNGUONLUONG, QStringLiteral("ID"));
    qSUM661.setObjectName(QStringLiteral("qSUM661"));
    // A SUM without GROUP BY returns one row even when no posting matches, but its TIEN is then
    // null; openMonth turns that into zero.
    qSUM661.setSql(
        QStringLiteral("SELECT SUM(TIEN) AS TIEN FROM DKLUONG WHERE LOAI>1 AND THANG=:PTHANG AND NAM=:PNAM "
                       "AND (TK_NO STARTING WITH '6')"));
    qSUM661.setReadOnly(true);

    // Hides every column first and then shows the listed ones, so a column added to the table
    // stays out of the grid until it gets an entry here.
    qNGUONLUONG.afterOpen = [this](ds::Dataset& q) {
        const std::pair<const char*, const char*> labels[] = {
            {"STT", "Số TT"},         {"MA_CLK", "Mã CLK"},      {"MA_CTMT", "Mã CTMT"},
            {"MA_NV", "Mã nguồn NS"}, {"MA_SO2", "Mã nguồn KP"}, {"TEN_SO2", "Tên nguồn KP"},
            {"TIEN", "Số tiền"}};
        for (const auto& f : q.fields()) f->setVisible(false);
        for (const auto& [name, label] : labels)
            if (ds::Field* f = q.findField(QString::fromLatin1(name))) {
                f->setVisible(true);
                // The labels are UTF-8 text with Vietnamese letters and would be garbled by
                // fromLatin1, which is enough for the plain ASCII field names.
                f->setLabel(QString::fromUtf8(label));
            }
        q.field(QStringLiteral("TIEN")).setDisplayFormat(ui::kMoneyFormat);
        // The name is looked up from the group and code, so it is shown but not typed.
        q.field(QStringLiteral("TEN_SO2")).setReadOnly(true);
    };
    // The name is found by group and code together. In a new row NHOM_SO2 is filled by beforePost,
    // so the pair is complete only from then on.
    qNGUONLUONG.addLookupField(QStringLiteral("TEN_SO2"), QStringLiteral("NHOM_SO2;MA_SO2"), d.qDmFull,
                               QStringLiteral("STT_NH;MA_HIEU"), QStringLiteral("TEN_HIEU"));
    qNGUONLUONG.onNewRecord = [this](ds::Dataset& q) {
        TVukDMDFORM& dmd = dm();
        // The key is drawn from the generator at insert and not at save, because an item line
        // added under this source needs it for IDNGUON while both are still cached.
        q.field(QStringLiteral("ID")).setValue(fb::Value(dmd.Cnn.nextValue(QStringLiteral("G_ID"))));
        // Month and year repeat the values openMonth filters by; with others the saved row would
        // be missing at the next opening.
        q.field(QStringLiteral("THANG")).setInt(lThang);
        q.field(QStringLiteral("NAM")).setInt(dmd.M_Nam);
        q.field(QStringLiteral("STT")).setInt(q.recordCount());
    };
    // The group columns are hidden from the user, so they are derived from the typed codes here,
    // at the last moment before the row is posted.
    qNGUONLUONG.beforePost = [this](ds::Dataset& q) {
        setGroup(q, "MA_CLK", "NHOM_CLK", nhomClk_);
        setGroup(q, "MA_CTMT", "NHOM_CTMT", nhomCtmt_);
        setGroup(q, "MA_NV", "NHOM_NV", nhomNv_);
        // This column takes its group from the parameter NHOM_NKP; the three above use a parameter
        // named like the column.
        setGroup(q, "MA_SO2", "NHOM_SO2", nhomNkp_);
    };
    qNGUONLUONGMUC.afterOpen = [](ds::Dataset& q) {
        for (const auto& f : q.fields()) f->setVisible(false);
        q.field(QStringLiteral("STT")).setVisible(true);
        q.field(QStringLiteral("STT")).setLabel(QStringLiteral("Số TT"));
        q.field(QStringLiteral("MA_MUC")).setVisible(true);
        q.field(QStringLiteral("MA_MUC")).setLabel(QStringLiteral("Mục"));
    };
    qNGUONLUONGMUC.onNewRecord = [this](ds::Dataset& q) {
        TVukDMDFORM& dmd = dm();
        q.field(QStringLiteral("ID0")).setValue(fb::Value(dmd.Cnn.nextValue(QStringLiteral("G_ID"))));
        // Ties the new item to the source row that is current now, so a source must exist before
        // an item is added.
        q.field(QStringLiteral("IDNGUON")).setValue(qNGUONLUONG.field(QStringLiteral("ID")).value());
        q.field(QStringLiteral("NAM")).setInt(dmd.M_Nam);
        q.field(QStringLiteral("STT")).setInt(q.recordCount());
    };
    // NHOM_MUC is filled from the parameter NHOM_MUCC, not from one of its own name.
    qNGUONLUONGMUC.beforePost = [this](ds::Dataset& q) { setGroup(q, "MA_MUC", "NHOM_MUC", nhomMucC_); };

    // the postings' total, and the items of the source row shown
    auto* lay = static_cast<QVBoxLayout*>(layout());
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Tổng số tiền lương, phụ cấp, bảo hiểm phải trả là"), this));
    txtTien661 = new QLineEdit(this);
    txtTien661->setObjectName(QStringLiteral("txtTien661"));
    txtTien661->setReadOnly(true);
    txtTien661->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(txtTien661);
    total->addStretch(1);
    // The total goes in at index 1 and the items box at index 2 further down; swapping the two
    // inserts would change their places.
    lay->insertLayout(1, total);
    auto* items = new QGroupBox(QStringLiteral("Các mục bắt buộc phải trả từ nguồn"), this);
    auto* il = new QVBoxLayout(items);
    cxGridMucView = new ui::DataGrid(items);
    cxGridMucView->setObjectName(QStringLiteral("cxGridMucView"));
    il->addWidget(cxGridMucView);
    auto* navPanel = new QWidget(items);
    il->addWidget(navPanel);
    navMuc = vuk::forms::addNavigatorBar(navPanel);
    navMuc->setObjectName(QStringLiteral("navMuc"));
    // There is no save button here, since the items are saved by the main navigator together with
    // the sources.
    navMuc->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete});
    // a deleted item goes with the next save, with the sources
    navMuc->OnBtnDelete = [this](TDBQZNavigator&) {
        // The empty test comes first, so the user is not asked to confirm a deletion when there is
        // no item.
        if (!qNGUONLUONGMUC.isEmpty() && vuk::confirmDelete()) qNGUONLUONGMUC.remove();
    };
    lay->insertWidget(2, items);
    GrdBaseDm->setFooterSums({QStringLiteral("TIEN")});
    nhomClk_ = d.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    nhomCtmt_ = d.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    nhomNv_ = d.GetSysvarString(QStringLiteral("NHOM_NV")).trimmed();
    nhomNkp_ = d.GetSysvarString(QStringLiteral("NHOM_NKP")).trimmed();
    nhomMucC_ = d.GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
}

// Set lThang before the call. It can be called again for another month, as the source and total
// queries are closed and given new parameters first.
void TPhanBoLuongForm::openMonth()
{
    TVukDMDFORM& d = dm();
    // The catalog behind the TEN_SO2 lookup has to be open before the sources are. It belongs to
    // the shared data module, so it is left alone when already active.
    if (!d.qDmFull.isActive()) d.qDmFull.open();
    for (ds::Query* q : {&qNGUONLUONG, &qSUM661}) {
        if (q->isActive()) q->close();
        q->setParam(QStringLiteral("PTHANG"), fb::Value(lThang));
        q->setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    }
    qNGUONLUONG.open();
    qSUM661.open();
    // A month without matching postings gives null here and is shown as zero.
    const fb::Value t = qSUM661.field(QStringLiteral("TIEN")).value();
    txtTien661->setText(ui::formatNumber(t.isNull() ? fb::Decimal() : t.toDecimal(), ui::kMoneyFormat));
    // Opened after the sources, because its parameter is taken from the current source row.
    qNGUONLUONGMUC.open();
    setSrcDm(&qNGUONLUONG);
    GrdBaseDm->setReadOnly(false);
    cxGridMucView->setDataset(&qNGUONLUONGMUC);
    navMuc->setDataSource(&qNGUONLUONGMUC);
    // Makes the items part of the main navigator's save; their own navigator has no button for it.
    DBQZNavigator1->setDetailSources({&qNGUONLUONGMUC});
}
