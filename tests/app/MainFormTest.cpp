// The main window's menu: the stored item list, both layouts, the shared actions, the title.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "app/MainForm.h"

using vuk::app::TMainForm;

namespace {

// Holds one row of the item table as the program should report it. ItemTableMatchesTheStoredOrder
// looks each row up in a form by ID and by name, and expectedCaption joins the two caption fields
// back into the full text. Blanks are counted apart from the caption because they are part of the
// compared text but hard to see at the end of a literal.
struct ExpectedItem {
    // Has to equal the row's index in kExpectedItems. A row that is inserted, dropped or moved
    // breaks this for the rows after it.
    int id;
    // Compared through QLatin1String, so it must stay within Latin-1. Case counts: "HtTaoNam" and
    // "htTaoNam" are different names here.
    const char* name;
    // UTF-8 text. An '&' marks the underlined letter of a top menu and is absent from the item's
    // status tip.
    const char* caption;  // without its trailing blanks
    // Zero for most rows. Row 0 has 5, so its full text is "&Hệ thống" followed by five blanks.
    int trailingBlanks;
    // Either 0 or 999. The rows with 999 are 1, 16, 29, 30 and 36, the same IDs that
    // LogoutLeavesOnlyTheTag999ItemsUsable expects to stay enabled, so a tag changed here has to
    // agree with that test.
    int tag;
};

// Written out independently of the program's table: a typo in either shows here. The ID is stored per
// user, so every position counts, also of the items no layout shows (their captions are empty).
const ExpectedItem kExpectedItems[] = {
    {0, "mnHeThong", "&Hệ thống", 5, 0},
    {1, "HtKeThuc", "Kết thúc làm việc", 0, 999},
    {2, "htChonNam", "Chọn năm làm việc", 0, 0},
    {3, "HtTaoNam", "Tạo năm làm việc mới", 0, 0},
    {4, "htThamSoHt", "Các tham số hệ thống", 0, 0},
    {5, "HtKiemtraCauTruc", "Kiểm tra cấu trúc các bảng", 0, 0},
    {6, "HtChepduLieu", "Chép dữ liệu chuyển cấp trên", 0, 0},
    {7, "htNhanDuLieu", "Nhận dữ liệu đơn vị cấp dưới", 0, 0},
    {8, "htChepMauBC", "Chép các mẫu báo cáo", 0, 0},
    {9, "htNhanCacMauBaoCao", "Nhận các mẫu báo cáo", 0, 0},
    {10, "htSaoLuu", "Sao lưu dữ liệu", 0, 0},
    {11, "htSaoLuuCD", "Sao lưu dữ liệu ra đĩa CD/DVD", 0, 0},
    {12, "HtPhucHoiDuLieu", "Phục hồi dữ liệu", 0, 0},
    {13, "htSaoLuuvaPhucHoi", "Sao lưu và phục hồi dữ liệu", 0, 0},
    {14, "htchuyendulieuVUK", "Nhận dữ liệu từ phần mềm cũ", 0, 0},
    {15, "htChepNs", "Chép số liệu sang phần mềm quản lý ngân sách", 0, 0},
    {16, "dxBarSubItem4", "&Hệ thống", 10, 999},
    {17, "dxBarSubItem5", "&Số liệu", 10, 0},
    {18, "dxBarSubItem8", "&Trợ giúp", 0, 0},
    {19, "dxBarSubItem9", "Quản lý người sử dụng", 0, 0},
    {20, "mnhtGROUPMAN", "Quản lý nhóm người sử dụng", 0, 0},
    {21, "mnhtUSERMAN", "Quản lý người sử dụng", 0, 0},
    {22, "mhDmbt", "Danh mục các cặp định khoản thường dùng", 0, 0},
    {23, "mhDMMAUBC2", "Danh mục công thức tính báo cáo", 1, 0},
    {24, "slB03H", "Nhập báo cáo kết quả HĐSN có thu quý trước", 0, 0},
    {25, "htBackupChuan", "Chép các mẫu báo cáo tài chính", 1, 0},
    {26, "htResChuan", "Nhận các mẫu báo cáo tài chính", 1, 0},
    {27, "htNhanLuong", "Nhận báo cáo từ phần mềm kế toán lương sang", 0, 0},
    {28, "htNhanTSCD", "Nhận báo cáo từ phần mềm kế toán TSCĐ sang", 0, 0},
    {29, "htLogon", "Vào chương trình", 0, 999},
    {30, "htLogout", "Ra khỏi chương trình", 0, 999},
    {31, "slNHAPDTLK0", "Nhập số dư dự toán theo loại khoản", 0, 0},
    {32, "slNhapDTLK1", "Nhập dự toán theo loại khoản", 0, 0},
    {33, "slNhapDtLK2", "Nhập bổ sung, điều chỉnh dự toán theo loại khoản", 0, 0},
    {34, "slNhapDtLK3", "Nhập hủy dự toán theo loại khoản", 0, 0},
    {35, "HtChepduLieuCD", "Chép dữ liệu chuyển cấp trên ra CD/DVD", 0, 0},
    {36, "dxBarButton3", "Đăng ký sử dụng chương trình", 0, 999},
    {37, "dxBarButton7", "Xem chứng từ kế toán", 0, 0},
    {38, "dxBarButton8", "", 0, 0},
    {39, "dxBarButton9", "Sao lưu dữ liệu 1 năm", 0, 0},
    {40, "dxBarButton10", "Phục hồi dữ liệu 1 năm", 0, 0},
    {41, "dxBarButton11", "Chuyển dữ liệu sang MLNS mới", 0, 0},
    {42, "mnSoLieu", "&Số liệu", 5, 0},
    {43, "slCapNhatChungTuChung", "Cập nhật chứng từ kế toán chung", 0, 0},
    {44, "slCapNhatGiaXuat", "Cập nhật lại giá xuất vật tư cuối tháng", 0, 0},
    {45, "slQLVT", "Quản lý vật tư", 0, 0},
    {46, "SlQLVTNhap", "Nhập vật tư", 0, 0},
    {47, "SlQLVTXuat", "Xuất vật tư", 0, 0},
    {48, "slQLVTXuatDC", "Xuất điều chuyển kho", 0, 0},
    {49, "slQLVTChuyenV2tKt", "Chuyển chứng từ vật tư sang chứng từ kế toán chung", 0, 0},
    {50, "SlQLVTXoaChuyenVt", "Xóa chuyển chứng từ vật tư sang chứng từ kế toán chung", 0, 0},
    {51, "slQLVTTonVt", "Vào số tồn kho đầu kỳ", 0, 0},
    {52, "slQLVtChuyenTonKho", "Chuyển số tồn kho vật tư sang bảng cân đối", 0, 0},
    {53, "slQLTS", "Quản lý tài sản cố định", 0, 0},
    {54, "SlQLTSKhongDat", "Nhập tăng mới TSCĐ là nhà", 0, 0},
    {55, "SlQLTSDat", "Tài sản cố định là đất", 0, 0},
    {56, "slQLTSChuyen2KT", "Điều chuyển, tăng, giảm, thanh lý tài sản khác", 0, 0},
    {57, "slQLTSBoChuyen2Kt", "Bỏ chuyển số liệu tài sản sang chứng từ kế toán chung", 0, 0},
    {58, "slQltsTinhHm", "Tính hao mòn TSCĐ", 0, 0},
    {59, "slQLTSBoTinhHm", "Xóa tính hao mòn TSCĐ", 0, 0},
    {60, "slQltsTinhKh", "Tính khấu hao TSCĐ", 0, 0},
    {61, "slQltsXoaTinhKh", "Xóa tính khấu hao TSCĐ", 0, 0},
    {62, "slLuong", "", 0, 0},
    {63, "slNhapDt", "Nhập dự toán", 0, 0},
    {64, "slNhapDtMuc", "Nhập dự toán theo mục", 0, 0},
    {65, "slDtNhomMuc", "Nhập dự toán theo nhóm mục", 0, 0},
    {66, "dxBarSubItem2", "Định khoản tự động có 008, 009", 0, 0},
    {67, "slDk008Xoa", "Xóa định khoản có 008, 009", 0, 0},
    {68, "slDk008Dk", "Định khoản tự động có 008, 009", 0, 0},
    {69, "slChuyenTu2TC", "Chuyển chứng từ từ tạm ứng thành thực chi", 0, 0},
    {70, "slChuyenTu2TcChuyen", "Chuyển tạm ứng thành thực chi", 0, 0},
    {71, "slBoChuyenTu2TcChuyen", "Bỏ chuyển từ tạm ứng thành thực chi", 0, 0},
    {72, "dxBarSubItem3", "Chuyển chứng từ chưa ghi chi ngân sách->ghi chi ngân sách", 0, 0},
    {73, "slChuyenGcChuyen", "Ghi chi ngân sách", 0, 0},
    {74, "slChuyenGcBoChuyen", "Bỏ ghi chi ngân sách", 0, 0},
    {75, "slDkVat", "Định khoản tự động VAT", 0, 0},
    {76, "slDkVatDK", "Định khoản VAT", 0, 0},
    {77, "slDkVatBoDK", "Xóa định khoản VAT", 0, 0},
    {78, "slBtKc", "", 0, 0},
    {79, "slDkKcDK", "", 0, 0},
    {80, "slDkKcXoaDk", "", 0, 0},
    {81, "slChuyenGCNT2NN", "Chuyển số chưa ghi chi ngân sách năm trước sang năm nay", 0, 0},
    {82, "slChuyenGcNt2NamNayChuyen", "Chuyển số chưa ghi chi ngân sách năm trước sang năm nay", 0, 0},
    {83, "slXoaChuyenGCNT2NN", "Xóa chuyển số chưa ghi chi ngân sách năm trước sang năm nay", 0, 0},
    {84, "slKhoaCt", "Khóa chứng từ kế toán", 0, 0},
    {85, "slKhoaCtKHoa", "Khóa chứng từ", 0, 0},
    {86, "slBoKhoaCt", "Bỏ khóa chứng từ", 0, 0},
    {87, "dxBarSubItem1", "Cập nhật số dư", 0, 0},
    {88, "slDuTk", "Nhập số dư tài khoản", 0, 0},
    {89, "slDuKp", "Nhập số dư kinh phí kỳ trước chuyển sang", 0, 0},
    {90, "slDuTu", "Nhập số dư tạm ứng kỳ trước chuyển sang", 0, 0},
    {91, "slChuyenDuNamSau", "Chuyển số dư sang năm sau", 0, 0},
    {92, "mnSLQLL", "", 0, 0},
    {93, "mnSlBLuong", "Nhập số liệu lương hàng tháng", 0, 0},
    {94, "mnSlBTLINH", "Nhập số liệu truy lĩnh lương hàng tháng", 0, 0},
    {95, "mnSlTINHLUONG", "Tính số liệu lương tháng", 0, 0},
    {96, "mnSLLDTG", "Nhập số liệu làm đêm, thêm giờ hàng tháng", 0, 0},
    {97, "mnSLTINHLDTG", "Tính số liệu làm đêm, thêm giờ", 0, 0},
    {98, "mnSLPBLUONG", "Phân bổ lương theo nguồn", 0, 0},
    {99, "mnSlDKLUONG", "Định khoản tính lương, BHXH, BHYT, KPCĐ,..", 0, 0},
    {100, "mnSLXOADKLUONG", "Xóa định khoản tính lương, BHXH, BHYT, KPCĐ", 0, 0},
    {101, "mnSLDKRUT", "", 0, 0},
    {102, "mnSLLUONG", "Quản lý lương và định khoản tính lương, BHXH, BHYT,...", 0, 0},
    {103, "mnSLVQPHUCAP", "Nhập phụ cấp theo danh sách cán bộ", 0, 0},
    {104, "mnvQTNKHAC", "Nhập thu nhập khác theo danh sách cán bộ", 0, 0},
    {105, "slTsOto", "Nhập tăng mới TSCĐ ôtô", 0, 0},
    {106, "sltsTANGKHAC", "Nhập tăng mới TSCĐ khác", 0, 0},
    {107, "mnKCCP", "Kết chuyển kết quả SXKD", 0, 0},
    {108, "mnKCCPSX", "Kết chuyển kết quả SXKD", 0, 0},
    {109, "mnKCCPXOA", "Xóa kết chuyển  kết quả SXKD", 0, 0},
    {110, "mnKCQUY", "Kết chuyển các quỹ", 0, 0},
    {111, "mnKCQUY1", "Kết chuyển các quỹ", 0, 0},
    {112, "mnKCQUYXOA", "Xóa kết chuyển các quỹ", 0, 0},
    {113, "slDtNhomMucDU", "Nhập số dư dự toán theo nhóm mục", 0, 0},
    {114, "slDtNhomMucBS", "Nhập bổ sung, điều chỉnh dự toán theo nhóm mục", 0, 0},
    {115, "slDtNhomMucHuy", "Nhập hủy dự toán theo nhóm mục", 0, 0},
    {116, "slNhapDtMucDU", "Nhập số dư dự toán theo mục", 0, 0},
    {117, "slNhapDtMucBS", "Nhập bổ sung, điều chỉnh dự toán theo mục", 0, 0},
    {118, "slNhapDtMucHuy", "Nhập hủy dự toán theo mục", 0, 0},
    {119, "mnSlNNNT", "Chuyển 4612->4611, 6612->6611", 0, 0},
    {120, "dxBarButton1", "Chuyển 4612->4611, 6612->6611", 0, 0},
    {121, "dxBarButton2", "Xóa chuyển 4612->4611, 6612->6611", 0, 0},
    {122, "dxBarButton4", "Nhập số cam kết chi", 0, 0},
    {123, "dxBarButton5", "Nhập số điều chỉnh cam kết chi", 0, 0},
    {124, "dxBarButton6", "Nhập số dự toán giữ lại", 0, 0},
    {125, "mnMaHieu", "&Mã hiệu", 5, 0},
    {126, "mhDm", "Danh mục nhóm chi tiết/chi tiết", 0, 0},
    {127, "mhdmdttt", "Danh mục đối tượng thanh toán", 0, 0},
    {128, "mhDmdvcd", "Danh mục đơn vị cấp dưới", 0, 0},
    {129, "mhkbnkp", "Khai báo nguồn kinh phí", 0, 0},
    {130, "mhdmnmuc", "Danh mục nhóm mục", 0, 0},
    {131, "mhDmtk", "Danh mục tài khoản", 0, 0},
    {132, "mhDmtte", "Danh mục tiền tệ", 0, 0},
    {133, "mhDmctgs", "Danh mục chứng từ ghi sổ", 0, 0},
    {134, "mhdmbttd", "Danh mục bút toán thường dùng", 0, 0},
    {135, "mhDmluong", "Danh mục phụ cấp, công thức tính", 0, 0},
    {136, "mhdmpc", "Danh mục phụ cấp", 0, 0},
    {137, "mhcttinhpc", "Khai báo công thức tính phụ cấp", 0, 0},
    {138, "mhDmCTTLINH", "Khai báo công thức tính truy lĩnh", 0, 0},
    {139, "mhdmgtru", "Danh mục các khoản giảm trừ", 0, 0},
    {140, "mhdmtnkhac", "Danh mục các khoản thu nhập khác", 0, 0},
    {141, "mhdmdk008", "Danh mục định khoản có 008, 009", 0, 0},
    {142, "mhdmdknnnt", "Danh mục định khoản chuyển từ tài khoản năm nay sang năm trước", 0, 0},
    {143, "mhdmdkvat", "Danh mục định khoản tự động thuế GTGT", 0, 0},
    {144, "mhdmkc", "Danh mục các bút toán kết chuyển", 0, 0},
    {145, "mhDmmauBc", "Danh mục các mẫu báo cáo", 0, 0},
    {146, "mhmauf021h", "Mẫu chi tiết kinh phí hoạt động đề nghị quyết toán", 0, 0},
    {147, "mhdmmauhdsnct", "Mẫu báo cáo kết quả hoạt động sự nghiệp có thu", 0, 0},
    {148, "mhdoimachuong", "Đổi lại mã chương loại khoản", 0, 0},
    {149, "mhchuyenlaidm", "Chuyển lại danh mục năm trước sang", 0, 0},
    {150, "dxBarSubItem6", "&Mã hiệu", 10, 0},
    {151, "mhDMKC2", "Danh mục kết chuyển các quỹ", 0, 0},
    {152, "mhDMCT", "Danh mục chứng từ kế toán", 0, 0},
    {153, "mnBAOCAO", "", 0, 0},
    {154, "mnBaoBieu", "&Báo cáo", 0, 0},
    {155, "mnBBSOTHE", "Sổ, thẻ kế toán chi tiết", 0, 0},
    {156, "mnBBSoKTTH", "Sổ kế toán tổng hợp", 0, 0},
    {157, "mnBBKTVT", "Kế toán vật tư", 0, 0},
    {158, "mnBBCCDC", "Công cụ, dụng cụ", 0, 0},
    {159, "mnBBLUONG", "Lương, phụ cấp và các khoản đóng góp", 0, 0},
    {160, "mnBBBCTC", "Báo cáo tài chính", 0, 0},
    {161, "dxBarSubItem7", "&Báo biểu", 10, 0},
    {162, "mnBCCAP1", "Các sổ kế toán đơn vị cấp I", 0, 0},
    {163, "mnTg", "&Trợ giúp", 5, 0},
    {164, "tgThongtinVUK", "Thông tin về phần mềm", 0, 0},
    {165, "tgHelp", "Hướng dẫn sử dụng", 0, 0},
};

// Decodes the UTF-8 caption and appends the counted blanks; a count of 0 appends an empty string.
// Row 23, with a count of 1, gives its caption plus one blank. Blanks inside a caption, such as
// the double one in row 109, stay in the literal and are not counted.
QString expectedCaption(const ExpectedItem& e)
{
    return QString::fromUtf8(e.caption) + QString(e.trailingBlanks, QLatin1Char(' '));
}

// Layout B as (level, item ID) in menu order.
const std::pair<int, int> kExpectedLayoutB[] = {
    {1, 16},  {2, 1},   {2, 29},  {2, 30},  {2, 2},   {2, 3},   {2, 4},   {2, 19},  {3, 20},  {3, 21},
    {2, 13},  {3, 10},  {3, 11},  {3, 12},  {3, 39},  {3, 40},  {2, 5},   {2, 6},   {2, 35},  {2, 14},
    {2, 25},  {2, 26},  {2, 27},  {2, 28},  {2, 41},  {1, 17},  {2, 43},  {2, 37},  {2, 44},  {2, 63},
    {3, 116}, {3, 64},  {3, 117}, {3, 118}, {3, 113}, {3, 65},  {3, 114}, {3, 115}, {3, 31},  {3, 32},
    {3, 33},  {3, 34},  {3, 122}, {3, 123}, {3, 124}, {2, 66},  {3, 68},  {3, 67},  {2, 69},  {3, 70},
    {3, 71},  {2, 87},  {3, 88},  {3, 89},  {3, 90},  {3, 24},  {2, 108}, {3, 107}, {3, 109}, {2, 110},
    {3, 111}, {3, 112}, {2, 84},  {3, 85},  {3, 86},  {2, 119}, {3, 120}, {3, 121}, {2, 91},  {1, 150},
    {2, 152}, {2, 126}, {2, 127}, {2, 128}, {2, 129}, {2, 131}, {2, 132}, {2, 133}, {2, 130}, {2, 141},
    {2, 142}, {2, 144}, {2, 151}, {2, 23},  {2, 22},  {2, 149}, {1, 161}, {2, 155}, {2, 162}, {2, 156},
    {2, 157}, {2, 158}, {2, 160}, {1, 18},  {2, 164}, {2, 165}, {2, 36},
};

// The bar's hierarchy as (level, item ID), read from the widgets.
std::vector<std::pair<int, int>> readBar(const QMenuBar* bar)
{
    // Filled in pre-order: an entry comes before its sub-menu's entries, and those come before its
    // next sibling. kExpectedLayoutB is written in the same order, which lets the two be compared
    // element by element.
    std::vector<std::pair<int, int>> out;
    // A std::function, because the lambda calls itself by name. It captures by reference, both to
    // reach itself and to append to the one result at any depth.
    std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& actions, int level) {
        for (QAction* a : actions) {
            // Separators carry no item. Without this skip, the missing property would convert to 0
            // and read as item 0.
            if (a->isSeparator()) continue;
            out.emplace_back(level, a->property("itemId").toInt());
            // The level grows by one per nested menu: item 19 is recorded at level 2 and its
            // entries 20 and 21 at level 3.
            if (a->menu()) walk(a->menu()->actions(), level + 1);
        }
    };
    // Top-level entries count as level 1, not 0, to match kExpectedLayoutB.
    walk(bar->actions(), 1);
    return out;
}

