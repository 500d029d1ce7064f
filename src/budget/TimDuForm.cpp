/*
 * Dialog that collects the codes for a search of accounting vouchers. Each box has an exit check
 * that accepts an empty box at once and otherwise passes its text to a lookup; F5 runs the same
 * check with F5Press set, so the lookup is reached from an empty box too. The account decides,
 * through refreshObject, which of the three detail boxes are shown and which group each one takes
 * its codes from. The checks share F5Press and the current rows of the data module's datasets, and
 * searchCodes returns the trimmed texts.
 */
#include "budget/TimDuForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "budget/BudgetCommon.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/ui/FieldChecks.h"

TTimDuForm::TTimDuForm(QWidget* parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("Tìm chứng từ kế toán"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    TVukDMDFORM& dm = *VukDMDFORM;
    auto* g = new QGridLayout(clientArea());
    int row = 0;
    // Adds one label and edit pair on the next grid row. The counter has already moved on when it
    // returns, so anything else for the same row goes on row - 1, as the detail names do below.
    auto box = [&](const char* name, const QString& caption, QLabel** label = nullptr) {
        auto* l = new QLabel(caption, clientArea());
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        vuk::upperCase(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        if (label) *label = l;
        ++row;
        return e;
    };
    txtTk = box("txtTk", QStringLiteral("Tài khoản"));
    txtMa_Dv = box("txtMa_Dv", QStringLiteral("Mã đơn vị"));
    txtMa_Nv = box("txtMa_Nv", QStringLiteral("Tính chất nguồn"));
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        txtMa_So[k] =
            box(("txtMa_So" + n).toLatin1().constData(), QStringLiteral("Chi tiết ") + n, &lbMa_So[k]);
        lbMa_So[k]->setObjectName(QStringLiteral("lbMa_So") + n);
        txtTen_So[k] = new QLineEdit(clientArea());
        txtTen_So[k]->setObjectName(QStringLiteral("txtTen_So") + n);
        txtTen_So[k]->setEnabled(false);
        g->addWidget(txtTen_So[k], row - 1, 2);
        // The casts give the braced list a single element type; a label and two edits would not
        // compile without them. The three stay hidden until an account calls for them.
        for (QWidget* w : {static_cast<QWidget*>(lbMa_So[k]), static_cast<QWidget*>(txtMa_So[k]),
                           static_cast<QWidget*>(txtTen_So[k])})
            w->hide();
    }
    txtMa_Clk = box("txtMa_Clk", QStringLiteral("C/L/K"));
    txtMa_CTMT = box("txtMa_CTMT", QStringLiteral("Mã CTMT"));
    g->setColumnMinimumWidth(2, 220);

    connect(btChapNhan, &QPushButton::clicked, this, &QDialog::accept);
    connect(btHuyBo, &QPushButton::clicked, this, &QDialog::reject);

    // The group numbers are read once, when the dialog is built; an empty one is only noticed in
    // groupExit, when its box is checked.
    lNhom_Clk = dm.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    lNhom_Dv = dm.GetSysvarString(QStringLiteral("NHOM_DV")).trimmed();
    lNhom_Nv = dm.GetSysvarString(QStringLiteral("NHOM_NV")).trimmed();
    lNhom_Ctmt = dm.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    LuTk = new TQzLookup(this);
    LuTk->setLookupDataSet(&dm.qDmtk);
    LuTk->LUFilterSql = QStringLiteral("LOAI_TK=") + QuoteWith(QStringLiteral("C"), u'\'');
    // One lookup serves every box but the account. It is not told the group, so each check must
    // first place dm.qDmnh on the row of its own group.
    LuDm = new TQzLookup(this);
    LuDm->setLookupDataSet(&dm.qDm);
    LuDm->LuLuDataSet = &dm.qDm0;
    LuDm->LookupType = 1;
    LuDm->LUFilterSql = QStringLiteral("CHITIET = ") + QuoteWith(QStringLiteral("C"), u'\'');

    checks_ = new ui::FieldChecks(this);
    using vuk::budget::wrongGroupMessage;
    checks_->add(txtTk, [this] { return txtTkExit(); });
    checks_->add(txtMa_Dv, [this] {
        return groupExit(txtMa_Dv, lNhom_Dv, QStringLiteral("Chọn đơn vị"), true,
                         wrongGroupMessage("NHOM_DV"));
    });
    checks_->add(txtMa_Nv, [this] {
        return groupExit(txtMa_Nv, lNhom_Nv, QStringLiteral("Chọn tính chất nguồn"), false,
                         wrongGroupMessage("NHOM_NV"));
    });
    for (int k = 0; k < 3; ++k) checks_->add(txtMa_So[k], [this, k] { return detailExit(k); });
    checks_->add(txtMa_Clk, [this] {
        return groupExit(txtMa_Clk, lNhom_Clk, QStringLiteral("Chọn chương, loại, khoản"), true,
                         wrongGroupMessage("NHOM_CLK"));
    });
    checks_->add(txtMa_CTMT, [this] {
        return groupExit(txtMa_CTMT, lNhom_Ctmt, QStringLiteral("Chọn chương trình mục tiêu"), false,
                         wrongGroupMessage("NHOM_CTMT"));
    });
    for (QLineEdit* b :
         {txtTk, txtMa_Dv, txtMa_Nv, txtMa_So[0], txtMa_So[1], txtMa_So[2], txtMa_Clk, txtMa_CTMT})
        new vuk::forms::BoxKeys(b, [this, b](QKeyEvent* k) {
            if (k->key() != Qt::Key_F5) return false;
            // The flag is cleared again after the check because a check can end without reaching
            // ValidMa, as groupExit does when the group is not found. Left set, it would make the
            // next exit from an empty box act as if F5 had been pressed.
            F5Press = true;
            checks_->runFor(b);
            F5Press = false;
            return true;
        });
}

TTimDuForm::Codes TTimDuForm::searchCodes() const
{
    Codes c;
    c.tk = txtTk->text().trimmed();
    c.clk = txtMa_Clk->text().trimmed();
    c.dv = txtMa_Dv->text().trimmed();
    c.nv = txtMa_Nv->text().trimmed();
    c.ctmt = txtMa_CTMT->text().trimmed();
    // Hiding a detail box does not clear it, so a code typed for an earlier account may still be
    // in it; such a code is left out. isHidden() looks at the box's own state and stays false for
    // a shown box after the dialog itself has closed, when isVisible() would be false for all of
    // them.
    for (int k = 0; k < 3; ++k)
        if (!c.tk.isEmpty() && !txtMa_So[k]->isHidden()) c.so[k] = txtMa_So[k]->text().trimmed();
    return c;
}

// Runs the lookup on a copy of the code and writes the result back to the box. On failure the box
// keeps its text and gets the focus back, and the exit check that called this returns false.
bool TTimDuForm::ValidMa(QLineEdit* Sender, TQzLookup* LuCtrl, bool LuReadOnly, const QString& KeyFields,
                         const QString& KeyValues, const QString& FormsCaption, bool ValidOnEmpty)
{
    QString code = KeyValues;
    const bool ok = LookupCodeEdit(*LuCtrl, LuReadOnly, KeyFields, code, FormsCaption, F5Press, ValidOnEmpty);
    // Cleared before the result is looked at, so one F5 counts for one lookup, whether it succeeds
    // or not.
    F5Press = false;
    if (!ok) {
        Sender->setFocus();
        return false;
    }
    // The box is set only when the code really differs, since setText moves the cursor and drops
    // the undo history.
    if (Sender->text().trimmed() != code.trimmed()) Sender->setText(code.trimmed());
    return true;
}

// An emptied account hides all the detail rows without a lookup. Otherwise the code must pass
// first, because refreshObject reads the groups from the current row of dm.qDmtk and compares that
// row with the box.
bool TTimDuForm::txtTkExit()
{
    if (txtTk->text().trimmed().isEmpty() && !F5Press) {
        for (int k = 0; k < 3; ++k)
            for (QWidget* w : {static_cast<QWidget*>(lbMa_So[k]), static_cast<QWidget*>(txtMa_So[k]),
                               static_cast<QWidget*>(txtTen_So[k])})
                w->hide();
        return true;
    }
    if (!ValidMa(txtTk, LuTk, true, QStringLiteral("MA_HIEU"), txtTk->text().trimmed(),
                 QStringLiteral("Chọn tài khoản"), true))
        return false;
    refreshObject();
    return true;
}

bool TTimDuForm::groupExit(QLineEdit* box, const QString& group, const QString& caption, bool readOnly,
                           const QString& wrongGroup)
{
    if (box->text().trimmed().isEmpty() && !F5Press) return true;
    TVukDMDFORM& dm = *VukDMDFORM;
    if (group.isEmpty() || !dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)})) {
        // The group comes from a system parameter, which cannot be put right in this dialog, so
        // the user is warned but not held in the box; the code then stays unchecked.
        QzMessageBox(mbOK, wrongGroup, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        return true;
    }
    return ValidMa(box, LuDm, readOnly, QStringLiteral("MA_HIEU"), box->text().trimmed(), caption, false);
}

