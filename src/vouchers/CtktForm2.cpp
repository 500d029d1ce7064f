/*
 * Edits accounting vouchers, each a CTKT_H header with its CTKT_D lines, held in two cached
 * datasets joined by STT_REC. Typed text passes from a box through its binding into the dataset
 * and stays pending until a save or a delete writes it. The constructor builds the boxes, opens
 * the datasets, ties the two together and then wires the navigator, whose buttons drive every
 * command. Dataset events give new rows their keys, keep the detail groups in step with the
 * accounts and refresh the line panel. A search replaces the header query, and the lines follow
 * the header it lands on.
 */
#include "vouchers/CtktForm2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseDmForm.h"
#include "forms/base/FocusBox.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewTimForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/TableModel.h"
#include "platform/fb/Error.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "vouchers/TimCtForm.h"
#include "vouchers/VoucherRules.h"
#include "vouchers/VoucherSearch.h"

using namespace vuk::vouchers;

using vuk::dm;

namespace {

// Columns the form owns on the header; the locking run's KHOACT and the generating runs' RECOLD,
// approval and posting flags are never rewritten by an update.
const char* const kHeaderUpdateColumns[] = {
    "NAM",     "TAM_UNG",   "MA_CT", "SO_CT",   "NGAY_CT", "NGAY_HT",  "SO_CTGOC",
    "SO_CTGS", "DIEN_GIAI", "TK_DV", "NHOM_TK", "MA_DTTT", "ONG_BA",   "DIA_CHI",
    "SO_CM",   "NGAY_CM",   "SO_TK", "TAI_NH",  "MA_DB",   "USERNAME", "LASTEDIT"};
// The flags of the recording and advance-transfer runs are never rewritten by a line update.
const char* const kLineRunColumns[] = {"GTGC", "TT_TU", "NGAY_TT"};
// What a copy leaves behind: the original's key, dates, number and processing.
const char* const kHeaderNotCopied[] = {"STT_REC",  "NAM",        "SO_CT",    "NGAY_CT",
                                        "NGAY_HT",  "KHOACT",     "RECOLD",   "POSTED",
                                        "DUYET_TU", "NGAY_DUYET", "USERNAME", "LASTEDIT"};
// The two keys must stay behind because qCtkt_dAfterInsert() has already given the appended line
// its new STT_REC and STT_REC0 when the copied values are written. Carrying the old ones over
// would tie the copy's lines to the original voucher.
const char* const kLineNotCopied[] = {"NAM",  "STT_REC",   "STT_REC0", "TT_TU",   "NGAY_TT",
                                      "GTGC", "CHUA_GTGC", "SO_CTCKC", "REC0_CKC"};

// A grid column that shows and never edits.
class NoEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // With no editor to open, the view leaves the cell as it is, whatever the dataset would allow.
    // bindBoxes() puts this delegate on the first four grid columns, so accounts are changed in
    // the boxes, where the exit checks run.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

}  // namespace

// The order of the steps matters. The build methods create the boxes and the grid, setupQueries()
// opens both datasets, and bindBoxes() needs the boxes and the fields together. FormCreate() comes
// last because it refreshes the panel and switches off a navigator button.
TCtktForm2::TCtktForm2(QWidget* parent)
    : TbaseEditForm(parent), qCtkt_h(dm().Cnn), qCtkt_d(dm().Cnn), qMaxNgay(dm().Cnn), qCKC(dm().Cnn)
{
    setObjectName(QStringLiteral("CtktForm2"));
    setWindowTitle(
        QStringLiteral("Cập nhật chứng từ kế toán. F2-Ghi,  F3-Sửa,  F4-C.từ mới, F6-Xóa dòng,  F7-Dòng Ctừ, "
                       "F8-Tìm, F9-In"));
    resize(1000, 720);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    buildHeader();
    buildLines();
    buildGrid();
    lay->addWidget(pnH);
    lay->addWidget(pnD);
    lay->addWidget(pnGR, 1);

    // Each lookup is a child of the form and is deleted with it. The key names the catalog column
    // whose value is picked, for example MA_CT for voucher types and MA_HIEU for accounts.
    auto lookup = [this](const char* name, ds::Dataset* data, int kind, const char* key) {
        auto* l = new TQzLookup(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setLookupDataSet(data);
        l->LookupType = kind;
        l->KeyField = QString::fromLatin1(key);
        l->setFindMode(fmAnyPos);
        return l;
    };
    LuCt = lookup("LuCt", &dm().qDmct, 4, "MA_CT");
    LuTk = lookup("LuTk", &dm().qDmtk, 0, "MA_HIEU");
    LuDm = lookup("LuDm", &dm().qDm, 1, "MA_HIEU");
    LuDm->LuLuDataSet = &dm().qDm0;
    LuDmTte = lookup("LuDmTte", &dm().qDmtte, 2, "MA_HIEU");
    luDttt = lookup("luDttt", &dm().qDmdttt, 3, "MA_HIEU");
    luCTGS = lookup("luCTGS", &dm().qDmctgs, 5, "MA_HIEU");
    // Created without a dataset: setupQueries() hands it qCKC after that query has been given its
    // SQL and its afterOpen handler.
    luCKC = lookup("luCKC", nullptr, 4, "SO_CT");

    setupQueries();
    bindBoxes();
    setupChecks();
    wireNavigator();
    FormCreate();
}

TCtktForm2::~TCtktForm2() = default;

// --- building ---

namespace {
// Creates the box, stores it in the caller's pointer and places it at a fixed height of 22. The
// parent widget owns it, so the stored pointer must not be deleted separately.
QLineEdit* box(QWidget* parent, QLineEdit*& e, const char* name, int x, int y, int w)
{
    e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 22);
    return e;
}
// The date boxes take dates the way they are typed (ui::DateBox).
QLineEdit* dateBox(QWidget* parent, QLineEdit*& e, const char* name, int x, int y, int w)
{
    e = new ui::DateBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 22);
    return e;
}
QLabel* label(QWidget* parent, QLabel*& l, const char* name, const QString& text, int x, int y, int w)
{
    l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, 22);
    return l;
}
// For captions that no code needs to reach again: the pointer is dropped, the object name stays
// empty and the parent keeps the label alive.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w)
{
    QLabel* l = nullptr;
    return label(parent, l, "", text, x, y, w);
}
}  // namespace

