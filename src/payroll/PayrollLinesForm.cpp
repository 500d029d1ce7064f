/*
 * Shows the lines of one payroll row in a grid, lets values be typed and saves them together. A
 * subclass passes its table, its select, its value field and a column list; setupFields turns that
 * list into captions, formats and input rules once the query is open. Edits stay cached in q_
 * until "Ghi" writes them or a cancel drops them. Closing settles what is pending first and then
 * deletes the lines without a value. LIDLUONG must name the same payroll row as the query's
 * PIDLUONG, since that delete goes by LIDLUONG.
 */
#include "payroll/PayrollLinesForm.h"

#include <QCloseEvent>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"

TPayrollLinesForm::TPayrollLinesForm(QWidget* parent, const QString& caption, const QString& table,
                                     const QString& sql, const char* valueField, std::vector<Column> columns)
    : TBaseDmForm(parent),
      q_(vuk::dm().Cnn),
      table_(table),
      valueField_(QString::fromLatin1(valueField)),
      columns_(std::move(columns))
{
    setWindowTitle(caption);
    setWindowState(Qt::WindowMaximized);
    q_.setObjectName(QStringLiteral("q") + table);
    q_.setSql(sql);
    q_.setUpdateTable(table);
    q_.setKeyFields(QStringLiteral("ID"));
    // Posted rows are held in memory until saveCached writes them, so a cancel can still drop
    // them.
    q_.setCachedUpdates(true);
    // the lines are the catalog's: none is added or removed here
    q_.beforeInsert = [](ds::Dataset&) { throw fb::Abort(); };
    q_.beforeDelete = [](ds::Dataset&) { throw fb::Abort(); };
    // The fields are looked up by name in the open query, so their setup hangs on each opening and
    // not on the constructor.
    q_.afterOpen = [this](ds::Dataset&) { setupFields(); };
    DBQZNavigator1->setVisibleButtons({nbPost, nbClose});
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    // Drops the row being edited first, then the rows already posted to the cache.
    DBQZNavigator1->OnDataCancel = [this](TDBQZNavigator&) {
        if (q_.isEditing()) q_.cancel();
        q_.cancelUpdates();
    };
    setSrcDm(&q_);
}

// Applies columns_ to the open query: a listed field gets its caption, format and rules, a listed
// name the query lacks is skipped, and a field not listed is hidden.
void TPayrollLinesForm::setupFields()
{
    QStringList shown;
    bool first = true;
    for (const Column& c : columns_) {
        ds::Field* f = q_.findField(QString::fromLatin1(c.field));
        if (!f) continue;
        shown << f->name();
        f->setLabel(QString::fromUtf8(c.label));
        if (c.format) f->setDisplayFormat(QString::fromLatin1(c.format));
        // The first column found is locked, so a subclass must list the item's name first.
        if (first) f->setReadOnly(true);  // the item's name
        first = false;
        if (c.flag) {
            f->setDisplayWidth(12);  // room for the caption
            GrdBaseDm->setValueMeanings(f->name(), {{QStringLiteral("C"), QStringLiteral("Có")},
                                                    {QStringLiteral("K"), QStringLiteral("Không")}});
            // Spaces and case are ignored here: " c " passes as C, an empty value passes, and "X"
            // raises an error that carries the column's caption and the field name.
            f->onValidate = [](ds::Field& fl) {
                const QString v = fl.asString().trimmed().toUpper();
                if (!v.isEmpty() && v != QLatin1String("C") && v != QLatin1String("K"))
                    throw ds::FieldError(fl.label() + QStringLiteral(" phải nhận giá trị C hoặc K"),
                                         fl.name());
            };
            // Stores the letter in upper case. The comparison also ends the matter if setString
            // fires onChange again: "c" becomes "C", and the second pass finds nothing to change.
            f->onChange = [](ds::Field& fl) {
                const QString v = fl.asString();
                if (v != v.toUpper()) fl.setString(v.toUpper());
            };
        }
    }
    // the grid shows the columns once their captions are set
    for (const auto& f : q_.fields())
        if (!shown.contains(f->name())) f->setVisible(false);
}

// Hands the cached rows to saveCached inside runSave. It returns no result, so a caller that must
// know whether the save worked looks at the query's state afterwards, as FormCloseQuery does.
void TPayrollLinesForm::DBQZNavigator1BtnPost()
{
    // the typed values stay on a failure, ready for the next save
    vuk::runSave(this, [&] { ds::saveCached({&q_}, vuk::dm().Trans); });
}

