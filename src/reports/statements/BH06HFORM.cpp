/*
 * Fills a single in-memory record with the unit's names, signatories and account balances, and
 * merges it into an RTF template. One query object is opened once per account and its figures are
 * held in a local array; the record is edited after all the reads have succeeded, then posted and
 * handed to the merge. No period is asked for: the run covers the whole working year.
 */
#include "reports/statements/BH06HFORM.h"

#include <QDate>

#include "controls/Qzutility.h"
#include "data/VoucherDocumentFields.h"
#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/statements/StatementDocs.h"

using FT = fb::FieldType;

namespace {

// Year, dates and account are bound; the other arguments are fixed as NULL, so no filter from the
// form reaches the procedure.
const char* kPdu1tk =
    "SELECT * FROM PDU1TK(NULL, :PNAM, :PNGAY1, :PNGAY2, NULL, NULL, NULL, NULL, :PTK, NULL, NULL, NULL, "
    "NULL)";

// The shared document fields and the three cash, deposit and stock balances.
void defineRecord(ds::MemTable& t)
{
    vuk::addVoucherDocumentFields(t);
    for (const char* f : {"DU1_111", "DU2_111", "DU1_112", "DU2_112", "DU1_152", "DU2_152"})
        t.addField(QString::fromLatin1(f), FT::Decimal, 0, 4);
}

}  // namespace

TBH06HFORM::TBH06HFORM(QWidget* parent) : TBASERPForm(parent), qSoDu(VukDMDFORM->Cnn)
{
    qSoDu.setObjectName(QStringLiteral("qSoDu"));
    qSoDu.setSql(QString::fromLatin1(kPdu1tk));
    ownDataset(&qSoDu);
    mThamSo.setObjectName(QStringLiteral("mThamSo"));
    defineRecord(mThamSo);
}

bool TBH06HFORM::cmdChap_NhanClick()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    const int year = dm.M_Nam;
    // The three balances first, so that a database error leaves the record as it was.
    struct Balance {
        const char* tk;
        fb::Decimal du1, du2;
    } balances[] = {{"111", {}, {}}, {"112", {}, {}}, {"152", {}, {}}};
    for (Balance& b : balances) {
        // The same query serves all three accounts, so it is closed before each new set of
        // parameters.
        qSoDu.close();
        qSoDu.setParam(QStringLiteral("PNAM"), fb::Value(year));
        qSoDu.setParam(QStringLiteral("PNGAY1"), fb::Value(QDate(year, 1, 1)));
        qSoDu.setParam(QStringLiteral("PNGAY2"), fb::Value(QDate(year, 12, 31)));
        qSoDu.setParam(QStringLiteral("PTK"), fb::Value(QString::fromLatin1(b.tk)));
        if (!openReportData({&qSoDu})) return false;
        // An account without a row keeps the initial values of du1 and du2, and the run goes on.
        if (qSoDu.recordCount() > 0) {
            qSoDu.first();
            b.du1 = qSoDu.field(QStringLiteral("DU_NO1")).asDecimal();
            b.du2 = qSoDu.field(QStringLiteral("DU_NO2")).asDecimal();
        }
        qSoDu.close();
    }

    statements::editOnlyRow(mThamSo);
    auto set = [&](const char* f, const fb::Value& v) { mThamSo.field(QString::fromLatin1(f)).setValue(v); };
    auto sys = [&](const char* name) { return fb::Value(dm.GetSysvarString(QString::fromLatin1(name))); };
    set("TEN_CQ1", fb::Value(UpperCaseVN(dm.GetSysvarString(QStringLiteral("M_TEN_CQ1")))));
    set("TEN_CQ2", sys("M_TEN_CQ2"));
    set("MA_DVSDNS", sys("MSNS"));
    set("DIA_CHIDV", sys("DIA_CHI"));
    // These names are the same for the system parameter and the record field, so one loop can copy
    // them.
    for (const char* f : {"NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"}) set(f, sys(f));
    set("TEN_NLB", fb::Value(dm.M_HO_TEN));
    set("NGAY", fb::Value(0));
    set("THANG", fb::Value(0));
    set("NAM", fb::Value(year));
    set("NIEN_DO", fb::Value(year));
    for (const Balance& b : balances) {
        const QString tk = QString::fromLatin1(b.tk);
        // The field name is built from the account: "DU1_" and "111" give DU1_111. A new account
        // in balances therefore also needs its two fields in defineRecord.
        mThamSo.field(QStringLiteral("DU1_") + tk).setValue(fb::Value(b.du1));
        mThamSo.field(QStringLiteral("DU2_") + tk).setValue(fb::Value(b.du2));
    }
    mThamSo.post();

    // The merge receives the address of rec, so rec has to stay in scope until mergeAndShow
    // returns.
    const rpt::DatasetSource rec(mThamSo);
    return statements::mergeAndShow(this, statements::xlsTemplate(QStringLiteral("B06H.RTF")),
                                    {{QStringLiteral("mThamSo"), &rec}}, QStringLiteral("DOC"));
}