// Rows are laid out by hand, y moving on by 26 for each one. A new row needs its own step of y,
// and its boxes also belong in the tab order list at the end.
void TCtktForm2::buildHeader()
{
    pnH = new QWidget(clientArea());
    pnH->setObjectName(QStringLiteral("pnH"));
    pnH->setMinimumHeight(4 * 26 + 30);
    QWidget* p = pnH;
    int y = 4;
    label(p, QStringLiteral("Loại ctừ"), 4, y, 60);
    box(p, txtMa_Ct, "txtMa_Ct", 66, y, 50);
    label(p, QStringLiteral("Số Ctừ"), 124, y, 50);
    box(p, txtSo_Ct, "txtSo_Ct", 176, y, 90);
    label(p, QStringLiteral("Ngày Ctừ"), 274, y, 60);
    dateBox(p, txtNgay_Ct, "txtNgay_Ct", 336, y, 90);
    label(p, QStringLiteral("Ngày h.toán"), 434, y, 76);
    dateBox(p, txtNgay_Ht, "txtNgay_Ht", 512, y, 90);
    label(p, QStringLiteral("T.ứng KB(1-TƯ, 0-TC)"), 610, y, 140);
    box(p, txtTam_ung, "txtTam_ung", 752, y, 24);
    RecordNum = new QLabel(p);
    RecordNum->setObjectName(QStringLiteral("RecordNum"));
    RecordNum->setGeometry(900, y, 90, 22);
    RecordNum->setStyleSheet(QStringLiteral("color: red;"));
    y += 26;
    label(p, QStringLiteral("Số Ctừ gốc kèm theo"), 4, y, 126);
    box(p, txtSo_CTgoc, "txtSo_CTgoc", 130, y, 40);
    label(p, QStringLiteral("TK dự toán/tiền gửi"), 180, y, 124);
    box(p, txtTk_dv, "txtTk_dv", 306, y, 120);
    label(p, QStringLiteral("Đ.tượng thanh toán"), 434, y, 120);
    box(p, txtMA_DTTT, "txtMA_DTTT", 556, y, 110);
    label(p, QStringLiteral("Ông bà"), 674, y, 50);
    box(p, txtOng_ba, "txtOng_ba", 726, y, 264);
    y += 26;
    label(p, QStringLiteral("MS thuế/Số CMND/Mã ĐVSDNS"), 4, y, 194);
    box(p, txtSo_Cm, "txtSo_Cm", 200, y, 106);
    label(p, QStringLiteral("Ngày cấp"), 314, y, 60);
    dateBox(p, txtNgay_Cm, "txtNgay_Cm", 376, y, 90);
    label(p, QStringLiteral("Địa chỉ"), 474, y, 50);
    box(p, txtDia_Chi, "txtDia_Chi", 526, y, 300);
    label(p, QStringLiteral("Mã ĐB"), 834, y, 44);
    box(p, txtMA_DB, "txtMA_DB", 880, y, 110);
    y += 26;
    label(p, QStringLiteral("Số TK"), 4, y, 40);
    box(p, txtSo_TK, "txtSo_TK", 46, y, 150);
    label(p, QStringLiteral("Nơi cấp/Tại NH/KB"), 204, y, 110);
    box(p, txtTAI_NH, "txtTAI_NH", 316, y, 250);
    label(p, QStringLiteral("Số CTGS"), 574, y, 56);
    box(p, txtSo_Ctgs, "txtSo_Ctgs", 632, y, 90);
    y += 26;
    label(p, QStringLiteral("Nội dung"), 4, y, 60);
    box(p, txtDien_Giai, "txtDien_Giai", 66, y, 924);
    // Replaces the first estimate with the height actually used. The five rows start at 4, 30, 56,
    // 82 and 108, so the panel needs at least 108 + 28 = 136.
    pnH->setMinimumHeight(y + 28);

    using vuk::upperCase;
    for (QLineEdit* e : {txtMa_Ct, txtSo_Ct, txtTk_dv, txtMA_DTTT}) upperCase(e);
    txtTam_ung->setMaxLength(1);
    const QList<QWidget*> order{txtMa_Ct, txtSo_Ct,   txtNgay_Ct, txtNgay_Ht, txtTam_ung,  txtSo_CTgoc,
                                txtTk_dv, txtMA_DTTT, txtOng_ba,  txtSo_Cm,   txtNgay_Cm,  txtDia_Chi,
                                txtMA_DB, txtSo_TK,   txtTAI_NH,  txtSo_Ctgs, txtDien_Giai};
    // Links each box to the one before it, so the list above is the path Tab and Enter take
    // through the header. buildLines() continues the chain from txtDien_Giai.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Builds the boxes of one line. The debit and credit halves have the same layout, so both come
// from the side() helper, which moves y on as it goes. Everything placed after a call to it
// depends on that movement.
void TCtktForm2::buildLines()
{
    pnD = new QWidget(clientArea());
    pnD->setObjectName(QStringLiteral("pnD"));
    QWidget* p = pnD;
    int y = 4;
    label(p, QStringLiteral("C/L/K"), 4, y, 40);
    box(p, txtMa_Clk, "txtMa_Clk", 46, y, 110);
    label(p, QStringLiteral("Đơn vị"), 166, y, 44);
    box(p, txtMa_Dv, "txtMa_Dv", 212, y, 80);
    box(p, txtTen_Dv, "txtTen_Dv", 294, y, 260);
    label(p, QStringLiteral("Mã CTMT"), 564, y, 60);
    box(p, txtMa_Ctmt, "txtMa_Ctmt", 626, y, 110);
    y += 26;
    label(p, QStringLiteral("Diễn giải"), 4, y, 60);
    box(p, txtNoi_Dung, "txtNoi_Dung", 66, y, 670);
    label(p, QStringLiteral("Số HĐ"), 746, y, 40);
    box(p, txtSo_HD, "txtSo_HD", 788, y, 110);
    y += 26;
    // One side of the line: the account, its name, then three details each under its group's name.
    auto side = [&](QLineEdit*& tk, const char* tkName, const QString& caption, QLineEdit*& ten,
                    const char* tenName, QLabel** labels, const char* const* labelNames, QLineEdit** codes,
                    const char* const* codeNames, QLineEdit** names, const char* const* nameNames,
                    QLineEdit*& flag, const char* flagName, QLabel*& flagLabel, const char* flagLabelName) {
        label(p, caption, 4, y, 86);
        box(p, tk, tkName, 92, y, 80);
        box(p, ten, tenName, 300, y, 436);
        y += 24;
        for (int k = 0; k < 3; ++k) {
            // The three details stand side by side 330 apart, at x 4, 334 and 664, each with its
            // group caption above the code and name boxes.
            const int x = 4 + k * 330;
            label(p, labels[k], labelNames[k], QString(), x, y, 110);
            box(p, codes[k], codeNames[k], x, y + 20, 100);
            // The middle name box is narrower to leave room for the flag caption. It starts at 334
            // + 102 = 436 and with a width of 150 ends at 586, just short of 590; at 220 it would
            // run under the caption.
            box(p, names[k], nameNames[k], x + 102, y + 20, k == 1 ? 150 : 220);
        }
        label(p, flagLabel, flagLabelName, QStringLiteral("Chưa ghi chi NS"), 590, y, 100);
        box(p, flag, flagName, 590 + 102, y + 20, 24);
        y += 46;
    };
    // side() fills plain arrays so that one loop can serve both halves. The pointers are copied
    // into the named members right after the call, and nothing may use those members before then.
    QLabel* rgn[3];
    QLineEdit* no[3];
    QLineEdit* tenNo[3];
    const char* const rgnNames[] = {"lbTen_RGN1", "lbTen_RGN2", "lbTen_RGN3"};
    const char* const noNames[] = {"txtMa_No1", "txtMa_No2", "txtMa_No3"};
    const char* const tenNoNames[] = {"txtTen_No1", "txtTen_No2", "txtTen_No3"};
    side(txtTk_No, "txtTk_No", QStringLiteral("Tài khoản nợ"), txtTen_tk_no, "txtTen_tk_no", rgn, rgnNames,
         no, noNames, tenNo, tenNoNames, txtChua_GcnsN, "txtChua_GcnsN", lbChua_GcnsN, "lbChua_GcnsN");
    lbTen_RGN1 = rgn[0], lbTen_RGN2 = rgn[1], lbTen_RGN3 = rgn[2];
    txtMa_No1 = no[0], txtMa_No2 = no[1], txtMa_No3 = no[2];
    txtTen_No1 = tenNo[0], txtTen_No2 = tenNo[1], txtTen_No3 = tenNo[2];
    // the nature of an advance sits beside the debit account
    label(p, lbTc_Tu, "lbTc_Tu", QStringLiteral("Tính chất t.ứng"), 180, y - 70, 90);
    // side() has moved y on by 24 + 46 = 70, so y - 70 is the debit account's row again: that row
    // is at 56 and y is now 126. The box ends at 296, just before the account name at 300. A
    // change to the steps inside side() must be matched here.
    box(p, txtTc_Tu, "txtTc_Tu", 272, y - 70, 24);
    QLabel* rgc[3];
    QLineEdit* co[3];
    QLineEdit* tenCo[3];
    const char* const rgcNames[] = {"lbTen_RGC1", "lbTen_RGC2", "lbTen_RGC3"};
    const char* const coNames[] = {"txtMa_Co1", "txtMa_Co2", "txtMa_Co3"};
    const char* const tenCoNames[] = {"txtTen_Co1", "txtTen_Co2", "txtTen_Co3"};
    side(txtTk_Co, "txtTk_Co", QStringLiteral("Tài khoản có"), txtTen_Tk_Co, "txtTen_Tk_Co", rgc, rgcNames,
         co, coNames, tenCo, tenCoNames, txtChua_GCNSC, "txtChua_GCNSC", lbChua_GCNSC, "lbChua_GCNSC");
    lbTen_RGC1 = rgc[0], lbTen_RGC2 = rgc[1], lbTen_RGC3 = rgc[2];
    txtMa_Co1 = co[0], txtMa_Co2 = co[1], txtMa_Co3 = co[2];
    txtTen_Co1 = tenCo[0], txtTen_Co2 = tenCo[1], txtTen_Co3 = tenCo[2];
    label(p, lbMa_Nv, "lbMa_Nv", QStringLiteral("Mã nguồn vốn"), 4, y, 86);
    box(p, txtMa_Nv, "txtMa_Nv", 92, y, 60);
    label(p, lbMa_Tte, "lbMa_Tte", QStringLiteral("Ngoại tệ"), 166, y, 56);
    box(p, txtMa_Tte, "txtMa_Tte", 224, y, 50);
    label(p, lbSO_CTCKC, "lbSO_CTCKC", QStringLiteral("Số CKC"), 284, y, 50);
    box(p, txtSO_CTCKC, "txtSO_CTCKC", 336, y, 90);
    label(p, lbTy_Gia, "lbTy_Gia", QStringLiteral("Tỷ giá"), 436, y, 44);
    box(p, txtTy_Gia, "txtTy_Gia", 482, y, 90);
    y += 26;
    label(p, lbSl, "lbSl", QStringLiteral("SL"), 4, y, 24);
    box(p, txtSl, "txtSl", 30, y, 90);
    label(p, lbTon, "lbTon", QStringLiteral("Tồn"), 128, y, 28);
    box(p, txtTon, "txtTon", 158, y, 90);
    label(p, lbGia_Nt, "lbGia_Nt", QStringLiteral("Giá/Tiền n.tệ"), 258, y, 84);
    box(p, txtGia_Nt, "txtGia_Nt", 344, y, 90);
    box(p, txtTien_Nt, "txtTien_Nt", 436, y, 110);
    label(p, lbGia, "lbGia", QStringLiteral("Giá"), 556, y, 28);
    box(p, txtGia, "txtGia", 586, y, 110);
    y += 26;
    label(p, lbTIEN_VAT, "lbTIEN_VAT", QStringLiteral("T.đó tiền thuế"), 4, y, 90);
    box(p, txtTIEN_VAT, "txtTIEN_VAT", 96, y, 110);
    label(p, lbTien, "lbTien", QStringLiteral("Số tiền"), 603, y, 44);
    box(p, txtTien, "txtTien", 648, y, 130);
    // This caption and box share the stretch from 640 to 770 with the amount box, which spans 648
    // to 778. Whether the adjustment box is shown therefore decides where the amount goes, and
    // FormShow() passes exactly that to placeAmount().
    label(p, lbDieu_Chinh, "lbDieu_Chinh", QStringLiteral("Điều chỉnh (C/K)"), 640, y, 104);
    box(p, txtDieu_Chinh, "txtDieu_Chinh", 746, y, 24);
    pnD->setMinimumHeight(y + 28);

    using vuk::upperCase;
    for (QLineEdit* e : {txtMa_Clk, txtMa_Dv, txtMa_Ctmt, txtTk_No, txtMa_No1, txtMa_No2, txtMa_No3, txtTk_Co,
                         txtMa_Co1, txtMa_Co2, txtMa_Co3, txtMa_Nv, txtMa_Tte, txtSO_CTCKC})
        upperCase(e);
    // The codes these boxes hold are the ones spelled out in ShowFoundList(): 1 or 2 for the
    // nature of an advance, C or K for the flags.
    upperCase(txtTc_Tu, QStringLiteral("12"));
    for (QLineEdit* e : {txtChua_GcnsN, txtChua_GCNSC, txtDieu_Chinh}) upperCase(e, QStringLiteral("CK"));
    for (QLineEdit* e : {txtTen_tk_no, txtTen_No1, txtTen_No2, txtTen_No3, txtTon, txtTen_Tk_Co, txtTen_Co1,
                         txtTen_Co2, txtTen_Co3, txtTen_Dv}) {
        // These boxes show names and a stock figure and are not for typing. setPanelsEnabled()
        // enables whole panels and then switches the same ten boxes off again, so a display box
        // added here must be added to its list too.
        e->setEnabled(false);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    txtTon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QList<QWidget*> order{txtMa_Clk,   txtMa_Dv,  txtMa_Ctmt,    txtNoi_Dung,   txtSo_HD,   txtTk_No,
                                txtTc_Tu,    txtMa_No1, txtMa_No2,     txtChua_GcnsN, txtMa_No3,  txtTk_Co,
                                txtMa_Co1,   txtMa_Co2, txtChua_GCNSC, txtMa_Co3,     txtMa_Nv,   txtMa_Tte,
                                txtSO_CTCKC, txtTy_Gia, txtSl,         txtGia_Nt,     txtTien_Nt, txtGia,
                                txtTIEN_VAT, txtTien,   txtDieu_Chinh};
    // Joins the two panels: from the last header box Tab goes on to the first box of the line. The
    // header boxes must already exist, so buildHeader() has to run first.
    setTabOrder(txtDien_Giai, order.first());
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Hidden at the start, though they are part of the tab order above. Qt passes over hidden
    // widgets when it moves the focus, so the one chain serves whichever boxes happen to be shown.
    for (QWidget* w : std::initializer_list<QWidget*>{txtTc_Tu, lbTc_Tu, txtChua_GcnsN, lbChua_GcnsN,
                                                      txtChua_GCNSC, lbChua_GCNSC, txtSO_CTCKC, lbSO_CTCKC,
                                                      txtTIEN_VAT, lbTIEN_VAT, txtDieu_Chinh, lbDieu_Chinh})
        w->hide();
    // A detail applies only where the line's account names a group for that position. With no line
    // loaded there is no account, so the captions, codes and names all start hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{lbTen_RGN1, lbTen_RGN2, lbTen_RGN3, lbTen_RGC1,
                                                      lbTen_RGC2, lbTen_RGC3, txtMa_No1, txtMa_No2, txtMa_No3,
                                                      txtMa_Co1, txtMa_Co2, txtMa_Co3, txtTen_No1, txtTen_No2,
                                                      txtTen_No3, txtTen_Co1, txtTen_Co2, txtTen_Co3})
        w->hide();
    // Events of these number boxes go to the form's eventFilter() before the boxes see them.
    for (QLineEdit* e : {txtSl, txtGia, txtTien_Nt, txtTy_Gia, txtTien, txtGia_Nt})
        e->installEventFilter(this);
}

