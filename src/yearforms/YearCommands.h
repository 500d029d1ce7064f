#pragma once
// The year commands of the system menu, as the main window runs them. Each shows its dialog modally
// over `parent` and calls the year procedures of data/WorkingYear.h.
class QWidget;
class TVukDMDFORM;

namespace vuk::yearforms {

// "Chọn năm làm việc": true when the working year was switched (the caller then retitles). A year that
// was never created is refused with its message; the working year stays.
bool chooseWorkingYear(TVukDMDFORM& dm, QWidget* parent);
// "Tạo năm làm việc mới": asks for the year (preset to the working year while that one was never
// created, else the working year + 1) and creates it; the working year stays. False when cancelled.
bool createNewWorkingYear(TVukDMDFORM& dm, QWidget* parent);
// "Chuyển dữ liệu sang MLNS mới".
void convertBudgetCodes(TVukDMDFORM& dm);
// "Các tham số hệ thống" and "Đăng ký sử dụng chương trình".
void showSystemParameters(TVukDMDFORM& dm, QWidget* parent);
void showOrganisationChoice(TVukDMDFORM& dm, QWidget* parent);

}  // namespace vuk::yearforms
