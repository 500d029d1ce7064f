#pragma once
// Expressions of memo texts, group conditions and variables:
//   rDS."TIEN"  <rDS."TIEN">  VTIENCHU  Page#  TotalPages#  Date  Time  Line#
//   SUM(<rDS."TIEN">, MasterData1)  COUNT(MasterData1)  AVG/MIN/MAX(expr, Band)
//   + - * / div mod, = <> < > <= >=, and or not, 'text' ('' is an apostrophe), 12.5
//   IIF(c, a, b)  FormatFloat(fmt, v)  FormatDateTime(fmt, d)  Format(fmt, v)  UpperCase
//   LowerCase  Trim  Copy(s, from, n)  Length  IntToStr  DateToStr  Round(v[, n])  Abs
// "+" adds numbers and joins texts; a text holding a decimal number counts as a number when the
// other side is a number. Names are case-insensitive.
#include <QString>
#include <memory>
#include <vector>

#include "platform/report/Value.h"

namespace rpt {

struct ExprNode {
    enum Kind { Literal, Field, Ident, Unary, Binary, Call, Aggregate };
    enum Op { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Neg, Not };
    Kind kind = Literal;
    Op op = Add;
    Value literal;
    QString name;   // dataset (Field), identifier, function or aggregate name (upper case)
    QString field;  // Field: field name; Aggregate: band name
    std::vector<std::unique_ptr<ExprNode>> args;
    // Filled by the engine when it binds the expression to a preparation.
    mutable int slot = -1;
    mutable int index = -1;
};

class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(const ExprNode& node) = 0;
    virtual Value identifier(const ExprNode& node) = 0;
    virtual Value aggregate(const ExprNode& node) = 0;
};

class Expression {
public:
    // nullptr on a syntax error; *error and *errorPos (0-based in text) say what and where.
    static std::shared_ptr<const Expression> parse(const QString& text, QString* error = nullptr,
                                                   int* errorPos = nullptr);
    Value eval(EvalContext& ctx) const { return evalNode(*root_, ctx); }
    const ExprNode& root() const { return *root_; }
    const QString& text() const { return text_; }
    static Value evalNode(const ExprNode& node, EvalContext& ctx);

private:
    QString text_;
    std::unique_ptr<ExprNode> root_;
};

// Memo text: literal pieces and [expressions].
struct TextSegment {
    QString literal;
    std::shared_ptr<const Expression> expr;
};
bool parseTextTemplate(const QString& text, std::vector<TextSegment>* out, QString* error = nullptr,
                       int* errorPos = nullptr);

// Visits every node (pre-order).
template <class F>
void forEachNode(const ExprNode& n, F&& f)
{
    f(n);
    for (const auto& a : n.args) forEachNode(*a, f);
}

}  // namespace rpt
