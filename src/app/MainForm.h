#pragma once
// TMainForm: the program's main window, the one window that lives for the whole run.
//
// It carries the menu (two menu bars, one per layout, and one tool bar), the navigation panel on the
// left with large buttons for the most used commands, the picture panel over the rest and the status
// bar. Its menu items are the units of the rights system: every item is found by its ID (its position
// in MenuItems.h) or object name, and can be enabled or disabled. An item bound to a shared action is
// that action, so its state reaches the tool-bar and navigation buttons of the same command.
#include <QMainWindow>
#include <array>
#include <functional>

#include "app/MenuItems.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolBox;

namespace vuk::app {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // loaiDv: the unit kind (the data module's M_LOAI_DV); it chooses the menu layout.
    explicit TMainForm(int loaiDv = 2, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- Title
    static QString initialTitle();  // "KẾ TOÁN HCSN VUK 9.0"
    // The title for the unit kind, organisation name (M_TEN_CQ2) and working year: the initial title
    // for the kind 1, else "KẾ TOÁN NGÀNH LOMAVE. " + the name in upper case + ". NĂM " + the year.
    static QString buildTitle(int loaiDv, const QString& tenCq2, int nam);
    void updateTitle(const QString& tenCq2, int nam);

    // --- Layouts
    // Kind 1: layout A (BAr1) is the main menu and the picture panel is hidden; otherwise layout B
    // (Bar2) with the picture panel.
    void setUnitKind(int loaiDv);
    int unitKind() const { return loaiDv_; }
    MenuLayout menuLayout() const { return menuLayoutFor(loaiDv_); }
    QMenuBar* menuBarOf(MenuLayout layout) const;
    QMenuBar* mainMenuBar() const { return menuBarOf(menuLayout()); }
    // Visits the main menu's items depth first on three levels: the bar's sub-menus (level 1, parent
    // -1), their entries (level 2), and the entries of level-2 sub-menus (level 3).
    void forEachMainMenuItem(const std::function<void(int id, int parentId, int level)>& visit) const;

    // --- Items (id 0 .. kMenuItemCount-1)
    QAction* item(int id) const;  // a sub-menu's item is its menu action
    QAction* itemByName(QAnyStringView name) const;
    int itemId(QAnyStringView name) const { return menuItemId(name); }
    QString itemName(int id) const;
    int itemTag(int id) const;  // kTagNoLogin: usable without a login
    bool isItemEnabled(int id) const;
    void setItemEnabled(int id, bool enabled);
    QMenu* itemMenu(int id) const;      // the sub-menu the item opens, or nullptr
    QAction* itemAction(int id) const;  // the shared action bound to the item, or nullptr
    bool hasCommand(int id) const;      // false for sub-menus and items that do nothing
    // False for an item that would do nothing when clicked: no command, or its window is not built
    // yet. Such an item stays disabled whatever the rights say.
    bool canRun(int id) const;

    // --- Shared actions (actlst1 / actmgr1)
    QAction* sharedAction(QAnyStringView name) const;

    // --- Parts of the window
    QToolBar* toolBar() const { return dxBarManager1Bar2; }
    QToolBox* navBar() const { return AdvNavBar1; }
    QWidget* picturePanel() const { return lbPhanMem; }
    QLabel* hintPanel() const { return hintPanel_; }
    // The keyboard-state panel's texts, e.g. "CAPS NUM" (blank where a lock is off or unknown).
    QString keyboardStateText() const;

    // After a log-out only the items with Tag 999 stay usable.
    void DisableMenuForLogout();
    // Runs the login and applies the user's rights from UMENU; true when a user logged in. A
    // cancelled login ends the program (endOnCancel) or locks the menu.
    bool ApplyMenuRights(bool endOnCancel);
    // The rights of the user the data module has logged in, from UMENU.
    void ApplyUserRights();

protected:
    // First showing: title, working year of the data module's queries, and the login once the
    // window is up.
    void showEvent(QShowEvent* e) override;

public slots:
    // Menu commands, one per command; each opens its work window.
    void KetThuc();
    void htChonNamClick();
    void actTaoNamExecute();
    void htThamSoHtClick();
    void HtKiemtraCauTrucClick();
    void HtChepduLieuClick();
    void HtChepduLieuCDClick();
    void actSaoLuDuLieuExecute();
    void actSaoCDExecute();
    void HtPhucHoiDuLieuClick();
    void dxBarButton9Click();
    void dxBarButton10Click();
    void actNhanDuLieuExecute();
    void htBackupChuanClick();
    void htResChuanClick();
    void htNhanLuongClick();
    void htNhanTSCDClick();
    void htLogonClick();
    void htLogoutClick();
    void mnhtUSERMANClick();
    void dxBarButton3Click();
    void dxBarButton11Click();

    void slCapNhatChungTuChungClick();
    void act1Execute();
    void slNhapDtMucDUClick();
    void slNhapDtMucClick();
    void slNhapDtMucBSClick();
    void slNhapDtMucHuyClick();
    void slDtNhomMucDUClick();
    void slDtNhomMucClick();
    void slDtNhomMucBSClick();
    void slDtNhomMucHuyClick();
    void slNHAPDTLK0Click();
    void slNhapDTLK1Click();
    void slNhapDtLK2Click();
    void slNhapDtLK3Click();
    void Action1Execute();
    void Action2Execute();
    void Action3Execute();
    void slDk008DkClick();
    void slDk008XoaClick();
    void slChuyenTu2TcChuyenClick();
    void slBoChuyenTu2TcChuyenClick();
    void slChuyenGcChuyenClick();
    void slChuyenGcBoChuyenClick();
    void slDuTkClick();
    void slDuKpClick();
    void slDuTuClick();
    void slB03HClick();
    void mnKCCPClick();
    void mnKCCPXOAClick();
    void mnKCQUY1Click();
    void mnKCQUYXOAClick();
    void slKhoaCtKHoaClick();
    void slBoKhoaCtClick();
    void dxBarButton1Click();
    void dxBarButton2Click();
    void slChuyenDuNamSauClick();
    void mnSlBLuongClick();
    void mnSLVQPHUCAPClick();
    void mnSlBTLINHClick();
    void mnSlTINHLUONGClick();
    void mnSLLDTGClick();
    void mnSLTINHLDTGClick();
    void mnSLPBLUONGClick();
    void SlQLTSKhongDatClick();
    void SlQLTSDatClick();
    void slTsOtoClick();
    void sltsTANGKHACClick();
    void slQLTSChuyen2KTClick();

    void mhDMCTClick();
    void mhDmClick();
    void mhdmdtttClick();
    void mhDmdvcdClick();
    void mhkbnkpClick();
    void mhDmtkClick();
    void mhDmtteClick();
    void mhDmctgsClick();
    void mhdmnmucClick();
    void mhdmdk008Click();
    void mhdmdknnntClick();
    void mhdmkcClick();
    void mhDMKC2Click();
    void mhDMMAUBC2Click();
    void mhDmbtClick();

    void mnBBSOTHEClick();
    void mnBCCAP1Click();
    void mnBBSoKTTHClick();
    void mnBBKTVTClick();
    void mnBBCCDCClick();
    void mnBBLUONGClick();
    void mnBBBCTCClick();

    // Offers the automatic backup before the window closes; CanClose is always true afterwards.
    void FormCloseQuery(bool& CanClose);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool shown_ = false;
    void onLoginMessage();
    void createItems();
    void createMenuBars();
    void createToolBars();
    void createNavBar();
    void createStatusBar();
    void connectHandlers();
    void refreshKeyboardState();

    int loaiDv_ = 2;
    std::array<QAction*, kMenuItemCount> items_{};
    std::array<QMenu*, kMenuItemCount> menus_{};

    QMenuBar* Bar2 = nullptr;  // layout B, row 0
    QMenuBar* BAr1 = nullptr;  // layout A, row 1
    QToolBar* dxBarManager1Bar2 = nullptr;
    QToolBar* dxBarManager1Bar3 = nullptr;  // left-docked, never shown
    QToolBox* AdvNavBar1 = nullptr;
    QWidget* lbPhanMem = nullptr;
    QLabel* hintPanel_ = nullptr;
    // CAPS, NUM, SCRL; no insert/overwrite state: every box inserts what is typed
    std::array<QLabel*, 3> keyLabels_{};
};

}  // namespace vuk::app
