#pragma once
// "Đăng ký sử dụng chương trình": the using organisation chosen from DMDVSD; accepting writes its
// superior unit, name, code and kind into the working year's system parameters.
#include "forms/base/BaseForm.h"
#include "platform/data/Query.h"

class QComboBox;
class TVukDMDFORM;

class TCHONDVSDFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TCHONDVSDFORM(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QComboBox* cbTen_Cq1;
    QComboBox* cbTen_Cq2;
    ds::Query qTENCQ1, qTENCQ2;

    // Opens both lists (the opener calls it before showing the window).
    void openLists();
    void btChapNhanClick();

private:
    void fillOrganisations();
    TVukDMDFORM& dm_;
};