// Settles unsaved values first and deletes empty lines second. In the other order the delete would
// judge the values still in the database: a line stored as 0 and just typed as 5 would be removed
// before the 5 was written.
bool TPayrollLinesForm::FormCloseQuery()
{
    if (q_.isActive() && (q_.isEditing() || q_.updatesPending())) {
        const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                        {mbYes, mbNo, mbCancel}, kCaution);
        if (answer == mrCancel) return false;
        if (answer == mrYes) {
            DBQZNavigator1BtnPost();
            // Still editing or pending after the save means it did not go through, so the form
            // stays open with the typed values.
            if (q_.isEditing() || q_.updatesPending()) return false;
        } else {
            if (q_.isEditing()) q_.cancel();
            q_.cancelUpdates();
        }
    }
    TVukDMDFORM& d = vuk::dm();
    // Reached on each close that was not stopped above, even when nothing was typed, because lines
    // prepared for the row may never have received a value.
    vuk::runSave(this, [&] {
        fb::runInNewTransaction(d.Cnn, [&](fb::Transaction& tr) {
            // Table and value field are put into the text, the row's ID is a parameter. For
            // TPhuCapForm this gives DELETE FROM PHUCAP for the row where GIA_TRI=0 OR GIA_TRI IS
            // NULL. It runs in a transaction of its own, apart from the save.
            d.Cnn.execute(QStringLiteral("DELETE FROM %1 WHERE IDLUONG=:PIDLUONG AND (%2=0 OR %2 IS NULL)")
                              .arg(table_, valueField_),
                          {{QStringLiteral("PIDLUONG"), fb::Value(static_cast<long long>(LIDLUONG))}}, &tr);
        });
    });
    return true;
}

// Window closing goes through the same question; ignoring the event is what keeps the window open.
void TPayrollLinesForm::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    TBaseDmForm::closeEvent(e);
}

// Allowances, in the order of STT. GIA_TRI decides whether a line survives closing; a line with
// days in SN but no GIA_TRI is still removed. The entries marked true take C or K.
TPhuCapForm::TPhuCapForm(QWidget* parent)
    : TPayrollLinesForm(parent, QStringLiteral("Nhập số liệu phụ cấp"), QStringLiteral("PHUCAP"),
                        QStringLiteral("SELECT * FROM PhuCap WHERE IDLUONG=:PIDLUONG ORDER BY STT"),
                        "GIA_TRI",
                        {{"TEN_PC", "Tên phụ cấp", nullptr, false},
                         {"GIA_TRI", "Giá trị", ",0.0000;(,0.0000)", false},
                         {"SN", "Số ngày hưởng", nullptr, false},
                         {"TINHBHXH", "Tính BHXH", nullptr, true},
                         {"TINHBHYT", "Tính BHYT", nullptr, true},
                         {"TINHKPCD", "Tính KPCĐ", nullptr, true},
                         {"TINHBHTN", "Tính BHTN", nullptr, true},
                         {"MLTTTH", "Mức lương tối thiểu", ",0;(,0)", false},
                         {"MUC", "Hạch toán mục", nullptr, false},
                         {"TRU_NN", "Trừ ngày nghỉ? (C/K)", nullptr, true},
                         {"BAO_LUU", "Có tính PC bảo lưu không? (C/K)", nullptr, true},
                         {"TINHTHUE", "Có tính thuế TNCN không? (C/K)", nullptr, true},
                         {"GIA_TRI0", "Hệ số cũ", ",0.0000;(,0.0000)", false}}),
      qPhuCap(query())
{
    setObjectName(QStringLiteral("TPhuCapForm"));
}

// Deductions: the amount TIEN is both the one column the user can type in and the value that
// decides whether the line is kept.
TGiamTruForm::TGiamTruForm(QWidget* parent)
    : TPayrollLinesForm(
          parent, QStringLiteral("Nhập số liệu giảm trừ"), QStringLiteral("GIAMTRU"),
          QStringLiteral("SELECT * FROM GIAMTRU WHERE IDLUONG=:PIDLUONG"), "TIEN",
          {{"TEN_GTRU", "Các khoản giảm trừ", nullptr, false}, {"TIEN", "Số tiền", ",0;(,0)", false}}),
      qGiamTru(query())
{
    setObjectName(QStringLiteral("TGiamTruForm"));
}

// Other income: GIA_TRI decides whether a line is kept. qTNKHAC, like its counterparts in the two
// sibling forms, is another name for the base's query and not a second one.
TTNKHACForm::TTNKHACForm(QWidget* parent)
    : TPayrollLinesForm(parent, QStringLiteral("Nhập số liệu các khoản thu nhập khác"),
                        QStringLiteral("TNKHAC"),
                        QStringLiteral("SELECT * FROM TNKHAC WHERE IDLUONG=:PIDLUONG"), "GIA_TRI",
                        {{"TEN_TNKHAC", "Các khoản thu nhập khác", nullptr, false},
                         {"GIA_TRI", "Giá trị", ",0.00;(,0.00)", false},
                         {"TINHTHUE", "Tính thuế TNCN", nullptr, true},
                         {"CQ_TRA", "Cơ quan trả", nullptr, true},
                         {"TRU_NN", "Trừ ngày nghỉ?", nullptr, true}}),
      qTNKHAC(query())
{
    setObjectName(QStringLiteral("TTNKHACForm"));
}