// Reduces a bar to the IDs it shows, dropping level, order and repeats. It suits the question
// whether an item is in a layout, not where it is.
std::set<int> idsOf(const QMenuBar* bar)
{
    std::set<int> ids;
    for (const auto& [level, id] : readBar(bar)) ids.insert(id);
    return ids;
}

}  // namespace

// Checks both directions of the lookup (ID to name, name to ID) and the state each item has in a
// newly built form.
TEST(MainFormMenu, ItemTableMatchesTheStoredOrder)
{
    TMainForm f;
    // An ASSERT, because the loop dereferences f.item(e.id), and that pointer is null for an ID
    // past the last item. With a table longer than the program's, going on would crash instead of
    // reporting.
    ASSERT_EQ(std::size(kExpectedItems), size_t(vuk::app::kMenuItemCount));
    for (const ExpectedItem& e : kExpectedItems) {
        SCOPED_TRACE(e.id);
        // The loop variable is a reference into the array, so the pointer difference is the row's
        // index. For the row with ID 25 it must be 25.
        ASSERT_EQ(e.id, &e - kExpectedItems);
        EXPECT_EQ(f.itemName(e.id), QLatin1String(e.name));
        EXPECT_EQ(f.itemId(QLatin1String(e.name)), e.id);
        EXPECT_EQ(f.itemTag(e.id), e.tag);
        // An exact comparison, trailing blanks included.
        EXPECT_EQ(f.item(e.id)->text(), expectedCaption(e));
        // The status tip loses the '&' but keeps the blanks: for item 0 it is "Hệ thống" plus five
        // blanks.
        EXPECT_EQ(f.item(e.id)->statusTip(), expectedCaption(e).remove(QLatin1Char('&')));
        EXPECT_EQ(f.itemByName(QLatin1String(e.name)), f.item(e.id));
        // The starting state follows canRun, so an item may start disabled without failing this
        // test, as long as canRun says the same.
        EXPECT_EQ(f.isItemEnabled(e.id), f.canRun(e.id)) << "every item starts enabled unless it cannot run";
    }
    // An unknown name gives -1, and the next check shows that item(-1) is null. A failed lookup
    // can therefore be passed on to item(), but its result must be tested before use.
    EXPECT_EQ(f.itemId(u"noSuchItem"), -1);
    EXPECT_EQ(f.item(-1), nullptr);
    // Valid IDs run from 0 to kMenuItemCount - 1; the count itself is already out of range.
    EXPECT_EQ(f.item(vuk::app::kMenuItemCount), nullptr);
}

