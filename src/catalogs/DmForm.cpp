/*
 * Shows groups in an upper grid and the codes of the current group in a lower one, each with its
 * own navigator. The form observes qDmnh, and a cursor, data, layout or activity change there
 * reruns dmnhViewFocusedRecordChanged, which picks the code columns and band texts from the
 * group's kind and parent. Adding and editing put the shared query into insert or edit state, run
 * a modal dialog over it and cancel whatever the dialog left unposted. Deletion asks first and
 * then commits.
 */
#include "catalogs/DmForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "catalogs/DmnhEditOneForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "lookup/DmEditOneForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"
#include "platform/data/TableModel.h"
#include "platform/fb/Error.h"
#include "platform/ui/DataGrid.h"

using vuk::confirmDelete;
using vuk::deleteAndCommit;
using vuk::dm;
using vuk::notice;

namespace {
QString text(ds::Dataset& d, const char* field)
{
    // An empty dataset can still hold a record being inserted, and its fields are readable;
    // without one there is nothing to read and the text is empty.
    if (!d.isActive() || (d.isEmpty() && !d.isEditing())) return {};
    return d.field(QString::fromLatin1(field)).asString().trimmed();
}
}  // namespace

const QStringList& TDmForm::protectedGroups()
{
    static const QStringList groups{"69", "71", "72", "73", "74", "75", "76", "81",
                                    "83", "84", "85", "86", "87", "88", "89"};
    return groups;
}

TDmForm::TDmForm(QWidget* parent) : TBaseDmForm(parent)
{
    setObjectName(QStringLiteral("DmForm"));
    setWindowTitle(QStringLiteral("Danh mục nhóm chi tiết/chi tiết"));
    setWindowState(Qt::WindowMaximized);
    resize(1000, 700);
    bvDm = GrdBaseDm;

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlDmnh"));
    auto* tl = new QVBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    grdDmnh = new ui::DataGrid(top);
    grdDmnh->setObjectName(QStringLiteral("grdDmnh"));
    grdDmnh->setReadOnly(true);
    tl->addWidget(grdDmnh, 1);
    auto* bar = new QHBoxLayout;
    DBQZNavigator3 = new TDBQZNavigator(top);
    DBQZNavigator3->setObjectName(QStringLiteral("DBQZNavigator3"));
    DBQZNavigator3->setVisibleButtons({nbFirst, nbLast, nbInsert, nbEdit, nbDelete});
    bar->addWidget(DBQZNavigator3);
    lblTenNh = new QLabel(top);
    lblTenNh->setObjectName(QStringLiteral("lblTenNh"));
    bar->addWidget(lblTenNh, 1);
    tl->addLayout(bar);

    auto* bands = new QWidget(this);
    auto* bl = new QHBoxLayout(bands);
    bl->setContentsMargins(0, 0, 0, 0);
    bandDm = new QLabel(bands);
    bandDm->setObjectName(QStringLiteral("bandDm"));
    bandDm->setAlignment(Qt::AlignCenter);
    bandMe = new QLabel(QStringLiteral("Thuộc đối tượng"), bands);
    bandMe->setObjectName(QStringLiteral("bandMe"));
    bandMe->setAlignment(Qt::AlignCenter);
    bl->addWidget(bandDm, 3);
    bl->addWidget(bandMe, 1);

    auto* lay = static_cast<QVBoxLayout*>(layout());
    // The group panel goes above the base form's content and the band labels between them. This
    // relies on the form's own layout being a QVBoxLayout, which the cast does not check.
    lay->insertWidget(0, top, 1);
    lay->insertWidget(1, bands);

    FormCreate();
}

TDmForm::~TDmForm()
{
    // observing_ is already false if the dataset was destroyed first, so a dead query is not
    // touched.
    if (observing_) dm().qDmnh.removeObserver(this);
}

