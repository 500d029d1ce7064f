#include "reports/statements/Registry.h"

#include "reports/framework/BAOCAO.h"
#include "reports/statements/BH06HFORM.h"
#include "reports/statements/BKCTFORM.h"
#include "reports/statements/CDTKFORM.h"
#include "reports/statements/CTGSFORMS.h"
#include "reports/statements/DCTGFORM.h"
#include "reports/statements/F021FORMS.h"
#include "reports/statements/GIAYBAOFORM.h"
#include "reports/statements/INDUKPFORM.h"

namespace statements {

namespace {
template <class Form>
void add(const char* name)
{
    reports::registerForm(QString::fromLatin1(name),
                          [](QWidget* parent) -> TBASERPForm* { return new Form(parent); });
}
}  // namespace

void registerForms()
{
    add<TInctgs1Form>("TInctgs1Form");
    add<TInctgs1XForm>("TInctgs1XForm");
    add<TInctgs2Form>("TInctgs2Form");
    add<TTONGCTGSForm>("TTONGCTGSForm");
    add<TSoDkCTGSForm>("TSoDkCTGSForm");
    add<TBTHCTGOCFORM>("TBTHCTGOCFORM");
    add<TNKSCFORM>("TNKSCFORM");
    add<TBKCTFORM>("TBKCTFORM");
    add<TBKCCDCFORM>("TBKCCDCFORM");
    add<TF021AFORM>("TF021AFORM");
    add<TF021A4FORM>("TF021A4FORM");
    add<TF021HFORM>("TF021HFORM");
    add<TCDTKFORM>("TCDTKFORM");
    add<TINDUKPFORM>("TINDUKPFORM");
    add<TDCTGFORM>("TDCTGFORM");
    add<TBH06HFORM>("TBH06HFORM");
    add<TGIAYBAOFORM>("TGIAYBAOFORM");
}

}  // namespace statements
