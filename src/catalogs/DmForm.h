#pragma once
// TDmForm ("Danh mục nhóm chi tiết/chi tiết"): the analytic groups of the working year and the codes
// of the chosen group, over the data module's qDmnh and qDm (qDm follows qDmnh). Codes are added and
// changed in TDmEditOneForm, groups in TDmnhEditOneForm. Codes of the protected groups can be added or
// changed only after F12 (SuaThem, for the life of the form).
#include <QStringList>

#include "forms/base/BaseDmForm.h"
#include "platform/data/Dataset.h"

class QLabel;

class TDmForm : public TBaseDmForm, private ds::DatasetObserver {
    Q_OBJECT
public:
    explicit TDmForm(QWidget* parent = nullptr);
    ~TDmForm() override;

    ui::DataGrid* grdDmnh;
    ui::DataGrid* bvDm;  // the code grid (GrdBaseDm)
    TDBQZNavigator* DBQZNavigator3;
    QLabel* lblTenNh;
    QLabel* bandDm;  // "Danh mục chi tiết": the group's name in upper case
    QLabel* bandMe;  // "Thuộc đối tượng"
    bool SuaThem = false;

    static const QStringList& protectedGroups();

    void FormCreate();
    bool FormKeyDown(QKeyEvent* key) override;
    // Code navigator.
    void DBQZNavigator1BtnInsert() { editCode(true); }
    void DBQZNavigator1BtnEdit() { editCode(false); }
    void DBQZNavigator1BtnDelete();
    // Group navigator.
    void DBQZNavigator3BtnInsert() { editGroup(true); }
    void DBQZNavigator3BtnEdit() { editGroup(false); }
    void DBQZNavigator3BtnDelete();
    // Shows the columns and band texts the current group needs.
    void dmnhViewFocusedRecordChanged();

private:
    void editCode(bool add);
    void editGroup(bool add);
    void cursorMoved(ds::Dataset&) override { dmnhViewFocusedRecordChanged(); }
    void layoutChanged(ds::Dataset&) override { dmnhViewFocusedRecordChanged(); }
    void activeChanged(ds::Dataset&) override { dmnhViewFocusedRecordChanged(); }
    void dataChanged(ds::Dataset&, int, const ds::Field*) override { dmnhViewFocusedRecordChanged(); }
    void datasetDestroyed(ds::Dataset&) override { observing_ = false; }
    bool observing_ = false;
};
