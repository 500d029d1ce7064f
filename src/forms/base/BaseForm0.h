#pragma once
// TBaseForm0: the dialog built on a layout that sizes the form to its content. Descendants put their
// widgets into lcMain above the button panel.
#include <QDialog>

class QKeyEvent;
class QPushButton;

class TBaseForm0 : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm0(QWidget* parent = nullptr);

    QWidget* lcMain;  // the layout's root group holds the descendant's widgets
    QWidget* pnCHapNhanHuyBo1;
    QWidget* pnCHapNhanHuyBo2;
    QPushButton* btChapNhan;
    QPushButton* btHuyBo;

    void FormCreate();
    virtual void FormShow();
    virtual bool FormKeyDown(QKeyEvent* key);
    void btHuyBoClick() { close(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;
};