void TCtktForm2::buildGrid()
{
    pnGR = new QWidget(clientArea());
    pnGR->setObjectName(QStringLiteral("pnGR"));
    auto* l = new QVBoxLayout(pnGR);
    l->setContentsMargins(0, 0, 0, 0);
    GrView = new ui::DataGrid(pnGR);
    GrView->setObjectName(QStringLiteral("GrView"));
    GrView->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
    l->addWidget(GrView);
}

// --- datasets ---

void TCtktForm2::setupQueries()
{
    qCtkt_h.setObjectName(QStringLiteral("qCtkt_h"));
    // ROWS 0 opens the form on no voucher but still delivers the columns, which the bindings, the
    // labels and an insert need. LoadVouchers() later replaces this text with a real search.
    qCtkt_h.setSql(QStringLiteral("select * from CTKT_H WHERE NAM=:PNAM order by Ngay_CT ROWS 0"));
    qCtkt_h.setUpdateTable(QStringLiteral("CTKT_H"));
    qCtkt_h.setKeyFields(QStringLiteral("STT_REC"));
    // Changes to the header and the lines are held back and written together by ds::saveCached().
    // Until then DBQZNavigator1DataCancel() can drop them without touching the database.
    qCtkt_h.setCachedUpdates(true);
    QStringList sets;
    // Both places of %1 take the same name, so MA_CT becomes "MA_CT = :MA_CT". A header column
    // that is missing from kHeaderUpdateColumns is not stored when an existing voucher is changed,
    // even if a box edits it.
    for (const char* c : kHeaderUpdateColumns) sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    // a voucher the locking run has locked meanwhile is not rewritten
    qCtkt_h.setUpdateSql(ds::UpdateSql::Update,
                         QStringLiteral("UPDATE CTKT_H SET %1 WHERE STT_REC = :OLD_STT_REC "
                                        "AND KHOACT IS DISTINCT FROM 1")
                             .arg(sets.join(QStringLiteral(", "))));

    qCtkt_d.setObjectName(QStringLiteral("qCtkt_d"));
    qCtkt_d.setSql(QStringLiteral("SELECT * FROM CTKT_D WHERE STT_REC=:STT_REC ORDER BY STT_REC0"));
    qCtkt_d.setUpdateTable(QStringLiteral("CTKT_D"));
    qCtkt_d.setKeyFields(QStringLiteral("STT_REC0"));
    qCtkt_d.setCachedUpdates(true);
    // a line holds no default, trigger or computed column: what was typed is what was stored
    qCtkt_d.setRefreshAfterPost(false);
    // The query's :STT_REC parameter is taken from the current header, so moving to another
    // voucher brings that voucher's lines.
    qCtkt_d.setMasterSource(&qCtkt_h, QStringLiteral("STT_REC"));
    // MUCNO and MUCCO exist only in memory for the grid. qCtkt_dCalcFields() fills them, and the
    // update statement built below leaves them out.
    qCtkt_d.addCalculatedField(QStringLiteral("MUCNO"), fb::FieldType::String, 20)
        .setLabel(QStringLiteral("Mục Nợ"));
    qCtkt_d.addCalculatedField(QStringLiteral("MUCCO"), fb::FieldType::String, 20)
        .setLabel(QStringLiteral("Mục Có"));

    qCtkt_h.afterInsert = [this](ds::Dataset&) { qCtkt_hAfterInsert(); };
    qCtkt_h.afterScroll = [this](ds::Dataset&) {
        // Only a header at rest refreshes the panel. During an insert or a copy the new voucher
        // still lacks its values and lines, and those commands refresh once themselves when they
        // are done.
        if (qCtkt_h.state() == ds::DatasetState::Browse) RefreshLinePanel();
    };
    qCtkt_h.lines = &qCtkt_d;
    qCtkt_d.afterScroll = [this](ds::Dataset& d) {
        // Commands that append several values or lines disable the controls first, which keeps the
        // panel from being rebuilt at every step.
        if (!d.controlsDisabled()) RefreshLinePanel();
    };
    qCtkt_d.afterOpen = [this](ds::Dataset&) { RefreshLinePanel(); };
    qCtkt_d.onNewRecord = [this](ds::Dataset&) { qCtkt_dNewRecord(); };
    qCtkt_d.afterInsert = [this](ds::Dataset&) { qCtkt_dAfterInsert(); };
    qCtkt_d.beforeEdit = [this](ds::Dataset&) { qCtkt_dBeforeEdit(); };
    qCtkt_d.beforePost = [this](ds::Dataset&) { qCtkt_dBeforePost(); };
    qCtkt_d.onCalcFields = [this](ds::Dataset&) { qCtkt_dCalcFields(); };
    // During a delete only the row being deleted is written; everything else stays pending.
    auto onlyDeleted = [this](bool header) {
        return [this, header](ds::Dataset& d, ds::UpdateKind kind, ds::UpdateAction& action) {
            if (!applyOnlyKey_) return;
            const bool target =
                kind == ds::UpdateKind::Delete && header == applyOnlyHeader_ &&
                d.field(header ? QStringLiteral("STT_REC") : QStringLiteral("STT_REC0")).asInt64() ==
                    applyOnlyKey_;
            if (!target) action = ds::UpdateAction::Skip;
        };
    };
    qCtkt_h.onUpdateRecord = onlyDeleted(true);
    qCtkt_d.onUpdateRecord = onlyDeleted(false);

    // Commitments of the working year that a line crediting an estimate account may spend against.
    qCKC.setObjectName(QStringLiteral("qCKC"));
    // The account is matched by its beginning: with PTK 008, commitments on 0081 and 0082 both
    // qualify. The casts give the parameters a type where Firebird could not infer one. A null
    // PMA_CTMT drops that condition, while the date limit keeps out commitments entered after
    // PNGAY.
    qCKC.setSql(QStringLiteral(
        "select d.ID, h.SO_CT, h.NGAY_QD, h.DIEN_GIAI, d.MUC, d.TIEN from CKC_H h join CKC_D d on h.CT_ID = "
        "d.CT_ID "
        "where h.NAM = :PNAM and h.NGAY_HT <= :PNGAY "
        "and left(h.TK, char_length(CAST(:PTK AS VARCHAR(8)))) = :PTK "
        "and h.MA_CLK = :PMA_CLK and h.MA_NV = :PMA_NV and d.MUC = :PMUC "
        "and (h.MA_CTMT = :PMA_CTMT or CAST(:PMA_CTMT AS VARCHAR(20)) IS NULL) order by h.NGAY_QD, h.SO_CT"));
    qCKC.setReadOnly(true);
    // Sets the captions and the money format once the fields exist. ID is hidden from the picker
    // but stays in the row, where code can still read it.
    qCKC.afterOpen = [](ds::Dataset& d) {
        const std::pair<const char*, const char*> labels[] = {{"SO_CT", "Số CKC"},
                                                              {"NGAY_QD", "Ngày CKC"},
                                                              {"DIEN_GIAI", "Nội dung"},
                                                              {"MUC", "Mục"},
                                                              {"TIEN", "Số tiền"}};
        for (const auto& [f, t] : labels)
            if (ds::Field* x = d.findField(QString::fromLatin1(f))) x->setLabel(QString::fromUtf8(t));
        if (ds::Field* t = d.findField(QStringLiteral("TIEN"))) t->setDisplayFormat(ui::kMoneyFormat);
        if (ds::Field* id = d.findField(QStringLiteral("ID"))) id->setVisible(false);
    };
    luCKC->setLookupDataSet(&qCKC);

    qMaxNgay.setObjectName(QStringLiteral("qMaxNgay"));
    // The column is renamed because latestLockedDate() reads it as NGAY_HT.
    qMaxNgay.setSql(QStringLiteral("SELECT NGAY_KHOA AS NGAY_HT FROM PNGAYKHOA(:PNAM)"));
    qMaxNgay.setReadOnly(true);

    // The lines' update never carries the run flags.
    qCtkt_h.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam)));
    // The header opens first because the lines take their parameter from it. Both must be open
    // before the loop below, which reads the field list of the lines.
    qCtkt_h.open();
    qCtkt_d.open();
    QStringList lineSets;
    for (const auto& f : qCtkt_d.fields()) {
        // Calculated fields are no table columns and STT_REC0 is the key in the WHERE clause, so
        // neither may be set. Unlike the header's fixed list, this one is taken from the table: a
        // column added to CTKT_D is stored without a change here, unless a run owns it and it must
        // be added to kLineRunColumns.
        if (f->kind() != ds::FieldKind::Data || f->name() == QLatin1String("STT_REC0")) continue;
        if (std::find_if(std::begin(kLineRunColumns), std::end(kLineRunColumns), [&](const char* c) {
                return f->name() == QLatin1String(c);
            }) != std::end(kLineRunColumns))
            continue;
        lineSets << QStringLiteral("%1 = :%1").arg(f->name());
    }
    qCtkt_d.setUpdateSql(ds::UpdateSql::Update,
                         QStringLiteral("UPDATE CTKT_D SET %1 WHERE STT_REC0 = :OLD_STT_REC0")
                             .arg(lineSets.join(QStringLiteral(", "))));

    const std::pair<const char*, const char*> lineLabels[] = {{"TK_NO", "TK nợ"},
                                                              {"TK_CO", "Tk có"},
                                                              {"TIEN", "Số tiền"},
                                                              {"NOI_DUNG", "Diễn giải"},
                                                              {"MA_CLK", "C/L/K"},
                                                              {"MA_DV", "Đơn vị"},
                                                              {"MA_CTMT", "Mã CTMT"},
                                                              {"MA_NV", "Mã nguồn vốn"},
                                                              {"SL", "Số lượng"},
                                                              {"GIA", "Giá"},
                                                              {"MA_TTE", "Ngoại tệ"},
                                                              {"TY_GIA", "Tỷ giá"},
                                                              {"SO_HD", "Số HĐ"},
                                                              {"TIEN_VAT", "T.đó tiền thuế"},
                                                              {"SO_CTCKC", "Số CKC"},
                                                              {"DIEU_CHINH", "Điều chỉnh (C/K)"},
                                                              {"TC_TU", "Tính chất t.ứng"},
                                                              {"MA_BT", "Mã bút toán"},
                                                              {"MA_NO1", "Chi tiết nợ 1"},
                                                              {"MA_NO2", "Chi tiết nợ 2"},
                                                              {"MA_NO3", "Chi tiết nợ 3"},
                                                              {"MA_CO1", "Chi tiết có 1"},
                                                              {"MA_CO2", "Chi tiết có 2"},
                                                              {"MA_CO3", "Chi tiết có 3"},
                                                              {"GIA_NT", "Giá ngoại tệ"},
                                                              {"TIEN_NT", "Tiền ngoại tệ"},
                                                              {"TSVT", "Vật tư"},
                                                              {"KHAU_TRU", "Khấu trừ"},
                                                              {"GTGC", "Đã ghi thu ghi chi"},
                                                              {"TINH_BH", "Tính bảo hiểm"},
                                                              {"LOAI_HD", "Loại hóa đơn"},
                                                              {"CO_HD", "Có hóa đơn"},
                                                              {"VAT", "Thuế suất"},
                                                              {"GIA0", "Giá gốc"},
                                                              {"TIEN0", "Tiền gốc"},
                                                              {"GIA_NT0", "Giá ngoại tệ gốc"},
                                                              {"TIEN_NT0", "Tiền ngoại tệ gốc"},
                                                              {"CHUA_GTGC", "Chưa ghi thu ghi chi"},
                                                              {"TT_TU", "Đã thanh toán t.ứng"},
                                                              {"NGAY_TT", "Ngày thanh toán"},
                                                              {"KH_HD", "Ký hiệu HĐ"},
                                                              {"MS_THUE", "Mã số thuế"},
                                                              {"NGAY_HD", "Ngày HĐ"},
                                                              {"NGUOI_BAN", "Người bán"},
                                                              {"MAT_HANG", "Mặt hàng"}};
    // findField() is tested for null, so a caption whose column is not in the table is passed
    // over. The display formats further down use field() instead and count on their columns being
    // there.
    for (const auto& [f, t] : lineLabels)
        if (ds::Field* x = qCtkt_d.findField(QString::fromLatin1(f))) x->setLabel(QString::fromUtf8(t));
    const std::pair<const char*, const char*> headerLabels[] = {{"MA_CT", "Mã ctừ"},
                                                                {"SO_CT", "Số CT"},
                                                                {"NGAY_CT", "Ngày CT"},
                                                                {"NGAY_HT", "Ngày h.toán"},
                                                                {"SO_CTGS", "Số CTGS"},
                                                                {"DIEN_GIAI", "Nội dung"},
                                                                {"MA_DTTT", "Mã ĐTTT"},
                                                                {"ONG_BA", "Ông bà"},
                                                                {"TAM_UNG", "T.ứng KB(1-TƯ, 0-TC)"},
                                                                {"SO_CTGOC", "Số Ctừ gốc kèm theo"},
                                                                {"TK_DV", "TK dự toán/tiền gửi"},
                                                                {"USERNAME", "Người sử dụng"},
                                                                {"LASTEDIT", "Ngày giờ sửa cuối cùng"},
                                                                {"DIA_CHI", "Địa chỉ"},
                                                                {"MA_DV2", "Mã đơn vị con"},
                                                                {"SO_CM", "MS thuế/Số CMND/Mã ĐVSDNS"},
                                                                {"NGAY_CM", "Ngày cấp"},
                                                                {"SO_TK", "Số TK"},
                                                                {"TAI_NH", "Nơi cấp/Tại NH/KB"},
                                                                {"MA_DB", "Mã ĐB"},
                                                                {"DUYET_TU", "Duyệt"},
                                                                {"NGAY_DUYET", "Ngày duyệt"},
                                                                {"POSTED", "Đã ghi sổ"},
                                                                {"KHOACT", "Đã khóa"}};
    for (const auto& [f, t] : headerLabels)
        if (ds::Field* x = qCtkt_h.findField(QString::fromLatin1(f))) x->setLabel(QString::fromUtf8(t));
    // keys, the year and the group numbers stay out of the lists
    for (const char* f : {"STT_REC", "NAM", "NHOM_TK", "RECOLD"})
        if (ds::Field* x = qCtkt_h.findField(QString::fromLatin1(f))) x->setVisible(false);
    for (const auto& f : qCtkt_d.fields())
        if (f->name() == QLatin1String("STT_REC") || f->name() == QLatin1String("STT_REC0") ||
            f->name() == QLatin1String("NAM") || f->name() == QLatin1String("REC0_CKC") ||
            f->name().startsWith(QLatin1String("NHOM_")))
            f->setVisible(false);
    // Money as dong with thousands, and whatever fraction a stored value holds (never rounded away).
    for (const char* f : {"TIEN", "TY_GIA", "TIEN_VAT"})
        qCtkt_d.field(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral(",0.####;(,0.####)"));
    for (const char* f : {"SL", "GIA", "GIA_NT", "TIEN_NT"})
        qCtkt_d.field(QString::fromLatin1(f)).setDisplayFormat(ui::kQuantityFormat);
}

