#pragma once
// The fields a voucher document (payment order, withdrawal, deposit slip …) may read from its merge
// record. The voucher print and the withdrawal statement fill the same documents, so they share this
// list and each adds the few fields only its own documents read. Texts are not limited, so nothing
// the voucher or the catalogs hold is ever cut; amounts keep the journal's four decimals.
namespace ds {
class MemTable;
}

namespace vuk {

void addVoucherDocumentFields(ds::MemTable& record);

}  // namespace vuk
