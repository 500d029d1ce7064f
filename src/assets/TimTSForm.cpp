/*
 * Collects search criteria and checks each box as it is left; the caller reads the boxes once the
 * dialog is accepted. The constructor builds the boxes, registers their checks, and calls
 * FormCreate last, because that fills in the dates and connects the lookups to their catalogs.
 * Both code boxes go through codeExit, which validates the code and shows its name. F5Press is
 * shared state: while it is set, the same exit path serves as a request for the pick list.
 */
#include "assets/TimTSForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "lookup/ValidMa.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

using vuk::dm;

// The type query belongs to the dialog, so a caller can narrow it without disturbing the data
// module's catalog.
TTimTSForm::TTimTSForm(QWidget* parent) : TBaseForm(parent), qDmLTs(dm().Cnn)
{
    setObjectName(QStringLiteral("TTimTSForm"));
    setWindowTitle(QStringLiteral("Tìm chứng từ kế toán"));
    auto* g = new QGridLayout(clientArea());
    auto label = [&](const QString& text, int row, int col) {
        auto* l = new QLabel(text, clientArea());
        g->addWidget(l, row, col);
        return l;
    };
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtTu_Ngay = new ui::DateBox(clientArea());
    txtTu_Ngay->setObjectName(QStringLiteral("txtTu_Ngay"));
    txtDen_Ngay = new ui::DateBox(clientArea());
    txtDen_Ngay->setObjectName(QStringLiteral("txtDen_Ngay"));
    lblTu_Ngay = label(QStringLiteral("Từ ngày"), 0, 0);
    g->addWidget(txtTu_Ngay, 0, 1);
    lblDen_Ngay = label(QStringLiteral("Đến ngày"), 0, 2);
    g->addWidget(txtDen_Ngay, 0, 3);

    label(QStringLiteral("Nguyên giá"), 1, 0);
    cboLocTien = new QComboBox(clientArea());
    cboLocTien->setObjectName(QStringLiteral("cboLocTien"));
    cboLocTien->addItems({QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                          QStringLiteral("Trong khoảng"), QStringLiteral("Bỏ qua")});
    // Index 4 means no cost test. cboLocTienExit and the caller's search both depend on these
    // positions, so a new choice cannot simply be put in the middle.
    cboLocTien->setCurrentIndex(4);
    g->addWidget(cboLocTien, 1, 1);
    txtTien1 = edit("txtTien1");
    txtTien2 = edit("txtTien2");
    for (QLineEdit* e : {txtTien1, txtTien2}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Switched off by hand, since the signal that normally does it is connected further down.
        e->setEnabled(false);
    }
    g->addWidget(txtTien1, 1, 2);
    g->addWidget(txtTien2, 1, 3);

    label(QStringLiteral("Thuộc phòng ban"), 2, 0);
    txtMa_Pb = edit("txtMa_Pb");
    vuk::upperCase(txtMa_Pb);
    txtTen_Pb = edit("txtTen_Pb");
    txtTen_Pb->setEnabled(false);
    g->addWidget(txtMa_Pb, 2, 1);
    g->addWidget(txtTen_Pb, 2, 2, 1, 2);
    label(QStringLiteral("Thuộc loại"), 3, 0);
    txtMa_Lts = edit("txtMa_Lts");
    vuk::upperCase(txtMa_Lts);
    txtTen_Lts = edit("txtTen_Lts");
    txtTen_Lts->setEnabled(false);
    g->addWidget(txtMa_Lts, 3, 1);
    g->addWidget(txtTen_Lts, 3, 2, 1, 2);
    g->setColumnStretch(3, 1);

    LuPB = new TQzLookup(this);
    LuLTS = new TQzLookup(this);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks_->add(txtTu_Ngay, [this] { return txtTu_NgayExit(); });
    checks_->add(txtDen_Ngay, [this] { return txtDen_NgayExit(); });
    checks_->add(cboLocTien, [this] {
        cboLocTienExit();
        return true;
    });
    for (QLineEdit* box : {txtTien1, txtTien2})
        checks_->addMessage(box,
                            [box] { return ui::wholeAmountRefusal(box->text(), QStringLiteral("Số tiền")); });
    checks_->add(txtMa_Pb, [this] { return txtMa_PbExit(); });
    checks_->add(txtMa_Lts, [this] { return txtMa_LtsExit(); });
    for (QLineEdit* e : {txtMa_Pb, txtMa_Lts}) e->installEventFilter(this);
    // Reacts to the choice itself, so the amount boxes open at once and not only when the combo
    // box is left.
    connect(cboLocTien, &QComboBox::currentIndexChanged, this, [this] { cboLocTienExit(); });
    // Removes what was connected to the button before, so that OK goes through the check below. It
    // has to come before the new connect, which it would otherwise remove as well.
    disconnect(btChapNhan, nullptr, nullptr, nullptr);
    connect(btChapNhan, &QPushButton::clicked, this, [this] {
        // OK can come without leaving the box
        if (!ui::FieldChecks::canLeave(focusWidget())) return;
        accept();
    });
    FormCreate();
}