void TCtktForm2::bindBoxes()
{
    const std::pair<QLineEdit*, const char*> header[] = {
        {txtMa_Ct, "MA_CT"},     {txtSo_Ct, "SO_CT"},        {txtNgay_Ct, "NGAY_CT"},
        {txtNgay_Ht, "NGAY_HT"}, {txtTam_ung, "TAM_UNG"},    {txtSo_CTgoc, "SO_CTGOC"},
        {txtTk_dv, "TK_DV"},     {txtMA_DTTT, "MA_DTTT"},    {txtOng_ba, "ONG_BA"},
        {txtSo_Cm, "SO_CM"},     {txtNgay_Cm, "NGAY_CM"},    {txtDia_Chi, "DIA_CHI"},
        {txtMA_DB, "MA_DB"},     {txtSo_TK, "SO_TK"},        {txtTAI_NH, "TAI_NH"},
        {txtSo_Ctgs, "SO_CTGS"}, {txtDien_Giai, "DIEN_GIAI"}};
    for (const auto& [b, f] : header) ui::bindField(b, qCtkt_h, QString::fromLatin1(f));
    // CHUA_GTGC is listed twice because a line has a single flag, which can be shown beside the
    // debit or the credit account. Both boxes edit the same field.
    const std::pair<QLineEdit*, const char*> lines[] = {
        {txtMa_Clk, "MA_CLK"},        {txtMa_Dv, "MA_DV"},     {txtMa_Ctmt, "MA_CTMT"},
        {txtNoi_Dung, "NOI_DUNG"},    {txtSo_HD, "SO_HD"},     {txtTk_No, "TK_NO"},
        {txtTc_Tu, "TC_TU"},          {txtMa_No1, "MA_NO1"},   {txtMa_No2, "MA_NO2"},
        {txtChua_GcnsN, "CHUA_GTGC"}, {txtMa_No3, "MA_NO3"},   {txtTk_Co, "TK_CO"},
        {txtMa_Co1, "MA_CO1"},        {txtMa_Co2, "MA_CO2"},   {txtChua_GCNSC, "CHUA_GTGC"},
        {txtMa_Co3, "MA_CO3"},        {txtMa_Nv, "MA_NV"},     {txtMa_Tte, "MA_TTE"},
        {txtSO_CTCKC, "SO_CTCKC"},    {txtTy_Gia, "TY_GIA"},   {txtSl, "SL"},
        {txtGia_Nt, "GIA_NT"},        {txtTien_Nt, "TIEN_NT"}, {txtGia, "GIA"},
        {txtTIEN_VAT, "TIEN_VAT"},    {txtTien, "TIEN"},       {txtDieu_Chinh, "DIEU_CHINH"}};
    for (const auto& [b, f] : lines) ui::bindField(b, qCtkt_d, QString::fromLatin1(f));
    const auto messenger = vuk::forms::checkMessenger();
    // Runs after all the bindings are made, since it reaches only those that already exist. A box
    // bound later would have to be given its error handler separately.
    for (ui::FieldBinding* b : findChildren<ui::FieldBinding*>()) b->onError = messenger;

    GrView->setDataset(&qCtkt_d);
    GrView->model()->setColumns({"TK_NO", "MUCNO", "TK_CO", "MUCCO", "TIEN", "NOI_DUNG"});
    GrView->setFooterSums({QStringLiteral("TIEN")});
    // Covers TK_NO, MUCNO, TK_CO and MUCCO by position. TIEN and NOI_DUNG remain editable in the
    // grid. If the column list above changes order, this count has to follow it.
    for (int c = 0; c < 4; ++c)
        GrView->view()->setItemDelegateForColumn(c, new NoEditDelegate(GrView->view()));
    GrView->view()->horizontalHeader()->setStretchLastSection(true);

    // Exits of the boxes the line panel keeps in step.
    checks_->add(txtTk_No, [this] { return txtTk_NoExit(); });
    checks_->add(txtTk_Co, [this] { return txtTk_CoExit(); });
    checks_->add(txtSl, [this] {
        txtSlExit();
        return true;
    });
    checks_->add(txtGia, [this] {
        txtGiaExit();
        return true;
    });
    checks_->add(txtTien_Nt, [this] {
        txtTien_NtExit();
        return true;
    });
    checks_->add(txtTy_Gia, [this] {
        txtTy_GiaExit();
        return true;
    });
    checks_->add(txtTien, [this] {
        txtTienExit();
        return true;
    });
    checks_->add(txtDieu_Chinh, [this] {
        txtDieu_ChinhExit();
        return true;
    });
    checks_->add(txtTam_ung, [this] {
        // The typed text is committed first so that the null test below sees the current field. An
        // empty box turns a null field into 0, an actual payment; 0 and 1 are accepted, and an
        // entry such as 2 brings the notice and keeps the focus in the box.
        ui::commitEditor(txtTam_ung);
        const QString v = txtTam_ung->text().trimmed();
        if (v.isEmpty()) {
            if (qCtkt_h.isActive() && !qCtkt_h.isEmpty()) {
                if (!qCtkt_h.isEditing()) qCtkt_h.edit();
                if (qCtkt_h.field(QStringLiteral("TAM_UNG")).isNull())
                    qCtkt_h.field(QStringLiteral("TAM_UNG")).setInt(0);
            }
        } else if (v != QLatin1String("0") && v != QLatin1String("1")) {
            vuk::notice(QStringLiteral("Phải nhập: 1- Tạm ứng, 0-Thực chi"));
            return false;
        }
        RefreshLinePanel();
        return true;
    });
}

