#pragma once
// TDBQZNavigator: the record navigator bar of catalog forms, entry forms and the lookup dialog. 22
// buttons act on one dataset; each runs the bar's own action (first, append, post, delete ...) unless
// the host form assigned that button's event. Buttons that leave the current record first ask
// whether to save it (CheckEdit). Host forms press buttons from code through GetButtons and map their
// function keys to buttons.
//
// Saving (the post button, a Yes to "Có ghi lại không") writes the bar's dataset and the detail
// datasets of its form (setDetailSources, the lines under a header) as one ds::saveCached into the
// transaction they write into (or SaveTransaction); a failure is shown once (vuk::runSave), nothing is
// written and the typing stays. The question covers the details too, and a detail query whose master
// is about to move with lines not yet saved asks it as well: Yes saves, No drops the changes, Cancel
// stays on the record.
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Dataset.h"

class QLabel;
namespace fb {
class Transaction;
}

enum TQZNavigateBtn {
    nbPhuCap,
    nbGiamTru,
    nbTNKhac,
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbCopyRecord,
    nbInsert,
    nbNewItem,
    nbEdit,
    nbDelete,
    nbPost,
    nbCancel,
    nbRefresh,
    nbList,
    nbSearch,
    nbPrintPreview,
    nbPrint,
    nbClose,
    nbSetBookmark,
    nbGotoBookMark
};
constexpr int kQZNavButtonCount = 22;

// A set of buttons.
class TButtonSet {
public:
    constexpr TButtonSet() = default;
    constexpr TButtonSet(std::initializer_list<TQZNavigateBtn> list)
    {
        for (TQZNavigateBtn b : list) bits_ |= 1u << b;
    }
    constexpr bool has(TQZNavigateBtn b) const { return bits_ & (1u << b); }
    bool operator==(const TButtonSet&) const = default;

private:
    unsigned bits_ = 0;
};

enum TNavigatorOrientation { noHorizontal, noVertical };
enum TGlyphSize { gsSmall, gsLarge, gsCustom };

class TDBQZNavigator;

