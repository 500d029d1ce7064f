// The program's one message box: Vietnamese buttons in a fixed order, a gradient caption, and a test
// seam that answers it from a script.
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "controls/Qzutility.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/DbEdit.h"

namespace {

// Text a bound box refuses is shown in this message box.
[[maybe_unused]] const bool kInputErrorsShown = [] {
    ui::setInputErrorPresenter(
        [](const QString& m) { QzMessageBox(mbOK, m, mtWarning, {mbOK}, QStringLiteral("Chú ý")); });
    return true;
}();

struct ButtonDef {
    MsgDlgBtn btn;
    const char* caption;
    int result;
};

// The order in which buttons are added, whatever order the caller names them in.
constexpr ButtonDef kButtons[] = {{mbOK, "&Quay ra", mrOk},
                                  {mbCancel, "&Hủy bỏ", mrCancel},
                                  {mbYes, "Có", mrYes},
                                  {mbNo, "&Không", mrNo},
                                  {mbAbort, "Hủy bỏ", mrAbort},
                                  {mbRetry, "Thử lại", mrRetry},
                                  {mbIgnore, "Bỏ qua", mrIgnore},
                                  {mbAll, "Tất cả", mrAll},
                                  {mbNoToAll, "Bỏ qua tất cả", mrNoToAll},
                                  {mbYesToAll, "Đồng ý tất cả", mrYesToAll},
                                  {mbHelp, "Help", mrNone}};

constexpr int kMinTextLength = 40;

// Esc (and closing the window) answers like Cancel, else No, else OK; otherwise Cancel.
int escapeResult(MsgDlgButtons set)
{
    if (set.has(mbCancel)) return mrCancel;
    if (set.has(mbNo)) return mrNo;
    if (set.has(mbOK)) return mrOk;
    return mrCancel;
}

// A space answers nothing: typed ahead into a box (a name typed while the box shows) it would press
// the focused button, and the rest of the typing would land in the window behind, in the record the
// box was about.
class SpaceAnswersNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
};

class QzMessageDialog : public QDialog {
public:
    QzMessageDialog(const QzMessageLayout& layout, const QString& caption, int escResult)
        : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), escResult_(escResult)
    {
        setWindowTitle(caption);
        setWindowModality(Qt::ApplicationModal);
        setObjectName(QStringLiteral("QzMessageDialog"));
        setProperty(ui::kMessageWindowProperty, true);
        ui::enterPressesFocusedButton();
        setStyleSheet(
            QStringLiteral("QDialog#QzMessageDialog { border: 1px solid #A0A0A0; background: #F4F4F4; }"));

        auto* top = new QVBoxLayout(this);
        top->setContentsMargins(0, 0, 0, 10);
        top->setSpacing(10);

        auto* title = new QLabel(caption, this);
        title->setObjectName(QStringLiteral("caption"));
        QFont tf(QStringLiteral("Tahoma"), 14);
        tf.setBold(true);
        title->setFont(tf);
        title->setAlignment(Qt::AlignCenter);
        title->setMinimumHeight(32);
        // The caption's gradient: from #FFD9AA to #FFBB6E.
        title->setStyleSheet(QStringLiteral(
            "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFD9AA, stop:1 #FFBB6E);"));
        top->addWidget(title);

        auto* text = new QLabel(layout.text, this);
        text->setObjectName(QStringLiteral("message"));
        QFont mf = text->font();
        mf.setPointSize(11);
        text->setFont(mf);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(false);
        text->setContentsMargins(16, 4, 16, 4);
        top->addWidget(text);

        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 0);
        row->addStretch();
        auto* noSpace = new SpaceAnswersNothing(this);
        for (int i = 0; i < int(layout.buttons.size()); ++i) {
            const QzMessageButton& b = layout.buttons[i];
            auto* pb = new QPushButton(b.caption, this);
            pb->setAutoDefault(false);
            pb->installEventFilter(noSpace);
            if (i == layout.defaultIndex) {
                pb->setDefault(true);
                pb->setFocus();
            }
            const int result = b.result;
            if (result != mrNone) connect(pb, &QPushButton::clicked, this, [this, result] { done(result); });
            row->addWidget(pb);
        }
        row->addStretch();
        top->addLayout(row);

        adjustSize();
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }

    void reject() override { done(escResult_); }

