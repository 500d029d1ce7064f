/*
 * Edits the payroll rows of one month, or of a retroactive run when lLoai is 2, one employee at a
 * time. Rows come from qBLUONG or qBTLINH2L through the driver DdrBLUONG into the memory table
 * mBLUONG, to which the boxes are bound; changes stay cached there until the save button writes
 * them. Leaving a box runs its exit check, which may open a picker or adjust other fields of the
 * row. The caller sets the month first, then calls openSheet, then shows the form.
 */
#include "payroll/BLUONGForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "controls/DBQZNavigator.h"
#include "controls/DbBrowser.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/EntryCodes.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "lookup/ValidMa.h"
#include "payroll/CodeGroups.h"
#include "payroll/PayrollLinesForm.h"
#include "payroll/TIMLUONGForm.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

using namespace vuk::payroll;
using vuk::dm;

namespace {

void message(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, kCaution);
}

// The value without outer blanks, so that padded codes compare equal to trimmed ones and a value
// made of blanks alone counts as empty.
QString text(const ds::Dataset& d, const QString& field)
{
    return d.field(field).asString().trimmed();
}

// The field labels of the sheet (the list shows them as column captions).
const std::pair<const char*, const char*> kLabels[] = {
    {"MSNV", "Mã cán bộ"},
    {"HO_TEN", "Họ tên"},
    {"CHUC_VU", "Chức vụ"},
    {"SO_CMND", "Số CMND"},
    {"MSTHUE", "Mã số thuế"},
    {"MA_NGACH", "Mã ngạch"},
    {"BC_HD", "Thuộc (1-Biên chế;2-Hợp đồng)"},
    {"MA_PB", "Thuộc PB"},
    {"TKATM", "T.khoản ATM"},
    {"TAI_NH", "Tại Ngân hàng"},
    {"HTLUONG", "Hình thức lương (1-Theo hệ số;2-Theo số tiền)"},
    {"HSLUONG", "Hệ số"},
    {"HSLUONG0", "HS lương cũ"},
    {"HSLPCTH", "HS lương tính PCT.hút"},
    {"HSLUONGBH", "HS đóng BH"},
    {"TIENCONG", "Số tiền"},
    {"TIENCONGBH", "Số tiền đóng BH"},
    {"HUONG", "% Hưởng lương tập sự"},
    {"HUONG_CTHT", "% Được hưởng khi đi học tập, công tác"},
    {"SNGTGC", "Số người giảm trừ gia cảnh"},
    {"SO_NN", "Số ngày nghỉ"},
    {"TLUONG_NN", "Số ngày nghỉ có trừ lương không (C/K)"},
    {"NGAYLVOD", "Số ngày làm việc khi nghỉ ốm"},
    {"NN_BHXH", "Số ngày nghỉ có phải đóng BHXH không (C/K)"},
    {"NN_BHYT", "Số ngày nghỉ có phải đóng BHYT không (C/K)"},
    {"NN_KPCD", "Số ngày nghỉ có phải đóng KPCĐ không (C/K)"},
    {"NN_BHTN", "Số ngày nghỉ có phải đóng BHTN không (C/K)"},
    {"TLBHXHCQ", "% BHXH cơ quan đóng"},
    {"TLBHXHCB", "% BHXH cán bộ đóng"},
    {"TLBHYTCQ", "% BHYT cơ quan đóng"},
    {"TLBHYTCB", "% BHYT cán bộ đóng"},
    {"TLKPCDCQ", "% KPCĐ cơ quan đóng"},
    {"TLKPCDCB", "% KPCĐ cán bộ đóng"},
    {"TLBHTNCQ", "% BHTN cơ quan đóng"},
    {"TLBHTNCB", "% BHTN cán bộ đóng"},
    {"MUC_BHXH", "Mục BHXH"},
    {"MUC_BHYT", "Mục BHYT"},
    {"MUC_KPCD", "Mục KPCĐ"},
    {"MUC_BHTN", "Mục BHTN"},
    {"TK_NO", "TK nợ"},
    {"TK_CO", "TK có"},
    {"MA_CLK", "Chương, loại, khoản"},
    {"MA_DV", "Mã đơn vị"},
    {"MA_CTMT", "Mã CTMT"},
    {"MA_NV", "Mã nguồn vốn"},
    {"LUONG", "Lương"},
    {"TONG_PC", "Tổng phụ cấp"},
    {"TONG_LUONG", "Tổng lương"},
    {"TONG_GTRU", "Tổng giảm trừ"},
    {"TONG_TNKHAC", "Tổng thu nhập khác"},
    {"TT_LDTG", "Tiền làm đêm, thêm giờ"},
    {"CON_LINH", "Còn lĩnh"},
    {"MA_NO1", "Chi tiết nợ 1"},
    {"MA_NO2", "Chi tiết nợ 2"},
    {"MA_NO3", "Chi tiết nợ 3"},
    {"MA_CO1", "Chi tiết có 1"},
    {"MA_CO2", "Chi tiết có 2"},
    {"MA_CO3", "Chi tiết có 3"},
    {"TBHXH_CQ", "BHXH cơ quan đóng"},
    {"TBHYT_CQ", "BHYT cơ quan đóng"},
    {"TKPCD_CQ", "KPCĐ cơ quan đóng"},
    {"TBHTN_CQ", "BHTN cơ quan đóng"},
    {"TBHXH_CB", "BHXH cán bộ đóng"},
    {"TBHYT_CB", "BHYT cán bộ đóng"},
    {"TKPCD_CB", "KPCĐ cán bộ đóng"},
    {"TBHTN_CB", "BHTN cán bộ đóng"},
    {"TLUONGTC", "Lương theo hệ số, số tiền"},
    {"TLHUONG", "Lương được hưởng"},
    {"TLUONGNN", "Trừ lương ngày nghỉ"},
    {"TIEN_TTHUE", "Thuế TNCN"},
    {"HTBHKPCD", "Có đóng BH, KPCĐ không (C/K)"},
    {"TDBH_KPCD", "Tiền lương đóng BH, KPCĐ"},
    {"HSLPTTH", "HS đã tính PCT.hút"},
    {"THANG_TL", "Tháng truy lĩnh"},
    {"NAM_TL", "Năm truy lĩnh"},
    {"MLTT_TL", "Mức lương tối thiểu truy lĩnh"},
};
// Keys, the month and the catalog groups the codes carry: the list leaves them out.
const char* const kListHidden[] = {"ID",         "NAM",        "THANG",      "NHOM_PB",    "NHOM_NH",
                                   "NHOM_MBHXH", "NHOM_MBHYT", "NHOM_MKPCD", "NHOM_MBHTN", "NHOM_NO1",
                                   "NHOM_NO2",   "NHOM_NO3",   "NHOM_CO1",   "NHOM_CO2",   "NHOM_CO3",
                                   "NHOM_CLK",   "NHOM_DV",    "NHOM_CTMT",  "NHOM_NV"};

// Decimal columns that are not money: setupFields gives them the coefficient format after the
// general one.
const char* const kCoefficients[] = {"HSLUONG", "HSLUONG0", "HSLPCTH", "HSLUONGBH", "HSLPTTH"};
const char* const kRates[] = {"TLBHXHCQ", "TLBHYTCQ", "TLKPCDCQ", "TLBHTNCQ", "TLBHXHCB",
                              "TLBHYTCB", "TLKPCDCB", "TLBHTNCB", "HUONG",    "HUONG_CTHT",
                              "SNGTGC",   "SO_NN",    "NGAYLVOD"};

}  // namespace

