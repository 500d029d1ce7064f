/*
 * Asks for one value in a small modal dialog. Execute copies caption, label, start value and
 * pattern into a form on the stack, then reads the text back before the form is destroyed.
 */
#include "controls/QZInpuBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/ui/ButtonKeys.h"

TInputBoxForm::TInputBoxForm(QWidget* parent) : QDialog(parent)
{
    // The title bar gets no close box; Esc still rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lbl = new QLabel(QStringLiteral("Giá trị"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setFont(QFont(QStringLiteral("Tahoma")));
    cxMaskEdit1 = new QLineEdit(QStringLiteral("1"), this);
    cxMaskEdit1->setObjectName(QStringLiteral("cxMaskEdit1"));
    setMask(QStringLiteral("\\d+"));
    row->addWidget(lbl);
    row->addWidget(cxMaskEdit1, 1);
    lay->addLayout(row);
    cxButton1 = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    lay->addWidget(cxButton1, 0, Qt::AlignRight);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    ui::enterPressesFocusedButton();
}

void TInputBoxForm::setMask(const QString& regex)
{
    // The validator matches the whole text: with \d+, 12 passes and 1a is refused while typing.
    // The edit is its parent, so a replaced validator lives until the edit goes.
    cxMaskEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(regex), cxMaskEdit1));
}

bool TQZInpuBox::Execute()
{
    TInputBoxForm form(QApplication::activeWindow());
    form.setWindowTitle(FormCapTion);
    form.lbl->setText(LabelCaption);
    form.cxMaskEdit1->setText(Value);
    // A blank mask keeps the constructor's digits-only rule.
    if (!EditMask.trimmed().isEmpty()) form.setMask(EditMask);
    const bool ok = form.exec() == QDialog::Accepted;
    Value = form.cxMaskEdit1->text();
    return ok;
}
