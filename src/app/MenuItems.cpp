/*
 * Holds the fixed tables behind the main window's menus, tool bar and navigation panel, and
 * answers lookups on them. An item's ID is the key that ties them together: layout lines and tool
 * bar entries refer to items by ID, while an item or a navigation group refers to a shared action
 * by its name, which menuAction resolves. IDs and layout nesting are checked at compile time, so
 * the code that builds the menus can index by them directly. The tables are static and never
 * change, so the returned views and pointers stay valid for the whole run and no set-up call is
 * needed.
 */
#include "app/MenuItems.h"

#include <array>

namespace vuk::app {
namespace {

// Short alias that keeps the rows below narrow. Items 1, 16, 29, 30 and 36 carry it and all others
// carry 0; createItems publishes the value as the action's "Tag" property.
constexpr int T = kTagNoLogin;

// The bar manager's items in their stored order. Items 38, 62, 78, 79, 80, 92, 101 and 153 belong to no
// layout; they keep their places so that the later IDs stay as stored.
constexpr std::array<MenuItemDef, kMenuItemCount> kItems{{
    {0, "mnHeThong", "&Hệ thống     ", 0, nullptr},
    {1, "HtKeThuc", "Kết thúc làm việc", T, "actKetThucLamViec"},
    {2, "htChonNam", "Chọn năm làm việc", 0, "actChonNam"},
    {3, "HtTaoNam", "Tạo năm làm việc mới", 0, "actTaoNam"},
    {4, "htThamSoHt", "Các tham số hệ thống", 0, "actCacThamSo"},
    {5, "HtKiemtraCauTruc", "Kiểm tra cấu trúc các bảng", 0, nullptr},
    {6, "HtChepduLieu", "Chép dữ liệu chuyển cấp trên", 0, nullptr},
    {7, "htNhanDuLieu", "Nhận dữ liệu đơn vị cấp dưới", 0, nullptr},
    {8, "htChepMauBC", "Chép các mẫu báo cáo", 0, nullptr},
    {9, "htNhanCacMauBaoCao", "Nhận các mẫu báo cáo", 0, nullptr},
    {10, "htSaoLuu", "Sao lưu dữ liệu", 0, "actSaoLuDuLieu"},
    {11, "htSaoLuuCD", "Sao lưu dữ liệu ra đĩa CD/DVD", 0, "actSaoCD"},
    {12, "HtPhucHoiDuLieu", "Phục hồi dữ liệu", 0, nullptr},
    {13, "htSaoLuuvaPhucHoi", "Sao lưu và phục hồi dữ liệu", 0, nullptr},
    {14, "htchuyendulieuVUK", "Nhận dữ liệu từ phần mềm cũ", 0, "actNhanDuLieu"},
    {15, "htChepNs", "Chép số liệu sang phần mềm quản lý ngân sách", 0, nullptr},
    {16, "dxBarSubItem4", "&Hệ thống          ", T, nullptr},
    {17, "dxBarSubItem5", "&Số liệu          ", 0, nullptr},
    {18, "dxBarSubItem8", "&Trợ giúp", 0, nullptr},
    {19, "dxBarSubItem9", "Quản lý người sử dụng", 0, nullptr},
    {20, "mnhtGROUPMAN", "Quản lý nhóm người sử dụng", 0, nullptr},
    {21, "mnhtUSERMAN", "Quản lý người sử dụng", 0, nullptr},
    {22, "mhDmbt", "Danh mục các cặp định khoản thường dùng", 0, nullptr},
    {23, "mhDMMAUBC2", "Danh mục công thức tính báo cáo ", 0, nullptr},
    {24, "slB03H", "Nhập báo cáo kết quả HĐSN có thu quý trước", 0, nullptr},
    {25, "htBackupChuan", "Chép các mẫu báo cáo tài chính ", 0, nullptr},
    {26, "htResChuan", "Nhận các mẫu báo cáo tài chính ", 0, nullptr},
    {27, "htNhanLuong", "Nhận báo cáo từ phần mềm kế toán lương sang", 0, nullptr},
    {28, "htNhanTSCD", "Nhận báo cáo từ phần mềm kế toán TSCĐ sang", 0, nullptr},
    {29, "htLogon", "Vào chương trình", T, nullptr},
    {30, "htLogout", "Ra khỏi chương trình", T, nullptr},
    {31, "slNHAPDTLK0", "Nhập số dư dự toán theo loại khoản", 0, nullptr},
    {32, "slNhapDTLK1", "Nhập dự toán theo loại khoản", 0, nullptr},
    {33, "slNhapDtLK2", "Nhập bổ sung, điều chỉnh dự toán theo loại khoản", 0, nullptr},
    {34, "slNhapDtLK3", "Nhập hủy dự toán theo loại khoản", 0, nullptr},
    {35, "HtChepduLieuCD", "Chép dữ liệu chuyển cấp trên ra CD/DVD", 0, nullptr},
    {36, "dxBarButton3", "Đăng ký sử dụng chương trình", T, nullptr},
    {37, "dxBarButton7", "Xem chứng từ kế toán", 0, "act1"},
    {38, "dxBarButton8", "", 0, nullptr},
    {39, "dxBarButton9", "Sao lưu dữ liệu 1 năm", 0, nullptr},
    {40, "dxBarButton10", "Phục hồi dữ liệu 1 năm", 0, nullptr},
    {41, "dxBarButton11", "Chuyển dữ liệu sang MLNS mới", 0, nullptr},
    {42, "mnSoLieu", "&Số liệu     ", 0, nullptr},
    {43, "slCapNhatChungTuChung", "Cập nhật chứng từ kế toán chung", 0, "actActNhapChungTu"},
    {44, "slCapNhatGiaXuat", "Cập nhật lại giá xuất vật tư cuối tháng", 0, nullptr},
    {45, "slQLVT", "Quản lý vật tư", 0, nullptr},
    {46, "SlQLVTNhap", "Nhập vật tư", 0, nullptr},
    {47, "SlQLVTXuat", "Xuất vật tư", 0, nullptr},
    {48, "slQLVTXuatDC", "Xuất điều chuyển kho", 0, nullptr},
    {49, "slQLVTChuyenV2tKt", "Chuyển chứng từ vật tư sang chứng từ kế toán chung", 0, nullptr},
    {50, "SlQLVTXoaChuyenVt", "Xóa chuyển chứng từ vật tư sang chứng từ kế toán chung", 0, nullptr},
    {51, "slQLVTTonVt", "Vào số tồn kho đầu kỳ", 0, nullptr},
    {52, "slQLVtChuyenTonKho", "Chuyển số tồn kho vật tư sang bảng cân đối", 0, nullptr},
    {53, "slQLTS", "Quản lý tài sản cố định", 0, nullptr},
    {54, "SlQLTSKhongDat", "Nhập tăng mới TSCĐ là nhà", 0, nullptr},
    {55, "SlQLTSDat", "Tài sản cố định là đất", 0, nullptr},
    {56, "slQLTSChuyen2KT", "Điều chuyển, tăng, giảm, thanh lý tài sản khác", 0, nullptr},
    {57, "slQLTSBoChuyen2Kt", "Bỏ chuyển số liệu tài sản sang chứng từ kế toán chung", 0, nullptr},
    {58, "slQltsTinhHm", "Tính hao mòn TSCĐ", 0, nullptr},
    {59, "slQLTSBoTinhHm", "Xóa tính hao mòn TSCĐ", 0, nullptr},
    {60, "slQltsTinhKh", "Tính khấu hao TSCĐ", 0, nullptr},
    {61, "slQltsXoaTinhKh", "Xóa tính khấu hao TSCĐ", 0, nullptr},
    {62, "slLuong", "", 0, nullptr},
    {63, "slNhapDt", "Nhập dự toán", 0, nullptr},
    {64, "slNhapDtMuc", "Nhập dự toán theo mục", 0, "actnhapdutoan"},
    {65, "slDtNhomMuc", "Nhập dự toán theo nhóm mục", 0, nullptr},
    {66, "dxBarSubItem2", "Định khoản tự động có 008, 009", 0, nullptr},
    {67, "slDk008Xoa", "Xóa định khoản có 008, 009", 0, nullptr},
    {68, "slDk008Dk", "Định khoản tự động có 008, 009", 0, "actDK008"},
    {69, "slChuyenTu2TC", "Chuyển chứng từ từ tạm ứng thành thực chi", 0, nullptr},
    {70, "slChuyenTu2TcChuyen", "Chuyển tạm ứng thành thực chi", 0, "actTU2TC"},
    {71, "slBoChuyenTu2TcChuyen", "Bỏ chuyển từ tạm ứng thành thực chi", 0, nullptr},
    {72, "dxBarSubItem3", "Chuyển chứng từ chưa ghi chi ngân sách->ghi chi ngân sách", 0, nullptr},
    {73, "slChuyenGcChuyen", "Ghi chi ngân sách", 0, nullptr},
    {74, "slChuyenGcBoChuyen", "Bỏ ghi chi ngân sách", 0, nullptr},
    {75, "slDkVat", "Định khoản tự động VAT", 0, nullptr},
    {76, "slDkVatDK", "Định khoản VAT", 0, nullptr},
    {77, "slDkVatBoDK", "Xóa định khoản VAT", 0, nullptr},
    {78, "slBtKc", "", 0, nullptr},
    {79, "slDkKcDK", "", 0, nullptr},
    {80, "slDkKcXoaDk", "", 0, nullptr},
    {81, "slChuyenGCNT2NN", "Chuyển số chưa ghi chi ngân sách năm trước sang năm nay", 0, nullptr},
    {82, "slChuyenGcNt2NamNayChuyen", "Chuyển số chưa ghi chi ngân sách năm trước sang năm nay", 0, nullptr},
    {83, "slXoaChuyenGCNT2NN", "Xóa chuyển số chưa ghi chi ngân sách năm trước sang năm nay", 0, nullptr},
    {84, "slKhoaCt", "Khóa chứng từ kế toán", 0, nullptr},
    {85, "slKhoaCtKHoa", "Khóa chứng từ", 0, nullptr},
    {86, "slBoKhoaCt", "Bỏ khóa chứng từ", 0, nullptr},
    {87, "dxBarSubItem1", "Cập nhật số dư", 0, nullptr},
    {88, "slDuTk", "Nhập số dư tài khoản", 0, nullptr},
    {89, "slDuKp", "Nhập số dư kinh phí kỳ trước chuyển sang", 0, nullptr},
    {90, "slDuTu", "Nhập số dư tạm ứng kỳ trước chuyển sang", 0, nullptr},
    {91, "slChuyenDuNamSau", "Chuyển số dư sang năm sau", 0, nullptr},
    {92, "mnSLQLL", "", 0, nullptr},
    {93, "mnSlBLuong", "Nhập số liệu lương hàng tháng", 0, nullptr},
    {94, "mnSlBTLINH", "Nhập số liệu truy lĩnh lương hàng tháng", 0, nullptr},
    {95, "mnSlTINHLUONG", "Tính số liệu lương tháng", 0, nullptr},
    {96, "mnSLLDTG", "Nhập số liệu làm đêm, thêm giờ hàng tháng", 0, nullptr},
    {97, "mnSLTINHLDTG", "Tính số liệu làm đêm, thêm giờ", 0, nullptr},
    {98, "mnSLPBLUONG", "Phân bổ lương theo nguồn", 0, nullptr},
    {99, "mnSlDKLUONG", "Định khoản tính lương, BHXH, BHYT, KPCĐ,..", 0, nullptr},
    {100, "mnSLXOADKLUONG", "Xóa định khoản tính lương, BHXH, BHYT, KPCĐ", 0, nullptr},
    {101, "mnSLDKRUT", "", 0, nullptr},
    {102, "mnSLLUONG", "Quản lý lương và định khoản tính lương, BHXH, BHYT,...", 0, nullptr},
    {103, "mnSLVQPHUCAP", "Nhập phụ cấp theo danh sách cán bộ", 0, nullptr},
    {104, "mnvQTNKHAC", "Nhập thu nhập khác theo danh sách cán bộ", 0, nullptr},
    {105, "slTsOto", "Nhập tăng mới TSCĐ ôtô", 0, nullptr},
    {106, "sltsTANGKHAC", "Nhập tăng mới TSCĐ khác", 0, nullptr},
    {107, "mnKCCP", "Kết chuyển kết quả SXKD", 0, nullptr},
    {108, "mnKCCPSX", "Kết chuyển kết quả SXKD", 0, nullptr},
    {109, "mnKCCPXOA", "Xóa kết chuyển  kết quả SXKD", 0, nullptr},
    {110, "mnKCQUY", "Kết chuyển các quỹ", 0, nullptr},
    {111, "mnKCQUY1", "Kết chuyển các quỹ", 0, nullptr},
    {112, "mnKCQUYXOA", "Xóa kết chuyển các quỹ", 0, nullptr},
    {113, "slDtNhomMucDU", "Nhập số dư dự toán theo nhóm mục", 0, nullptr},
    {114, "slDtNhomMucBS", "Nhập bổ sung, điều chỉnh dự toán theo nhóm mục", 0, nullptr},
    {115, "slDtNhomMucHuy", "Nhập hủy dự toán theo nhóm mục", 0, nullptr},
    {116, "slNhapDtMucDU", "Nhập số dư dự toán theo mục", 0, nullptr},
    {117, "slNhapDtMucBS", "Nhập bổ sung, điều chỉnh dự toán theo mục", 0, nullptr},
    {118, "slNhapDtMucHuy", "Nhập hủy dự toán theo mục", 0, nullptr},
    {119, "mnSlNNNT", "Chuyển 4612->4611, 6612->6611", 0, nullptr},
    {120, "dxBarButton1", "Chuyển 4612->4611, 6612->6611", 0, nullptr},
    {121, "dxBarButton2", "Xóa chuyển 4612->4611, 6612->6611", 0, nullptr},
    {122, "dxBarButton4", "Nhập số cam kết chi", 0, "Action1"},
    {123, "dxBarButton5", "Nhập số điều chỉnh cam kết chi", 0, "Action2"},
    {124, "dxBarButton6", "Nhập số dự toán giữ lại", 0, "Action3"},
    {125, "mnMaHieu", "&Mã hiệu     ", 0, nullptr},
    {126, "mhDm", "Danh mục nhóm chi tiết/chi tiết", 0, nullptr},
    {127, "mhdmdttt", "Danh mục đối tượng thanh toán", 0, nullptr},
    {128, "mhDmdvcd", "Danh mục đơn vị cấp dưới", 0, nullptr},
    {129, "mhkbnkp", "Khai báo nguồn kinh phí", 0, nullptr},
    {130, "mhdmnmuc", "Danh mục nhóm mục", 0, nullptr},
    {131, "mhDmtk", "Danh mục tài khoản", 0, nullptr},
    {132, "mhDmtte", "Danh mục tiền tệ", 0, nullptr},
    {133, "mhDmctgs", "Danh mục chứng từ ghi sổ", 0, nullptr},
    {134, "mhdmbttd", "Danh mục bút toán thường dùng", 0, nullptr},
    {135, "mhDmluong", "Danh mục phụ cấp, công thức tính", 0, nullptr},
    {136, "mhdmpc", "Danh mục phụ cấp", 0, nullptr},
    {137, "mhcttinhpc", "Khai báo công thức tính phụ cấp", 0, nullptr},
    {138, "mhDmCTTLINH", "Khai báo công thức tính truy lĩnh", 0, nullptr},
    {139, "mhdmgtru", "Danh mục các khoản giảm trừ", 0, nullptr},
    {140, "mhdmtnkhac", "Danh mục các khoản thu nhập khác", 0, nullptr},
    {141, "mhdmdk008", "Danh mục định khoản có 008, 009", 0, nullptr},
    {142, "mhdmdknnnt", "Danh mục định khoản chuyển từ tài khoản năm nay sang năm trước", 0, nullptr},
    {143, "mhdmdkvat", "Danh mục định khoản tự động thuế GTGT", 0, nullptr},
    {144, "mhdmkc", "Danh mục các bút toán kết chuyển", 0, nullptr},
    {145, "mhDmmauBc", "Danh mục các mẫu báo cáo", 0, nullptr},
    {146, "mhmauf021h", "Mẫu chi tiết kinh phí hoạt động đề nghị quyết toán", 0, nullptr},
    {147, "mhdmmauhdsnct", "Mẫu báo cáo kết quả hoạt động sự nghiệp có thu", 0, nullptr},
    {148, "mhdoimachuong", "Đổi lại mã chương loại khoản", 0, nullptr},
    {149, "mhchuyenlaidm", "Chuyển lại danh mục năm trước sang", 0, nullptr},
    {150, "dxBarSubItem6", "&Mã hiệu          ", 0, nullptr},
    {151, "mhDMKC2", "Danh mục kết chuyển các quỹ", 0, nullptr},
    {152, "mhDMCT", "Danh mục chứng từ kế toán", 0, nullptr},
    {153, "mnBAOCAO", "", 0, nullptr},
    {154, "mnBaoBieu", "&Báo cáo", 0, nullptr},
    {155, "mnBBSOTHE", "Sổ, thẻ kế toán chi tiết", 0, "actSoChiTiet"},
    {156, "mnBBSoKTTH", "Sổ kế toán tổng hợp", 0, "actSoTongHop"},
    {157, "mnBBKTVT", "Kế toán vật tư", 0, nullptr},
    {158, "mnBBCCDC", "Công cụ, dụng cụ", 0, nullptr},
    {159, "mnBBLUONG", "Lương, phụ cấp và các khoản đóng góp", 0, nullptr},
    {160, "mnBBBCTC", "Báo cáo tài chính", 0, "actBCTAICHINH"},
    {161, "dxBarSubItem7", "&Báo biểu          ", 0, nullptr},
    {162, "mnBCCAP1", "Các sổ kế toán đơn vị cấp I", 0, nullptr},
    {163, "mnTg", "&Trợ giúp     ", 0, nullptr},
    {164, "tgThongtinVUK", "Thông tin về phần mềm", 0, nullptr},
    {165, "tgHelp", "Hướng dẫn sử dụng", 0, nullptr},
}};

// Runs at compile time over the whole table. Dropping the row of item 38 would put ID 39 at
// position 38 and return false. A row missing at the end is caught too, because the array fills
// the gap with a zeroed entry whose ID 0 does not match its position.
constexpr bool idsArePositions()
{
    for (int i = 0; i < kMenuItemCount; ++i)
        if (kItems[i].id != i) return false;
    return true;
}
// The ID is also the key under which ApplyUserRights finds a user's row in UMENU, so renumbering
// would attach stored rights to other commands. A new item therefore goes at the end, together
// with a higher kMenuItemCount, rather than between existing rows.
static_assert(idsArePositions(), "a menu item's ID is its position in the list");

// The last value in each row is the ID of the item whose own row names this action, for example 37
// for act1 and 122 for Action1. The build does not compare the two directions, so change both
// tables together. The same goes for captions: createItems takes the menu text from here but the
// status and tool tips from the item row. A null category leaves the action without a "category"
// property.
constexpr std::array<ActionDef, 18> kActions{{
    {"actKetThucLamViec", "Hệ thống", "Kết thúc làm việc", 1},
    {"actChonNam", "Hệ thống", "Chọn năm làm việc", 2},
    {"actTaoNam", "Hệ thống", "Tạo năm làm việc mới", 3},
    {"actCacThamSo", "Hệ thống", "Các tham số hệ thống", 4},
    {"actSaoLuDuLieu", "Hệ thống", "Sao lưu dữ liệu", 10},
    {"actSaoCD", "Hệ thống", "Sao lưu dữ liệu ra đĩa CD/DVD", 11},
    {"actNhanDuLieu", "Hệ thống", "Nhận dữ liệu từ phần mềm cũ", 14},
    {"actActNhapChungTu", "Số liệu", "Cập nhật chứng từ kế toán chung", 43},
    {"actnhapdutoan", "Số liệu", "Nhập dự toán theo mục", 64},
    {"actDK008", "Số liệu", "Định khoản tự động có 008, 009", 68},
    {"actTU2TC", "Số liệu", "Chuyển tạm ứng thành thực chi", 70},
    {"actSoChiTiet", "Báo biểu", "Sổ, thẻ kế toán chi tiết", 155},
    {"actSoTongHop", "Báo biểu", "Sổ kế toán tổng hợp", 156},
    {"actBCTAICHINH", "Báo biểu", "Báo cáo tài chính", 160},
    {"Action1", nullptr, "Nhập số cam kết chi", 122},
    {"Action2", nullptr, "Nhập số điều chỉnh cam kết chi", 123},
    {"Action3", nullptr, "Nhập số dự toán giữ lại", 124},
    {"act1", nullptr, "Xem chứng từ kế toán", 37},
}};

// Layout B: the main menu for every unit kind but 1.
constexpr MenuLine kLayoutB[] = {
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

// Layout A: the main menu for the unit kind 1.
constexpr MenuLine kLayoutA[] = {
    {1, 0},   {2, 1},   {2, 2},   {2, 3},   {2, 4},   {2, 13},  {3, 10},  {3, 11},  {3, 12},  {3, 39},
    {3, 40},  {2, 5},   {2, 6},   {2, 7},   {2, 8},   {2, 9},   {2, 14},  {2, 15},  {1, 42},  {2, 43},
    {2, 44},  {2, 102}, {3, 93},  {3, 103}, {3, 104}, {3, 94},  {3, 95},  {3, 96},  {3, 97},  {3, 98},
    {3, 99},  {3, 100}, {2, 45},  {3, 46},  {3, 47},  {3, 48},  {3, 49},  {3, 50},  {3, 51},  {3, 52},
    {2, 53},  {3, 54},  {3, 55},  {3, 105}, {3, 106}, {3, 56},  {3, 57},  {3, 58},  {3, 59},  {3, 60},
    {3, 61},  {2, 63},  {3, 116}, {3, 64},  {3, 117}, {3, 118}, {3, 113}, {3, 65},  {3, 114}, {3, 115},
    {3, 31},  {3, 32},  {3, 33},  {3, 34},  {3, 122}, {3, 123}, {3, 124}, {2, 66},  {3, 68},  {3, 67},
    {2, 69},  {3, 70},  {3, 71},  {2, 72},  {3, 73},  {3, 74},  {2, 75},  {3, 76},  {3, 77},  {2, 81},
    {3, 82},  {3, 83},  {2, 84},  {3, 85},  {3, 86},  {2, 87},  {3, 88},  {3, 89},  {3, 90},  {3, 24},
    {2, 91},  {1, 125}, {2, 126}, {2, 127}, {2, 128}, {2, 129}, {2, 130}, {2, 131}, {2, 132}, {2, 133},
    {2, 134}, {2, 135}, {3, 136}, {3, 137}, {3, 138}, {3, 139}, {3, 140}, {2, 141}, {2, 142}, {2, 143},
    {2, 144}, {2, 145}, {3, 146}, {3, 147}, {2, 148}, {2, 149}, {1, 154}, {2, 155}, {2, 156}, {2, 157},
    {2, 158}, {2, 159}, {2, 160}, {1, 163}, {2, 164}, {2, 165},
};

// Checks what makeBar relies on when it turns the flat list into nested menus. Going deeper is
// allowed one level at a time, since each line is added to the latest line one level up; going
// back up may skip levels. {1, 16}, {3, 20} fails because 3 is more than 1 + 1, while {3, 109},
// {2, 110} passes. Duplicate IDs are not looked for.
constexpr bool wellFormed(std::span<const MenuLine> lines)
{
    // Starting at 0 makes level 1 the only level the first line can have.
    int prev = 0;
    for (const MenuLine& l : lines) {
        // The upper bound of 3 matches the four-slot arrays in makeBar, where the level is the
        // index. A deeper menu needs both places changed.
        if (l.level < 1 || l.level > 3 || l.level > prev + 1) return false;
        // The ID is later used as an index into items_, menus_ and filled, so it has to be in
        // range.
        if (l.id < 0 || l.id >= kMenuItemCount) return false;
        prev = l.level;
    }
    // An empty list passes the loop untouched, so it is rejected here, before front() is called on
    // it.
    return !lines.empty() && lines.front().level == 1;
}
// A layout that breaks the nesting or names an ID out of range stops the build, which is why
// makeBar has no run-time checks for either.
static_assert(wellFormed(kLayoutA) && wellFormed(kLayoutB));

// Item IDs in the order of the buttons. All four items are bound to shared actions, and
// createItems sets icons only on those; an item without an action would show up as text alone.
// Unlike the layouts, this list has no compile-time check.
constexpr int kToolBar[] = {43, 68, 10, 1};

// Names from kActions, not item IDs or item names, listed from top to bottom of the page. They are
// matched as strings at run time, so the build does not notice a misspelt one.
constexpr const char* kNavHeThong[] = {"actKetThucLamViec", "actChonNam",     "actTaoNam",
                                       "actCacThamSo",      "actSaoLuDuLieu", "actSaoCD"};
constexpr const char* kNavSoLieu[] = {"actActNhapChungTu", "actnhapdutoan", "actDK008", "actTU2TC"};
constexpr const char* kNavBaoBieu[] = {"actSoChiTiet", "actSoTongHop", "actBCTAICHINH"};

// Pages in the order createNavBar adds them; the first is the one it opens. The first value
// becomes the page's object name, the second its visible title.
const NavGroupDef kNavGroups[] = {
    {"navPHeThong", "Hệ thống", kNavHeThong},
    {"navpSoLieu", "Số liệu", kNavSoLieu},
    {"navpBaoBieu", "Báo biểu", kNavBaoBieu},
};

// Derives the parent role from the order of the lines, so the tables need no separate flag for it:
// an item is a parent when the line right after it is deeper. In layout B, 19 is followed by {3,
// 20} and is a parent; 14 is followed by {2, 25} and is not.
bool hasChildren(std::span<const MenuLine> lines, int id)
{
    // The last line has no successor and cannot be a parent. Writing the limit as i + 1 also keeps
    // an empty list correct, where size() - 1 would wrap to a huge unsigned value.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].id == id && lines[i + 1].level > lines[i].level) return true;
    return false;
}

}  // namespace

// The view is in ID order, so menuItems()[id] is the item with that ID.
std::span<const MenuItemDef> menuItems()
{
    return kItems;
}

// Matches the item's own name exactly, including case: "htSaoLuu" gives 10, but the name of its
// shared action, "actSaoLuDuLieu", gives -1. Digits in a name say nothing about the ID, as
// "dxBarButton4" is item 122. Test for -1 before using the result as an index.
int menuItemId(QAnyStringView name)
{
    for (const MenuItemDef& d : kItems)
        if (name == QAnyStringView(d.name)) return d.id;
    return -1;
}

// Turns the names from notBuiltItems() into one flag per ID, so that later calls cost a single
// array read instead of string comparisons.
bool isNotBuilt(int id)
{
    // Filled on the first call and kept from then on. C++ guarantees that this happens once, even
    // if several threads arrive together.
    static const std::array<bool, kMenuItemCount> flags = [] {
        std::array<bool, kMenuItemCount> f{};
        // A name that matches no item yields -1 and is skipped, since it would write outside the
        // array. Nothing reports it, so a misspelt name just leaves its item unflagged.
        for (const char* name : notBuiltItems())
            if (int i = menuItemId(QLatin1String(name)); i >= 0) f[i] = true;
        return f;
    }();
    // The range tests come first and guard the array access. An ID outside the table, such as the
    // -1 of a failed menuItemId, gives false.
    return id >= 0 && id < kMenuItemCount && flags[id];
}

std::span<const ActionDef> menuActions()
{
    return kActions;
}

// Looks a shared action up by exact, case-sensitive name and returns a pointer into the static
// table, which the caller must not free. "actDK008" gives the row with ID 68; an unknown name
// gives null, which createItems does not test for.
const ActionDef* menuAction(QAnyStringView name)
{
    for (const ActionDef& a : kActions)
        if (name == QAnyStringView(a.name)) return &a;
    return nullptr;
}

std::span<const MenuLine> menuLayout(MenuLayout layout)
{
    // A is the only value tested, so every other one ends up with layout B.
    if (layout == MenuLayout::A) return kLayoutA;
    return kLayoutB;
}

// Asks both layouts because an item has one action that the two bars share, so it has to be a menu
// if either of them nests lines below it. Item 102 has children only in layout A and 108 only in
// layout B; both count. An item in no layout, such as 38, does not.
bool isSubMenuItem(int id)
{
    return hasChildren(kLayoutA, id) || hasChildren(kLayoutB, id);
}

// createToolBars uses these values directly as indexes into items_, so each must be a valid item
// ID.
std::span<const int> toolBarItems()
{
    return kToolBar;
}

std::span<const NavGroupDef> navGroups()
{
    return kNavGroups;
}

// Gives the caption as plain text for tips. Every '&' goes, so a doubled one meant as a literal
// character would vanish too. The padding spaces stay: "&Số liệu     " keeps its trailing blanks.
QString plainCaption(const char* caption)
{
    // The captions contain Vietnamese letters stored as UTF-8; reading them as Latin-1, as is done
    // for the plain ASCII names, would garble them.
    QString s = QString::fromUtf8(caption);
    s.remove(QLatin1Char('&'));
    return s;
}

}  // namespace vuk::app
