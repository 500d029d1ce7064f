#include "forms/base/FormTools.h"

#include <QLineEdit>
#include <QValidator>
#include <QWidget>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/Query.h"
#include "platform/fb/Transaction.h"

namespace vuk {

TVukDMDFORM& dm()
{
    return *VukDMDFORM;
}

void notice(const QString& text)
{
    QzMessageBox(mbOK, text, mtInformation, {mbOK}, kCaution);
}

bool refuse(const QString& message, QWidget* box)
{
    QzMessageBox(mbOK, message, mtWarning, {mbOK}, kCaution);
    // a hidden box of a shown form cannot take the focus; a form not shown yet keeps it for later
    if (box && box->isEnabled() && (box->isVisible() || !box->window()->isVisible())) box->setFocus();
    return false;
}

bool confirmDelete()
{
    return QzConfirmDelete();
}

bool saveShown(ds::Dataset& q, QWidget* form)
{
    if (!vuk::runSave(
            form, [&] { ds::saveCached({&q}, q.writeTransaction() ? *q.writeTransaction() : dm().Trans); }))
        return false;
    reorderSaved(q);
    return true;
}

bool deleteAndCommit(ds::Query& q)
{
    const ds::Bookmark row = q.bookmark();
    if (!vuk::runSave(nullptr, [&] {
            q.remove();
            if (q.cachedUpdates()) ds::saveCached({&q}, q.transaction());
        })) {
        // A refused delete (a code still in use) would fail again at every later save: the row
        // comes back instead of staying marked as deleted.
        if (q.cachedUpdates())
            q.revertRow(row);
        else
            q.refresh();
        return false;
    }
    return true;
}

namespace {
class UpperValidator : public QValidator {
public:
    UpperValidator(const QString& allowed, QObject* parent) : QValidator(parent), allowed_(allowed) {}
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        if (allowed_.isEmpty()) return Acceptable;
        if (input.size() > 1) return Invalid;
        return input.isEmpty() || allowed_.contains(input) ? Acceptable : Invalid;
    }

private:
    QString allowed_;
};
}  // namespace

void setLocked(QWidget* box, bool locked)
{
    box->setEnabled(!locked);
}

void upperCase(QLineEdit* box, const QString& allowed, int maxLength)
{
    box->setValidator(new UpperValidator(allowed, box));
    if (!allowed.isEmpty()) box->setMaxLength(1);
    if (maxLength > 0) box->setMaxLength(maxLength);
}
}  // namespace vuk
