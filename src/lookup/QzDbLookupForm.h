#pragma once
// TQzDbLookupForm: the searchable picker over a catalog. The list filters (or scrolls) as the user
// types: codes and names match by prefix or by any part, case-insensitive, diacritics as typed. The
// picker installs its own record filter on the catalog while it is open and gives the catalog back
// its own filter when it closes. With DataReadOnly off it adds (F4) and changes (F3) catalog records
// through the single-record editors.
#include <QDialog>
#include <functional>

#include "lookup/QzType.h"
#include "platform/data/Dataset.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDBQZNavigator;

namespace ui {
class DataGrid;
}

class TQzDbLookupForm : public QDialog {
    Q_OBJECT
public:
    explicit TQzDbLookupForm(QWidget* owner = nullptr);
    ~TQzDbLookupForm() override;

    // The search delays (ms): after a change of the text, and after a change when the dialog has no
    // caption. Tests set them to 0.
    static int SearchDelayMs;
    static int SlowSearchDelayMs;

    QComboBox* cboDangTim;
    QCheckBox* chkFindPos;
    QComboBox* CboField;
    QCheckBox* chkFindAllField;
    QLabel* lblSearch;
    QLineEdit* EdtSearch;
    ui::DataGrid* GrdLookup;
    TDBQZNavigator* nvg;
    QPushButton* btChapNhan;
    QPushButton* btHuyBo;
    QTimer* Timer1;

    // Binds the catalog (the grid's source) and rebuilds the columns and the field list.
    void setDataSource(ds::Dataset* d);
    ds::Dataset* DataSource() const { return ds_; }

    int formLookupType = 0;
    QString FormDMSTT_ME, FormDMSTT_NH, FormTEN_RG, FormTEN_RGME;
    int FormLoai_Nh = 0;
    ds::Dataset* NtnDataSet = nullptr;
    ds::Dataset* LuLuDataSet = nullptr;
    int SUA_CTGS = 0;
    QString KeyField;
    bool DataReadOnly = true;
    TQzFindStyle FindStyle = fsFilter;
    TQzFindMode FindMode = fmAnyPos;
    QString SearchField;
    TDoEDitEvent OnDoEdit;
    ds::Bookmark RecordPlace = 0;
    bool FindFound = false;

    void FormShow();
    void FormDestroy();
    void ResetFilter();
    void Timer1Timer();
    void btChapNhanClick();
    void btHuyBoClick() { reject(); }
    // Add (1) or change (2) the current record through the kind's editor.
    void DoEdit(short Editmode);

    // The grid's columns (field names), in order.
    QStringList visibleColumns() const;
    // Whether the current candidate row of the catalog passes the search (the record filter).
    bool recordMatches(ds::Dataset& d);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool FormKeyDown(QKeyEvent* k);
    void searchChanged();
    void cboDangTimChange();
    void findOptionClick();
    void CboFieldChange();
    void installFilter();
    void restoreFilter();
    bool navigatorShown() const;
    void applyColumnsOfKind();
    static bool shownInList(const ds::Field& f);

    ds::Dataset* ds_ = nullptr;
    std::function<bool(ds::Dataset&)> keptFilter_;
    bool keptFiltered_ = false;
    bool filterInstalled_ = false;
    bool destroyed_ = false;
    bool searchTyped_ = false;  // the pending search is text the user typed
    QString needle_;
    std::vector<ds::Field*> matchFields_;
};
