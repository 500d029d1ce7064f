#pragma once
// TbaseEditForm: entry forms with a record navigator over dsedit2 (the descendant binds its dataset
// with setDsedit2 and builds its boxes inside clientArea()). Closing an edited record asks
// "Có ghi lại không?".
#include <QDialog>

class QKeyEvent;
class TDBQZNavigator;

namespace ds {
class Dataset;
}

class TbaseEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TbaseEditForm(QWidget* parent = nullptr);

    void setDsedit2(ds::Dataset* dataset);
    ds::Dataset* dsedit2() const { return src_; }
    QWidget* clientArea() const { return client_; }

    QWidget* pnl1;
    QWidget* pnl2;
    QWidget* pnlnavpnl3;
    TDBQZNavigator* DBQZNavigator1;

    void FormCreate();
    virtual void FormShow() {}
    virtual bool FormKeyDown(QKeyEvent* key);
    void DBQZNavigator1BtnClose();

protected:
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    ds::Dataset* src_ = nullptr;
    QWidget* client_;
};
