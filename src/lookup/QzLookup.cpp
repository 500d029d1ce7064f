/*
 * Runs the record picker over a catalog and puts the catalog back as it stood. Execute notes the
 * row and the SQL condition, swaps in its own condition, fills a TQzDbLookupForm and hands it to
 * runModal, then copies the chosen key out before restoring the catalog. runModal is the single
 * gate through which a dialog is run or answered from the queue in QzLookupLog, which also records
 * each result. The QzLookupAnswer functions build the entries of that queue.
 */
#include "lookup/QzLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "controls/Qzutility.h"
#include "lookup/EditOneForm.h"
#include "lookup/QzDbLookupForm.h"
#include "platform/data/Query.h"
#include "platform/ui/DbEdit.h"

namespace {

// Where a catalog stands: its row, and the row's key for when the rows were read again.
struct Place {
    // False when the catalog was closed or empty; goTo then leaves the cursor alone.
    bool has = false;
    ds::Bookmark bookmark = 0;
    QStringList fields;
    std::vector<fb::Value> values;
};

// A query's own key fields win over the KeyField setting. With neither, the list is empty and only
// the bookmark can lead back to the row.
QStringList keyFieldsOf(const ds::Dataset& d, const QString& keyField)
{
    if (const auto* q = dynamic_cast<const ds::Query*>(&d); q && !q->keyFields().isEmpty())
        return q->keyFields();
    return keyField.isEmpty() ? QStringList{} : QStringList{keyField};
}

Place placeOf(const ds::Dataset& d, const QString& keyField)
{
    Place p;
    if (!d.isActive() || d.isEmpty()) return p;
    p.has = true;
    p.bookmark = d.bookmark();
    p.fields = keyFieldsOf(d, keyField);
    for (const QString& f : p.fields)
        if (!d.findField(f)) p.fields.clear();
    if (!p.fields.isEmpty()) p.values = d.values(p.fields);
    return p;
}

// The bookmark is tried first; the key search serves when the rows were read again and the
// bookmark no longer holds.
void goTo(ds::Dataset& d, const Place& p)
{
    if (!p.has || !d.isActive()) return;
    if (d.bookmarkValid(p.bookmark) && d.gotoBookmark(p.bookmark)) return;
    if (!p.fields.isEmpty()) d.locate(p.fields, p.values);
}

}  // namespace

TQzLookup::TQzLookup(QObject* owner) : QObject(owner) {}

// Navigating forces fmFirstPos, and returning to fsFilter does not bring the earlier mode back:
// fmAnyPos, then fsNavigate, then fsFilter ends with fmFirstPos. Set the style first and the mode
// after it.
void TQzLookup::setFindStyle(TQzFindStyle s)
{
    findStyle_ = s;
    if (s == fsNavigate) findMode_ = fmFirstPos;
}

void TQzLookup::setFindMode(TQzFindMode m)
{
    findMode_ = findStyle_ == fsNavigate ? fmFirstPos : m;
}

bool TQzLookup::Execute()
{
    ds::Dataset* d = lookupDataSet_;
    if (!d) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
    auto* q = dynamic_cast<ds::Query*>(d);
    const bool wasOpen = d->isActive();
    // Must be taken before the condition changes below, while the cursor is still on the caller's
    // row.
    const Place own = placeOf(*d, KeyField);
    // A cancelled or failed run must not leave the previous choice in chosenValue().
    chosen_.clear();

    QString kept;
    if (q) {
        kept = q->filterSql();
        keptFilterSql_ = kept;
        if (kept != LUFilterSql) q->setFilterSql(LUFilterSql);
    }
    // The catalog gets back its own condition, open state and row, whatever happens in the dialog.
    auto restore = [&](bool accepted, const Place& chosen) {
        if (q && q->filterSql() != kept) q->setFilterSql(kept);
        // A catalog that was closed at the start is closed again even after an accept, so the
        // caller then has only chosenValue() to read.
        if (!wasOpen) {
            d->close();
            return;
        }
        if (!d->isActive()) d->open();
        goTo(*d, accepted ? chosen : own);
    };

    bool accepted = false;
    Place chosen;
    try {
        if (!d->isActive()) d->open();
        {
            TQzDbLookupForm dlg(QApplication::activeWindow());
            dlg.OnDoEdit = OnDoEdit;
            dlg.setDataSource(d);
            dlg.setWindowTitle(FormCapTion);
            dlg.DataReadOnly = DataReadOnly;
            dlg.SearchField = SearchField;
            dlg.KeyField = KeyField;
            dlg.FindStyle = findStyle_;
            dlg.FindMode = findMode_;
            dlg.formLookupType = LookupType;
            dlg.FormDMSTT_ME = DMSTT_ME;
            dlg.FormDMSTT_NH = DMSTT_NH;
            dlg.FormTEN_RGME = DMTEN_RGME;
            dlg.FormTEN_RG = DMTEN_RG;
            dlg.NtnDataSet = NtnDataSet;
            dlg.SUA_CTGS = SUA_CTGS;
            if (LuLuDataSet) dlg.LuLuDataSet = LuLuDataSet;
            dlg.FormLoai_Nh = Loai_nh;
            dlg.lblSearch->setText(QStringLiteral("Tìm ") + lblSearchCation);

            // The field name is matched without regard to case. An unknown SearchField falls back
            // to the first entry, and an empty list gives index -1.
            const int sf = dlg.CboField->findData(SearchField.toUpper(), Qt::UserRole, Qt::MatchFixedString);
            dlg.CboField->setCurrentIndex(sf >= 0 ? sf : (dlg.CboField->count() > 0 ? 0 : -1));
            const QString field = dlg.CboField->currentData().toString();
            // For a query, a search value that finds no record is cleared in the member itself, so
            // the picker opens with an empty box. A dataset that is not a query keeps the text
            // unchecked.
            if (q && !SearchValue.isEmpty()) {
                if (field.isEmpty() ||
                    !d->locate(QStringList{field}, {fb::Value(SearchValue)}, ds::LocateOptions{false, true}))
                    SearchValue.clear();
            }
            dlg.EdtSearch->setText(SearchValue);
            if (AutoSelect)
                dlg.EdtSearch->selectAll();
            else
                dlg.EdtSearch->end(false);

            accepted = vuk::lookup::runModal(dlg) == QDialog::Accepted;
            bookmark_ = dlg.RecordPlace;
        }  // the dialog goes to the chosen record and gives the catalog its filter back
        if (accepted) {
            // Place and value are both taken before restore runs, since restoring the condition or
            // closing the catalog can lose the current row.
            chosen = placeOf(*d, KeyField);
            const QString keyName = KeyField.isEmpty() ? SearchField : KeyField;
            if (ds::Field* f = d->findField(keyName)) chosen_ = f->asString();
        }
    } catch (...) {
        // An exception counts as a cancel: the catalog returns to the caller's row before the
        // error goes on.
        restore(false, chosen);
        throw;
    }

    if (accepted && UpdateSearchEdit && searchEdit_) {
        // A box bound to a field gets the value through its dataset, which is put into edit mode
        // first; the text property is used only when there is no usable binding.
        if (ui::FieldBinding* b = ui::bindingOf(searchEdit_); b && b->dataset() && b->field()) {
            try {
                if (!b->dataset()->isEditing()) b->dataset()->edit();
                b->field()->setString(chosen_);
            } catch (const std::exception&) {
                // the box's dataset refused the edit: the value is not written
            }
        } else if (searchEdit_->metaObject()->indexOfProperty("text") >= 0) {
            searchEdit_->setProperty("text", chosen_);
        }
    }
    restore(accepted, chosen);
    return accepted;
}

