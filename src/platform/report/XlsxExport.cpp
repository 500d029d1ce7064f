#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/report/Export.h"

namespace rpt {

namespace {

constexpr double kGrid = 0.5;  // mm: edges closer than this share a column or a row

long snap(double mm)
{
    return std::lround(mm / kGrid);
}

bool isCell(const PreparedItem& it)
{
    return it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText;
}

// Items that make a cell: texts, and empty boxes that draw a frame or a fill.
bool shows(const PreparedReport& r, const PreparedItem& it)
{
    if (!isCell(it)) return false;
    if (!it.text.isEmpty()) return true;
    if (it.look < 0) return false;
    const Appearance& a = r.look(it.look).look;
    return a.frame.any() || a.fill.isValid();
}

// Our number pattern (",0;(,0)", "%2.2n", "#,##0.00") in the spreadsheet's own notation.
QString numberSection(const QString& section)
{
    QString out, digits;
    bool quoted = false, grouping = false, inInt = true;
    auto flushDigits = [&] {
        if (digits.isEmpty()) return;
        if (inInt && grouping) {
            out += digits.contains(u'0')
                       ? QStringLiteral("#,##") + QString(std::max<qsizetype>(1, digits.count(u'0')), u'0')
                       : QStringLiteral("#,###");
        } else {
            out += digits;
        }
        digits.clear();
    };
    for (QChar c : section)
        if (c == u',' && !quoted) grouping = true;
    for (QChar c : section) {
        if (c == u'"' || c == u'\'') {
            flushDigits();
            quoted = !quoted;
            out += u'"';
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == u',') continue;
        if (c == u'0' || c == u'#') {
            digits += c;
            continue;
        }
        flushDigits();
        if (c == u'.') inInt = false;
        out += c;
    }
    flushDigits();
    return out;
}

QString excelFormat(const QString& pattern, const Value& v)
{
    const bool date = v.type() == Value::Date || v.type() == Value::DateTime;
    if (date) {
        QString f = pattern.isEmpty() || pattern.contains(u'%')
                        ? QString(v.type() == Value::Date ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm")
                        : pattern;
        f.replace(QLatin1String("nn"), QLatin1String("mm"));  // minutes
        return f;
    }
    if (pattern.isEmpty()) return v.number().isInteger() ? QStringLiteral("0") : QStringLiteral("General");
    if (pattern.contains(u'%')) {
        const int pct = pattern.indexOf(u'%');
        const QChar conv = pattern.back().toLower();
        const int dot = pattern.indexOf(u'.', pct);
        const int prec =
            dot >= 0 ? pattern.mid(dot + 1, pattern.size() - dot - 2).toInt() : (conv == u'd' ? 0 : 2);
        const QString frac = prec > 0 ? u'.' + QString(prec, u'0') : QString();
        if (conv == u'n' || conv == u'm') return QStringLiteral("#,##0") + frac;
        if (conv == u'f' || conv == u'd') return u'0' + frac;
        return QStringLiteral("General");
    }
    QStringList sections;
    for (const QString& s : pattern.split(u';')) sections << numberSection(s);
    return sections.join(u';');
}

uint8_t borderStyle(const FrameLine& l)
{
    switch (l.style) {
        case LineStyle::Dash:
            return LXW_BORDER_DASHED;
        case LineStyle::Dot:
            return LXW_BORDER_DOTTED;
        case LineStyle::DashDot:
            return LXW_BORDER_DASH_DOT;
        case LineStyle::DashDotDot:
            return LXW_BORDER_DASH_DOT_DOT;
        case LineStyle::Double:
            return LXW_BORDER_DOUBLE;
        case LineStyle::Solid:
            break;
    }
    return l.width > 2 ? LXW_BORDER_THICK : l.width > 1.2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
}

lxw_color_t rgb(const QColor& c)
{
    return static_cast<lxw_color_t>(c.rgb() & 0xFFFFFF);
}

// The merged ranges, kept out of the library: it holds one allocation per merge until the file
// is closed (the list follows the sheet's rows) and counts them in 16 bits. They go to a
// temporary file as the sheet's own elements and are put in place once the library has written
// the workbook, so the memory stays the same however many pages.
class MergeList {
public:
    bool add(lxw_row_t firstRow, lxw_col_t firstCol, lxw_row_t lastRow, lxw_col_t lastCol)
    {
        char range[LXW_MAX_CELL_RANGE_LENGTH];
        lxw_rowcol_to_range(range, firstRow, firstCol, lastRow, lastCol);
        buffer_ += "<mergeCell ref=\"";
        buffer_ += range;
        buffer_ += "\"/>";
        ++count_;
        return buffer_.size() < kFlushAt || flush();
    }
    bool flush()
    {
        if (buffer_.empty()) return true;
        if (!file_.isOpen() && !file_.open()) return false;
        const bool ok = file_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) ==
                        static_cast<qint64>(buffer_.size());
        buffer_.clear();
        return ok;
    }
    quint64 count() const { return count_; }
    QFile& file() { return file_; }

private:
    static constexpr size_t kFlushAt = 1 << 16;
    std::string buffer_;
    QTemporaryFile file_;
    quint64 count_ = 0;
};

// The sheet's entry with the merged ranges after its rows, where the sheet's schema puts them
// (nothing the library writes comes between: no protection, no filter). The library's deflated
// rows are kept as they are: the entry is inflated once to find the last deflate block that
// starts before the end of the rows, and only the data from that block on is deflated again,
// with the ranges, continuing the same stream (its window and its bits). So the rows are not
// compressed twice.
class SheetSplice {
public:
    SheetSplice(zip_t* in, zip_uint64_t index, MergeList& merges) : in_(in), index_(index), merges_(merges) {}