void TCtktForm2::wireNavigator()
{
    setDsedit2(&qCtkt_d);
    TDBQZNavigator* n = DBQZNavigator1;
    n->setDataSource(&qCtkt_h);
    n->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbCopyRecord, nbInsert, nbNewItem, nbDelete,
                          nbPost, nbList, nbSearch, nbPrint, nbClose});
    // A command that asked first stops when the save it asked for did not go through.
    auto afterAsk = [this] { return DBQZNavigator1->getcheckedit() == mrYes && !lastSaveOk_; };
    // Turns a dataset step such as first() or next() into a button handler, so the four moves
    // share the same test before leaving the voucher.
    auto move = [this, afterAsk](void (ds::Dataset::*step)()) {
        return [this, afterAsk, step](TDBQZNavigator&) {
            if (afterAsk()) return;
            (qCtkt_h.*step)();
        };
    };
    n->OnBtnFirst = move(&ds::Dataset::first);
    n->OnBtnPrior = move(&ds::Dataset::prior);
    n->OnBtnNext = move(&ds::Dataset::next);
    n->OnBtnLast = move(&ds::Dataset::last);
    n->OnBtnInsert = [this, afterAsk](TDBQZNavigator&) {
        if (!afterAsk()) DBQZNavigator1BtnInsert();
    };
    n->OnBtnCopyRecord = [this, afterAsk](TDBQZNavigator&) {
        if (!afterAsk()) DBQZNavigator1BtnCopyRecord();
    };
    n->OnBtnList = [this, afterAsk](TDBQZNavigator&) {
        if (!afterAsk()) DBQZNavigator1BtnList();
    };
    n->OnBtnSearch = [this, afterAsk](TDBQZNavigator&) {
        if (!afterAsk()) DBQZNavigator1BtnSearch();
    };
    n->OnBtnPrint = [this, afterAsk](TDBQZNavigator&) {
        if (!afterAsk()) DBQZNavigator1BtnPrint();
    };
    n->OnBtnClose = [this, afterAsk](TDBQZNavigator&) {
        if (!afterAsk()) DBQZNavigator1BtnClose();
    };
    // These handlers skip afterAsk(): they work on the voucher on screen instead of moving away
    // from it.
    n->OnBtnNewItem = [this](TDBQZNavigator&) { DBQZNavigator1BtnNewItem(); };
    n->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    n->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    n->OnDataCancel = [this](TDBQZNavigator&) { DBQZNavigator1DataCancel(); };
    n->AfterAction = [this](TDBQZNavigator&, TQZNavigateBtn b) { DBQZNavigator1AfterAction(b); };
}

// --- life cycle ---

void TCtktForm2::FormCreate()
{
    TVukDMDFORM& d = dm();
    const fb::Value year(static_cast<int>(d.M_Nam));
    // The query is closed before its year is set, so that opening it runs with the current value.
    // latestLockedDate() later reopens it with this same parameter.
    qMaxNgay.close();
    qMaxNgay.setParam(QStringLiteral("PNAM"), year);
    qMaxNgay.open();
    d.RefreshPickerCatalogs();
    if (!d.Qkbnkp.isActive()) d.Qkbnkp.open();
    d.Qkbnkp.first();
    // An empty table leaves lNguon_Phi empty; otherwise the first row supplies it.
    lNguon_Phi = d.Qkbnkp.isEmpty() ? QString() : d.Qkbnkp.field(QStringLiteral("MA5")).asString();
    oldLeftLbTien = 469;
    oldLefttxtTien = 517;
    LuTk->LUFilterSql = QStringLiteral("LOAI_TK='C'");
    RefreshLinePanel();
    // No voucher is loaded yet, so there is nothing to type into. An insert, a copy or a
    // successful search opens the panels again.
    setPanelsEnabled(false);
    LuDm->NtnDataSet = &d.qNtn;
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(false);
}

void TCtktForm2::FormShow()
{
    // isVisibleTo() tells whether the box would show once its panel does. isVisible() would also
    // depend on the window itself being on screen already.
    placeAmount(txtDieu_Chinh->isVisibleTo(pnD));
    // In view mode the insert button is not offered, so the focus goes to the search button. If
    // the chosen button cannot take it, the close button does.
    QWidget* first = DBQZNavigator1->GetButtons(lReadOnly ? nbSearch : nbInsert);
    if (first->isVisible() && first->isEnabled())
        first->setFocus();
    else
        DBQZNavigator1->GetButtons(nbClose)->setFocus();
    RefreshLinePanel();
}

// Meant to be called before the form is shown, because FormShow() picks the first button by
// lReadOnly. From then on setPanelsEnabled(true) no longer opens the boxes, so a search can load
// vouchers here without making them editable.
void TCtktForm2::setViewMode()
{
    lReadOnly = true;
    // the keys that still work here: no saving or editing ones
    setWindowTitle(QStringLiteral("Xem chứng từ kế toán. F8-Tìm, F9-In"));
    qCtkt_h.setReadOnly(true);
    qCtkt_d.setReadOnly(true);
    GrView->setReadOnly(true);
    DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbList, nbSearch, nbPrint, nbClose});
}

