/*
 * Turns the text of a row filter into a tree of conditions and tests rows against it. Parse cuts
 * the text into tokens, builds the tree by recursive descent, resolves field names to row indexes
 * through the caller's lookup and converts constants to the type of the field they face, so that
 * Matches has only to walk the tree. On the way it gathers the fields used and the equalities that
 * a matching row must satisfy. Errors in the text surface from Parse as EDatabaseError quoting the
 * filter; evaluation uses three truth values, and only a true result selects the row.
 */
#include "data/SFilter.h"

#include <QDateTime>
#include <cmath>
#include <vector>

using vx::EDatabaseError;

// The kind decides which members count: And, Or and Compare use both children, Not and the null
// tests only left, Field uses field and type, Const uses value. The op has a meaning only for
// Compare.
struct TFilterNode
{
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Field, Const };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };
    Kind kind = Const;
    Op op = Eq;
    int field = -1;
    TFieldType type = ftUnknown; // of the field
    QVariant value;
    std::unique_ptr<TFilterNode> left, right;
};

namespace {

struct Token
{
    enum Type { End, Name, Number, Text, Op, LParen, RParen, Minus };
    Type type = End;
    QString text;
    // Counted from 0; the messages add 1 for the reader.
    qsizetype pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    // The fail callback only builds the exception and the throw stays here. The list closes with
    // an End token, so the parser can look at the next token without testing for the end of the
    // list.
    std::vector<Token> Tokens(const std::function<EDatabaseError(const QString&)>& fail)
    {
        std::vector<Token> out;
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text[i];
            if (c.isSpace()) { ++i; continue; }
            Token t;
            t.pos = i;
            if (c.isLetter() || c == QLatin1Char('_')) {
                qsizetype j = i;
                while (j < n && (m_text[j].isLetterOrNumber() || m_text[j] == QLatin1Char('_')))
                    ++j;
                t.type = Token::Name;
                t.text = m_text.mid(i, j - i);
                i = j;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && m_text[i + 1].isDigit())) {
                qsizetype j = i;
                bool dot = false;
                // A second dot ends the number: "1.2.3" becomes 1.2 and .3, and the parser then
                // refuses the leftover .3.
                while (j < n && (m_text[j].isDigit() || (m_text[j] == QLatin1Char('.') && !dot))) {
                    dot = dot || m_text[j] == QLatin1Char('.');
                    ++j;
                }
                t.type = Token::Number;
                t.text = m_text.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('\'')) {
                QString s;
                qsizetype j = i + 1;
                for (;;) {
                    if (j >= n)
                        throw fail(QStringLiteral("falta cerrar el texto que empieza en la posición %1").arg(i + 1));
                    if (m_text[j] == QLatin1Char('\'')) {
                        // Two quotes in a row stand for one quote inside the text, so 'a''b' gives
                        // a'b; a single quote closes it.
                        if (j + 1 < n && m_text[j + 1] == QLatin1Char('\'')) {
                            s += QLatin1Char('\'');
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    s += m_text[j++];
                }
                t.type = Token::Text;
                t.text = s;
                i = j + 1;
            } else if (c == QLatin1Char('(')) {
                t.type = Token::LParen; ++i;
            } else if (c == QLatin1Char(')')) {
                t.type = Token::RParen; ++i;
            } else if (c == QLatin1Char('-')) {
                t.type = Token::Minus; ++i;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                QString op(c);
                // Only "<=", ">=" and "<>" take a second character. "=" never does, so "=="
                // becomes two operators and the second is refused where an operand is due.
                if (i + 1 < n && (m_text[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && m_text[i + 1] == QLatin1Char('>')))
                    && c != QLatin1Char('='))
                    op += m_text[i + 1];
                t.type = Token::Op;
                t.text = op;
                i += op.size();
            } else {
                throw fail(QStringLiteral("carácter inesperado «%1» en la posición %2").arg(c).arg(i + 1));
            }
            out.push_back(t);
        }
        Token end;
        end.pos = n;
        out.push_back(end);
        return out;
    }

private:
    const QString& m_text;
};

class Parser
{
public:
    // Text, lookup and fields are held by reference and must outlive the parser. The text is cut
    // here, so a bad character or an unclosed quote already throws from the constructor; Fail
    // works at that point because m_text is bound before the body runs.
    Parser(const QString& text, const TFilterExpr::FieldLookup& lookup, QList<int>& fields)
        : m_text(text), m_lookup(lookup), m_fields(fields)
    {
        m_tokens = Lexer(text).Tokens([this](const QString& why) { return Fail(why); });
    }

