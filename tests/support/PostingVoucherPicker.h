#pragma once
// The posting-voucher picker answered as a new user answers it: F4 in the picker opens the editor,
// where the new posting voucher is typed box by box (Tab after the account), then Enter on
// "Chấp nhận"; back in the picker Enter takes the new row. `typed` records what the editor showed.
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lookup/DmCtgsEditOneForm.h"
#include "lookup/QzDbLookupForm.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DateBox.h"

namespace vuk::test {

struct NewPostingVoucher {
    QString code, name, noco, account;
    QDate date;
    QString accountName;  // filled: the editor's name of the account once it was left
    bool editorAccepted = false;
};

inline QzLookupAnswer_fn addPostingVoucherThroughPicker(NewPostingVoucher& v)
{
    return [&v](QDialog& picker) {
        QzLookupLog::instance().answers.push_front(QzLookupAnswer::script([&v](QDialog& d) {
            auto& e = static_cast<TDmCtgsEditOneForm&>(d);
            auto type = [](QWidget* box, const QString& text) {
                box->setFocus();
                QTest::keyClicks(box, text);
            };
            type(e.txtMA_HIEU, v.code);
            type(e.txtTEN_HIEU, v.name);
            type(e.deNGAY_CTGS, v.date.toString(QStringLiteral("dd/MM/yyyy")));
            type(e.txtNOCO, v.noco);
            type(e.txtTK, v.account);
            QTest::keyClick(e.txtTK, Qt::Key_Tab);
            v.accountName = e.txtTEN_TK->text();
            e.cxButton1->setFocus();
            QTest::keyClick(e.cxButton1, Qt::Key_Return);
            v.editorAccepted = !e.isVisible() && e.result() == QDialog::Accepted;
            return e.result();
        }));
        auto& p = static_cast<TQzDbLookupForm&>(picker);
        p.EdtSearch->setFocus();
        QTest::keyClick(p.EdtSearch, Qt::Key_F4);
        return QzLookupAnswer::pick(v.code)(picker);
    };
}

}  // namespace vuk::test
