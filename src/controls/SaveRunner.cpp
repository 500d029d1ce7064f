#include "controls/SaveRunner.h"

#include <QWidget>

#include "controls/Qzutility.h"
#include "platform/data/Field.h"
#include "platform/fb/Error.h"
#include "platform/ui/DbEdit.h"

namespace vuk {

namespace {

void show(const QString& text)
{
    QzMessageBox(mbOK, text, mtError, {mbOK}, kCaution);
}

// The form's enabled box bound to the field, so the user lands where the value is missing.
void focusField(QWidget* form, const ds::FieldError& e)
{
    if (!form || e.fieldName().isEmpty()) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        ui::FieldBinding* b = ui::bindingOf(w);
        if (!b || b->box() != w || !w->isEnabled() || !w->isVisible()) continue;
        if (const ds::Field* f = b->field();
            f && f->name().compare(e.fieldName(), Qt::CaseInsensitive) == 0) {
            w->setFocus();
            return;
        }
    }
}

}  // namespace

void showSaveFailure(QWidget* form, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const fb::Abort&) {
    } catch (const fb::Error& e) {
        // put off while the save ran: the connection's own text, now that nothing is held
        if (!e.reportDeferred() && !e.isReported()) show(e.message());
    } catch (const ds::FieldError& e) {
        show(e.message());
        focusField(form, e);
    } catch (const ds::DatasetError& e) {
        show(e.message());
    } catch (const std::exception& e) {
        show(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        show(QStringLiteral("Lỗi không xác định khi ghi dữ liệu"));
    }
}

bool runSave(QWidget* form, const std::function<void()>& save)
{
    std::exception_ptr failure;
    {
        // A database error is shown once the save has unwound and rolled back, never while its
        // transaction still holds a row (another workstation would wait on it while the box is open).
        fb::DeferredReports deferred;
        try {
            save();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) showSaveFailure(form, failure);
    }
    return !failure;
}

}  // namespace vuk