    // Returns an empty string or the reason it failed.
    QString prepare()
    {
        if (!spliced_.open()) return spliced_.errorString();
        if (!scan()) return QStringLiteral("không đọc lại được trang tính của thư viện");
        if (!found_) return QStringLiteral("trang tính không có hàng nào để gộp ô");
        return deflateTail() ? QString()
                             : QStringLiteral("không nén được phần gộp ô: %1").arg(spliced_.errorString());
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* self = static_cast<SheetSplice*>(state);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                self->raw_ = zip_fopen_index(self->in_, self->index_, ZIP_FL_COMPRESSED);
                self->rawLeft_ = self->keep_;
                if (self->raw_ && self->spliced_.seek(0)) return 0;
                zip_error_set(&self->error_, ZIP_ER_READ, 0);
                return -1;
            case ZIP_SOURCE_READ:
                return self->read(static_cast<char*>(data), len);
            case ZIP_SOURCE_CLOSE:
                if (self->raw_) zip_fclose(self->raw_);
                self->raw_ = nullptr;
                return 0;
            case ZIP_SOURCE_STAT: {
                // Already deflated: libzip writes it as it comes, with this size and checksum.
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = self->size_;
                st->comp_size = self->keep_ + static_cast<zip_uint64_t>(self->spliced_.size());
                st->crc = static_cast<zip_uint32_t>(self->crc_);
                st->comp_method = ZIP_CM_DEFLATE;
                st->encryption_method = ZIP_EM_NONE;
                st->mtime = self->mtime;
                st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                            ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
                return sizeof(*st);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error_, data, len);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_READABLE;
            default:
                zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
    time_t mtime = 0;

private:
    static constexpr size_t kChunk = 1 << 16;

    // Inflates the library's entry: the running checksum, and at each block boundary before the
    // end of the rows, where the block starts (byte, bits of the byte already used), the checksum
    // and window there, and the data from there on.
    bool scan()
    {
        static constexpr char kEnd[] = "</sheetData>";
        static constexpr size_t kEndLength = sizeof kEnd - 1;
        zip_file_t* raw = zip_fopen_index(in_, index_, ZIP_FL_COMPRESSED);
        if (!raw) return false;
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            zip_fclose(raw);
            return false;
        }
        std::vector<unsigned char> input(kChunk), output(kChunk);
        std::vector<unsigned char> window(32768);
        uLong crc = crc32(0, nullptr, 0);
        zip_uint64_t out = 0;
        std::string seam;  // the last bytes before this output
        int ret = Z_OK;
        bool ok = true, atEnd = false;
        while (ok && ret != Z_STREAM_END) {
            if (z.avail_in == 0 && !atEnd) {
                // Past the last byte inflate may still have the end of the stream to report.
                const zip_int64_t n = zip_fread(raw, input.data(), input.size());
                if (n < 0) {
                    ok = false;
                    break;
                }
                atEnd = n == 0;
                z.next_in = input.data();
                z.avail_in = static_cast<uInt>(n);
            }
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            ret = inflate(&z, Z_BLOCK);
            const size_t produced = output.size() - z.avail_out;
            if ((ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) ||
                (atEnd && ret != Z_STREAM_END && produced == 0 && !(z.data_type & 128))) {
                ok = false;
                break;
            }
            crc = crc32(crc, output.data(), static_cast<uInt>(produced));
            const std::string_view chunk(reinterpret_cast<const char*>(output.data()), produced);
            if (!found_) {
                // The end of the rows may straddle two pieces of output, or a block boundary.
                const std::string across = seam + std::string(chunk.substr(0, kEndLength - 1));
                size_t end = std::string::npos;  // in chunk, just after the end of the rows
                if (const size_t at = across.find(kEnd); at != std::string::npos)
                    end = at + kEndLength - seam.size();
                else if (const size_t at = chunk.find(kEnd); at != std::string_view::npos)
                    end = at + kEndLength;
                if (end != std::string::npos) {
                    found_ = true;
                    rowsEnd_ = tail_.size() + end;
                }
                seam = chunk.size() >= kEndLength - 1
                           ? std::string(chunk.substr(chunk.size() - (kEndLength - 1)))
                           : across.substr(across.size() - std::min(across.size(), kEndLength - 1));
            }
            tail_.append(chunk);
            out += produced;
            if (!found_ && (z.data_type & 128) && !(z.data_type & 64)) {
                // A block ends here and another starts: the last such place before the end of
                // the rows is where the deflating starts again.
                const int unused = z.data_type & 7;
                keep_ = z.total_in - (unused ? 1 : 0);
                usedBits_ = unused ? 8 - unused : 0;
                lastByte_ = unused ? z.next_in[-1] : 0;
                crc_ = crc;
                size_ = out;
                uInt length = static_cast<uInt>(window.size());
                if (inflateGetDictionary(&z, window.data(), &length) != Z_OK) ok = false;
                window_.assign(reinterpret_cast<const char*>(window.data()), length);
                tail_.clear();
            }
        }
        inflateEnd(&z);
        zip_fclose(raw);
        return ok && ret == Z_STREAM_END;
    }

