#include "reports/statements/Registry.h"

#include "reports/framework/BAOCAO.h"
#include "reports/statements/BKCTFORM.h"
#include "reports/statements/CTGSFORMS.h"

namespace statements {

namespace {
template <class Form>
[[maybe_unused]] void add(const char* name)
{
    reports::registerForm(QString::fromLatin1(name), [](QWidget* parent) -> TBASERPForm* { return new Form(parent); });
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
}

}  // namespace statements
