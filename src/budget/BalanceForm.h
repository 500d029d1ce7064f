#pragma once
// What the three editors of balances brought into the year share (accounts CDTK, budget funds DUKP,
// advances DUTU): a single-record editor over a query that starts empty and loads only the rows a
// search asks for; the account decides which boxes show (details, funding nature, quantity, currency,
// the sides of the balance); code boxes checked on leaving; the save checks, the delete, the delete of
// all balances of an account, the search and the list.
//
// A balance is one row per account and combination of codes (and currency): the save refuses a second
// row of a combination. Nothing holds a transaction while a row is typed.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>

#include "budget/BudgetCommon.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TQzLookup;
class TVukDMDFORM;

namespace ui {
class FieldChecks;
}

namespace vuk::budget {

enum class BalanceKind { Accounts, Funds, Advances };

class TBalanceForm : public TbaseEditForm {
    Q_OBJECT
public:
    TBalanceForm(BalanceKind kind, QWidget* parent = nullptr);
    ~TBalanceForm() override;

    // The opener's contract: the month (1) and the year, the query opened empty.
    void openBalances();

    ds::Query qBal;
    qint16 M_Thang = 1;
    bool F5Press = false;
    int LastKeyPress = 0;
    QString lNguon_Ns, lNguon_Phi;

    QLineEdit *txtTk, *txtTen_Tk, *txtMa_Clk, *txtMa_Dv, *txtTen_Dv, *txtMa_Ctmt, *txtTen_Ctmt, *txtMa_Nv;
    QLabel *lbMa_Nv, *lbMa_So[3];
    QLabel* lbTim = nullptr;  // how to show the saved balances, while none is loaded
    QLineEdit *txtMa_So[3], *txtTen_So[3];
    // Amounts: the debit and credit balance in money, quantity and foreign currency, the cumulative
    // from the start of the fund, the advance; the currency and the not-yet-recorded flag. Only those
    // of the editor's table exist (nullptr otherwise).
    QLineEdit *txtDu_No1 = nullptr, *txtDu_Co1 = nullptr, *txtDu_No1_L = nullptr, *txtDu_Co1_L = nullptr,
              *txtDu_No1_NT = nullptr, *txtDu_Co1_NT = nullptr, *txtLk_No0 = nullptr, *txtLK_Co0 = nullptr,
              *txtDu_TU = nullptr, *txtMa_Tte = nullptr, *txtChua_Gcns = nullptr;
    QPushButton* btn1 = nullptr;
    TQzLookup *LuTk, *LuDm, *LuDmTte = nullptr;

    void RefreshDetailFields(ds::Dataset& d);
    bool ValidCode(QLineEdit* box, TQzLookup* lookup, bool readOnly, const QString& keyField,
                   const QString& code, const QString& caption, bool validEmpty);
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    // True when the row was stored.
    bool DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnSearch();
    void ShowBalanceList();
    void btn1Click();

    // The rules of the account, on the current row.
    bool fundingNatureApplies() const;
    bool notRecordedApplies() const;

    bool FormKeyDown(QKeyEvent* key) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildBoxes();
    void setupQuery();
    void calcFields(ds::Dataset& d);
    void openLoading();  // qBal.open() with the catalog look-ups of the rows memoised
    QLineEdit* amountBox(const char* name, const char* field, const QString& caption, int row, int col);
    bool groupExit(QLineEdit* box, const char* sysvar, const QString& codeField, const QString& groupField,
                   bool required, const QString& caption);
    bool detailExit(int k);
    bool saveChecks();
    bool hasAmount() const;
    void clearHidden();
    bool refuse(const QString& message, QWidget* box);
    void focusLater(QWidget* box);
    QString text(const QString& field) const;
    void reopen();

    BalanceKind kind_;
    QString table_;
    QString order_;
    QString searchSql_;
    fb::Params searchParams_;
    ui::FieldChecks* checks_;
    FocusMover focus_;
    bool used_ = false;
    bool built_ = false;
    bool loading_ = false;
    QHash<QString, fb::Value> loadMemo_;
    QHash<QString, ds::Field*> loadFields_;
    std::optional<std::unordered_map<QString, fb::Value>> codeNames_;  // STT_NH|MA_HIEU -> TEN_HIEU
};

}  // namespace vuk::budget
