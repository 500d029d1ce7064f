/*
 * Decides whether a typed code may stay in its box. An exact catalog hit ends the check without
 * touching the box; otherwise the picker runs, and its choice goes back into the bound field or
 * the box's text.
 */
#include "lookup/ValidMa.h"

#include <QLineEdit>

#include "controls/EInvalidDataset.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbEdit.h"

bool ValidMa(QLineEdit* Sender, TQzLookup& LuCtrl, bool ValidOnEmpty, const QString& FormsCaption,
             const QString& KeyValues, const QString& KeyFields, bool LuReadOnly, bool& F5Press,
             ValidMaTake take)
{
    LuCtrl.DataReadOnly = LuReadOnly;
    const QString code = KeyValues.trimmed();
    ds::Dataset* d = LuCtrl.LookupDataSet();
    if (!d) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
    // With ValidOnEmpty true a blank code skips the lookup and goes straight to the picker; with
    // false it is looked up like any other code.
    if (!F5Press && !(code.isEmpty() && ValidOnEmpty)) {
        if (!d->isActive()) d->open();
        if (!d->lookup(QStringList{KeyFields}, {fb::Value(code)}, KeyFields).isNull()) return true;
    }
    QString chosen = take == ValidMaTake::IntoField ? code : QString();
    bool force = true;
    if (!LookupCodeEdit(LuCtrl, LuReadOnly, KeyFields, chosen, FormsCaption, force, true)) {
        F5Press = false;
        if (Sender) Sender->setFocus();
        return false;
    }
    if (!Sender) return true;
    if (take == ValidMaTake::IntoText) {
        Sender->setText(chosen);
        return true;
    }
    ui::FieldBinding* b = ui::bindingOf(Sender);
    ds::Field* field = b ? b->field() : nullptr;
    if (field && field->dataset().isActive()) {
        // Written only when the code differs, so picking the same code again does not put the row
        // into edit mode.
        if (field->asString() != chosen) {
            if (!field->dataset().isEditing()) field->dataset().edit();
            field->setString(chosen);
        }
        b->refresh();
    } else {
        Sender->setText(chosen);
    }
    return true;
}