private:
    int escResult_;
};

bool answersWithoutShowing()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           qEnvironmentVariable("VUK_MSGBOX_AUTO") == QLatin1String("1");
}

}  // namespace

QStringList QzMessageLayout::captions() const
{
    QStringList out;
    for (const QzMessageButton& b : buttons) out << b.caption;
    return out;
}

QzMessageLayout QzMessageBoxLayout(MsgDlgBtn DefaultButton, const QString& Msg, MsgDlgButtons ButtonSet)
{
    QzMessageLayout l;
    for (const ButtonDef& d : kButtons) {
        if (!ButtonSet.has(d.btn)) continue;
        if (d.btn == DefaultButton) l.defaultIndex = int(l.buttons.size());
        l.buttons.push_back({QString::fromUtf8(d.caption), d.result});
    }
    // messages break their lines with CR (or CR LF); a label breaks only at LF
    QString text = Msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    l.text = text.size() < kMinTextLength ? PadRightChar(text, kMinTextLength, u' ') : text;
    return l;
}

bool QzConfirmDelete(const QString& Msg)
{
    return QzMessageBox(mbNo, Msg, mtConfirmation, {mbYes, mbNo}, kCaution) == mrYes;
}

QDialog* ShowQzMessageDialog(MsgDlgBtn DefaultButton, const QString& Msg, MsgDlgType /*DlgType*/,
                             MsgDlgButtons ButtonSet, const QString& Caption)
{
    return new QzMessageDialog(QzMessageBoxLayout(DefaultButton, Msg, ButtonSet), Caption,
                               escapeResult(ButtonSet));
}

QzMessageLog& QzMessageLog::instance()
{
    static QzMessageLog log;
    return log;
}

QStringList QzMessageLog::messages() const
{
    QStringList out;
    for (const QzMessageCall& c : calls) out << c.msg;
    return out;
}

int QzMessageBox(MsgDlgBtn DefaultButton, const QString& Msg, MsgDlgType DlgType, MsgDlgButtons ButtonSet,
                 const QString& Caption)
{
    const QzMessageLayout layout = QzMessageBoxLayout(DefaultButton, Msg, ButtonSet);
    QzMessageCall call;
    call.caption = Caption;
    call.msg = Msg;
    call.text = layout.text;
    call.buttons = layout.captions();
    call.defaultIndex = layout.defaultIndex;
    call.defaultResult = layout.buttons.empty() ? mrNone : layout.buttons[layout.defaultIndex].result;
    call.type = DlgType;

    QzMessageLog& log = QzMessageLog::instance();
    if (!log.answers.empty()) {
        call.result = log.answers.front();
        log.answers.pop_front();
    } else if (log.onBox) {
        call.result = log.onBox(call);
    } else if (answersWithoutShowing()) {
        call.result = call.defaultResult;
        // An unattended run (no screen) can still tell what it would have shown.
        if (qEnvironmentVariableIsSet("VUK_MSGBOX_LOG"))
            std::fprintf(stderr, "%s\n", Msg.toUtf8().constData());
    } else {
        // Shown to a user: nothing to record; an unattended run still tells what it shows.
        if (qEnvironmentVariableIsSet("VUK_MSGBOX_LOG")) {
            std::fprintf(stderr, "%s\n", Msg.toUtf8().constData());
            std::fflush(stderr);
        }
        QDialog* dlg = ShowQzMessageDialog(DefaultButton, Msg, DlgType, ButtonSet, Caption);
        const int result = dlg->exec();
        delete dlg;
        return result;
    }
    log.calls.push_back(call);
    return call.result;
}