// Works like groupExit, but the group is the one refreshObject took from the account, and the name
// beside the box is kept in step: cleared with an empty code, looked up again after a good one.
bool TTimDuForm::detailExit(int k)
{
    if (txtMa_So[k]->text().trimmed().isEmpty() && !F5Press) {
        txtTen_So[k]->clear();
        return true;
    }
    TVukDMDFORM& dm = *VukDMDFORM;
    dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(lNhom_So[k])});
    if (!ValidMa(txtMa_So[k], LuDm, true, QStringLiteral("MA_HIEU"), txtMa_So[k]->text().trimmed(),
                 QStringLiteral("Chọn ") + lTen_Rg[k] + QStringLiteral(" cần nhập"), false))
        return false;
    txtTen_So[k]->setText(dm.qDm
                              .lookup({QStringLiteral("MA_HIEU")}, {fb::Value(txtMa_So[k]->text().trimmed())},
                                      QStringLiteral("TEN_HIEU"))
                              .toString());
    // k counts from 0, so this is the box txtMa_So2.
    if (k == 1) refreshObject();
    return true;
}

// Sets the group, label and visibility of each detail row from the current account row.
void TTimDuForm::refreshObject()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    ds::Dataset& tk = dm.qDmtk;
    const char* groups[] = {"NH_DT", "NH_KM", "NH_CTK"};
    const char* flags[] = {"TDDT", "TDKM", "TDCTK"};
    // The row counts only when its code equals the text of the box. If it stands on another
    // account, all three groups become empty and the detail rows are hidden.
    const bool has = tk.isActive() && !tk.isEmpty() &&
                     tk.field(QStringLiteral("MA_HIEU")).asString().trimmed() == txtTk->text().trimmed();
    for (int k = 0; k < 3; ++k) {
        lNhom_So[k] = has ? tk.field(QString::fromLatin1(groups[k])).asString().trimmed() : QString();
        const QString flag = has ? tk.field(QString::fromLatin1(flags[k])).asString().trimmed() : QString();
        const fb::Value rg =
            dm.qDmnh.lookup({QStringLiteral("STT_NH")}, {fb::Value(lNhom_So[k])}, QStringLiteral("TEN_RG"));
        const bool found = !lNhom_So[k].isEmpty() && !rg.isNull();
        // A row needs a group number in every case. With group "12", a TEN_RG that is found shows
        // the row whatever the flag says; when none is found, the row is shown unless the flag is
        // "K".
        const bool shown = found || (flag != QLatin1String("K") && !lNhom_So[k].isEmpty());
        if (shown) {
            lTen_Rg[k] = rg.toString().trimmed();
            lbMa_So[k]->setText(lTen_Rg[k]);
        }
        for (QWidget* w : {static_cast<QWidget*>(lbMa_So[k]), static_cast<QWidget*>(txtMa_So[k]),
                           static_cast<QWidget*>(txtTen_So[k])})
            w->setVisible(shown);
    }
}
