// Every grid of the catalog windows and of the code picker names its columns with their Vietnamese
// captions, never the raw column names, and each column is wide enough for every word of its header
// and for what it shows; the navigator bars show their captions whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "catalogs/DMDTTTFORM.h"
#include "catalogs/DMMAUBCFORM.h"
#include "catalogs/DmForm.h"
#include "catalogs/DmTkforms.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/ViewTimForm.h"
#include "lookup/QzDbLookupForm.h"
#include "platform/data/Query.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"
#include "support/GridCheck.h"
#include "support/TestEnv.h"

using vuk::test::checkGrid;
using vuk::test::checkGrids;

namespace {

class GridLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
        dm->M_Nam = 0;
        dm->SetPNAM();
        // rows with long texts, so that widths follow content as well as headers
        dm->Cnn.execute(
            "INSERT INTO DMDTTT (NAM, MA_HIEU, TEN_HIEU, DIA_CHI, SO_TK, NGAY_CAP) VALUES (0, 'NCC001', "
            "'Công ty trách nhiệm hữu hạn thương mại và dịch vụ Hoàng Long', 'Số 12 phố Tràng Tiền, Hà Nội', "
            "'0011004455667', '2020-03-15')");
        QzMessageLog::instance().clear();
    }

    static void show(QWidget* w)
    {
        w->resize(1280, 760);
        w->show();
        QCoreApplication::processEvents();
    }

    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

TEST_F(GridLabels, CatalogWindows)
{
    {
        TDmTkforms f;
        show(&f);
        checkGrids(&f, "Danh mục tài khoản");
        // a flag column tells what its letters mean
        const int c = f.grdDmtk->model()->columnOf("TK_DU_NCL");
        EXPECT_EQ(f.grdDmtk->view()->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
                  "Dạng số dư\nN: Dư nợ\nC: Dư có\nL: Lưỡng tính\nT: Triệt tiêu\nK: Không có số dư");
        ASSERT_TRUE(dm->qDmTkEdit.locate("MA_HIEU", {fb::Value(QString("111"))}));
        const QModelIndex cellIndex = f.grdDmtk->view()->currentIndex().siblingAtColumn(c);
        EXPECT_EQ(cellIndex.data().toString(), dm->qDmTkEdit.field("TK_DU_NCL").asString());
        EXPECT_FALSE(cellIndex.data(Qt::ToolTipRole).toString().isEmpty());
    }
    {
        TDmForm f;
        show(&f);
        // a group without a parent, one with a parent group, one of kind 1 and one of kind 3
        for (const char* group : {"22", "03", "09", "01"}) {
            if (!dm->qDmnh.locate("STT_NH", {fb::Value(QString(group))})) continue;
            QCoreApplication::processEvents();
            checkGrids(&f, QString("Danh mục nhóm chi tiết/chi tiết, nhóm ") + group);
        }
    }
    {
        TDMMAUBCFORM f;
        show(&f);
        checkGrids(&f, "Mẫu báo cáo");
    }
    {
        // the payees' list (nbList) shows one column per field
        TDMDTTTFORM f;
        show(&f);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<TViewTimForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(list);
            checkGrid(list->Grd1, "Danh sách đối tượng thanh toán");
            checked = true;
            list->close();
        });
        f.DBQZNavigator1->BtnClick(nbList);
        EXPECT_TRUE(checked);
    }
}

TEST_F(GridLabels, CodePickerOverEveryCatalog)
{
    TQzDbLookupForm::SearchDelayMs = 0;
    TQzDbLookupForm::SlowSearchDelayMs = 0;
    dm->qDmnh.open();
    ASSERT_TRUE(dm->qDmnh.locate("STT_NH", {fb::Value(QString("03"))}));  // a group with a parent
    const struct {
        ds::Query* q;
        int kind;
    } catalogs[] = {{&dm->qDmtk, 0},   {&dm->qDm, 1},   {&dm->qDmtte, 2}, {&dm->qDmdttt, 3}, {&dm->qDmct, 4},
                    {&dm->qDmctgs, 5}, {&dm->qDmdv, 0}, {&dm->qDmnh, 0},  {&dm->qDmnh0, 0},  {&dm->qDm0, 0},
                    {&dm->qNtn, 0},    {&dm->qDmbt, 0}, {&dm->qDmkc, 0},  {&dm->qDmpb, 0}};
    for (const auto& c : catalogs) {
        if (!c.q->isActive()) c.q->open();
        TQzDbLookupForm f;
        f.formLookupType = c.kind;
        f.FormDMSTT_ME = dm->qDmnh.field("STT_ME").asString();
        f.DataReadOnly = false;
        f.setDataSource(c.q);
        show(&f);
        checkGrids(&f, "Chọn " + c.q->objectName());
    }
}

}  // namespace
