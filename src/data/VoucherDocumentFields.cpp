/*
 * Gives a merge record its fixed set of typed fields by walking one static table and adding the
 * entries in table order. It adds fields only and fills in no values.
 */
#include "data/VoucherDocumentFields.h"

#include "platform/data/MemTable.h"

namespace vuk {

void addVoucherDocumentFields(ds::MemTable& t)
{
    using FT = fb::FieldType;
    struct F {
        const char* name;
        FT type;
    };
    // The type has to be read from the entry, not guessed from the name's prefix: TIEN_SO is
    // Decimal, TIEN_CHU is String and TIEN_MAT is Boolean. Likewise SO_CTGOC is an Integer while
    // SO_CT is a String, so a number with letters or leading zeros fits in SO_CT.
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
        {"TEN_DTNT", FT::String},  {"SO_CT", FT::String},     {"TIEN_MAT", FT::Boolean},
        {"TAM_UNG", FT::Boolean},  {"NIEN_DO", FT::Integer},  {"MA_CAPNS", FT::Integer},
        {"U_CDDKTT", FT::Boolean}, {"MST", FT::String},       {"TEN_CTMT", FT::String},
        {"TEN_CO1", FT::String},   {"MA_CO1", FT::String},    {"TEN_CO2", FT::String},
        {"MA_CO2", FT::String},    {"MA_CO3", FT::String},    {"TEN_CO3", FT::String},
        {"SO_CTGOC", FT::Integer}, {"TK_NO", FT::String},     {"TK_CO", FT::String},
        {"TEN_SO1", FT::String},   {"TEN_SO2", FT::String},   {"TEN_SO3", FT::String},
        {"MA_SO1", FT::String},    {"MA_SO2", FT::String},    {"MA_SO3", FT::String},
        {"DVT1", FT::String},      {"DVT2", FT::String},      {"DVT3", FT::String},
        {"NLB", FT::String},       {"TEN_NLB", FT::String},   {"KTT", FT::String},
        {"TTDV", FT::String},      {"SO_CTGS", FT::String},   {"TEN_CQ1", FT::String},
    };
    // The last argument is 4 for a Decimal field and 0 for the rest, so TIEN_VAT keeps four
    // decimals and NIEN_DO none. The argument before it is 0 throughout, which leaves the texts
    // without a length limit.
    for (const F& f : fields)
        t.addField(QString::fromLatin1(f.name), f.type, 0, f.type == FT::Decimal ? 4 : 0);
}

}  // namespace vuk
