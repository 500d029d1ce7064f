#pragma once
// The period frames of the report and batch forms. TFTG2 offers a day range, a month range, a
// quarter or the year ("Thời gian": "Ngày", "Tháng", "Quí", "Năm"); TFTG the same without the day
// range. CheckNgay validates the choice and turns it into lNgay1, lNgay2 and the period title
// lTieuDe2; on a bad choice it shows the message, focuses the box and returns false (the host's
// action stops without a further message). All dates lie in the working year.
#include <QDate>
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <vector>

class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace ui {
class FieldChecks;
}

// A titled group of radio items, numbered from 0.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, QWidget* parent = nullptr);
    void setItems(const QStringList& items, int columns);
    int ItemIndex() const;
    void setItemIndex(int index);
    int count() const { return static_cast<int>(items_.size()); }
    QRadioButton* item(int i) const { return items_[i]; }
    void removeItemsFrom(int first);
    void addItem(const QString& caption, int columns);

signals:
    void clicked();

private:
    std::vector<QRadioButton*> items_;
};

class TFTG : public QWidget {
    Q_OBJECT
public:
    explicit TFTG(QWidget* parent = nullptr);

    TRadioGroup* cxRadioGroup1;
    QSpinBox* spnThang1;
    QSpinBox* spnThang2;
    QSpinBox* spnQui;
    QLabel* lbl1;
    QLabel* lbl2;

    QDateTime lNgay0, lNgay1, lNgay2;
    qint16 lThang1 = 0, lThang2 = 0, lQui = 0;
    QString lTieuDe2;

    virtual bool CheckNgay();
    virtual void cxRadioGroup1Click();

protected:
    TFTG(QWidget* parent, bool withDays);
    // "Tháng", "Quí", "Năm" from the position of "Tháng" in the radio group.
    bool checkMonthsQuarterYear(int kind);
    int year() const;
    bool fail(QWidget* focus, const QString& message);
    void buildMonthsAndQuarter(class QGridLayout* grid, int row);
};

class TFTG2 : public TFTG {
    Q_OBJECT
public:
    explicit TFTG2(QWidget* parent = nullptr);

    QDateEdit* txtNgay1;
    QDateEdit* txtNgay2;
    QLabel* cxQzLabel1;
    QLabel* cxQzLabel2;

    bool CheckNgay() override;
    void cxRadioGroup1Click() override;
    // The checks run when the date boxes are left; false after the message.
    bool txtNgay1Exit();
    bool txtNgay2Exit();

private:
    bool checkDate(QDateEdit* box, const QString& emptyMessage);
    ui::FieldChecks* checks_;
};

// The date of a date box, invalid when the box is blank.
QDate frameDate(const QDateEdit* box);
