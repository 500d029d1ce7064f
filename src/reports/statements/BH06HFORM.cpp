#include "reports/statements/BH06HFORM.h"

#include <QDate>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/statements/StatementDocs.h"

using FT = fb::FieldType;

namespace {

const char* kPdu1tk =
    "SELECT * FROM PDU1TK(NULL, :PNAM, :PNGAY1, :PNGAY2, NULL, NULL, NULL, NULL, :PTK, NULL, NULL, NULL, "
    "NULL)";

// The 72 fields of the record, in order. Amounts are exact decimals.
void defineRecord(ds::MemTable& t)
{
    struct F {
        const char* name;
        FT type;
    };
    static const F fields[] = {
        {"NGAY", FT::Integer},     {"THANG", FT::Integer},    {"NAM", FT::Integer},
        {"TEN_CQ2", FT::String},   {"MA_DVSDNS", FT::String}, {"TK_KB", FT::String},
        {"TEN_KB", FT::String},    {"ONG_BA", FT::String},    {"DIA_CHI", FT::String},
        {"SO_TK", FT::String},     {"TAI_NH", FT::String},    {"DIEN_GIAI", FT::String},
        {"TIEN_SO", FT::Decimal},  {"TIEN_CHU", FT::String},  {"TEN_KTT", FT::String},
        {"TEN_TTDV", FT::String},  {"DIA_CHIDV", FT::String}, {"SO_CM", FT::String},
        {"NGAY_CM", FT::Date},     {"NOI_CAP", FT::String},   {"MA_QHNS", FT::String},
        {"MA_NDKT", FT::String},   {"CHUONG", FT::String},    {"CQ_THU", FT::String},
        {"MA_CQTHU", FT::String},  {"KBNN_HT", FT::String},   {"MA_CTMTDT", FT::String},
        {"TIEN_CHU1", FT::String}, {"TIEN_RUT", FT::Decimal}, {"TIEN_CHU2", FT::String},
        {"TIEN_VAT", FT::Decimal}, {"TIEN", FT::Decimal},     {"MA_CTMT", FT::String},
        {"TEN_DTNT", FT::String},  {"TIEN_MAT", FT::Boolean}, {"TAM_UNG", FT::Boolean},
        {"NIEN_DO", FT::Integer},  {"MA_CAPNS", FT::Integer}, {"U_CDDKTT", FT::Boolean},
        {"MST", FT::String},       {"SO_CT", FT::String},     {"TEN_CTMT", FT::String},
        {"TEN_CO1", FT::String},   {"MA_CO1", FT::String},    {"TEN_CO2", FT::String},
        {"MA_CO2", FT::String},    {"MA_CO3", FT::String},    {"TEN_CO3", FT::String},
        {"SO_CTGOC", FT::Integer}, {"TK_NO", FT::String},     {"TK_CO", FT::String},
        {"TEN_SO1", FT::String},   {"TEN_SO2", FT::String},   {"TEN_SO3", FT::String},
        {"MA_SO1", FT::String},    {"MA_SO2", FT::String},    {"MA_SO3", FT::String},
        {"DVT1", FT::String},      {"DVT2", FT::String},      {"DVT3", FT::String},
        {"NLB", FT::String},       {"TEN_NLB", FT::String},   {"KTT", FT::String},
        {"TTDV", FT::String},      {"SO_CTGS", FT::String},   {"TEN_CQ1", FT::String},
        {"DU1_111", FT::Decimal},  {"DU2_111", FT::Decimal},  {"DU1_112", FT::Decimal},
        {"DU2_112", FT::Decimal},  {"DU1_152", FT::Decimal},  {"DU2_152", FT::Decimal},
    };
    for (const F& f : fields)
        t.addField(QString::fromLatin1(f.name), f.type, 0, f.type == FT::Decimal ? 4 : 0);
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
        qSoDu.close();
        qSoDu.setParam(QStringLiteral("PNAM"), fb::Value(year));
        qSoDu.setParam(QStringLiteral("PNGAY1"), fb::Value(QDate(year, 1, 1)));
        qSoDu.setParam(QStringLiteral("PNGAY2"), fb::Value(QDate(year, 12, 31)));
        qSoDu.setParam(QStringLiteral("PTK"), fb::Value(QString::fromLatin1(b.tk)));
        if (!openReportData({&qSoDu})) return false;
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
    for (const char* f : {"NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"}) set(f, sys(f));
    set("TEN_NLB", fb::Value(dm.M_HO_TEN));
    set("NGAY", fb::Value(0));
    set("THANG", fb::Value(0));
    set("NAM", fb::Value(year));
    set("NIEN_DO", fb::Value(year));
    for (const Balance& b : balances) {
        const QString tk = QString::fromLatin1(b.tk);
        mThamSo.field(QStringLiteral("DU1_") + tk).setValue(fb::Value(b.du1));
        mThamSo.field(QStringLiteral("DU2_") + tk).setValue(fb::Value(b.du2));
    }
    mThamSo.post();

    const rpt::DatasetSource rec(mThamSo);
    return statements::mergeAndShow(this, statements::xlsTemplate(QStringLiteral("B06H.RTF")),
                                    {{QStringLiteral("mThamSo"), &rec}}, QStringLiteral("DOC"));
}
