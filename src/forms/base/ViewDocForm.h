#pragma once
// TViewDocForm shows a generated document (DOC, XLS, RTF ...). With LibreOffice ("soffice") on the
// PATH the document is converted to PDF in a private temporary folder and shown here, with print
// preview and printing; without it the document is handed to the desktop's own program. The
// generated document is removed when the viewer closes.
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "forms/base/BaseForm.h"

class QUrl;

class TViewDocForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TViewDocForm(QWidget* parent = nullptr);
    ~TViewDocForm() override;

    QString FileOffice;  // the full name of the document
    QString FileExt;     // "DOC", "XLS" ...: set by the callers, not read

    QPushButton* btnIn;
    QPushButton* cxButton1;  // "Lưu file"
    QPushButton* cxButton2;  // "&Xem"
    QWidget* offView;

    void FormShow() override;
    void btnInClick();
    void cxButton1Click();
    void cxButton2Click();

    // The PDF made for showing, empty when the document was handed to the desktop.
    QString shownPdf() const { return pdf_; }
    // Where LibreOffice is, empty when it is not installed.
    static QString officeProgram();
    // How a document goes to the desktop's program (replaceable for tests).
    static std::function<bool(const QUrl&)> openExternally;

protected:
    void done(int r) override;

private:
    bool convert();
    void removeDocument();

    std::unique_ptr<QTemporaryDir> tmp_;
    QString pdf_;
    bool shown_ = false;
};
