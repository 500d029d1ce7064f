/*
 * Adds four quarter boxes and a total to the header panel, for estimates that have no lines. The
 * amounts are fields of the header row, so the base's save and cancel cover them.
 */
#include "budget/Dtkp3Form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "budget/EstimateLayouts.h"
#include "controls/DBQZNavigator.h"
#include "platform/ui/DbEdit.h"

TDtkp3Form::TDtkp3Form(QWidget* parent) : TEstimateForm(vuk::budget::byChapterLayout(), parent)
{
    auto* g = static_cast<QGridLayout*>(Panel3->layout());
    const int row = g->rowCount();
    auto amount = [&](const char* name, const char* field, const QString& caption, int col) {
        auto* l = new QLabel(caption, Panel3);
        auto* e = new QLineEdit(Panel3);
        e->setObjectName(QString::fromLatin1(name));
        qHeader.field(QString::fromLatin1(field)).setDisplayFormat(QStringLiteral(",0.##;(,0.##)"));
        ui::bindField(e, qHeader, QString::fromLatin1(field))->onError = [this](const QString& m) {
            refuse(m, nullptr);
        };
        // Two amounts share a row: col 3 lands one row down, with its label in column 2 and its
        // box in column 3.
        g->addWidget(l, row + col / 2, (col % 2) * 2);
        g->addWidget(e, row + col / 2, (col % 2) * 2 + 1);
        return e;
    };
    txtQui1 = amount("txtQui1", "QUI1", QStringLiteral("Quí 1"), 0);
    txtQui2 = amount("txtQui2", "QUI2", QStringLiteral("Quí 2"), 1);
    txtQui3 = amount("txtQui3", "QUI3", QStringLiteral("Quí 3"), 2);
    txtQui4 = amount("txtQui4", "QUI4", QStringLiteral("Quí 4"), 3);
    txtTong = amount("txtTong", "TONG", QStringLiteral("Tổng cộng"), 4);
    txtTong->setFocusPolicy(Qt::NoFocus);
    EDable(false);
}

void TDtkp3Form::EDable(bool on)
{
    TEstimateForm::EDable(on);
    for (QLineEdit* e : {txtQui1, txtQui2, txtQui3, txtQui4}) e->setEnabled(on);
    // The total is calculated from the quarters, so it stays locked even in edit.
    txtTong->setEnabled(false);
}
