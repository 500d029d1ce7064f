#pragma once
// TQzLookup: the non-visual companion of a code box. It is bound to a catalog dataset (mostly a shared
// query of the data module) and runs the searchable picker TQzDbLookupForm over it: Execute returns
// true when the user accepted a record, the catalog then standing on it. Whatever the outcome, the
// catalog gets back its own filter condition and filter, and a cancelled picker leaves the catalog on
// the record it stood on before.
//
// Test seam (every modal dialog of this layer: the picker and the single-record editors):
//
//   auto& log = QzLookupLog::instance();
//   log.clear();
//   log.answers.push_back(QzLookupAnswer::pick("111"));   // the next picker chooses account 111
//   log.answers.push_back(QzLookupAnswer::cancel());      // the one after is cancelled
//   log.answers.push_back(QzLookupAnswer::script([](QDialog& d) {   // works with the live dialog
//       auto& f = static_cast<TQzDbLookupForm&>(d);
//       QTest::keyClicks(f.EdtSearch, "tiền");  ...  return mrOk; }));
//   ... run the form ...
//   ASSERT_EQ(log.calls.size(), 2u);   // caption, search text at opening, result of each dialog
//
// While answers is not empty each dialog is shown without a modal loop and answered from the front
// of the queue; with an empty queue it runs modally, except on the "offscreen" platform (tests) where
// it answers Cancel at once (unless modal is set). pick() chooses the row whose key field equals the code (a
// missing code cancels); accept() presses the dialog's accept button (the picker's current record, the
// editor's "Chấp nhận").
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "lookup/QzType.h"
#include "platform/data/Dataset.h"

class QDialog;
class QWidget;

class TQzLookup : public QObject {
    Q_OBJECT
public:
    explicit TQzLookup(QObject* owner = nullptr);

    // --- settings ---
    bool AutoSelect = true;
    QWidget* FormEdit = nullptr;  // stored only
    ds::Dataset* NtnDataSet = nullptr;
    void setLookupDataSet(ds::Dataset* d) { lookupDataSet_ = d; }
    ds::Dataset* LookupDataSet() const { return lookupDataSet_; }
    ds::Dataset* LuLuDataSet = nullptr;
    QString FormCapTion;
    int LookupType = 0;  // 0 accounts, 1 detail codes, 2 currencies, 3 payees, 4 voucher types,
                         // 5 posting vouchers, 11 host editor (OnDoEdit)
    int Loai_nh = 0;
    void setFindStyle(TQzFindStyle s);
    TQzFindStyle FindStyle() const { return findStyle_; }
    void setFindMode(TQzFindMode m);
    TQzFindMode FindMode() const { return findMode_; }
    bool isDm = true;  // stored only
    QString LUFilterSql;
    QString KeyField;
    QString DMSTT_ME;
    QString DMSTT_NH;
    QString SearchValue;
    QString lblSearchCation;
    bool DataReadOnly = true;
    void setSearchEdit(QWidget* w) { searchEdit_ = w; }
    QWidget* SearchEdit() const { return searchEdit_; }
    QString SearchField;
    bool showNavigator = false;  // stored only
    bool UpdateSearchEdit = false;
    int SUA_CTGS = 0, CO_CTGS = 0;
    TDoEDitEvent OnDoEdit;

    QString DMTEN_RG, DMTEN_RGME;

    // True when a record was accepted. EInvalidDataset "Chưa gán Dataset" without a catalog.
    bool Execute();
    // The key value (SearchField when KeyField is empty) of the record the last Execute accepted.
    QString chosenValue() const { return chosen_; }

private:
    ds::Dataset* lookupDataSet_ = nullptr;
    QPointer<QWidget> searchEdit_;
    TQzFindStyle findStyle_ = fsFilter;
    TQzFindMode findMode_ = fmAnyPos;
    QString keptFilterSql_;
    ds::Bookmark bookmark_ = 0;
    QString chosen_;
};

// --- test seam ---
using QzLookupAnswer_fn = std::function<int(QDialog&)>;
struct QzLookupAnswer {
    // field: the column matched when the picker has no KeyField (LookupCodeEdit leaves it empty).
    static QzLookupAnswer_fn pick(const QString& code, const QString& field = QStringLiteral("MA_HIEU"));
    static QzLookupAnswer_fn cancel();
    static QzLookupAnswer_fn accept();
    static QzLookupAnswer_fn script(QzLookupAnswer_fn f) { return f; }
};

struct QzLookupCall {
    QString dialog;   // class name: "TQzDbLookupForm", "TDmEditOneForm" ...
    QString caption;  // window title
    QString search;   // the picker's search text when it opened
    int result = 0;   // mrOk / mrCancel
};

class QzLookupLog {
public:
    static QzLookupLog& instance();
    std::deque<QzLookupAnswer_fn> answers;
    std::vector<QzLookupCall> calls;
    // Set: with an empty queue every dialog runs modally on any platform, for a test that types into
    // it as into any other window.
    bool modal = false;
    void clear()
    {
        answers.clear();
        calls.clear();
    }
};

namespace vuk::lookup {
// Runs a dialog of this layer modally, or answers it through QzLookupLog; returns its result.
int runModal(QDialog& dialog);
}  // namespace vuk::lookup
