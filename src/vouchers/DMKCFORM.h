#pragma once
// The closing-entry templates of the working year: TDMKCFORM over DMKC (operating results, the data
// module's qDmkc) and TDMKC2FORM over DMKC2 (funds, its own qDMKC2, which also carries the three
// analytic codes of the account closed into). Browsing keeps the boxes disabled; insert and edit
// enable them; post checks in a fixed order, writes and commits; cancel drops the change.
#include <QString>
#include <QStringList>

#include "controls/DBQZNavigator.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class TQzLookup;

namespace ui {
class FieldChecks;
}

class TDmKcBaseForm : public TbaseEditForm {
    Q_OBJECT
public:
    ds::Query* dataset = nullptr;
    QWidget* dxLayoutControl1;
    QLineEdit *txtMa_Hieu, *txtTen_hieu, *txtStt, *txtTK_CHINH, *txtTK_DKC, *txtTC_KC, *txtTY_LE;
    TQzLookup *LuTkC, *luTkD;
    bool F5Press = false;
    int LastKeyPress = 0;

    void FormShow() override;
    void DBQZNavigator1AfterAction(TQZNavigateBtn button);
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1DataCancel();
    // The exit checks of the two account boxes; false keeps the focus in the box.
    bool txtTK_CHINHExit();
    bool txtTK_DKCExit();
    void txtTY_LEExit();
    // Enables or disables every control of `layout` but its labels and the controls named in `except`.
    static void EnableEditors(QWidget* layout, const QStringList& except, bool on);

protected:
    TDmKcBaseForm(QWidget* parent, ds::Query& data, const QString& caption, int nameLength);
    // Binds the boxes and the navigator (after the descendant added its own boxes).
    void finish();
    void enableEditors(bool on) { EnableEditors(dxLayoutControl1, editorExceptions(), on); }
    virtual QStringList editorExceptions() const { return {}; }
    virtual void newRow() {}
    virtual void startEdit() {}
    virtual void browsing() {}
    virtual QWidget* afterSourceAccount() = 0;
    virtual void afterTargetAccount();
    // The checks between "tính chất" and the ratio; false when one failed (shown, focus set).
    virtual bool detailChecks() { return true; }
    bool accountExit(QLineEdit* box, TQzLookup* lookup, const QString& field);
    // Moves the focus after the current event (the leave itself must finish first).
    void focusLater(QWidget* w);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QFormLayout* form_;
    ui::FieldChecks* checks_;
};

class TDMKCFORM : public TDmKcBaseForm {
    Q_OBJECT
public:
    explicit TDMKCFORM(QWidget* parent = nullptr);
    void FormCreate();

protected:
    QWidget* afterSourceAccount() override;
};

class TDMKC2FORM : public TDmKcBaseForm {
    Q_OBJECT
public:
    explicit TDMKC2FORM(QWidget* parent = nullptr);
    ~TDMKC2FORM() override;

    ds::Query qDMKC2;
    QLineEdit *txtMa_So1, *txtMa_So2, *txtMa_SO3;
    QLineEdit *txtTen_So1, *txtTen_So2, *txtTen_So3;
    QLabel *txtTen_Rg1, *txtTen_Rg2, *txtTen_Rg3;
    QWidget *igMa_SO1, *igMA_SO2, *igMA_SO3;

    void FormCreate();
    // Shows detail i's boxes exactly when the account closed into has detail group i.
    void RefreshDetailBoxes();
    // The check of detail box k (0..2); false after a cancelled picker.
    bool detailExit(int k);
    // A code box against its picker: a located value is taken at once, anything else (an empty value
    // too, unless required) opens the picker; false when it was cancelled.
    bool LookupCode(QLineEdit* box, TQzLookup* lookup, bool readOnly, const QString& keyField, QString value,
                    const QString& caption, bool required);

    TQzLookup* LuDm;

protected:
    QStringList editorExceptions() const override;
    void newRow() override;
    void startEdit() override;
    void browsing() override;
    QWidget* afterSourceAccount() override;
    void afterTargetAccount() override;
    bool detailChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* codeBox(int k) const;
    QString group(int k) const;
};