void TDmForm::FormCreate()
{
    TVukDMDFORM& d = dm();
    // fresh rows of the working year
    for (ds::Query* q : {&d.qDmFull, &d.qDm, &d.qDm0, &d.qDmnh, &d.qDmnh0}) q->close();
    // Opening runs in the reverse order of closing: qDmnh is open before qDm, which follows it,
    // and is closed after it.
    for (ds::Query* q : {&d.qDmnh0, &d.qDmnh, &d.qDm0, &d.qDm, &d.qDmFull}) q->open();

    grdDmnh->setDataset(&d.qDmnh);
    grdDmnh->model()->setColumns({"STT_NH", "TEN_NH", "TEN_RG", "LOAI_NH", "STT_ME", "TEN_ME"});
    // Changes the shown text only. A null or a kind other than 1, 2 and 3 falls through to the
    // field's own text.
    grdDmnh->model()->setFormatter([](const ds::Field& f, const fb::Value& v) -> QString {
        if (f.name() == QLatin1String("LOAI_NH") && !v.isNull()) {
            switch (v.toInt64()) {
                case 1:
                    return QStringLiteral("Vật tư");
                case 2:
                    return QStringLiteral("Khác");
                case 3:
                    return QStringLiteral("MLNS");
                default:
                    break;
            }
        }
        return f.textOf(v);
    });
    DBQZNavigator3->setDataSource(&d.qDmnh);
    DBQZNavigator3->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator3BtnInsert(); };
    DBQZNavigator3->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator3BtnEdit(); };
    DBQZNavigator3->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator3BtnDelete(); };

    setSrcDm(&d.qDm);
    bvDm->setReadOnly(true);
    // Lists each column that some kind of group may need; dmnhViewFocusedRecordChanged then hides
    // those the current group does not use.
    bvDm->model()->setColumns(
        {"MA_HIEU", "TEN_HIEU", "TEN_RG", "CHITIET", "DVT", "NHOM_TN", "MA_HIEU1", "TEN_HIEU1"});
    bvDm->setValueMeanings(QStringLiteral("CHITIET"),
                           {{"C", "Mã chi tiết, được hạch toán"}, {"K", "Mã tổng hợp"}});
    bvDm->setFilterRowVisible(true);
    bvDm->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };

    // The observer is attached after the queries are open and the grids set up, so those earlier
    // changes did not reach it. The first state is therefore shown by a direct call.
    d.qDmnh.addObserver(this);
    observing_ = true;
    dmnhViewFocusedRecordChanged();
}

// A group with a parent also shows the parent code columns. Kind 1 shows DVT and hides NHOM_TN,
// kind 3 does the reverse and kind 2 hides both. An empty kind, as with no current group, leaves
// those two columns as they were.
void TDmForm::dmnhViewFocusedRecordChanged()
{
    ds::Query& g = dm().qDmnh;
    const bool parent = !text(g, "STT_ME").isEmpty();
    QTableView* v = bvDm->view();
    auto show = [&](const char* field, bool on) {
        const int c = bvDm->model()->columnOf(QString::fromLatin1(field));
        // A column missing from the grid gives a negative number and is skipped.
        if (c >= 0) v->setColumnHidden(c, !on);
    };
    show("MA_HIEU1", parent);
    show("TEN_HIEU1", parent);
    bandMe->setVisible(parent);
    const QString kind = text(g, "LOAI_NH");
    if (!kind.isEmpty()) {
        show("DVT", kind == QLatin1String("1"));
        show("NHOM_TN", kind == QLatin1String("3"));
    }
    const QString name = text(g, "TEN_NH");
    lblTenNh->setText(name);
    bandDm->setText(name.toUpper());
}

bool TDmForm::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_F12) {
        SuaThem = true;
        return true;
    }
    return TBaseDmForm::FormKeyDown(key);
}