// Prepares both statements, the memory table and its events, then the widgets. No payroll row is
// read here; that waits for openSheet, once the caller has set the month.
TBLUONGForm::TBLUONGForm(QWidget* parent)
    : TbaseEditForm(parent), qBLUONG(dm().Cnn), qBTLINH2L(dm().Cnn), DdrBLUONG(&dm().Cnn), qTk(dm().Cnn)
{
    setObjectName(QStringLiteral("TBLUONGForm"));
    mBLUONG.setObjectName(QStringLiteral("mBLUONG"));
    qBLUONG.setObjectName(QStringLiteral("qBLUONG"));
    qBTLINH2L.setObjectName(QStringLiteral("qBTLINH2L"));
    // Both kinds of sheet get the same set of commands, each built for its own table, so openSheet
    // can switch between them by changing the provider alone.
    for (auto [q, s] : {std::pair{&qBLUONG, Sheet::Monthly}, std::pair{&qBTLINH2L, Sheet::Retroactive}}) {
        q->setSql(selectSql(s));
        q->setKeyFields(QStringLiteral("ID"));
        q->setUpdateSql(ds::UpdateSql::Insert, insertSql(s));
        q->setUpdateSql(ds::UpdateSql::Update, updateSql(s));
        q->setUpdateSql(ds::UpdateSql::Delete, deleteSql(s));
        // WITH LOCK makes Firebird lock the row as it is read; OLD_ID stands for the key the row
        // had before the edit.
        q->setUpdateSql(
            ds::UpdateSql::Lock,
            QStringLiteral("SELECT ID FROM %1 WHERE ID = :OLD_ID FOR UPDATE WITH LOCK").arg(sheetTable(s)));
        q->setUpdateSql(ds::UpdateSql::Refresh, refreshSql(s));
        q->setCachedUpdates(true);
    }
    // The table caches on its own: posting a row only stores it in memory, and the database sees
    // it when DBQZNavigator1BtnPost calls saveCached.
    mBLUONG.setDataDriver(&DdrBLUONG);
    mBLUONG.setCachedUpdates(true);
    mBLUONG.KeyField = QStringLiteral("ID");
    mBLUONG.Seq = QStringLiteral("G_ID");
    mBLUONG.afterInsert = [this](ds::Dataset&) { mBLUONGAfterInsert(); };
    mBLUONG.afterScroll = [this](ds::Dataset&) { mBLUONGAfterScroll(); };
    mBLUONG.beforePost = [this](ds::Dataset&) { mBLUONGBeforePost(); };
    // Tied to the opening because labels and formats are set on live fields; they are applied
    // again whenever the table is reopened, as after a search.
    mBLUONG.afterOpen = [this](ds::Dataset&) { setupFields(); };
    // An account list of its own, apart from the picker's qDmtk: locating an account here to learn
    // its detail groups does not move the catalog the picker works on.
    qTk.setSql(
        QStringLiteral("SELECT MA_HIEU, TEN_HIEU, NH_DT, NH_KM, NH_CTK, TRONG_BANG FROM DMTK WHERE NAM=:PNAM "
                       "ORDER BY MA_HIEU"));
    qTk.setReadOnly(true);

    LuDm = new TQzLookup(this);
    LuTk = new TQzLookup(this);
    DbBrowser1 = new TDbBrowser(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    // The order is fixed: FormCreate attaches checks, event filters and code entries to boxes that
    // buildLayout has to create first.
    buildLayout();
    setDsedit2(&mBLUONG);
    FormCreate();
}

// The splash shown after a save is taken down by a timer bound to this form. If the form is
// destroyed within those 500 ms the timer call is dropped, so the splash is hidden here.
TBLUONGForm::~TBLUONGForm()
{
    HideBusySplash();
}

// Only the value 2 selects the retroactive table; any other value of lLoai works on the monthly
// one.
Sheet TBLUONGForm::sheet() const
{
    return lLoai == 2 ? Sheet::Retroactive : Sheet::Monthly;
}

void TBLUONGForm::buildLayout()
{
    resize(1000, 640);
    auto* lay = new QVBoxLayout(clientArea());
    pnl3 = new QGroupBox(QStringLiteral("Cán bộ"), clientArea());
    pnl3->setObjectName(QStringLiteral("pnl3"));
    pnl4 = new QGroupBox(QStringLiteral("Lương, bảo hiểm và định khoản"), clientArea());
    pnl4->setObjectName(QStringLiteral("pnl4"));
    lay->addWidget(pnl3);
    lay->addWidget(pnl4, 1);
    RecordNum = new QLabel(clientArea());
    RecordNum->setObjectName(QStringLiteral("RecordNum"));
    RecordNum->setAlignment(Qt::AlignRight);
    lay->addWidget(RecordNum);

    // A cursor over one panel's grid: row and col point at the next free cell. The order of the
    // calls below therefore decides where each box lands, and Qt's default tab order follows the
    // order of creation as well.
    struct Grid {
        QWidget* panel;
        QGridLayout* g;
        int row = 0, col = 0;
    };
    Grid g3{pnl3, new QGridLayout(pnl3)};
    Grid g4{pnl4, new QGridLayout(pnl4)};
    // Boxes are direct children of their panel, so the panel can be enabled as a whole.
    auto label = [](Grid& g, const QString& caption) {
        auto* l = new QLabel(caption, g.panel);
        l->setWordWrap(true);
        // a long caption takes two lines: the row must be high enough for them
        if (caption.size() > 28) l->setMinimumHeight(2 * l->fontMetrics().height() + 4);
        return l;
    };
    // Creates a caption and a box side by side and, when named is given, a label after them for
    // the name of the code. It moves the cursor on and returns the box.
    auto box = [&](Grid& g, const char* name, const QString& caption, int width = 110,
                   QLabel** named = nullptr, int span = 1) {
        auto* e = new QLineEdit(g.panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(width);
        QLabel* l = label(g, caption);
        l->setBuddy(e);
        // Starts a new row when the cells would pass the sixth column. At col 4 a plain box needs
        // 6 and still fits, while txtTai_Nh with its name label needs 7 and wraps. The label
        // counts as one column whatever its span, so a wide one needs newRow before it or enough
        // room left.
        if (g.col + 2 + (named ? 1 : 0) > 6) {
            ++g.row;
            g.col = 0;
        }
        g.g->addWidget(l, g.row, g.col);
        g.g->addWidget(e, g.row, g.col + 1);
        g.col += 2;
        // The label's object name is the box's with its first three letters replaced: txtMa_Pb
        // gives lblMa_Pb, although the member that holds it is lblTen_Pb.
        if (named) {
            *named = new QLabel(g.panel);
            (*named)->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
            g.g->addWidget(*named, g.row, g.col, 1, span);
            g.col += span;
        }
        return e;
    };
    auto newRow = [](Grid& g) {
        ++g.row;
        g.col = 0;
    };
    using vuk::upperCase;
    const QString flags = QStringLiteral("CK"), kinds = QStringLiteral("12");

    txtMSNV = box(g3, "txtMSNV", QStringLiteral("Mã cán bộ"));
    upperCase(txtMSNV);
    txtHo_Ten = box(g3, "txtHo_Ten", QStringLiteral("Họ tên"), 320);
    txtChuc_Vu = box(g3, "txtChuc_Vu", QStringLiteral("Chức vụ"), 200);
    newRow(g3);
    txtSo_CmND = box(g3, "txtSo_CmND", QStringLiteral("Số CMND"));
    txtMa_Pb = box(g3, "txtMa_Pb", QStringLiteral("Thuộc PB"), 110, &lblTen_Pb, 2);
    upperCase(txtMa_Pb);
    newRow(g3);
    txtBC_HD = box(g3, "txtBC_HD", QStringLiteral("Thuộc (1-Biên chế;2-Hợp đồng)"), 40);
    upperCase(txtBC_HD, kinds);
    txtMa_Ngach = box(g3, "txtMa_Ngach", QStringLiteral("Mã ngạch"));
    upperCase(txtMa_Ngach);
    txtMSTHUE = box(g3, "txtMSTHUE", QStringLiteral("Mã số thuế"));
    newRow(g3);
    txtSNGTGC = box(g3, "txtSNGTGC", QStringLiteral("Số người giảm trừ gia cảnh"), 60);
    txtTKATM = box(g3, "txtTKATM", QStringLiteral("T.khoản ATM"));
    txtTai_Nh = box(g3, "txtTai_Nh", QStringLiteral("Tại Ngân hàng"), 110, &lblTen_Nh);
    upperCase(txtTai_Nh);

    txtHTLUONG = box(g4, "txtHTLUONG", QStringLiteral("Hình thức lương (1-Theo hệ số;2-Theo số tiền)"), 40);
    upperCase(txtHTLUONG, kinds);
    txtHSLUONG = box(g4, "txtHSLUONG", QStringLiteral("Hệ số"));
    txtHSLUONG0 = box(g4, "txtHSLUONG0", QStringLiteral("HS lương cũ"));
    newRow(g4);
    txtHSLPCTH = box(g4, "txtHSLPCTH", QStringLiteral("HS lương tính PCT.hút"));
    txtHSLUONGBH = box(g4, "txtHSLUONGBH", QStringLiteral("HS đóng BH"));
    txtTIENCONG = box(g4, "txtTIENCONG", QStringLiteral("Số tiền"));
    newRow(g4);
    txtTIENCONGBH = box(g4, "txtTIENCONGBH", QStringLiteral("Số tiền đóng BH"));
    txtHUONG = box(g4, "txtHUONG", QStringLiteral("% Hưởng lương tập sự"), 60);
    txtHUONG_CTHT = box(g4, "txtHUONG_CTHT", QStringLiteral("% Được hưởng khi đi học tập, công tác"), 60);
    newRow(g4);
    txtSO_NN = box(g4, "txtSO_NN", QStringLiteral("Số ngày nghỉ"), 60);
    txtTLUONG_NN = box(g4, "txtTLUONG_NN", QStringLiteral("Số ngày nghỉ có trừ lương không (C/K)"), 40);
    txtNGAYLVOD = box(g4, "txtNGAYLVOD", QStringLiteral("Số ngày làm việc khi nghỉ ốm"), 60);
    newRow(g4);
    txtNN_BHXH = box(g4, "txtNN_BHXH", QStringLiteral("Số ngày nghỉ có phải đóng BHXH không (C/K)"), 40);
    txtNN_BHYT = box(g4, "txtNN_BHYT", QStringLiteral("Số ngày nghỉ có phải đóng BHYT không (C/K)"), 40);
    txtNN_KPCD = box(g4, "txtNN_KPCD", QStringLiteral("Số ngày nghỉ có phải đóng KPCĐ không (C/K)"), 40);
    newRow(g4);
    txtNN_BHTN = box(g4, "txtNN_BHTN", QStringLiteral("Số ngày nghỉ có phải đóng BHTN không (C/K)"), 40);
    for (QLineEdit* e : {txtTLUONG_NN, txtNN_BHXH, txtNN_BHYT, txtNN_KPCD, txtNN_BHTN}) upperCase(e, flags);
    newRow(g4);
    txtTLBHXHCQ = box(g4, "txtTLBHXHCQ", QStringLiteral("% BHXH cơ quan đóng"), 60);
    txtTLBHYTCQ = box(g4, "txtTLBHYTCQ", QStringLiteral("% BHYT cơ quan đóng"), 60);
    txtTLKPCDCQ = box(g4, "txtTLKPCDCQ", QStringLiteral("% KPCĐ cơ quan đóng"), 60);
    newRow(g4);
    txtTLBHTNCQ = box(g4, "txtTLBHTNCQ", QStringLiteral("% BHTN cơ quan đóng"), 60);
    txtTLBHXHCB = box(g4, "txtTLBHXHCB", QStringLiteral("% BHXH cán bộ đóng"), 60);
    txtTLBHYTCB = box(g4, "txtTLBHYTCB", QStringLiteral("% BHYT cán bộ đóng"), 60);
    newRow(g4);
    txtTLKPCDCB = box(g4, "txtTLKPCDCB", QStringLiteral("% KPCĐ cán bộ đóng"), 60);
    txtTLBHTNCB = box(g4, "txtTLBHTNCB", QStringLiteral("% BHTN cán bộ đóng"), 60);
    // This limit outlasts the binding to the fields, since bindBoxes keeps the smaller of the two
    // lengths.
    for (QLineEdit* e : {txtTLBHXHCQ, txtTLBHYTCQ, txtTLKPCDCQ, txtTLBHTNCQ, txtTLBHXHCB, txtTLBHYTCB,
                         txtTLKPCDCB, txtTLBHTNCB})
        e->setMaxLength(4);
    newRow(g4);
    txtMa_Clk = box(g4, "txtMa_Clk", QStringLiteral("Chương, loại, khoản"), 110, &lblTen_Clk, 3);
    newRow(g4);
    txtMa_Dv = box(g4, "txtMa_Dv", QStringLiteral("Mã đơn vị"), 110, &lblTen_Dv, 3);
    newRow(g4);
    txtMa_Ctmt = box(g4, "txtMa_Ctmt", QStringLiteral("Mã CTMT"), 110, &lblTen_Ctmt, 3);
    newRow(g4);
    // A detail line takes a whole row and has no fixed caption. refreshRowDisplay puts the group's
    // short name into rg and the code's name into ten, and hides all three widgets while the
    // account does not carry that detail.
    auto detailRow = [&](const char* name, QLabel*& rg, QLabel*& ten) {
        auto* e = new QLineEdit(g4.panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        upperCase(e);
        rg = new QLabel(g4.panel);
        ten = new QLabel(g4.panel);
        g4.g->addWidget(rg, g4.row, 0);
        g4.g->addWidget(e, g4.row, 1);
        g4.g->addWidget(ten, g4.row, 2, 1, 4);
        newRow(g4);
        return e;
    };
    txtTk_No = box(g4, "txtTk_No", QStringLiteral("TK nợ"), 110, &lblTen_Tk_No, 3);
    newRow(g4);
    txtMa_No1 = detailRow("txtMa_No1", lblRgNo[0], lblTenNo[0]);
    txtMa_No2 = detailRow("txtMa_No2", lblRgNo[1], lblTenNo[1]);
    txtMa_No3 = detailRow("txtMa_No3", lblRgNo[2], lblTenNo[2]);
    txtTk_Co = box(g4, "txtTk_Co", QStringLiteral("TK có"), 110, &lblTen_Tk_Co, 3);
    newRow(g4);
    txtMa_Co1 = detailRow("txtMa_Co1", lblRgCo[0], lblTenCo[0]);
    txtMa_Co2 = detailRow("txtMa_Co2", lblRgCo[1], lblTenCo[1]);
    txtMa_Co3 = detailRow("txtMa_Co3", lblRgCo[2], lblTenCo[2]);
    txtMUC_BHXH = box(g4, "txtMUC_BHXH", QStringLiteral("Mục BHXH"), 80);
    txtMUC_BHYT = box(g4, "txtMUC_BHYT", QStringLiteral("Mục BHYT"), 80);
    txtMUC_KPCD = box(g4, "txtMUC_KPCD", QStringLiteral("Mục KPCĐ"), 80);
    newRow(g4);
    txtMUC_BHTN = box(g4, "txtMUC_BHTN", QStringLiteral("Mục BHTN"), 80);
    for (QLineEdit* e : {txtMa_Clk, txtMa_Dv, txtMa_Ctmt, txtTk_No, txtTk_Co, txtMUC_BHXH, txtMUC_BHYT,
                         txtMUC_KPCD, txtMUC_BHTN})
        upperCase(e);
    txtTk_No->setMaxLength(8);
    txtTk_Co->setMaxLength(8);
    // Boxes without a validator by now are aligned to the right, txtHTLUONG excepted. Whatever
    // gives a box its validator has to run above this loop.
    for (QLineEdit* e : pnl4->findChildren<QLineEdit*>())
        if (e != txtHTLUONG && !e->validator()) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // exits
    checks_->add(txtMSNV, [this] { return txtMSNVExit(); });
    checks_->add(txtHTLUONG, [this] { return txtHTLUONGExit(); });
    checks_->add(txtHSLUONG, [this] { return txtHSLUONGExit(); });
    checks_->add(txtTIENCONG, [this] { return txtTIENCONGExit(); });
    checks_->add(txtSO_NN, [this] { return txtSO_NNExit(); });
    checks_->add(txtTk_No, [this] { return txtTk_NoExit(); });
    checks_->add(txtTk_Co, [this] { return txtTk_CoExit(); });
    // Side 0 is the debit account and side 1 the credit account; both are captured by value
    // because the loop variables are gone when the check runs.
    for (int side = 0; side < 2; ++side)
        for (int pos = 1; pos <= 3; ++pos)
            checks_->add(detailBox(side, pos), [this, side, pos] { return detailExit(side, pos); });
}

// Sets up what does not depend on the month: catalogs, pickers, payroll parameters, exit checks
// and navigator events. It runs from the constructor, before any payroll row is read, so nothing
// here may count on mBLUONG being open.
void TBLUONGForm::FormCreate()
{
    TVukDMDFORM& d = dm();
    // The form starts as the monthly sheet; a caller that wants the retroactive run sets lLoai to
    // 2 after construction and before openSheet.
    lLoai = 1;
    // opened where they are not, not RefreshPickerCatalogs: the pay sheet sets the code list's filter
    // for each box itself, and takes no voucher type
    for (ds::Query* q :
         {&d.qDmct, &d.qDmtte, &d.qDmnh0, &d.qDm0, &d.qDmtk, &d.qDmnh, &d.qDmdttt, &d.qDmFull, &d.Qkbnkp})
        if (!q->isActive()) q->open();
    LuTk->setLookupDataSet(&d.qDmtk);
    LuTk->LookupType = 0;
    LuTk->KeyField = LuTk->SearchField = QStringLiteral("MA_HIEU");
    LuTk->LUFilterSql = QStringLiteral("LOAI_TK='C'");
    // LuDm serves the code boxes as well as the detail boxes, so the filter set here is only a
    // start: codeExit and detailExit set the group, the filter and the query parameters afresh
    // before each use.
    LuDm->setLookupDataSet(&d.qDm);
    LuDm->LuLuDataSet = &d.qDm0;
    LuDm->LookupType = 1;
    LuDm->setFindMode(fmAnyPos);
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
    // Nothing can be typed until the insert or edit button enables the panels.
    setPanelsEnabled(false);
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(false);

    // Read once for the life of the form. The groups are copied into members because codeExit
    // renews some of them from the system variables and the entries of codeBoxes_ point at those
    // members.
    params_ = PayrollParams::read(d);
    LNhom_dv = params_.nhomDv;
    lNhom_Clk = params_.nhomClk;
    lNhom_CTMT = params_.nhomCtmt;
    lNhom_Pb = params_.nhomPb;
    lDKLuong = params_.dkLuong;
    lCLK_DV = params_.clkDv;
    lNHom_MucC = params_.nhomMucC;
    lNhom_ATM = params_.nhomAtm;
    MLTT = params_.mltt;
    // A refused parameter is reported, but the form still opens and works with the value that
    // PayrollParams::read returned.
    if (!params_.mlttRefused.isEmpty())
        message(ui::invalidValueMessage(params_.mlttRefused, QStringLiteral("Mức lương tối thiểu")));
    M_NGAYLVOD = params_.ngayLvOd;
    if (!params_.ngayLvOdRefusal.isEmpty()) message(params_.ngayLvOdRefusal);
    qTk.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    qTk.open();
    // Both statements get the working year here and the month in openSheet. A search replaces the
    // statement text and therefore sets the year again.
    for (ds::Query* q : {&qBLUONG, &qBTLINH2L}) q->setParam(QStringLiteral("PNAM"), fb::Value(int(d.M_Nam)));

    // One entry for each box handled by codeExit: the box, its code column and group column, the
    // member holding the group, the system variable to renew it from (or null), two texts for
    // positionCodeGroup, the picker's caption, whether a blank box is checked too, and the name
    // label.
    codeBoxes_ = {
        {txtMa_Clk, QStringLiteral("MA_CLK"), QStringLiteral("NHOM_CLK"), &TBLUONGForm::lNhom_Clk, "NHOM_CLK",
         QStringLiteral("Khai báo nhóm chương, loại, khoản trong tham số hệ thống sai"),
         QStringLiteral("CLK"), QStringLiteral("Chọn chương, loại, khoản cần nhập"), true, lblTen_Clk},
        {txtMa_Dv, QStringLiteral("MA_DV"), QStringLiteral("NHOM_DV"), &TBLUONGForm::LNhom_dv, "NHOM_DV",
         QStringLiteral("Khai báo nhóm đơn vị trong tham số hệ thống sai"), QStringLiteral("đơn vị"),
         QStringLiteral("Chọn đơn vị cần nhập"), false, lblTen_Dv},
        {txtMa_Ctmt, QStringLiteral("MA_CTMT"), QStringLiteral("NHOM_CTMT"), &TBLUONGForm::lNhom_CTMT,
         "NHOM_CTMT", QStringLiteral("Khai báo nhóm chương trình mục tiêu trong tham số hệ thống sai"),
         QStringLiteral("chương trình mục tiêu"), QStringLiteral("Chọn chương trình mục tiêu cần nhập"),
         false, lblTen_Ctmt},
        {txtMa_Pb, QStringLiteral("MA_PB"), QStringLiteral("NHOM_PB"), &TBLUONGForm::lNhom_Pb, nullptr,
         QStringLiteral("Khai báo nhóm phòng ban trong tham số hệ thống sai"), QStringLiteral("phòng ban"),
         QStringLiteral("Chọn phòng ban"), true, lblTen_Pb},
        {txtTai_Nh, QStringLiteral("TAI_NH"), QStringLiteral("NHOM_NH"), &TBLUONGForm::lNhom_ATM, nullptr,
         QStringLiteral("Khai báo nhóm ngân hàng đăng ký tài khoản ATM trong tham số hệ thống sai"),
         QStringLiteral("ngân hàng đăng ký tài khoản ATM"), QStringLiteral("Chọn ngân hàng"), false,
         lblTen_Nh},
    };
    // The four expense item boxes differ only by a suffix: BHXH gives the columns MUC_BHXH and
    // NHOM_MBHXH. They share the group in lNHom_MucC and have no name label.
    const std::pair<QLineEdit*, const char*> items[] = {
        {txtMUC_BHXH, "BHXH"}, {txtMUC_BHYT, "BHYT"}, {txtMUC_KPCD, "KPCD"}, {txtMUC_BHTN, "BHTN"}};
    for (const auto& [boxPtr, kind] : items)
        codeBoxes_.push_back(
            {boxPtr, QStringLiteral("MUC_") + QLatin1String(kind),
             QStringLiteral("NHOM_M") + QLatin1String(kind), &TBLUONGForm::lNHom_MucC, nullptr,
             QStringLiteral("Khai báo nhóm mục chi của MLNS trong tham số hệ thống sai"),
             QStringLiteral("mục chi của MLNS"), QStringLiteral("Chọn mục cần nhập"), true, nullptr});
    // The checks keep pointers to the entries of codeBoxes_. The list has to be complete before
    // this loop and must not change afterwards, since adding an entry may move the others and
    // leave the pointers dangling.
    for (const CodeBox& c : codeBoxes_) {
        const CodeBox* cp = &c;
        checks_->add(c.box, [this, cp] { return codeExit(*cp); });
    }
    // Puts the boxes of both panels under eventFilter, which turns F5 into a forced run of the
    // box's check.
    for (QLineEdit* e : pnl3->findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (QLineEdit* e : pnl4->findChildren<QLineEdit*>()) e->installEventFilter(this);

    DBQZNavigator1->setVisibleButtons({nbPhuCap, nbGiamTru, nbTNKhac, nbFirst, nbPrior, nbNext, nbLast,
                                       nbInsert, nbEdit, nbDelete, nbPost, nbList, nbSearch, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    DBQZNavigator1->OnBtnClose = [this](TDBQZNavigator&) { DBQZNavigator1BtnClose(); };
    DBQZNavigator1->OnBtnList = [this](TDBQZNavigator&) { DBQZNavigator1BtnList(); };
    DBQZNavigator1->OnBtnSearch = [this](TDBQZNavigator&) { DBQZNavigator1BtnSearch(); };
    DBQZNavigator1->OnBtnPhuCap = [this](TDBQZNavigator&) { DBQZNavigator1BtnPhuCap(); };
    DBQZNavigator1->OnBtnGiamTru = [this](TDBQZNavigator&) { DBQZNavigator1BtnGiamTru(); };
    DBQZNavigator1->OnBtnTNKhac = [this](TDBQZNavigator&) { DBQZNavigator1BtnTNKhac(); };
    DBQZNavigator1->OnDataCancel = [this](TDBQZNavigator&) { DBQZNavigator1DataCancel(); };
}

// Opens or reopens the table on the statement of the current kind. lLoai and lThang must be set,
// and for a retroactive run lThang_Tl and lNam_Tl too. It asks nothing about unsaved changes, so a
// caller that may have some settles them first.
void TBLUONGForm::openSheet()
{
    ds::Query& q = lLoai == 2 ? qBTLINH2L : qBLUONG;
    q.setParam(QStringLiteral("PTHANG"), fb::Value(lThang));
    if (lLoai == 2) {
        q.setParam(QStringLiteral("PTHANG_TL"), fb::Value(lThang_Tl));
        q.setParam(QStringLiteral("PNAM_TL"), fb::Value(lNam_Tl));
    }
    if (mBLUONG.isActive()) mBLUONG.close();
    // The rows and the write commands must come from the same query: both are switched together,
    // before the table opens, or changes of one kind of sheet would be written with the commands
    // of the other.
    DdrBLUONG.Database = &dm().Cnn;
    DdrBLUONG.ProviderDataSet = &q;
    DdrBLUONG.AssignCommands(q);
    mBLUONG.open();
    // The boxes are bound after the first opening, when the fields exist; bound_ keeps a later
    // opening from binding them a second time.
    if (!bound_) bindBoxes();
    refreshRowDisplay();
}

// Gives the fields of the table just opened their labels, visibility and formats. Names are
// searched with findField, so a column that the current table does not have is simply skipped.
void TBLUONGForm::setupFields()
{
    for (const auto& [name, label] : kLabels)
        if (ds::Field* f = mBLUONG.findField(QString::fromLatin1(name)))
            f->setLabel(QString::fromUtf8(label));
    for (const char* n : kListHidden)
        if (ds::Field* f = mBLUONG.findField(QString::fromLatin1(n))) f->setVisible(false);
    // Every decimal gets the money format first. The two loops below overwrite it for coefficients
    // and rates, so this one has to stay ahead of them.
    for (const auto& f : mBLUONG.fields()) {
        if (f->type() != fb::FieldType::Decimal) continue;
        f->setDisplayFormat(ui::kMoneyFormat);
    }
    for (const char* n : kCoefficients)
        if (ds::Field* f = mBLUONG.findField(QString::fromLatin1(n)))
            f->setDisplayFormat(ui::kCoefficientFormat);
    for (const char* n : kRates)
        if (ds::Field* f = mBLUONG.findField(QString::fromLatin1(n)))
            f->setDisplayFormat(QStringLiteral(",0.##"));
    for (const QString& c : computedColumns())
        if (ds::Field* f = mBLUONG.findField(c)) f->setReadOnly(true);
    // the key comes from G_ID as the row is appended
    if (ds::Field* id = mBLUONG.findField(QStringLiteral("ID"))) id->setRequired(false);
}

void TBLUONGForm::bindBoxes()
{
    bound_ = true;
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtMSNV, "MSNV"},           {txtHo_Ten, "HO_TEN"},         {txtChuc_Vu, "CHUC_VU"},
        {txtSo_CmND, "SO_CMND"},     {txtMa_Pb, "MA_PB"},           {txtBC_HD, "BC_HD"},
        {txtMa_Ngach, "MA_NGACH"},   {txtMSTHUE, "MSTHUE"},         {txtSNGTGC, "SNGTGC"},
        {txtTKATM, "TKATM"},         {txtTai_Nh, "TAI_NH"},         {txtHTLUONG, "HTLUONG"},
        {txtHSLUONG, "HSLUONG"},     {txtHSLUONG0, "HSLUONG0"},     {txtHSLPCTH, "HSLPCTH"},
        {txtHSLUONGBH, "HSLUONGBH"}, {txtTIENCONG, "TIENCONG"},     {txtTIENCONGBH, "TIENCONGBH"},
        {txtHUONG, "HUONG"},         {txtHUONG_CTHT, "HUONG_CTHT"}, {txtSO_NN, "SO_NN"},
        {txtTLUONG_NN, "TLUONG_NN"}, {txtNGAYLVOD, "NGAYLVOD"},     {txtNN_BHXH, "NN_BHXH"},
        {txtNN_BHYT, "NN_BHYT"},     {txtNN_KPCD, "NN_KPCD"},       {txtNN_BHTN, "NN_BHTN"},
        {txtTLBHXHCQ, "TLBHXHCQ"},   {txtTLBHXHCB, "TLBHXHCB"},     {txtTLBHYTCQ, "TLBHYTCQ"},
        {txtTLBHYTCB, "TLBHYTCB"},   {txtTLKPCDCQ, "TLKPCDCQ"},     {txtTLKPCDCB, "TLKPCDCB"},
        {txtTLBHTNCQ, "TLBHTNCQ"},   {txtTLBHTNCB, "TLBHTNCB"},     {txtMa_Clk, "MA_CLK"},
        {txtMa_Dv, "MA_DV"},         {txtMa_Ctmt, "MA_CTMT"},       {txtTk_No, "TK_NO"},
        {txtTk_Co, "TK_CO"},         {txtMa_No1, "MA_NO1"},         {txtMa_No2, "MA_NO2"},
        {txtMa_No3, "MA_NO3"},       {txtMa_Co1, "MA_CO1"},         {txtMa_Co2, "MA_CO2"},
        {txtMa_Co3, "MA_CO3"},       {txtMUC_BHXH, "MUC_BHXH"},     {txtMUC_BHYT, "MUC_BHYT"},
        {txtMUC_KPCD, "MUC_KPCD"},   {txtMUC_BHTN, "MUC_BHTN"},
    };
    // Binds each box to its column and sends the binding's errors to the form's own message box.
    for (const auto& [box, field] : fields) {
        const int max = box->maxLength();
        ui::FieldBinding* b = ui::bindField(box, mBLUONG, QString::fromLatin1(field));
        // 32767 is QLineEdit's default, so a box still at that value has no limit of its own and
        // takes the binding's. Otherwise the smaller limit wins: a box limited to 4 on a column of
        // 10 characters stays at 4.
        if (max < 32767) box->setMaxLength(qMin(max, box->maxLength()));
        b->onError = [](const QString& m) { message(m); };
    }
}

// --- display ---

AccountDetails TBLUONGForm::accountDetails(const QString& account)
{
    // The result stays unknown, with no groups filled in, for a blank account, a closed list or an
    // account that this year's list does not hold.
    AccountDetails a;
    const QString tk = account.trimmed();
    if (tk.isEmpty() || !qTk.isActive()) return a;
    // A hit leaves qTk standing on the account. refreshRowDisplay reads the account's name from
    // there right after the call, so nothing may move qTk in between.
    if (!qTk.locate(QStringList{QStringLiteral("MA_HIEU")}, {fb::Value(tk)})) return a;
    a.known = true;
    a.groups = {text(qTk, QStringLiteral("NH_DT")), text(qTk, QStringLiteral("NH_KM")),
                text(qTk, QStringLiteral("NH_CTK"))};
    a.trongBang = qTk.field(QStringLiteral("TRONG_BANG")).asInt();
    return a;
}

QString TBLUONGForm::groupShortName(const QString& group)
{
    return dm()
        .qDmnh0
        .lookup(QStringList{QStringLiteral("STT_NH")}, {fb::Value(group.trimmed())}, QStringLiteral("TEN_RG"))
        .toString()
        .trimmed();
}

QString TBLUONGForm::codeName(const QString& group, const QString& code)
{
    return dm().CodeName(group, code).toString();
}

// side is 0 for debit and 1 for credit; position runs from 1 to 3 as in the column names. Neither
// is checked, so a value outside these ranges reads past the array.
QLineEdit* TBLUONGForm::detailBox(int side, int position) const
{
    QLineEdit* const boxes[2][3] = {{txtMa_No1, txtMa_No2, txtMa_No3}, {txtMa_Co1, txtMa_Co2, txtMa_Co3}};
    return boxes[side][position - 1];
}

// Redraws what is not bound to a field: the record counter, the names beside the codes and the
// detail lines that show. It changes no field of the row, so it can be called after each step and
// on every scroll.
void TBLUONGForm::refreshRowDisplay()
{
    const bool rows = mBLUONG.isActive() && !mBLUONG.isEmpty();
    RecordNum->setText(rows ? QStringLiteral("%1/%2").arg(mBLUONG.recNo()).arg(mBLUONG.recordCount())
                            : QStringLiteral("0/0"));
    // Without a row every value reads as blank, which keeps the code below from touching the
    // fields of an empty or closed table.
    auto value = [&](const QString& f) { return rows ? text(mBLUONG, f) : QString(); };
    for (int side = 0; side < 2; ++side) {
        const QString prefix = side == 0 ? QStringLiteral("NO") : QStringLiteral("CO");
        const QString tk = value(QStringLiteral("TK_") + prefix);
        const AccountDetails acc = accountDetails(tk);
        (side == 0 ? lblTen_Tk_No : lblTen_Tk_Co)
            ->setText(acc.known ? qTk.field(QStringLiteral("TEN_HIEU")).asString() : QString());
        for (int pos = 1; pos <= 3; ++pos) {
            // The second debit detail stays hidden whatever the account carries; accountExit
            // leaves it out of its focus order too.
            const bool shown = acc.carries(pos) && !(side == 0 && pos == 2);
            QLabel* rg = side == 0 ? lblRgNo[pos - 1] : lblRgCo[pos - 1];
            QLabel* ten = side == 0 ? lblTenNo[pos - 1] : lblTenCo[pos - 1];
            QLineEdit* box = detailBox(side, pos);
            for (QWidget* w : std::initializer_list<QWidget*>{rg, ten, box}) w->setVisible(shown);
            if (!shown) continue;
            const QString group = acc.groups[pos - 1];
            rg->setText(groupShortName(group));
            // The column name is put together from side and position: credit and 3 give MA_CO3.
            ten->setText(codeName(group, value(QStringLiteral("MA_%1%2").arg(prefix).arg(pos))));
        }
    }
    for (const CodeBox& c : codeBoxes_) {
        if (!c.name) continue;
        // The group stored with the row wins over the current parameter, so an older row keeps its
        // right name after the parameter has changed. Only a row without a stored group falls back
        // on the member.
        const QString group =
            rows && !text(mBLUONG, c.groupField).isEmpty() ? text(mBLUONG, c.groupField) : this->*c.group;
        c.name->setText(rows ? codeName(group, text(mBLUONG, c.field)) : QString());
    }
}

// Enabling a panel turns on all of its boxes, including those that do not fit the row's pay type;
// applyLocks then switches these off again.
void TBLUONGForm::setPanelsEnabled(bool on)
{
    EnablePanelControls(pnl3, {}, on);
    EnablePanelControls(pnl4, {}, on);
    if (on) applyLocks();
}

// Pay by coefficient opens the three coefficient boxes and closes the two amount boxes, pay by
// amount the reverse; the six boxes about days off open only when the row has some. It enables as
// well as disables, so call it only while the row is open for typing.
void TBLUONGForm::applyLocks()
{
    if (!mBLUONG.isActive() || mBLUONG.isEmpty()) return;
    const bool coefficient = isCoefficientPay(mBLUONG);
    for (QLineEdit* e : {txtHSLUONG, txtHSLUONG0, txtHSLUONGBH}) e->setEnabled(coefficient);
    for (QLineEdit* e : {txtTIENCONG, txtTIENCONGBH}) e->setEnabled(!coefficient);
    const bool off = hasDaysOff(mBLUONG);
    for (QLineEdit* e : {txtTLUONG_NN, txtNN_BHXH, txtNN_BHYT, txtNN_KPCD, txtNN_BHTN, txtNGAYLVOD})
        e->setEnabled(off);
}

void TBLUONGForm::FormShow()
{
    setPanelsEnabled(mBLUONG.isEditing());
    refreshRowDisplay();
}

// A row in edit counts as a change even if nothing was typed yet; pendingCount adds the rows that
// were posted to memory but not written to the database.
bool TBLUONGForm::hasPendingChanges() const
{
    return mBLUONG.isActive() && (mBLUONG.isEditing() || mBLUONG.pendingCount() > 0);
}

void TBLUONGForm::moveFocusLater(QWidget* w)
{
    // after the move under way, which the leave itself started
    QMetaObject::invokeMethod(
        this,
        [this, w] {
            // The second call is queued only when the first one runs, so it lands behind a focus
            // move that was queued in the meantime. With a single queued call that move could come
            // later and take the focus away from w again.
            QMetaObject::invokeMethod(
                this, [w] { w->setFocus(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// --- navigator ---

void TBLUONGForm::DBQZNavigator1BtnInsert()
{
    setPanelsEnabled(true);
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(true);
    mBLUONG.append();
    // Appending fires mBLUONGAfterInsert, which fills in the defaults. These decide which boxes
    // are open, so the locks set when the panels were enabled are worked out again for the new
    // row.
    applyLocks();
    refreshRowDisplay();
    txtMSNV->setFocus();
}

void TBLUONGForm::DBQZNavigator1BtnEdit()
{
    if (mBLUONG.isEmpty()) return;
    setPanelsEnabled(true);
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(true);
    refreshRowDisplay();
    // An edit already under way goes on, so pressing the button twice does not start it again.
    if (!mBLUONG.isEditing()) mBLUONG.edit();
    txtMSNV->setFocus();
}

void TBLUONGForm::DBQZNavigator1BtnDelete()
{
    if (mBLUONG.isEmpty()) return;
    if (!QzConfirmDelete(QStringLiteral("Có chắc chắn xóa không"))) return;
    // The removal is cached like any other change and reaches the database with the next save,
    // which is why DBQZNavigator1BtnPost also works when no row is in edit.
    mBLUONG.remove();
    setPanelsEnabled(false);
    refreshRowDisplay();
}

bool TBLUONGForm::refuse(const QString& text, QWidget* box)
{
    return vuk::refuse(text, box);
}

// Checks the row in edit and stops at the first failure, with a message and the box concerned. The
// person's fields come first, then the amount the pay type needs, then the posting codes. It can
// clear fields at its end, so the row must be in edit mode.
bool TBLUONGForm::saveChecks()
{
    ds::Dataset& r = mBLUONG;
    auto blank = [&](const char* f) { return text(r, QString::fromLatin1(f)).isEmpty(); };
    if (blank("MSNV")) return refuse(QStringLiteral("Chưa vào mã cán bộ"), txtMSNV);
    if (blank("HO_TEN")) return refuse(QStringLiteral("Chưa vào tên cán bộ"), txtHo_Ten);
    if (blank("MA_PB")) return refuse(QStringLiteral("Chưa vào thuộc phòng ban"), txtMa_Pb);
    // Type 1 needs a coefficient and type 2 an amount: a row of type 2 with TIENCONG 0 is refused,
    // while the same zero in a row of type 1 is not looked at.
    const QString kind = text(r, QStringLiteral("HTLUONG"));
    if (kind == QLatin1String("1") && r.field(QStringLiteral("HSLUONG")).asDecimal().isZero())
        return refuse(QStringLiteral("Chưa vào hệ số lương"), txtHSLUONG);
    if (kind == QLatin1String("2") && r.field(QStringLiteral("TIENCONG")).asDecimal().isZero())
        return refuse(QStringLiteral("Chưa vào tiền công"), txtTIENCONG);
    // the pay entry's accounts and details are asked only where the pay is posted
    const bool entry = lDKLuong == QLatin1String("C");
    // The row is copied into the common form that checkEntryCodes works on. When lDKLuong is not
    // "C" the accounts are neither asked for nor looked up, and no detail is asked for either.
    vuk::EntryCodes row;
    row.clk = {text(r, QStringLiteral("MA_CLK")), lNhom_Clk};
    row.dv = {text(r, QStringLiteral("MA_DV")), LNhom_dv};
    row.ctmt = {text(r, QStringLiteral("MA_CTMT")), lNhom_CTMT};
    // This sheet has no box for these two, as the two nulls at the end of the box list below show,
    // so they are left out of the check.
    row.nv.asked = row.tte.asked = false;
    row.tkNo = {text(r, QStringLiteral("TK_NO")), QString(), QString(), entry};
    row.tkCo = {text(r, QStringLiteral("TK_CO")), QString(), QString(), entry};
    const AccountDetails no = entry ? accountDetails(row.tkNo.code) : AccountDetails{};
    const AccountDetails co = entry ? accountDetails(row.tkCo.code) : AccountDetails{};
    row.sheetNo = no.trongBang;
    row.sheetCo = co.trongBang;
    for (int side = 0; side < 2; ++side) {
        const AccountDetails& acc = side == 0 ? no : co;
        vuk::EntryCode* details = side == 0 ? row.no : row.co;
        for (int pos = 1; pos <= 3; ++pos) {
            const QString field =
                QStringLiteral("MA_%1%2").arg(side == 0 ? QLatin1String("NO") : QLatin1String("CO")).arg(pos);
            const QString group = acc.groups[pos - 1].trimmed();
            // A detail is asked for only when the pay is posted and the account carries that
            // position. The short name is looked up under the same condition, since otherwise no
            // message will need it.
            details[pos - 1] = {text(r, field), group,
                                entry && acc.carries(pos) ? groupShortName(group) : QString(),
                                entry && acc.carries(pos)};
        }
    }
    vuk::EntryCatalog catalog(dm());
    if (const auto refusal = vuk::checkEntryCodes(row, vuk::entryrules::kPayLine, catalog)) {
        // The boxes follow the field order of EntryBoxes; boxOf uses it to turn the refused field
        // into the box that gets the focus.
        const vuk::EntryBoxes boxes{txtTk_No,        txtTk_Co,        detailBox(0, 1), detailBox(0, 2),
                                    detailBox(0, 3), detailBox(1, 1), detailBox(1, 2), detailBox(1, 3),
                                    txtMa_Clk,       txtMa_Dv,        txtMa_Ctmt,      nullptr,
                                    nullptr};
        return refuse(refusal->message, vuk::boxOf(boxes, refusal->field));
    }
    for (const auto& [code, group] : {std::pair{"MA_DV", "NHOM_DV"}, std::pair{"MA_CTMT", "NHOM_CTMT"}})
        if (blank(code)) {
            // A blank optional code must not leave its group behind, so both columns are cleared
            // together. This also removes a code that consists of blanks only.
            r.field(QString::fromLatin1(group)).clear();
            r.field(QString::fromLatin1(code)).clear();
        }
    return true;
}

// Saves the sheet: finishes the focused box, checks and posts the row in edit, then writes every
// pending row. It returns false when a check or the save fails, and true also when the table is
// not open. confirmLeave relies on this answer to decide whether the form may go on.
bool TBLUONGForm::DBQZNavigator1BtnPost()
{
    // a save key can fire without leaving the box: its check runs first
    if (!ui::FieldChecks::canLeave(focusWidget())) return false;
    // Text typed into the focused box may not have reached its field yet; without this step the
    // last value could be missing from the saved row.
    if (QWidget* f = focusWidget(); f && !ui::commitEditor(f)) return false;
    if (!mBLUONG.isActive()) return true;
    // A refusal leaves the lambda by a plain return, which does not look like an error to runSave,
    // so this flag carries it out.
    bool refused = false;
    if (!vuk::runSave(this,
                      [&] {
                          if (mBLUONG.isEditing()) {
                              // The row is saved into the month of the sheet, whatever its month
                              // field holds; the field is written only when it differs.
                              if (mBLUONG.field(QStringLiteral("THANG")).asInt() != lThang)
                                  mBLUONG.field(QStringLiteral("THANG")).setInt(lThang);
                              // The groups of the details depend on the accounts, so they are
                              // brought up to date before the display is redrawn and the checks
                              // run. mBLUONGBeforePost repeats this at the post itself.
                              applyDetailGroups(mBLUONG,
                                                accountDetails(text(mBLUONG, QStringLiteral("TK_NO"))),
                                                accountDetails(text(mBLUONG, QStringLiteral("TK_CO"))));
                              refreshRowDisplay();
                              applyLocks();
                              if (!saveChecks()) {
                                  refused = true;
                                  return;
                              }
                              mBLUONG.post();
                          }
                          // This runs without a row in edit too: deletions, and rows left pending
                          // by a save that failed, are written now.
                          if (mBLUONG.pendingCount() > 0) {
                              mBLUONG.disableControls();
                              // The destructor switches the display back on even when saveCached
                              // throws; otherwise a failed save would leave the boxes cut off from
                              // the table.
                              struct Enable {
                                  TQZMemTableEh& t;
                                  ~Enable() { t.enableControls(); }
                              } enable{mBLUONG};
                              ds::saveCached({&mBLUONG}, dm().Trans);
                          }
                      }) ||
        refused)
        return false;
    setPanelsEnabled(false);
    refreshRowDisplay();
    ShowBusySplash(QStringLiteral("Đã thực hiện xong"));
    QTimer::singleShot(500, this, [] { HideBusySplash(); });
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    return true;
}

// The row in edit is cancelled first, then cancelUpdates drops the cached changes of all rows
// since the last save, not just those of the current one.
void TBLUONGForm::discardAll()
{
    if (!mBLUONG.isActive()) return;
    if (mBLUONG.isEditing()) mBLUONG.cancel();
    mBLUONG.cancelUpdates();
    setPanelsEnabled(false);
    refreshRowDisplay();
}

// True means the caller may go on: nothing was pending, the changes were saved, or the user chose
// to drop them. Cancel and a failed save both return false and leave the changes in place.
bool TBLUONGForm::confirmLeave()
{
    if (!hasPendingChanges()) return true;
    const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                    {mbYes, mbNo, mbCancel}, kCaution);
    if (answer == mrCancel) return false;
    if (answer == mrYes) return DBQZNavigator1BtnPost();
    discardAll();
    return true;
}

void TBLUONGForm::DBQZNavigator1BtnClose()
{
    if (!confirmLeave()) return;
    // Tells closeEvent that the question was already answered, so close does not ask it a second
    // time.
    closing_ = true;
    close();
}

// A close that does not come from the navigator, such as the window's own button, arrives here
// with closing_ false and has to ask about unsaved changes itself.
void TBLUONGForm::closeEvent(QCloseEvent* e)
{
    if (!closing_ && !confirmLeave()) {
        e->ignore();
        return;
    }
    // Reset so that a form shown again asks once more at its next closing.
    closing_ = false;
    TbaseEditForm::closeEvent(e);
}

// Undoes only the edit under way; rows already posted to the cache stay pending, unlike in
// discardAll.
void TBLUONGForm::DBQZNavigator1DataCancel()
{
    if (mBLUONG.isEditing()) mBLUONG.cancel();
    setPanelsEnabled(false);
    refreshRowDisplay();
}

// The list works on mBLUONG itself, so the current row may have changed by the time it returns and
// the names and the counter are redrawn.
void TBLUONGForm::DBQZNavigator1BtnList()
{
    DbBrowser1->DataSet = &mBLUONG;
    DbBrowser1->FormCapTion = windowTitle();
    DbBrowser1->Execute();
    refreshRowDisplay();
}

// Builds a statement from the filled boxes of the search dialog, reopens the sheet on it and shows
// the list. The condition starts afresh at each search, so searches do not add up, but the last
// statement stays in the query for later openings of this form.
void TBLUONGForm::DBQZNavigator1BtnSearch()
{
    TTIMLUONGForm f(this);
    if (vuk::lookup::runModal(f) != QDialog::Accepted) return;
    // reading the month again drops what is not saved
    if (!confirmLeave()) return;
    QString where = QStringLiteral("(NAM=:PNAM) AND (THANG=:PTHANG)");
    if (lLoai == 2) where += QStringLiteral(" AND (THANG_TL=:PTHANG_TL) AND (NAM_TL=:PNAM_TL)");
    ds::Query& q = lLoai == 2 ? qBTLINH2L : qBLUONG;
    fb::Params values;  // set once the text that names them is in place
    const QString msnv = f.txtMSNV->text().trimmed();
    if (!msnv.isEmpty()) {
        where += QStringLiteral(" and (MSNV=:PMSNV)");
        // MSNV is compared at its full width: the code is cut to 20 characters and filled up with
        // blanks, so A01 is searched for as A01 followed by 17 blanks.
        values.set(QStringLiteral("PMSNV"), fb::Value(PadRightChar(LeftChars(msnv, 20), 20, u' ')));
    }
    const QString name = f.TXTTEN_CB->text().trimmed();
    if (!name.isEmpty()) {
        where += QStringLiteral(" and (UPPER(HO_TEN) CONTAINING :PTEN)");
        // CONTAINING finds the text anywhere in the name, so a part of it is enough; both sides
        // are put into upper case.
        values.set(QStringLiteral("PTEN"), fb::Value(UpperCaseVN(name)));
    }
    // Box, column and parameter name of each code condition. The column is trimmed in the
    // statement so that a padded code equals the trimmed text of the box; a blank box adds no
    // condition.
    const std::tuple<QLineEdit*, const char*, const char*> codes[] = {{f.txtMa_Clk, "MA_CLK", "PCLK"},
                                                                      {f.txtMa_Dv, "MA_DV", "PDV"},
                                                                      {f.txtMa_CTMT, "MA_CTMT", "PCTMT"},
                                                                      {f.txtMa_Pb, "MA_PB", "PPB"}};
    for (const auto& [box, column, param] : codes) {
        const QString code = box->text().trimmed();
        if (code.isEmpty()) continue;
        where += QStringLiteral(" AND (TRIM(%1)=:%2)").arg(QLatin1String(column), QLatin1String(param));
        values.set(QString::fromLatin1(param), fb::Value(code));
    }
    // Only the table name and conditions made of fixed names go into the text; what the user typed
    // travels as parameters. The query and the table both follow lLoai and so belong together.
    q.setSql(QStringLiteral("select * from %1 WHERE %2").arg(sheetTable(sheet()), where));
    for (const auto& [n, v] : values) q.setParam(n, v);
    // The new text needs its year again; openSheet adds the month and, for a retroactive run,
    // THANG_TL and NAM_TL.
    q.setParam(QStringLiteral("PNAM"), fb::Value(int(dm().M_Nam)));
    mBLUONG.close();
    openSheet();
    DbBrowser1->DataSet = &mBLUONG;
    DbBrowser1->FormCapTion = windowTitle();
    DbBrowser1->Execute();
    refreshRowDisplay();
}

// Opens the child lines of the current row: kind 0 is allowances, 1 deductions and 2 other income.
// A stored procedure is run for the row first, then the matching form opens on the lines with this
// row's ID. kind indexes procs directly and must stay within 0 to 2.
void TBLUONGForm::runSubList(int kind)
{
    // The child lines hang on the row's ID in the database. A row in edit, or a new one posted
    // only to the cache, is turned away until it has been saved.
    if (mBLUONG.isEmpty() || mBLUONG.isEditing() || mBLUONG.updateStatus() == ds::UpdateStatus::Inserted) {
        message(QStringLiteral("Phải ghi lại số liệu của cán bộ trước khi nhập"));
        return;
    }
    TVukDMDFORM& d = dm();
    const qint64 id = mBLUONG.field(QStringLiteral("ID")).asInt64();
    fb::Params p{{QStringLiteral("PNAM"), fb::Value(int(d.M_Nam))},
                 {QStringLiteral("PIDLUONG"), fb::Value(static_cast<long long>(id))},
                 {QStringLiteral("PTHANG"), fb::Value(lThang)},
                 {QStringLiteral("PMSNV"), fb::Value(text(mBLUONG, QStringLiteral("MSNV")))}};
    // Only the allowance procedure takes the minimum wage; the other two get the four common
    // parameters.
    if (kind == 0) p.set(QStringLiteral("PMLTT"), fb::Value(MLTT));
    static const char* const procs[] = {"MERPC", "MERGIAMTRU", "MERTNKHAC"};
    if (!vuk::runSave(this, [&] {
            mBLUONG.disableControls();
            struct Enable {
                TQZMemTableEh& t;
                ~Enable() { t.enableControls(); }
            } enable{mBLUONG};
            // The procedure has a transaction of its own, finished before the child form queries
            // the lines. When it fails the method ends and no form opens.
            fb::runInNewTransaction(d.Cnn, [&](fb::Transaction& tr) {
                d.Cnn.executeProcedure(QString::fromLatin1(procs[kind]), p, &tr);
            });
        }))
        return;
    std::unique_ptr<TPayrollLinesForm> f;
    if (kind == 0)
        f = std::make_unique<TPhuCapForm>(this);
    else if (kind == 1)
        f = std::make_unique<TGiamTruForm>(this);
    else
        f = std::make_unique<TTNKHACForm>(this);
    f->LIDLUONG = id;
    // The parent key is bound before the query opens, so only the lines of this row are read.
    f->query().setParam(QStringLiteral("PIDLUONG"), fb::Value(static_cast<long long>(id)));
    f->query().open();
    f->exec();
}

void TBLUONGForm::DBQZNavigator1BtnPhuCap()
{
    runSubList(0);
}

void TBLUONGForm::DBQZNavigator1BtnGiamTru()
{
    runSubList(1);
}

void TBLUONGForm::DBQZNavigator1BtnTNKhac()
{
    runSubList(2);
}

// --- the row ---

void TBLUONGForm::mBLUONGAfterInsert()
{
    TVukDMDFORM& d = dm();
    mBLUONG.GetAutoInc(mBLUONG);
    // The month, year and minimum wage of the retroactive run are handed over only when lLoai is
    // 2; a null pointer tells applyNewRowDefaults that the row is a monthly one.
    RetroRun retro{lThang_Tl, lNam_Tl, lMLTT_TL};
    applyNewRowDefaults(mBLUONG, lThang, d.M_Nam, lCLK_DV, lLoai == 2 ? &retro : nullptr);
}

void TBLUONGForm::mBLUONGAfterScroll()
{
    refreshRowDisplay();
}

// Runs at every post of the table, whichever way it was started. The detail groups come from the
// two accounts and the other groups from the parameters, so a row does not reach the cache with
// groups that were never worked out.
void TBLUONGForm::mBLUONGBeforePost()
{
    applyDetailGroups(mBLUONG, accountDetails(text(mBLUONG, QStringLiteral("TK_NO"))),
                      accountDetails(text(mBLUONG, QStringLiteral("TK_CO"))));
    applyCodeGroups(mBLUONG, params_);
}

// --- exits ---

bool TBLUONGForm::txtMSNVExit()
{
    // Outside edit mode there is nothing to check, so a user who only browses is not held in the
    // box; the other exits begin the same way.
    if (!mBLUONG.isEditing()) return true;
    if (text(mBLUONG, QStringLiteral("MSNV")).isEmpty()) {
        message(QStringLiteral("Chưa vào mã số nhân viên"));
        return false;
    }
    return true;
}

// applyPayBasis works on the row first; applyLocks then reads the result to open the boxes of the
// chosen pay type and close the others.
bool TBLUONGForm::txtHTLUONGExit()
{
    if (!mBLUONG.isEditing()) return true;
    applyPayBasis(mBLUONG);
    applyLocks();
    return true;
}

bool TBLUONGForm::txtHSLUONGExit()
{
    if (mBLUONG.isEditing()) applyCoefficient(mBLUONG);
    return true;
}

bool TBLUONGForm::txtTIENCONGExit()
{
    if (mBLUONG.isEditing()) applyFixedAmount(mBLUONG, MLTT);
    return true;
}

// Without days off the boxes that describe them are locked, and the focus skips them to
// txtTLBHXHCQ, the first percentage. The jump is queued because the move out of this box is still
// under way.
bool TBLUONGForm::txtSO_NNExit()
{
    if (!mBLUONG.isEditing()) return true;
    const bool off = applyDaysOff(mBLUONG, M_NGAYLVOD);
    applyLocks();
    if (!off) moveFocusLater(txtTLBHXHCQ);
    return true;
}

// The common exit of the boxes in codeBoxes_: it renews the group, points LuDm at it, has ValidMa
// check or pick the code, and stores the group beside the code. Returning false keeps the user in
// the box.
bool TBLUONGForm::codeExit(const CodeBox& c)
{
    if (!mBLUONG.isActive() || !mBLUONG.isEditing()) return true;
    TVukDMDFORM& d = dm();
    // A group that has a system variable is read again at each exit, so a changed parameter takes
    // effect without reopening the form. Entries without one keep the value read in FormCreate.
    if (c.sysvar) this->*c.group = d.GetSysvarString(QString::fromLatin1(c.sysvar)).trimmed();
    const QString group = this->*c.group;
    if (!positionCodeGroup(d, group, c.firstLine, c.words)) return false;
    LuDm->DMSTT_ME = parentGroupOf(d, group);
    // LuDm and qDm are shared with detailExit, which may have left an empty filter, short names
    // and the values of CHITIET and MA_HIEU1 behind. Without this reset the box would search a
    // list narrowed for another one.
    LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
    LuDm->DMTEN_RG.clear();
    LuDm->DMTEN_RGME.clear();
    ClearQueryParam(d.qDm, QStringLiteral("CHITIET"));
    ClearQueryParam(d.qDm, QStringLiteral("MA_HIEU1"));
    const QString code = text(mBLUONG, c.field);
    ds::Field& g = mBLUONG.field(c.groupField);
    // A blank code that may stay blank passes, and its group goes with it. F5 gets past this test,
    // so the picker can be opened from an empty box.
    if (code.isEmpty() && !c.checkedWhenBlank && !F5Press) {
        if (!g.isNull()) g.clear();
        refreshRowDisplay();
        return true;
    }
    const bool ok = ValidMa(c.box, *LuDm, false, c.caption, code, QStringLiteral("MA_HIEU"), false, F5Press);
    // The picker is a window of its own; if the form did not become active again after it, it is
    // activated here so that the focus moves below take effect.
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) return false;
    // Stored only after the code was accepted, and only when it differs, so passing through the
    // box leaves an unchanged row as it was.
    if (g.asString() != group) g.setString(group);
    refreshRowDisplay();
    // This is the last box of the sheet, so going forward leads to the save button. After Up,
    // which also stands for Shift+Tab, the user is going back and the focus is left alone.
    if (c.box == txtMUC_BHTN && LastKeyPress != Qt::Key_Up)
        moveFocusLater(DBQZNavigator1->GetButtons(nbPost));
    return true;
}

bool TBLUONGForm::accountExit(int side)
{
    if (!mBLUONG.isActive() || !mBLUONG.isEditing()) return true;
    QLineEdit* box = side == 0 ? txtTk_No : txtTk_Co;
    const QString code = text(mBLUONG, side == 0 ? QStringLiteral("TK_NO") : QStringLiteral("TK_CO"));
    // A blank account passes here; whether one is needed is decided by saveChecks when the row is
    // saved.
    if (code.isEmpty() && !F5Press) return true;
    // The account picker is opened read-only, while the code pickers in codeExit and detailExit
    // are not.
    const bool ok = ValidMa(box, *LuTk, true,
                            side == 0 ? QStringLiteral("Chọn tài khoản nợ cần nhập")
                                      : QStringLiteral("Chọn tài khoản có cần nhập"),
                            code, QStringLiteral("MA_HIEU"), true, F5Press);
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) return false;
    // The new account decides which detail boxes show, so the redraw has to come before the test
    // for hidden boxes below.
    refreshRowDisplay();
    if (LastKeyPress == Qt::Key_Up) return true;
    // The focus goes to the first detail box that is shown. With a credit account that carries
    // only details 2 and 3, box 1 is hidden and txtMa_Co2 gets it. Debit leaves out position 2,
    // which is not shown on that side.
    const std::vector<int> order = side == 0 ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3};
    for (int pos : order)
        if (QLineEdit* e = detailBox(side, pos); !e->isHidden()) {
            moveFocusLater(e);
            return true;
        }
    // With no credit detail to fill, the focus goes past the hidden lines to txtMUC_BHXH. On the
    // debit side the ordinary move to the next box stands.
    if (side == 1) moveFocusLater(txtMUC_BHXH);
    return true;
}

// Checks a detail code within the group that the account of its side gives to this position. A
// position the account does not carry, a group missing from the catalog and a blank code without
// F5 all pass unchecked.
bool TBLUONGForm::detailExit(int side, int position)
{
    if (!mBLUONG.isActive() || !mBLUONG.isEditing()) return true;
    TVukDMDFORM& d = dm();
    const QString prefix = side == 0 ? QStringLiteral("NO") : QStringLiteral("CO");
    const QString tk = text(mBLUONG, QStringLiteral("TK_") + prefix);
    const AccountDetails acc = accountDetails(tk);
    if (!acc.carries(position)) return true;
    const QString group = acc.groups[position - 1];
    ds::Query& nh = d.qDmnh;
    if (!nh.isActive()) nh.open();
    // Leaves the group catalog standing on the group, because its parent, short name and kind are
    // read from the current record next.
    if (!nh.locate(QStringList{QStringLiteral("STT_NH")}, {fb::Value(group)})) return true;
    const QString parent = text(nh, QStringLiteral("STT_ME"));
    const QString shortName = text(nh, QStringLiteral("TEN_RG"));
    LuDm->DMSTT_ME = parent;
    LuDm->Loai_nh = nh.field(QStringLiteral("LOAI_NH")).asInt();
    LuDm->DMTEN_RG.clear();
    LuDm->DMTEN_RGME.clear();
    const QString code = text(mBLUONG, QStringLiteral("MA_%1%2").arg(prefix).arg(position));
    if (code.isEmpty() && !F5Press) return true;
    // Position 1 is narrowed by the picker's filter with both query parameters cleared. The later
    // positions do the reverse: the filter is emptied and the parameters CHITIET and MA_HIEU1
    // narrow the query itself.
    if (position == 1) {
        LuDm->LUFilterSql = QStringLiteral("CHITIET = 'C'");
        ClearQueryParam(d.qDm, QStringLiteral("CHITIET"));
        ClearQueryParam(d.qDm, QStringLiteral("MA_HIEU1"));
    } else {
        LuDm->DMTEN_RG = shortName;
        if (!parent.isEmpty()) {
            LuDm->DMTEN_RGME = groupShortName(parent);
            LuDm->LuLuDataSet = &d.qDm0;
        }
        // the parent code: an earlier position of this side in the parent group, when it is filled
        QString parentCode;
        // The first filled match wins, and position 1 is tried before 2. If the group of position
        // 3 has the group of position 1 as its parent and MA_NO1 holds X, then MA_HIEU1 becomes X;
        // if no earlier code matches, it stays null.
        for (int earlier : position == 3 ? std::vector<int>{1, 2} : std::vector<int>{1}) {
            const QString g = acc.groups[earlier - 1].trimmed();
            const QString c = text(mBLUONG, QStringLiteral("MA_%1%2").arg(prefix).arg(earlier));
            if (!parent.isEmpty() && g == parent && !c.isEmpty()) {
                parentCode = c;
                break;
            }
        }
        // funding and estimate accounts take any code of their third detail, headings included
        const QString first3 = tk.left(3);
        // Account 4612 starts with 461, so its third detail takes headings too, while its second
        // detail does not.
        const bool allCodes =
            position == 3 && (tk.startsWith(QLatin1String("N008")) || tk.startsWith(QLatin1String("N009")) ||
                              QStringList{"441", "461", "462", "463", "464", "008", "009"}.contains(first3));
        LuDm->LUFilterSql.clear();
        // The parameters decide which rows the query holds, so it is closed, given its values and
        // opened again before ValidMa looks the code up in it. A null CHITIET is what lets the
        // headings in.
        d.qDm.close();
        d.qDm.setParam(QStringLiteral("CHITIET"), allCodes ? fb::Value() : fb::Value(QStringLiteral("C")));
        d.qDm.setParam(QStringLiteral("MA_HIEU1"),
                       parentCode.isEmpty() ? fb::Value() : fb::Value(parentCode));
        d.qDm.open();
    }
    const bool ok = ValidMa(detailBox(side, position), *LuDm, false,
                            QStringLiteral("Chọn ") + shortName + QStringLiteral(" cần nhập"), code,
                            QStringLiteral("MA_HIEU"), false, F5Press);
    if (QApplication::activeWindow() != this) activateWindow();
    if (!ok) return false;
    // The group is written only after the code was accepted, so a cancelled picker leaves the
    // stored group as it was.
    ds::Field& g = mBLUONG.field(QStringLiteral("NHOM_%1%2").arg(prefix).arg(position));
    if (g.asString() != group) g.setString(group);
    refreshRowDisplay();
    return true;
}

// --- keys ---

bool TBLUONGForm::FormKeyDown(QKeyEvent* key)
{
    // Shift+Tab is recorded as Up, so the exits have a single value to test for going back. It is
    // stored before the focus moves because the exits that run during the move read it.
    LastKeyPress = key->key() == Qt::Key_Backtab ? Qt::Key_Up : key->key();
    if (key->key() == Qt::Key_Backtab) {
        vuk::forms::postFocusMove(this, false);
        return true;
    }
    return TbaseEditForm::FormKeyDown(key);
}

// Gives F5 its meaning in the boxes: the box's check runs at once with F5Press set, which makes
// ValidMa open the picker even for a valid code.
bool TBLUONGForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && k->key() == Qt::Key_F5) {
            QWidget* check = checks_->boxOf(box);
            // In a box without a check F5 is not consumed and goes on to the box as an ordinary
            // key.
            if (!check) return false;
            F5Press = true;
            // The check reads the field and not the box, so the typed text has to be stored first.
            // The flag is lowered again afterwards, or the next plain exit would open a picker
            // too.
            ui::commitEditor(box);
            checks_->runFor(box);
            F5Press = false;
            return true;
        }
        // Any other key pressed in a box clears a flag that is still set, so typing on does not
        // end in a forced picker.
        if (box) F5Press = false;
    }
    return TbaseEditForm::eventFilter(watched, event);
}
