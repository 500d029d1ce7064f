#pragma once
// TDMCTGSform ("Danh mục chứng từ ghi sổ"): the posting vouchers of the working year in a read-only
// grid over the form's own qDmctgs, which writes each change at once. A posting voucher is added
// (as a copy of the current one without its number) or changed in TDmCtgsEditOneForm; once vouchers
// are filed under it (CHECKCTGSCTU), its account and side stay as they are. The search narrows the
// list until the window closes.
#include <QDate>
#include <functional>

#include "forms/base/BaseDmForm.h"
#include "platform/data/Query.h"

class TQzLookup;

class TDMCTGSform : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TDMCTGSform(QWidget* parent = nullptr);

    ds::Query qDmctgs;
    TQzLookup* LuTk;
    // What CHECKCTGSCTU said of the row put in edit last (1: account and side locked).
    int ctgsTag = 0;

    void FormCreate();
    void DoEditDm(int mode);
    void DBQZNavigator1BtnInsert() { DoEditDm(1); }
    void DBQZNavigator1BtnEdit() { DoEditDm(2); }
    void DBQZNavigator1BtnSearch();
    // The search with the dialog's values (empty texts and null dates are not criteria).
    void Search(const QString& soCtgs, const QDate& ngay1, const QDate& ngay2, const QString& tk,
                const QString& noco);

    // Test seam: shows the editor (default: modally).
    std::function<void(QDialog&)> runEditor;

private:
    void qDmctgsBeforeEdit();
    void qDmctgsBeforePost();
};