// Returns true when the key has been dealt with. The function keys run navigator buttons, the
// forward keys run the exit check of the current box before the focus moves, and what is left goes
// to the base form.
bool TCtktForm2::FormKeyDown(QKeyEvent* key)
{
    int k = key->key();
    QWidget* focus = focusWidget();
    if (k == Qt::Key_Backtab) k = Qt::Key_Up;
    LastKeyPress = k;
    switch (k) {
        case Qt::Key_F8:
            DBQZNavigator1->BtnClick(nbSearch);
            return true;
        case Qt::Key_F9:
            DBQZNavigator1->BtnClick(nbPrint);
            return true;
        case Qt::Key_F12:
            // F12 opens the posting voucher number, which is otherwise closed after most commands.
            // SuaThem then stops DBQZNavigator1AfterAction() from closing it again.
            txtSo_Ctgs->setEnabled(panelsOpen() || txtSo_Ctgs->isEnabled());
            SuaThem = true;
            return true;
        default:
            break;
    }
    // A box whose exit chose where the focus goes next (the accounts, the amount) sends it there.
    const bool forward = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab ||
                         (k == Qt::Key_Down && !(key->modifiers() & Qt::AltModifier));
    // Applies only to boxes that have an exit check, and never inside a grid, where Enter and Down
    // belong to the cells.
    if (forward && focus && checks_->boxOf(focus) && !vuk::forms::inItemView(focus)) {
        // For Enter and Down the check is asked here, and a refusal swallows the key so that the
        // focus stays where it is.
        if (k != Qt::Key_Tab && !ui::FieldChecks::canLeave(focus)) return true;
        // The target counts only if the box being left is the one that set it. In any other case
        // it is dropped below, so an old choice cannot pull the focus away later.
        if (focusTarget_ && focusTargetOwner_ == checks_->boxOf(focus)) {
            QWidget* t = focusTarget_;
            focusTarget_ = nullptr;
            t->setFocus(Qt::TabFocusReason);
            return true;
        }
        focusTarget_ = nullptr;
        if (k == Qt::Key_Tab) return false;
        // Queued so that the move happens after this key event has been handled. Tab needs none of
        // this: returning false lets Qt move the focus itself.
        QMetaObject::invokeMethod(
            this, [this] { focusNextPrevChild(true); }, Qt::QueuedConnection);
        return true;
    }
    if (k == Qt::Key_F3) return true;  // no edit button here
    return TbaseEditForm::FormKeyDown(key);
}

// One box speaks for both panels because setPanelsEnabled() switches them together. txtSo_Ctgs
// would not do, since F12 and several commands switch it on its own.
bool TCtktForm2::panelsOpen() const
{
    return txtNgay_Ct->isEnabled();
}

// View mode overrides the request, so callers can ask for open panels without testing lReadOnly.
// The display boxes are switched off after the panels are enabled; the other way round they would
// come back on.
void TCtktForm2::setPanelsEnabled(bool on)
{
    const bool open = on && !lReadOnly;
    EnablePanelControls(pnH, {}, open);
    EnablePanelControls(pnD, {}, open);
    for (QLineEdit* e : {txtTen_tk_no, txtTen_No1, txtTen_No2, txtTen_No3, txtTon, txtTen_Tk_Co, txtTen_Co1,
                         txtTen_Co2, txtTen_Co3, txtTen_Dv})
        e->setEnabled(false);
    // The grid stays usable for moving between the lines; it edits only while the panels are open.
    GrView->setReadOnly(!open);
    if (!open) txtSo_Ctgs->setEnabled(false);
}

// Starts a voucher with one empty line, prefilled from the voucher on screen. The old values are
// read before append(), since afterwards the same fields belong to the new row.
void TCtktForm2::DBQZNavigator1BtnInsert()
{
    setPanelsEnabled(true);
    qCtkt_d.disableControls();
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(true);
    // Defaults for an empty form: type PC and today's date. If a voucher is showing, its values
    // win, so entering a new one after a PT voucher of 5 March starts with PT and 5 March again.
    QString maCt = QStringLiteral("PC"), dienGiai, soCtgs, maClk, nhomClk;
    QDate ngayCt = QDate::currentDate(), ngayHt = QDate::currentDate();
    if (qCtkt_h.isActive() && !qCtkt_h.isEmpty()) {
        auto H = [this](const char* f) -> ds::Field& { return qCtkt_h.field(QString::fromLatin1(f)); };
        if (!H("MA_CT").asString().trimmed().isEmpty()) maCt = H("MA_CT").asString().trimmed();
        dienGiai = H("DIEN_GIAI").asString();
        soCtgs = H("SO_CTGS").asString().trimmed();
        if (!H("NGAY_CT").isNull()) ngayCt = H("NGAY_CT").asDate();
        if (!H("NGAY_HT").isNull()) ngayHt = H("NGAY_HT").asDate();
        if (qCtkt_d.isActive() && !qCtkt_d.isEmpty()) {
            maClk = qCtkt_d.field(QStringLiteral("MA_CLK")).asString().trimmed();
            nhomClk = qCtkt_d.field(QStringLiteral("NHOM_CLK")).asString().trimmed();
        }
    }
    try {
        // The header comes first: its insert event fetches the key that the line appended below
        // copies into its own STT_REC.
        qCtkt_h.append();
        auto H = [this](const char* f) -> ds::Field& { return qCtkt_h.field(QString::fromLatin1(f)); };
        H("MA_CT").setString(maCt);
        H("SO_CTGS").setString(soCtgs);
        H("NGAY_CT").setDate(ngayCt);
        H("NGAY_HT").setDate(ngayHt);
        H("DIEN_GIAI").setString(dienGiai);
        qCtkt_d.append();
        if (!maClk.isEmpty()) {
            qCtkt_d.field(QStringLiteral("MA_CLK")).setString(maClk);
            qCtkt_d.field(QStringLiteral("NHOM_CLK")).setString(nhomClk);
        }
    } catch (...) {
        // A new voucher needs its key from the database: a disk that is full or a server that is gone
        // refuses it. Told like a refused save; the form stays on what it showed.
        if (qCtkt_d.state() == ds::DatasetState::Insert) qCtkt_d.cancel();
        // Cancelled after the line, so that no line is left without its voucher. Only rows still
        // being inserted are touched.
        if (qCtkt_h.state() == ds::DatasetState::Insert) qCtkt_h.cancel();
        qCtkt_d.enableControls();
        vuk::showSaveFailure(this, std::current_exception());
        return;
    }
    // A carried-over posting voucher number is applied as if it had just been entered, while the
    // controls are still disabled.
    if (!soCtgs.isEmpty()) applyPostingVoucher();
    qCtkt_d.enableControls();
    RefreshLinePanel();
    vuk::forms::focusBox(txtMa_Ct);
}

// Adds a line to the current voucher and repeats most of the previous line. Amounts are not
// repeated, and the focus goes to the description.
void TCtktForm2::DBQZNavigator1BtnNewItem()
{
    if (!qCtkt_h.isActive() || qCtkt_h.isEmpty()) return;
    setPanelsEnabled(true);
    txtSo_Ctgs->setEnabled(false);
    auto D = [this](const char* f) -> ds::Field& { return qCtkt_d.field(QString::fromLatin1(f)); };
    struct Carry {
        const char* field;
        QString value;
    };
    // The values are collected first because append() makes the new, empty line current, and D()
    // would then read from that one.
    std::vector<Carry> carry;
    const bool hasLine = !qCtkt_d.isEmpty();
    // Without a previous line every value is empty, nothing is carried over and the new line
    // starts blank.
    auto text = [&](const char* f) { return hasLine ? D(f).asString().trimmed() : QString(); };
    const QString tkNo = text("TK_NO"), tkCo = text("TK_CO");
    const bool funding = inFamily(kCarryCreditAccounts, tkCo) || inFamily(kCarryDebitAccounts, tkNo);
    auto keep = [&](const char* f) { carry.push_back({f, text(f)}); };
    // A code and its group travel together, as do the pairs below. The comma keeps both calls
    // under the one condition.
    if (!text("MA_CLK").isEmpty()) keep("MA_CLK"), keep("NHOM_CLK");
    if (!text("MA_DV").isEmpty()) keep("MA_DV"), keep("NHOM_DV");
    for (const char* f : {"NOI_DUNG", "TK_NO", "TK_CO", "MA_NO1", "MA_NO2", "MA_CO1", "MA_CO2"}) keep(f);
    if (funding && !text("MA_NV").isEmpty()) keep("MA_NV"), keep("NHOM_NV");
    if (funding && !text("MA_CTMT").isEmpty()) keep("MA_CTMT"), keep("NHOM_CTMT");
    if (!inFamily(kCarryCreditAccounts, tkCo)) keep("MA_CO3");
    if (!inFamily(kCarryCreditAccounts, tkNo)) keep("MA_NO3");
    qCtkt_d.append();
    // Empty values are left out, so the fields stay null instead of receiving an empty text.
    for (const Carry& c : carry)
        if (!c.value.isEmpty()) D(c.field).setString(c.value);
    RefreshLinePanel();
    vuk::forms::focusBox(txtNoi_Dung);
}

// Copies the voucher on screen with all its lines as a new, unsaved one. Everything is read into
// memory before the first append(), because appending a header makes the datasets leave the
// original.
void TCtktForm2::DBQZNavigator1BtnCopyRecord()
{
    if (!qCtkt_h.isActive() || qCtkt_h.isEmpty()) return;
    const QString maCt = qCtkt_h.field(QStringLiteral("MA_CT")).asString().trimmed();
    const qint64 n = dm().GetMaxSoCt(QStringLiteral("ctkt_h"), maCt);
    // Decides whether a field stays behind: calculated fields do, and so does any name in the
    // given list. It is generic so that the header's and the lines' lists can differ in length.
    auto skip = [](const ds::Field& f, const auto& list) {
        if (f.kind() != ds::FieldKind::Data) return true;
        for (const char* c : list)
            if (f.name() == QLatin1String(c)) return true;
        return false;
    };
    std::vector<std::pair<QString, fb::Value>> header;
    for (const auto& f : qCtkt_h.fields())
        if (!skip(*f, kHeaderNotCopied)) header.emplace_back(f->name(), f->value());
    std::vector<std::vector<std::pair<QString, fb::Value>>> lines;
    for (qCtkt_d.first(); !qCtkt_d.eof(); qCtkt_d.next()) {
        auto& l = lines.emplace_back();
        for (const auto& f : qCtkt_d.fields())
            if (!skip(*f, kLineNotCopied)) l.emplace_back(f->name(), f->value());
    }
    setPanelsEnabled(true);
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(true);
    qCtkt_d.disableControls();
    try {
        qCtkt_h.append();
        for (const auto& [name, v] : header) qCtkt_h.field(name).setValue(v);
        // The copy gets the next number after the highest found for its voucher type, so 41 leads
        // to 42. The number was looked up before the copy existed.
        qCtkt_h.field(QStringLiteral("SO_CT")).setString(QString::number(n + 1));
        for (const auto& l : lines) {
            // Each append runs the insert events, which give the line its own key and the new
            // voucher's STT_REC before the copied values are filled in.
            qCtkt_d.append();
            for (const auto& [name, v] : l) qCtkt_d.field(name).setValue(v);
        }
    } catch (...) {
        qCtkt_d.enableControls();
        throw;
    }
    qCtkt_d.enableControls();
    qCtkt_d.first();
    RefreshLinePanel();
    vuk::forms::focusBox(txtSo_Ct);
}

