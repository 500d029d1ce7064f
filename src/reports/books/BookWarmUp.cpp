#include "reports/books/BookWarmUp.h"

#include "data/VukDMDFORM.h"
#include "platform/fb/Statement.h"
#include "reports/books/SOCAIFORM.h"

namespace books {

void warmUp(TVukDMDFORM& dm)
{
    if (!dm.Cnn.isOpen()) return;
    try {
        {
            TSOCAIFORM form;
            form.ensurePolished();
        }
        // the account book's entries and balances, the procedures most books stand on
        for (const char* sql : {"SELECT * FROM SOCAI2(:PMA_DV2, :CHECKNO, :CHECKCO, :PNAM, :PNGAY1, :PNGAY2, "
                                ":PMA_CLK, :PMA_CTMT, "
                                ":PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PORDERBY, "
                                ":PLOAISL, :PLOAI_DG)",
                                "SELECT * FROM PDU1TK(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, "
                                ":PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
                                ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)"})
            fb::Statement prepared(dm.Cnn, QString::fromLatin1(sql));
    } catch (...) {
        // a warm-up that fails leaves the first book its one-time cost, nothing more
    }
}

}  // namespace books
