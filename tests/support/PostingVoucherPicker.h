#pragma once
// The posting-voucher picker answered as a new user answers it: F4 in the picker opens the editor,
// where the new posting voucher is typed box by box (Tab after the account), then Enter on
// "Chấp nhận"; back in the picker the new row is taken. `typed` records what the editor showed.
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
    QString accountName = {};  // filled: the editor's name of the account once it was left
    bool editorAccepted = false;
};

// The dialogs the lookup layer ran, for a failed assertion: "class caption result" a line.
inline std::string lookupCalls()
{
    std::string out;
    for (const QzLookupCall& c : QzLookupLog::instance().calls)
        out += (c.dialog + " \"" + c.caption + "\" " + QString::number(c.result) + "\n").toStdString();
    return out;
}

inline QzLookupAnswer_fn addPostingVoucherThroughPicker(NewPostingVoucher& v)
{
    return [&v](QDialog& picker) {
        QzLookupLog::instance().answers.push_front(QzLookupAnswer::script([&v](QDialog& d) {
            auto& e = static_cast<TDmCtgsEditOneForm&>(d);
            // a new row takes over what the current one holds: typed over
            auto type = [](QLineEdit* box, const QString& text) {
                box->setFocus();
                box->selectAll();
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
