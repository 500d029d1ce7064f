/*
 * Runs one SQL statement through Firebird's object API: prepares it, packs parameter values into
 * an input message, executes, and unpacks output rows. The calls go prepare, set parameters,
 * execute, then fetch until it returns false, with values read after each successful fetch.
 * Everything tied to one prepared statement sits in Impl, and a row stays in its raw buffer until
 * a column is asked for. A statement joins the running transaction of its Transaction or else
 * opens a short one of its own, which close() commits and releaseExecution() rolls back.
 * Optionally a worker thread fetches rows ahead into a bounded queue.
 */
#include "platform/fb/Statement.h"

#include <ibase.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/fb/Connection.h"
#include "platform/fb/Fb_p.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Stop.h"
#include "platform/fb/Transaction.h"

namespace fb {

using detail::Status;

namespace {

// The most bytes a VARCHAR can hold; longer parameter text is refused in execute(), and widened
// fields are capped here.
constexpr unsigned kMaxVarchar = 32765;
constexpr unsigned kUtf8 = 4, kOctets = 1, kNone = 0;

// Turns Firebird's byte lengths into character counts: a UTF8 VARCHAR(20) is described as 80
// bytes, and 80 / 4 = 20.
unsigned bytesPerChar(unsigned charset)
{
    switch (charset) {
        case kUtf8:
            return 4;
        case 3:
            return 3;  // UNICODE_FSS
        default:
            return 1;
    }
}

// A field of a message: where it lives in the buffer and how it is stored there.
struct Field {
    unsigned type = 0;
    int scale = 0;  // Firebird's (<= 0)
    int subType = 0;
    unsigned charset = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    FieldType fieldType = FieldType::String;
};

FieldType fieldTypeOf(unsigned type, int scale, int subType)
{
    // NUMERIC and DECIMAL columns are stored as plain integers and told apart by sub type 1 or 2.
    // Testing the sub type as well as the scale makes a NUMERIC(4,0) a Decimal and not a SmallInt.
    const bool exact = scale != 0 || subType == 1 || subType == 2;
    switch (type) {
        case SQL_SHORT:
            return exact ? FieldType::Decimal : FieldType::SmallInt;
        case SQL_LONG:
            return exact ? FieldType::Decimal : FieldType::Integer;
        case SQL_INT64:
            return exact ? FieldType::Decimal : FieldType::BigInt;
        case SQL_FLOAT:
            return FieldType::Float;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldType::Double;
        case SQL_TYPE_DATE:
            return FieldType::Date;
        case SQL_TYPE_TIME:
            return FieldType::Time;
        case SQL_TIMESTAMP:
            return FieldType::Timestamp;
        case SQL_BLOB:
            return subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
        case SQL_BOOLEAN:
            return FieldType::Boolean;
        default:
            return FieldType::String;
    }
}

// The number of decimal digits the storage type can always hold, not the declared precision: a
// NUMERIC(5,2) stored as SQL_LONG reports 9.
int precisionOf(unsigned type)
{
    switch (type) {
        case SQL_SHORT:
            return 4;
        case SQL_LONG:
            return 9;
        case SQL_INT64:
            return 18;
        default:
            return 0;
    }
}

// Releases a metadata builder on every exit path.
struct BuilderRef {
    Firebird::IMetadataBuilder* b;
    ~BuilderRef() { b->release(); }
    Firebird::IMetadataBuilder* operator->() const { return b; }
};

// Owns one reference to a metadata object. The constructor and reset() take over the caller's
// reference without adding one, so whoever wants to keep its own must call addRef(). Copying is
// deleted because two owners of one reference would release it twice.
class MetaRef {
public:
    MetaRef() = default;
    explicit MetaRef(Firebird::IMessageMetadata* m) : m_(m) {}
    ~MetaRef() { reset(); }
    MetaRef(const MetaRef&) = delete;
    MetaRef& operator=(const MetaRef&) = delete;
    void reset(Firebird::IMessageMetadata* m = nullptr)
    {
        if (m_) m_->release();
        m_ = m;
    }
    Firebird::IMessageMetadata* get() const { return m_; }

private:
    Firebird::IMessageMetadata* m_ = nullptr;
};

// Reads the fields' layout from a built metadata.
std::vector<Field> layout(Firebird::IMessageMetadata* m, std::vector<Field> fields, unsigned& size)
{
    // Offsets can only be read from finished metadata: changing the type or length of one field
    // moves the ones behind it. Field i must stand for message column i, and size returns the
    // bytes a buffer for the whole message needs.
    Status st;
    for (unsigned i = 0; i < fields.size(); ++i) {
        fields[i].offset = m->getOffset(st.get(), i);
        fields[i].nullOffset = m->getNullOffset(st.get(), i);
        fields[i].length = m->getLength(st.get(), i);
        st.check();
    }
    size = m->getMessageLength(st.get());
    st.check();
    return fields;
}

template <typename T>
void put(std::vector<unsigned char>& buf, unsigned off, T v)
{
    // Copied bytewise because the buffer is plain bytes; this needs neither alignment nor a cast
    // to T*. T must be trivially copyable.
    std::memcpy(buf.data() + off, &v, sizeof v);
}

template <typename T>
T get(const std::vector<unsigned char>& buf, unsigned off)
{
    T v;
    std::memcpy(&v, buf.data() + off, sizeof v);
    return v;
}

ISC_DATE encodeDate(const QDate& d)
{
    // Firebird counts days from 17 November 1858, which is Julian day 2400001. So 1 January 2000,
    // Julian day 2451545, is stored as 51544.
    return static_cast<ISC_DATE>(d.toJulianDay() - 2400001);
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(static_cast<qint64>(d) + 2400001);
}

ISC_TIME encodeTime(const QTime& t)
{
    // Firebird counts in units of 0.1 ms: 00:00:01.500 is 1500 ms and is stored as 15000.
    // decodeTime() divides by 10 again and drops anything finer than a millisecond.
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

// Reads a whole blob into memory, segment by segment. The id only means something inside a
// transaction that can see the blob, so tra must still be open.
Value readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id, bool text)
{
    Status st;
    Firebird::IBlob* blob = att->openBlob(st.get(), tra, &id, 0, nullptr);
    st.check();
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned n = 0;
        const int r = blob->getSegment(st.get(), sizeof chunk, chunk, &n);
        // check() throws on failure, so the blob has to be released before it; after a successful
        // close() below the interface is already gone and must not be released again.
        if (st.failed()) blob->release();
        st.check();
        if (r == Firebird::IStatus::RESULT_NO_DATA) break;
        data.append(chunk, n);
    }
    blob->close(st.get());
    if (st.failed()) blob->release();
    st.check();
    return text ? Value(QString::fromUtf8(data)) : Value(data);
}

// Turns one field of a raw message into a Value. A nonzero null indicator gives an empty Value and
// the data bytes are not looked at. Only blobs use att and tra; the other types are read from the
// buffer alone.
Value decode(const Field& f, const std::vector<unsigned char>& buf, Firebird::IAttachment* att,
             Firebird::ITransaction* tra)
{
    if (get<short>(buf, f.nullOffset) != 0) return {};
    const unsigned o = f.offset;
    const auto exact = [&](std::int64_t raw) -> Value {
        // The stored integer is the number without its decimal point: 12345 with scale -2 becomes
        // Decimal(12345, 2), that is 123.45.
        if (f.fieldType == FieldType::Decimal) return Decimal(raw, -f.scale);
        return raw;
    };
    switch (f.type) {
        case SQL_TEXT: {
            const char* p = reinterpret_cast<const char*>(buf.data() + o);
            if (f.charset == kOctets) return QByteArray(p, f.length);
            // CHAR values arrive padded with blanks to their full length, so trailing blanks are
            // cut. OCTETS values returned above keep every byte, as a trailing 0x20 may be data.
            unsigned n = f.length;
            while (n > 0 && p[n - 1] == ' ') --n;
            return QString::fromUtf8(p, n);
        }
        case SQL_VARYING: {
            // A VARYING field is a two-byte length followed by the bytes, hence the + 2 for the
            // text.
            const unsigned n = static_cast<unsigned short>(get<short>(buf, o));
            const char* p = reinterpret_cast<const char*>(buf.data() + o + 2);
            if (f.charset == kOctets) return QByteArray(p, n);
            return QString::fromUtf8(p, n);
        }
        case SQL_SHORT:
            return exact(get<short>(buf, o));
        case SQL_LONG:
            return exact(get<ISC_LONG>(buf, o));
        case SQL_INT64:
            return exact(get<ISC_INT64>(buf, o));
        case SQL_FLOAT:
            return static_cast<double>(get<float>(buf, o));
        case SQL_DOUBLE:
            return get<double>(buf, o);
        case SQL_TYPE_DATE:
            return decodeDate(get<ISC_DATE>(buf, o));
        case SQL_TYPE_TIME:
            return decodeTime(get<ISC_TIME>(buf, o));
        case SQL_TIMESTAMP:
            // A timestamp is a four-byte date followed by a time, so the time lies at offset + 4.
            return QDateTime(decodeDate(get<ISC_DATE>(buf, o)), decodeTime(get<ISC_TIME>(buf, o + 4)));
        case SQL_BOOLEAN:
            return get<FB_BOOLEAN>(buf, o) != FB_FALSE;
        case SQL_BLOB:
            return readBlob(att, tra, get<ISC_QUAD>(buf, o), f.subType == 1);
        case SQL_NULL:
            return {};
        default:
            throw Error(QStringLiteral("Kiểu dữ liệu %1 không được hỗ trợ").arg(f.type));
    }
}

}  // namespace

