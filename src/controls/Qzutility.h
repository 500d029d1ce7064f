#pragma once
// Qzutility: the program's toolbox of free procedures, used by every subsystem.
//
//  - the amount of money in Vietnamese words, for printed vouchers and notices;
//  - the one message box of the program (Vietnamese buttons, caption "Chú ý" by convention) and the
//    one busy window shown during long work;
//  - text procedures on Unicode text (positions are 1-based, as the callers count them), TCVN3
//    conversion, the group-code generator;
//  - date, file and path procedures (POSIX paths: folders end with "/");
//  - a console runner that captures a tool's output, and a key-stroke sender;
//  - dataset procedures: generator values, copying rows between datasets, the blank-row test.
//
// Everything runs on the user-interface thread; nothing here keeps state apart from the busy
// window and the message box's test seam.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>
#include <deque>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/fb/Decimal.h"

class QDialog;
class QProcessEnvironment;
class QWidget;

namespace fb {
class Connection;
class Transaction;
}  // namespace fb
namespace ds {
class Dataset;
class Query;
}  // namespace ds

// ---------------------------------------------------------------------------------------------
// Message box
// ---------------------------------------------------------------------------------------------

// Buttons, numbered as the callers know them.
enum MsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

// A set of buttons: Yes 1, No 2, OK 4, Cancel 8, ... Help 1024. Written as a braced list:
// QzMessageBox(mbYes, msg, mtConfirmation, {mbYes, mbNo}, "Chú ý").
class MsgDlgButtons {
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> list)
    {
        for (MsgDlgBtn b : list) bits_ |= 1u << b;
    }
    constexpr bool has(MsgDlgBtn b) const { return bits_ & (1u << b); }
    constexpr unsigned bits() const { return bits_; }

private:
    unsigned bits_ = 0;
};

// Accepted for the callers' sake; the box looks the same for every kind.
enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Results of a modal dialog.
enum ModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14
};

// The caption of the program's messages.
inline const QString kCaution = QStringLiteral("Chú ý");

// Shows Msg in a modal dialog titled Caption with the buttons of ButtonSet (always in the order OK,
// Cancel, Yes, No, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help), DefaultButton being the
// default; returns the pressed button's ModalResult. Esc answers Cancel, else No, else OK, when present.
int QzMessageBox(MsgDlgBtn DefaultButton, const QString& Msg, MsgDlgType DlgType, MsgDlgButtons ButtonSet,
                 const QString& Caption);

// The question asked before a delete: Yes / No, with the safe "Không" as the default answer, so an
// Enter pressed once too often never deletes. True for Yes.
bool QzConfirmDelete(const QString& Msg = QStringLiteral("Có chắc chắn xóa không?"));

// One button of the box, as it is added.
struct QzMessageButton {
    QString caption;  // "&Quay ra", "Có", ...
    int result;       // ModalResult; mrNone for Help, which does not close the box
};

// The box's content: buttons in their fixed order, the default counted among those added, and the
// text as shown (padded on the right to 40 characters).
struct QzMessageLayout {
    std::vector<QzMessageButton> buttons;
    int defaultIndex = 0;
    QString text;
    QStringList captions() const;
};
QzMessageLayout QzMessageBoxLayout(MsgDlgBtn DefaultButton, const QString& Msg, MsgDlgButtons ButtonSet);

// The builder behind QzMessageBox. Returns the dialog without running it (the caller owns it and
// runs it with exec(); its result() is then the pressed button's ModalResult).
QDialog* ShowQzMessageDialog(MsgDlgBtn DefaultButton, const QString& Msg, MsgDlgType DlgType,
                             MsgDlgButtons ButtonSet, const QString& Caption);

// Test seam of the message box: no test ever blocks on it.
//
//   auto& log = QzMessageLog::instance();
//   log.clear();
//   log.answers.push_back(mrYes);     // the next box answers "Có" without showing anything
//   form.btXoaClick();
//   ASSERT_EQ(log.calls.size(), 1u);
//   EXPECT_EQ(log.calls[0].msg, "Bạn có muốn xóa không?");
//
// Every box that is not shown to a user is recorded in calls. While answers is not empty, the box takes its
// answer from the front of the queue. With an empty queue the box is shown, except on the "offscreen"
// platform (the tests' platform) or with the environment variable VUK_MSGBOX_AUTO=1, where it answers with
// its default button at once. With the environment variable VUK_MSGBOX_LOG set, every box answered so or
// shown also writes its text to stderr.
struct QzMessageCall {
    QString caption;
    QString msg;           // as the caller passed it
    QString text;          // as shown, padded
    QStringList buttons;   // captions in order
    int defaultIndex = 0;  // position of the default button in buttons
    int defaultResult = mrNone;
    MsgDlgType type = mtCustom;
    int result = mrNone;  // what the box answered
};

