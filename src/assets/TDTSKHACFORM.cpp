/*
 * Shows the asset cards in an upper grid and, in four tabs below, the transfers, changes,
 * disposals and yearly wear of the current card. The cards are read-only here; each tab has its
 * own query, which takes the card's ID from qTheTs and is written through the statements of
 * setWriteStatements. A new row gets its key and card on insert, is checked before the post, and
 * is saved straight after it. The buttons and the new-row line all go through appendRow, postRow
 * and deleteRow.
 */
#include "assets/TDTSKHACFORM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "assets/AssetTables.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/fb/Error.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace {

// One list serves all four tabs: setupFields looks up each name in the query just opened and skips
// those it lacks, so HAOMON takes only NAM and SO_HM from it.
const std::pair<const char*, const char*> kLabels[] = {{"SO_CT", "Số CT"},
                                                       {"NGAY_CT", "Ngày CT"},
                                                       {"DIEN_GIAI", "Diễn giải"},
                                                       {"MA_PB", "ĐC đến"},
                                                       {"TEN_PB", "Tên phòng ban"},
                                                       {"NGUON_NS", "Nguồn NS"},
                                                       {"NGUON_KHAC", "Nguồn khác"},
                                                       {"GT_CONLAI", "GT còn lại"},
                                                       {"HIEN_TRANG", "Hiện trạng"},
                                                       {"SO_NAMSD", "Số năm SD"},
                                                       {"NAM", "Năm"},
                                                       {"SO_HM", "Số hao mòn"}};

}  // namespace