// The rows a thread of their own fetches ahead of the reader: each row is the fetch buffer as the
// cursor filled it, handed over whole, so the reader decodes it as it would its own.
struct ReadAhead {
    // Must be joined before this struct is destroyed, since destroying a joinable std::thread ends
    // the program; endReadAhead() does so.
    std::thread worker;
    // Guards rows, spare, end, stop and failure. The fetch itself runs outside it, so the reader
    // can take rows meanwhile.
    std::mutex m;
    std::condition_variable arrived;  // a row, or the end, for the reader
    std::condition_variable taken;    // room for the worker
    std::deque<std::vector<unsigned char>> rows;
    std::vector<std::vector<unsigned char>> spare;  // buffers the reader gave back
    size_t capacity = 0;
    bool end = false;   // no more rows, or a failure
    bool stop = false;  // the reader has done with the cursor
    // Set together with end, under the lock; the reader looks at it only once rows is empty.
    std::exception_ptr failure;
};

struct Statement::Impl {
    std::unique_ptr<ReadAhead> ahead;
    // Owned, but Impl has no destructor that frees it: release() must run before an Impl is
    // replaced or dropped.
    Firebird::IStatement* stmt = nullptr;
    bool hasCursor = false;
    bool isProcedure = false;  // EXECUTE PROCEDURE (one output row, no cursor)
    bool isDdl = false;
    // Input: one field per '?', its parameter name, and the value already converted to its type.
    MetaRef inDescribed;  // as the engine describes the parameters
    MetaRef inMeta;       // as we send them
    // Here, in slotNames and in slotValues, index i is the i-th '?' of the statement, so a name
    // used twice has two entries.
    std::vector<Field> in;
    std::vector<QString> slotNames;
    std::vector<Value> slotValues;
    std::vector<unsigned char> inBuf;
    // Output.
    MetaRef outMeta;
    std::vector<Field> out;
    std::vector<unsigned char> outBuf;
    // The current row, decoded column by column when first asked for.
    mutable std::vector<Value> row;
    // One flag per column of row; where it is 0, row still holds a value from an earlier row or
    // nothing.
    mutable std::vector<char> decoded;
    bool hasRow = false;
    // A row from a statement without cursor was decoded in execute() and waits for the first
    // fetch() to make it current.
    bool singletonPending = false;
    // The running execution.
    Firebird::IResultSet* cursor = nullptr;
    // Borrowed: either the handle of the joined transaction or the same pointer as ownTra. It is
    // only ever cleared, not released, through this member.
    Firebird::ITransaction* execTra = nullptr;
    Firebird::ITransaction* ownTra = nullptr;  // the statement's own short transaction, if any
};

