/*
 * Maps the class name of each book form to a factory that builds it, so a form can be opened from
 * its name alone; a form left out of registerForms cannot be reached that way.
 */
#include "reports/books/Registry.h"

#include "reports/books/CROSSFORMS.h"
#include "reports/books/S41FORM.h"
#include "reports/books/S72FORM.h"
#include "reports/books/SOCAIFORM.h"
#include "reports/books/SOCTFORM.h"
#include "reports/framework/BAOCAO.h"

namespace books {

namespace {
template <class Form>
void add(const char* name)
{
    // The lambda captures nothing and the name is copied into a QString, so neither depends on
    // this call's arguments.
    reports::registerForm(QString::fromLatin1(name),
                          [](QWidget* parent) -> TBASERPForm* { return new Form(parent); });
}
}  // namespace

void registerForms()
{
    add<TSOCAIFORM>("TSOCAIFORM");
    add<TSOCAIDVFORM>("TSOCAIDVFORM");
    add<TSOCAIXFORM>("TSOCAIXFORM");
    add<TSOCTFORM>("TSOCTFORM");
    add<TSOCAICTGSFORM>("TSOCAICTGSFORM");
    add<TS52FORM>("TS52FORM");
    add<TSOCHINGANGFORM>("TSOCHINGANGFORM");
    add<TSOCPFORM>("TSOCPFORM");
    add<TSOTGXFORM>("TSOTGXFORM");
    add<TSONGANG1FORM>("TSONGANG1FORM");
    add<TS41FORM>("TS41FORM");
    add<TSOTDNGUONFORM>("TSOTDNGUONFORM");
    add<TS72FORM>("TS72FORM");
}

}  // namespace books
