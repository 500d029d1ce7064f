#pragma once
// TKbNkpForm ("Khai báo nguồn kinh phí"): which funding-source codes of the working year belong to
// each of the six kinds of funding. The six code lists live in the memos until "&Chấp nhận" writes
// them into the year's KBNKP row (creating it the first time).
#include <array>

#include "forms/base/BaseForm.h"
#include "platform/data/MemTable.h"

class QPlainTextEdit;

class TKbNkpForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TKbNkpForm(QWidget* parent = nullptr);

    QPlainTextEdit *mNSDT, *mNSLC, *mTaiTro, *mKhac, *mPhi1, *mPhi2;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6;

    void FormShow() override;
    void btChapNhanClick();
    void Button1Click() { ChooseSources(1, memo(1)); }
    void Button2Click() { ChooseSources(2, memo(2)); }
    void Button3Click() { ChooseSources(3, memo(3)); }
    void Button4Click() { ChooseSources(5, memo(5)); }
    void Button5Click() { ChooseSources(6, memo(6)); }
    void Button6Click() { ChooseSources(4, memo(4)); }

    // The memo of a kind (1 to 6).
    QPlainTextEdit* memoOf(int kind) const { return memos_[kind - 1]; }

private:
    QString memo(int kind) const;
    void ChooseSources(int kind, const QString& current);

    std::array<QPlainTextEdit*, 6> memos_{};
    ds::MemTable mDD;
};