// Compares the whole tree of layout B twice, once read from the widgets and once as
// forEachMainMenuItem reports it. A change to the layout has to show up in both.
TEST(MainFormMenu, LayoutBIsTheMainMenuForUnitKind2)
{
    TMainForm f(2);
    EXPECT_EQ(f.mainMenuBar()->objectName(), "Bar2");
    // The form is not shown in this test, so isVisible() would be false for both bars. isHidden()
    // tells whether a bar was explicitly hidden, which is what separates the two layouts here.
    EXPECT_FALSE(f.menuBarOf(vuk::app::MenuLayout::B)->isHidden());
    EXPECT_TRUE(f.menuBarOf(vuk::app::MenuLayout::A)->isHidden());
    EXPECT_FALSE(f.picturePanel()->isHidden());

    const auto shown = readBar(f.mainMenuBar());
    // Copied into a vector because a C array cannot be compared with readBar's result by value.
    const std::vector<std::pair<int, int>> expected(std::begin(kExpectedLayoutB), std::end(kExpectedLayoutB));
    EXPECT_EQ(shown, expected);

    const QList<QAction*> top = f.mainMenuBar()->actions();
    // Stops before the fixed indexes below could run past the end of the list.
    ASSERT_EQ(top.size(), 5);
    const QString tenBlanks(10, QLatin1Char(' '));
    EXPECT_EQ(top[0]->text(), "&Hệ thống" + tenBlanks);
    EXPECT_EQ(top[1]->text(), "&Số liệu" + tenBlanks);
    EXPECT_EQ(top[2]->text(), "&Mã hiệu" + tenBlanks);
    EXPECT_EQ(top[3]->text(), "&Báo biểu" + tenBlanks);
    // The last top menu has no trailing blanks, unlike the four before it. This agrees with the 0
    // in row 18 of the table.
    EXPECT_EQ(top[4]->text(), "&Trợ giúp");
    EXPECT_EQ(f.itemMenu(16)->actions()[0]->text(), "Kết thúc làm việc");
    // The blank at the end belongs to the stored caption (row 25), so it must reach the menu entry
    // untrimmed.
    EXPECT_EQ(f.item(25)->text(), "Chép các mẫu báo cáo tài chính ");
    EXPECT_EQ(f.item(109)->text(), "Xóa kết chuyển  kết quả SXKD");

    // The rights walk visits the same tree with each entry's parent.
    std::vector<std::pair<int, int>> walked;
    // Reading a missing key yields 0, which equals none of the four parents expected below, so an
    // item the walk skips still fails the check.
    std::map<int, int> parent;
    // The callback receives the ID first and the level last, while the recorded pairs are (level,
    // ID) like those of readBar.
    f.forEachMainMenuItem([&](int id, int parentId, int level) {
        walked.emplace_back(level, id);
        parent[id] = parentId;
    });
    EXPECT_EQ(walked, expected);
    // A top menu has no parent and reports -1. Item 0 is a real item, so 0 could not serve as the
    // marker.
    EXPECT_EQ(parent[16], -1);
    EXPECT_EQ(parent[1], 16);
    EXPECT_EQ(parent[20], 19);
    // The parent is the direct one: item 124 belongs to sub-menu 63, not to the top menu 17 above
    // it.
    EXPECT_EQ(parent[124], 63);
}