class QzMessageLog {
public:
    static QzMessageLog& instance();
    std::deque<int> answers;
    // When set, a box the answers do not cover is handed to it and takes its answer, so that a test can
    // check every box as it comes instead of having it take its default unseen.
    std::function<int(const QzMessageCall&)> onBox;
    std::vector<QzMessageCall> calls;
    void clear()
    {
        answers.clear();
        calls.clear();
    }
    // Texts of the recorded boxes, in order (handy in assertions).
    QStringList messages() const;
};

// ---------------------------------------------------------------------------------------------
// Busy window
// ---------------------------------------------------------------------------------------------

// Shows the borderless busy window with " " + Text + " " ("Đang thực hiện..." when Text is empty),
// sets the wait cursor and processes pending events. While the window is shown a second call keeps
// the first text; to change it call HideBusySplash first.
void ShowBusySplash(const QString& Text = QString());
// Frees the busy window, if any, and restores the cursor.
void HideBusySplash();
// The busy window's text, or an empty string when none is shown.
QString BusySplashText();
// The busy window, or nullptr.
QWidget* BusySplashWidget();

// ---------------------------------------------------------------------------------------------
// Amount in words
// ---------------------------------------------------------------------------------------------

// Whole numbers in words: 21 "hai mươi mốt", 105 "một trăm linh năm", 0 "không", -5 "âm năm";
// from 10^12 on read as amounts are ("năm nghìn tỷ").
QString NumberToWords(qint64 X);

// An amount of money in đồng in words: 1000 "Một nghìn đồng chẵn./.", 105 "Một trăm linh năm đồng./.".
// The amount is rounded to cents and its whole part spelled. Amounts beyond 999,999,999,999,999,999
// (either sign) give "Số quá lớn".
QString AmountToWords(const fb::Decimal& X);
QString AmountToWords(qint64 X);
// The same in US dollars and cents: 12.5 "Mười hai US.DOLLAR, năm mươi Cent./.".
QString AmountToWordsUSD(const fb::Decimal& X);
QString AmountToWordsUSD(qint64 X);

// Upper-cases the first character when it is an ASCII letter; the rest is kept.
QString CapitalizeFirst(const QString& Text);

// ---------------------------------------------------------------------------------------------
// Widgets and input
// ---------------------------------------------------------------------------------------------

// Sets Enabled on every direct child widget of Panel that is not a label and is not (by identity or
// by a non-empty object name) one of Keep.
void EnablePanelControls(QWidget* Panel, std::initializer_list<QWidget*> Keep, bool Enabled);

// Synthesises one key stroke for the focus widget: presses the modifiers of Shift in the order Ctrl,
// Shift, Alt, the key down and up, then releases Alt, Shift, Ctrl. The events are posted; they arrive
// when the event loop runs. Extended is accepted for the callers' sake and has no effect.
void SendKeyStroke(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier, bool Extended = false);

// Runs Program with Params (split into arguments at blanks, double quotes grouping; no shell runs) and hands
// its standard output and error, as text, to OnOutput in slices: every WaitMs milliseconds while it runs and
// once more after it ended. Env, when given, is the tool's environment (to hand it a password without putting
// it on the command line). Returns the exit code, -1 when the tool crashed; throws std::runtime_error with
// the system's message when the tool cannot be started.
int RunConsoleCaptured(const QString& Program, const QString& Params, int WaitMs,
                       const std::function<void(const QString&)>& OnOutput = {},
                       const QProcessEnvironment* Env = nullptr);
int RunConsoleCaptured(const QString& Program, const QStringList& Params, int WaitMs,
                       const std::function<void(const QString&)>& OnOutput = {},
                       const QProcessEnvironment* Env = nullptr);

// ---------------------------------------------------------------------------------------------
// Text procedures (positions 1-based)
// ---------------------------------------------------------------------------------------------

QString Iif(bool Cond, const QString& IfTrue, const QString& IfFalse);
QString Iif(bool Cond, const char* IfTrue, const char* IfFalse);
QVariant Iif(bool Cond, const QVariant& IfTrue, const QVariant& IfFalse);
template <class T>
requires std::is_arithmetic_v<T>
constexpr T Iif(bool Cond, T IfTrue, T IfFalse)
{
    return Cond ? IfTrue : IfFalse;
}

// Text preceded (followed) by copies of Ch up to Length; unchanged when already that long.
QString PadLeftChar(const QString& Text, int Length, QChar Ch);
QString PadRightChar(const QString& Text, int Length, QChar Ch);
// The first (last) N characters; the whole text when it has N characters or fewer.
QString LeftChars(const QString& Text, int N);
QString RightChars(const QString& Text, int N);
// Count characters from Position, clipped at the end; empty when Position is beyond the text or Count <= 0.
QString SubStr(const QString& Text, int Position, int Count);
// Without leading and trailing characters whose code is 32 or less.
QString TrimStr(const QString& Text);
// Text enclosed in Quote with every inner Quote doubled: QuoteWith("a'b", '\'') is "'a''b'".
QString QuoteWith(const QString& Text, QChar Quote);
// Same length and same characters, case-sensitive.
bool EqualStr(const QString& A, const QString& B);
// Position of Ch at or after Start; 0 when absent or when Start is 0 or beyond the text.
int CharPosFrom(const QString& Text, QChar Ch, int Start);
// Position of Sub at or after Start; 0 when absent, when Start is 0, when Sub is empty or longer than
// the rest of the text.
int PosAfter(const QString& Sub, const QString& Text, int Start);
bool ContainsText(const QString& Sub, const QString& Text, int Start);
// Every character upper-cased by the Unicode simple upper-case mapping ("đường" -> "ĐƯỜNG").
QString UpperCaseVN(const QString& Text);
// The 73 TCVN3 (VN3) code points, as read through Latin-1, replaced by their Unicode letters.
QString Tcvn3ToUnicode(const QString& Text);
// The next two-character group code: "09" -> "0A", "0Z" -> "10", "9Z" -> "A0" ... "ZZ".
QString NextCode2(const QString& Code);

