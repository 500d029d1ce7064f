#pragma once
// Tdk008form "Định khoản tự động rút dự toán": the 008/009 entries of a range of months. Create
// (lLoai_Dk 1): the candidate lines go into the work table under a fresh random tag and are shown,
// all ticked; OK applies the ticks, deletes the range's old entries and posts the new ones in one
// transaction, committed or undone whole; Cancel leaves the old entries and nothing open. Delete
// (any other lLoai_Dk): the range's entries go.
#include "controls/QZMemTableEh.h"
#include "forms/base/BaseForm.h"

class QSpinBox;

class Tdk008form : public TBaseForm {
    Q_OBJECT
public:
    explicit Tdk008form(QWidget* parent = nullptr);

    qint16 lLoai_Dk = 1;
    QSpinBox *spThang1, *spThang2;
    // The candidates of the create run, as the tick list shows them.
    TQZMemTableEh mTMPDK008;
    QString lastTag() const { return tag_; }

    void btChapNhanClick();

private:
    void RunCreate();
    void RunDelete();
    void dropCandidates();
    QString tag_;
};