// Each top menu opens with Alt and its underlined letter, in both layouts.
TEST(MainFormMenu, AltAndTheUnderlinedLetterOpenTheTopMenus)
{
    // Each case is unit kind, key and the ID of the menu expected to open. Only the first element
    // names std::tuple; the braces after it take their type from it. The same key leads to
    // different items by kind: Alt+H opens 16 for kind 2 and 0 for kind 1.
    for (const auto& [kind, key, id] : {std::tuple{2, Qt::Key_H, 16},
                                        {2, Qt::Key_S, 17},
                                        {2, Qt::Key_B, 161},
                                        {1, Qt::Key_H, 0},
                                        {1, Qt::Key_T, 163}}) {
        SCOPED_TRACE(id);
        // A new form per case, since the layout depends on the unit kind and no menu state should
        // carry over.
        TMainForm f(kind);
        f.show();
        f.activateWindow();
        // Shortcuts go to the active window. Without this wait the key press could arrive too
        // early and the menu would stay shut for a reason unrelated to the captions.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, key, Qt::AltModifier);
        // Processes events for up to two seconds until the menu is visible, and returns as soon as
        // it is.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.itemMenu(id)->isVisible(); }, 2000));
        EXPECT_EQ(QApplication::activePopupWidget(), f.itemMenu(id));
        // An open popup takes the keyboard input, so it is closed before the next case opens a
        // window of its own.
        f.itemMenu(id)->close();
        f.hide();
    }
}