// Reopens the query at each call, so a lock set a moment ago by someone else counts. No row gives
// an invalid date, which the caller has to test for.
QDate TCtktForm2::latestLockedDate()
{
    qMaxNgay.close();
    qMaxNgay.open();
    return qMaxNgay.isEmpty() ? QDate() : qMaxNgay.field(QStringLiteral("NGAY_HT")).asDate();
}

// A saved voucher that is locked, or posted on or before the locked date, is refused with the
// lock message. Both are read from the database now: a lock may have been set since the form opened.
bool TCtktForm2::refuseLocked()
{
    // A voucher that was never saved has no row in the database that could be locked.
    if (qCtkt_h.updateStatus() == ds::UpdateStatus::Inserted || qCtkt_h.state() == ds::DatasetState::Insert)
        return false;
    const qint64 key = qCtkt_h.field(QStringLiteral("STT_REC")).asInt64();
    // The stored date is checked, not the one on screen, so changing the date in the box does not
    // get a voucher past the lock. A row that no longer exists is not refused.
    const auto row = dm().Cnn.selectOne(QStringLiteral("SELECT NGAY_HT, KHOACT FROM CTKT_H WHERE STT_REC=:K"),
                                        {{QStringLiteral("K"), fb::Value(static_cast<long long>(key))}});
    if (!row) return false;
    const QDate stored = row->value(0).toDate();
    // A null KHOACT counts as not locked.
    const bool locked = !row->value(1).isNull() && row->value(1).toInt64() == 1;
    const QDate lockDate = latestLockedDate();
    // The locked date itself is included. With books locked to 31 March, a voucher of 31 March is
    // refused and one of 1 April passes, unless its own KHOACT is 1.
    if (!locked && !(lockDate.isValid() && stored.isValid() && stored <= lockDate)) return false;
    // A voucher may be locked by its flag while no locked date exists; the message then shows the
    // voucher's own date.
    vuk::notice(QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                QStringLiteral(" Đã khóa sổ đến ngày ") +
                ui::formatDate(lockDate.isValid() ? lockDate : stored));
    return true;
}

// Writes only the deletion of one row (the header, whose lines the database deletes with it, or one
// line); other pending changes of the voucher stay pending.
bool TCtktForm2::deletePending(qint64 key, bool header)
{
    // Switches on the write filter set up in setupQueries(). The key must not be 0, since that
    // value means no filter.
    applyOnlyKey_ = key;
    applyOnlyHeader_ = header;
    const bool ok = vuk::runSave(this, [&] { ds::saveCached({&qCtkt_h, &qCtkt_d}, dm().Trans); });
    // Must be cleared after the save. Otherwise later saves would still skip everything except
    // this one row.
    applyOnlyKey_ = 0;
    return ok;
}

void TCtktForm2::DBQZNavigator1BtnDelete()
{
    if (!qCtkt_h.isActive() || qCtkt_h.isEmpty()) return;
    if (!QzConfirmDelete()) return;
    if (refuseLocked()) return;
    // Deletes one line while the voucher has others. With the last line the whole voucher goes, so
    // no header remains without lines.
    const bool lastLine = qCtkt_d.recordCount() <= 1;
    if (!lastLine) {
        // Read before cancel(), which can remove a new row and put the cursor on a different one.
        const bool saved = qCtkt_d.state() != ds::DatasetState::Insert &&
                           qCtkt_d.updateStatus() != ds::UpdateStatus::Inserted;
        const qint64 key = qCtkt_d.field(QStringLiteral("STT_REC0")).asInt64();
        if (qCtkt_d.isEditing()) qCtkt_d.cancel();
        if (qCtkt_d.isEmpty()) return;
        if (qCtkt_d.field(QStringLiteral("STT_REC0")).asInt64() != key) return;
        qCtkt_d.remove();
        // A line that was never saved is only dropped from memory, as the database has nothing to
        // delete.
        if (saved) deletePending(key, false);
    } else {
        const bool saved = qCtkt_h.state() != ds::DatasetState::Insert &&
                           qCtkt_h.updateStatus() != ds::UpdateStatus::Inserted;
        const qint64 key = qCtkt_h.field(QStringLiteral("STT_REC")).asInt64();
        if (qCtkt_d.isEditing()) qCtkt_d.cancel();
        // The pending line changes are worthless now, because the lines go together with the
        // header.
        qCtkt_d.cancelUpdates();
        if (qCtkt_h.isEditing()) qCtkt_h.cancel();
        if (saved && qCtkt_h.field(QStringLiteral("STT_REC")).asInt64() == key) {
            // Undoes unsaved header edits first, so that what is removed is the row as it was
            // stored.
            qCtkt_h.revertRecord();
            qCtkt_h.remove();
            deletePending(key, true);
        } else if (!saved && !qCtkt_h.isEmpty() &&
                   qCtkt_h.field(QStringLiteral("STT_REC")).asInt64() == key) {
            qCtkt_h.revertRecord();  // a voucher never saved leaves nothing behind
        }
        // Other vouchers of the last search may still be loaded; the boxes close only when none is
        // left.
        if (qCtkt_h.isEmpty()) setPanelsEnabled(false);
    }
    RefreshLinePanel();
}

void TCtktForm2::DBQZNavigator1BtnPost()
{
    // A focus target left from an exit check must not take effect after the save, when the focus
    // goes to the insert button.
    focusTarget_ = nullptr;
    if (!saveVoucher()) return;
    ShowBusySplash(QStringLiteral("Đã thực hiện xong"));
    // The splash goes away by timer after 300 milliseconds, so the user can carry on at once.
    QTimer::singleShot(300, this, [] { HideBusySplash(); });
    // the notice never keeps the keyboard from the form
    if (isVisible()) activateWindow();
    QWidget* ins = DBQZNavigator1->GetButtons(nbInsert);
    if (ins->isVisible() && ins->isEnabled()) ins->setFocus();
}

void TCtktForm2::DBQZNavigator1DataCancel()
{
    // An open edit is cancelled before the cached changes are dropped, and the lines before the
    // header they belong to.
    if (qCtkt_d.isEditing()) qCtkt_d.cancel();
    qCtkt_d.cancelUpdates();
    if (qCtkt_h.isEditing()) qCtkt_h.cancel();
    qCtkt_h.cancelUpdates();
    lastSaveOk_ = false;
    RefreshLinePanel();
}

// Runs after a button's command and puts the dependent controls right. The posting voucher number
// stays open only after an insert or once F12 has set SuaThem, and without a voucher there is
// nothing to add a line to.
void TCtktForm2::DBQZNavigator1AfterAction(int button)
{
    if (button != nbInsert && !SuaThem) txtSo_Ctgs->setEnabled(false);
    if (button == nbFirst || button == nbPrior || button == nbNext || button == nbLast || button == nbDelete)
        RefreshLinePanel();
    if (qCtkt_h.isEmpty()) DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(false);
}

// Loads the vouchers of the working year that meet the condition and returns whether there are
// any. The condition becomes part of the SQL text, so its values belong in params under the names
// it uses.
bool TCtktForm2::LoadVouchers(const QString& condition, const fb::Params& params)
{
    qCtkt_h.close();
    // The brackets keep the year in force: without them a condition such as A OR B would bring in
    // vouchers of other years through B.
    qCtkt_h.setSql(QStringLiteral("select * from CTKT_H WHERE NAM=:PNAM AND (%1) order by NGAY_CT, SO_CT")
                       .arg(condition));
    // Parameters of the previous search are removed, which is why PNAM has to be set again before
    // the new ones.
    qCtkt_h.clearParams();
    qCtkt_h.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam)));
    for (const auto& [name, value] : params) qCtkt_h.setParam(name, value);
    qCtkt_h.open();
    if (!qCtkt_d.isActive()) qCtkt_d.open();
    const bool found = !qCtkt_h.isEmpty();
    setPanelsEnabled(found);
    RefreshLinePanel();
    return found;
}

