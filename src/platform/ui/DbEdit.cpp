#include "platform/ui/DbEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <QVariant>

#include "platform/fb/Error.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

namespace ui {
namespace {
bool numeric(const ds::Field* f)
{
    return f && isNumeric(*f);
}

bool isDate(const ds::Field* f)
{
    return f && (f->type() == fb::FieldType::Date || f->type() == fb::FieldType::Timestamp);
}

// The binding's property holding the box text that was refused and told, with the user action it was
// told in: one message per action, however many checks of that action meet the same text.
constexpr const char* kRefused = "ui_refusedText";
constexpr const char* kRefusedAction = "ui_refusedAction";

// Counts the user's actions: a key pressed, a mouse button pressed, a click taking the focus (the focus
// moves before the press itself is delivered). One event passed on from a box to its parents is one
// action, and dismissing a message box is no action of the form's.
class UserActions : public QObject {
public:
    static quint64 current()
    {
        static UserActions* actions = [] {
            auto* a = new UserActions;
            if (qApp) {
                a->setParent(qApp);
                qApp->installEventFilter(a);
            }
            return a;
        }();
        return actions->serial_;
    }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::FocusOut) {
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) ++serial_;
            return false;
        }
        if (t != QEvent::KeyPress && t != QEvent::MouseButtonPress && t != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!w || qobject_cast<QMessageBox*>(w->window()) ||
            w->window()->property(kMessageWindowProperty).toBool())
            return false;
        // Every key press is announced before it is delivered, also one a form's key preview then takes
        // before this filter sees the press (a filter installed later runs first)
        if (t == QEvent::ShortcutOverride) {
            ++serial_;
            return false;
        }
        const quint64 stamp = static_cast<QInputEvent*>(e)->timestamp();
        const bool passedOn = t == lastType_ && last_ && w != last_ && w->isAncestorOf(last_) &&
                              (e == lastEvent_ || (stamp != 0 && stamp == lastStamp_));
        if (!passedOn) ++serial_;
        last_ = w;
        lastEvent_ = e;
        lastType_ = t;
        lastStamp_ = stamp;
        return false;
    }

private:
    quint64 serial_ = 1;
    QPointer<QWidget> last_;
    const QEvent* lastEvent_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    quint64 lastStamp_ = 0;
};

std::function<void(const QString&)>& presenter()
{
    static std::function<void(const QString&)> p;
    return p;
}
}  // namespace

void setInputErrorPresenter(std::function<void(const QString&)> p)
{
    presenter() = std::move(p);
}

void presentInputError(const QString& message)
{
    if (presenter()) presenter()(message);
}

namespace {
// Eats one click in a window: its press where it is still being delivered, its release and a double
// click, then steps aside.
class ClickEater : public QObject {
public:
    explicit ClickEater(QWidget* window) : window_(window)
    {
        setParent(qApp);
        qApp->installEventFilter(this);
        QTimer::singleShot(1000, this, &ClickEater::done);
    }
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseButtonDblClick)
            return false;
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!window_ || !w || w->window() != window_) return false;
        // a release already let go of while a message was up is not waited for
        if (t == QEvent::MouseButtonRelease || QGuiApplication::mouseButtons() == Qt::NoButton) done();
        return true;
    }

private:
    void done()
    {
        // at once: a click that follows before the deletion is a new one
        qApp->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> window_;
};
}  // namespace

void swallowClick(QWidget* box)
{
    if (box && qApp) new ClickEater(box->window());
}

bool leavesWithinWindow(const QWidget* box, Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    const QWidget* now = QApplication::focusWidget();
    return box->isVisible() && now && now != box && now->window() == box->window();
}

FieldBinding::FieldBinding(QWidget* box, ds::Dataset& dataset, const QString& fieldName)
    : QObject(box), box_(box), ds_(&dataset), fieldName_(fieldName)
{
    setObjectName(QStringLiteral("ui_fieldbinding"));
    UserActions::current();  // watching the user's actions from the first one
    ds_->addObserver(this);
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        if (numeric(field()))
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (field() && field()->size() > 0)
            e->setMaxLength(field()->size());
        connect(e, &QLineEdit::textEdited, this, &FieldBinding::userChanged);
        // Return in the box; leaving it is watched by the filter, which also sees unacceptable text
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (commit()) refresh();
        });
        e->installEventFilter(this);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        connect(c, &QComboBox::currentIndexChanged, this, &FieldBinding::userChanged);
    } else if (auto* k = qobject_cast<QCheckBox*>(box)) {
        connect(k, &QCheckBox::toggled, this, &FieldBinding::userChanged);
    }
    refresh();
}

FieldBinding::~FieldBinding()
{
    if (ds_) ds_->removeObserver(this);
}

ds::Field* FieldBinding::field() const
{
    return ds_ ? ds_->findField(fieldName_) : nullptr;
}