// Checks layout A by its top captions and by which items it shares with layout B, then switches
// the same form to kind 2.
TEST(MainFormMenu, LayoutAShowsTheKind1Commands)
{
    TMainForm f(1);
    EXPECT_EQ(f.mainMenuBar()->objectName(), "BAr1");
    EXPECT_FALSE(f.mainMenuBar()->isHidden());
    EXPECT_TRUE(f.menuBarOf(vuk::app::MenuLayout::B)->isHidden());
    EXPECT_TRUE(f.picturePanel()->isHidden());
    EXPECT_EQ(f.windowTitle(), "KẾ TOÁN HCSN VUK 9.0");

    QStringList top;
    for (QAction* a : f.mainMenuBar()->actions()) top << a->text();
    const QString five(5, QLatin1Char(' '));
    // Here "&Báo cáo" is the entry without blanks; the other four end in five, where layout B uses
    // ten.
    EXPECT_EQ(top, QStringList({"&Hệ thống" + five, "&Số liệu" + five, "&Mã hiệu" + five, "&Báo cáo",
                                "&Trợ giúp" + five}));

    // Payroll, stores, fixed assets, VAT, budget-recording and the lower-level units exist only here.
    const std::set<int> a = idsOf(f.menuBarOf(vuk::app::MenuLayout::A));
    // The bar not in use still exists with its entries, so one form is enough to read both
    // layouts.
    const std::set<int> b = idsOf(f.menuBarOf(vuk::app::MenuLayout::B));
    for (int id : {7,  8,  9,   15,  45,  46,  52,  53,  54,  61,  72,  73,  74,  75,  76,  77,  81,  82,
                   83, 93, 100, 102, 103, 104, 105, 106, 134, 135, 136, 140, 143, 145, 146, 147, 148, 159}) {
        EXPECT_TRUE(a.count(id)) << id;
        EXPECT_FALSE(b.count(id)) << id;
    }
    // Sub-menus both layouts show carry the same entries.
    QStringList budget;
    for (QAction* e : f.itemMenu(63)->actions()) budget << e->objectName();
    // The same 15 that kExpectedLayoutB lists at level 3 under item 63. actions() counts
    // separators too, so adding one to this sub-menu would change the number.
    EXPECT_EQ(budget.size(), 15);
    EXPECT_EQ(f.itemMenu(102)->actions()[0]->text(), "Nhập số liệu lương hàng tháng");
    EXPECT_EQ(f.itemMenu(135)->actions().size(), 5);

    // Items no layout shows are nowhere.
    for (int id : {38, 62, 78, 79, 80, 92, 101, 153}) {
        // The IDs in this loop are the rows with an empty caption in kExpectedItems. Giving one of
        // them a place in a menu means updating both lists.
        EXPECT_FALSE(a.count(id)) << id;
        EXPECT_FALSE(b.count(id)) << id;
    }

    // The kind can change after construction: the bars and the picture panel swap on the existing
    // form, with no need to build a new one.
    f.setUnitKind(2);
    EXPECT_EQ(f.mainMenuBar()->objectName(), "Bar2");
    EXPECT_TRUE(f.menuBarOf(vuk::app::MenuLayout::A)->isHidden());
    EXPECT_FALSE(f.picturePanel()->isHidden());
}