void TCtktForm2::ShowFoundList()
{
    {
        TViewTimForm v(this);
        v.setWindowTitle(QStringLiteral("Danh sách chứng từ"));
        // The list works on the form's own datasets, so the voucher selected there is the current
        // one here when the window closes.
        v.setDsSrc1(&qCtkt_h);
        v.setDsSrc2(&qCtkt_d);
        v.Grd2->setFooterSums({QStringLiteral("TIEN")});
        // the window opens on no voucher: the way to the ones already saved
        v.Grd1->setEmptyText(
            QStringLiteral("<Không có dữ liệu>\nĐể trống các mã trong \"Tìm\" rồi \"Chấp nhận\" "
                           "để xem mọi chứng từ đã ghi trong năm"));
        v.Grd1->setValueMeanings(QStringLiteral("TAM_UNG"),
                                 {{QStringLiteral("1"), QStringLiteral("Tạm ứng kho bạc")},
                                  {QStringLiteral("0"), QStringLiteral("Thực chi")}});
        const ui::DataGrid::Meanings yesNo{{QStringLiteral("C"), QStringLiteral("Có")},
                                           {QStringLiteral("K"), QStringLiteral("Không")}};
        v.Grd2->setValueMeanings(QStringLiteral("DIEU_CHINH"),
                                 {{QStringLiteral("C"), QStringLiteral("Điều chỉnh số liệu")},
                                  {QStringLiteral("K"), QStringLiteral("Nộp khôi phục dự toán")}});
        v.Grd2->setValueMeanings(QStringLiteral("CHUA_GTGC"),
                                 {{QStringLiteral("C"), QStringLiteral("Chưa ghi thu ghi chi")},
                                  {QStringLiteral("K"), QStringLiteral("Đã ghi thu ghi chi")}});
        v.Grd2->setValueMeanings(QStringLiteral("TC_TU"),
                                 {{QStringLiteral("1"), QStringLiteral("Chi khi đã giao dự toán")},
                                  {QStringLiteral("2"), QStringLiteral("Chi khi chưa giao dự toán")}});
        v.Grd2->setValueMeanings(QStringLiteral("TT_TU"),
                                 {{QStringLiteral("C"), QStringLiteral("Đã thanh toán tạm ứng")}});
        for (const char* f : {"TSVT", "KHAU_TRU", "GTGC", "TINH_BH", "CO_HD"})
            v.Grd2->setValueMeanings(QString::fromLatin1(f), yesNo);
        vuk::lookup::runModal(v);
    }
    // Reached after the inner block has destroyed the list window, so the refresh and the focus
    // act on the form alone. The panels open only if a voucher is loaded.
    setPanelsEnabled(!qCtkt_h.isEmpty());
    RefreshLinePanel();
    DBQZNavigator1->GetButtons(nbSearch)->setFocus();
    txtSo_Ctgs->setEnabled(false);
}

void TCtktForm2::DBQZNavigator1BtnList()
{
    ShowFoundList();
}

void TCtktForm2::DBQZNavigator1BtnSearch()
{
    // A handler set from outside replaces the whole search, dialog and list included.
    if (onSearch) return onSearch(*this);
    TTimCtForm f(this);
    if (vuk::lookup::runModal(f) != QDialog::Accepted) return;
    fb::Params p;
    // searchCondition() returns the SQL condition and fills p with its values; the two must be
    // passed on together. The list opens even when nothing was found, and then shows its empty
    // text.
    const QString cond =
        vuk::vouchers::searchCondition(f.criteria(), dm().M_Nam, dm().M_UserAdmin, dm().M_UserName, p);
    LoadVouchers(cond, p);
    ShowFoundList();
}

void TCtktForm2::DBQZNavigator1BtnPrint()
{
    // Without a handler the button and F9 do nothing.
    if (onPrint) onPrint(*this);
}

void TCtktForm2::DBQZNavigator1BtnClose()
{
    // Counts both an edit still open in a box and changes already posted to the cache, since
    // either would be lost on closing.
    const bool pending =
        qCtkt_h.isEditing() || qCtkt_d.isEditing() || qCtkt_h.updatesPending() || qCtkt_d.updatesPending();
    if (pending && !lReadOnly) {
        const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                        {mbYes, mbNo, mbCancel}, kCaution);
        // Cancel, or any answer other than Yes and No, keeps the form open. So does a Yes whose
        // save fails, and nothing typed is lost.
        if (answer != mrYes && answer != mrNo) return;
        if (answer == mrYes && !saveVoucher()) return;
        if (answer == mrNo) DBQZNavigator1DataCancel();
    }
    // Tells closeEvent() that the question has been dealt with, so this time the window may close.
    closing_ = true;
    close();
}

// A close that did not come through the navigator, such as the window's own button, is turned down
// and sent through DBQZNavigator1BtnClose(), which asks about unsaved changes and calls close()
// again. The call is queued so that the question opens after this event has ended.
void TCtktForm2::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        e->ignore();
        QMetaObject::invokeMethod(
            this, [this] { DBQZNavigator1BtnClose(); }, Qt::QueuedConnection);
        return;
    }
    TbaseEditForm::closeEvent(e);
}

// --- data-set events ---

void TCtktForm2::qCtkt_hAfterInsert()
{
    // The key is drawn at insert and not at save, because lines entered before the first save
    // already need it.
    qCtkt_h.field(QStringLiteral("STT_REC")).setInt64(dm().GetAutoInc(QStringLiteral("G_ID")));
    qCtkt_h.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
}

void TCtktForm2::qCtkt_dNewRecord()
{
    qCtkt_d.field(QStringLiteral("STT_REC")).setValue(qCtkt_h.field(QStringLiteral("STT_REC")).value());
    qCtkt_d.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
}

void TCtktForm2::qCtkt_dAfterInsert()
{
    qCtkt_d.field(QStringLiteral("STT_REC")).setValue(qCtkt_h.field(QStringLiteral("STT_REC")).value());
    // Every line gets its own key from the same generator as the headers. qCtkt_d uses it as key
    // field, so updates and deletions find exactly this row.
    qCtkt_d.field(QStringLiteral("STT_REC0")).setInt64(dm().GetAutoInc(QStringLiteral("G_ID")));
    qCtkt_d.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
}

// Nothing is done when the header is already being edited or has pending changes, when there is no
// header, or in view mode, where it must not go into edit.
void TCtktForm2::qCtkt_dBeforeEdit()
{
    // a changed line makes its voucher pending
    if (!qCtkt_h.isEditing() && !qCtkt_h.updatesPending() && !qCtkt_h.isEmpty() && !qCtkt_h.isReadOnly())
        qCtkt_h.edit();
}

void TCtktForm2::qCtkt_dBeforePost()
{
    // Brings the group columns in line with the accounts just before the line is posted, so it
    // holds however an account was changed. Index 0 is the debit side and 1 the credit side.
    const QString tk[2] = {qCtkt_d.field(QStringLiteral("TK_NO")).asString().trimmed(),
                           qCtkt_d.field(QStringLiteral("TK_CO")).asString().trimmed()};
    const char* side[2] = {"NO", "CO"};
    for (int s = 0; s < 2; ++s)
        for (int k = 1; k <= 3; ++k) {
            // The names are put together from side and position: s = 0 and k = 3 give NHOM_NO3 and
            // MA_NO3, s = 1 and k = 1 give NHOM_CO1 and MA_CO1.
            ds::Field& g = qCtkt_d.field(QStringLiteral("NHOM_%1%2").arg(QLatin1String(side[s])).arg(k));
            ds::Field& code = qCtkt_d.field(QStringLiteral("MA_%1%2").arg(QLatin1String(side[s])).arg(k));
            const QString group = detailGroup(tk[s], k);
            if (group.isEmpty()) {
                // a code typed under an account the line no longer has goes with the account
                if (!g.isNull()) g.clear();
                if (!code.isNull()) code.clear();
            } else if (g.asString().trimmed() != group) {
                // Written only when it differs, so a group that is already right is left
                // untouched.
                g.setString(group);
            }
        }
    // a funding nature belongs only to the lines whose accounts call for one
    if (!inFamily(kFundingAccounts, tk[0]) && !inFamily(kFundingAccounts, tk[1]))
        for (const char* f : {"MA_NV", "NHOM_NV"})
            if (!qCtkt_d.field(QString::fromLatin1(f)).isNull())
                qCtkt_d.field(QString::fromLatin1(f)).clear();
}

void TCtktForm2::qCtkt_dCalcFields()
{
    // Shows the third detail code only if the account's third group is 11. A line whose debit
    // account has that group and whose MA_NO3 is 6501 shows 6501 in MUCNO; with any other group
    // the cell stays blank.
    auto third = [this](const char* tkField, const char* code) {
        const QString group =
            detailGroup(qCtkt_d.field(QString::fromLatin1(tkField)).asString().trimmed(), 3);
        return group == QLatin1String("11") ? qCtkt_d.field(QString::fromLatin1(code)).asString() : QString();
    };
    qCtkt_d.field(QStringLiteral("MUCNO")).setString(third("TK_NO", "MA_NO3"));
    qCtkt_d.field(QStringLiteral("MUCCO")).setString(third("TK_CO", "MA_CO3"));
}

// --- catalog attributes ---

QString TCtktForm2::accountAttr(const QString& tk, const QString& field) const
{
    // A blank account has no attributes, so the catalog is neither opened nor searched for it.
    // Otherwise the catalog is opened on first need and searched by the trimmed code.
    if (tk.trimmed().isEmpty()) return {};
    ds::Query& a = dm().qDmtk;
    if (!a.isActive()) a.open();
    return a.lookup(QStringList{QStringLiteral("MA_HIEU")}, {fb::Value(tk.trimmed())}, field)
        .toString()
        .trimmed();
}

// Gives the group the account prescribes for detail k, or an empty text if it has none. k must be
// 1, 2 or 3, as it indexes the table directly: k = 3 reads NH_CTK.
QString TCtktForm2::detailGroup(const QString& tk, int k) const
{
    static const char* const groups[] = {"NH_DT", "NH_KM", "NH_CTK"};
    return accountAttr(tk, QString::fromLatin1(groups[k - 1]));
}

// An empty group gives an empty caption without a search, so the result of detailGroup() can be
// passed in as it is.
QString TCtktForm2::groupShortName(const QString& group) const
{
    if (group.isEmpty()) return {};
    ds::Query& g = dm().qDmnh;
    if (!g.isActive()) g.open();
    return g.lookup(QStringList{QStringLiteral("STT_NH")}, {fb::Value(group)}, QStringLiteral("TEN_RG"))
        .toString();
}
