#pragma once
// TBaseDmForm: catalogs and lists shown as a grid with a record navigator, both over SrcDm (the
// descendant binds its dataset with setSrcDm). Function keys press navigator buttons wherever the
// focus is. The grid's new-row line presses the insert button.
#include <QDialog>

class QKeyEvent;
class TDBQZNavigator;

namespace ds {
class Dataset;
}
namespace ui {
class DataGrid;
}

class TBaseDmForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDmForm(QWidget* parent = nullptr);

    void setSrcDm(ds::Dataset* dataset);
    ds::Dataset* SrcDm() const { return src_; }

    QWidget* Panel1;
    QWidget* Panel2;
    QWidget* pnl2;
    TDBQZNavigator* DBQZNavigator1;
    ui::DataGrid* GrdBaseDm;

    void FormCreate();
    virtual void FormShow();
    virtual bool FormKeyDown(QKeyEvent* key);
    void DBQZNavigator1BtnClose() { close(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The grid's new-row line is there and usable exactly when the navigator's insert button is.
    void syncNewRowLine();
    ds::Dataset* src_ = nullptr;
};

// Clicks the navigator's button when it is shown and enabled.
bool clickIfAvailable(TDBQZNavigator* nav, int button);
