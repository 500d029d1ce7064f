/*
 * Ties each form's class name to a function that creates it, so that the report catalogue can open
 * a form it knows only by name. registerForms makes one add call per form, and add passes the name
 * and the creating function to reports::registerForm; no form is built until that function is
 * called.
 */
#include "reports/statements/Registry.h"

#include "reports/framework/BAOCAO.h"
#include "reports/statements/B03FORM.h"
#include "reports/statements/B07H2FORM.h"
#include "reports/statements/BCPL02FORM.h"
#include "reports/statements/BH06HFORM.h"
#include "reports/statements/BKCTFORM.h"
#include "reports/statements/CDTKFORM.h"
#include "reports/statements/CTGSFORMS.h"
#include "reports/statements/DCTGFORM.h"
#include "reports/statements/DUCTFORM.h"
#include "reports/statements/F021FORMS.h"
#include "reports/statements/F022FORM.h"
#include "reports/statements/F023FORMS.h"
#include "reports/statements/F024HFORMS.h"
#include "reports/statements/F026HFORM.h"
#include "reports/statements/F027FORMS.h"
#include "reports/statements/GIAYBAOFORM.h"
#include "reports/statements/INDUKPFORM.h"

namespace statements {

namespace {
// Form must derive from TBASERPForm and be constructible from a parent alone. The name is typed
// separately from the class, so the compiler does not notice when the two differ.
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
    add<TB03FORM>("TB03FORM");
    add<TB07H2FORM>("TB07H2FORM");
    add<TF024H1FORM>("TF024H1FORM");
    add<TF024H2FORM>("TF024H2FORM");
    add<TF021AFORM>("TF021AFORM");
    add<TF021A4FORM>("TF021A4FORM");
    add<TF021HFORM>("TF021HFORM");
    add<TF022FORM>("TF022FORM");
    add<TF0231FORM>("TF0231FORM");
    add<TF0232FORM>("TF0232FORM");
    // The two subclasses are registered instead of TF027FORM, whose constructor also needs byItem
    // and so does not fit add.
    add<TF0271FORM>("TF0271FORM");
    add<TF0272FORM>("TF0272FORM");
    add<TF026HFORM>("TF026HFORM");
    add<TBCPL02FORM>("TBCPL02FORM");
    add<TBCQUYFORM>("TBCQUYFORM");
    add<TBCNGUONFORM>("TBCNGUONFORM");
    add<TDUCTFORM>("TDUCTFORM");
    add<TDUCTME1FORM>("TDUCTME1FORM");
    add<TDUCTME2FORM>("TDUCTME2FORM");
    add<TCDTKFORM>("TCDTKFORM");
    add<TINDUKPFORM>("TINDUKPFORM");
    add<TDCTGFORM>("TDCTGFORM");
    add<TBH06HFORM>("TBH06HFORM");
    add<TGIAYBAOFORM>("TGIAYBAOFORM");
}

}  // namespace statements
