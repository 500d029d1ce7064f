/*
 * Builds one editor that serves several groups of codes: the constructor creates all the boxes and
 * hides the optional ones, then the opener shows what its group needs through the visibility
 * setters. Two code boxes get a picker each, and their checks go into the shared FieldChecks
 * object. Hidden boxes are queued like the others, so setDs binds them too.
 */
#include "lookup/DmEditOneForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"

TDmEditOneForm::TDmEditOneForm(QWidget* parent) : TEditOneForm(parent)
{
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtMA_HIEU = edit("txtMA_HIEU");
    upperCase(txtMA_HIEU);
    lblMA_HIEU = addRow(QStringLiteral("Mã hiệu"), txtMA_HIEU, QStringLiteral("MA_HIEU"));
    txtTEN_HIEU = edit("txtTEN_HIEU");
    txtTEN_HIEU->setMinimumWidth(360);
    lblTEN_HIEU = addRow(QStringLiteral("Tên hiệu"), txtTEN_HIEU, QStringLiteral("TEN_HIEU"));
    txtTEN_RG = edit("txtTEN_RG");
    txtTEN_RG->setMaxLength(30);
    addRow(QStringLiteral("Tên rút gọn"), txtTEN_RG, QStringLiteral("TEN_RG"));
    txtDVT = edit("txtDVT");
    lblDVT = addRow(QStringLiteral("ĐVT"), txtDVT, QStringLiteral("DVT"));
    txtNHOM_TN = edit("txtNHOM_TN");
    upperCase(txtNHOM_TN);
    lblNHOM_TN = addRow(QStringLiteral("Thuộc nhóm, tiểu nhóm"), txtNHOM_TN, QStringLiteral("NHOM_TN"));
    txtMA_HIEU1 = edit("txtMA_HIEU1");
    upperCase(txtMA_HIEU1);
    txtTEN_HIEU1 = edit("txtTEN_HIEU1");
    txtTEN_HIEU1->setReadOnly(true);
    txtTEN_HIEU1->setFocusPolicy(Qt::NoFocus);
    lblMA_HIEU1 =
        addRow(QStringLiteral("Thuộc đối tượng"), txtMA_HIEU1, QStringLiteral("MA_HIEU1"), txtTEN_HIEU1);
    bindLater(txtTEN_HIEU1, QStringLiteral("TEN_HIEU1"));
    txtCHITIET = edit("txtCHITIET");
    upperCase(txtCHITIET, 1);
    addRow(QStringLiteral("Chi tiết"), txtCHITIET, QStringLiteral("CHITIET"));
    txtMSNS = edit("txtMSNS");
    lblMSNS = addRow(QStringLiteral("Mã số ĐVSDNS"), txtMSNS, QStringLiteral("MSNS"));
    txtTEN_DV = edit("txtTEN_DV");
    lblTEN_DV = addRow(QStringLiteral("Tên đơn vị"), txtTEN_DV, QStringLiteral("TEN_DV"));
    chkKHONG_SD = new QCheckBox(QStringLiteral("Không sử dụng"), clientArea());
    chkKHONG_SD->setObjectName(QStringLiteral("chkKHONG_SD"));
    // The empty label makes labelFields skip this row, so KHONG_SD keeps its own label.
    addRow(QString(), chkKHONG_SD, QStringLiteral("KHONG_SD"));

    LuMe = new TQzLookup(this);
    luNTn = new TQzLookup(this);
    // Same column as the default keyField of the code box options, by which validate() looks the
    // typed code up.
    luNTn->KeyField = luNTn->SearchField = QStringLiteral("MA_HIEU");
    TLookupCodeBox::Options o;
    o.required = true;  // leaving the box empty opens the picker, as does a cancelled one
    // TLookupCodeBox copies the options, so changing o.required afterwards leaves this box
    // required.
    boxMe = attachLookup(txtMA_HIEU1, LuMe, *checks, o);
    // a code needs no sub-group: only a typed code that is none opens the picker
    o.required = false;
    boxNtn = attachLookup(txtNHOM_TN, luNTn, *checks, o);

    setDvtVisible(false);
    setNhomTnVisible(false);
    setParentVisible(false);
    setUnitVisible(false);
    firstFocus = txtMA_HIEU;
    codeBox = txtMA_HIEU;
}

// Call it before the form is shown: FormShow copies the label texts into the field labels, which
// the catalog's messages use. With tenRg "Phòng ban" the code label reads "Mã Phòng ban".
void TDmEditOneForm::setGroupNames(const QString& tenRg, const QString& tenRgMe)
{
    lblMA_HIEU->setText(QStringLiteral("Mã ") + tenRg);
    lblTEN_HIEU->setText(QStringLiteral("Tên ") + tenRg);
    lblMA_HIEU1->setText(QStringLiteral("Thuộc ") + tenRgMe);
}

void TDmEditOneForm::setParentVisible(bool on)
{
    // Label, code and name hide together; the list type is spelled out because QLabel* and
    // QLineEdit* elements give no single type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lblMA_HIEU1, txtMA_HIEU1, txtTEN_HIEU1})
        w->setVisible(on);
}

void TDmEditOneForm::setDvtVisible(bool on)
{
    lblDVT->setVisible(on);
    txtDVT->setVisible(on);
}

void TDmEditOneForm::setNhomTnVisible(bool on)
{
    lblNHOM_TN->setVisible(on);
    txtNHOM_TN->setVisible(on);
}

void TDmEditOneForm::setUnitVisible(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblMSNS, txtMSNS, lblTEN_DV, txtTEN_DV})
        w->setVisible(on);
}