Statement::Statement(Connection& connection, Transaction* tr)
    : connection_(&connection), tr_(tr), d_(std::make_unique<Impl>())
{
    connection_->registerStatement(this);
}

Statement::Statement(Connection& connection, const QString& sql, Transaction* tr) : Statement(connection, tr)
{
    // If this throws, the delegated constructor has already finished, so the destructor still runs
    // and unregisters the statement.
    prepare(sql);
}

Statement::~Statement()
{
    release();
    if (connection_) connection_->unregisterStatement(this);
}

// Raises an error carrying the SQL text. Callers carry on without a return after it, so they
// depend on it not coming back.
void Statement::fail(const QString& message) const
{
    Error e(message);
    e.setContext(sql_);
    if (!connection_) throw e;
    connection_->raise(e);
}

bool Statement::isPrepared() const
{
    return d_->stmt != nullptr;
}

void Statement::release()
{
    // The cursor and the read-ahead thread belong to the running execution and must go before the
    // statement does.
    releaseExecution();
    Status st;
    if (d_->stmt) {
        d_->stmt->free(st.get());
        // A successful free() also gives up the interface; only after a failed one is the
        // reference still ours to release.
        if (st.failed()) d_->stmt->release();
        d_->stmt = nullptr;
    }
    d_->inMeta.reset();
    d_->inDescribed.reset();
    d_->outMeta.reset();
    d_->hasRow = d_->singletonPending = false;
}

