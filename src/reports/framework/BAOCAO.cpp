/*
 * Maps report numbers to forms and runs the catalogue dialog from which the user picks one. A
 * static table gives each number or range its form class and presets; dispatchOf turns a row into
 * a DispatchEntry, and a registry of factories creates the form by class name. The dialog loads
 * one group of the BAOCAO table into a list, and on acceptance combines the dispatch entry with
 * the chosen record to set title, template, properties and account before running the form. Form
 * classes must be registered beforehand, and qBaocao must stay open while the list is shown,
 * because items refer to its records by index.
 */
#include "reports/framework/BAOCAO.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "platform/fb/Error.h"
#include "platform/ui/ButtonKeys.h"
#include "reports/framework/BASERPForm.h"
#include "reports/framework/FMS.h"

namespace reports {
namespace {

// A local static is built on first use, so a form may register itself even while other static
// objects are still being initialised.
QHash<QString, FormFactory>& factories()
{
    static QHash<QString, FormFactory> f;
    return f;
}

// The settings of the report numbers, as data. Titles: T txtTitle, 1 txtTitle1, 2 txtTitle2,
// R rTitle, 2nd template: P (ReportTmp2), N no template at all.
struct Row {
    // Both ends belong to the range: 10470 to 10490 also takes 10475. A single report has the same
    // number twice.
    qint64 from, to;
    // The key into the factory registry. It must equal the registered name letter for letter, or
    // the report does not open.
    const char* cls;
    const char* titles;
    // Names are set as Qt properties, so case counts: TInctgs1Form takes lLOAI_BC and
    // TInctgs1XForm lLoai_bc. A value starting with @ names a column of the catalogue record, so
    // @MAU_BC becomes what that record holds in MAU_BC.
    const char* members;  // "name=value;name=value"
    // Object name of the filter frame inside the form. When it is empty, account and the flags r
    // and x have no effect.
    const char* frame;
    const char* account;  // "@UNIT" : "0081" for unit kind 1, else "N0081"
    const char* flags;    // r refresh, d show chkLoai_Dg, x lock the account box, m reopen qDmMau
    // 0 leaves qDmMauBc alone; a greater number is passed to it as PLOAI_BC before the form is
    // created.
    int mauBc;
};

// Searched from the top and not sorted, so a new row may stand anywhere as long as its range does
// not overlap another; on an overlap the upper row would win. Example: 10230 opens TSOCAIFORM with
// lLoai_Bc 3 and lLoaiSl 2, puts 1111 into the account box of TFMS1 and refreshes that frame.
const Row kDispatch[] = {
    {10041, 10041, "TInctgs1Form", "", "lLoaiTien=1;lLOAI_BC=1", "", "", "", 0},
    {10042, 10042, "TInctgs2Form", "R", "lLoai_Bc=1", "", "", "", 0},
    {10043, 10043, "TInctgs1Form", "", "lLoaiTien=2;lLOAI_BC=1", "", "", "", 0},
    {10044, 10044, "TInctgs1XForm", "", "lLoaiTien=1;lLoai_bc=1", "", "", "", 0},
    {10045, 10045, "TInctgs1XForm", "", "lLoaiTien=2;lLoai_bc=1", "", "", "", 0},
    {10046, 10046, "TInctgs1Form", "", "lLoaiTien=1;lLOAI_BC=2", "", "", "", 0},
    {10047, 10047, "TInctgs1XForm", "", "lLoaiTien=1;lLoai_bc=2", "", "", "", 0},
    {10048, 10048, "TInctgs2Form", "R", "lLoai_Bc=2", "", "", "", 0},
    {10051, 10052, "TTONGCTGSForm", "R", "", "", "", "", 0},
    {10091, 10091, "TSoDkCTGSForm", "R", "", "", "", "", 0},
    {10100, 10100, "TBKCTFORM", "", "", "", "", "", 0},
    {10120, 10120, "TBTHCTGOCFORM", "RTP", "lCheckNo=1;lCheckCo=0", "", "", "", 0},
    {10130, 10130, "TBTHCTGOCFORM", "RTP", "lCheckNo=0;lCheckCo=1", "", "", "", 0},
    {10430, 10430, "TBTHCTGOCFORM", "RTP", "lCheckNo=1;lCheckCo=0", "TFMS1", "1111", "r", 0},
    {10440, 10440, "TBTHCTGOCFORM", "RTP", "lCheckNo=0;lCheckCo=1", "TFMS1", "1111", "r", 0},
    {10141, 10142, "TNKSCFORM", "RTP", "", "", "", "", 0},
    {10160, 10160, "TSOCAIFORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "d", 0},
    {10200, 10200, "TSOCAIFORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "d", 0},
    {10260, 10260, "TSOCAIFORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "d", 0},
    {10165, 10165, "TSOCAIDVFORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "d", 0},
    {10170, 10170, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "", "r", 0},
    {10190, 10190, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "", "r", 0},
    {10210, 10210, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "", "r", 0},
    {10220, 10220, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "1111", "r", 0},
    {10240, 10240, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "1121", "r", 0},
    {10420, 10420, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "", "r", 0},
    {10421, 10421, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "31131", "r", 0},
    {10422, 10422, "TSOCAIFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "33311", "r", 0},
    {10181, 10181, "TSOCAICTGSFORM", "T", "", "", "", "", 0},
    {10191, 10191, "TSOCAIXFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "", "", "", 0},
    {10211, 10211, "TSOCTFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "", "", "", 0},
    {10230, 10230, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=2", "TFMS1", "1111", "r", 0},
    {10250, 10250, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=2", "TFMS1", "1121", "r", 0},
    {10270, 10270, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=5", "", "", "", 0},
    {10290, 10290, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=5", "", "", "", 0},
    {10300, 10300, "TSOCHINGANGFORM", "TP", "lLoai_Bc=1", "", "", "", 1},
    {10320, 10320, "TSOCHINGANGFORM", "TP", "lLoai_Bc=1", "", "", "", 1},
    {10330, 10330, "TSOCHINGANGFORM", "TP", "lLoai_Bc=2", "", "", "", 2},
    {10340, 10340, "TS41FORM", "1", "", "", "", "", 5},
    {10350, 10350, "TSOTDNGUONFORM", "1", "", "", "", "", 3},
    {10360, 10360, "TS72FORM", "1", "", "TFMS21", "4612", "r", 0},
    {10390, 10390, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=3", "", "", "", 0},
    {10400, 10400, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=30", "", "", "", 0},
    {80010, 80010, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=3", "", "", "", 0},
    {10410, 10410, "TS52FORM", "T", "", "TFMS1", "5111", "r", 0},
    {10450, 10450, "TSOCPFORM", "TP", "", "", "", "", 0},
    {10470, 10490, "TSOCPFORM", "TP", "", "", "", "", 0},
    {20010, 20010, "TCDTKFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "", "", "", 0},
    {150010, 150010, "TCDTKFORM", "T", "lLoai_Bc=2;lLoaiSl=1", "", "", "", 0},
    {20020, 20020, "TF021HFORM", "1", "lMA_Bc=@MAU_BC", "TFMS21", "", "r", 4},
    {150140, 150140, "TF021HFORM", "1", "lMA_Bc=@MAU_BC", "TFMS21", "", "r", 4},
    {20030, 20030, "TDUCTFORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "", 0},
    {20035, 20035, "TINDUKPFORM", "", "", "", "", "m", 0},
    {20040, 20040, "TSONGANG1FORM", "RTP", "", "", "", "", 0},
    {20050, 20050, "TSOCAIFORM", "T", "lLoai_Bc=1;lLoaiSl=35", "", "", "", 0},
    {20060, 20060, "TDUCTME1FORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "", 0},
    {20070, 20070, "TDUCTME2FORM", "T", "lLoai_Bc=1;lLoaiSl=0", "", "", "", 0},
    {80011, 80011, "TSOCTFORM", "T", "lLoai_Bc=2;lLoaiSl=3", "", "", "", 0},
    {100010, 100010, "TSOCTFORM", "T", "lLoai_Bc=2;lLoaiSl=3", "", "", "", 0},
    {80020, 80030, "TSOCAIFORM", "T", "lLoai_Bc=3;lLoaiSl=4", "", "", "", 0},
    {80050, 80050, "TDUCTFORM", "T", "lLoai_Bc=1;lLoaiSl=4", "", "", "", 0},
    {80080, 80090, "TDUCTFORM", "T", "lLoai_Bc=1;lLoaiSl=5", "", "", "", 0},
    {100020, 100030, "TDUCTFORM", "T", "lLoai_Bc=1;lLoaiSl=5", "", "", "", 0},
    {100001, 100001, "TBKCCDCFORM", "T", "lLoaiSl=1", "TFMS1", "N005", "", 0},
    {100002, 100002, "TBKCCDCFORM", "T", "lLoaiSl=2", "TFMS1", "N005", "", 0},
    {150080, 150080, "TB03FORM", "12P", "lMA_Bc=@MAU_BC", "", "", "", 0},
    {150081, 150081, "TBCPL02FORM", "12", "", "", "", "", 0},
    {150082, 150082, "TBCQUYFORM", "1", "", "", "", "", 0},
    {150083, 150083, "TBCNGUONFORM", "1", "", "", "", "", 0},
    {150091, 150091, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số 04/BHXH", "TFMS21", "", "r", 0},
    {150110, 150110, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-1aH", "TFMS21", "461211", "r", 0},
    {150124, 150124, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-1aH", "TFMS21", "461211", "r", 0},
    {150115, 150115, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc= ", "TFMS21", "33712", "r", 0},
    {150630, 150630, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-5H", "TFMS21", "461281", "r", 0},
    {150645, 150645, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-5H", "TFMS21", "461281", "r", 0},
    {150660, 150660, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-5H", "TFMS21", "46126", "r", 0},
    {150690, 150690, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-5H", "TFMS21", "461251", "r", 0},
    {150840, 150840, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc= ", "TFMS21", "33711", "r", 0},
    {150860, 150860, "TF021AFORM", "12", "lMA_Bc=@MAU_BC;lMau_bc=Mẫu số F02-2H", "TFMS21", "461221", "r", 0},
    {150092, 150092, "TB07H2FORM", "12", "lMA_Bc=@MAU_BC", "", "", "", 0},
    {150120, 150120, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661211",
     "r", 0},
    {150125, 150125, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661211",
     "r", 0},
    {150640, 150640, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661281",
     "r", 0},
    {150650, 150650, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661281",
     "r", 0},
    {150665, 150666, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "66126",
     "r", 0},
    {150700, 150700, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661251",
     "r", 0},
    {150800, 150800, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661251",
     "r", 0},
    {150870, 150870, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661221",
     "r", 0},
    {150880, 150880, "TF021A4FORM", "12", "lMA_Bc=@MAU_BC;lMA_PS=@MA_PS;lMA_LK=@MA_LK", "TFMS21", "661221",
     "r", 0},
    {150150, 150150, "TF022FORM", "1", "lMA_Bc=@MAU_BC", "TFMS21", "", "r", 0},
    {150170, 150170, "TF0231FORM", "12", "", "TFMS21", "@UNIT", "r", 0},
    {150180, 150180, "TF0232FORM", "12", "", "TFMS21", "46121", "r", 0},
    {150220, 150220, "TDCTGFORM", "TN", "lLoai_Bc=1", "TFMS21", "1121", "r", 0},
    {150221, 150221, "TDCTGFORM", "TN", "lLoai_Bc=2", "TFMS21", "1121", "r", 0},
    {150222, 150222, "TDCTGFORM", "TN", "lLoai_Bc=3", "TFMS21", "1121", "r", 0},
    {150600, 150600, "TF024H1FORM", "12", "lMA_Bc=@MAU_BC", "", "", "", 0},
    {150610, 150610, "TF024H2FORM", "12", "lMA_Bc=@MAU_BC", "", "", "", 0},
    {150810, 150810, "TF026HFORM", "T", "", "TFMS1", "461212", "r", 0},
    {150820, 150820, "TF0271FORM", "1", "lMA_Bc=@MAU_BC", "TFMS21", "3332", "r", 0},
    {150830, 150830, "TF0272FORM", "1", "lMA_Bc=@MAU_BC", "TFMS21", "3332", "r", 0},
    {150900, 150900, "TBH06HFORM", "", "", "", "", "", 0},
    {200010, 200010, "TGIAYBAOFORM", "T", "lLoai_Bc=1", "", "", "", 0},
    {200020, 200020, "TGIAYBAOFORM", "T", "lLoai_Bc=2", "", "", "", 0},
    {200030, 200030, "TGIAYBAOFORM", "T", "lLoai_Bc=3", "", "", "", 0},
    {200040, 200040, "TGIAYBAOFORM", "T", "lLoai_Bc=4", "TFMS1", "", "x", 0},
    // Any number of the range; the eight named ones set the two kinds by their position.
    {200050, 200120, "TSOTGXFORM", "TP", "", "", "", "", 0},
};

// The result points into the static table, so it stays valid and must not be freed. Null means
// that no range holds the number.
const Row* rowOf(qint64 rid)
{
    for (const Row& r : kDispatch)
        if (rid >= r.from && rid <= r.to) return &r;
    return nullptr;
}

}  // namespace

// Registering a name a second time replaces the earlier factory.
void registerForm(const QString& className, FormFactory factory)
{
    factories().insert(className, std::move(factory));
}

bool isRegistered(const QString& className)
{
    return factories().contains(className);
}

// Gives null for an unknown name. Otherwise the caller owns the form, even though it may also have
// a Qt parent.
TBASERPForm* createForm(const QString& className, QWidget* parent)
{
    auto it = factories().constFind(className);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

// Works from the table and the unit kind alone, without the database, so values that start with @
// are passed on unresolved. An unknown number gives an entry with an empty className, which the
// caller has to test.
DispatchEntry dispatchOf(qint64 rid, int unitKind)
{
    DispatchEntry e;
    const Row* r = rowOf(rid);
    if (!r) return e;
    e.className = QString::fromLatin1(r->cls);
    // Each letter is looked for on its own, so their order is free: 12P asks for txtTitle1,
    // txtTitle2 and the second template, and leaves txtTitle and rTitle alone.
    const QLatin1String t(r->titles);
    e.txtTitle = t.contains(QLatin1Char('T'));
    e.txtTitle1 = t.contains(QLatin1Char('1'));
    e.txtTitle2 = t.contains(QLatin1Char('2'));
    e.rTitle = t.contains(QLatin1Char('R'));
    e.reportTmp2 = t.contains(QLatin1Char('P'));
    e.noTemplate = t.contains(QLatin1Char('N'));
    // Read as UTF-8 because some values are Vietnamese text, while the other columns are plain
    // ASCII. An empty string gives no pairs, and spaces are kept: "lMau_bc= " sets a single space.
    for (const QString& m : QString::fromUtf8(r->members).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splits at the first equals sign, so a value may contain more of them but a semicolon
        // would end it.
        const int eq = m.indexOf(QLatin1Char('='));
        e.members.emplace_back(m.left(eq), m.mid(eq + 1));
    }
    // One row serves the whole range, so the two kinds come from the number. 200070 gives lNoCo 1
    // and lLoaiTien 1; 200120 gives 2 and 2. A number between the named ones, such as 200055, gets
    // lNoCo 2 and, being below 200080, lLoaiTien 1.
    if (e.className == QLatin1String("TSOTGXFORM")) {
        const bool debit = rid == 200050 || rid == 200070 || rid == 200090 || rid == 200110;
        e.members.emplace_back(QStringLiteral("lNoCo"), debit ? QStringLiteral("1") : QStringLiteral("2"));
        e.members.emplace_back(QStringLiteral("lLoaiTien"),
                               rid <= 200080 ? QStringLiteral("1") : QStringLiteral("2"));
    }
    e.frame = QString::fromLatin1(r->frame);
    e.account = QString::fromLatin1(r->account);
    // Resolved here and not with the other @ values, because it depends on the unit kind and not
    // on a column of the catalogue record.
    if (e.account == QLatin1String("@UNIT"))
        e.account = unitKind == 1 ? QStringLiteral("0081") : QStringLiteral("N0081");
    const QLatin1String f(r->flags);
    e.refresh = f.contains(QLatin1Char('r'));
    e.showLoaiDg = f.contains(QLatin1Char('d'));
    e.lockAccount = f.contains(QLatin1Char('x'));
    e.reopenMau = f.contains(QLatin1Char('m'));
    e.mauBcKind = r->mauBc;
    return e;
}

}  // namespace reports

// ---- TBAOCAOFORM ---------------------------------------------------------------------------

namespace {

// One runner for the whole program, shared by successive catalogue dialogs. While it is unset,
// forms are run with exec().
TBAOCAOFORM::FormRunner& formRunner()
{
    static TBAOCAOFORM::FormRunner r;
    return r;
}

// Drawing and keyboard movement both ask this function, so a row drawn as a line is also a row
// that is stepped over.
bool isSeparator(const QString& name)
{
    return name.startsWith(QLatin1Char('-'));
}

// A separator row is drawn as a line across the middle of its cell.
class SeparatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!isSeparator(index.data().toString())) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The view uses the same painter for the cells that follow, so the black pen must not
        // outlive this one.
        p->save();
        p->setPen(Qt::black);
        const int y = option.rect.center().y();
        p->drawLine(option.rect.left() + 2, y, option.rect.right() - 2, y);
        p->restore();
    }
};

}  // namespace

TBAOCAOFORM::TBAOCAOFORM(QWidget* parent) : QDialog(parent), qBaocao(VukDMDFORM->Cnn)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Báo cáo"));
    qBaocao.setObjectName(QStringLiteral("qBaocao"));
    qBaocao.setReadOnly(true);
    // Records with DV 3 are listed whatever the unit kind: a unit of kind 1 sees those with DV 1
    // and those with DV 3. The order of RID is the order of the list, separators included.
    qBaocao.setSql(QStringLiteral(
        "SELECT * FROM BAOCAO WHERE USED=1 AND PID=:PPID AND (DV=3 OR DV=:PDV) ORDER BY PID, RID"));
    auto* lay = new QVBoxLayout(this);
    pnlCapTion = new QLabel(this);
    pnlCapTion->setObjectName(QStringLiteral("pnlCapTion"));
    pnlCapTion->setAlignment(Qt::AlignCenter);
    QFont f = pnlCapTion->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    pnlCapTion->setFont(f);
    lay->addWidget(pnlCapTion);
    TreeBaocao = new QListWidget(this);
    TreeBaocao->setObjectName(QStringLiteral("TreeBaocao"));
    TreeBaocao->setWordWrap(true);
    TreeBaocao->setAlternatingRowColors(true);
    TreeBaocao->setMinimumWidth(700);
    TreeBaocao->setMinimumHeight(360);
    TreeBaocao->setItemDelegate(new SeparatorDelegate(TreeBaocao));
    // Enter and Escape reach eventFilter only from the list, the one widget it is installed on.
    TreeBaocao->installEventFilter(this);
    lay->addWidget(TreeBaocao, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Quay ra"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton* b : {cxButton1, cxButton2}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one that does not have the focus.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    lay->addLayout(bar);
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
    // Covers keys, clicks and setCurrentRow alike, since each of them ends in a change of the
    // current row.
    connect(TreeBaocao, &QListWidget::currentRowChanged, this, [this](int row) { skipSeparator(row); });
    connect(TreeBaocao, &QListWidget::itemDoubleClicked, this, [this] { cxButton1Click(); });
    vuk::forms::resetSharedFilters();
    ui::enterPressesFocusedButton();
}

TBAOCAOFORM::~TBAOCAOFORM() = default;

// Takes effect for dialogs already open too, because the runner is looked up at the moment a form
// is run. An empty runner brings back exec().
void TBAOCAOFORM::setFormRunner(FormRunner runner)
{
    formRunner() = std::move(runner);
}

// Can be called again for another group. On a database error it reports the error and returns
// false with the list already emptied, so no items of the former group remain pointing at a closed
// query.
bool TBAOCAOFORM::openGroup(qint64 ppid, const QString& caption)
{
    pnlCapTion->setText(caption);
    TreeBaocao->clear();
    // With no earlier row, the first selection counts as a move downwards in skipSeparator.
    lastRow_ = -1;
    qBaocao.close();
    qBaocao.setParam(QStringLiteral("PPID"), fb::Value(static_cast<long long>(ppid)));
    qBaocao.setParam(QStringLiteral("PDV"), fb::Value(int(VukDMDFORM->M_LOAI_DV)));
    try {
        qBaocao.open();
    } catch (const fb::Error& e) {
        VukDMDFORM->Cnn.reportError(e);
        return false;
    }
    // Column positions are looked up once for all records. RID and RNAME have to exist in BAOCAO,
    // as the result of findField is used directly.
    const int rid = qBaocao.findField(QStringLiteral("RID"))->index();
    const int name = qBaocao.findField(QStringLiteral("RNAME"))->index();
    for (int r = 0; r < qBaocao.recordCount(); ++r) {
        auto* item = new QListWidgetItem(qBaocao.valueAt(r, name).toString(), TreeBaocao);
        // The item carries the report number for the dispatch table and, under the next role, its
        // record index, through which cxButton1Click reads the other columns. Constructing the
        // item with the list as parent has already appended it.
        item->setData(Qt::UserRole, static_cast<qlonglong>(qBaocao.valueAt(r, rid).toInt64()));
        item->setData(Qt::UserRole + 1, r);
    }
    return true;
}

void TBAOCAOFORM::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TBAOCAOFORM::FormShow()
{
    TreeBaocao->setFocus();
    // A row that is already current is kept when the dialog is shown again. Selecting row 0 goes
    // through skipSeparator, so a list that begins with a line starts on row 1.
    if (TreeBaocao->count() > 0 && TreeBaocao->currentRow() < 0) TreeBaocao->setCurrentRow(0);
}

bool TBAOCAOFORM::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeBaocao && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the list moves the focus to the accept button and opens nothing yet.
            // Returning true keeps the key from the list and the dialog.
            cxButton1->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Called again from within itself through setCurrentRow, which is how several lines in a row are
// passed. Going from row 2 to a line at 3 gives step 1 and selects 4; coming up from 4 gives step
// -1 and selects 2.
void TBAOCAOFORM::skipSeparator(int row)
{
    if (row < 0 || !isSeparator(TreeBaocao->item(row)->text())) {
        lastRow_ = row;
        return;
    }
    // On past the line in the direction of travel (down when there is no earlier row).
    const int step = lastRow_ < 0 || row > lastRow_ ? 1 : -1;
    const int next = row + step;
    // Must be stored before setCurrentRow, because the nested call compares with it. With lines at
    // 3 and 4, the second call sees row 4 after 3 and keeps going down; with 2 still stored after
    // an upward move, the direction could turn round.
    lastRow_ = row;
    // When the line is the first or last row and there is nothing beyond it, the selection stays
    // on it.
    if (next >= 0 && next < TreeBaocao->count()) TreeBaocao->setCurrentRow(next);
}

void TBAOCAOFORM::cxButton1Click()
{
    QListWidgetItem* item = TreeBaocao->currentItem();
    if (!item) return;
    const qint64 rid = item->data(Qt::UserRole).toLongLong();
    const int row = item->data(Qt::UserRole + 1).toInt();
    TVukDMDFORM& dm = *VukDMDFORM;
    const reports::DispatchEntry e = reports::dispatchOf(rid, dm.M_LOAI_DV);
    // A number missing from the table or a class nobody registered ends the click without a
    // message, before any query is reopened.
    if (e.className.isEmpty() || !reports::isRegistered(e.className)) return;
    // Reads the chosen record by index, without moving the query's current position. A column that
    // BAOCAO does not have yields an empty string.
    auto column = [&](const char* name) {
        ds::Field* f = qBaocao.findField(QLatin1String(name));
        return f ? qBaocao.valueAt(row, f->index()).toString() : QString();
    };
    try {
        // Reopened before the form is created, so that its constructor already finds the list for
        // this kind and this unit.
        if (e.mauBcKind > 0) {
            dm.qDmMauBc.close();
            dm.qDmMauBc.setParam(QStringLiteral("PLOAI_BC"), fb::Value(e.mauBcKind));
            dm.qDmMauBc.setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(dm.M_LOAI_DV)));
            dm.qDmMauBc.open();
        }
        if (e.reopenMau) {
            dm.qDmMau.close();
            dm.qDmMau.open();
        }
        // The form is a child of the dialog but is deleted when this block ends, by return or by
        // exception, and so does not pile up under the catalogue with each report opened.
        std::unique_ptr<TBASERPForm> form(reports::createForm(e.className, this));
        if (!form) return;
        form->setWindowTitle(column("RNAME"));
        form->rId = static_cast<int>(rid);
        // For the rows marked N, 150220 to 150222, ReportTmp keeps whatever the form gave it.
        if (!e.noTemplate) form->ReportTmp = column("REPORTTMP").trimmed();
        const QString title = column("RTITLE");
        auto box = [&](const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); };
        // Boxes are found by object name; one that the form does not have is passed over without
        // an error.
        if (QLineEdit* b = e.txtTitle ? box("txtTitle") : nullptr) b->setText(title);
        if (QLineEdit* b = e.txtTitle1 ? box("txtTitle1") : nullptr) b->setText(title);
        if (QLineEdit* b = e.txtTitle2 ? box("txtTitle2") : nullptr) b->setText(column("RTITLE2"));
        if (e.rTitle) form->rTitle = title;
        if (e.reportTmp2) form->ReportTmp2 = column("REPORTTMP2").trimmed();
        // Values go in as strings and Qt converts them to the property's type, so "2" becomes 2 in
        // a qint16 member. The name must match a declared Q_PROPERTY: otherwise setProperty adds a
        // dynamic property of that name and the member keeps its old value.
        for (const auto& [name, value] : e.members)
            form->setProperty(name.toLatin1().constData(), value.startsWith(QLatin1Char('@'))
                                                               ? column(value.mid(1).toLatin1().constData())
                                                               : value);
        // The account goes in first, so that refreshObject runs with it in place, and the box is
        // locked last. Report 200040 locks the box without presetting an account.
        if (TFMS* frame = e.frame.isEmpty() ? nullptr : form->findChild<TFMS*>(e.frame)) {
            if (!e.account.isEmpty()) frame->txtTk->setText(e.account);
            if (e.refresh) frame->refreshObject();
            if (e.lockAccount) frame->txtTk->setEnabled(false);
        }
        if (e.showLoaiDg)
            if (QWidget* w = form->findChild<QWidget*>(QStringLiteral("chkLoai_Dg"))) w->show();
        // The runner gets a reference to a form that is deleted right after it returns, so it has
        // to finish with the form first and must not keep it.
        if (formRunner())
            formRunner()(*form);
        else
            form->exec();
    } catch (const fb::Error& err) {
        // Reaching a handler means the form has already been destroyed by unwinding. Database
        // errors go to the connection's own reporting, an fb::Abort ends the attempt without a
        // message, and other standard exceptions show their text in a box.
        dm.Cnn.reportError(err);
    } catch (const fb::Abort&) {
    } catch (const std::exception& err) {
        // The form is gone; the catalogue stays for the next choice.
        QzMessageBox(mbOK, QString::fromLocal8Bit(err.what()), mtError, {mbOK}, QStringLiteral("Chú ý"));
    }
}

void openReportCatalogue(QWidget* parent, qint64 ppid, const QString& caption)
{
    // The dialog's constructor takes its connection from VukDMDFORM, so without that object there
    // is nothing to open.
    if (!VukDMDFORM) return;
    TBAOCAOFORM f(parent);
    // openGroup has already reported the failure, so no empty dialog follows it. A group that
    // opens but holds no records is still shown.
    if (!f.openGroup(ppid, caption)) return;
    f.exec();
}
