#pragma once
// TQZInpuBox asks for one value in a small window (TInputBoxForm): the number of copies to print and
// the like. Value is the initial text in and the typed text out.
#include <QDialog>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputBoxForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputBoxForm(QWidget* parent = nullptr);
    // Only text matching the regular expression can be typed.
    void setMask(const QString& regex);
    QLabel* lbl;
    QLineEdit* cxMaskEdit1;
    QPushButton* cxButton1;
};

class TQZInpuBox : public QObject {
    Q_OBJECT
public:
    explicit TQZInpuBox(QObject* parent = nullptr) : QObject(parent) {}
    QString FormCapTion;
    bool FormMax = false;  // has no effect
    QString EditMask;
    QString LabelCaption;
    QString Value;
    // True only when the window closed with "&Chấp nhận"; Value takes the box's text in every case.
    bool Execute();
};