// Collects the entries without a sub-menu from both layouts and expects a command on each, except
// for the IDs listed in noCommand. Binding a command to one of those IDs therefore means removing
// it from the list.
TEST(MainFormMenu, CommandsAreBoundToEveryItemButThoseThatDoNothing)
{
    TMainForm f;
    const std::set<int> noCommand = {7,   8,   9,   15,  20,  44,  46,  47,  48,  49,  50,  51,  52,
                                     57,  58,  59,  60,  61,  76,  77,  82,  83,  99,  100, 104, 134,
                                     135, 136, 137, 138, 139, 140, 143, 146, 147, 148, 149, 164, 165};
    // A set, because many items appear in both layouts and need checking once.
    std::set<int> leaves;
    for (auto layout : {vuk::app::MenuLayout::A, vuk::app::MenuLayout::B})
        for (const auto& [level, id] : readBar(f.menuBarOf(layout)))
            if (!f.itemMenu(id)) leaves.insert(id);
    // Both sides are compared, so an unexpected command fails as well as a missing one. Item 1 is
    // not in noCommand and must have a command; item 7 is in it and must have none.
    for (int id : leaves) EXPECT_EQ(f.hasCommand(id), !noCommand.count(id)) << id;
    // Entries that open a sub-menu run nothing themselves. They do not get into leaves, so they
    // are sampled here.
    for (int id : {0, 16, 63, 135, 145}) EXPECT_FALSE(f.hasCommand(id)) << id;
}

