#pragma once
// What the forms of this module share beyond the books' conventions (BookRun.h): the layout of the
// period frame, a filter frame and the title boxes, and the refusal of an empty result.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "reports/framework/BASERPForm.h"
#include "reports/framework/FTG.h"

class TFMS;

namespace statements {

// The period frame, the filter frame (named frameName) and the title rows {label, caption, box,
// box name}, one under the other in the form's client area.
struct TitleRow {
    QLabel** label;
    QString caption;
    QLineEdit** box;
    QString name;
};
template <class Frame>
void layOut(TBASERPForm* form, TFTG2*& period, Frame*& filters, const QString& frameName,
            const std::vector<TitleRow>& titles)
{
    QWidget* area = form->clientArea();
    auto* lay = new QVBoxLayout(area);
    period = new TFTG2(area);
    period->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(period);
    filters = new Frame(area);
    filters->setObjectName(frameName);
    lay->addWidget(filters);
    auto* rows = new QGridLayout;
    int r = 0;
    for (const TitleRow& t : titles) {
        *t.label = new QLabel(t.caption, area);
        *t.box = new QLineEdit(area);
        (*t.box)->setObjectName(t.name);
        (*t.label)->setObjectName(QStringLiteral("lb") + t.name.mid(3));
        rows->addWidget(*t.label, r, 0);
        rows->addWidget(*t.box, r, 1);
        ++r;
    }
    lay->addLayout(rows);
}

// "Không có số liệu cho báo cáo" (caption "Chú ý"); focus on the box when given. Always false.
bool noData(QWidget* focus = nullptr);

// The account picker only picks, without its navigator.
void pickOnly(TFMS& f);

}  // namespace statements