// Everything is set up while the queries are still closed: lookup fields, hooks and master links
// must be in place when FormCreate opens them at the end, since the afterOpen hooks label and hide
// the fields.
TTDTSKHACFORM::TTDTSKHACFORM(QWidget* parent)
    : TBaseDmForm(parent),
      qTheTs(dm().Cnn),
      qDCTS(dm().Cnn),
      qTDTS(dm().Cnn),
      qTLTS(dm().Cnn),
      qHaoMon(dm().Cnn)
{
    setObjectName(QStringLiteral("TTDTSKHACFORM"));
    setWindowTitle(QStringLiteral("Điều chuyển, tăng,  giảm, thanh lý tài sản"));
    resize(900, 640);
    qTheTs.setObjectName(QStringLiteral("qTheTs"));
    qTheTs.setSql(QStringLiteral("SELECT * FROM THETS WHERE LOAI_TS=4 ORDER BY MA_LTS, MA_TS"));
    qTheTs.setReadOnly(true);
    qTheTs.addLookupField(QStringLiteral("TEN_LTS"), QStringLiteral("MA_LTS"), dm().qDmLTs,
                          QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    qTheTs.afterOpen = [](ds::Dataset& d) {
        // All fields are hidden first, so a column added to THETS later stays out of the grid
        // until it is listed below.
        for (const auto& f : d.fields()) f->setVisible(false);
        const std::pair<const char*, const char*> shown[] = {
            {"MA_TS", "Mã thẻ"}, {"TEN_TS", "Tên tài sản"}, {"TEN_LTS", "Thuộc loại"}};
        for (const auto& [name, label] : shown) {
            ds::Field& f = d.field(QString::fromLatin1(name));
            f.setVisible(true);
            f.setLabel(QString::fromUtf8(label));
        }
    };
    GrdBaseDm->setReadOnly(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The cast relies on the base form having a QVBoxLayout. Position 1 puts the tabs below its
    // first item, and the hint label then follows at position 2.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->insertWidget(1, PageControl1, 1);
    lblHienTrang =
        new QLabel(QStringLiteral("Hiện trạng nhập: 1 - QLNN; 2-HĐ sự nghiệp - kinh doanh; 3 - HĐ sự "
                                  "nghiệp - không KD; 4-Hoạt động khác"),
                   this);
    lay->insertWidget(2, lblHienTrang);
    GrdDCTS = addTab(qDCTS, QStringLiteral("Điều chuyển"), QStringLiteral("DCTS"), QStringLiteral("NGAY_CT"));
    GrdTDTS =
        addTab(qTDTS, QStringLiteral("Tăng, giảm"), QStringLiteral("TGTSKHAC"), QStringLiteral("NGAY_CT"));
    GrdTLTS = addTab(qTLTS, QStringLiteral("Thanh lý"), QStringLiteral("TLTS"), QStringLiteral("NGAY_CT"));
    GrdHaoMon = addTab(qHaoMon, QStringLiteral("Hao mòn"), QStringLiteral("HAOMON"), QStringLiteral("NAM"));
    qDCTS.setObjectName(QStringLiteral("qDCTS"));
    qTDTS.setObjectName(QStringLiteral("qTDTS"));
    qTLTS.setObjectName(QStringLiteral("qTLTS"));
    qHaoMon.setObjectName(QStringLiteral("qHaoMon"));
    qDCTS.addLookupField(QStringLiteral("TEN_PB"), QStringLiteral("MA_PB"), dm().qDmpb,
                         QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    qDCTS.beforePost = [this](ds::Dataset&) { qDCTSBeforePost(); };
    qTDTS.beforePost = [this](ds::Dataset&) { qTDTSBeforePost(); };
    qTLTS.beforePost = [this](ds::Dataset&) { qTLTSBeforePost(); };
    qHaoMon.beforePost = [this](ds::Dataset&) { qHaoMonBeforePost(); };
    qDCTS.afterInsert = [this](ds::Dataset&) { qDCTSAfterInsert(); };
    qTDTS.afterInsert = [this](ds::Dataset&) { qTDTSAfterInsert(); };
    qTLTS.afterInsert = [this](ds::Dataset&) { qTLTSAfterInsert(); };
    qHaoMon.afterInsert = [this](ds::Dataset&) { qHaoMonAfterInsert(); };

    setSrcDm(&qTheTs);
    DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbClose});
    // Runs last because it opens the queries, which by now have their SQL, lookups and hooks.
    FormCreate();
}

// Prepares q and builds its page. For DCTS and NGAY_CT the query reads "SELECT * FROM DCTS WHERE
// ID_THE=:ID ORDER BY NGAY_CT". The lambdas keep a reference to q after this method returns, so q
// must be a query that lives as long as the form, as its members do.
ui::DataGrid* TTDTSKHACFORM::addTab(ds::Query& q, const QString& caption, const QString& table,
                                    const QString& order)
{
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE ID_THE=:ID ORDER BY %2").arg(table, order));
    // ID0 is the key in each of the four tables shown here; ID_THE repeats for every row of the
    // same card.
    vuk::assets::setWriteStatements(q, table, QStringLiteral("ID0"));
    q.setCachedUpdates(true);
    // The query's :ID parameter is filled from the ID of the current card, so the tabs follow the
    // upper grid.
    q.setMasterSource(&qTheTs, QStringLiteral("ID"));
    q.afterOpen = [this](ds::Dataset& d) { setupFields(static_cast<ds::Query&>(d)); };
    // each row is written and committed as soon as it is posted
    q.afterPost = [this](ds::Dataset& d) { vuk::saveShown(d, this); };

    auto* page = new QWidget(PageControl1);
    auto* v = new QVBoxLayout(page);
    auto* grid = new ui::DataGrid(page);
    // Widget names follow the table, not the member: the grid kept in GrdTDTS is named
    // "GrdTGTSKHAC".
    grid->setObjectName(QStringLiteral("Grd") + table);
    grid->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
    v->addWidget(grid, 1);
    auto* bar = new QHBoxLayout;
    grid->setNewRowLine(QStringLiteral("Kích chuột vào đây để nhập mới"), [this, &q] { appendRow(q); });
    auto* post = new QPushButton(QStringLiteral("Ghi"), page);
    post->setObjectName(QStringLiteral("btnPost") + table);
    auto* del = new QPushButton(QStringLiteral("Xóa"), page);
    del->setObjectName(QStringLiteral("btnDelete") + table);
    bar->addStretch(1);
    bar->addWidget(post);
    bar->addWidget(del);
    v->addLayout(bar);
    connect(post, &QPushButton::clicked, this, [this, &q] { postRow(q); });
    connect(del, &QPushButton::clicked, this, [this, &q] { deleteRow(q); });
    PageControl1->addTab(page, caption);
    grid->setDataset(&q);
    return grid;
}

// Runs after each opening of a tab's query. The query is told apart by its address, which works
// because addTab receives the members themselves and not copies.
void TTDTSKHACFORM::setupFields(ds::Query& q)
{
    for (const auto& f : q.fields()) {
        if (f->type() == fb::FieldType::Decimal) f->setDisplayFormat(ui::kMoneyFormat);
        // the key comes from the generator and the card from the upper grid
        if (f->name() == QLatin1String("ID0") || f->name() == QLatin1String("ID_THE")) {
            f->setVisible(false);
            f->setRequired(false);
        }
    }
    for (const auto& [name, label] : kLabels)
        if (ds::Field* f = q.findField(QString::fromLatin1(name))) f->setLabel(QString::fromUtf8(label));
    if (&q == &qDCTS) q.field(QStringLiteral("DIEN_GIAI")).setVisible(false);
    if (&q == &qTDTS || &q == &qTLTS) q.field(QStringLiteral("NGAY_CT")).setLabel(QStringLiteral("Ngày CT"));
    // Comes after the shared labels, so this spelling replaces the one from kLabels.
    if (&q == &qDCTS) q.field(QStringLiteral("NGAY_CT")).setLabel(QStringLiteral("Ngày Ct"));
}

void TTDTSKHACFORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    // The catalogs belong to the shared data module and may be open already, so only closed ones
    // are opened. They come before the form's own queries, whose lookup fields read names from
    // them.
    for (ds::Query* q : {&d.qDmpb, &d.qDmLTs})
        if (!q->isActive()) q->open();
    // qTheTs is first, as the other four need its current row for their :ID.
    for (ds::Query* q : {&qTheTs, &qTLTS, &qTDTS, &qDCTS, &qHaoMon})
        if (!q->isActive()) q->open();
}

