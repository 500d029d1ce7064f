/*
 * Builds the currency editor with twelve rate boxes and gives the rate fields its own display
 * format while it exists. setDs saves each field's format and replaces it before the base form
 * binds the boxes; the destructor puts the saved ones back.
 */
#include "lookup/DmTteEditOneForm.h"

#include <QLineEdit>

#include "platform/data/Dataset.h"

namespace {
// Zero-based month to column: 0 gives TY_GIA01, 11 gives TY_GIA12.
QString rateField(int i)
{
    return QStringLiteral("TY_GIA%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}
}  // namespace

TDmTteEditOneForm::TDmTteEditOneForm(QWidget* parent) : TEditOneForm(parent)
{
    txtMA_HIEU = new QLineEdit(clientArea());
    txtMA_HIEU->setObjectName(QStringLiteral("txtMA_HIEU"));
    upperCase(txtMA_HIEU, 3);
    addRow(QStringLiteral("Mã ngoại tệ"), txtMA_HIEU, QStringLiteral("MA_HIEU"));
    txtTEN_HIEU = new QLineEdit(clientArea());
    txtTEN_HIEU->setObjectName(QStringLiteral("txtTEN_HIEU"));
    addRow(QStringLiteral("Tên ngoại tệ"), txtTEN_HIEU, QStringLiteral("TEN_HIEU"));
    for (int i = 0; i < 12; ++i) {
        txtTY_GIA[i] = new QLineEdit(clientArea());
        txtTY_GIA[i]->setObjectName(QStringLiteral("txt") + rateField(i));
        addRow(QStringLiteral("Tỷ giá tháng %1").arg(i + 1), txtTY_GIA[i], rateField(i));
    }
    firstFocus = txtMA_HIEU;
    codeBox = txtMA_HIEU;
}

TDmTteEditOneForm::~TDmTteEditOneForm()
{
    // Ds is a plain pointer, so the dataset must outlive the form.
    if (!Ds) return;
    for (const auto& [name, format] : formats_)
        if (ds::Field* f = Ds->findField(name)) f->setDisplayFormat(format);
}

void TDmTteEditOneForm::setDs(ds::Dataset* d)
{
    // A rate column the dataset lacks is skipped.
    if (d)
        for (int i = 0; i < 12; ++i)
            if (ds::Field* f = d->findField(rateField(i))) {
                formats_.emplace_back(f->name(), f->displayFormat());
                f->setDisplayFormat(QStringLiteral(",0.00"));
            }
    TEditOneForm::setDs(d);
}