// Follows one QAction through the places that display it, then changes its state from both ends:
// on the action itself, and through the form's setItemEnabled.
TEST(MainFormMenu, SharedActionReachesMenuToolBarAndNavigationButton)
{
    TMainForm f;
    QAction* act = f.sharedAction(u"actKetThucLamViec");
    ASSERT_NE(act, nullptr);
    // The same pointer, not an equal copy. That identity is what lets one setEnabled call reach
    // the menu, the tool bar and the navigation bar.
    EXPECT_EQ(f.itemAction(1), act);
    EXPECT_EQ(act->property("category").toString(), "Hệ thống");
    // An item without a shared action gives null here, although item(44) itself exists.
    EXPECT_EQ(f.itemAction(44), nullptr);

    // The menu entry, the tool-bar button and the navigation button all show the one action.
    EXPECT_TRUE(f.itemMenu(16)->actions().contains(act));
    EXPECT_TRUE(f.menuBarOf(vuk::app::MenuLayout::A)->actions()[0]->menu()->actions().contains(act));
    // The tool bar creates its own button for an action and returns null if it does not hold that
    // action, hence the ASSERT that follows.
    QWidget* toolButton = f.toolBar()->widgetForAction(act);
    ASSERT_NE(toolButton, nullptr);
    // The navigation bar is searched by each button's default action, because a button's text
    // alone would not prove that it uses the shared object.
    QToolButton* navButton = nullptr;
    for (auto* b : f.navBar()->findChildren<QToolButton*>())
        if (b->defaultAction() == act) navButton = b;
    ASSERT_NE(navButton, nullptr);

    // Changes the action directly, bypassing the form. isItemEnabled must still report it, so the
    // form cannot rely on a separate flag of its own.
    act->setEnabled(false);
    EXPECT_FALSE(f.isItemEnabled(1));
    EXPECT_FALSE(toolButton->isEnabled());
    EXPECT_FALSE(navButton->isEnabled());

    // The rights walk sets the item; the controls follow.
    f.setItemEnabled(1, true);
    EXPECT_TRUE(act->isEnabled());
    EXPECT_TRUE(toolButton->isEnabled());
    EXPECT_TRUE(navButton->isEnabled());
    // Repeats the change in the other direction; enabling alone would not show that the form can
    // also take an item away.
    f.setItemEnabled(1, false);
    EXPECT_FALSE(toolButton->isEnabled());
    EXPECT_FALSE(navButton->isEnabled());
}

