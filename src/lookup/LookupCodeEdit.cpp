/*
 * Checks a typed code against its catalog and opens the picker when the code cannot stand.
 * attachLookup ties a TLookupCodeBox to the form's FieldChecks; that check or F5 runs validate(),
 * which calls LookupCodeEdit, then writes the code to the bound field or the plain box, shows the
 * name and calls onAccepted. Force carries the F5 press from eventFilter to LookupCodeEdit, and
 * validate() clears it once that returns.
 */
#include "lookup/LookupCodeEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "forms/base/FormKeys.h"
#include "lookup/QzLookup.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

bool LookupCodeEdit(TQzLookup& Lookup, bool ReadOnly, const QString& KeyField, QString& Code,
                    const QString& Caption, bool& Force, bool Required)
{
    Lookup.DataReadOnly = ReadOnly;
    bool needed = Force || (Code.trimmed().isEmpty() && Required);
    bool unknown = false;  // typed, and not in the catalog
    auto found = [&] {
        ds::Dataset* d = Lookup.LookupDataSet();
        if (!d) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
        if (!d->isActive()) d->open();
        // a code found stays the current row: callers read its other columns
        return d->locate(QStringList{KeyField}, {fb::Value(Code)});
    };
    // The catalog is searched only when the picker is not already due; an empty optional code
    // skips both and is accepted.
    if (!needed && !Code.trimmed().isEmpty()) needed = unknown = !found();
    if (!needed) return true;
    Lookup.SearchValue = Code;
    Lookup.FormCapTion = Caption;
    if (Lookup.Execute()) {
        ds::Dataset* d = Lookup.LookupDataSet();
        ds::Field* f = d && d->isActive() ? d->findField(KeyField) : nullptr;
        // The current row's key is taken first, chosenValue() only when the dataset is closed or
        // lacks KeyField.
        Code = f ? f->asString() : Lookup.chosenValue();
        return true;
    }
    Force = false;
    // the list was closed after the typed code was added through it: the code is taken as found
    return unknown && found();
}

TLookupCodeBox::TLookupCodeBox(QLineEdit* box, TQzLookup* lookup, const Options& o)
    : QObject(box), options(o), box_(box), lookup_(lookup)
{
    box->installEventFilter(this);
}

bool TLookupCodeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        Force = true;
        ui::commitEditor(box_);
        if (validate()) vuk::forms::moveOnAfterPick(box_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TLookupCodeBox::validate()
{
    if (!box_ || !lookup_) return true;
    QString code = box_->text();
    const QString caption = options.caption.isEmpty() ? lookup_->FormCapTion : options.caption;
    const bool ok =
        LookupCodeEdit(*lookup_, options.readOnly, options.keyField, code, caption, Force, options.required);
    // Reset on success too, or the next check would open the picker again.
    Force = false;
    if (!ok) {
        box_->setFocus();
        box_->selectAll();
        return false;
    }
    ui::FieldBinding* b = ui::bindingOf(box_);
    ds::Field* f = b ? b->field() : nullptr;
    if (f && f->dataset().isActive()) {
        // The comparison is trimmed: a field holding "111 " and a typed "111" count as equal, so
        // the record is not put into edit state for nothing.
        if (f->asString().trimmed() != code.trimmed()) {
            try {
                if (!f->dataset().isEditing()) f->dataset().edit();
                f->setString(code);
            } catch (const std::exception&) {
                box_->setFocus();
                return false;
            }
        }
        if (box_->text() != code) b->refresh();
    } else if (box_->text() != code) {
        box_->setText(code);
    }
    showName(code);
    if (onAccepted) onAccepted(code);
    return true;
}

void TLookupCodeBox::showName(const QString& code)
{
    // An empty code leaves the name empty, which clears the old name from the box.
    if (!options.nameBox) return;
    QString name;
    ds::Dataset* d = lookup_->LookupDataSet();
    if (!code.trimmed().isEmpty() && d && d->isActive() && d->findField(options.nameField))
        name = d->lookup(QStringList{options.keyField}, {fb::Value(code)}, options.nameField).toString();
    if (auto* l = qobject_cast<QLabel*>(options.nameBox))
        l->setText(name);
    else if (auto* e = qobject_cast<QLineEdit*>(options.nameBox))
        ui::showText(e, name);
}

TLookupCodeBox* attachLookup(QLineEdit* box, TQzLookup* lookup, ui::FieldChecks& checks,
                             const TLookupCodeBox::Options& options)
{
    auto* c = new TLookupCodeBox(box, lookup, options);
    // c is owned by the box, so this check must not run after the box is gone.
    checks.add(box, [c] { return c->validate(); });
    return c;
}
