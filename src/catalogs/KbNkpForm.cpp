/*
 * Lets the user sort the year's funding sources into six kinds and saves the result as six code
 * lists in one row. FormShow loads the lists into disabled memos, each "..." button reopens one
 * list in a tick dialog, and accepting writes all six back. Until then the memos are the only
 * place where changes live, so leaving without accepting loses them. ChooseSources reads the other
 * five memos to keep a source from being offered under two kinds.
 */
#include "catalogs/KbNkpForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalogs/DanhDauForm.h"
#include "data/CodeList.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/Query.h"

using namespace vuk::catalogs;
using vuk::dm;
using vuk::notice;

namespace {

// Ties one kind to its database column, the label above its memo, the memo's object name and the
// picker's title. The kind number is the array index plus one.
struct Kind {
    const char* column;
    const char* label;
    const char* memo;
    const char* caption;
};
// By kind number 1 to 6.
const Kind kKinds[6] = {
    {"MA1", "Ngân sách cấp bằng dự toán", "mNSDT", "Chọn nguồn ngân sách cấp bằng dự toán"},
    {"MA2", "Ngân sách cấp bằng lệnh chi", "mNSLC", "Chọn nguồn ngân sách cấp bằng lệnh chi"},
    {"MA3", "Tài trợ", "mTaiTro", "Chọn nguồn tài trợ"},
    {"MA4", "Khác", "mKhac", "Chọn nguồn khác"},
    {"MA5", "Phí lệ phí phải ghi thu, ghi chi", "mPhi1", "Chọn nguồn phí lệ phí phải ghi thu, ghi chi"},
    {"MA6", "Phí lệ phí không phải ghi thu, ghi chi", "mPhi2",
     "Chọn nguồn phí lệ phí không phải ghi thu, ghi chi"},
};

}  // namespace

TKbNkpForm::TKbNkpForm(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("KbNkpForm"));
    setWindowTitle(QStringLiteral("Khai báo nguồn kinh phí"));
    resize(720, 520);
    auto* grid = new QGridLayout(clientArea());
    // the buttons in the order of the form: kinds 1, 2, 3, 5, 6, 4
    const int buttonOfKind[6] = {1, 2, 3, 6, 4, 5};
    std::array<QPushButton*, 6> buttons{};
    for (int k = 1; k <= 6; ++k) {
        const Kind& kind = kKinds[k - 1];
        auto* label = new QLabel(QString::fromUtf8(kind.label), clientArea());
        auto* memo = new QPlainTextEdit(clientArea());
        memo->setObjectName(QString::fromLatin1(kind.memo));
        // The memo cannot be typed into, so its text comes only from the saved row or from the
        // picker.
        memo->setEnabled(false);
        memo->setMaximumHeight(60);
        label->setBuddy(memo);
        auto* b = new QPushButton(QStringLiteral("..."), clientArea());
        b->setObjectName(QStringLiteral("Button") + QString::number(buttonOfKind[k - 1]));
        b->setMaximumWidth(30);
        memos_[k - 1] = memo;
        buttons[buttonOfKind[k - 1] - 1] = b;
        // Each kind takes two grid rows: kind 3 has its label in row 4 and its memo and button in
        // row 5.
        const int row = (k - 1) * 2;
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(memo, row + 1, 0);
        grid->addWidget(b, row + 1, 1, Qt::AlignTop);
    }
    mNSDT = memos_[0];
    mNSLC = memos_[1];
    mTaiTro = memos_[2];
    mKhac = memos_[3];
    mPhi1 = memos_[4];
    mPhi2 = memos_[5];
    Button1 = buttons[0];
    Button2 = buttons[1];
    Button3 = buttons[2];
    Button4 = buttons[3];
    Button5 = buttons[4];
    Button6 = buttons[5];
    connect(Button1, &QPushButton::clicked, this, &TKbNkpForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TKbNkpForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TKbNkpForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TKbNkpForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TKbNkpForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TKbNkpForm::Button6Click);
    connect(btChapNhan, &QPushButton::clicked, this, &TKbNkpForm::btChapNhanClick);
}

// Takes a kind from 1 to 6; the number is not checked before it is used as an index.
QString TKbNkpForm::memo(int kind) const
{
    return memos_[kind - 1]->toPlainText();
}

void TKbNkpForm::FormShow()
{
    ds::Query& q = dm().Qkbnkp;
    // Closing first makes the open read the row again, so the memos start from what is stored and
    // not from an earlier showing.
    q.close();
    q.open();
    q.first();
    for (int k = 1; k <= 6; ++k)
        memos_[k - 1]->setPlainText(
            q.isEmpty() ? QString() : q.field(QString::fromLatin1(kKinds[k - 1].column)).asString());
    Button1->setFocus();
}

void TKbNkpForm::ChooseSources(int kind, const QString& current)
{
    // Joins the lists of the other five kinds, so the query can leave out the sources they already
    // hold.
    QString others;
    for (int k = 1; k <= 6; ++k)
        if (k != kind) others += memo(k);

    ds::Query sources(dm().Cnn);
    // The code is searched for with its '+' and ';' around it: 01 is looked for as "+01;" and so
    // is not found inside "+011;". TRIM removes the padding that would break the match. Only codes
    // with position 0, meaning absent from the other lists, are offered.
    sources.setSql(QStringLiteral(
        "SELECT MA_HIEU, TEN_HIEU, CHITIET FROM DM WHERE NAM = :PNAM AND STT_NH = :PNHOM "
        "AND POSITION('+' || TRIM(MA_HIEU) || ';' IN CAST(:PLIST AS VARCHAR(6000))) = 0 ORDER BY MA_HIEU"));
    sources.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam)));
    sources.setParam(QStringLiteral("PNHOM"), fb::Value(dm().sNHOM_NKP));
    sources.setParam(QStringLiteral("PLIST"), fb::Value(others));
    sources.open();
    fillTickTable(mDD, sources,
                  {{QStringLiteral("MA_HIEU"), QStringLiteral("Mã Nguồn")},
                   {QStringLiteral("TEN_HIEU"), QStringLiteral("Tên nguồn")},
                   {QStringLiteral("CHITIET"), QStringLiteral("Chi tiết")}},
                  current);

    TDanhDauForm f(this);
    f.setWindowTitle(QString::fromUtf8(kKinds[kind - 1].caption));
    f.setSrcDD(&mDD);
    if (f.exec() != QDialog::Accepted) return;
    // The new list replaces the whole memo. A source that was unticked drops out and can then be
    // offered under another kind.
    memos_[kind - 1]->setPlainText(
        vuk::codelist::build(tickedCodes(mDD, QStringLiteral("MA_HIEU"), QStringLiteral("CHITIET"), "C")));
}

void TKbNkpForm::btChapNhanClick()
{
    ds::Query& q = dm().Qkbnkp;
    if (!q.isActive()) q.open();
    q.first();
    if (q.isEmpty())
        q.append();
    else
        q.edit();
    try {
        // All six columns are set before the single post, so the lists are stored together or not
        // at all.
        for (int k = 1; k <= 6; ++k) q.field(QString::fromLatin1(kKinds[k - 1].column)).setString(memo(k));
        q.post();
    } catch (const ds::FieldError& e) {
        // a list longer than its column: nothing is written, the lists stay in the memos
        q.cancel();
        notice(e.message());
        return;
    } catch (...) {
        // the connection's error hook has shown it; the lists stay in the memos
        if (q.isEditing()) q.cancel();
        return;
    }
    accept();
}
