#pragma once
// TDmTsEditOneForm: adds or changes one code of the departments (DMPB) or the asset types (DMLTS), the
// catalogs the asset registers pick from: its code and its name. A new code is a detail code of the
// first level.
#include "lookup/EditOneForm.h"

class TQzLookup;

class TDmTsEditOneForm : public TEditOneForm {
    Q_OBJECT
public:
    explicit TDmTsEditOneForm(QWidget* parent = nullptr);
    QLineEdit *txtMA_HIEU, *txtTEN_HIEU;
};

namespace vuk::assets {
// Lets the picker of lookup add (mode 1) and change (mode 2) codes of its catalog through
// TDmTsEditOneForm; what: the catalog's name in the editor's caption ("phòng ban").
void attachCatalogEditor(TQzLookup* lookup, const QString& what);
}  // namespace vuk::assets
