#include "reports/statements/Registry.h"

#include "reports/framework/BAOCAO.h"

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
}

}  // namespace statements
