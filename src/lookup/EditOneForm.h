#pragma once
// TEditOneForm: what the single-record catalog editors share. The opener binds the catalog (setDs),
// has already appended a record or put the current one in edit state, sets the caption and shows the
// editor modally. "Chấp nhận" posts the record and closes; a refused post keeps the dialog open with
// the typing and the code box focused (the error is shown: the catalog's own checks show theirs, any
// other error is shown here). "&Hủy bỏ" cancels the edit and closes; so does Esc, after asking
// whether to save when the record holds changes. The result is Accepted only when the record was
// posted.
#include <QString>
#include <utility>
#include <vector>

#include "forms/base/baseEditForm.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class FieldChecks;
}

class TEditOneForm : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TEditOneForm(QWidget* parent = nullptr);

    ds::Dataset* Ds = nullptr;
    QPushButton* cxButton1;  // "Chấp nhận"
    QPushButton* btHuy_Bo;   // "&Hủy bỏ"
    ui::FieldChecks* checks;

    // Binds every box to its field of the catalog.
    virtual void setDs(ds::Dataset* d);
    void cxButton1Click();
    void btHuy_BoClick();
    // Esc: a record holding changes asks "Có ghi lại không?" (Yes saves, No drops, Cancel stays).
    void escapeClick();
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;

protected:
    // A labelled box in the next row of the form, bound to field when setDs runs.
    QLabel* addRow(const QString& label, QWidget* box, const QString& field, QWidget* extra = nullptr);
    void bindLater(QWidget* box, const QString& field);
    // Upper-cases what is typed; allowed, when not empty, lists the only characters accepted.
    static void upperCase(QLineEdit* e, int maxLength = 0, const QString& allowed = QString());
    void done(int r) override;

    QWidget* firstFocus = nullptr;
    QLineEdit* codeBox = nullptr;
    QGridLayout* grid;

private:
    struct Binding {
        QWidget* box;
        QString field;
    };
    // While the editor is shown its fields are named as its boxes are labelled ("Mã Phòng ban"), so the
    // catalog's messages name the box the user sees.
    void labelFields();
    void restoreLabels();
    std::vector<Binding> bindings_;
    std::vector<std::pair<QString, QString>> savedLabels_;  // field name, label before
    int row_ = 0;
};