    // Deflates the data from the kept blocks on, with the ranges after the rows, into spliced_.
    bool deflateTail()
    {
        z_stream z{};
        if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        bool ok = (window_.empty() || deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(window_.data()),
                                                           static_cast<uInt>(window_.size())) == Z_OK) &&
                  (usedBits_ == 0 || deflatePrime(&z, usedBits_, lastByte_ & ((1 << usedBits_) - 1)) == Z_OK);
        std::vector<unsigned char> output(kChunk);
        auto feed = [&](const char* data, size_t length, int flush) {
            crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length));
            size_ += length;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            z.avail_in = static_cast<uInt>(length);
            do {
                z.next_out = output.data();
                z.avail_out = static_cast<uInt>(output.size());
                const int ret = deflate(&z, flush);
                if (ret == Z_STREAM_ERROR) return false;
                const auto n = static_cast<qint64>(output.size() - z.avail_out);
                if (spliced_.write(reinterpret_cast<const char*>(output.data()), n) != n) return false;
            } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
            return true;
        };
        const std::string open = "<mergeCells count=\"" + std::to_string(merges_.count()) + "\">";
        ok = ok && feed(tail_.data(), rowsEnd_, Z_NO_FLUSH) && feed(open.data(), open.size(), Z_NO_FLUSH) &&
             merges_.file().seek(0);
        char chunk[kChunk];
        for (qint64 n; ok && (n = merges_.file().read(chunk, sizeof chunk)) != 0;)
            ok = n > 0 && feed(chunk, static_cast<size_t>(n), Z_NO_FLUSH);
        static constexpr char kClose[] = "</mergeCells>";
        ok = ok && feed(kClose, sizeof kClose - 1, Z_NO_FLUSH) &&
             feed(tail_.data() + rowsEnd_, tail_.size() - rowsEnd_, Z_FINISH);
        deflateEnd(&z);
        tail_.clear();
        tail_.shrink_to_fit();
        return ok;
    }

    zip_int64_t read(char* out, zip_uint64_t len)
    {
        if (rawLeft_ > 0) {
            const zip_int64_t n = zip_fread(raw_, out, std::min<zip_uint64_t>(len, rawLeft_));
            if (n <= 0) {
                zip_error_set(&error_, ZIP_ER_READ, 0);
                return -1;
            }
            rawLeft_ -= static_cast<zip_uint64_t>(n);
            return n;
        }
        const qint64 n = spliced_.read(out, static_cast<qint64>(len));
        if (n < 0) zip_error_set(&error_, ZIP_ER_READ, 0);
        return n;
    }

    zip_t* in_;
    zip_uint64_t index_;
    MergeList& merges_;
    zip_error_t error_{};
    QTemporaryFile spliced_;  // deflated from the restart on
    bool found_ = false;
    zip_uint64_t keep_ = 0;  // bytes of the library's entry kept as they are
    int usedBits_ = 0;       // bits of the next byte that still belong to the kept blocks
    int lastByte_ = 0;
    uLong crc_ = 0;          // of the data up to the restart, then of the whole entry
    zip_uint64_t size_ = 0;  // likewise
    std::string window_, tail_;
    size_t rowsEnd_ = 0;  // in tail_, just after the end of the rows
    zip_file_t* raw_ = nullptr;
    zip_uint64_t rawLeft_ = 0;
};

