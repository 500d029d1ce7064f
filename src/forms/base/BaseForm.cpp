/*
 * Builds the common dialog frame, a client area above an accept and a cancel button, and gives it
 * keyboard movement between boxes. Keys arrive through KeyPreview at FormKeyDown, which hands them
 * to baseFormKeys, a free function so that dialogs outside this class can use the same rules. The
 * accept button has no click handler here; a descendant connects its own.
 */
#include "forms/base/BaseForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/base/FormKeys.h"
#include "platform/ui/FieldChecks.h"

using namespace vuk::forms;

// Returns true when the key is used up. Escape closes the form before anything else is asked, and
// a control with its own use for the key comes before any focus move.
bool baseFormKeys(QDialog* form, QKeyEvent* key, QPushButton* accept)
{
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (k == Qt::Key_Escape) {
        form->close();
        return true;
    }
    QWidget* focus = form->focusWidget();
    if (const FocusKey own = focusedControlKey(focus, key); own != FocusKey::None)
        return own == FocusKey::Pressed;
    // Must come before the inItemView test, which would leave Enter to the tree; the other keys in
    // a tree still fall through to it.
    if (inTreeView(focus) && enter) {
        postFocusMove(form, true, accept);
        return true;
    }
    if (inItemView(focus)) return false;
    if (enter || k == Qt::Key_Down) {
        // Only Enter carries the accept button along, so moving down onto it with the arrow key
        // never presses it.
        postFocusMove(form, true, enter ? accept : nullptr);
        return true;
    }
    if (k == Qt::Key_Up) {
        postFocusMove(form, false);
        return true;
    }
    return false;
}

TBaseForm::TBaseForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    paintFormColour(this, 0xFFEFE3);
    auto* lay = new QVBoxLayout(this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    lay->addWidget(client_, 1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addStretch(1);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    btChapNhan = new QPushButton(QStringLiteral("&Chấp nhận"), Panel2);
    btChapNhan->setObjectName(QStringLiteral("btChapNhan"));
    btHuyBo = new QPushButton(QStringLiteral("&Quay ra"), Panel2);
    btHuyBo->setObjectName(QStringLiteral("btHuyBo"));
    for (QPushButton* b : {btChapNhan, btHuyBo}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them instead of moving to the next box.
        b->setAutoDefault(false);
        p2->addWidget(b);
    }
    p1->addWidget(Panel2);
    lay->addWidget(Panel1);
    ui::FieldChecks::markClosing(btHuyBo);
    connect(btHuyBo, &QPushButton::clicked, this, &TBaseForm::btHuyBoClick);
    new KeyPreview(this, [this](QKeyEvent* k) { return FormKeyDown(k); });
    FormCreate();
}

void TBaseForm::FormCreate()
{
    // labels are transparent in Qt already
    resetSharedFilters();
}

bool TBaseForm::FormKeyDown(QKeyEvent* key)
{
    return baseFormKeys(this, key, btChapNhan);
}

bool TBaseForm::focusNextPrevChild(bool next)
{
    return moveOverReadOnlyBoxes(this, [this, next] { return QDialog::focusNextPrevChild(next); });
}

// FormShow runs before the focus is placed, so a descendant can choose the starting box itself.
// Spontaneous events, such as restoring the window, are left out so that the user's focus stays.
void TBaseForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    FormShow();
    focusOpeningBox(this, client_);  // the buttons come first in the focus chain
}