// Needs a current card to copy the ID from; appendRow refuses to start a row without one. The key
// is drawn at once, not at the post, so a cancelled row leaves a gap in the numbers.
void TTDTSKHACFORM::movementAfterInsert(ds::Query& q)
{
    q.field(QStringLiteral("ID0")).setInt64(GetGeneratorValue(QStringLiteral("GEN_TS_ID"), dm().Cnn));
    q.field(QStringLiteral("ID_THE")).setInt64(qTheTs.field(QStringLiteral("ID")).asInt64());
}

// transfer adds the check of the receiving department. A number or department made of blanks
// counts as missing. With both number and date missing, the user reads only about the date, and
// about the number on the next try.
void TTDTSKHACFORM::movementBeforePost(ds::Query& q, bool transfer)
{
    // every failing check replaces the message: the last one is shown
    QString text;
    if (q.field(QStringLiteral("SO_CT")).asString().trimmed().isEmpty())
        text = QStringLiteral("Chưa vào số chứng từ");
    if (q.field(QStringLiteral("NGAY_CT")).isNull()) text = QStringLiteral("Chưa vào ngày chứng từ");
    if (transfer && q.field(QStringLiteral("MA_PB")).asString().trimmed().isEmpty())
        text = QStringLiteral("Chưa vào phòng ban điều chuyển đến");
    if (text.isEmpty()) return;
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    // Abort stops the post, so the row stays open for correction. The application's exception
    // handler shows nothing for it, as the message has already been given.
    throw fb::Abort();
}

// Wear rows have no document number or date, so they are checked for the year alone.
void TTDTSKHACFORM::qHaoMonBeforePost()
{
    if (!qHaoMon.field(QStringLiteral("NAM")).isNull()) return;
    QzMessageBox(mbOK, QStringLiteral("Chưa vào năm"), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    throw fb::Abort();
}

void TTDTSKHACFORM::appendRow(ds::Query& q)
{
    if (qTheTs.isEmpty()) return;
    // An open row is saved first. If that fails, no new row is started and the user stays on the
    // one to be corrected.
    if (q.isEditing() && !postRow(q)) return;
    q.append();
}

// True means that nothing of the row is left to save, which includes the case where no row was
// being edited.
bool TTDTSKHACFORM::postRow(ds::Query& q)
{
    if (!q.isEditing()) return true;
    try {
        q.post();
    } catch (...) {
        // the connection's hook has shown a database error already
        vuk::showSaveFailure(this, std::current_exception());
        return false;
    }
    // A post that does not throw is not enough: it only reaches the cache, and the write follows
    // in afterPost. If that write did not go through, the row is still pending and the answer is
    // false.
    return !q.updatesPending();
}

void TTDTSKHACFORM::deleteRow(ds::Query& q)
{
    if (q.isEmpty()) return;
    // A row still being inserted is not in the database yet, so it is dropped without a question
    // and without a delete statement.
    if (q.state() == ds::DatasetState::Insert) {
        q.cancel();
        return;
    }
    if (!vuk::confirmDelete()) return;
    vuk::deleteAndCommit(q);
}
