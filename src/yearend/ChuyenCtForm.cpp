/*
 * Searches voucher lines by date, codes and account, lets the user choose among them in a
 * TCHONTTGCForm, and calls a stored procedure for each chosen line. buildCondition writes the
 * WHERE text and its optional parameters, and btChapNhanClick runs the query, copies the rows to a
 * memory table, shows the list and then processes the rows. loaigc sets the direction: 1 records
 * with a date, other values undo without one. Failures are collected per line and reported
 * together at the end.
 */
#include "yearend/ChuyenCtForm.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/ui/Format.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "yearend/CHONTTGCForm.h"
#include "yearend/YearEndCommon.h"

namespace vuk::yearend {
namespace {

// An empty label hides the column in the list but leaves its value readable in code, as STT_REC0
// is when the procedure is called.
struct Column {
    const char* name;
    const char* label;
};
// The list's columns in order, with their titles (the keys hidden).
const Column kColumns[] = {{"CHECKDK", "Chọn"},    {"STT_REC", ""},          {"STT_REC0", ""},
                           {"SO_CT", "Số CT"},     {"NGAY_CT", "Ngày CT"},   {"NGAY_HT", "Ngày H.toán"},
                           {"SO_CTGS", "Số CTGS"}, {"TK_NO", "Tk nợ"},       {"MA_NO3", "Mục, TM"},
                           {"TK_CO", "Tk có"},     {"TIEN", "Số tiền"},      {"NOI_DUNG", "Nội dung"},
                           {"MA_CLK", "CLK"},      {"MA_NV", "Mã TC nguồn"}, {"MA_CTMT", "Mã CTMT"}};

QString trimmed(const QLineEdit* box)
{
    return box->text().trimmed();
}

}  // namespace

// VukDMDFORM must already exist, because the query takes its connection in the initializer list.
// The advances flag narrows the search to vouchers with TAM_UNG = 1.
TChuyenCtForm::TChuyenCtForm(bool advances, QWidget* parent)
    : TBaseForm(parent), qCtkt(VukDMDFORM->Cnn), advances_(advances)
{
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    ePanel = new QToolButton(clientArea());
    ePanel->setObjectName(QStringLiteral("ePanel"));
    ePanel->setText(QStringLiteral("Tìm kiếm mở rộng"));
    ePanel->setCheckable(true);
    ePanel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ePanel->setArrowType(Qt::RightArrow);
    lay->addWidget(ePanel);
    ePanelBody = new QWidget(clientArea());
    auto* body = new QVBoxLayout(ePanelBody);
    body->setContentsMargins(0, 0, 0, 0);
    TFMS1 = new TFMS(ePanelBody);
    TFMS1->setObjectName(QStringLiteral("TFMS1"));
    body->addWidget(TFMS1);
    lay->addWidget(ePanelBody);
    ePanelBody->hide();
    connect(ePanel, &QToolButton::toggled, this, [this](bool on) { ePanelExpandPanel(on); });
    connect(btChapNhan, &QPushButton::clicked, this, [this] { btChapNhanClick(); });
    // The search panel is hidden before this call, so the form is sized for its collapsed state.
    // Only the horizontal position is then changed: a 900 pixel form on a 1920 pixel screen goes
    // to x = 510.
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move((s->availableGeometry().width() - width()) / 2, y());
}

// The form grows or shrinks by the panel's size hint, so the rest of the layout keeps its height.
// With a hint of 200, a 300 pixel high form opens to 500 and closes back to 300.
void TChuyenCtForm::ePanelExpandPanel(bool expanded)
{
    ePanel->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    const int before = ePanelBody->sizeHint().height();
    ePanelBody->setVisible(expanded);
    resize(width(), height() + (expanded ? before : -before));
}

// Puts into p only the values of the optional conditions it adds. The text also names PNAM, NGAY1
// and NGAY2, which the caller must bind before opening the query.
QString TChuyenCtForm::buildCondition(fb::Params& p) const
{
    QStringList w;
    w << QStringLiteral(
        "EXTRACT(YEAR FROM H.NGAY_HT) = :PNAM AND H.NAM = :PNAM AND H.NGAY_HT BETWEEN :NGAY1 AND :NGAY2");
    if (advances_) w << QStringLiteral("H.TAM_UNG = 1");
    w << stateCondition(p);
    // Adds one equality test per filled box; a blank box adds neither condition nor parameter. The
    // typed text travels as a parameter, and only the fixed column name enters the SQL: a value in
    // txtMa_Nv gives TRIM(D.MA_NV) = :P_MA_NV.
    auto code = [&](const QLineEdit* box, const char* column) {
        const QString v = trimmed(box);
        if (v.isEmpty()) return;
        const QString c = QString::fromLatin1(column);
        w << QStringLiteral("TRIM(D.") + c + QStringLiteral(") = :P_") + c;
        p.set(QStringLiteral("P_") + c, fb::Value(v));
    };
    code(TFMS1->txtMa_Clk, "MA_CLK");
    code(TFMS1->txtMa_Dv, "MA_DV");
    code(TFMS1->txtMa_Nv, "MA_NV");
    code(TFMS1->txtMa_Ctmt, "MA_CTMT");
    // The account may stand on either side of the line, but its detail codes must match on that
    // same side. Account 3118 with only the second detail filled tests TK_NO with MA_NO2, or TK_CO
    // with MA_CO2. The match is on the whole account, so 661 does not find 6612. Detail boxes are
    // ignored when the account is blank.
    const QString tk = trimmed(TFMS1->txtTk);
    if (!tk.isEmpty()) {
        p.set(QStringLiteral("P_TK"), fb::Value(tk));
        QString no = QStringLiteral("TRIM(D.TK_NO) = :P_TK"), co = QStringLiteral("TRIM(D.TK_CO) = :P_TK");
        const QLineEdit* details[] = {TFMS1->txtMa_So1, TFMS1->txtMa_So2, TFMS1->txtMa_So3};
        for (int k = 0; k < 3; ++k) {
            const QString v = trimmed(details[k]);
            if (v.isEmpty()) continue;
            const QString n = QString::number(k + 1);
            p.set(QStringLiteral("P_SO") + n, fb::Value(v));
            no += QStringLiteral(" AND TRIM(D.MA_NO") + n + QStringLiteral(") = :P_SO") + n;
            co += QStringLiteral(" AND TRIM(D.MA_CO") + n + QStringLiteral(") = :P_SO") + n;
        }
        w << QStringLiteral("((") + no + QStringLiteral(") OR (") + co + QStringLiteral("))");
    } else {
        // With no account given, one side must begin with a listed three-digit account. For 66121
        // the test looks for "661;" and finds it at position 1, while 1111 gives "111;", which is
        // absent and yields 0.
        w << QStringLiteral(
            "((D.TK_NO IS NOT NULL AND POSITION(LEFT(D.TK_NO, 3) || ';' IN '661;662;664;663;241;') > 0) OR "
            "(D.TK_CO IS NOT NULL AND POSITION(LEFT(D.TK_CO, 3) || ';' IN '661;662;664;663;241;') > 0))");
    }
    return w.join(QStringLiteral(" AND "));
}

void TChuyenCtForm::btChapNhanClick()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    if (!TFTG21->CheckNgay()) return;
    fb::Params p;
    const QString where = buildCondition(p);
    qCtkt.close();
    // CHECKDK starts at 1 on each row. When recording, the lines are therefore preselected; in the
    // other direction they start as not chosen, and unticking one selects it.
    qCtkt.setSql(QStringLiteral(
                     "SELECT 1 AS CHECKDK, H.STT_REC, D.STT_REC0, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, "
                     "D.TK_NO, D.MA_NO3, D.TK_CO, D.TIEN, D.NOI_DUNG, D.MA_CLK, D.MA_NV, D.MA_CTMT "
                     "FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC WHERE ") +
                 where + QStringLiteral(" ORDER BY H.NGAY_CT, H.SO_CT, D.STT_REC0"));
    // Optional parameters differ from one search to the next, so those of the previous SQL, such
    // as P_TK, are dropped before the new set is bound.
    qCtkt.clearParams();
    for (const auto& [name, value] : p) qCtkt.setParam(name, value);
    qCtkt.setParam(QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam)));
    qCtkt.setParam(QStringLiteral("NGAY1"), fb::Value(TFTG21->lNgay1.date()));
    qCtkt.setParam(QStringLiteral("NGAY2"), fb::Value(TFTG21->lNgay2.date()));
    qCtkt.open();

    // The rows are copied to memory so that ticking edits mCtkt and not the query. The old fields
    // are cleared first, which lets the structure be built again on a later run.
    mCtkt.close();
    mCtkt.clearFields();
    mCtkt.copyStructure(qCtkt);
    mCtkt.loadFrom(qCtkt);
    for (const Column& c : kColumns) {
        ds::Field& f = mCtkt.field(QString::fromLatin1(c.name));
        f.setLabel(QString::fromUtf8(c.label));
        f.setVisible(*c.label != 0);
        // Only the tick can be edited; the other columns are shown for reference.
        f.setReadOnly(QLatin1String(c.name) != QLatin1String("CHECKDK"));
    }
    mCtkt.field(QStringLiteral("TIEN")).setDisplayFormat(QStringLiteral(",0;(,0)"));
    mCtkt.first();

    TCHONTTGCForm list(this);
    // Set before the list is shown, because its FormShow decides from this value whether the date
    // box appears.
    list.Loai_tt = loaigc;
    setupList(list);
    list.bindLines(&mCtkt);
    list.setWindowState(Qt::WindowMaximized);
    // Cancelling stops here, before a procedure is called, and leaves done_ and failures_ as they
    // were.
    if (vuk::lookup::runModal(list) != QDialog::Accepted) return;

    const bool record = loaigc == 1;
    // Matches the values the list's buttons write: ticked rows are taken when recording, unticked
    // rows otherwise.
    const int pick = record ? 1 : 0;
    const QDate date = list.ngayTT();
    done_ = 0;
    failures_.clear();
    ShowBusySplash(QStringLiteral("Đang thực hiện..."));
    for (mCtkt.first(); !mCtkt.eof(); mCtkt.next()) {
        if (mCtkt.field(QStringLiteral("CHECKDK")).asInt() != pick) continue;
        // The procedure receives the line's own key STT_REC0, not the voucher's STT_REC, so lines
        // of one voucher can be handled separately. The date is sent as midnight of the chosen day
        // when recording, and as an empty value otherwise.
        fb::Params call{
            {QStringLiteral("OLDID0"), mCtkt.field(QStringLiteral("STT_REC0")).value()},
            {flagParam(), fb::Value(record ? QStringLiteral("C") : QStringLiteral("K"))},
            {QStringLiteral("PNGAYTT"), record ? fb::Value(QDateTime(date, QTime(0, 0))) : fb::Value()}};
        // A returned value is the error text, and no value means success. A failing line is noted
        // with its voucher number, date and amount, and the loop goes on to the next one.
        if (const auto error = callQuietly(dm, procedure(), call)) {
            failures_ << QStringLiteral("Chứng từ ") + mCtkt.field(QStringLiteral("SO_CT")).asString() +
                             QStringLiteral(" ngày ") + mCtkt.field(QStringLiteral("NGAY_CT")).asString() +
                             QStringLiteral(", ") +
                             ui::formatNumber(mCtkt.field(QStringLiteral("TIEN")).value().toDecimal(),
                                              QStringLiteral(",0;(,0)")) +
                             QStringLiteral(": ") + *error;
        } else {
            ++done_;
        }
    }
    HideBusySplash();
    // With 12 chosen lines of which 2 fail, the message shows 10 done and 2 not done, followed by
    // one line per failure, with the warning icon. Choosing no line reports zero for both.
    QString text = QStringLiteral("Đã thực hiện xong\rSố dòng đã thực hiện: ") + QString::number(done_) +
                   QStringLiteral("\rSố dòng không thực hiện được: ") + QString::number(failures_.size());
    for (const QString& f : failures_) text += u'\r' + f;
    QzMessageBox(mbOK, text, failures_.isEmpty() ? mtInformation : mtWarning, {mbOK},
                 QStringLiteral("Chú ý"));
}

}  // namespace vuk::yearend
