#pragma once
// A working year exists once "Tạo năm làm việc mới" made it: its analytic groups are the first rows the
// creation writes. Choosing a year that was never created is refused, and no form adds rows to one.
#include <QString>

class QWidget;
class TVukDMDFORM;

namespace vuk::forms {

bool yearCreated(TVukDMDFORM& dm, int year);
// "Năm 2031 chưa được tạo, hãy dùng Tạo năm làm việc mới"
QString yearNotCreatedText(int year);
// Every record navigator of `form` over a year-bound dataset (one with the column NAM) first asks
// whether the working year exists before it adds a row; when not it says so and adds nothing.
void guardWorkingYear(QWidget* form);

}  // namespace vuk::forms
