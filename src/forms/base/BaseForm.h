#pragma once
// The base forms give every window of the program one behaviour at the keyboard:
//   TBaseForm      dialogs and work forms, with "&Chấp nhận" / "&Quay ra" at the bottom right;
//   TBaseForm0     the dialog that sizes itself to its content;
//   TBaseDmForm    catalogs and lists: a grid and a record navigator over SrcDm;
//   TbaseEditForm  entry forms with a record navigator over dsedit2, asking before closing an
//                  edited record.
// Every base form reads each key of its window before the focused control (FormKeyDown), runs
// FormCreate when built and FormShow when shown; a form whose FormShow put the focus nowhere opens
// in its first box (a list in its grid), never on a button that creates or deletes. Descendants build
// their widgets in their constructor inside clientArea(), override FormKeyDown / FormShow and call
// the base first.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace vuk::forms {
class KeyPreview;
}

class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* parent = nullptr);

    QWidget* clientArea() const { return client_; }
    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton* btChapNhan;
    QPushButton* btHuyBo;

    void FormCreate();
    virtual void FormShow() {}
    // True when the key was consumed.
    virtual bool FormKeyDown(QKeyEvent* key);
    void btHuyBoClick() { close(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* client_;
};

class TBaseForm10 : public TBaseForm {
    Q_OBJECT
public:
    explicit TBaseForm10(QWidget* parent = nullptr) : TBaseForm(parent) {}
    // The database event alerter "events" has no events registered: nothing to hold.
};

// The keys shared by TBaseForm and TBaseForm0; an Enter whose move lands on `accept` presses it.
bool baseFormKeys(QDialog* form, QKeyEvent* key, QPushButton* accept = nullptr);
