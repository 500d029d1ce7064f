#pragma once
// The code-box validation: a code box is checked against its catalog when the user leaves it. The
// picker opens when F5 was pressed in the box, when the box is required and empty, or when its text is
// not an exact key of the catalog; a cancelled picker keeps the focus in the box, a picked code fills
// the box (and its field, for a data-aware box) and its name label.
//
//   auto* lu = new TQzLookup(this);
//   lu->setLookupDataSet(&VukDMDFORM->qDmtk);
//   TLookupCodeBox::Options o;
//   o.caption = "Chọn tài khoản";  o.required = true;  o.nameBox = lblTenTk;
//   attachLookup(txtTk, lu, *checks, o);      // checks: the form's ui::FieldChecks
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;
class TQzLookup;

namespace ui {
class FieldChecks;
}

// Lookup: bound to its catalog, which stands on the code on success (typed and found, or picked);
// Code: typed (the picked code on return); Force: set when F5 was
// pressed (cleared by a cancel). False when the picker was cancelled, unless the code typed was added
// through it before it closed.
bool LookupCodeEdit(TQzLookup& Lookup, bool ReadOnly, const QString& KeyField, QString& Code,
                    const QString& Caption, bool& Force, bool Required);

class TLookupCodeBox : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString keyField = QStringLiteral("MA_HIEU");
        QString caption;  // empty: the lookup's FormCapTion
        bool required = false;
        bool readOnly = true;        // pick only
        QWidget* nameBox = nullptr;  // QLabel or QLineEdit that shows the name; not for a data-aware one
        QString nameField = QStringLiteral("TEN_HIEU");
    };
    TLookupCodeBox(QLineEdit* box, TQzLookup* lookup, const Options& options);

    QLineEdit* box() const { return box_; }
    TQzLookup* lookup() const { return lookup_; }
    Options options;
    bool Force = false;
    // The box's check: true when the code may stay (the name is shown then).
    bool validate();
    // After a code was taken (typed or picked), with the code.
    std::function<void(const QString&)> onAccepted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showName(const QString& code);
    QPointer<QLineEdit> box_;
    TQzLookup* lookup_;
};

// Attaches the lookup to the box: F5 in the box, and the check when the box is left or the form saves.
TLookupCodeBox* attachLookup(QLineEdit* box, TQzLookup* lookup, ui::FieldChecks& checks,
                             const TLookupCodeBox::Options& options);