void FieldBinding::dataChanged(ds::Dataset& d, int row, const ds::Field* f)
{
    if (row >= 0 && row != d.recNo() - 1) return;
    const ds::Field* own = field();
    // a looked-up name follows its key
    const bool key = f && own && own->kind() == ds::FieldKind::Lookup &&
                     own->lookupKeyFields().contains(f->name(), Qt::CaseInsensitive);
    // a calculated one (an account's name) is worked out again whenever the row changes
    const bool calculated = f && own && own != f && own->kind() == ds::FieldKind::Calculated;
    if (f == nullptr || f == own || key || calculated) refresh();
}

void FieldBinding::report(const QString& message)
{
    // a message box taking the focus must not make the box report itself again
    if (reporting_) return;
    reporting_ = true;
    if (onError)
        onError(message);
    else
        presentInputError(message);
    reporting_ = false;
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_ || reporting_) return false;
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && !FieldChecks::covers(box_)) return !commit();
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // a box with field checks is left through them
        if (leavesWithinWindow(box_, reason) && !FieldChecks::covers(box_)) {
            if (commit()) {
                refresh();
            } else {
                if (reason == Qt::MouseFocusReason) swallowClick(box_);
                box_->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    return false;
}

void FieldBinding::refresh()
{
    if (updating_ || !box_) return;
    updating_ = true;
    ds::Field* f = field();
    const bool active = ds_ && ds_->isActive() && f && !ds_->isEmpty();
    const fb::Value v = active ? f->value() : fb::Value();
    if (auto* e = qobject_cast<QLineEdit*>(box_)) {
        const QString text = active ? formatValue(*f, v) : QString();
        if (e->text() != text) {
            e->setText(text);
            // a name the user only reads, longer than its box, from its start
            if (e->isReadOnly() || !e->isEnabled()) e->setCursorPosition(0);
        }
        dirty_ = false;
        setProperty(kRefused, QVariant());
    } else if (auto* c = qobject_cast<QComboBox*>(box_)) {
        int i = v.isNull() ? -1 : c->findData(QVariant(f->asString()));
        if (i < 0 && !v.isNull()) i = c->findText(f->asString());
        c->setCurrentIndex(i);
    } else if (auto* k = qobject_cast<QCheckBox*>(box_)) {
        if (!active || v.isNull())
            k->setChecked(false);
        else if (f->type() == fb::FieldType::String)
            k->setChecked(f->asString() == checkedText);
        else
            k->setChecked(f->asBool());
    }
    // Only what the binding itself disabled is enabled again: a form may have disabled the box.
    const bool usable = ds_ && ds_->isActive() && f;
    if (!usable && box_->isEnabled()) {
        box_->setEnabled(false);
        disabledByBinding_ = true;
    } else if (usable && disabledByBinding_) {
        box_->setEnabled(true);
        disabledByBinding_ = false;
    }
    updating_ = false;
}

fb::Value FieldBinding::boxValue(bool& ok) const
{
    ok = true;
    ds::Field* f = field();
    if (auto* e = qobject_cast<QLineEdit*>(box_)) {
        const QString text = e->text();
        if (text.trimmed().isEmpty()) return {};
        if (e->validator() && !e->hasAcceptableInput()) {
            ok = false;
            return {};
        }
        if (numeric(f)) {
            const auto d = parseNumber(text);
            if (!d) {
                ok = false;
                return {};
            }
            return fb::Value(*d);
        }
        if (isDate(f)) {
            const std::optional<QDate> date = parseTypedDate(text);
            ok = date.has_value();
            return ok ? fb::Value(*date) : fb::Value();
        }
        return fb::Value(text);
    }
    if (auto* c = qobject_cast<QComboBox*>(box_)) {
        if (c->currentIndex() < 0) return {};
        const QVariant data = c->currentData();
        return fb::Value(data.isValid() ? data.toString() : c->currentText());
    }
    if (auto* k = qobject_cast<QCheckBox*>(box_)) {
        if (f && f->type() == fb::FieldType::String)
            return fb::Value(k->isChecked() ? checkedText : uncheckedText);
        return fb::Value(k->isChecked() ? 1 : 0);
    }
    return {};
}

void FieldBinding::userChanged()
{
    if (updating_ || !ds_ || !ds_->isActive()) return;
    setProperty(kRefused, QVariant());
    auto* e = qobject_cast<QLineEdit*>(box_);
    const ds::Field* f = field();
    if (e && (numeric(f) || isDate(f) || (f && f->onValidate))) {
        // written when the box is left or a save asks for it: partial numbers are not numbers yet, and
        // a field's rule judges the whole text, not each keystroke
        dirty_ = true;
        if (!ds_->isEditing()) {
            updating_ = true;
            try {
                ds_->edit();
            } catch (const fb::Abort&) {
            } catch (const std::exception& ex) {
                updating_ = false;
                report(QString::fromUtf8(ex.what()));
                refresh();
                return;
            }
            updating_ = false;
        }
        return;
    }
    bool ok = true;
    const fb::Value v = boxValue(ok);
    if (!ok) {
        // text its validator does not take yet: refused when the box is left
        dirty_ = true;
        return;
    }
    dirty_ = false;
    if (!write(v)) refresh();
}

bool FieldBinding::write(const fb::Value& v)
{
    ds::Field* f = field();
    if (!f || !ds_->isActive()) return false;
    updating_ = true;
    bool ok = false;
    try {
        if (!ds_->isEditing()) ds_->edit();
        if (!(f->value() == f->convert(v))) f->setValue(v);
        ok = true;
    } catch (const fb::Abort&) {
    } catch (const ds::FieldError& e) {
        updating_ = false;
        report(e.message());
        updating_ = true;
    } catch (const std::exception& e) {
        updating_ = false;
        report(QString::fromUtf8(e.what()));
        updating_ = true;
    }
    updating_ = false;
    return ok;
}

bool FieldBinding::commit(bool quiet)
{
    if (!dirty_ || !box_ || !ds_) return true;
    // One action, one message: Enter and the form's exit check that follows it meet the same refused
    // text; the next click or key is a new attempt and is told again.
    const auto* line = qobject_cast<QLineEdit*>(box_);
    const QString held = line ? line->text() : QString();
    const quint64 action = UserActions::current();
    if (const QVariant told = property(kRefused);
        told.isValid() && told.toString() == held && property(kRefusedAction).toULongLong() == action)
        return false;
    setProperty(kRefused, QVariant());
    bool ok = true;
    const fb::Value v = boxValue(ok);
    if (!ok && quiet) return false;
    if (!ok) {
        ds::Field* f = field();
        if (isDate(f))
            report(kInvalidDateMessage);
        else
            report(invalidValueMessage(qobject_cast<QLineEdit*>(box_)->text(), f ? f->label() : fieldName_));
        setProperty(kRefused, held);
        setProperty(kRefusedAction, action);
        return false;
    }
    if (!write(v)) {
        setProperty(kRefused, held);
        setProperty(kRefusedAction, action);
        return false;
    }
    dirty_ = false;
    return true;
}

FieldBinding* bindField(QLineEdit* box, ds::Dataset& dataset, const QString& fieldName)
{
    return new FieldBinding(box, dataset, fieldName);
}
FieldBinding* bindField(QComboBox* box, ds::Dataset& dataset, const QString& fieldName)
{
    return new FieldBinding(box, dataset, fieldName);
}
FieldBinding* bindField(QCheckBox* box, ds::Dataset& dataset, const QString& fieldName)
{
    return new FieldBinding(box, dataset, fieldName);
}
FieldBinding* bindField(DateBox* box, ds::Dataset& dataset, const QString& fieldName)
{
    return new FieldBinding(box, dataset, fieldName);
}

namespace {
QString groupedAmount(const QString& typed, int cursor, int* newCursor)
{
    QString sign, whole, fraction;
    bool comma = false;
    int digitsBefore = 0;  // digits (and the comma) left of the cursor
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        const bool counted = c.isDigit() || (c == u',' && !comma);
        if (counted && i < cursor) ++digitsBefore;
        if (c == u'-' && sign.isEmpty() && whole.isEmpty() && !comma)
            sign = c, digitsBefore += i < cursor ? 1 : 0;
        else if (c == u',' && !comma)
            comma = true;
        else if (c.isDigit())
            (comma ? fraction : whole) += c;
    }
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += u'.';
        grouped += whole[i];
    }
    const QString out = sign + grouped + (comma ? QStringLiteral(",") + fraction : QString());
    int pos = 0;
    for (int seen = 0; pos < out.size() && seen < digitsBefore; ++pos)
        if (out[pos] != u'.') ++seen;
    *newCursor = pos;
    return out;
}
}  // namespace