// Logs out through the menu item itself, then reads the state of each entry in the main menu.
TEST(MainFormMenu, LogoutLeavesOnlyTheTag999ItemsUsable)
{
    TMainForm f;
    // trigger() runs the connected command before it returns, so the states can be read straight
    // away.
    f.item(30)->trigger();  // "Ra khỏi chương trình"
    std::set<int> enabled;
    f.forEachMainMenuItem([&](int id, int, int) {
        if (f.isItemEnabled(id)) enabled.insert(id);
    });
    // Comparing whole sets catches both an item left enabled by mistake and a tag-999 item that
    // was disabled.
    EXPECT_EQ(enabled, std::set<int>({16, 1, 29, 30, 36}));
    // State is set per item by its own tag and does not rise from child to parent: item 36 has 999
    // and stays enabled, item 18 has 0 and does not.
    EXPECT_FALSE(f.isItemEnabled(18)) << "Trợ giúp, the parent of item 36";
    // Logging out must also reach the controls outside the menu, here a tool-bar button.
    EXPECT_FALSE(f.toolBar()->widgetForAction(f.sharedAction(u"actSaoLuDuLieu"))->isEnabled());
}

TEST(MainForm, Title)
{
    EXPECT_EQ(TMainForm::initialTitle(), "KẾ TOÁN HCSN VUK 9.0");
    // Inputs and expected result for buildTitle: unit kind, organisation name and year. The name
    // is upper-cased, accented letters included, so "xã đông hưng" becomes "XÃ ĐÔNG HƯNG". Parts
    // are joined with ". ", and an empty name takes its separator with it.
    struct Case {
        int loaiDv;
        const char* org;
        int nam;
        const char* title;
    } cases[] = {
        {2, "Trường Việt", 2018, "KẾ TOÁN NGÀNH LOMAVE. TRƯỜNG VIỆT. NĂM 2018"},
        {3, "ubnd xã đông hưng", 2021, "KẾ TOÁN NGÀNH LOMAVE. UBND XÃ ĐÔNG HƯNG. NĂM 2021"},
        {2, "", 2019, "KẾ TOÁN NGÀNH LOMAVE. NĂM 2019"},   // no M_TEN_CQ2 row: the empty name is left out
        {1, "Trường Việt", 2018, "KẾ TOÁN HCSN VUK 9.0"},  // kind 1 keeps the initial title
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainForm::buildTitle(c.loaiDv, QString::fromUtf8(c.org), c.nam),
                  QString::fromUtf8(c.title));

    // Kind 2 alone does not change the title. The form keeps the initial one until updateTitle
    // supplies a name and a year.
    TMainForm f(2);
    EXPECT_EQ(f.windowTitle(), "KẾ TOÁN HCSN VUK 9.0");
    f.updateTitle("Trường Việt", 2018);
    EXPECT_EQ(f.windowTitle(), "KẾ TOÁN NGÀNH LOMAVE. TRƯỜNG VIỆT. NĂM 2018");
}

TEST(MainForm, WindowParts)
{
    TMainForm f;
    // Tested with '&' because windowState() is a set of flags. The form has not been shown yet, so
    // the state is set during construction.
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);

    QStringList tools;
    for (QAction* a : f.toolBar()->actions()) tools << a->objectName();
    // The order counts, as it is the order of the buttons from the start of the bar.
    EXPECT_EQ(tools, QStringList({"actActNhapChungTu", "actDK008", "actSaoLuDuLieu", "actKetThucLamViec"}));

    // The loop below uses indexes 0 to 2 and dereferences widget(i), so a wrong count must stop
    // the test here.
    ASSERT_EQ(f.navBar()->count(), 3);
    EXPECT_EQ(f.navBar()->currentIndex(), 0);
    const char* groups[][2] = {
        {"navPHeThong", "Hệ thống"}, {"navpSoLieu", "Số liệu"}, {"navpBaoBieu", "Báo biểu"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.navBar()->widget(i)->objectName(), groups[i][0]);
        EXPECT_EQ(f.navBar()->itemText(i), QString::fromUtf8(groups[i][1]));
    }
    QStringList heThong;
    // findChildren returns sibling buttons in the order they were added to their parent, so this
    // list also pins the order within the group.
    for (auto* b : f.navBar()->widget(0)->findChildren<QToolButton*>()) heThong << b->text();
    EXPECT_EQ(heThong,
              QStringList({"Kết thúc làm việc", "Chọn năm làm việc", "Tạo năm làm việc mới",
                           "Các tham số hệ thống", "Sao lưu dữ liệu", "Sao lưu dữ liệu ra đĩa CD/DVD"}));

    // The first panel shows the hint of the item under the mouse.
    EXPECT_EQ(f.hintPanel()->width(), 450);
    // Stands in for the mouse: Qt sends this kind of event when an entry is hovered. It can live
    // on the stack because sendEvent delivers it before returning and does not take ownership.
    QStatusTipEvent tip(f.item(43)->statusTip());
    QCoreApplication::sendEvent(f.mainMenuBar(), &tip);
    EXPECT_EQ(f.hintPanel()->text(), "Cập nhật chứng từ kế toán chung");
    // Offscreen no lock state is known: those texts are blank. No insert/overwrite state is shown, as
    // every box inserts what is typed.
    EXPECT_EQ(f.keyboardStateText().trimmed(), QString());

    // The form must be visible first. Otherwise the last check would pass without the command
    // having done anything.
    f.show();
    f.item(1)->trigger();  // "Kết thúc làm việc"
    EXPECT_FALSE(f.isVisible());
}