// Prepares the dialog from the current group and then opens the code record in it. The group's
// kind and parent are read into locals up front and decide which rows of the dialog are visible.
void TDmForm::editCode(bool add)
{
    TVukDMDFORM& d = dm();
    ds::Query& g = d.qDmnh;
    if (!g.isActive() || g.isEmpty()) return;
    // The refusal is silent: with group 69 current, insert and edit do nothing until F12 has set
    // SuaThem.
    if (protectedGroups().contains(text(g, "STT_NH")) && !SuaThem) return;

    const QString tenRg = text(g, "TEN_RG");
    const QString sttMe = text(g, "STT_ME");
    const QString kind = text(g, "LOAI_NH");
    QString tenRgMe;
    if (!sttMe.isEmpty()) {
        // The parent's name is searched in the second group query, so the cursor of qDmnh, and
        // with it the code list, does not move. Without a match tenRgMe stays empty.
        ds::Query& g0 = d.qDmnh0;
        if (!g0.isActive()) g0.open();
        const int stt = g0.field(QStringLiteral("STT_NH")).index();
        const int rg = g0.field(QStringLiteral("TEN_RG")).index();
        for (int r = 0; r < g0.recordCount(); ++r)
            if (g0.valueAt(r, stt).toString().trimmed() == sttMe)
                tenRgMe = g0.valueAt(r, rg).toString().trimmed();
    }

    TDmEditOneForm f(this);
    d.qNtn.close();
    d.qNtn.open();
    f.luNTn->setLookupDataSet(&d.qNtn);
    f.luNTn->DataReadOnly = true;
    f.luNTn->FormCapTion = QStringLiteral("Chọn tiểu nhóm");
    f.setGroupNames(tenRg, tenRgMe);
    f.setUnitVisible(d.M_CAP1);
    f.setParentVisible(!sttMe.isEmpty());
    if (!sttMe.isEmpty()) {
        // Reopened each time so the parent list includes codes saved since it was last read.
        d.qDm0.close();
        d.qDm0.open();
        f.LuMe->setLookupDataSet(&d.qDm0);
        f.LuMe->DataReadOnly = true;
        f.LuMe->KeyField = f.LuMe->SearchField = QStringLiteral("MA_HIEU");
        f.LuMe->FormCapTion = QStringLiteral("Chọn ") + tenRgMe;
    }
    f.setDvtVisible(kind == QLatin1String("1"));
    f.setNhomTnVisible(kind == QLatin1String("3"));

    ds::Query& q = d.qDm;
    f.setDs(&q);
    try {
        if (add) {
            f.setWindowTitle(QStringLiteral("Thêm ") + tenRg);
            q.append();
        } else {
            // With no code to change, the function leaves before the dialog has been shown.
            if (q.isEmpty()) return;
            f.setWindowTitle(QStringLiteral("Sửa ") + tenRg);
            q.edit();
        }
    } catch (const fb::Abort&) {
        // An Abort from append or edit ends the action quietly, with no dialog and no message from
        // here.
        return;
    }
    vuk::lookup::runModal(f);
    // A record still in insert or edit state was not posted by the dialog. It is dropped here so
    // that the shared query does not carry it into the next action.
    if (q.isEditing()) q.cancel();
}

// Follows the same pattern as editCode, but without the protected-group test, which covers codes
// alone.
void TDmForm::editGroup(bool add)
{
    ds::Query& g = dm().qDmnh;
    TDmnhEditOneForm f(this);
    try {
        if (add) {
            f.setWindowTitle(QStringLiteral("Thêm nhóm"));
            g.append();
        } else {
            if (g.isEmpty()) return;
            f.setWindowTitle(QStringLiteral("Sửa nhóm"));
            g.edit();
        }
    } catch (const fb::Abort&) {
        return;
    }
    vuk::lookup::runModal(f);
    if (g.isEditing()) g.cancel();
    // The dialog may have changed the name, kind or parent on which the columns and labels below
    // depend.
    dmnhViewFocusedRecordChanged();
}

void TDmForm::DBQZNavigator1BtnDelete()
{
    ds::Query& q = dm().qDm;
    if (q.isEmpty() || !confirmDelete()) return;
    deleteAndCommit(q);
}

// The check selects from RDB$DATABASE, which has one row, so the answer is one row when either
// EXISTS holds and none otherwise. Both parts are limited to the group's own NAM, so the same
// STT_NH used in another year does not block deletion. An account counts if any of its three group
// fields names the group.
void TDmForm::DBQZNavigator3BtnDelete()
{
    ds::Query& g = dm().qDmnh;
    if (g.isEmpty()) return;
    // a group that still holds codes, or that an account follows, is refused before anything is asked
    // (and without the database's own refusal on top of it)
    const bool inUse =
        dm().Cnn
            .selectOne(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE "
                                      "EXISTS (SELECT 1 FROM DM WHERE NAM = :NAM AND STT_NH = :STT_NH) OR "
                                      "EXISTS (SELECT 1 FROM DMTK WHERE NAM = :NAM AND "
                                      "(NH_DT = :STT_NH OR NH_KM = :STT_NH OR NH_CTK = :STT_NH))"),
                       {{QStringLiteral("NAM"), g.field(QStringLiteral("NAM")).value()},
                        {QStringLiteral("STT_NH"), g.field(QStringLiteral("STT_NH")).value()}})
            .has_value();
    if (inUse) {
        notice(QStringLiteral("Không thể xóa được vì đã có chi tiết"));
        return;
    }
    if (!confirmDelete()) return;
    deleteAndCommit(g);
    // Another group, or none, is current now, so the columns and labels are set again.
    dmnhViewFocusedRecordChanged();
}
