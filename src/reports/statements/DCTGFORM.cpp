/*
 * Fills a single merge record and passes it, with the balance query, to a spreadsheet template.
 * The constructor defines the record's fields once, and cmdChap_NhanClick does the rest: it checks
 * the template file, the account and the period, binds the queries from the two frames, reads,
 * copies the values and shows the merge. The item chosen in TFMS21 decides which box gives the
 * code that is printed and, in M_CAP1 mode, looked up. A failed check or read returns false before
 * the record is touched.
 */
#include "reports/statements/DCTGFORM.h"

#include <QFile>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/StatementDocs.h"

using FT = fb::FieldType;

namespace {

const char* kPdu1tk =
    "SELECT * FROM PDU1TK(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)";

// Each name serves as a field of mThamSo and as a column read from qSoDu, and again with "_NT"
// added: DU_NO1 also stands for DU_NO1_NT. A name added here therefore needs both columns in the
// result of PDU1TK.
const char* kBalances[] = {"DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "LK_NO", "LK_CO", "DU_NO2", "DU_CO2"};

}  // namespace

TDCTGFORM::TDCTGFORM(QWidget* parent) : TBASERPForm(parent), qSoDu(VukDMDFORM->Cnn), qCap1(VukDMDFORM->Cnn)
{
    qSoDu.setObjectName(QStringLiteral("qSoDu"));
    qSoDu.setSql(QString::fromLatin1(kPdu1tk));
    // The key is year, group and code together, so the same code in another group or year does not
    // match.
    qCap1.setSql(
        QStringLiteral("SELECT TEN_DV, MSNS FROM DM WHERE NAM = :NAM AND STT_NH = :NH AND MA_HIEU = :MA"));
    ownDataset(&qSoDu);
    ownDataset(&qCap1);
    mThamSo.setObjectName(QStringLiteral("mThamSo"));
    for (const char* f : {"MA_DVSDNS", "TKTG", "THOIGIAN", "TEN_KTT", "TEN_TTDV"})
        mThamSo.addField(QString::fromLatin1(f), FT::String);
    // Amounts stay exact decimals from the procedure to the cell.
    for (const char* f : kBalances) mThamSo.addField(QString::fromLatin1(f), FT::Decimal, 0, 4);
    mThamSo.addField(QStringLiteral("TEN_CQ2"), FT::String);
    // With these the record holds sixteen amounts, eight names in two forms.
    for (const char* f : kBalances)
        mThamSo.addField(QString::fromLatin1(f) + QStringLiteral("_NT"), FT::Decimal, 0, 4);

    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS2(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    TFMS21->opgBCTHEO->setTitle(QStringLiteral("Tài khoản là"));
    lay->addWidget(TFMS21);
    txtTitle = new QLineEdit(clientArea());
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->hide();
    lay->addWidget(txtTitle);
}

void TDCTGFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // Qt marks a show event as spontaneous when the window system caused it, for example on
    // restoring a minimised window. The focus then stays where the user left it.
    if (!e->spontaneous()) FormShow();
}

void TDCTGFORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

QString TDCTGFORM::templateOf(int kind)
{
    // Any kind other than 2 or 3, the initial 1 included, takes the default template.
    switch (kind) {
        case 2:
            return QStringLiteral("DCTGHN.xlsx");
        case 3:
            return QStringLiteral("DCTGNT.xlsx");
        default:
            return QStringLiteral("DCTG.xlsx");
    }
}

QLineEdit* TDCTGFORM::chosenBox() const
{
    // A tag outside 1 to 7 gives a null pointer, which the caller must test before reading the
    // text.
    switch (TFMS21->chosenTag()) {
        case 1:
            return TFMS21->txtMa_Clk;
        case 2:
            return TFMS21->txtMa_Dv;
        case 3:
            return TFMS21->txtMa_Ctmt;
        case 4:
            return TFMS21->txtMa_Nv;
        case 5:
            return TFMS21->txtMa_So1;
        case 6:
            return TFMS21->txtMa_So2;
        case 7:
            return TFMS21->txtMa_So3;
        default:
            return nullptr;
    }
}

bool TDCTGFORM::cmdChap_NhanClick()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    const QString group = dm.GetSysvarString(QStringLiteral("NHOM_TK")).trimmed();
    // The template this kind fills must be there before anything runs.
    const QString tpl = statements::xlsTemplate(templateOf(lLoai_Bc));
    if (!QFile::exists(tpl)) {
        QzMessageBox(mbOK, QStringLiteral("File: ") + tpl + QStringLiteral(" không có!"), mtWarning, {mbOK},
                     QStringLiteral("Chú ý"));
        return false;
    }
    if (books::accountMissing(TFMS21->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;

    qSoDu.close();
    books::setPeriod(qSoDu, *TFTG21);
    books::setFilters(qSoDu, *TFMS21, true);
    qSoDu.setParam(QStringLiteral("PTK"), fb::Value(TFMS21->txtTk->text().trimmed()));
    const QLineEdit* box = chosenBox();
    // The text goes to the sheet as typed, while the lookup below uses it trimmed: " A01 " is
    // printed with its blanks but searched as "A01".
    const QString tktg = box ? box->text() : QString();
    if (dm.M_CAP1) {
        qCap1.close();
        qCap1.setParam(QStringLiteral("NAM"), fb::Value(int(dm.M_Nam)));
        qCap1.setParam(QStringLiteral("NH"), fb::Value(group));
        qCap1.setParam(QStringLiteral("MA"), fb::Value(tktg.trimmed()));
    }
    // qCap1 is opened only in M_CAP1 mode, because its parameters are bound only there.
    if (!(dm.M_CAP1 ? openReportData({&qSoDu, &qCap1}) : openReportData({&qSoDu}))) return false;

    // All the fields are assigned between here and post(), so no value in the sheet depends on
    // what an earlier run left in the record.
    statements::editOnlyRow(mThamSo);
    auto set = [&](const char* f, const fb::Value& v) { mThamSo.field(QString::fromLatin1(f)).setValue(v); };
    set("TKTG", fb::Value(tktg));
    set("THOIGIAN", fb::Value(TFTG21->lTieuDe2));
    set("TEN_CQ2", fb::Value(dm.GetSysvarString(QStringLiteral("M_TEN_CQ2"))));
    set("MA_DVSDNS",
        fb::Value(dm.GetSysvarX(QStringLiteral("MSNS"), QStringLiteral("WideString")).toString()));
    // This must follow the general settings above, since it overwrites the TEN_CQ2 and MA_DVSDNS
    // they have just stored.
    if (dm.M_CAP1) {
        // A code the group lacks leaves both empty, never another unit's.
        const bool found = qCap1.recordCount() > 0;
        set("TEN_CQ2", found ? qCap1.field(QStringLiteral("TEN_DV")).value() : fb::Value());
        set("MA_DVSDNS", found ? qCap1.field(QStringLiteral("MSNS")).value() : fb::Value());
    }
    set("TEN_KTT",
        fb::Value(dm.GetSysvarX(QStringLiteral("TEN_KTT"), QStringLiteral("WideString")).toString()));
    set("TEN_TTDV",
        fb::Value(dm.GetSysvarX(QStringLiteral("TEN_TTDV"), QStringLiteral("WideString")).toString()));
    // An account without a row does not stop the report: the sixteen amounts are set to an empty
    // value, not to 0, and the sheet is still shown.
    const bool row = qSoDu.recordCount() > 0;
    if (row) qSoDu.first();
    for (const char* f : kBalances) {
        const QString nt = QString::fromLatin1(f) + QStringLiteral("_NT");
        mThamSo.field(QString::fromLatin1(f))
            .setValue(row ? qSoDu.field(QString::fromLatin1(f)).value() : fb::Value());
        mThamSo.field(nt).setValue(row ? qSoDu.field(nt).value() : fb::Value());
    }
    mThamSo.post();

    // Both sources are locals passed by address, so they serve the merge call only and are gone
    // when this method returns.
    const rpt::DatasetSource rec(mThamSo), soDu(qSoDu);
    return statements::mergeAndShow(this, tpl,
                                    {{QStringLiteral("mThamSo"), &rec}, {QStringLiteral("qSoDu"), &soDu}},
                                    QStringLiteral("XLS"));
}