    std::unique_ptr<TFilterNode> Whole()
    {
        auto node = Or();
        // Or stops at the first token it cannot use; without this check "A = 1 2" would pass as "A
        // = 1".
        if (Peek().type != Token::End)
            throw Fail(QStringLiteral("sobra «%1» en la posición %2").arg(Describe(Peek())).arg(Peek().pos + 1));
        return node;
    }

    EDatabaseError Fail(const QString& why) const
    {
        return EDatabaseError(QStringLiteral("El filtro «%1» no es válido: %2.").arg(m_text, why));
    }

private:
    const Token& Peek() const { return m_tokens[m_at]; }
    // Moves on without a bounds check. This holds because a caller that takes the End token throws
    // at once instead of reading further.
    const Token& Take() { return m_tokens[m_at++]; }
    bool IsKeyword(const Token& t, const char* word) const
    {
        // Keywords are ordinary names to the lexer and match in either case; a quoted 'and' is a
        // Text token and so never a keyword.
        return t.type == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    static QString Describe(const Token& t)
    {
        switch (t.type) {
        case Token::End: return QStringLiteral("fin del texto");
        case Token::Text: return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        case Token::LParen: return QStringLiteral("(");
        case Token::RParen: return QStringLiteral(")");
        case Token::Minus: return QStringLiteral("-");
        default: return t.text;
        }
    }

    static std::unique_ptr<TFilterNode> Binary(TFilterNode::Kind kind, std::unique_ptr<TFilterNode> l,
                                               std::unique_ptr<TFilterNode> r)
    {
        auto node = std::make_unique<TFilterNode>();
        node->kind = kind;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    // The loosest level: "A = 1 OR B = 2 AND C = 3" becomes Or(A = 1, And(B = 2, C = 3)), because
    // each side is read by And first.
    std::unique_ptr<TFilterNode> Or()
    {
        auto node = And();
        while (IsKeyword(Peek(), "OR")) {
            Take();
            node = Binary(TFilterNode::Or, std::move(node), And());
        }
        return node;
    }

    std::unique_ptr<TFilterNode> And()
    {
        auto node = Not();
        while (IsKeyword(Peek(), "AND")) {
            Take();
            node = Binary(TFilterNode::And, std::move(node), Not());
        }
        return node;
    }

    std::unique_ptr<TFilterNode> Not()
    {
        // Every "(" and every NOT nests one more call here: a text nested past any real
        // filter is refused before it exhausts the stack.
        constexpr int kMaxNesting = 256;
        // Counts the calls open at this moment, not the total: the destructor steps back on return
        // and on a throw alike, so many parentheses side by side do not add up.
        struct Nesting
        {
            int& depth;
            ~Nesting() { --depth; }
        } nesting{++m_depth};
        if (m_depth > kMaxNesting)
            throw Fail(QStringLiteral("anida más de %1 paréntesis o NOT").arg(kMaxNesting));
        if (IsKeyword(Peek(), "NOT")) {
            Take();
            auto node = std::make_unique<TFilterNode>();
            node->kind = TFilterNode::Not;
            // Recursing into Not rather than Or makes NOT bind tighter than AND: "NOT A = 1 AND B
            // = 2" negates only the first comparison.
            node->left = Not();
            return node;
        }
        return Comparison();
    }

    std::unique_ptr<TFilterNode> Comparison()
    {
        // A parenthesis holds a whole condition, never a lone operand: "(A = 1)" is accepted, "(A)
        // = 1" is refused at the ")" for want of an operator.
        if (Peek().type == Token::LParen) {
            Take();
            auto inner = Or();
            if (Take().type != Token::RParen)
                throw Fail(QStringLiteral("falta «)»"));
            return inner;
        }
        auto left = Operand();
        if (IsKeyword(Peek(), "IS")) {
            Take();
            bool negated = false;
            if (IsKeyword(Peek(), "NOT")) {
                Take();
                negated = true;
            }
            if (!IsKeyword(Take(), "NULL"))
                throw Fail(QStringLiteral("se esperaba NULL después de IS"));
            auto node = std::make_unique<TFilterNode>();
            node->kind = negated ? TFilterNode::IsNotNull : TFilterNode::IsNull;
            node->left = std::move(left);
            return node;
        }
        // This reference is read again after the right operand has been taken; it stays valid
        // because the token list does not change once the constructor has filled it.
        const Token& op = Take();
        if (op.type != Token::Op)
            throw Fail(QStringLiteral("se esperaba un operador de comparación en lugar de «%1» (posición %2)")
                           .arg(Describe(op)).arg(op.pos + 1));
        auto right = Operand();
        auto node = Binary(TFilterNode::Compare, std::move(left), std::move(right));
        // Holds the six operators the lexer can produce, so the lookup never falls back to the
        // default value.
        static const QHash<QString, TFilterNode::Op> ops = {
            {"=", TFilterNode::Eq}, {"<>", TFilterNode::Ne}, {"<", TFilterNode::Lt},
            {">", TFilterNode::Gt}, {"<=", TFilterNode::Le}, {">=", TFilterNode::Ge}};
        node->op = ops.value(op.text);
        TypeConstants(*node);
        return node;
    }

    // A constant compared with a field takes the field's type, once, here.
    void TypeConstants(TFilterNode& node)
    {
        // The field may stand on either side, as in "5 < A". Two fields or two constants leave f
        // or c null, and the comparison stays untyped.
        TFilterNode* f = node.left->kind == TFilterNode::Field ? node.left.get()
                       : node.right->kind == TFilterNode::Field ? node.right.get() : nullptr;
        TFilterNode* c = node.left->kind == TFilterNode::Const ? node.left.get()
                       : node.right->kind == TFilterNode::Const ? node.right.get() : nullptr;
        if (!f || !c)
            return;
        // A fraction against a whole-number field stays as it is: "ORD_REGI > 1.5" is not "> 2".
        const bool wholeField = f->type == ftSmallint || f->type == ftInteger || f->type == ftLargeint;
        // Literals arrive as doubles: 2.0 equals its floor and is converted, 1.5 differs from its
        // floor 1.0 and remains a double, which CompareFieldValues compares numerically with the
        // whole number.
        if (wholeField && c->value.typeId() == QMetaType::Double
            && c->value.toDouble() != std::floor(c->value.toDouble()))
            return;
        try {
            c->value = ConvertToFieldType(c->value, f->type, QStringLiteral("el campo"));
        } catch (const EDatabaseError& e) {
            // Thrown anew through Fail so that the message also quotes the filter the constant
            // came from.
            throw Fail(e.message());
        }
    }

    std::unique_ptr<TFilterNode> Operand()
    {
        const Token& t = Take();
        auto node = std::make_unique<TFilterNode>();
        switch (t.type) {
        // The sign belongs to a number literal only: "-5" is a constant, "-A" is refused, and
        // there is no subtraction.
        case Token::Minus: {
            const Token& number = Take();
            if (number.type != Token::Number)
                throw Fail(QStringLiteral("se esperaba un número después de «-»"));
            node->kind = TFilterNode::Const;
            node->value = -number.text.toDouble();
            return node;
        }
        case Token::Number:
            node->kind = TFilterNode::Const;
            node->value = t.text.toDouble();
            return node;
        case Token::Text:
            node->kind = TFilterNode::Const;
            node->value = t.text;
            return node;
        case Token::Name: {
            // Reserved words are refused before the lookup, so a field with such a name cannot be
            // used, and "A = NULL" is an error where "A IS NULL" is accepted.
            if (IsKeyword(t, "AND") || IsKeyword(t, "OR") || IsKeyword(t, "NOT") || IsKeyword(t, "IS") || IsKeyword(t, "NULL"))
                break;
            const TFilterExpr::FieldInfo info = m_lookup(t.text);
            if (info.index < 0)
                throw Fail(QStringLiteral("el campo %1 no existe").arg(t.text));
            node->kind = TFilterNode::Field;
            node->field = info.index;
            node->type = info.type;
            // Each field is listed once, in order of first appearance, however often the filter
            // names it.
            if (!m_fields.contains(info.index))
                m_fields << info.index;
            return node;
        }
        default:
            break;
        }
        throw Fail(QStringLiteral("se esperaba un campo, un número o un texto en lugar de «%1» (posición %2)")
                       .arg(Describe(t)).arg(t.pos + 1));
    }

    const QString& m_text;
    const TFilterExpr::FieldLookup& m_lookup;
    QList<int>& m_fields;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
};

QVariant ValueOf(const TFilterNode& node, const QVariantList& row)
{
    // QList::value gives a null QVariant for an index outside the row, so a row that is too short
    // reads as null there.
    return node.kind == TFilterNode::Field ? row.value(node.field) : node.value;
}

bool IsNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Short:
    // Counting booleans as numbers lets true compare equal to 1.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// A comparison with a null is unknown, as in SQL: NOT keeps it unknown, so that
// "NOT (A = 1)" selects the same rows as "A <> 1".
enum class Truth { False, True, Unknown };

Truth Of(bool b)
{
    return b ? Truth::True : Truth::False;
}

Truth Evaluate(const TFilterNode& node, const QVariantList& row)
{
    switch (node.kind) {
    case TFilterNode::And: {
        const Truth a = Evaluate(*node.left, row);
        if (a == Truth::False)
            return a;
        const Truth b = Evaluate(*node.right, row);
        // An unknown left side does not settle the AND, since a false right side still makes it
        // false: with A null, "A = 1 AND B = 2" is false for B = 3 and unknown for B = 2. The
        // difference shows under NOT, which turns only the false one into a match.
        return b == Truth::False ? b : (a == Truth::True ? b : Truth::Unknown);
    }
    case TFilterNode::Or: {
        const Truth a = Evaluate(*node.left, row);
        if (a == Truth::True)
            return a;
        const Truth b = Evaluate(*node.right, row);
        // The mirror of AND: a true side settles it, and an unknown side survives unless the other
        // is true.
        return b == Truth::True ? b : (a == Truth::False ? b : Truth::Unknown);
    }
    case TFilterNode::Not: {
        const Truth a = Evaluate(*node.left, row);
        return a == Truth::Unknown ? a : Of(a == Truth::False);
    }
    case TFilterNode::IsNull: return Of(ValueOf(*node.left, row).isNull());
    case TFilterNode::IsNotNull: return Of(!ValueOf(*node.left, row).isNull());
    case TFilterNode::Compare: {
        const QVariant a = ValueOf(*node.left, row);
        const QVariant b = ValueOf(*node.right, row);
        // Must come before the comparison: CompareFieldValues holds two nulls equal, which would
        // make "A = B" select rows where both are null.
        if (a.isNull() || b.isNull())
            return Truth::Unknown;
        const int c = CompareFieldValues(a, b);
        switch (node.op) {
        case TFilterNode::Eq: return Of(c == 0);
        case TFilterNode::Ne: return Of(c != 0);
        case TFilterNode::Lt: return Of(c < 0);
        case TFilterNode::Gt: return Of(c > 0);
        case TFilterNode::Le: return Of(c <= 0);
        case TFilterNode::Ge: return Of(c >= 0);
        }
        return Truth::False;
    }
    default: {
        const QVariant v = ValueOf(node, row);
        return v.isNull() ? Truth::Unknown : Of(v.toBool());
    }
    }
}

// Collects field and constant pairs that hold in every matching row, so it descends only through
// AND. "A = 1 AND (B = 2 OR C = 3)" yields just A = 1, as neither side of the OR is certain.
void CollectEqualities(const TFilterNode& node, QList<QPair<int, QVariant>>& out)
{
    if (node.kind == TFilterNode::And) {
        CollectEqualities(*node.left, out);
        CollectEqualities(*node.right, out);
        return;
    }
    if (node.kind != TFilterNode::Compare || node.op != TFilterNode::Eq)
        return;
    // Either order is recognised: for "1 = A" both picks swap sides. With two fields or two
    // constants one pick has the wrong kind and the test below rejects the pair.
    const TFilterNode* f = node.left->kind == TFilterNode::Field ? node.left.get() : node.right.get();
    const TFilterNode* c = node.left->kind == TFilterNode::Const ? node.left.get() : node.right.get();
    if (f->kind == TFilterNode::Field && c->kind == TFilterNode::Const && !c->value.isNull())
        out << qMakePair(f->field, c->value);
}

} // namespace

// Gives -1, 0 or 1. Nulls come before any value and equal each other, a total order that differs
// from the unknown result of a filter comparison.
int CompareFieldValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (IsNumeric(a) && IsNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed types also end here and compare as text: the number 10 against the text "9" gives -1,
    // because "1" sorts before "9". Case counts, so "B" comes before "a".
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Defined here because destroying the tree needs the complete TFilterNode, which is declared only
// in this source.
TFilterExpr::~TFilterExpr() = default;

std::unique_ptr<TFilterExpr> TFilterExpr::Parse(const QString& text, const FieldLookup& lookup)
{
    std::unique_ptr<TFilterExpr> expr(new TFilterExpr);
    // The parser writes the used fields straight into the expression, which therefore has to exist
    // first; if parsing throws, the half-built expression is freed with its pointer.
    Parser parser(text, lookup, expr->m_fields);
    // A blank text passes the lexer as a lone End token; testing it before Whole gives a message
    // saying it is empty instead of one about a missing operand.
    if (text.trimmed().isEmpty())
        throw parser.Fail(QStringLiteral("está vacío"));
    expr->m_root = parser.Whole();
    CollectEqualities(*expr->m_root, expr->m_equalities);
    return expr;
}

bool TFilterExpr::Matches(const QVariantList& row) const
{
    // Unknown rejects the row just as false does, so with A null neither "A = 1" nor "NOT (A = 1)"
    // selects it.
    return Evaluate(*m_root, row) == Truth::True;
}
