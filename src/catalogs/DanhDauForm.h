#pragma once
// TDanhDauForm: the tick list. The caller gives it a dataset (normally a memory table with a yes/no
// column "CHECK" and the codes and names to choose from), a caption and the tick column; the user
// ticks rows (Space or a click on the box), "&Chấp nhận" closes with OK, "&Quay ra" with Cancel. Ticks
// change the caller's dataset directly; the caller reads them after OK and decides what Cancel means.
#include "forms/base/BaseForm.h"

class QTableView;
class QIdentityProxyModel;

namespace ds {
class Dataset;
class TableModel;
}  // namespace ds

class TDanhDauForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDanhDauForm(QWidget* parent = nullptr);
    ~TDanhDauForm() override;

    // Rebuilds the columns of gv: one per visible field of the dataset; checkField becomes a check box.
    void setSrcDD(ds::Dataset* dataset, const QString& checkField = QStringLiteral("CHECK"));
    ds::Dataset* SrcDD() const { return src_; }

    QTableView* Grd;
    QIdentityProxyModel* gv = nullptr;

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;

private:
    ds::Dataset* src_ = nullptr;
    std::unique_ptr<ds::TableModel> model_;
    QString checkField_;
};

// Fills `table` (a ds::MemTable) with CHECK (yes/no, "Đánh dấu") followed by the given columns of
// `rows`, with their labels, and ticks the rows whose `keyField` is a member of the code list `ticked`.
namespace ds {
class MemTable;
}
namespace vuk::catalogs {
struct TickColumn {
    QString field;
    QString label;
};
void fillTickTable(ds::MemTable& table, ds::Dataset& rows, const std::vector<TickColumn>& columns,
                   const QString& ticked, const QString& keyField = QStringLiteral("MA_HIEU"));
// The codes of the ticked rows in table order; with onlyField set only rows whose onlyField equals
// onlyValue count.
QStringList tickedCodes(ds::Dataset& table, const QString& keyField = QStringLiteral("MA_HIEU"),
                        const QString& onlyField = {}, const QString& onlyValue = {});
}  // namespace vuk::catalogs