void showText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

void groupDigitsWhileTyped(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& typed) {
        // only figures are regrouped: any other text is left for the box's own check to refuse
        for (const QChar c : typed)
            if (!c.isDigit() && c != u'.' && c != u',' && c != u'-' && c != u' ') return;
        int cursor = 0;
        const QString out = groupedAmount(typed, box->cursorPosition(), &cursor);
        if (out == typed) return;
        box->setText(out);
        box->setCursorPosition(cursor);
    });
}

FieldBinding* bindingOf(QWidget* w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* b =
                w->findChild<FieldBinding*>(QStringLiteral("ui_fieldbinding"), Qt::FindDirectChildrenOnly))
            return b;
    return nullptr;
}

bool commitEditor(QWidget* w, bool quiet)
{
    FieldBinding* b = bindingOf(w);
    return b ? b->commit(quiet) : true;
}

void labelBoundFields(QWidget* container)
{
    for (QLabel* l : container->findChildren<QLabel*>()) {
        FieldBinding* b = l->buddy() ? bindingOf(l->buddy()) : nullptr;
        ds::Field* f = b ? b->field() : nullptr;
        if (!f || f->label() != f->name() || l->text().isEmpty()) continue;
        QString text = l->text();
        text.remove(u'&');
        f->setLabel(text);
    }
}

}  // namespace ui
