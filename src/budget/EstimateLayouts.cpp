/*
 * Describes the tables, columns and options that TEstimateForm works from for each estimate
 * window, and opens the window that is asked for. The layouts differ mainly in where the amounts
 * sit: in a line table as four quarters, in a line table as one TIEN, or in the header row itself.
 * openEstimate builds the form, gives it the kind and the caption worked out by estimateCaption,
 * then runs it modally.
 */
#include "budget/EstimateLayouts.h"

#include <QLabel>
#include <memory>

#include "budget/CKCForm.h"
#include "budget/DTGLForm.h"
#include "budget/Dtkp1Form.h"
#include "budget/Dtkp2Form.h"
#include "budget/Dtkp3Form.h"

namespace vuk::budget {
namespace {

// Empty parts are dropped, so a doubled or trailing blank adds no nameless column: "QUI1  QUI2 "
// gives two names.
QStringList columns(const char* list)
{
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

// The blank that ends the first literal is needed: the two literals are joined as they stand, and
// without it MA_SO1 and NHOM_SO2 would become one column name.
const char* const kHeader =
    "NAM CT_ID SO_CT NGAY_QD NGAY_HT LOAI_DT NIENDO TK NHOM_DV MA_DV NHOM_CLK MA_CLK NHOM_SO1 MA_SO1 "
    "NHOM_SO2 MA_SO2 SO_CTGS MA_DV2 NHOM_CTMT MA_CTMT NHOM_NV MA_NV";
const char* const kQuarters = "QUI1 QUI2 QUI3 QUI4";

}  // namespace

EstimateLayout byGroupLayout()
{
    EstimateLayout l;
    l.headerTable = QStringLiteral("DTKP1_H");
    l.lineTable = QStringLiteral("DTKP1_D");
    l.headerColumns = columns(kHeader);
    l.lineColumns = columns("CT_ID NAM MA_NHOM QUI1 QUI2 QUI3 QUI4 MA_DV2 ID");
    l.amountFields = columns(kQuarters);
    l.designCaption = QStringLiteral("Nhập dự toán theo nhóm mục");
    return l;
}

EstimateLayout byItemLayout()
{
    EstimateLayout l;
    l.headerTable = QStringLiteral("DTKP2_H");
    l.lineTable = QStringLiteral("DTKP2_D");
    l.headerColumns = columns(kHeader) << QStringLiteral("RECOLD");
    l.lineColumns = columns("NAM CT_ID NHOM_MUC MUC QUI1 QUI2 QUI3 QUI4 MA_DV2 ID");
    l.amountFields = columns(kQuarters);
    l.typedLines = true;
    l.designCaption = QStringLiteral("Nhập dự toán theo mục");
    return l;
}

// lineTable stays empty, which makes hasLines() false; the quarters therefore join the header
// columns, and amountFields names columns of the header row.
EstimateLayout byChapterLayout()
{
    EstimateLayout l;
    l.headerTable = QStringLiteral("DTKP3");
    l.headerColumns = columns(kHeader) + columns(kQuarters);
    l.amountFields = columns(kQuarters);
    l.designCaption = QStringLiteral("Nhập dự toán theo nhóm mục");
    return l;
}

EstimateLayout itemAmountLayout(const QString& headerTable, const QString& lineTable)
{
    EstimateLayout l;
    l.headerTable = headerTable;
    l.lineTable = lineTable;
    l.headerColumns = columns(kHeader) << QStringLiteral("RECOLD") << QStringLiteral("DIEN_GIAI");
    l.lineColumns = columns("NAM CT_ID NHOM_MUC MUC TIEN MA_DV2 ID");
    l.amountFields = columns("TIEN");
    l.typedLines = true;
    // Only the entry and check of the box go; SO_CTGS itself stays among the header columns
    // through kHeader.
    l.postingVoucher = false;
    l.description = true;
    l.designCaption = QStringLiteral("Nhập dự toán theo mục");
    return l;
}

void itemAmountLabels(TEstimateForm& f)
{
    f.lbSO_CT->setText(QStringLiteral("Số CKC"));
    // Left empty so that the list heads its number column with the text just given to lbSO_CT.
    f.listNumberCaption.clear();
    f.lbNGAY_CT->setText(QStringLiteral("Ngày CKC"));
    f.lbNGAY_HT->setText(QStringLiteral("Ngày H.toán"));
    f.lbMA_CLK->setText(QStringLiteral("Chương, loại, khoản"));
}

QString estimateCaption(EstimateWindow window, const QString& kind)
{
    // A kind that is not exactly one character becomes -1 and ends in the empty caption: "2" gives
    // 2, while "" and "12" give -1.
    const int k = kind.size() == 1 ? kind[0].unicode() - u'0' : -1;
    auto four = [k](const char* what) -> QString {
        const QString w = QString::fromUtf8(what);
        switch (k) {
            case 0:
                return QStringLiteral("Nhập số dư dự toán theo ") + w;
            case 1:
                return QStringLiteral("Nhập dự toán giao theo ") + w;
            case 2:
                return QStringLiteral("Nhập bổ sung, điều chỉnh dự toán theo ") + w;
            case 3:
                return QStringLiteral("Nhập hủy dự toán theo ") + w;
            default:
                return {};
        }
    };
    switch (window) {
        case EstimateWindow::ByGroup:
            return four("nhóm mục");
        case EstimateWindow::ByItem:
            return four("mục");
        case EstimateWindow::ByChapter:
            return four("loại khoản");
        case EstimateWindow::Commitment:
            return k == 1   ? QStringLiteral("Nhập số cam kết chi")
                   : k == 2 ? QStringLiteral("Nhập số điều chỉnh cam kết chi")
                            : QString();
        case EstimateWindow::Retained:
            return k == 1 ? QStringLiteral("Nhập số dự toán giữ lại") : QString();
    }
    return {};
}

// The unique_ptr frees the form when this function ends, although the form also has a Qt parent;
// otherwise each opened window would stay in memory until the parent went.
void openEstimate(EstimateWindow window, const QString& kind, QWidget* parent)
{
    std::unique_ptr<TEstimateForm> f;
    switch (window) {
        case EstimateWindow::ByGroup:
            f = std::make_unique<TDtkp1Form>(parent);
            break;
        case EstimateWindow::ByItem:
            f = std::make_unique<TDtkp2Form>(parent);
            break;
        case EstimateWindow::ByChapter:
            f = std::make_unique<TDtkp3Form>(parent);
            break;
        case EstimateWindow::Commitment:
            f = std::make_unique<TCKCForm>(parent);
            break;
        case EstimateWindow::Retained:
            f = std::make_unique<TDTGLForm>(parent);
            break;
    }
    // The kind has to be set before exec(), which returns only once the window is closed.
    f->openKind(kind, estimateCaption(window, kind));
    f->exec();
}

}  // namespace vuk::budget