// --- test seam ---

QzLookupLog& QzLookupLog::instance()
{
    static QzLookupLog log;
    return log;
}

QzLookupAnswer_fn QzLookupAnswer::pick(const QString& code, const QString& field)
{
    // Code and field are captured by value because the answer runs later, after pick has returned.
    return [code, field](QDialog& dlg) {
        auto* f = qobject_cast<TQzDbLookupForm*>(&dlg);
        ds::Dataset* d = f ? f->DataSource() : nullptr;
        if (!d) {
            dlg.reject();
            return int(QDialog::Rejected);
        }
        const QString key = f->KeyField.isEmpty() ? field : f->KeyField;
        if (!d->locate(QStringList{key}, {fb::Value(code)})) {
            dlg.reject();
            return int(QDialog::Rejected);
        }
        f->btChapNhanClick();
        return dlg.result();
    };
}

QzLookupAnswer_fn QzLookupAnswer::cancel()
{
    return [](QDialog& dlg) {
        dlg.reject();
        return int(QDialog::Rejected);
    };
}

QzLookupAnswer_fn QzLookupAnswer::accept()
{
    return [](QDialog& dlg) {
        if (auto* f = qobject_cast<TQzDbLookupForm*>(&dlg))
            f->btChapNhanClick();
        else if (auto* e = qobject_cast<TEditOneForm*>(&dlg))
            e->cxButton1Click();
        // A dialog still visible has refused the accept, so its result is not yet valid and counts
        // as Rejected.
        return dlg.isVisible() ? int(QDialog::Rejected) : dlg.result();
    };
}

namespace vuk::lookup {

int runModal(QDialog& dialog)
{
    auto& log = QzLookupLog::instance();
    QzLookupCall call;
    call.dialog = QString::fromLatin1(dialog.metaObject()->className());
    call.caption = dialog.windowTitle();
    if (auto* f = qobject_cast<TQzDbLookupForm*>(&dialog)) call.search = f->EdtSearch->text();
    int r = QDialog::Rejected;
    if (!log.answers.empty()) {
        // A guarded pointer, because the answer may destroy the window that was active.
        QPointer<QWidget> before = QApplication::activeWindow();
        // The answer leaves the queue before it runs, so a dialog opened from inside it takes the
        // next entry: with two answers queued, a picker uses the first and an editor it opens uses
        // the second.
        QzLookupAnswer_fn answer = std::move(log.answers.front());
        log.answers.pop_front();
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        r = answer(dialog);
        if (dialog.isVisible()) {
            // the script left it open (a refused save): it ends as cancelled
            dialog.reject();
            r = QDialog::Rejected;
        }
        // a shown dialog took the activation: the window below gets it back, as after a modal one
        if (before) QApplication::setActiveWindow(before);
    } else if (!log.modal && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        dialog.reject();
    } else {
        r = dialog.exec();
    }
    call.result = r == QDialog::Accepted ? mrOk : mrCancel;
    // Logged only once the dialog has ended, so a nested dialog stands before the one that opened
    // it.
    log.calls.push_back(call);
    return r;
}

}  // namespace vuk::lookup
