/*
 * Turns the document named by FileOffice into something to look at, print or copy. FormShow does
 * this once: convert() runs soffice into tmp_ and leaves the result's path in pdf_, which the
 * embedded view loads; when that is not possible the document goes to openExternally. The print
 * buttons work from the loaded PDF, while the save button copies the original document. done() and
 * the destructor both end in removeDocument(), so a caller must set FileOffice before the form is
 * shown.
 */
#include "forms/base/ViewDocForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "platform/ui/FileFolders.h"

#ifdef VUK_HAVE_PDF
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#endif

std::function<bool(const QUrl&)> TViewDocForm::openExternally = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

TViewDocForm::TViewDocForm(QWidget* parent) : TBaseForm(parent)
{
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("Xem tài liệu"));
    btChapNhan->hide();
    // Panel2 must already carry a QHBoxLayout from the base form, since the cast is unchecked.
    // Inserting at 0, 1 and 2 puts the new buttons ahead of those already there.
    auto* p2 = static_cast<QHBoxLayout*>(Panel2->layout());
    btnIn = new QPushButton(QStringLiteral("&In"), Panel2);
    btnIn->setObjectName(QStringLiteral("btnIn"));
    cxButton1 = new QPushButton(QStringLiteral("Lưu file"), Panel2);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Xem"), Panel2);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    int at = 0;
    for (QPushButton* b : {btnIn, cxButton1, cxButton2}) {
        // In a dialog a push button is auto-default unless told otherwise, and Enter could then
        // press it.
        b->setAutoDefault(false);
        p2->insertWidget(at++, b);
    }
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
#ifdef VUK_HAVE_PDF
    auto* view = new QPdfView(clientArea());
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(new QPdfDocument(view));
    offView = view;
#else
    offView = new QLabel(clientArea());
#endif
    offView->setObjectName(QStringLiteral("offView"));
    lay->addWidget(offView);
    connect(btnIn, &QPushButton::clicked, this, &TViewDocForm::btnInClick);
    connect(cxButton1, &QPushButton::clicked, this, &TViewDocForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TViewDocForm::cxButton2Click);
}

TViewDocForm::~TViewDocForm()
{
    // The child widgets are still alive in this body, so removeDocument() can reach offView. It
    // covers a viewer destroyed without passing through done().
    removeDocument();
}

QString TViewDocForm::officeProgram()
{
    QString p = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (p.isEmpty()) p = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return p;
}

void TViewDocForm::FormShow()
{
    // With an empty FileOffice shown_ stays false, so a later show can still open a document.
    if (shown_ || FileOffice.isEmpty()) return;
    shown_ = true;
#ifdef VUK_HAVE_PDF
    // A failed conversion falls through to the desktop's program, as does a missing soffice.
    if (!officeProgram().isEmpty() && convert()) {
        static_cast<QPdfView*>(offView)->document()->load(pdf_);
        return;
    }
#endif
    openExternally(QUrl::fromLocalFile(FileOffice));
}

bool TViewDocForm::convert()
{
    tmp_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vukdoc-XXXXXX"));
    if (!tmp_->isValid()) return false;
    QProcess p;
    // a profile of its own, so a LibreOffice the user has open does not take the job
    p.setProgram(officeProgram());
    p.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(tmp_->filePath("profile")).toString(),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
         QStringLiteral("--outdir"), tmp_->path(), FileOffice});
    // The local loop waits for the converter while the window keeps repainting. It ends on finish,
    // on a process error or after 120000 ms, two minutes.
    QEventLoop loop;
    connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    ShowBusySplash();
    p.start();
    // A start that fails at once has already emitted errorOccurred, and a quit sent before exec()
    // is lost: entering the loop then would wait out the whole timer.
    if (p.state() != QProcess::NotRunning || p.error() != QProcess::FailedToStart) loop.exec();
    HideBusySplash();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
    }
    // Success is judged by the output file, not by the exit code. Only the last suffix is
    // replaced: "report.2024.doc" gives "report.2024.pdf".
    const QString out = tmp_->filePath(QFileInfo(FileOffice).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFile::exists(out)) return false;
    pdf_ = out;
    return true;
}

void TViewDocForm::btnInClick()
{
    cxButton2Click();
}

void TViewDocForm::cxButton1Click()
{
    // the shown document goes away with the viewer: saving keeps a copy where the user says
    const QString target =
        ui::askSaveFile(this, QStringLiteral("document"), QStringLiteral("Lưu file"),
                        QFileInfo(FileOffice).fileName(), QString(), QFileDialog::DontConfirmOverwrite);
    // The file dialog's own overwrite question is switched off above, so the question about
    // replacing is left to ConfirmReplaceFile.
    if (target.isEmpty() || !ConfirmReplaceFile(target)) return;
    QString error;
    if (!CopyFileSafely(FileOffice, target, &error))
        QzMessageBox(mbOK, error, mtError, {mbOK}, QStringLiteral("Chú ý"));
}

void TViewDocForm::cxButton2Click()
{
#ifdef VUK_HAVE_PDF
    auto* doc = static_cast<QPdfView*>(offView)->document();
    if (pdf_.isEmpty() || doc->pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // Runs whenever the preview wants its pages drawn, so doc has to stay loaded until exec()
    // returns.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [doc](QPrinter* pr) {
        QPainter painter(pr);
        for (int i = 0; i < doc->pageCount(); ++i) {
            if (i > 0) pr->newPage();
            const QRect area = painter.viewport();
            QSizeF page = doc->pagePointSize(i);
            // Fits the page inside the printable area without distortion: 595 x 842 points in an
            // area of 2000 x 3000 becomes 2000 x 2830, drawn from the top left corner.
            page.scale(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(area.topLeft(), page.toSize()), doc->render(i, page.toSize()));
        }
    });
    preview.exec();
#endif
}

void TViewDocForm::done(int r)
{
    removeDocument();
    TBaseForm::done(r);
}

void TViewDocForm::removeDocument()
{
#ifdef VUK_HAVE_PDF
    // The view lets go of the PDF first, because tmp_.reset() deletes the folder that holds it,
    // and some platforms refuse to delete an open file.
    static_cast<QPdfView*>(offView)->document()->close();
#endif
    if (!FileOffice.isEmpty()) QFile::remove(FileOffice);
    tmp_.reset();
    pdf_.clear();
}
