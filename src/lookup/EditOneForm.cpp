/*
 * Runs the life of a single-record editor: rows are queued, bound, shown, checked, then posted or
 * cancelled. Descendants' constructors call addRow, which fills bindings_; setDs walks that list,
 * so it must run after the rows are built and before the form is shown. Saving goes through
 * cxButton1Click and ends in accept(), cancelling ends in reject(), and both reach done(), which
 * cancels an edit that was not accepted and restores the field labels.
 */
#include "lookup/EditOneForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "forms/base/FormKeys.h"
#include "platform/data/Dataset.h"
#include "platform/fb/Error.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

namespace {
// Rewrites the input in place, then refuses it if a character is not in allowed_: with "NC", c
// becomes C and x is refused. An empty list accepts everything.
class UpperValidator : public QValidator {
public:
    UpperValidator(QObject* parent, QString allowed) : QValidator(parent), allowed_(std::move(allowed)) {}
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        if (!allowed_.isEmpty())
            for (QChar c : input)
                if (!allowed_.contains(c)) return Invalid;
        return Acceptable;
    }

private:
    QString allowed_;
};
}  // namespace

TEditOneForm::TEditOneForm(QWidget* parent) : TbaseEditForm(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pnl1->hide();  // these editors save with their own two buttons
    auto* lay = new QVBoxLayout(clientArea());
    grid = new QGridLayout;
    lay->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("Chấp nhận"), clientArea());
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    btHuy_Bo = new QPushButton(QStringLiteral("&Hủy bỏ"), clientArea());
    btHuy_Bo->setObjectName(QStringLiteral("btHuy_Bo"));
    for (QPushButton* b : {cxButton1, btHuy_Bo}) {
        // Without this QDialog would let Enter in a box click a button; FormKeyDown clicks only
        // the focused one.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    // The dialog follows its size hint, so rows hidden or shown by a descendant change its size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    checks = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    connect(cxButton1, &QPushButton::clicked, this, &TEditOneForm::cxButton1Click);
    connect(btHuy_Bo, &QPushButton::clicked, this, &TEditOneForm::btHuy_BoClick);
}

QLabel* TEditOneForm::addRow(const QString& label, QWidget* box, const QString& field, QWidget* extra)
{
    auto* l = new QLabel(label, clientArea());
    l->setAttribute(Qt::WA_TranslucentBackground);
    // labelFields finds the field of a label through this buddy.
    l->setBuddy(box);
    grid->addWidget(l, row_, 0);
    grid->addWidget(box, row_, 1, 1, extra ? 1 : 2);
    if (extra) grid->addWidget(extra, row_, 2);
    ++row_;
    if (!field.isEmpty()) bindLater(box, field);
    return l;
}

void TEditOneForm::bindLater(QWidget* box, const QString& field)
{
    bindings_.push_back({box, field});
}

void TEditOneForm::upperCase(QLineEdit* e, int maxLength, const QString& allowed)
{
    e->setValidator(new UpperValidator(e, allowed));
    if (maxLength > 0) e->setMaxLength(maxLength);
}

void TEditOneForm::setDs(ds::Dataset* d)
{
    Ds = d;
    setDsedit2(d);
    if (!d) return;
    for (const Binding& b : bindings_) {
        ui::FieldBinding* fb = nullptr;
        if (auto* e = qobject_cast<QLineEdit*>(b.box)) {
            const int max = e->maxLength();
            fb = ui::bindField(e, *d, b.field);
            // Binding may change the limit, so the tighter one is kept: 3 before and 10 after
            // gives 3. 32767 is QLineEdit's default, meaning the form set no limit.
            if (max < 32767) e->setMaxLength(qMin(max, e->maxLength()));
        } else if (auto* c = qobject_cast<QCheckBox*>(b.box)) {
            fb = ui::bindField(c, *d, b.field);
        }
        if (fb)
            fb->onError = [](const QString& m) {
                QzMessageBox(mbOK, m, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
            };
    }
}

void TEditOneForm::FormShow()
{
    labelFields();
    if (firstFocus) firstFocus->setFocus();
}

void TEditOneForm::labelFields()
{
    // Restoring first keeps a second call from saving the replaced labels as the originals.
    restoreLabels();
    if (!Ds) return;
    for (QLabel* l : clientArea()->findChildren<QLabel*>()) {
        if (!l->buddy() || l->text().isEmpty()) continue;
        for (const Binding& b : bindings_) {
            ds::Field* f = b.box == l->buddy() ? Ds->findField(b.field) : nullptr;
            if (!f) continue;
            QString text = l->text();
            text.remove(u'&');
            savedLabels_.emplace_back(f->name(), f->label());
            f->setLabel(text);
        }
    }
}

void TEditOneForm::restoreLabels()
{
    if (Ds)
        for (const auto& [name, label] : savedLabels_)
            if (ds::Field* f = Ds->findField(name)) f->setLabel(label);
    // Cleared so that a label is put back once: labelFields and done both call this.
    savedLabels_.clear();
}

bool TEditOneForm::FormKeyDown(QKeyEvent* key)
{
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        escapeClick();
        return true;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && qobject_cast<QPushButton*>(focusWidget())) {
        static_cast<QPushButton*>(focusWidget())->click();
        return true;
    }
    return TbaseEditForm::FormKeyDown(key);
}

void TEditOneForm::cxButton1Click()
{
    // a save can come without leaving the box: its check runs first
    if (!ui::FieldChecks::canLeave(focusWidget())) return;
    QWidget* focus = focusWidget();
    // The typed text must reach the field before the post; text that cannot be committed stops the
    // save here.
    if (focus && !ui::commitEditor(focus)) return;
    if (!Ds) return;
    auto refused = [this] {
        if (codeBox) {
            codeBox->setFocus();
            codeBox->selectAll();
        }
    };
    if (!vuk::runSave(this, [&] {
            if (Ds->isEditing()) Ds->post();
        })) {
        refused();
        return;
    }
    reorderSaved(*Ds);
    accept();
}

void TEditOneForm::escapeClick()
{
    // what the focused box holds counts as typed, taken or not
    QWidget* focus = focusWidget();
    const bool typed = focus && !ui::commitEditor(focus, true);
    // Text that could not be committed is not in the record, so isModified() alone could miss it
    // and Esc would drop it without asking.
    if (Ds && Ds->isEditing() && (typed || Ds->isModified())) {
        const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                        {mbYes, mbNo, mbCancel}, QStringLiteral("Chú ý"));
        if (answer == mrCancel) return;
        if (answer == mrYes) return cxButton1Click();  // a refused save keeps the dialog open
    }
    btHuy_BoClick();
}

void TEditOneForm::btHuy_BoClick()
{
    reject();
}

void TEditOneForm::done(int r)
{
    // Any result but Accepted drops the pending edit, so the catalog is not left in edit state
    // when the form closes.
    if (r != Accepted && Ds && Ds->isEditing()) Ds->cancel();
    restoreLabels();
    TbaseEditForm::done(r);
}
