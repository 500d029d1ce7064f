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
    QzMessageBox(mbOK, text, mtError, {mbOK}, QStringLiteral("Chú ý"));
}

// The form's enabled box bound to the field, so the user lands where the value is missing.
void focusField(QWidget* form, const ds::FieldError& e)
{
    if (!form || e.fieldName().isEmpty()) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        ui::FieldBinding* b = ui::bindingOf(w);
        if (!b || b->box() != w || !w->isEnabled() || !w->isVisible()) continue;
        if (const ds::Field* f = b->field(); f && f->name().compare(e.fieldName(), Qt::CaseInsensitive) == 0) {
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
        if (!e.isReported()) show(e.message());
    } catch (const ds::FieldError& e) {
        show(e.message());
        focusField(form, e);
    } catch (const ds::DatasetError& e) {
        show(e.message());
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()));
    } catch (...) {
        show(QStringLiteral("Lỗi không xác định khi ghi dữ liệu"));
    }
}

bool runSave(QWidget* form, const std::function<void()>& save)
{
    try {
        save();
        return true;
    } catch (...) {
        showSaveFailure(form, std::current_exception());
        return false;
    }
}

}  // namespace vuk