void Statement::prepare(const QString& sql)
{
    if (!connection_) fail(QStringLiteral("Kết nối của câu lệnh không còn"));
    // Everything held by the old Impl has to be freed before make_unique below replaces it, which
    // also drops all parameter values set so far.
    release();
    sql_ = sql;
    paramNames_.clear();
    columns_.clear();
    rowsAffected_ = 0;
    d_ = std::make_unique<Impl>();
    const ParsedSql parsed = parseNamedParams(sql);
    try {
        Firebird::IAttachment* att = connection_->attachment();
        if (!att) throw Error(QStringLiteral("Chưa kết nối cơ sở dữ liệu"));
        Transaction* t = tr_ ? tr_ : &connection_->defaultTransaction();
        // When no transaction is running, the statement is prepared in the connection's metadata
        // transaction, so preparing alone does not start the user's.
        Firebird::ITransaction* tra = t->inTransaction() ? t->handle() : connection_->metaTransaction();
        const QByteArray text = parsed.sql.toUtf8();
        Status st;
        d_->stmt = att->prepare(st.get(), tra, static_cast<unsigned>(text.size()), text.constData(), 3,
                                Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        // Leaves nothing for release() in the catch block to free.
        if (st.failed()) d_->stmt = nullptr;
        st.check();
        d_->hasCursor = (d_->stmt->getFlags(st.get()) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
        st.check();
        // Firebird types DML with RETURNING as a procedure call too, so ask the text.
        d_->isProcedure = firstSqlWord(sql) == u"EXECUTE" && !d_->hasCursor;
        d_->isDdl = d_->stmt->getType(st.get()) == isc_info_sql_stmt_ddl;
        st.check();
        connection_->countPrepare();

        // Input: integers travel as BIGINT with the parameter's scale, text as UTF8 VARCHAR, floats as
        // DOUBLE; the engine converts and range-checks, so its own errors reach the caller.
        MetaRef im(d_->stmt->getInputMetadata(st.get()));
        st.check();
        const unsigned nin = im.get()->getCount(st.get());
        st.check();
        // A bare '?' stays in the text but adds no name: "A = ? AND B = :B" has 2 parameters and 1
        // name, and is refused. Past this check, in[i] and slotNames[i] are known to describe the
        // same parameter.
        if (nin != parsed.names.size())
            throw Error(
                QStringLiteral("Câu lệnh có %1 tham số nhưng chỉ đặt tên được %2 (dùng :TEN, không dùng ?)")
                    .arg(nin)
                    .arg(parsed.names.size()));
        d_->in.resize(nin);
        for (unsigned i = 0; i < nin; ++i) {
            Field& f = d_->in[i];
            f.type = im.get()->getType(st.get(), i);
            f.scale = im.get()->getScale(st.get(), i);
            f.subType = im.get()->getSubType(st.get(), i);
            f.charset = im.get()->getCharSet(st.get(), i) & 0xFF;
            f.length = im.get()->getLength(st.get(), i);
            st.check();
            f.fieldType = fieldTypeOf(f.type, f.scale, f.subType);
            switch (f.type) {
                case SQL_TEXT:
                case SQL_VARYING:
                    if (f.charset != kOctets && f.charset != kUtf8) {
                        // The described length is for the column's own charset, but UTF-8 may need
                        // four bytes per character: a single-byte VARCHAR(20) grows from 20 to 80
                        // bytes.
                        f.length = std::min(kMaxVarchar, f.length / bytesPerChar(f.charset) * 4);
                        f.charset = kUtf8;
                    }
                    // CHAR parameters are sent as VARYING too, so the text carries its own length
                    // and needs no padding.
                    f.type = SQL_VARYING;
                    break;
                case SQL_SHORT:
                case SQL_LONG:
                    // The scale stays as described, so a NUMERIC(4,2) parameter travels as a
                    // BIGINT of scale -2. fieldType was set above from the original type.
                    f.type = SQL_INT64;
                    break;
                case SQL_FLOAT:
                case SQL_D_FLOAT:
                    f.type = SQL_DOUBLE;
                    break;
                default:
                    break;
            }
        }
        // Both inDescribed and im will release this object, so the second holder needs the
        // reference added on the next line.
        d_->inDescribed.reset(im.get());
        im.get()->addRef();
        d_->slotNames = parsed.names;
        d_->slotValues.assign(nin, Value());
        // paramNames_ lists each name once, in order of first use: slots A, B, A give the names A,
        // B.
        for (const QString& n : parsed.names)
            if (std::find(paramNames_.begin(), paramNames_.end(), n) == paramNames_.end())
                paramNames_.push_back(n);

        // Output: text comes as UTF8, the rest as described.
        MetaRef om(d_->stmt->getOutputMetadata(st.get()));
        st.check();
        const unsigned nout = om.get()->getCount(st.get());
        st.check();
        d_->out.resize(nout);
        columns_.resize(nout);
        Firebird::IMetadataBuilder* ob = om.get()->getBuilder(st.get());
        st.check();
        BuilderRef b{ob};
        for (unsigned i = 0; i < nout; ++i) {
            Field& f = d_->out[i];
            ColumnInfo& c = columns_[i];
            Firebird::IMessageMetadata* m = om.get();
            f.type = m->getType(st.get(), i);
            f.scale = m->getScale(st.get(), i);
            f.subType = m->getSubType(st.get(), i);
            f.charset = m->getCharSet(st.get(), i) & 0xFF;
            f.length = m->getLength(st.get(), i);
            c.name = QString::fromUtf8(m->getAlias(st.get(), i));
            c.field = QString::fromUtf8(m->getField(st.get(), i));
            c.relation = QString::fromUtf8(m->getRelation(st.get(), i));
            c.nullable = m->isNullable(st.get(), i);
            st.check();
            f.fieldType = c.type = fieldTypeOf(f.type, f.scale, f.subType);
            // Firebird's scale is zero or negative; ColumnInfo gives the count of decimals, so -2
            // becomes 2.
            c.scale = -f.scale;
            c.precision = precisionOf(f.type);
            if (f.type == SQL_TEXT || f.type == SQL_VARYING) {
                c.length = static_cast<int>(f.length / bytesPerChar(f.charset));
                // Asks the engine to convert text to UTF8 and makes room for it. OCTETS is left as
                // raw bytes, and NONE has no known charset to convert from.
                if (f.charset != kOctets && f.charset != kUtf8 && f.charset != kNone) {
                    b->setCharSet(st.get(), i, kUtf8);
                    b->setLength(st.get(), i, std::min(kMaxVarchar, f.length / bytesPerChar(f.charset) * 4));
                    f.charset = kUtf8;
                }
            } else if (f.type == SQL_D_FLOAT) {
                // The low bit of a Firebird type code marks the field as nullable; without it the
                // field would be declared NOT NULL. Field.type keeps the even code that the
                // switches compare with.
                b->setType(st.get(), i, SQL_DOUBLE + 1);
                f.type = SQL_DOUBLE;
            }
            st.check();
        }
        d_->outMeta.reset(b->getMetadata(st.get()));
        st.check();
        unsigned size = 0;
        // Read again from the rebuilt metadata, because widened text and changed types have
        // shifted the offsets described at first.
        d_->out = layout(d_->outMeta.get(), d_->out, size);
        d_->outBuf.assign(size, 0);
    } catch (const Error& e) {
        // Freed before the error is raised, so a failed prepare leaves isPrepared() false.
        release();
        Error err = e;
        err.setContext(sql);
        connection_->raise(err);
    }
}

bool Statement::hasParam(const QString& name) const
{
    // Names are stored in upper case and without the colon, as parseNamedParams() returns them.
    const QString n = name.toUpper();
    return std::find(paramNames_.begin(), paramNames_.end(), n) != paramNames_.end();
}

void Statement::setParam(const QString& name, const Value& value)
{
    if (!isPrepared()) fail(QStringLiteral("Câu lệnh chưa được chuẩn bị"));
    const QString n = name.toUpper();
    bool found = false;
    // No break on a match: every slot with this name gets the value, each converted to the type of
    // its own place in the statement.
    for (size_t i = 0; i < d_->slotNames.size(); ++i) {
        if (d_->slotNames[i] != n) continue;
        found = true;
        assignSlot(i, value);
    }
    if (!found) fail(QStringLiteral("Không có tham số :%1").arg(n));
}

void Statement::setParam(int index, const Value& value)
{
    if (!isPrepared()) fail(QStringLiteral("Câu lệnh chưa được chuẩn bị"));
    // The index counts distinct names in order of first use, from 0, while the message counts from
    // 1. For slots A, B, A the valid indexes are 0 and 1.
    if (index < 0 || index >= static_cast<int>(paramNames_.size()))
        fail(QStringLiteral("Không có tham số thứ %1").arg(index + 1));
    // Each name once: the name's place is its slot.
    if (paramNames_.size() == d_->slotNames.size())
        assignSlot(static_cast<size_t>(index), value);
    else
        setParam(paramNames_[index], value);
}

// Converts the value to the slot's type right away, so a bad value is reported with its parameter
// name here and not at execute. Nothing is written to the message yet; execute() does that. A
// failed conversion ends in fail().
void Statement::assignSlot(size_t i, const Value& value)
{
    const Field& f = d_->in[i];
    Value& v = d_->slotValues[i];
    if (value.isNull()) {
        v = Value();
        return;
    }
    try {
        switch (f.type) {
            case SQL_VARYING:
                v = f.charset == kOctets ? Value(value.toBytes()) : Value(value.toString());
                break;
            case SQL_INT64:
                // Brings the number to the parameter's own scale, so that its mantissa is what
                // Firebird stores: 12.5 for a scale of -2 becomes 12.50, mantissa 1250.
                v = value.toDecimal().rescaled(-f.scale);
                break;
            case SQL_DOUBLE:
                v = value.toDouble();
                break;
            case SQL_TYPE_DATE:
                v = value.toDate();
                break;
            case SQL_TYPE_TIME:
                v = value.toTime();
                break;
            case SQL_TIMESTAMP:
                v = value.toDateTime();
                break;
            case SQL_BOOLEAN:
                v = value.toBool();
                break;
            case SQL_BLOB:
                v = f.subType == 1 ? Value(value.toString()) : Value(value.toBytes());
                break;
            default:
                v = value;
                break;
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("Giá trị không hợp lệ cho tham số :%1 (%2)")
                 .arg(d_->slotNames[i], QString::fromUtf8(e.what())));
    }
}

void Statement::setParams(const Params& params)
{
    // Parameters not listed keep the value they had. An unknown name fails, with the ones before
    // it already set.
    for (const auto& [name, value] : params) setParam(name, value);
}

void Statement::clearParams()
{
    // An empty Value is sent as NULL, so this sets every parameter to NULL; the statement stays
    // prepared.
    for (Value& v : d_->slotValues) v = Value();
}

// Packs the slot values into the input message and starts the statement. With a cursor, it and its
// transaction stay open for fetch(); without one, the statement runs to its end here and a result
// row, if any, is decoded at once.
void Statement::execute()
{
    if (!connection_ || !isPrepared()) fail(QStringLiteral("Câu lệnh chưa được chuẩn bị"));
    if (stopRequested()) fail(QStringLiteral("Chương trình đang dừng"));
    // Ends the previous execution first, committing its own transaction if it had one. The stop
    // check above comes earlier, so on that failure an open cursor is left as it was.
    close();
    rowsAffected_ = 0;
    if (d_->isDdl) connection_->ddlStarting();
    Transaction* t = tr_ ? tr_ : &connection_->defaultTransaction();
    Status st;
    try {
        // A running transaction is joined and is not committed or rolled back here. Otherwise a
        // private one starts with the same options, and ownTra marks it as ours to finish.
        if (t->inTransaction()) {
            d_->execTra = t->handle();
        } else {
            d_->ownTra = detail::startHandle(*connection_, t->options());
            d_->execTra = d_->ownTra;
        }
        Firebird::IAttachment* att = connection_->attachment();

        // Text longer than described gets a wider message field; the engine then reports a too
        // long value against the column's real size.
        bool widen = !d_->inMeta.get();
        // The encoded bytes are kept for the packing loop below, as the length must be known for
        // all parameters before the message is laid out.
        std::vector<QByteArray> text(d_->in.size());
        for (size_t i = 0; i < d_->in.size(); ++i) {
            Field& f = d_->in[i];
            const Value& v = d_->slotValues[i];
            if (f.type != SQL_VARYING || v.isNull()) continue;
            text[i] = v.kind() == Value::Kind::Bytes ? v.toBytes() : v.toString().toUtf8();
            if (text[i].size() > static_cast<qsizetype>(kMaxVarchar))
                throw Error(QStringLiteral("Giá trị của tham số :%1 quá dài (%2 byte)")
                                .arg(d_->slotNames[i])
                                .arg(text[i].size()));
            // At least 1, so that an empty string still gets a field with some length.
            const unsigned need = std::min<unsigned>(kMaxVarchar, std::max<qsizetype>(text[i].size(), 1));
            if (need > f.length) {
                // The wider length is kept for later executions and never shrinks before the next
                // prepare. A UTF8 VARCHAR(10) starts at 40 bytes; a text of 55 bytes makes it 55.
                f.length = need;
                widen = true;
            }
        }
        if (widen) {
            // Starts from the engine's own description and overrides each field with the types
            // chosen in prepare(). The first execution always passes here, since inMeta is still
            // empty.
            Firebird::IMetadataBuilder* ib = d_->inDescribed.get()->getBuilder(st.get());
            st.check();
            BuilderRef b{ib};
            for (unsigned i = 0; i < d_->in.size(); ++i) {
                const Field& f = d_->in[i];
                if (f.type == SQL_NULL) continue;
                // Every parameter is declared nullable by the low bit, so any of them may be sent
                // as NULL.
                b->setType(st.get(), i, f.type + 1);
                b->setSubType(st.get(), i, f.subType);
                b->setScale(st.get(), i, f.scale);
                b->setCharSet(st.get(), i, f.charset);
                if (f.type == SQL_VARYING)
                    b->setLength(st.get(), i, std::max(1u, f.length));
                else if (f.type == SQL_INT64 || f.type == SQL_DOUBLE)
                    b->setLength(st.get(), i, 8);
            }
            d_->inMeta.reset(b->getMetadata(st.get()));
            st.check();
            unsigned size = 0;
            // Must come before the packing loop: a longer field moves the offsets of those behind
            // it, and inBuf has to match the new size.
            d_->in = layout(d_->inMeta.get(), d_->in, size);
            d_->inBuf.assign(size, 0);
        }
        for (size_t i = 0; i < d_->in.size(); ++i) {
            const Field& f = d_->in[i];
            const Value& v = d_->slotValues[i];
            // -1 marks NULL. The data bytes of such a field are then left as they are, perhaps
            // from an earlier execution, because the indicator alone decides.
            put<short>(d_->inBuf, f.nullOffset, v.isNull() ? -1 : 0);
            if (v.isNull()) continue;
            switch (f.type) {
                case SQL_VARYING: {
                    const QByteArray& b = text[i];
                    const unsigned n = std::min<unsigned>(b.size(), f.length);
                    put<short>(d_->inBuf, f.offset, static_cast<short>(n));
                    std::memcpy(d_->inBuf.data() + f.offset + 2, b.constData(), n);
                    break;
                }
                case SQL_INT64:
                    // assignSlot() already brought the value to the parameter's scale, so the
                    // mantissa goes in unchanged.
                    put<ISC_INT64>(d_->inBuf, f.offset, v.toDecimal().mantissa());
                    break;
                case SQL_DOUBLE:
                    put<double>(d_->inBuf, f.offset, v.toDouble());
                    break;
                case SQL_TYPE_DATE:
                    put<ISC_DATE>(d_->inBuf, f.offset, encodeDate(v.toDate()));
                    break;
                case SQL_TYPE_TIME:
                    put<ISC_TIME>(d_->inBuf, f.offset, encodeTime(v.toTime()));
                    break;
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.toDateTime();
                    put<ISC_DATE>(d_->inBuf, f.offset, encodeDate(dt.date()));
                    put<ISC_TIME>(d_->inBuf, f.offset + 4, encodeTime(dt.time()));
                    break;
                }
                case SQL_BOOLEAN:
                    put<FB_BOOLEAN>(d_->inBuf, f.offset, v.toBool() ? FB_TRUE : FB_FALSE);
                    break;
                case SQL_BLOB: {
                    const QByteArray b = v.toBytes();
                    ISC_QUAD id{};
                    // The blob is written before the statement runs and only its id travels in the
                    // message. It has to be created in the transaction that will use it. Empty
                    // data still creates a blob, so it is stored as empty and not as NULL.
                    Firebird::IBlob* blob = att->createBlob(st.get(), d_->execTra, &id, 0, nullptr);
                    st.check();
                    // Written in pieces of 32768 bytes: 70000 bytes go out as 32768, 32768 and
                    // 4464.
                    for (qsizetype pos = 0; pos < b.size(); pos += 32768) {
                        const unsigned n = static_cast<unsigned>(std::min<qsizetype>(32768, b.size() - pos));
                        blob->putSegment(st.get(), n, b.constData() + pos);
                        if (st.failed()) blob->release();
                        st.check();
                    }
                    blob->close(st.get());
                    if (st.failed()) blob->release();
                    st.check();
                    put<ISC_QUAD>(d_->inBuf, f.offset, id);
                    break;
                }
                default:
                    break;  // SQL_NULL: only the indicator counts
            }
        }

        if (d_->hasCursor) {
            d_->cursor = d_->stmt->openCursor(st.get(), d_->execTra, d_->inMeta.get(), d_->inBuf.data(),
                                              d_->outMeta.get(), 0);
            // Keeps releaseExecution() in the catch block from closing a cursor that was never
            // opened.
            if (st.failed()) d_->cursor = nullptr;
            st.check();
        } else {
            d_->stmt->execute(st.get(), d_->execTra, d_->inMeta.get(), d_->inBuf.data(), d_->outMeta.get(),
                              d_->outBuf.data());
            st.check();
            rowsAffected_ = static_cast<long long>(d_->stmt->getAffectedRecords(st.get()));
            st.check();
            // EXECUTE PROCEDURE always gives its row; INSERT / UPDATE / DELETE ... RETURNING only
            // when a row was written (otherwise Firebird hands back NULLs).
            if (!d_->out.empty() && (d_->isProcedure || rowsAffected_ > 0)) {
                // Read the row now, while its blobs are reachable.
                readRow(true);
                // readRow() has just made the row current, but callers must see it only after a
                // fetch(), the same as with a cursor.
                d_->hasRow = false;
                d_->singletonPending = true;
            }
            if (d_->ownTra) {
                // Comes after the row is decoded, because its blobs can only be read while the
                // transaction is open. If the commit fails, ownTra is still set and the catch
                // block rolls it back.
                d_->ownTra->commit(st.get());
                st.check();
                d_->ownTra = nullptr;
            }
            d_->execTra = nullptr;
        }
    } catch (const Error& e) {
        // Cleans up before raising, so the statement stays prepared and can be executed again.
        releaseExecution();
        Error err = e;
        err.setContext(sql_);
        connection_->raise(err);
    }
}

// Compares with the column alias, ignoring case. When two columns share a name the first one wins;
// -1 means none.
int Statement::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Makes the next row current and returns true, or returns false at the end. Reaching the end
// closes the cursor and commits the statement's own transaction; further calls then keep returning
// false.
bool Statement::fetch()
{
    d_->hasRow = false;
    if (d_->singletonPending) {
        d_->singletonPending = false;
        d_->hasRow = true;
        return true;
    }
    if (!d_->cursor) return false;
    try {
        if (ReadAhead* a = d_->ahead.get()) {
            std::unique_lock<std::mutex> lock(a->m);
            a->arrived.wait(lock, [a] { return !a->rows.empty() || a->end; });
            // Queued rows are looked at before end, so rows fetched ahead of a failure are still
            // delivered before it is reported.
            if (!a->rows.empty()) {
                // Swapped, not copied: the new row becomes outBuf and the old buffer goes back to
                // the worker for reuse. Text pointers given out by raw() therefore end with the
                // next fetch().
                std::swap(d_->outBuf, a->rows.front());
                a->spare.push_back(std::move(a->rows.front()));
                a->rows.pop_front();
                // Unlocked before the notify, so the woken worker does not run straight into a
                // held lock.
                lock.unlock();
                a->taken.notify_one();
                readRow(false);
                return true;
            }
            // Copied out first, because endReadAhead() destroys the struct that holds it.
            const std::exception_ptr failure = a->failure;
            lock.unlock();
            endReadAhead();
            if (failure) std::rethrow_exception(failure);
            close();
            return false;
        }
        Status st;
        const int r = d_->cursor->fetchNext(st.get(), d_->outBuf.data());
        st.check();
        if (r == Firebird::IStatus::RESULT_NO_DATA) {
            close();
            return false;
        }
        // Columns are decoded only when asked for, so unread blobs cost no round trip.
        readRow(false);
    } catch (const Error& e) {
        releaseExecution();
        Error err = e;
        err.setContext(sql_);
        connection_->raise(err);
    }
    return true;
}

// Starts a thread that fetches the open cursor's rows in advance. Call it after execute(); without
// a cursor, or when already running, it does nothing. It lasts for that one execution and must be
// asked for again after the next.
void Statement::readAhead()
{
    if (!d_->cursor || d_->ahead) return;
    auto a = std::make_unique<ReadAhead>();
    // A few megabytes of rows at most, and enough for the reader never to wait on a plain read.
    const size_t rowBytes = std::max<size_t>(d_->outBuf.size(), 1);
    // Rows of 4096 bytes give 8 MiB / 4096 = 2048 slots; rows of 1000 bytes give 8388, cut to
    // 4096; rows of 200000 bytes give 41, raised to 64.
    a->capacity = std::clamp<size_t>((8u << 20) / rowBytes, 64, 4096);
    // The thread gets these plain pointers and not the statement. They stay valid because
    // endReadAhead() joins it before the cursor is closed or the ReadAhead destroyed.
    ReadAhead* ra = a.get();
    Firebird::IResultSet* cursor = d_->cursor;
    const size_t size = d_->outBuf.size();
    a->worker = std::thread([ra, cursor, size] {
        for (;;) {
            std::vector<unsigned char> buf;
            {
                std::unique_lock<std::mutex> lock(ra->m);
                // A full queue blocks the worker here until the reader takes a row or sets stop.
                // stop is tested again after the wait, so no new fetch starts once it is seen.
                ra->taken.wait(lock, [ra] { return ra->stop || ra->rows.size() < ra->capacity; });
                if (ra->stop) return;
                if (!ra->spare.empty()) {
                    buf = std::move(ra->spare.back());
                    ra->spare.pop_back();
                }
            }
            bool last = false;
            std::exception_ptr failure;
            try {
                // Inside the try so that running out of memory reaches the reader too. A reused
                // buffer already has this size.
                buf.resize(size);
                Status st;
                last = cursor->fetchNext(st.get(), buf.data()) == Firebird::IStatus::RESULT_NO_DATA;
                st.check();
            } catch (...) {
                // An exception leaving a thread function would end the program, so it is carried
                // over and rethrown by fetch().
                failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(ra->m);
                if (failure) {
                    ra->failure = failure;
                    ra->end = true;
                } else if (last) {
                    ra->end = true;
                } else {
                    ra->rows.push_back(std::move(buf));
                }
            }
            ra->arrived.notify_one();
            if (failure || last) return;
        }
    });
    // Moving the unique_ptr leaves the ReadAhead at the same address, so the running thread's
    // pointer still holds.
    d_->ahead = std::move(a);
}

// Stops the worker and waits for it, dropping rows not yet read. Anything that touches the cursor
// outside the worker, such as closing it, must call this first.
void Statement::endReadAhead()
{
    ReadAhead* a = d_->ahead.get();
    if (!a) return;
    {
        const std::lock_guard<std::mutex> lock(a->m);
        a->stop = true;
    }
    // Wakes a worker waiting for room. One in the middle of a fetch finishes that fetch first, and
    // join() waits for it.
    a->taken.notify_all();
    a->worker.join();
    d_->ahead.reset();
}

// Makes the contents of outBuf the current row. With now false the columns are only marked
// undecoded, so outBuf must stay untouched while the row is in use. With now true every column,
// blobs included, is read at once, for rows whose transaction is about to end.
void Statement::readRow(bool now)
{
    const size_t n = d_->out.size();
    d_->row.resize(n);
    d_->decoded.assign(n, 0);
    d_->hasRow = true;
    if (!now) return;
    for (size_t i = 0; i < n; ++i) {
        d_->row[i] = decode(d_->out[i], d_->outBuf, connection_->attachment(), d_->execTra);
        d_->decoded[i] = 1;
    }
}

// Abandons the running execution: unlike close() it rolls back the statement's own transaction and
// does not report Firebird's errors. It serves the error paths and release(), so destroying or
// re-preparing a statement with an unfinished cursor rolls back its own transaction.
void Statement::releaseExecution()
{
    endReadAhead();
    Status st;
    if (d_->cursor) {
        d_->cursor->close(st.get());
        if (st.failed()) d_->cursor->release();
        d_->cursor = nullptr;
        // Clears a failed close, so that the test after the rollback sees only the rollback's
        // result.
        st.clear();
    }
    if (d_->ownTra) {
        d_->ownTra->rollback(st.get());
        if (st.failed()) d_->ownTra->release();
        d_->ownTra = nullptr;
    }
    d_->execTra = nullptr;
    d_->hasRow = d_->singletonPending = false;
}

// Returns a column of the current row, counted from 0. The first call decodes it and later calls
// return the kept Value, so a blob is read once per row.
Value Statement::value(int column) const
{
    if (!d_->hasRow) fail(QStringLiteral("Không có dòng dữ liệu hiện tại"));
    if (column < 0 || column >= static_cast<int>(d_->row.size()))
        fail(QStringLiteral("Không có cột số %1").arg(column));
    if (!d_->decoded[column]) {
        try {
            // For a blob this goes back to the server in the execution's transaction, which is why
            // it must happen before close().
            d_->row[column] = decode(d_->out[column], d_->outBuf, connection_->attachment(), d_->execTra);
        } catch (const Error& e) {
            Error err = e;
            err.setContext(sql_);
            if (!connection_) throw err;
            connection_->raise(err);
        }
        d_->decoded[column] = 1;
    }
    return d_->row[column];
}

// Gives a column without building a Value. Text is a pointer into outBuf, valid only while this
// row is current. NULL returns the RawValue as constructed, and Other tells the caller to use
// value() instead.
Statement::RawValue Statement::raw(int column) const
{
    if (!d_->hasRow) fail(QStringLiteral("Không có dòng dữ liệu hiện tại"));
    if (column < 0 || column >= static_cast<int>(d_->out.size()))
        fail(QStringLiteral("Không có cột số %1").arg(column));
    using K = RawValue::Kind;
    RawValue r;
    // The flag is also set once value() has read this column, so after that call raw() answers
    // Other for it as well.
    if (d_->decoded[column]) {
        r.kind = K::Other;  // a singleton row, read at execute
        return r;
    }
    const Field& f = d_->out[column];
    const std::vector<unsigned char>& buf = d_->outBuf;
    if (get<short>(buf, f.nullOffset) != 0) return r;
    const unsigned o = f.offset;
    const auto number = [&](std::int64_t v) {
        r.kind = K::Integer;
        // The scale is not applied: 123.45 in a NUMERIC(9,2) comes back as 12345, and the column's
        // scale of 2 has to be taken from its ColumnInfo.
        r.integer = v;
        return r;
    };
    const auto day = [&](K kind, ISC_DATE d, ISC_TIME t) {
        r.kind = kind;
        // Dates come as a Julian day and times as milliseconds since midnight. For a plain Time
        // the day part is a constant and carries no meaning.
        r.integer = static_cast<std::int64_t>(d) + 2400001;
        r.msecs = static_cast<int>(t / 10);
        return r;
    };
    switch (f.type) {
        case SQL_TEXT: {
            if (f.charset == kOctets) break;
            const char* p = reinterpret_cast<const char*>(buf.data() + o);
            unsigned n = f.length;
            while (n > 0 && p[n - 1] == ' ') --n;
            r.kind = K::Text;
            r.text = p;
            r.size = n;
            return r;
        }
        case SQL_VARYING:
            if (f.charset == kOctets) break;
            r.kind = K::Text;
            r.size = static_cast<unsigned short>(get<short>(buf, o));
            r.text = reinterpret_cast<const char*>(buf.data() + o + 2);
            return r;
        case SQL_SHORT:
            return number(get<short>(buf, o));
        case SQL_LONG:
            return number(get<ISC_LONG>(buf, o));
        case SQL_INT64:
            return number(get<ISC_INT64>(buf, o));
        case SQL_FLOAT:
            r.kind = K::Double;
            r.real = static_cast<double>(get<float>(buf, o));
            return r;
        case SQL_DOUBLE:
            r.kind = K::Double;
            r.real = get<double>(buf, o);
            return r;
        case SQL_TYPE_DATE:
            return day(K::Date, get<ISC_DATE>(buf, o), 0);
        case SQL_TYPE_TIME:
            return day(K::Time, 0, get<ISC_TIME>(buf, o));
        case SQL_TIMESTAMP:
            return day(K::Timestamp, get<ISC_DATE>(buf, o), get<ISC_TIME>(buf, o + 4));
        case SQL_BOOLEAN:
            r.kind = K::Boolean;
            r.boolean = get<FB_BOOLEAN>(buf, o) != FB_FALSE;
            return r;
        // Blobs end up here, and OCTETS text reaches the same result through its break: both are
        // left to value().
        default:
            break;
    }
    r.kind = K::Other;
    return r;
}

Value Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0) fail(QStringLiteral("Không có cột %1").arg(name));
    return value(i);
}

