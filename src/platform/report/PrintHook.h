#pragma once
// Per-object callbacks run just before an object prints, so a form can decide its text or
// visibility from the current row.
//
//   rp.setBeforePrint("txtSO_TIEN", [](rpt::ObjectPrint& e) {
//       if (e.field("rDS", "LOAI").string() == "N") e.text = "(" + e.text + ")";
//   });
#include <QString>
#include <functional>

#include "platform/report/Value.h"

namespace rpt {

class ReportObject;

class ObjectPrint {
public:
    virtual ~ObjectPrint() = default;
    virtual const ReportObject& object() const = 0;
    virtual int page() const = 0;  // 1-based
    // A field of a source's current row, as [source."field"] reads it; empty when missing.
    virtual Value field(const QString& source, const QString& field) const = 0;

    QString text;  // a memo's text about to print (formatted); set it to change what prints
    bool visible = true;
};

using BeforePrint = std::function<void(ObjectPrint&)>;

}  // namespace rpt