// ---------------------------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------------------------

int YearOfDate(const QDate& D);
int MonthOfDate(const QDate& D);
int DayOfDate(const QDate& D);
bool IsYearLeap(int Year);
// Days of the month (29 for February of a leap year); 0 for a month outside 1..12.
int DaysOfMonth(int Year, int Month);
quint16 DaysOfMonth(quint16 Year, quint16 Month);
constexpr bool IntBetween(qint64 X, qint64 Lo, qint64 Hi)
{
    return Lo <= X && X <= Hi;
}

// ---------------------------------------------------------------------------------------------
// Files and paths
// ---------------------------------------------------------------------------------------------

// Folder of the program file, with the trailing "/".
QString ExePath();
// The part of FileName up to and including the last "/"; empty when there is none.
QString ExtractPath(const QString& FileName);
// The trimmed path with "/" appended unless it is empty or already ends with "/".
QString AddBackslash(const QString& Path);
// The system's temporary folder with the trailing "/".
QString TempFolderPath();
bool FolderExists(const QString& Path);
// Creates the folder and its missing parents; True when it exists afterwards. Never throws.
bool ForceFolder(const QString& Path);
// True when a new file "chk.tmp" can be created in the folder (it is removed at once). Never throws.
bool IsFolderWritable(const QString& Path);
// The real path of the file Name in Folder, its name compared without regard to case
// ("REPORTS/", "socai.fr3" -> ".../REPORTS/SoCai.fr3"); Name may hold subfolders, each matched the
// same way. Empty when there is no such file. An exact match is preferred.
QString FindFileCaseInsensitive(const QString& Folder, const QString& Name);
// Copies Source to Target through a temporary file in Target's folder that is renamed over Target
// only once complete, so a failure leaves an existing Target as it was. False with Error (the
// system's text, naming the file) when it failed.
bool CopyFileSafely(const QString& Source, const QString& Target, QString* Error = nullptr);
// Whether Target may be written: true when it does not exist yet or the user agreed to replace it
// ("... đã có. Có ghi đè không?").
bool ConfirmReplaceFile(const QString& Target);

// ---------------------------------------------------------------------------------------------
// Dataset procedures
// ---------------------------------------------------------------------------------------------

// The next value of the generator Name (an SQL identifier, checked) on Connection, in Transaction
// (nullptr: the connection's default one, or a short one of its own when that is not active).
// Database errors pass the connection's error hook and reach the caller.
qint64 GetGeneratorValue(const QString& Name, fb::Connection& Connection,
                         fb::Transaction* Transaction = nullptr);

// Exclusion lists name fields, each followed by ";" (the last one too): "CT_ID;ID;NAM;". Names
// compare without regard to case.

// Copies the current row of Source into the current row of Dest, putting Dest into Edit (or Insert
// when it is empty) and leaving it there. ByName: each field of Source into the Dest field of the same
// name; otherwise by position over the fields both have. Excluded and missing fields are skipped, and
// so are destination fields that are read only or a memory table's auto-increment field. Text is cut to the
// destination's width and trimmed; an empty text leaves the destination as it was; FromTcvn3 converts it with
// Tcvn3ToUnicode. Other values are copied as they are. A non-empty IdField (Dest must then be a ds::Query)
// receives a new key from generator G_ID on Dest's connection and transaction. False when Dest could not be
// put into Edit or Insert.
bool CopyRecordFields(ds::Dataset& Source, ds::Dataset& Dest, bool ByName, bool FromTcvn3,
                      const QString& ExcludeList, const QString& IdField);
// Appends every row of Source to Dest with CopyRecordFields; posts every 4,000th row and the last
// (the rows between are posted by the next append).
void CopyDataSetRows(ds::Dataset& Source, ds::Dataset& Dest, bool ByName, bool FromTcvn3,
                     const QString& ExcludeList, const QString& IdField);
// True when the current row holds no data outside the excluded fields: no text that is not blank,
// no number that is not 0 (other kinds of fields are not looked at).
bool IsRowBlank(const ds::Dataset& DataSet, const QString& ExcludeList);
// Closes Query, clears its parameter Name (every parameter when Name is empty) and reopens it when it
// was open.
void ClearQueryParam(ds::Query& Query, const QString& Name);
