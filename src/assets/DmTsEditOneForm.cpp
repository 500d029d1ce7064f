/*
 * Edits one catalog code in a modal form with two boxes, code and name. attachCatalogEditor hangs
 * the form on a lookup: the callback first puts the lookup's dataset into insert or edit state,
 * then shows the form on that same dataset, and undoes the row when the user backs out.
 */
#include "assets/DmTsEditOneForm.h"

#include <QLineEdit>

#include "lookup/QzLookup.h"
#include "platform/data/Dataset.h"

TDmTsEditOneForm::TDmTsEditOneForm(QWidget* parent) : TEditOneForm(parent)
{
    setObjectName(QStringLiteral("TDmTsEditOneForm"));
    txtMA_HIEU = new QLineEdit(clientArea());
    txtMA_HIEU->setObjectName(QStringLiteral("txtMA_HIEU"));
    upperCase(txtMA_HIEU, 20);
    addRow(QStringLiteral("Mã"), txtMA_HIEU, QStringLiteral("MA_HIEU"));
    txtTEN_HIEU = new QLineEdit(clientArea());
    txtTEN_HIEU->setObjectName(QStringLiteral("txtTEN_HIEU"));
    txtTEN_HIEU->setMinimumWidth(320);
    addRow(QStringLiteral("Tên"), txtTEN_HIEU, QStringLiteral("TEN_HIEU"));
    firstFocus = txtMA_HIEU;
    codeBox = txtMA_HIEU;
}

namespace vuk::assets {

void attachCatalogEditor(TQzLookup* lookup, const QString& what)
{
    lookup->LookupType = 11;
    lookup->OnDoEdit = [lookup, what](short mode) {
        ds::Dataset* d = lookup->LookupDataSet();
        // An empty catalog has no row to change, yet a first code can still be added to it.
        if (!d || !d->isActive() || (mode == 2 && d->isEmpty())) return;
        if (mode == 1) {
            d->append();
            for (auto [f, v] : {std::pair{"CHITIET", "C"}, std::pair{"BAC", "1"}})
                if (ds::Field* field = d->findField(QString::fromLatin1(f)))
                    field->setString(QString::fromLatin1(v));
        } else {
            d->edit();
        }
        TDmTsEditOneForm f;
        f.setWindowTitle((mode == 1 ? QStringLiteral("Thêm ") : QStringLiteral("Sửa ")) + what);
        f.setDs(d);
        // Without the cancel, a dismissed form would leave its half-entered row open in the
        // picker's dataset.
        if (vuk::lookup::runModal(f) != QDialog::Accepted && d->isEditing()) d->cancel();
    };
}

}  // namespace vuk::assets
