#pragma once
// "Phân quyền các chứng từ cho người sử dụng": the voucher types one user may enter (rows of
// qUDMCT) with a check box each. Accepting writes the ticks and commits.
#include "forms/base/BaseForm.h"

class QLabel;
class QTableWidget;
class TVukDMDFORM;

class TQuyenCTForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TQuyenCTForm(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QTableWidget* grid;
    QLabel* lbEmpty;  // "<Không có dữ liệu>" when the user has no rows

    void btChapNhanClick();
    void btHuyBoClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TVukDMDFORM& dm_;
    bool finished_ = false;
};