class TQZNavButton : public QPushButton {
    Q_OBJECT
public:
    TQZNavButton(TDBQZNavigator* owner, TQZNavigateBtn index);
    TQZNavigateBtn Index;

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class TDBQZNavigator : public QWidget, private ds::DatasetObserver {
    Q_OBJECT
public:
    using ENavClick = std::function<void(TDBQZNavigator&, TQZNavigateBtn)>;
    using NotifyEvent = std::function<void(TDBQZNavigator&)>;

    explicit TDBQZNavigator(QWidget* parent = nullptr);
    ~TDBQZNavigator() override;

    // --- settings ---
    void setDataSource(ds::Dataset* dataset);
    ds::Dataset* DataSource() const { return ds_; }
    void setFocusControl(QWidget* w) { focusControl_ = w; }
    QWidget* FocusControl() const { return focusControl_; }
    void setVisibleButtons(TButtonSet set);
    TButtonSet VisibleButtons() const { return visible_; }
    void setDeleteDisabled(bool on);
    void setInsertDisabled(bool on);
    void setPostDisabled(bool on);
    bool DeleteDisabled() const { return deleteDisabled_; }
    bool InsertDisabled() const { return insertDisabled_; }
    bool PostDisabled() const { return postDisabled_; }
    void setHints(const QStringList& hints);
    void setCaptions(const QStringList& captions);
    void setShowCaption(bool on);
    void setOrientation(TNavigatorOrientation o) { orientation_ = o; }
    TNavigatorOrientation Orientation() const { return orientation_; }
    bool ConfirmDelete = true;
    TGlyphSize GlyphSize = gsSmall;
    QString Version() const { return QStringLiteral("1.0.0.0"); }
    // How long the notice "Đã thực hiện xong" stays after a save (500 ms; tests make it shorter).
    int NoticeMs = 500;

    // --- events ---
    ENavClick BeforeAction, AfterAction, OnClick;
    NotifyEvent OnBtnPhuCap, OnBtnGiamTru, OnBtnTNKhac, OnBtnFirst, OnBtnPrior, OnBtnNext, OnBtnLast,
        OnBtnCopyRecord, OnBtnInsert, OnBtnNewItem, OnBtnEdit, OnBtnDelete, OnBtnPost, OnBtnCancel,
        OnBtnRefresh, OnBtnList, OnBtnSearch, OnBtnPrintPreview, OnBtnPrint, OnBtnClose, OnBtnSetBookmark,
        OnBtnGotoBookmark;
    NotifyEvent OnDataCancel;
    // Asked before nbInsert and nbCopyRecord add a row; false stops the button silently (the guard has
    // said why). The base forms use it to keep rows out of a working year that was never created.
    std::function<bool(TDBQZNavigator&)> BeforeAdd;

    // --- public ---
    TQZNavButton* GetButtons(TQZNavigateBtn index) const { return buttons_[index]; }
    int getcheckedit() const { return checkEdit_; }
    ds::Bookmark BookMark() const { return bookmark_; }
    // 0 nothing unsaved, 2 cancel chosen (also when the chosen save failed), 6 saved, 7 not saved.
    int CheckEdit();
    // What a click of the button does. A failed built-in save or delete is shown, not thrown.
    virtual void BtnClick(TQZNavigateBtn index);
    // Datasets saved with the bar's dataset, after it (not owned; cleared when one is destroyed).
    void setDetailSources(const std::vector<ds::Dataset*>& details);
    const std::vector<ds::Dataset*>& DetailSources() const { return details_; }
    // The transaction saves go into; nullptr: the one the bar's dataset writes into.
    fb::Transaction* SaveTransaction = nullptr;
    // The built-in save; false when it failed (the failure was shown).
    bool Save();
    // Whether the bar's dataset or a detail holds something not saved.
    bool hasUnsaved() const;
    void SetComponentStyle() {}
    // The notice's text while it is shown, else empty.
    QString noticeText() const;

    static QString defaultCaption(TQZNavigateBtn b);
    static QString defaultHint(TQZNavigateBtn b);

protected:
    void resizeEvent(QResizeEvent* e) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TQZNavButton;
    void activeChanged(ds::Dataset&) override { ActiveChanged(); }
    void layoutChanged(ds::Dataset&) override { DataChanged(); }
    void stateChanged(ds::Dataset&) override { EditingChanged(); }
    void cursorMoved(ds::Dataset&) override { DataChanged(); }
    void dataChanged(ds::Dataset&, int, const ds::Field*) override { DataChanged(); }
    void rowInserted(ds::Dataset&, int) override { DataChanged(); }
    void rowRemoved(ds::Dataset&, int) override { DataChanged(); }
    void datasetDestroyed(ds::Dataset&) override;

    void DataChanged();
    void EditingChanged();
    void ActiveChanged();
    bool linkActive() const;
    bool canModify() const;
    void applyCaptions();
    void applyHints();
    void layoutButtons();
    QSize buttonSize() const;
    void clicked(TQZNavigateBtn index);
    void runAction(TQZNavigateBtn index);
    void Delete();
    std::vector<ds::Dataset*> saveList() const;
    void showNotice(const QString& text);
    void hideNotice();
    NotifyEvent& eventOf(TQZNavigateBtn index);

    ds::Dataset* ds_ = nullptr;
    QPointer<QWidget> focusControl_;
    TButtonSet visible_;
    std::array<TQZNavButton*, kQZNavButtonCount> buttons_{};
    QStringList hints_, captions_;
    bool showCaption_ = true;
    bool deleteDisabled_ = false, insertDisabled_ = false, postDisabled_ = false;
    TNavigatorOrientation orientation_ = noHorizontal;
    TQZNavigateBtn focused_ = nbFirst;
    int minWidth_ = 28, minHeight_ = 24;
    ds::Bookmark bookmark_ = 0;
    int checkEdit_ = 0;
    QPointer<QWidget> notice_;
    std::vector<ds::Dataset*> details_;
    std::vector<std::weak_ptr<void>> detailLife_;
};

// A saved row takes its place in the list's order: a query's rows are read again (the database orders
// them) with the cursor kept on the same row. Left alone while a row is edited or changes wait in the
// cache; a failed read is shown.
void reorderSaved(ds::Dataset& dataset);
