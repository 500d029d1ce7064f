#include "reports/statements/Registry.h"

#include "reports/framework/BAOCAO.h"
#include "reports/statements/B03FORM.h"
#include "reports/statements/B07H2FORM.h"
#include "reports/statements/F024HFORMS.h"
#include "reports/statements/F021FORMS.h"
#include "reports/statements/F027FORMS.h"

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
    add<TB03FORM>("TB03FORM");
    add<TB07H2FORM>("TB07H2FORM");
    add<TF024H1FORM>("TF024H1FORM");
    add<TF024H2FORM>("TF024H2FORM");
    add<TF021AFORM>("TF021AFORM");
    add<TF021A4FORM>("TF021A4FORM");
    add<TF021HFORM>("TF021HFORM");
    add<TF0271FORM>("TF0271FORM");
    add<TF0272FORM>("TF0272FORM");
}

}  // namespace statements
