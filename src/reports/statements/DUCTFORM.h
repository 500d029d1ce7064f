#pragma once
// Balances by detail object of one account: for each object of the dimension chosen in the frame,
// the opening balance, the movements, the cumulative movements and the closing balance, in money,
// quantity and currency ("rDS"). "In ra số:" chooses the figures and the template.
// TDUCTFORM: every object of the dimension (PDUCT, frame TFMS2). TDUCTME1FORM: the children of one
// parent code (PDUCTME, frame TFMS4). TDUCTME2FORM: the objects summed per parent (PDUCTME2, TFMS5).
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TFMS2;
class TFMS4;
class TFMS5;
class TFTG2;

class TDuctForm : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoaiSl MEMBER lLoaiSl)
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
public:
    TFTG2* TFTG21;
    TFMS2* TFMS21;
    QLabel *lbTitle, *lbINRASO;
    QLineEdit* txtTitle;
    QComboBox* cboInRaSo;
    qint16 lLoaiSl = 0;
    qint16 lLoai_Bc = 0;
    ds::Query qKetQua;

    bool cmdChap_NhanClick() override;
    virtual void FormShow();
    // The number of the chosen print item, 1 to 5.
    int chosenItem() const;

protected:
    // frame: 2 TFMS2, 4 TFMS4, 5 TFMS5.
    TDuctForm(QWidget* parent, int frame);
    void showEvent(QShowEvent* e) override;
    // The template of the run; empty keeps the catalogue's.
    virtual QString templateOfRun() const;
    // The procedure's text and its own last parameter, if any.
    virtual QString procedureSql() const = 0;
    virtual void setOwnParams() {}
    virtual QString description() const;
    virtual void fillPeriod();
    // The parent group and its label of the item chosen now (empty for a fixed dimension).
    std::pair<QString, QString> chosenParent() const;
};

class TDUCTFORM : public TDuctForm {
    Q_OBJECT
public:
    explicit TDUCTFORM(QWidget* parent = nullptr);
    void FormShow() override;

protected:
    QString templateOfRun() const override;
    QString procedureSql() const override;
    void fillPeriod() override;
};

class TDUCTME1FORM : public TDuctForm {
    Q_OBJECT
public:
    explicit TDUCTME1FORM(QWidget* parent = nullptr);
    TFMS4* frame() const;

protected:
    QString procedureSql() const override;
    void setOwnParams() override;
    QString description() const override;
};

class TDUCTME2FORM : public TDuctForm {
    Q_OBJECT
public:
    explicit TDUCTME2FORM(QWidget* parent = nullptr);
    TFMS5* frame() const;

protected:
    QString procedureSql() const override;
    void setOwnParams() override;
};