// Puts the merged ranges into the sheet of the workbook at `path`: the sheet's entry is replaced
// by the spliced one, the other entries are copied as they are. Returns the reason of a failure.
QString insertMerges(const QByteArray& path, MergeList& merges)
{
    if (merges.count() == 0) return {};
    if (!merges.flush()) return merges.file().errorString();
    static constexpr char kSheet[] = "xl/worksheets/sheet1.xml";
    int err = 0;
    zip_t* in = zip_open(path.constData(), ZIP_RDONLY, &err);
    if (!in) return QStringLiteral("không mở lại được bảng tính (%1)").arg(err);
    zip_t* out = zip_open(path.constData(), 0, &err);
    if (!out) {
        zip_close(in);
        return QStringLiteral("không mở lại được bảng tính (%1)").arg(err);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    const zip_int64_t index = zip_name_locate(in, kSheet, 0);
    if (index < 0 || zip_stat_index(in, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        st.comp_method != ZIP_CM_DEFLATE) {
        zip_discard(out);
        zip_close(in);
        return QStringLiteral("bảng tính không có trang tính");
    }
    SheetSplice sheet(in, static_cast<zip_uint64_t>(index), merges);
    sheet.mtime = st.valid & ZIP_STAT_MTIME ? st.mtime : 0;
    QString why = sheet.prepare();
    zip_source_t* source = why.isEmpty() ? zip_source_function(out, &SheetSplice::callback, &sheet) : nullptr;
    if (why.isEmpty() &&
        (!source || zip_file_replace(out, static_cast<zip_uint64_t>(index), source, 0) < 0)) {
        if (source) zip_source_free(source);
        why = QString::fromUtf8(zip_strerror(out));
    }
    if (!why.isEmpty()) {
        zip_discard(out);
    } else if (zip_close(out) < 0) {
        why = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
    }
    zip_close(in);
    return why;
}

struct Cell {
    int row, col, lastRow, lastCol;
    const PreparedItem* item;
    QString text;
    const Value* value = nullptr;
    lxw_format* format = nullptr;
};

class XlsxWriter {
public:
    XlsxWriter(const PreparedReport& r, lxw_workbook* wb, const ExportProgress& progress)
        : r_(r), wb_(wb), progress_(progress)
    {
    }
    bool stopped = false;
    MergeList merges;

    lxw_error run(const QString& sheetName)
    {
        QString name = sheetName.left(31);
        for (QChar& c : name)
            if (QStringLiteral(":\\/?*[]").contains(c)) c = u'_';
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.toUtf8().constData());
        if (!ws) return LXW_ERROR_MEMORY_MALLOC_FAILED;
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
        if (r_.pageCount() > 0) {
            const QSizeF size = r_.pageSize(0);
            if (size.width() > size.height()) worksheet_set_landscape(ws);
            const double shortSide = std::min(size.width(), size.height());
            worksheet_set_paper(ws, shortSide > 250 ? 8 : shortSide < 160 ? 11 : 9);  // A3, A5, A4
            worksheet_set_margins(ws, 0.2, 0.2, 0.2, 0.2);
        }
        // Columns: every left and right edge of every cell on every page.
        edges_ = cellEdges(0, r_.pageCount(), true);
        for (size_t i = 0; i + 1 < edges_.size(); ++i) {
            const double mm = (edges_[i + 1] - edges_[i]) * kGrid;
            if (lxw_error e =
                    worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                                static_cast<uint32_t>(std::lround(mm * 96 / 25.4)), nullptr))
                return e;
        }
        std::vector<lxw_row_t> breaks;
        lxw_row_t base = 0;
        for (int p = 0; p < r_.pageCount(); ++p) {
            if (progress_ && !progress_(p, r_.pageCount())) {
                stopped = true;
                return LXW_NO_ERROR;
            }
            // the pages of one run are one table; a new template page starts on a new sheet page
            if (p > 0 && breaks.size() < 1023 && !r_.page(p)->continues) breaks.push_back(base);
            lxw_row_t rows = 0;
            if (lxw_error e = page(ws, p, base, &rows)) return e;
            base += rows;
            if (base >= LXW_ROW_MAX - 1) break;
        }
        breaks.push_back(0);
        if (breaks.size() > 1) worksheet_set_h_pagebreaks(ws, breaks.data());
        return LXW_NO_ERROR;
    }

private:
    // Sorted distinct edges (left and right, or top and bottom) of the cells of pages [from, to),
    // made distinct page by page: a page brings few new edges, and the list stays that small
    // however many pages.
    std::vector<long> cellEdges(int from, int to, bool horizontal) const
    {
        std::vector<long> all, page;
        for (int p = from; p < to; ++p) {
            page.clear();
            const PageRef pg = r_.page(p);
            for (const PreparedItem& it : pg->items)
                if (writes(*pg, it)) {
                    page.push_back(snap(horizontal ? it.rect.left() : it.rect.top()));
                    page.push_back(snap(horizontal ? it.rect.right() : it.rect.bottom()));
                }
            std::sort(page.begin(), page.end());
            page.erase(std::unique(page.begin(), page.end()), page.end());
            if (std::includes(all.begin(), all.end(), page.begin(), page.end())) continue;
            const auto middle = static_cast<std::ptrdiff_t>(all.size());
            all.insert(all.end(), page.begin(), page.end());
            std::inplace_merge(all.begin(), all.begin() + middle, all.end());
            all.erase(std::unique(all.begin(), all.end()), all.end());
        }
        return all;
    }

    // A sheet has no pages: the pages of a longer report go out as one table, without what paging
    // adds to them (the headers once, no page footers, no "Trang 1/2").
    bool writes(const PreparedPage& pg, const PreparedItem& it) const
    {
        return shows(r_, it) && (r_.pageCount() < 2 || !pg.addedByPaging(it));
    }

    int colOf(double mm) const
    {
        return static_cast<int>(std::lower_bound(edges_.begin(), edges_.end(), snap(mm)) - edges_.begin());
    }

    lxw_error page(lxw_worksheet* ws, int p, lxw_row_t base, lxw_row_t* rowsUsed)
    {
        const std::vector<long> rowEdges = cellEdges(p, p + 1, false);
        if (rowEdges.size() < 2) return LXW_NO_ERROR;
        auto rowOf = [&](double mm) {
            return static_cast<int>(std::lower_bound(rowEdges.begin(), rowEdges.end(), snap(mm)) -
                                    rowEdges.begin());
        };
        const int nRows = static_cast<int>(rowEdges.size()) - 1;
        const int nCols = std::max(1, static_cast<int>(edges_.size()) - 1);
        std::vector<int> owner(static_cast<size_t>(nRows) * nCols, -1);
        std::vector<Cell> cells;
        const PageRef pg = r_.page(p);  // the cells point into it
        for (const PreparedItem& it : pg->items) {
            if (!writes(*pg, it)) continue;
            Cell c{rowOf(it.rect.top()),
                   colOf(it.rect.left()),
                   rowOf(it.rect.bottom()) - 1,
                   colOf(it.rect.right()) - 1,
                   &it,
                   it.kind == PreparedItem::RichText ? QTextDocumentFragment::fromHtml(it.text).toPlainText()
                                                     : it.text};
            c.lastRow = std::max(c.row, std::min(c.lastRow, nRows - 1));
            c.lastCol = std::max(c.col, std::min(c.lastCol, nCols - 1));
            if (c.row >= nRows || c.col >= nCols) continue;
            // A cell already taken (texts overlapping on the page): the text joins its owner.
            bool free = true;
            for (int rr = c.row; rr <= c.lastRow && free; ++rr)
                for (int cc = c.col; cc <= c.lastCol && free; ++cc) free = owner[rr * nCols + cc] < 0;
            if (!free) {
                const int o = owner[c.row * nCols + c.col];
                if (o >= 0) {
                    if (!c.text.isEmpty()) {
                        cells[o].text += (cells[o].text.isEmpty() ? QString() : QStringLiteral(" ")) + c.text;
                        cells[o].item = cells[o].item->text.isEmpty() ? c.item : cells[o].item;
                    }
                    continue;
                }
                c.lastRow = c.row;
                c.lastCol = c.col;
            }
            for (int rr = c.row; rr <= c.lastRow; ++rr)
                for (int cc = c.col; cc <= c.lastCol; ++cc)
                    owner[rr * nCols + cc] = static_cast<int>(cells.size());
            cells.push_back(std::move(c));
        }
        for (Cell& c : cells) prepare(c);
        // The sheet is written in constant memory, so rows go out strictly in order: each row's
        // height, then every cell covering it (a merge's other cells as formatted blanks, so that
        // its borders show). A merge joins the list on its last row.
        for (int i = 0; i < nRows; ++i) {
            const lxw_row_t row = base + i;
            const double mm = (rowEdges[i + 1] - rowEdges[i]) * kGrid;
            if (lxw_error e = worksheet_set_row(ws, row, mm * 72 / 25.4, nullptr)) return e;
            for (int cc = 0; cc < nCols; ++cc) {
                const int o = owner[i * nCols + cc];
                if (o < 0) continue;
                const Cell& c = cells[o];
                if (cc != c.col) continue;
                if (c.lastRow == i && (c.lastRow > c.row || c.lastCol > c.col) &&
                    !merges.add(base + c.row, static_cast<lxw_col_t>(c.col), row,
                                static_cast<lxw_col_t>(c.lastCol)))
                    return LXW_ERROR_CREATING_TMPFILE;
                if (i == c.row) {
                    if (lxw_error e = write(ws, row, c)) return e;
                } else {
                    if (lxw_error e = worksheet_write_blank(ws, row, static_cast<lxw_col_t>(c.col), c.format))
                        return e;
                }
                for (int k = c.col + 1; k <= c.lastCol; ++k)
                    if (lxw_error e = worksheet_write_blank(ws, row, static_cast<lxw_col_t>(k), c.format))
                        return e;
            }
        }
        *rowsUsed = static_cast<lxw_row_t>(nRows);
        return LXW_NO_ERROR;
    }

    // The cell's value (when its text is the item's own number or date) and its format.
    void prepare(Cell& c)
    {
        const PreparedItem& it = *c.item;
        c.value = c.text == it.text ? r_.valueOf(it) : nullptr;
        // The number format depends on the memo's pattern and the kind of value alone: looked up
        // once per kind rather than parsed again for every cell.
        const Value* v = c.value;
        const auto key = std::make_tuple(it.look, v ? it.source : -1, v ? int(v->type()) : -1,
                                         v && v->isNumber() && v->number().isInteger());
        auto found = byKind_.find(key);
        if (found == byKind_.end()) {
            const QString numFmt = v ? excelFormat(r_.source(it.source).format, *v) : QString();
            found = byKind_.emplace(key, format(it.look, numFmt)).first;
        }
        c.format = found->second;
    }

    lxw_error write(lxw_worksheet* ws, lxw_row_t row, const Cell& c)
    {
        const Value* v = c.value;
        lxw_format* f = c.format;
        const auto col = static_cast<lxw_col_t>(c.col);
        if (v && v->isNumber()) return worksheet_write_number(ws, row, col, v->number().toDouble(), f);
        if (v) {
            const QDateTime dt = v->dateTime();
            lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                           dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            return worksheet_write_datetime(ws, row, col, &d, f);
        }
        if (c.text.isEmpty()) return worksheet_write_blank(ws, row, col, f);
        return writeString(ws, row, col, c.text.toUtf8(), f);
    }

    // Constant memory writes strings inline in the sheet; the texts go to the shared table as
    // they would otherwise (a header repeated on every page is stored once), placed in the row's
    // cell the library keeps. Past a bound of distinct texts the rest go inline, so the table
    // cannot grow with the report.
    lxw_error writeString(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QByteArray& s, lxw_format* f)
    {
        constexpr uint32_t kSharedTexts = 100000;
        constexpr qsizetype kMaxBytes = 32767;  // longer: the library measures it in characters
        if (s.size() > kMaxBytes || ws->sst->unique_count >= kSharedTexts || !ws->optimize)
            return worksheet_write_string(ws, row, col, s.constData(), f);
        if (lxw_error e = worksheet_write_number(ws, row, col, 0, f)) return e;
        lxw_cell* cell = ws->array[col];
        sst_element* shared = lxw_get_sst_index(ws->sst, s.constData(), LXW_FALSE);
        if (!cell || !shared) return LXW_ERROR_MEMORY_MALLOC_FAILED;
        cell->type = STRING_CELL;
        cell->u.string_id = static_cast<int32_t>(shared->index);
        cell->sst_string = shared->string;
        return LXW_NO_ERROR;
    }

    lxw_format* format(int look, const QString& numFmt)
    {
        const QString key = QString::number(look) + u'|' + numFmt;
        auto it = formats_.find(key);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (look >= 0) {
            const ItemLook& L = r_.look(look);
            const Appearance& a = L.look;
            format_set_font_name(f, a.fontFamily.toUtf8().constData());
            format_set_font_size(f, a.fontSize > 0 ? a.fontSize : 10);
            if (a.bold) format_set_bold(f);
            if (a.italic) format_set_italic(f);
            if (a.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (a.textColor.isValid() && a.textColor != Qt::black) format_set_font_color(f, rgb(a.textColor));
            if (a.fill.isValid()) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, rgb(a.fill));
            }
            format_set_align(f, a.halign == HAlign::Center    ? LXW_ALIGN_CENTER
                                : a.halign == HAlign::Right   ? LXW_ALIGN_RIGHT
                                : a.halign == HAlign::Justify ? LXW_ALIGN_JUSTIFY
                                                              : LXW_ALIGN_LEFT);
            format_set_align(f, a.valign == VAlign::Center   ? LXW_ALIGN_VERTICAL_CENTER
                                : a.valign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                             : LXW_ALIGN_VERTICAL_TOP);
            if (L.wordWrap) format_set_text_wrap(f);
            const Frame& fr = a.frame;
            if (fr.left.visible) {
                format_set_left(f, borderStyle(fr.left));
                format_set_left_color(f, rgb(fr.left.color));
            }
            if (fr.right.visible) {
                format_set_right(f, borderStyle(fr.right));
                format_set_right_color(f, rgb(fr.right.color));
            }
            if (fr.top.visible) {
                format_set_top(f, borderStyle(fr.top));
                format_set_top_color(f, rgb(fr.top.color));
            }
            if (fr.bottom.visible) {
                format_set_bottom(f, borderStyle(fr.bottom));
                format_set_bottom_color(f, rgb(fr.bottom.color));
            }
        }
        if (!numFmt.isEmpty()) format_set_num_format(f, numFmt.toUtf8().constData());
        formats_.emplace(key, f);
        return f;
    }

    const PreparedReport& r_;
    lxw_workbook* wb_;
    const ExportProgress& progress_;
    std::vector<long> edges_;
    std::map<QString, lxw_format*> formats_;
    std::map<std::tuple<int, int, int, bool>, lxw_format*> byKind_;
};

}  // namespace

