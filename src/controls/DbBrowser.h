#pragma once
// TDbBrowser shows any dataset read-only in a plain grid window (TDbBrowserForm), behind the small
// extra buttons of work forms that look at a work table or query.
#include <QDialog>
#include <QObject>
#include <QString>

class QPushButton;

namespace ds {
class Dataset;
}
namespace ui {
class DataGrid;
}

class TDbBrowserForm : public QDialog {
    Q_OBJECT
public:
    explicit TDbBrowserForm(QWidget* parent = nullptr);
    void setDataSource(ds::Dataset* dataset);
    ui::DataGrid* Grd;
    QPushButton* btQuayRa;
};

class TDbBrowser : public QObject {
    Q_OBJECT
public:
    explicit TDbBrowser(QObject* parent = nullptr) : QObject(parent) {}
    ds::Dataset* DataSet = nullptr;
    QString FormCapTion;
    bool FormMax = false;
    // Opens a closed dataset (it stays open); true when closed with "&Quay ra". EInvalidDataset
    // ("Chưa gán Dataset") without a dataset.
    bool Execute();
};
