#include "reports/statements/Registry.h"

#include "reports/framework/BAOCAO.h"
#include "reports/statements/BCPL02FORM.h"
#include "reports/statements/DUCTFORM.h"
#include "reports/statements/F026HFORM.h"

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
    add<TF026HFORM>("TF026HFORM");
    add<TBCPL02FORM>("TBCPL02FORM");
    add<TBCQUYFORM>("TBCQUYFORM");
    add<TBCNGUONFORM>("TBCNGUONFORM");
    add<TDUCTFORM>("TDUCTFORM");
    add<TDUCTME1FORM>("TDUCTME1FORM");
    add<TDUCTME2FORM>("TDUCTME2FORM");
}

}  // namespace statements
