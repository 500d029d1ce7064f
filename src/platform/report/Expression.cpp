/*
 * Parses the expressions of report texts, such as IIF(A."X" > 0, 'yes', 'no'), into trees of
 * ExprNode and computes their values. The Lexer cuts the text into tokens on demand, and the
 * Parser, a recursive descent with one method per level of precedence, builds the tree that
 * Expression::parse keeps. evalNode walks that tree and asks the EvalContext for fields,
 * identifiers and aggregates, so no row or page state lives here. parseTextTemplate sits on top:
 * it splits a text into literal pieces and bracketed expressions and parses each of the latter.
 */
#include "platform/report/Expression.h"

#include <QtMath>

#include "platform/report/Format.h"

namespace rpt {

namespace {

// String is a text in single quotes, a value; Quoted is one in double quotes, which the grammar
// accepts only as a field name after a source and a dot.
struct Token {
    enum Type { End, Number, String, Ident, Quoted, Op } type = End;
    // For both quoted types, the content without its quotes and with doubled quotes already
    // reduced to one.
    QString text;
    // Offset of the token's first character in the source text; the parser reports it as the place
    // of an error.
    int pos = 0;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}
    // Reads one token and moves past it. False means *error is set; t->pos is set before anything
    // can fail, so it then points at the start of the bad token.
    bool next(Token* t, QString* error)
    {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
        t->pos = i_;
        t->text.clear();
        // The end is a token, not a failure, and asking again gives End again, so the parser can
        // look at tok_ without testing for the end first.
        if (i_ >= s_.size()) {
            t->type = Token::End;
            return true;
        }
        QChar c = s_[i_];
        // A number starts with a digit: a sign is a separate operator, and so is a leading dot.
        // Digits and dots are taken greedily, so 1.2.3 is one token and Decimal::parse decides
        // whether it is valid.
        if (c.isDigit()) {
            int b = i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.')) ++i_;
            t->type = Token::Number;
            t->text = s_.mid(b, i_ - b);
            return true;
        }
        if (c == u'\'' || c == u'"') {
            ++i_;
            QString v;
            for (;;) {
                if (i_ >= s_.size()) {
                    *error = QStringLiteral("thiếu dấu %1 đóng").arg(c);
                    return false;
                }
                if (s_[i_] == c) {
                    // A doubled quote inside the text stands for one: 'it''s' gives it's. The
                    // other kind of quote needs no doubling.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
                        v += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                v += s_[i_++];
            }
            t->type = c == u'\'' ? Token::String : Token::Quoted;
            t->text = v;
            return true;
        }
        if (c.isLetter() || c == u'_') {
            int b = i_;
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_')) ++i_;
            // One '#' may end a word, so Line# is a single identifier; anywhere else '#' is an
            // invalid character.
            if (i_ < s_.size() && s_[i_] == u'#') ++i_;
            t->type = Token::Ident;
            t->text = s_.mid(b, i_ - b);
            return true;
        }
        // Tried before the single characters, otherwise <= would come out as < followed by =.
        static const char* two[] = {"<=", ">=", "<>"};
        for (const char* op : two) {
            if (QStringView(s_).mid(i_, 2) == QLatin1String(op)) {
                t->type = Token::Op;
                t->text = QLatin1String(op);
                i_ += 2;
                return true;
            }
        }
        if (QStringLiteral("+-*/()<>=,.").contains(c)) {
            t->type = Token::Op;
            t->text = c;
            ++i_;
            return true;
        }
        *error = QStringLiteral("ký tự không hợp lệ '%1'").arg(c);
        return false;
    }

private:
    // A reference, not a copy: the text must outlive the lexer and the Parser holding it, so never
    // build either from a temporary.
    const QString& s_;
    int i_ = 0;
};

// Each parse method starts with tok_ on its first token and, on success, leaves tok_ on the first
// token after what it read. A null result means failure and is passed straight up; the message is
// already in error_.
class Parser {
public:
    explicit Parser(const QString& s) : lex_(s) {}

