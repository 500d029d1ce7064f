/*
 * Builds a dialog with an accept and cancel bar that takes its size from its content and offers no
 * maximise button. Descendants place their widgets in lcMain; the size is settled on showing, when
 * those widgets exist. Keys follow the same rules as in TBaseForm, through baseFormKeys.
 */
#include "forms/base/BaseForm0.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/base/BaseForm.h"
#include "forms/base/FormKeys.h"
#include "platform/ui/FieldChecks.h"

using namespace vuk::forms;

TBaseForm0::TBaseForm0(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    paintFormColour(this, 0xFFEFE3);
    auto* lay = new QVBoxLayout(this);
    lcMain = new QWidget(this);
    lcMain->setObjectName(QStringLiteral("lcMain"));
    // The stretch gives spare height to lcMain, while the button bar keeps its own.
    lay->addWidget(lcMain, 1);
    pnCHapNhanHuyBo1 = new QWidget(this);
    pnCHapNhanHuyBo1->setObjectName(QStringLiteral("pnCHapNhanHuyBo1"));
    paintFormColour(pnCHapNhanHuyBo1, 0xFBDABE);
    auto* p1 = new QHBoxLayout(pnCHapNhanHuyBo1);
    p1->addStretch(1);
    pnCHapNhanHuyBo2 = new QWidget(pnCHapNhanHuyBo1);
    pnCHapNhanHuyBo2->setObjectName(QStringLiteral("pnCHapNhanHuyBo2"));
    auto* p2 = new QHBoxLayout(pnCHapNhanHuyBo2);
    p2->setContentsMargins(0, 0, 0, 0);
    btChapNhan = new QPushButton(QStringLiteral("&Chấp nhận"), pnCHapNhanHuyBo2);
    btChapNhan->setObjectName(QStringLiteral("btChapNhan"));
    btHuyBo = new QPushButton(QStringLiteral("&Quay ra"), pnCHapNhanHuyBo2);
    btHuyBo->setObjectName(QStringLiteral("btHuyBo"));
    for (QPushButton* b : {btChapNhan, btHuyBo}) {
        b->setAutoDefault(false);
        p2->addWidget(b);
    }
    p1->addWidget(pnCHapNhanHuyBo2);
    lay->addWidget(pnCHapNhanHuyBo1);
    ui::FieldChecks::markClosing(btHuyBo);
    connect(btHuyBo, &QPushButton::clicked, this, &TBaseForm0::btHuyBoClick);
    new KeyPreview(this, [this](QKeyEvent* k) { return FormKeyDown(k); });
    FormCreate();
}

void TBaseForm0::FormCreate()
{
    resetSharedFilters();
}

// The fixed-size constraint holds the dialog at its layout's size hint, so the user cannot resize
// it and it follows when content is shown or hidden. Setting it here rather than in the
// constructor lets the finished content count.
void TBaseForm0::FormShow()
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

bool TBaseForm0::FormKeyDown(QKeyEvent* key)
{
    return baseFormKeys(this, key, btChapNhan);
}

bool TBaseForm0::focusNextPrevChild(bool next)
{
    return moveOverReadOnlyBoxes(this, [this, next] { return QDialog::focusNextPrevChild(next); });
}

// FormShow runs before the base handler, so the final size is set before QDialog does its own show
// handling; the focus comes last. Events from the window system do neither, which keeps the user's
// place after a restore.
void TBaseForm0::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) FormShow();
    QDialog::showEvent(e);
    if (!e->spontaneous()) focusOpeningBox(this, lcMain);
}
