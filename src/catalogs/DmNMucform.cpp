/*
 * Edits the records of qdmnmuc through bound boxes, with the MUC list filled from a tick list
 * instead of typed. The "..." button loads the candidate items, ticks those already in MUC, runs
 * TDanhDauForm and writes the chosen codes back as one code list. That write changes the record in
 * edit state without posting it; saving is left to the navigator.
 */
#include "catalogs/DmNMucform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "catalogs/DanhDauForm.h"
#include "controls/DBQZNavigator.h"
#include "data/CodeList.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/Query.h"
#include "platform/ui/DbEdit.h"

using namespace vuk::catalogs;
using vuk::confirmDelete;
using vuk::deleteAndCommit;
using vuk::dm;
using vuk::notice;
using vuk::setLocked;

TDmNMucform::TDmNMucform(QWidget* parent) : TbaseEditForm(parent)
{
    setObjectName(QStringLiteral("DmNMucform"));
    setWindowTitle(QStringLiteral("Danh mục nhóm mục"));
    resize(640, 300);
    auto* form = new QFormLayout(clientArea());
    txtMa_Hieu = new QLineEdit(clientArea());
    txtMa_Hieu->setObjectName(QStringLiteral("txtMa_Hieu"));
    txtTen_Hieu = new QLineEdit(clientArea());
    txtTen_Hieu->setObjectName(QStringLiteral("txtTen_Hieu"));
    mMuc = new QLineEdit(clientArea());
    mMuc->setObjectName(QStringLiteral("mMuc"));
    // Locked because the text is a code list that codelist functions must be able to read back;
    // cxButton1Click writes the field behind it.
    setLocked(mMuc, true);
    cxButton1 = new QPushButton(QStringLiteral("..."), clientArea());
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setMaximumWidth(30);
    auto* mucRow = new QHBoxLayout;
    mucRow->addWidget(mMuc, 1);
    mucRow->addWidget(cxButton1);
    form->addRow(QStringLiteral("Mã nhóm"), txtMa_Hieu);
    form->addRow(QStringLiteral("Tên nhóm"), txtTen_Hieu);
    form->addRow(QStringLiteral("Gồm các mục"), mucRow);
    connect(cxButton1, &QPushButton::clicked, this, &TDmNMucform::cxButton1Click);
    FormCreate();
}

void TDmNMucform::FormCreate()
{
    ds::Query& q = dm().qdmnmuc;
    // The query is shared, so one that is already open keeps its rows and position.
    if (!q.isActive()) q.open();
    setDsedit2(&q);
    ui::bindField(txtMa_Hieu, q, QStringLiteral("MA_HIEU"));
    ui::bindField(txtTen_Hieu, q, QStringLiteral("TEN_HIEU"));
    ui::bindField(mMuc, q, QStringLiteral("MUC"));
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbCancel, nbClose});
    DBQZNavigator1->setFocusControl(txtMa_Hieu);
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
}

void TDmNMucform::DBQZNavigator1BtnDelete()
{
    if (!confirmDelete()) return;
    deleteAndCommit(dm().qdmnmuc);
}

void TDmNMucform::cxButton1Click()
{
    ds::Query& q = dm().qdmnmuc;
    // A first record still being inserted is accepted; with no record at all there is no field to
    // fill.
    if (q.isEmpty() && !q.isEditing()) return;
    // The item group's number comes from a system variable; the query below offers that group's
    // rows of the working year whose CHITIET is 'K'.
    const QString group = dm().GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
    ds::Query items(dm().Cnn);
    items.setSql(
        QStringLiteral("SELECT MA_HIEU, TEN_HIEU, CHITIET FROM DM WHERE NAM = :PNAM AND STT_NH = :PNHOM "
                       "AND CHITIET = 'K' ORDER BY MA_HIEU"));
    items.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam)));
    items.setParam(QStringLiteral("PNHOM"), fb::Value(group));
    items.open();
    // The rows are copied into mDD, so ticking never touches DM. mDD is rebuilt on each click,
    // which discards ticks left by a cancelled dialog.
    fillTickTable(mDD, items,
                  {{QStringLiteral("MA_HIEU"), QStringLiteral("Mục")},
                   {QStringLiteral("TEN_HIEU"), QStringLiteral("Tên mục")}},
                  q.field(QStringLiteral("MUC")).asString());

    TDanhDauForm f(this);
    f.setWindowTitle(QStringLiteral("Chọn mục thuộc nhóm mục"));
    f.setSrcDD(&mDD);
    if (f.exec() != QDialog::Accepted) return;
    // Codes are joined in table order, which is MA_HIEU order from the query, not the order of
    // ticking.
    const QString list = vuk::codelist::build(tickedCodes(mDD));
    try {
        // Edit state starts only after OK, so cancelling leaves a browsed record untouched. A
        // record already being inserted or edited is carried on with.
        if (!q.isEditing()) q.edit();
        q.field(QStringLiteral("MUC")).setString(list);
    } catch (const ds::FieldError& e) {
        notice(e.message());
    }
}