    std::unique_ptr<ExprNode> parseAll()
    {
        if (!advance()) return nullptr;
        auto n = parseOr();
        // Whatever is left after a complete expression is an error, as the second number in "1 2".
        // The tree n still exists then, so the next line decides by error_ and not by n.
        if (n && tok_.type != Token::End) fail(QStringLiteral("thừa '%1'").arg(tok_.text));
        return error_.isEmpty() ? std::move(n) : nullptr;
    }
    QString error_;
    int errorPos_ = 0;

private:
    bool advance()
    {
        QString e;
        if (!lex_.next(&tok_, &e)) {
            fail(e);
            return false;
        }
        return true;
    }
    // Keeps the first error only, since that is the one nearest the cause. It returns null so that
    // callers can write return fail(...).
    std::unique_ptr<ExprNode> fail(const QString& msg)
    {
        if (error_.isEmpty()) {
            error_ = msg;
            errorPos_ = tok_.pos;
        }
        return nullptr;
    }
    bool isOp(const char* op) const { return tok_.type == Token::Op && tok_.text == QLatin1String(op); }
    bool isWord(const char* w) const
    {
        return tok_.type == Token::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    static std::unique_ptr<ExprNode> binary(ExprNode::Op op, std::unique_ptr<ExprNode> a,
                                            std::unique_ptr<ExprNode> b)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Binary;
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // The loosest level; and binds tighter, comparisons tighter still. So a = 1 or b = 2 and c = 3
    // reads as (a = 1) or ((b = 2) and (c = 3)), with no parentheses needed around the
    // comparisons.
    std::unique_ptr<ExprNode> parseOr()
    {
        auto l = parseAnd();
        while (l && isWord("or")) {
            if (!advance()) return nullptr;
            auto r = parseAnd();
            if (!r) return nullptr;
            l = binary(ExprNode::Or, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseAnd()
    {
        auto l = parseCmp();
        while (l && isWord("and")) {
            if (!advance()) return nullptr;
            auto r = parseCmp();
            if (!r) return nullptr;
            l = binary(ExprNode::And, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseCmp()
    {
        auto l = parseAdd();
        if (!l) return nullptr;
        static const std::pair<const char*, ExprNode::Op> ops[] = {{"=", ExprNode::Eq}, {"<>", ExprNode::Ne},
                                                                   {"<", ExprNode::Lt}, {"<=", ExprNode::Le},
                                                                   {">", ExprNode::Gt}, {">=", ExprNode::Ge}};
        // An if inside the table walk, not a loop over operands: comparisons do not chain. In a <
        // b < c the second < is left over and parseAll refuses it. isOp compares whole tokens, so
        // the order of the table does not matter.
        for (auto& [s, op] : ops) {
            if (isOp(s)) {
                if (!advance()) return nullptr;
                auto r = parseAdd();
                if (!r) return nullptr;
                return binary(op, std::move(l), std::move(r));
            }
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseAdd()
    {
        auto l = parseMul();
        while (l && (isOp("+") || isOp("-"))) {
            ExprNode::Op op = isOp("+") ? ExprNode::Add : ExprNode::Sub;
            if (!advance()) return nullptr;
            auto r = parseMul();
            if (!r) return nullptr;
            // The tree so far becomes the left operand, which makes the operators
            // left-associative: 10 - 4 - 3 is (10 - 4) - 3 = 3.
            l = binary(op, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseMul()
    {
        auto l = parseUnary();
        // div and mod arrive as identifiers, so in operator position they are matched as words, in
        // either case.
        while (l && (isOp("*") || isOp("/") || isWord("div") || isWord("mod"))) {
            ExprNode::Op op = isOp("*")   ? ExprNode::Mul
                              : isOp("/") ? ExprNode::Div
                                          : (isWord("div") ? ExprNode::IntDiv : ExprNode::Mod);
            if (!advance()) return nullptr;
            auto r = parseUnary();
            if (!r) return nullptr;
            l = binary(op, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseUnary()
    {
        // Signs and not bind tighter than any binary operator: not a = b means (not a) = b, so
        // negating a comparison takes parentheses.
        if (isOp("-") || isWord("not") || isOp("+")) {
            bool plus = isOp("+");
            ExprNode::Op op = isOp("-") ? ExprNode::Neg : ExprNode::Not;
            if (!advance()) return nullptr;
            auto a = parseUnary();
            // A plus sign adds no node; the operand is returned as it is, and the op chosen above
            // goes unused.
            if (!a || plus) return a;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Unary;
            n->op = op;
            n->args.push_back(std::move(a));
            return n;
        }
        return parsePrimary();
    }
    // After a dataset name and '.': "FIELD" or FIELD.
    std::unique_ptr<ExprNode> fieldRef(const QString& dataset)
    {
        if (tok_.type != Token::Quoted && tok_.type != Token::Ident)
            return fail(QStringLiteral("thiếu tên trường"));
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Field;
        n->name = dataset;
        // Taken before advance(), which overwrites tok_.
        n->field = tok_.text;
        if (!advance()) return nullptr;
        return n;
    }
    std::unique_ptr<ExprNode> parsePrimary()
    {
        auto n = std::make_unique<ExprNode>();
        switch (tok_.type) {
            case Token::End:
                return fail(QStringLiteral("biểu thức chưa hết"));
            case Token::Number: {
                Decimal d;
                if (!Decimal::parse(tok_.text, &d))
                    return fail(QStringLiteral("số không hợp lệ '%1'").arg(tok_.text));
                // Literals set no kind here: they rely on a new ExprNode being a Literal, as do
                // String, true and false below.
                n->literal = Value(d);
                if (!advance()) return nullptr;
                return n;
            }
            case Token::String:
                n->literal = Value(tok_.text);
                if (!advance()) return nullptr;
                return n;
            case Token::Quoted:
                return fail(QStringLiteral("tên trường thiếu tên nguồn dữ liệu"));
            case Token::Op:
                // Parentheses leave no node of their own; the grouping survives in the shape of
                // the tree.
                if (isOp("(")) {
                    if (!advance()) return nullptr;
                    auto e = parseOr();
                    if (!e) return nullptr;
                    if (!isOp(")")) return fail(QStringLiteral("thiếu ')'"));
                    if (!advance()) return nullptr;
                    return e;
                }
                // Here an operand is expected, so < opens a reference; after an operand parseCmp
                // reads the same token as less-than. Without a dot, <Name> gives the same node as
                // a bare Name.
                if (isOp("<")) {  // <rDS."TIEN">
                    if (!advance()) return nullptr;
                    if (tok_.type != Token::Ident) return fail(QStringLiteral("thiếu tên nguồn dữ liệu"));
                    QString ds = tok_.text;
                    if (!advance()) return nullptr;
                    std::unique_ptr<ExprNode> f;
                    if (isOp(".")) {
                        if (!advance()) return nullptr;
                        f = fieldRef(ds);
                    } else {
                        f = std::make_unique<ExprNode>();
                        f->kind = ExprNode::Ident;
                        f->name = ds;
                    }
                    if (!f) return nullptr;
                    if (!isOp(">")) return fail(QStringLiteral("thiếu '>'"));
                    if (!advance()) return nullptr;
                    return f;
                }
                return fail(QStringLiteral("không chờ '%1'").arg(tok_.text));
            case Token::Ident:
                break;
        }
        QString name = tok_.text;
        if (!advance()) return nullptr;
        // Tested before true and false, so a source with one of those names can still be reached
        // with a dot.
        if (isOp(".")) {
            if (!advance()) return nullptr;
            return fieldRef(name);
        }
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            n->literal = Value(true);
            return n;
        }
        if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            n->literal = Value(false);
            return n;
        }
        if (!isOp("(")) {
            n->kind = ExprNode::Ident;
            n->name = name;
            return n;
        }
        if (!advance()) return nullptr;
        n->kind = ExprNode::Call;
        // Upper-cased once here, so functions match in any case and the comparisons below and in
        // call() must use upper-case names. Identifiers keep their spelling.
        n->name = name.toUpper();
        // Also ends on unfinished input: at End parseOr fails and returns null.
        while (!isOp(")")) {
            auto a = parseOr();
            if (!a) return nullptr;
            n->args.push_back(std::move(a));
            if (isOp(",")) {
                if (!advance()) return nullptr;
            } else if (!isOp(")")) {
                return fail(QStringLiteral("thiếu ')'"));
            }
        }
        if (!advance()) return nullptr;
        const QString& f = n->name;
        if (f == QLatin1String("SUM") || f == QLatin1String("AVG") || f == QLatin1String("MIN") ||
            f == QLatin1String("MAX") || f == QLatin1String("COUNT") || f == QLatin1String("RUNSUM") ||
            f == QLatin1String("RUNCOUNT")) {
            // Index of the argument naming the data band: COUNT(Band) has it first,
            // SUM(expression, Band) second.
            const size_t bandArg = f == QLatin1String("COUNT") || f == QLatin1String("RUNCOUNT") ? 0 : 1;
            if (n->args.size() <= bandArg || n->args[bandArg]->kind != ExprNode::Ident)
                return fail(QStringLiteral("%1 cần tên dải dữ liệu").arg(f));
            n->kind = ExprNode::Aggregate;
            // The band name must be copied out before the resize destroys its node. SUM(x, Band1)
            // ends with field Band1 and the single argument x; COUNT(Band1) ends with no
            // arguments.
            n->field = n->args[bandArg]->name;
            n->args.resize(bandArg);  // keeps only the summed expression
        }
        return n;
    }

    Lexer lex_;
    Token tok_;
};

// Two nulls give null; a single null takes part as a default Decimal. Apart from addition, an
// operand that is not a number makes the result null.
Value arith(ExprNode::Op op, const Value& a, const Value& b)
{
    if (a.isNull() && b.isNull()) return Value();
    Decimal x, y;
    const bool nx = a.isNull() || a.toNumber(&x);
    const bool ny = b.isNull() || b.toNumber(&y);
    if (op == ExprNode::Add) {
        // Two strings are joined even when both look like numbers: '12' + '3' is 123, not 15. One
        // operand that cannot be read as a number is enough to make the sum a text.
        const bool textual = (a.isString() && b.isString()) || !nx || !ny;
        if (textual) return Value(a.toText() + b.toText());
    } else if (!nx || !ny) {
        return Value();
    }
    switch (op) {
        case ExprNode::Add:
            return Value(x + y);
        case ExprNode::Sub:
            return Value(x - y);
        case ExprNode::Mul:
            return Value(x * y);
        case ExprNode::Div:
            return Value(x / y);
        case ExprNode::IntDiv:
            return Value::fromInt((x / y).toInt64());
        // Uses the same whole quotient as div, so (a div b) * b + a mod b gives a back: 17 mod 5
        // takes 3.4 to 3, then 17 - 3 * 5 = 2.
        case ExprNode::Mod: {
            Decimal q = Decimal::fromInt64((x / y).toInt64());
            return Value(x - q * y);
        }
        default:
            return Value();
    }
}

// A missing argument gives a default Decimal, and in argText an empty text, so a call with too few
// arguments still evaluates.
Decimal argNumber(const ExprNode& n, size_t i, EvalContext& ctx)
{
    return i < n.args.size() ? Expression::evalNode(*n.args[i], ctx).number() : Decimal();
}
QString argText(const ExprNode& n, size_t i, EvalContext& ctx)
{
    return i < n.args.size() ? Expression::evalNode(*n.args[i], ctx).toText() : QString();
}

// Computes a plain function call. The aggregate names never get here, because the parser turns
// them into Aggregate nodes or refuses them.
Value call(const ExprNode& n, EvalContext& ctx)
{
    const QString& f = n.name;
    auto is = [&](const char* s) { return f == QLatin1String(s); };
    if (is("IIF")) {
        if (n.args.size() < 3) return Value();
        // Only the chosen branch is evaluated, so IIF(x = 0, 0, y / x) does not divide when x is
        // 0.
        return Expression::evalNode(*n.args[Expression::evalNode(*n.args[0], ctx).toBool() ? 1 : 2], ctx);
    }
    if (is("FORMATFLOAT") || is("FORMATNUMBER"))
        return Value(formatNumber(argText(n, 0, ctx), argNumber(n, 1, ctx)));
    if (is("FORMAT")) {
        Value v = n.args.size() > 1 ? Expression::evalNode(*n.args[1], ctx) : Value();
        return Value(formatPrintf(argText(n, 0, ctx), v));
    }
    if (is("FORMATDATETIME")) {
        Value v = n.args.size() > 1 ? Expression::evalNode(*n.args[1], ctx) : Value();
        return Value(formatDateTime(argText(n, 0, ctx), v.dateTime()));
    }
    if (is("DATETOSTR")) {
        Value v = n.args.empty() ? Value() : Expression::evalNode(*n.args[0], ctx);
        return Value(formatDateTime(QStringLiteral("dd/mm/yyyy"), v.dateTime()));
    }
    if (is("UPPERCASE")) return Value(argText(n, 0, ctx).toUpper());
    if (is("LOWERCASE")) return Value(argText(n, 0, ctx).toLower());
    if (is("TRIM")) return Value(argText(n, 0, ctx).trimmed());
    if (is("LENGTH")) return Value::fromInt(argText(n, 0, ctx).size());
    if (is("COPY")) {
        QString s = argText(n, 0, ctx);
        qint64 from = argNumber(n, 1, ctx).toInt64(), cnt = argNumber(n, 2, ctx).toInt64();
        // Positions count from 1, while mid() counts from 0: COPY('ABCDE', 2, 3) is mid(1, 3),
        // BCD. A negative count is turned into 0 because mid() would take it as everything up to
        // the end.
        if (from < 1) from = 1;
        return Value(s.mid(from - 1, cnt < 0 ? 0 : cnt));
    }
    if (is("INTTOSTR") || is("STR") || is("FLOATTOSTR")) {
        Value v = n.args.empty() ? Value() : Expression::evalNode(*n.args[0], ctx);
        return Value(v.toText());
    }
    if (is("ROUND")) {
        int d = n.args.size() > 1 ? static_cast<int>(argNumber(n, 1, ctx).toInt64()) : 0;
        return Value(argNumber(n, 0, ctx).round(d));
    }
    if (is("ABS")) return Value(argNumber(n, 0, ctx).abs());
    // A function name not listed above yields null; the parser accepts any name, so nothing is
    // reported earlier.
    return Value();
}

}  // namespace

// Returns null on failure and only then writes *error and *errorPos, either of which may be null.
// The result is const and holds no evaluation state, so one tree can be shared and evaluated again
// for every row.
std::shared_ptr<const Expression> Expression::parse(const QString& text, QString* error, int* errorPos)
{
    Parser p(text);
    auto root = p.parseAll();
    if (!root) {
        if (error) *error = p.error_.isEmpty() ? QStringLiteral("biểu thức rỗng") : p.error_;
        if (errorPos) *errorPos = p.errorPos_;
        return nullptr;
    }
    auto e = std::make_shared<Expression>();
    e->text_ = text;
    e->root_ = std::move(root);
    return e;
}

// Recursive: operands are evaluated through here with the same context, and call() comes back here
// for its arguments.
Value Expression::evalNode(const ExprNode& n, EvalContext& ctx)
{
    switch (n.kind) {
        case ExprNode::Literal:
            return n.literal;
        case ExprNode::Field:
            return ctx.field(n);
        case ExprNode::Ident:
            return ctx.identifier(n);
        case ExprNode::Aggregate:
            return ctx.aggregate(n);
        case ExprNode::Call:
            return call(n, ctx);
        case ExprNode::Unary: {
            Value a = evalNode(*n.args[0], ctx);
            if (n.op == ExprNode::Not) return Value(!a.toBool());
            Decimal d;
            return a.toNumber(&d) ? Value(-d) : Value();
        }
        case ExprNode::Binary: {
            // The C++ && and || stop early, so the right side is not evaluated once the left
            // decides: x <> 0 and y / x > 1 does not divide when x is 0. The result is a boolean,
            // never one of the operands.
            if (n.op == ExprNode::And)
                return Value(evalNode(*n.args[0], ctx).toBool() && evalNode(*n.args[1], ctx).toBool());
            if (n.op == ExprNode::Or)
                return Value(evalNode(*n.args[0], ctx).toBool() || evalNode(*n.args[1], ctx).toBool());
            Value a = evalNode(*n.args[0], ctx), b = evalNode(*n.args[1], ctx);
            switch (n.op) {
                case ExprNode::Eq:
                    return Value(a.compare(b) == 0);
                case ExprNode::Ne:
                    return Value(a.compare(b) != 0);
                case ExprNode::Lt:
                    return Value(a.compare(b) < 0);
                case ExprNode::Le:
                    return Value(a.compare(b) <= 0);
                case ExprNode::Gt:
                    return Value(a.compare(b) > 0);
                case ExprNode::Ge:
                    return Value(a.compare(b) >= 0);
                default:
                    // And, Or and the comparisons are handled above, so arith() receives only the
                    // arithmetic operators.
                    return arith(n.op, a, b);
            }
        }
    }
    return Value();
}

// "A[x]B" gives three segments: the text A, the expression x, the text B. A literal has a null
// expression and an expression an empty text. On failure *out may already hold the segments before
// the error, so use it only when true is returned.
bool parseTextTemplate(const QString& text, std::vector<TextSegment>* out, QString* error, int* errorPos)
{
    out->clear();
    QString lit;
    int i = 0;
    while (i < text.size()) {
        QChar c = text[i];
        // Only '[' is special out here; a ']' without one before it is ordinary text.
        if (c != u'[') {
            lit += c;
            ++i;
            continue;
        }
        // Find the matching ']' outside quotes, allowing nested brackets.
        int depth = 1, j = i + 1;
        // Null while outside quotes, otherwise the quote that closes the text. A doubled quote
        // closes and reopens at once, so it needs no case of its own.
        QChar quote;
        for (; j < text.size(); ++j) {
            QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {
            if (error) *error = QStringLiteral("thiếu ']'");
            if (errorPos) *errorPos = i;
            return false;
        }
        QString src = text.mid(i + 1, j - i - 1);
        QString err;
        int pos = 0;
        auto e = Expression::parse(src, &err, &pos);
        if (!e) {
            if (error) *error = QStringLiteral("biểu thức [%1]: %2").arg(src, err);
            // Moves the position from the expression to the whole text: in "AB[1+]" the error is
            // at 2 in "1+", and 2 + 1 + 2 = 5 is the index of the ']'.
            if (errorPos) *errorPos = i + 1 + pos;
            return false;
        }
        // Empty literals are not stored, so "[a][b]" gives exactly two segments.
        if (!lit.isEmpty()) out->push_back({lit, nullptr});
        lit.clear();
        out->push_back({QString(), e});
        i = j + 1;
    }
    if (!lit.isEmpty()) out->push_back({lit, nullptr});
    return true;
}

}  // namespace rpt
