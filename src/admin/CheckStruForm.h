#pragma once
// "Kiểm tra cấu trúc tệp": brings the working database's structure in line with the program's
// standard database. Opened by the data module when the database lacks PGRANT (Checknew set: it
// starts by itself and cannot be left before it is done) and from the menu.
#include <QDialog>
#include <QString>

#include "platform/fb/Connection.h"

class QPlainTextEdit;
class QPushButton;

// Where the two databases are and how to reach them.
struct StructureCheckTarget {
    QString host;    // empty = embedded
    QString folder;  // database folder, trailing separator
    // The program's own standard database (the program folder's CHUAN.FDB), opened on this machine:
    // the only source of the working database's structure and code.
    QString standard;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    fb::Connection* main = nullptr;  // the program's main connection, closed while the check runs
};

class TCheckStruForm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckStruForm(const StructureCheckTarget& target, QWidget* parent = nullptr);

    bool Checknew = false;

    // Runs the check; true when every statement succeeded.
    bool DoCheck();
    QString logText() const;

    void btChapNhanClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void log(const QString& line);

    StructureCheckTarget target_;
    QPlainTextEdit* mLog;
    QPushButton* btChapNhan;
    QPushButton* btHuyBo;
    bool started_ = false;
};