QString spreadsheetNumberFormat(const QString& pattern, const Value& v)
{
    return excelFormat(pattern, v);
}

bool exportXlsx(const PreparedReport& report, const QString& path, QString* error, const QString& sheetName,
                const ExportProgress& progress)
{
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Không ghi được tệp %1: %2").arg(path, why);
        return false;
    };
    // Written beside the target and renamed over it at the end: a failed export leaves the
    // previous file as it was.
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!tmp.open()) return fail(tmp.errorString());
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    tmp.close();
    // Constant memory: each row is written out once the next begins, so memory stays the same
    // however long the report (texts still go to the shared table, see writeString).
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &options);
    if (!wb) return fail(QStringLiteral("không tạo được bảng tính"));
    XlsxWriter w(report, wb, progress);
    lxw_error e = LXW_NO_ERROR;
    QString unread;
    try {
        e = w.run(sheetName);
    } catch (const PageFileError& x) {
        unread = QString::fromUtf8(x.what());
    }
    const lxw_error closed = workbook_close(wb);
    if (w.stopped || !unread.isEmpty()) {
        if (error) *error = unread.isEmpty() ? QStringLiteral("Đã dừng") : unread;
        return false;  // the temporary file goes with tmp
    }
    if (e != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(e)));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
    if (const QString why = insertMerges(tmpName, w.merges); !why.isEmpty()) return fail(why);
    if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    tmp.setAutoRemove(false);
    return true;
}

}  // namespace rpt