Row Statement::row() const
{
    if (!d_->hasRow) fail(QStringLiteral("Không có dòng dữ liệu hiện tại"));
    Row r;
    // Decodes every column, so each blob of the row is read here, wanted or not.
    for (size_t i = 0; i < columns_.size(); ++i) r.set(columns_[i].name, value(static_cast<int>(i)));
    return r;
}

// The normal end of an execution: closes the cursor, then commits the statement's own transaction.
// Afterwards there is no current row. Calling it again, or with nothing open, does nothing.
void Statement::close()
{
    endReadAhead();
    d_->singletonPending = false;
    d_->hasRow = false;
    if (!d_->cursor && !d_->ownTra) return;
    Status st;
    try {
        if (d_->cursor) {
            d_->cursor->close(st.get());
            // Released and cleared before check() can throw, so the cleanup in the catch block
            // does not close the same cursor twice.
            if (st.failed()) d_->cursor->release();
            d_->cursor = nullptr;
            st.check();
        }
        if (d_->ownTra) {
            d_->ownTra->commit(st.get());
            // On a failed commit ownTra is still set here, and releaseExecution() below rolls it
            // back.
            st.check();
            d_->ownTra = nullptr;
        }
        d_->execTra = nullptr;
    } catch (const Error& e) {
        releaseExecution();
        Error err = e;
        err.setContext(sql_);
        connection_->raise(err);
    }
}

}  // namespace fb
