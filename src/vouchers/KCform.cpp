/*
 * A one-month dialog whose OK button turns the run kind in lLoai_Kc into one or two stored
 * procedure calls. btChapNhanClick chooses the procedure names and passes each to runMonth, which
 * adds the working year from the shared data module and reports success as a bool. The kind is
 * read at the click, so it has to be set before the user presses OK.
 */
#include "vouchers/KCform.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

using vuk::dm;
using vuk::notice;

TKCform::TKCform(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("KCform"));
    setWindowTitle(QStringLiteral("Kết chuyển"));
    auto* form = new QFormLayout(clientArea());
    spThang1 = new QSpinBox(clientArea());
    spThang1->setObjectName(QStringLiteral("spThang1"));
    // The range keeps the month between 1 and 12, so runMonth gets no other value from this
    // dialog.
    spThang1->setRange(1, 12);
    spThang1->setValue(1);
    form->addRow(QStringLiteral("Kết chuyển tháng"), spThang1);
    connect(btChapNhan, &QPushButton::clicked, this, [this] { btChapNhanClick(); });
}

bool TKCform::runMonth(const QString& procedure, int month)
{
    fb::Connection& cnn = dm().Cnn;
    // NO WAIT: the same run on another workstation is refused at once instead of making this one wait
    fb::TransactionOptions o = cnn.transactionOptions();
    o.wait = false;
    fb::Transaction tr(cnn, o);
    return vuk::runSave(nullptr, [&] {
        fb::runInTransaction(tr, [&] {
            cnn.executeProcedure(procedure,
                                 {{QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm().M_Nam))},
                                  {QStringLiteral("PTHANG"), fb::Value(month)}},
                                 &tr);
        });
    });
}

bool TKCform::btChapNhanClick()
{
    const int month = spThang1->value();
    bool ok = false;
    switch (lLoai_Kc) {
        case 1:
            ok = runMonth(QStringLiteral("PBTKC"), month);
            break;
        case 2:
            ok = runMonth(QStringLiteral("PDELBTKC"), month);
            break;
        case 3:
            // The second call stands to the left of && so that it is evaluated even when PBTKC2
            // returned false; with ok in front it would be skipped. The result is true only if
            // both went through.
            ok = runMonth(QStringLiteral("PBTKC2"), month);
            // only tidies the month's fund entries; runs whatever the closing's outcome
            ok = runMonth(QStringLiteral("PBTKC2XOALE"), month) && ok;
            break;
        case 4:
            ok = runMonth(QStringLiteral("PDELBTKC2"), month);
            break;
        // An unknown kind runs nothing and returns before the success notice.
        default:
            return false;
    }
    if (ok) notice(QStringLiteral("Đã thực hiện xong"));
    return ok;
}
