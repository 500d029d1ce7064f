// Menu items whose window is not built yet. They stay disabled whatever the user's rights, and the
// README's "What it does not do" names each of them (tests/app checks it against this list).
// Whoever wires an item's window removes its line here and in the README.
#include "app/MenuItems.h"

namespace vuk::app {
namespace {

const char* const kNotBuilt[] = {
    "HtChepduLieu",           // 6
    "htchuyendulieuVUK",      // 14
    "slB03H",                 // 24
    "HtChepduLieuCD",         // 35
    "slDk008Xoa",             // 67
    "slDk008Dk",              // 68
    "slChuyenTu2TcChuyen",    // 70
    "slBoChuyenTu2TcChuyen",  // 71
    "slChuyenGcChuyen",       // 73
    "slChuyenGcBoChuyen",     // 74
    "slKhoaCtKHoa",           // 85
    "slBoKhoaCt",             // 86
    "slChuyenDuNamSau",       // 91
    "mnSlBTLINH",             // 94
    "mnSLLDTG",               // 96
    "mnSLPBLUONG",            // 98
    "mnSLVQPHUCAP",           // 103
    "mnKCCP",                 // 107
    "mnKCCPXOA",              // 109
    "mnKCQUY1",               // 111
    "mnKCQUYXOA",             // 112
    "dxBarButton1",           // 120
    "dxBarButton2",           // 121
    "mhDmdvcd",               // 128
    "mhDmtte",                // 132
    "mhDmctgs",               // 133
    "mhdmkc",                 // 144
    "mhDMKC2",                // 151
    "mnBBSOTHE",              // 155
    "mnBBSoKTTH",             // 156
    "mnBBKTVT",               // 157
    "mnBBCCDC",               // 158
    "mnBBLUONG",              // 159
    "mnBBBCTC",               // 160
    "mnBCCAP1",               // 162
};

}  // namespace

std::span<const char* const> notBuiltItems()
{
    return kNotBuilt;
}

}  // namespace vuk::app
