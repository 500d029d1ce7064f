/*
 * Gives Qt's own dialogs Vietnamese texts through one more translator on the application. A lookup
 * asks the compiled catalogue first, which tells texts apart by context, and then a table keyed by
 * the English source. Both are loaded in the constructor and not changed afterwards.
 */
#include "platform/ui/QtTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace ui {

namespace {

struct Text {
    // Must equal Qt's source text to the letter, mnemonic and punctuation included: "&Save" and
    // "Save" are separate entries.
    const char* source;
    const char* vietnamese;
};

// Keyed by the English source alone: each of these means the same wherever Qt uses it.
constexpr Text kTexts[] = {
    // file and folder choosers
    {"Look in:", "Tìm trong:"},
    {"File &name:", "&Tên tệp:"},
    {"Files of type:", "Loại tệp:"},
    {"Directory:", "Thư mục:"},
    {"Directories", "Thư mục"},
    {"&Choose", "&Chọn"},
    {"&Open", "&Mở"},
    {"&Save", "&Lưu"},
    {"Open", "Mở"},
    {"Save As", "Lưu thành"},
    {"Find Directory", "Chọn thư mục"},
    {"Back", "Lùi lại"},
    {"Forward", "Tiến tới"},
    {"Go back", "Lùi lại"},
    {"Go forward", "Tiến tới"},
    {"Parent Directory", "Thư mục cha"},
    {"Go to the parent directory", "Lên thư mục cha"},
    {"Create New Folder", "Tạo thư mục mới"},
    {"Create a New Folder", "Tạo thư mục mới"},
    {"New Folder", "Thư mục mới"},
    {"&New Folder", "Thư mục &mới"},
    {"List View", "Danh sách"},
    {"Detail View", "Chi tiết"},
    {"Change to list view mode", "Xem dạng danh sách"},
    {"Change to detail view mode", "Xem dạng chi tiết"},
    {"Sidebar", "Thanh bên"},
    {"Files", "Tệp"},
    {"Recent Places", "Nơi vừa mở"},
    {"&Rename", "Đổi &tên"},
    {"&Delete", "&Xóa"},
    {"Show &hidden files", "Hiện tệp &ẩn"},
    {"Are you sure you want to delete '%1'?", "Có chắc chắn xóa '%1' không?"},
    {"Could not delete directory.", "Không xóa được thư mục."},
    {"All Files (*)", "Mọi tệp (*)"},
    {"Name", "Tên"},
    {"Size", "Kích thước"},
    {"Type", "Loại"},
    {"Kind", "Loại"},
    {"Date Modified", "Ngày sửa"},
    {"Folder", "Thư mục"},
    {"File Folder", "Thư mục"},
    {"Computer", "Máy tính"},
    {"My Computer", "Máy tính"},
    {"Drive", "Ổ đĩa"},
    {"Unknown", "Không rõ"},
    // a text box's right-click menu
    {"&Undo", "&Hoàn tác"},
    {"&Redo", "&Làm lại"},
    {"Cu&t", "&Cắt"},
    {"&Copy", "&Sao chép"},
    {"&Paste", "&Dán"},
    {"Delete", "Xóa"},
    {"Select All", "Chọn tất cả"},
    {"&Select All", "Chọn &tất cả"},
    // standard buttons
    {"OK", "Chấp nhận"},
    {"Cancel", "Hủy bỏ"},
    {"Close", "Đóng"},
    {"Apply", "Áp dụng"},
    {"Save", "Lưu"},
    {"Discard", "Bỏ đi"},
    {"&Yes", "&Có"},
    {"&No", "&Không"},
    {"Yes to &All", "Đồng ý tất cả"},
    {"N&o to All", "Bỏ qua tất cả"},
    {"Abort", "Hủy bỏ"},
    {"Retry", "Thử lại"},
    {"Ignore", "Bỏ qua"},
    {"Reset", "Đặt lại"},
    {"Restore Defaults", "Mặc định"},
    {"Help", "Trợ giúp"},
};

class QtTextsTranslator final : public QTranslator {
public:
    explicit QtTextsTranslator(QObject* parent) : QTranslator(parent)
    {
        // A source listed twice would keep its later translation, because inserting into a QHash
        // replaces the value.
        for (const Text& t : kTexts)
            texts_.insert(QString::fromUtf8(t.source), QString::fromUtf8(t.vietnamese));
        (void)catalogue_.load(QStringLiteral(":/translations/QtTexts_vi.qm"));
    }
    // The base class judges by data loaded into itself, and here that goes into catalogue_, so
    // without this override the translator would report itself empty despite a full table.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override
    {
        // the dialogs' texts by their context first: "Page" or "Color" mean one thing there
        const QString own = catalogue_.translate(context, source, disambiguation, n);
        if (!own.isEmpty()) return own;
        // An unknown source yields a null string, which lets Qt ask its other translators and at
        // last show the English text. Context, disambiguation and plural count play no part in the
        // table.
        return source ? texts_.value(QString::fromUtf8(source)) : QString();
    }

private:
    QHash<QString, QString> texts_;
    QTranslator catalogue_;  // QtTexts_vi.ts, built by lrelease
};

}  // namespace

void installQtTexts(QCoreApplication& app)
{
    // The translator is a direct child of the application, so a repeated call finds it and
    // installs nothing more.
    if (app.findChild<QtTextsTranslator*>(QString(), Qt::FindDirectChildrenOnly)) return;
    // installTranslator takes no ownership; the parent deletes the object.
    QCoreApplication::installTranslator(new QtTextsTranslator(&app));
}

}  // namespace ui
