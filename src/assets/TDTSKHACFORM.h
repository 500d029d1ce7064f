#pragma once
// TTDTSKHACFORM: what happens to an other asset after it was entered. The upper grid lists the cards of
// other assets; four tabs below hold the movement rows of the card chosen there, typed straight into
// the tab's grid: transfers to another department (DCTS), increases and decreases of value (TGTSKHAC),
// disposals (TLTS) and the wear of each year (HAOMON, one row a year). Each row is written and committed
// as soon as it is posted or deleted; recording a movement changes nothing on the card.
#include "forms/base/BaseDmForm.h"
#include "platform/data/Query.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
}

class TTDTSKHACFORM : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TTDTSKHACFORM(QWidget* parent = nullptr);

    ds::Query qTheTs, qDCTS, qTDTS, qTLTS, qHaoMon;
    QTabWidget* PageControl1;
    ui::DataGrid *GrdDCTS, *GrdTDTS, *GrdTLTS, *GrdHaoMon;
    QLabel* lblHienTrang;

    void FormCreate();
    void qDCTSAfterInsert() { movementAfterInsert(qDCTS); }
    void qTDTSAfterInsert() { movementAfterInsert(qTDTS); }
    void qTLTSAfterInsert() { movementAfterInsert(qTLTS); }
    void qHaoMonAfterInsert() { movementAfterInsert(qHaoMon); }
    void qDCTSBeforePost() { movementBeforePost(qDCTS, true); }
    void qTDTSBeforePost() { movementBeforePost(qTDTS, false); }
    void qTLTSBeforePost() { movementBeforePost(qTLTS, false); }
    void qHaoMonBeforePost();

    // The tab grid's actions: a new row at the end, the current row posted, or deleted after asking.
    void appendRow(ds::Query& q);
    bool postRow(ds::Query& q);
    void deleteRow(ds::Query& q);

private:
    struct Tab {
        ds::Query* q;
        ui::DataGrid* grid;
    };
    ui::DataGrid* addTab(ds::Query& q, const QString& caption, const QString& table, const QString& order);
    void movementAfterInsert(ds::Query& q);
    void movementBeforePost(ds::Query& q, bool transfer);
    void setupFields(ds::Query& q);
};