void TTimTSForm::FormCreate()
{
    TVukDMDFORM& d = dm();
    const int year = d.M_Nam;
    // The range starts as the whole working year: for M_Nam 2024 it runs from 1 January to 31
    // December 2024.
    txtTu_Ngay->setDate(QDate(year, 1, 1));
    txtDen_Ngay->setDate(QDate(year, 12, 31));
    qDmLTs.setObjectName(QStringLiteral("qDmLTs"));
    // The query is prepared but not opened, which leaves the caller room to set another statement
    // first.
    qDmLTs.setSql(QStringLiteral("select * from DMLTS order by MA_HIEU"));
    qDmLTs.setReadOnly(true);
    if (!d.qDmpb.isActive()) d.qDmpb.open();
    LuPB->setLookupDataSet(&d.qDmpb);
    LuLTS->setLookupDataSet(&qDmLTs);
    for (TQzLookup* lu : {LuPB, LuLTS}) lu->KeyField = lu->SearchField = QStringLiteral("MA_HIEU");
    LuPB->FormCapTion = QStringLiteral("Chọn phòng ban");
    LuLTS->FormCapTion = QStringLiteral("Chọn loại tài sản");
}

bool TTimTSForm::txtTu_NgayExit()
{
    if (txtTu_Ngay->text().trimmed().isEmpty()) {
        QzMessageBox(mbOK, QStringLiteral("Chưa vào từ ngày"), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        return false;
    }
    return true;
}

bool TTimTSForm::txtDen_NgayExit()
{
    if (txtDen_Ngay->text().trimmed().isEmpty()) {
        QzMessageBox(mbOK, QStringLiteral("Chưa vào đến ngày"), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        return false;
    }
    return true;
}

void TTimTSForm::cboLocTienExit()
{
    const int i = cboLocTien->currentIndex();
    // Choices 0 to 3 need a first amount and only 3, the range, needs the second. With 4, or with
    // nothing chosen (-1), both stay off.
    txtTien1->setEnabled(i >= 0 && i <= 3);
    txtTien2->setEnabled(i == 3);
    // The focus is moved only if the user is in the combo box; a change made from code leaves it
    // where it is.
    if (!cboLocTien->hasFocus()) return;
    QWidget* next = i == 4 ? static_cast<QWidget*>(btChapNhan) : txtTien1;
    // Queued so that the move comes after the focus handling of the current event, which could
    // otherwise take the focus elsewhere.
    QMetaObject::invokeMethod(
        this, [next] { next->setFocus(); }, Qt::QueuedConnection);
}

bool TTimTSForm::ValidMa(QLineEdit* Sender, TQzLookup& LuCtrl, bool ValidOnEmpty, const QString& FormsCaption,
                         const QString& KeyValues, const QString& KeyFields, bool LuReadOnly)
{
    // The leading colons pick the free function, which this method hides. IntoText has the
    // accepted code put into the box, where codeExit reads it again.
    return ::ValidMa(Sender, LuCtrl, ValidOnEmpty, FormsCaption, KeyValues, KeyFields, LuReadOnly, F5Press,
                     ValidMaTake::IntoText);
}

bool TTimTSForm::codeExit(QLineEdit* box, QLineEdit* name, TQzLookup& lu, const QString& caption)
{
    // A blank box is a valid answer, meaning no restriction, and its old name is removed. With F5
    // a blank box goes on to the lookup instead.
    if (box->text().trimmed().isEmpty() && !F5Press) {
        name->clear();
        return true;
    }
    if (!ValidMa(box, lu, false, caption, box->text(), QStringLiteral("MA_HIEU"), true)) return false;
    // The text is read after ValidMa, because a pick may have replaced what was typed.
    name->setText(lu.LookupDataSet()
                      ->lookup(QStringList{QStringLiteral("MA_HIEU")}, {fb::Value(box->text().trimmed())},
                               QStringLiteral("TEN_HIEU"))
                      .toString());
    return true;
}

bool TTimTSForm::txtMa_PbExit()
{
    return codeExit(txtMa_Pb, txtTen_Pb, *LuPB, QStringLiteral("Chọn phòng ban"));
}

bool TTimTSForm::txtMa_LtsExit()
{
    return codeExit(txtMa_Lts, txtTen_Lts, *LuLTS, QStringLiteral("Chọn loại tài sản"));
}

bool TTimTSForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        (watched == txtMa_Pb || watched == txtMa_Lts)) {
        // The flag is up only during this one check. Left set, it would make the next exit from a
        // blank box ask for a pick instead of passing.
        F5Press = true;
        if (watched == txtMa_Pb)
            txtMa_PbExit();
        else
            txtMa_LtsExit();
        F5Press = false;
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}
