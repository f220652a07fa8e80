#include "DifferentialGenerator.h"

#include <algorithm>
#include <cstdio>
#include <random>

// SQLite stands for the SQL rules only where it follows them. These shapes are kept out of what
// is generated, or written in each dialect, and why:
// - Integer division and overflow: SQLite truncates INTEGER / INTEGER, gives NULL for a zero
//   divisor and computes in 64 bits, while the engine's result types differ. Only a DOUBLE
//   operand is divided (CAST(x AS DOUBLE)), by NULLIF(d, 0.0), and integers stay small enough
//   that no product or sum leaves INTEGER or passes 2^53.
// - Type affinity: SQLite converts by column affinity and compares mixed storage classes by its
//   own rules. Its tables are STRICT, every value goes in its column's own type, and each
//   comparison, IN list, CASE and UNION ALL column stays within one class (integer, double, text).
// - Fixed-length text: a text literal is CHARACTER(n) by the SQL rules, so a CASE, VALUES or
//   UNION ALL over literals of different lengths pads them, which SQLite does not. Text literals
//   that become values are written as CAST(... AS VARCHAR(12)).
// - NULL order: SQLite puts NULLs first ascending and last descending. The in-memory engine's
//   connection sets DSI_CONN_NULL_COLLATION to SQL_NC_LOW (NULLs below every value), which gives
//   the same order, so ORDER BY may meet NULLs wherever it covers every output column.
// - Text comparison: SQLite compares bytes (BINARY), the engine may pad the shorter side. Texts
//   are printable ASCII above the blank, with no trailing blanks, where both orders agree.
// - LIKE: SQLite ignores ASCII case unless case_sensitive_like is on; the test sets it and checks
//   it took.
// - Type of NULL results: a bare NULL has no type in the engine, so NULL appears only as a table
//   or VALUES cell, in an IN list, and as SQLite's side of the quantified rewrite. A VALUES
//   column keeps one typed cell, from which its bare NULLs take their type.
// - Doubles: multiples of 1/4 within 2^20, so sums and products are exact on both sides and
//   "%.3f" prints alike; quotients are the same correctly rounded double on both. No -0.0.
// - ANY and ALL: SQLite has neither; its side is a CASE over two EXISTS that gives the same TRUE,
//   FALSE or UNKNOWN.
// - VALUES as a relation: SQLite names the columns column1, column2, ...; its side renames them in
//   a derived table.
// - Row limits: TOP n for the engine, LIMIT n for SQLite, only where ORDER BY covers every output
//   column, so that ties are whole equal rows.
// - Joins: RIGHT and FULL need SQLite 3.39 or later (Debian 12 has 3.40). SQLite 3.40.1 drops
//   the preserved rows of a RIGHT or FULL JOIN whose other operand is a join with a constantly
//   false condition (scripts/differential/*_join_over_empty_join.test): the condition of a join
//   under a RIGHT or FULL JOIN compares columns only.
// - Scalar subqueries: SQLite takes the first of many rows where the engine raises an error.
//   Each is an aggregate without GROUP BY, so it gives one row, or one grouped by a column that
//   its WHERE holds to one value, so it gives one row or none.
// - Aggregates: AVG over integers is REAL in SQLite and follows the engine's own result type
//   rules, so AVG is written over DOUBLE operands only (CAST(x AS DOUBLE): a decimal literal is
//   an exact numeric in the engine, whose average keeps the operand's scale). An aggregate's
//   operand reads the columns of its own query only, never an outer one (which would make it
//   the outer query's aggregate), and holds no subquery.
// - EXCEPT and INTERSECT are not generated: the engine refuses them, in scripts of their own
//   (scripts/setop/refused.test). PIVOT (which SQLite lacks) and named WITH references are not
//   generated either; scripts/setop/with_and_pivot.test runs them.
// - Scalar functions: only those SQLite defines alike (ABS, SIGN, LENGTH, SUBSTRING, REPLACE,
//   LTRIM, RTRIM, UCASE and LCASE, IFNULL), over the classes where both agree:
//   - SUBSTRING is SQLite's substr; its start is 1 to 4 and its length 0 to 4, since SQLite
//     counts a start of 0 or below and a negative length its own way;
//   - LENGTH leaves trailing blanks out by the ODBC rules, SQLite counts them: texts have none,
//     blanks come only as the padding that the LTRIM or RTRIM around them removes;
//   - LTRIM and RTRIM: SQLite removes blanks only, the engine tabs and line ends too: texts hold
//     none of them;
//   - SIGN of a DOUBLE is a DOUBLE in the engine and an integer in SQLite: its SQLite side is
//     CAST(sign(x) AS REAL);
//   - UCASE and LCASE (also UPPER and LOWER) are SQLite's upper and lower, which map ASCII only:
//     texts are ASCII, except inside LENGTH, where multibyte characters are counted alike;
//   - REPLACE searches and replaces with literals of the text pool (an empty search leaves the
//     text unchanged on both sides);
//   - IFNULL takes two values of one class. Its result has its first argument's type by the ODBC
//     rules, so an INTEGER first argument refuses a BIGINT replacement beyond INTEGER, while
//     SQLite's values have no declared type: the engine's integer first argument is cast to
//     BIGINT, and a real one to DOUBLE (an exact first argument would round a DOUBLE
//     replacement to its scale).

namespace LogicTest
{
namespace
{
    enum class ValueClass
    {
        INTEGER,
        REAL,
        TEXT
    };

    const ValueClass ALL_CLASSES[] = {ValueClass::INTEGER, ValueClass::REAL, ValueClass::TEXT};

    char TypeLetter(ValueClass in_class)
    {
        return (ValueClass::INTEGER == in_class) ? 'I' : ((ValueClass::REAL == in_class) ? 'R' : 'T');
    }

    ValueClass ClassOf(ColumnType in_type)
    {
        switch (in_type)
        {
            case ColumnType::INTEGER:
            case ColumnType::BIGINT:
                return ValueClass::INTEGER;
            case ColumnType::DOUBLE:
                return ValueClass::REAL;
            case ColumnType::VARCHAR:
                break;
        }
        return ValueClass::TEXT;
    }

    Dialects Both(const std::string& in_text) { return Dialects{in_text, in_text}; }

    Dialects operator+(const Dialects& in_left, const Dialects& in_right)
    {
        return Dialects{in_left.engine + in_right.engine, in_left.sqlite + in_right.sqlite};
    }

    Dialects operator+(const Dialects& in_left, const std::string& in_right) { return in_left + Both(in_right); }
    Dialects operator+(const std::string& in_left, const Dialects& in_right) { return Both(in_left) + in_right; }

    /// Draws from the engine's raw 64-bit output, whose sequence the standard fixes: the
    /// distributions' results are left to the library.
    class Draw
    {
    public:
        explicit Draw(uint64_t in_seed) : m_engine(in_seed) {}

        uint64_t Below(uint64_t in_count) { return m_engine() % in_count; }
        bool Chance(unsigned in_percent) { return Below(100) < in_percent; }
        int64_t Between(int64_t in_low, int64_t in_high)
        {
            return in_low + static_cast<int64_t>(Below(static_cast<uint64_t>(in_high - in_low + 1)));
        }
        template <typename T>
        const T& Pick(const std::vector<T>& in_items)
        {
            return in_items[Below(in_items.size())];
        }

    private:
        std::mt19937_64 m_engine;
    };

    struct ScopeColumn
    {
        std::string ref;
        ValueClass valueClass;
    };

    using Scope = std::vector<ScopeColumn>;

    struct Select
    {
        Dialects sql;
        std::vector<ValueClass> classes;
    };

    const std::vector<std::string> TEXT_POOL = {"", "a", "b", "ab", "ba", "A", "Ab", "abc", "b_c", "a%", "zz"};
    const char PATTERN_CHARS[] = "ab%_A";

    class Generator
    {
    public:
        explicit Generator(uint64_t in_seed) : m_draw(in_seed) {}

        std::vector<GenTable> Tables();
        GenQuery Query(const ShrinkMask& in_mask);

    private:
        std::string Literal(ValueClass in_class);
        std::string CellLiteral(ColumnType in_type);
        std::string DoubleLiteral(int64_t in_quarters);

        Dialects Value(ValueClass in_class, const Scope& in_scope, int in_depth);
        Dialects Predicate(const Scope& in_scope, int in_depth);
        Dialects Comparison(const Scope& in_scope, int in_depth);
        Dialects SubqueryPredicate(const Scope& in_scope, int in_depth);
        Dialects Like(const Scope& in_scope, int in_depth);
        Dialects InList(const Scope& in_scope, int in_depth);
        /// An aggregate of in_class over in_scope's rows.
        Dialects Aggregate(ValueClass in_class, const Scope& in_scope);
        /// A table of the case under a new alias, for a subquery over in_outer's rows.
        struct SubquerySource
        {
            std::string from;
            Scope inner;
            /// The inner columns and, half the time, in_outer's too.
            Scope visible;
            /// SQLite's FROM where it differs.
            std::string sqliteFrom;
        };
        SubquerySource SubqueryOver(const Scope& in_outer);
        /// A join or a grouped derived table under a new alias, for a subquery over in_outer's rows.
        SubquerySource RelationSubqueryOver(const Scope& in_outer, int in_depth);
        /// An aggregate over a table, a join or a grouped derived table, without GROUP BY or
        /// grouped by a column its WHERE holds to one value: one row or none, correlated or not.
        Dialects ScalarSubquery(ValueClass in_class, const Scope& in_scope, int in_depth);
        /// A call of a scalar function that SQLite computes alike, of in_class.
        Dialects ScalarFunction(ValueClass in_class, const Scope& in_scope, int in_depth);
        /// SUBSTRING of in_text from 1 to 4, to its end or for 0 to 4 characters.
        Dialects Substring(const Dialects& in_text);
        /// A literal of the text pool as VARCHAR.
        std::string TextLiteral() { return "CAST('" + m_draw.Pick(TEXT_POOL) + "' AS VARCHAR(12))"; }
        /// " WHERE " and one to three conjuncts, each a shrink site; empty when all are dropped.
        Dialects Where(const Scope& in_scope, int in_depth);
        /// Whether the subquery drawn now keeps its WHERE.
        bool KeepsSubqueryFilter() { return 0 == m_mask->simplifiedSubqueries.count(m_subqueries++); }

        ValueClass ClassIn(const Scope& in_scope);
        std::string Alias() { return "a" + std::to_string(m_aliases++); }
        std::string Comparator() { return m_draw.Pick(std::vector<std::string>{"=", "<>", "<", "<=", ">", ">="}); }

        /// A table, a join, a derived table or VALUES, with the columns it gives.
        Dialects Source(Scope& out_scope, int in_depth);
        Dialects TableSource(Scope& out_scope);
        Dialects JoinSource(Scope& out_scope);
        Dialects JoinCondition(const Scope& in_left, const Scope& in_right, const Scope& in_both);
        Dialects ValuesSource(Scope& out_scope);
        /// A query specification, grouped now and then; in_classes fixes its output classes
        /// when not empty, and in_dropped leaves items out of the text.
        Select Specification(const std::vector<ValueClass>& in_classes, int in_depth, bool in_aliased,
                             const std::set<size_t>& in_dropped = std::set<size_t>(), bool in_grouped = false);

        Draw m_draw;
        std::vector<GenTable> m_tables;
        size_t m_aliases = 0;
        const ShrinkMask NO_MASK{};
        const ShrinkMask* m_mask = &NO_MASK;
        size_t m_conjuncts = 0;
        size_t m_subqueries = 0;
        /// Inside an aggregate's operand: no subquery.
        bool m_inAggregate = false;
        /// Values of depth 0 are columns wherever the scope has one of their class.
        bool m_columnsOnly = false;
    };

    std::string Generator::DoubleLiteral(int64_t in_quarters)
    {
        char text[64];
        // Two decimals hold a quarter exactly; a whole number keeps its point, so SQLite reads
        // it as REAL.
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(in_quarters) / 4.0);
        return text;
    }

    std::string Generator::Literal(ValueClass in_class)
    {
        switch (in_class)
        {
            case ValueClass::INTEGER:
                return std::to_string(m_draw.Chance(80) ? m_draw.Between(-3, 5) : m_draw.Between(-1000, 1000));
            case ValueClass::REAL:
                return DoubleLiteral(m_draw.Chance(80) ? m_draw.Between(-12, 12) : m_draw.Between(-4000, 4000));
            case ValueClass::TEXT:
                break;
        }
        return "'" + m_draw.Pick(TEXT_POOL) + "'";
    }

    std::string Generator::CellLiteral(ColumnType in_type)
    {
        if (m_draw.Chance(18))
        {
            return "NULL";
        }
        switch (in_type)
        {
            case ColumnType::BIGINT:
                if (m_draw.Chance(25))
                {
                    return std::to_string(m_draw.Chance(50) ? 3000000000LL : -4000000001LL);
                }
                return Literal(ValueClass::INTEGER);
            case ColumnType::DOUBLE:
                if (m_draw.Chance(5))
                {
                    return DoubleLiteral(m_draw.Between(-(int64_t(1) << 22), int64_t(1) << 22));
                }
                return Literal(ValueClass::REAL);
            case ColumnType::INTEGER:
                return Literal(ValueClass::INTEGER);
            case ColumnType::VARCHAR:
                break;
        }
        return Literal(ValueClass::TEXT);
    }

    std::vector<GenTable> Generator::Tables()
    {
        const ColumnType types[] = {ColumnType::INTEGER, ColumnType::BIGINT, ColumnType::DOUBLE, ColumnType::VARCHAR};
        const size_t tableCount = 1 + m_draw.Below(4);
        for (size_t t = 0; t < tableCount; ++t)
        {
            GenTable table;
            table.name = "t" + std::to_string(t);
            const size_t columnCount = 1 + m_draw.Below(4);
            for (size_t c = 0; c < columnCount; ++c)
            {
                table.columns.push_back(GenColumn{"c" + std::to_string(c), types[m_draw.Below(4)]});
            }
            // Some tables are empty; the rest small, with duplicate rows now and then.
            const size_t rowCount = m_draw.Chance(15) ? 0 : 1 + m_draw.Below(7);
            for (size_t r = 0; r < rowCount; ++r)
            {
                if ((0 != r) && m_draw.Chance(15))
                {
                    table.rows.push_back(m_draw.Pick(table.rows));
                    continue;
                }
                std::vector<std::string> row;
                for (const GenColumn& column : table.columns)
                {
                    row.push_back(CellLiteral(column.type));
                }
                table.rows.push_back(row);
            }
            m_tables.push_back(table);
        }
        return m_tables;
    }

    ValueClass Generator::ClassIn(const Scope& in_scope)
    {
        // Mostly a class some column has, so that predicates read the rows.
        const bool fromScope = m_draw.Chance(85) || m_columnsOnly;
        if (!in_scope.empty() && fromScope)
        {
            return m_draw.Pick(in_scope).valueClass;
        }
        return ALL_CLASSES[m_draw.Below(3)];
    }

    Dialects Generator::Value(ValueClass in_class, const Scope& in_scope, int in_depth)
    {
        std::vector<const ScopeColumn*> columns;
        for (const ScopeColumn& column : in_scope)
        {
            if (in_class == column.valueClass)
            {
                columns.push_back(&column);
            }
        }
        const uint64_t kind = m_draw.Below(10);
        if ((0 >= in_depth) || (kind < 6))
        {
            const bool column = m_draw.Chance(80) || m_columnsOnly;
            if (!columns.empty() && (kind < 5 || 0 >= in_depth || m_columnsOnly) && column)
            {
                return Both(m_draw.Pick(columns)->ref);
            }
            const std::string literal = Literal(in_class);
            return Both((ValueClass::TEXT == in_class) ? "CAST(" + literal + " AS VARCHAR(12))" : literal);
        }
        if ((7 == kind) && !m_inAggregate && m_draw.Chance(35))
        {
            return ScalarSubquery(in_class, in_scope, in_depth);
        }
        if ((6 == kind) && m_draw.Chance(50))
        {
            return ScalarFunction(in_class, in_scope, in_depth);
        }
        if (8 <= kind)
        {
            return "CASE WHEN " + Predicate(in_scope, in_depth - 1) + " THEN " + Value(in_class, in_scope, in_depth - 1) +
                   (m_draw.Chance(70) ? " ELSE " + Value(in_class, in_scope, in_depth - 1) : Both("")) + " END";
        }
        const Dialects left = Value(in_class, in_scope, in_depth - 1);
        switch (in_class)
        {
            case ValueClass::TEXT:
                return "(" + left + " || " + Value(in_class, in_scope, in_depth - 1) + ")";
            case ValueClass::REAL:
                if (m_draw.Chance(25))
                {
                    return "(CAST(" + Value(ValueClass::INTEGER, in_scope, in_depth - 1) + " AS DOUBLE) / NULLIF(" + left + ", 0.0))";
                }
                break;
            case ValueClass::INTEGER:
                break;
        }
        switch (m_draw.Below(4))
        {
            case 0:
                return "(" + left + " + " + Value(in_class, in_scope, in_depth - 1) + ")";
            case 1:
                return "(" + left + " - " + Value(in_class, in_scope, in_depth - 1) + ")";
            case 2:
                return "(" + left + " * " + std::to_string(m_draw.Between(-3, 3)) + ")";
            default:
                break;
        }
        // Any operand is negated, also one typed unsigned (a literal 3, a CASE over such).
        return "-(" + left + ")";
    }

    Dialects Generator::Substring(const Dialects& in_text)
    {
        const std::string start = std::to_string(m_draw.Between(1, 4));
        const std::string length = m_draw.Chance(70) ? ", " + std::to_string(m_draw.Between(0, 4)) : "";
        return Dialects{"SUBSTRING(" + in_text.engine + ", " + start + length + ")",
                        "substr(" + in_text.sqlite + ", " + start + length + ")"};
    }

    Dialects Generator::ScalarFunction(ValueClass in_class, const Scope& in_scope, int in_depth)
    {
        const int depth = in_depth - 1;
        if (m_draw.Chance(15))
        {
            const Dialects value = Value(in_class, in_scope, depth);
            const Dialects replacement = Value(in_class, in_scope, depth);
            const std::string engineValue =
                (ValueClass::INTEGER == in_class) ? "CAST(" + value.engine + " AS BIGINT)"
                : (ValueClass::REAL == in_class)  ? "CAST(" + value.engine + " AS DOUBLE)"
                                                  : value.engine;
            return Dialects{"IFNULL(" + engineValue + ", " + replacement.engine + ")",
                            "IFNULL(" + value.sqlite + ", " + replacement.sqlite + ")"};
        }
        switch (in_class)
        {
            case ValueClass::INTEGER:
                switch (m_draw.Below(3))
                {
                    case 0:
                        return "ABS(" + Value(in_class, in_scope, depth) + ")";
                    case 1:
                        return "SIGN(" + Value(in_class, in_scope, depth) + ")";
                    default:
                        break;
                }
                {
                    // Multibyte characters only where they come out as a count: both sides count
                    // characters, the engine's narrow text being UTF-8.
                    Dialects text = Value(ValueClass::TEXT, in_scope, depth);
                    if (m_draw.Chance(40))
                    {
                        text = "(" + text + " || CAST('\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80' AS VARCHAR(12)))";
                        text = m_draw.Chance(50) ? Substring(text) : text;
                    }
                    return "LENGTH(" + text + ")";
                }
            case ValueClass::REAL:
            {
                const Dialects operand = Value(in_class, in_scope, depth);
                if (m_draw.Chance(50))
                {
                    return "ABS(" + operand + ")";
                }
                return Dialects{"SIGN(" + operand.engine + ")", "CAST(sign(" + operand.sqlite + ") AS REAL)"};
            }
            case ValueClass::TEXT:
                break;
        }
        const Dialects text = Value(ValueClass::TEXT, in_scope, depth);
        switch (m_draw.Below(5))
        {
            case 0:
                return Substring(text);
            case 1:
                return "REPLACE(" + text + ", " + TextLiteral() + ", " + TextLiteral() + ")";
            case 2:
                return "LTRIM(CAST('  ' AS VARCHAR(12)) || " + text + ")";
            case 3:
                return "RTRIM(" + text + " || CAST('  ' AS VARCHAR(12)))";
            default:
                break;
        }
        const bool upper = m_draw.Chance(50);
        const std::string name = upper ? (m_draw.Chance(50) ? "UCASE(" : "UPPER(") : (m_draw.Chance(50) ? "LCASE(" : "LOWER(");
        return Dialects{name + text.engine + ")", (upper ? "upper(" : "lower(") + text.sqlite + ")"};
    }

    Dialects Generator::Aggregate(ValueClass in_class, const Scope& in_scope)
    {
        const bool outer = m_inAggregate;
        m_inAggregate = true;
        Dialects aggregate;
        const int depth = m_draw.Chance(70) ? 0 : 1;
        switch (in_class)
        {
            case ValueClass::INTEGER:
                switch (m_draw.Below(6))
                {
                    case 0:
                        aggregate = Both("COUNT(*)");
                        break;
                    case 1:
                        aggregate = "COUNT(" + Value(ClassIn(in_scope), in_scope, depth) + ")";
                        break;
                    case 2:
                        aggregate = "COUNT(DISTINCT " + Value(ClassIn(in_scope), in_scope, depth) + ")";
                        break;
                    default:
                        aggregate = m_draw.Pick(std::vector<std::string>{"SUM(", "MIN(", "MAX("}) + Value(in_class, in_scope, depth) + ")";
                        break;
                }
                break;
            case ValueClass::REAL:
            {
                // A decimal literal is an exact numeric in the engine: AVG reads a DOUBLE.
                const std::string function = m_draw.Pick(std::vector<std::string>{"SUM", "AVG", "MIN", "MAX"});
                const Dialects operand = Value(in_class, in_scope, depth);
                aggregate = ("AVG" == function) ? "AVG(CAST(" + operand + " AS DOUBLE))" : function + "(" + operand + ")";
                break;
            }
            case ValueClass::TEXT:
                aggregate = (m_draw.Chance(50) ? "MIN(" : "MAX(") + Value(in_class, in_scope, depth) + ")";
                break;
        }
        m_inAggregate = outer;
        return aggregate;
    }

    Generator::SubquerySource Generator::SubqueryOver(const Scope& in_outer)
    {
        const GenTable& table = m_draw.Pick(m_tables);
        const std::string alias = Alias();
        SubquerySource source;
        source.from = " FROM " + table.name + " AS " + alias;
        for (const GenColumn& column : table.columns)
        {
            source.inner.push_back(ScopeColumn{alias + "." + column.name, ClassOf(column.type)});
        }
        // Correlated half the time: the subquery's WHERE also sees the outer columns.
        source.visible = source.inner;
        if (m_draw.Chance(50))
        {
            source.visible.insert(source.visible.end(), in_outer.begin(), in_outer.end());
        }
        return source;
    }

    Generator::SubquerySource Generator::RelationSubqueryOver(const Scope& in_outer, int in_depth)
    {
        SubquerySource source;
        if (m_draw.Chance(50))
        {
            const Dialects joined = JoinSource(source.inner);
            source.from = " FROM " + joined.engine;
            source.sqliteFrom = " FROM " + joined.sqlite;
        }
        else
        {
            const std::string alias = Alias();
            const Select grouped = Specification({}, std::max(0, in_depth - 1), true, std::set<size_t>(), true);
            for (size_t i = 0; i < grouped.classes.size(); ++i)
            {
                source.inner.push_back(ScopeColumn{alias + ".d" + std::to_string(i), grouped.classes[i]});
            }
            source.from = " FROM (" + grouped.sql.engine + ") AS " + alias;
            source.sqliteFrom = " FROM (" + grouped.sql.sqlite + ") AS " + alias;
        }
        source.visible = source.inner;
        if (m_draw.Chance(50))
        {
            source.visible.insert(source.visible.end(), in_outer.begin(), in_outer.end());
        }
        return source;
    }

    Dialects Generator::ScalarSubquery(ValueClass in_class, const Scope& in_scope, int in_depth)
    {
        const uint64_t kind = m_draw.Below(10);
        const SubquerySource source = (kind < 3) ? RelationSubqueryOver(in_scope, in_depth) : SubqueryOver(in_scope);
        const Dialects from{source.from, source.sqliteFrom.empty() ? source.from : source.sqliteFrom};
        const Dialects aggregate = Aggregate(in_class, source.inner);
        // Grouped by a column held to one value: one group at most, so still one row or none.
        std::vector<const ScopeColumn*> keys;
        for (const ScopeColumn& column : source.inner)
        {
            keys.push_back(&column);
        }
        const ScopeColumn* key = (3 == kind) ? m_draw.Pick(keys) : nullptr;
        Dialects where;
        if (nullptr != key)
        {
            const std::string literal = Literal(key->valueClass);
            where = Both(" WHERE " + key->ref + " = " +
                         ((ValueClass::TEXT == key->valueClass) ? "CAST(" + literal + " AS VARCHAR(12))" : literal));
        }
        const bool filtered = m_draw.Chance(60);
        const Dialects predicate = filtered ? Predicate(source.visible, in_depth - 1) : Both("");
        const bool keepsFilter = KeepsSubqueryFilter();
        if (filtered && keepsFilter)
        {
            where = where + (where.engine.empty() ? " WHERE " : " AND ") + predicate;
        }
        const Dialects grouping = (nullptr != key) ? Both(" GROUP BY " + key->ref) : Both("");
        return "(SELECT " + aggregate + from + where + grouping + ")";
    }

    Dialects Generator::Where(const Scope& in_scope, int in_depth)
    {
        const size_t count = m_draw.Chance(60) ? 1 : (m_draw.Chance(75) ? 2 : 3);
        Dialects where;
        for (size_t i = 0; i < count; ++i)
        {
            const Dialects conjunct = Predicate(in_scope, in_depth);
            if (0 == m_mask->droppedConjuncts.count(m_conjuncts++))
            {
                where = where + (where.engine.empty() ? " WHERE " : " AND ") + conjunct;
            }
        }
        return where;
    }

    Dialects Generator::Comparison(const Scope& in_scope, int in_depth)
    {
        const ValueClass valueClass = ClassIn(in_scope);
        return Value(valueClass, in_scope, in_depth) + " " + Comparator() + " " + Value(valueClass, in_scope, in_depth);
    }

    Dialects Generator::InList(const Scope& in_scope, int in_depth)
    {
        const ValueClass valueClass = ClassIn(in_scope);
        std::string list;
        const size_t count = 1 + m_draw.Below(4);
        for (size_t i = 0; i < count; ++i)
        {
            list += (0 == i ? "" : ", ") + (m_draw.Chance(15) ? std::string("NULL") : Literal(valueClass));
        }
        // Now and then the tested value is a subquery, over a join, a grouping or a grouped
        // derived table among others.
        const bool subquery = (0 < in_depth) && !m_inAggregate && m_draw.Chance(20);
        const Dialects tested = subquery ? ScalarSubquery(valueClass, in_scope, in_depth) : Value(valueClass, in_scope, in_depth);
        return tested + (m_draw.Chance(30) ? " NOT IN (" : " IN (") + list + ")";
    }

    Dialects Generator::Like(const Scope& in_scope, int in_depth)
    {
        const bool hasText = std::any_of(in_scope.begin(), in_scope.end(),
                                         [](const ScopeColumn& in_column) { return ValueClass::TEXT == in_column.valueClass; });
        if (m_columnsOnly && !hasText)
        {
            return Comparison(in_scope, in_depth);
        }
        Dialects pattern;
        if (m_draw.Chance(20))
        {
            pattern = Value(ValueClass::TEXT, in_scope, 0);
        }
        else
        {
            std::string text;
            const size_t length = m_draw.Below(4);
            for (size_t i = 0; i < length; ++i)
            {
                text += PATTERN_CHARS[m_draw.Below(sizeof(PATTERN_CHARS) - 1)];
            }
            pattern = Both("'" + text + "'");
        }
        return Value(ValueClass::TEXT, in_scope, in_depth) + (m_draw.Chance(25) ? " NOT LIKE " : " LIKE ") + pattern;
    }

    Dialects Generator::SubqueryPredicate(const Scope& in_scope, int in_depth)
    {
        const SubquerySource source = SubqueryOver(in_scope);
        const Scope& inner = source.inner;
        const Scope& visible = source.visible;
        const std::string& from = source.from;
        bool filtered = m_draw.Chance(60);
        const Dialects where = filtered ? Predicate(visible, in_depth - 1) : Both("");
        filtered = KeepsSubqueryFilter() && filtered;
        const Dialects whereClause = filtered ? " WHERE " + where : Both("");
        const uint64_t kind = m_draw.Below(3);
        if (0 == kind)
        {
            return (m_draw.Chance(30) ? "NOT EXISTS (SELECT 1" : "EXISTS (SELECT 1") + from + whereClause + ")";
        }
        const ValueClass valueClass = ClassIn(inner);
        const Dialects tested = Value(valueClass, in_scope, in_depth - 1);
        const Dialects item = Value(valueClass, visible, 0);
        if (1 == kind)
        {
            return tested + (m_draw.Chance(30) ? " NOT IN (SELECT " : " IN (SELECT ") + item + from + whereClause + ")";
        }
        // SQLite has no ANY or ALL: ANY is TRUE when some row compares TRUE, else UNKNOWN when
        // some row compares UNKNOWN, else FALSE; ALL is FALSE when some row compares FALSE, else
        // UNKNOWN when some row compares UNKNOWN, else TRUE.
        const std::string comparator = Comparator();
        const bool any = m_draw.Chance(50);
        const Dialects comparison = "(" + tested + " " + comparator + " " + item + ")";
        const Dialects rowFilter = filtered ? "(" + where + ") AND " : Both("");
        const std::string exists = "EXISTS (SELECT 1" + from + " WHERE " + rowFilter.sqlite;
        const std::string decided = exists + (any ? "" : "NOT ") + comparison.sqlite + ")";
        const std::string unknown = exists + "(" + comparison.sqlite + " IS NULL))";
        Dialects predicate;
        predicate.engine = tested.engine + " " + comparator + (any ? " ANY (SELECT " : " ALL (SELECT ") + item.engine + from +
                           whereClause.engine + ")";
        predicate.sqlite = "(CASE WHEN " + decided + (any ? " THEN 1" : " THEN 0") + " WHEN " + unknown + " THEN NULL ELSE " +
                           (any ? "0" : "1") + " END) = 1";
        return predicate;
    }

    Dialects Generator::Predicate(const Scope& in_scope, int in_depth)
    {
        const uint64_t kind = m_draw.Below((0 < in_depth) ? 10 : 5);
        switch (kind)
        {
            case 0:
            case 1:
                return Comparison(in_scope, in_depth);
            case 2:
                return Value(ClassIn(in_scope), in_scope, in_depth) + (m_draw.Chance(50) ? " IS NULL" : " IS NOT NULL");
            case 3:
                return InList(in_scope, in_depth);
            case 4:
                return Like(in_scope, in_depth);
            case 5:
            case 6:
                return "(" + Predicate(in_scope, in_depth - 1) + (m_draw.Chance(50) ? " AND " : " OR ") +
                       Predicate(in_scope, in_depth - 1) + ")";
            case 7:
                return "NOT (" + Predicate(in_scope, in_depth - 1) + ")";
            default:
                return SubqueryPredicate(in_scope, in_depth);
        }
    }

    Dialects Generator::ValuesSource(Scope& out_scope)
    {
        const std::string alias = Alias();
        const size_t columnCount = 1 + m_draw.Below(3);
        std::vector<ValueClass> classes;
        std::string names;
        std::string renamed;
        for (size_t c = 0; c < columnCount; ++c)
        {
            classes.push_back(ALL_CLASSES[m_draw.Below(3)]);
            const std::string name = "v" + std::to_string(c);
            out_scope.push_back(ScopeColumn{alias + "." + name, classes.back()});
            names += (0 == c ? "" : ", ") + name;
            renamed += (0 == c ? "" : ", ") + std::string("column") + std::to_string(c + 1) + " AS " + name;
        }
        // A NULL cell is now and then the bare keyword, which takes its column's type from the
        // column's typed cells; each column keeps one typed cell, the first when all are NULL.
        const char* const nullTypes[] = {"INTEGER", "DOUBLE", "VARCHAR(12)"};
        const size_t rowCount = 1 + m_draw.Below(4);
        std::vector<std::vector<std::string>> cells(rowCount, std::vector<std::string>(columnCount));
        for (size_t c = 0; c < columnCount; ++c)
        {
            const std::string typedNull = std::string("CAST(NULL AS ") + nullTypes[static_cast<int>(classes[c])] + ")";
            bool typed = false;
            for (size_t r = 0; r < rowCount; ++r)
            {
                std::string cell = Literal(classes[c]);
                if (m_draw.Chance(20))
                {
                    cell = m_draw.Chance(60) ? "NULL" : typedNull;
                }
                else if (ValueClass::TEXT == classes[c])
                {
                    cell = "CAST(" + cell + " AS VARCHAR(12))";
                }
                typed = typed || ("NULL" != cell);
                cells[r][c] = cell;
            }
            if (!typed)
            {
                cells[0][c] = typedNull;
            }
        }
        std::string rows;
        for (size_t r = 0; r < rowCount; ++r)
        {
            rows += (0 == r ? "(" : ", (");
            for (size_t c = 0; c < columnCount; ++c)
            {
                rows += (0 == c ? "" : ", ") + cells[r][c];
            }
            rows += ")";
        }
        return Dialects{"(VALUES " + rows + ") AS " + alias + " (" + names + ")",
                        "(SELECT " + renamed + " FROM (VALUES " + rows + ")) AS " + alias};
    }

    Dialects Generator::Source(Scope& out_scope, int in_depth)
    {
        const uint64_t kind = m_draw.Below(10);
        if ((7 <= kind) && (0 < in_depth))
        {
            const std::string alias = Alias();
            const Select inner = Specification({}, in_depth - 1, true);
            for (size_t i = 0; i < inner.classes.size(); ++i)
            {
                out_scope.push_back(ScopeColumn{alias + ".d" + std::to_string(i), inner.classes[i]});
            }
            return "(" + inner.sql + ") AS " + alias;
        }
        if (6 == kind)
        {
            return ValuesSource(out_scope);
        }
        if (5 == kind)
        {
            return JoinSource(out_scope);
        }
        return TableSource(out_scope);
    }

    Dialects Generator::TableSource(Scope& out_scope)
    {
        const GenTable& table = m_draw.Pick(m_tables);
        const std::string alias = Alias();
        for (const GenColumn& column : table.columns)
        {
            out_scope.push_back(ScopeColumn{alias + "." + column.name, ClassOf(column.type)});
        }
        return Both(table.name + " AS " + alias);
    }

    Dialects Generator::JoinSource(Scope& out_scope)
    {
        // One or two joins down the left, of tables drawn again and again, so self-joins come too.
        const char* const kinds[] = {" CROSS JOIN ", " JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN "};
        Dialects joined = TableSource(out_scope);
        const size_t joins = m_draw.Chance(30) ? 2 : 1;
        const size_t drawn[] = {m_draw.Below(5), m_draw.Below(5)};
        // SQLite drops the preserved rows of a RIGHT or FULL JOIN over a join whose condition is
        // constantly false: that condition reads columns only.
        const bool preservedAbove = (2 == joins) && (3 <= drawn[1]);
        for (size_t i = 0; i < joins; ++i)
        {
            Scope right;
            const Dialects table = TableSource(right);
            const size_t kind = drawn[i];
            Scope both = out_scope;
            both.insert(both.end(), right.begin(), right.end());
            joined = joined + kinds[kind] + table;
            if (0 != kind)
            {
                m_columnsOnly = preservedAbove && (0 == i);
                joined = joined + " ON " + JoinCondition(out_scope, right, both);
                m_columnsOnly = false;
            }
            out_scope = both;
        }
        return joined;
    }

    Dialects Generator::JoinCondition(const Scope& in_left, const Scope& in_right, const Scope& in_both)
    {
        // Mostly an equality of a column of each side (NULL keys never match), now and then with
        // a second conjunct over either side.
        std::vector<std::pair<const ScopeColumn*, const ScopeColumn*>> keys;
        for (const ScopeColumn& left : in_left)
        {
            for (const ScopeColumn& right : in_right)
            {
                if (left.valueClass == right.valueClass)
                {
                    keys.emplace_back(&left, &right);
                }
            }
        }
        Dialects condition;
        if (!keys.empty() && m_draw.Chance(80))
        {
            const auto& key = m_draw.Pick(keys);
            condition = Both(key.first->ref + (m_draw.Chance(80) ? " = " : " " + Comparator() + " ") + key.second->ref);
        }
        else
        {
            condition = Comparison(in_both, 0);
        }
        if (m_draw.Chance(25))
        {
            condition = condition + " AND " + Predicate(in_both, 0);
        }
        return condition;
    }

    Select Generator::Specification(const std::vector<ValueClass>& in_classes, int in_depth, bool in_aliased,
                                    const std::set<size_t>& in_dropped, bool in_grouped)
    {
        Scope scope;
        const Dialects from = Source(scope, in_depth);
        Select select;
        select.classes = in_classes;
        if (select.classes.empty())
        {
            const size_t count = 1 + m_draw.Below(3);
            for (size_t i = 0; i < count; ++i)
            {
                select.classes.push_back(ClassIn(scope));
            }
        }
        // Grouped now and then: each item a grouping column or an aggregate.
        const bool grouped = m_draw.Chance(25) || in_grouped;
        std::vector<const ScopeColumn*> keys;
        if (grouped && !scope.empty())
        {
            const size_t keyCount = m_draw.Below(3);
            for (size_t i = 0; i < keyCount; ++i)
            {
                keys.push_back(&m_draw.Pick(scope));
            }
        }
        Dialects items;
        for (size_t i = 0; i < select.classes.size(); ++i)
        {
            Dialects item;
            if (grouped)
            {
                std::vector<const ScopeColumn*> fitting;
                for (const ScopeColumn* key : keys)
                {
                    if (select.classes[i] == key->valueClass)
                    {
                        fitting.push_back(key);
                    }
                }
                item = (!fitting.empty() && m_draw.Chance(50)) ? Both(m_draw.Pick(fitting)->ref) : Aggregate(select.classes[i], scope);
            }
            else
            {
                item = Value(select.classes[i], scope, m_draw.Chance(60) ? 0 : 2);
            }
            if (in_aliased)
            {
                item = item + " AS d" + std::to_string(i);
            }
            if (0 == in_dropped.count(i))
            {
                items = items + (items.engine.empty() ? "" : ", ") + item;
            }
        }
        select.sql = (m_draw.Chance(12) ? "SELECT DISTINCT " : "SELECT ") + items + " FROM " + from;
        if (m_draw.Chance(75))
        {
            select.sql = select.sql + Where(scope, 2);
        }
        if (!keys.empty())
        {
            select.sql = select.sql + " GROUP BY ";
            for (size_t i = 0; i < keys.size(); ++i)
            {
                select.sql = select.sql + (0 == i ? "" : ", ") + keys[i]->ref;
            }
        }
        if (grouped && m_draw.Chance(35))
        {
            const ValueClass valueClass = ClassIn(scope);
            select.sql = select.sql + " HAVING " + Aggregate(valueClass, scope) + " " + Comparator() + " " + Value(valueClass, Scope(), 0);
        }
        return select;
    }

    GenQuery Generator::Query(const ShrinkMask& in_mask)
    {
        m_mask = &in_mask;
        m_conjuncts = 0;
        m_subqueries = 0;
        Select select = Specification({}, 1, false, in_mask.droppedItems);
        const size_t width = select.classes.size();
        GenQuery query;
        query.sql = select.sql;
        const bool isUnion = m_draw.Chance(15);
        if (isUnion)
        {
            const size_t parts = 1 + m_draw.Below(2);
            for (size_t i = 0; i < parts; ++i)
            {
                const char* const setOperator = m_draw.Chance(50) ? " UNION ALL " : " UNION ";
                query.sql = query.sql + setOperator + Specification(select.classes, 1, false, in_mask.droppedItems).sql;
            }
        }
        for (size_t i = 0; i < width; ++i)
        {
            if (0 == in_mask.droppedItems.count(i))
            {
                query.types += TypeLetter(select.classes[i]);
            }
        }
        if (m_draw.Chance(10))
        {
            std::string order = " ORDER BY ";
            size_t ordinal = 0;
            for (size_t i = 0; i < width; ++i)
            {
                const bool descending = m_draw.Chance(30);
                if (0 == in_mask.droppedItems.count(i))
                {
                    order += (0 == ordinal) ? "" : ", ";
                    order += std::to_string(++ordinal) + (descending ? " DESC" : "");
                }
            }
            const bool limited = m_draw.Chance(40) && !isUnion;
            const std::string limit = std::to_string(m_draw.Below(4));
            if (!in_mask.dropOrder)
            {
                query.ordered = true;
                query.sql = query.sql + order;
                if (limited)
                {
                    const size_t at = query.sql.engine.find("SELECT DISTINCT ") == 0 ? std::string("SELECT DISTINCT ").size()
                                                                                      : std::string("SELECT ").size();
                    query.sql.engine.insert(at, "TOP " + limit + " ");
                    query.sql.sqlite += " LIMIT " + limit;
                }
            }
        }
        query.conjuncts = m_conjuncts;
        query.subqueries = m_subqueries;
        m_mask = &NO_MASK;
        return query;
    }
    std::string SqliteType(ColumnType in_type)
    {
        switch (in_type)
        {
            case ColumnType::INTEGER:
            case ColumnType::BIGINT:
                return "INTEGER";
            case ColumnType::DOUBLE:
                return "REAL";
            case ColumnType::VARCHAR:
                break;
        }
        return "TEXT";
    }

    std::string EngineType(ColumnType in_type)
    {
        switch (in_type)
        {
            case ColumnType::INTEGER:
                return "INTEGER";
            case ColumnType::BIGINT:
                return "BIGINT";
            case ColumnType::DOUBLE:
                return "DOUBLE";
            case ColumnType::VARCHAR:
                break;
        }
        return "VARCHAR(12)";
    }
}

std::vector<Dialects> TableStatements(const GenTable& in_table)
{
    Dialects create{"CREATE TABLE " + in_table.name + " (", "CREATE TABLE " + in_table.name + " ("};
    for (size_t i = 0; i < in_table.columns.size(); ++i)
    {
        const std::string separator = (0 == i) ? "" : ", ";
        create.engine += separator + in_table.columns[i].name + " " + EngineType(in_table.columns[i].type);
        create.sqlite += separator + in_table.columns[i].name + " " + SqliteType(in_table.columns[i].type);
    }
    create.engine += ")";
    create.sqlite += ") STRICT";
    std::vector<Dialects> statements{create};
    if (!in_table.rows.empty())
    {
        std::string insert = "INSERT INTO " + in_table.name + " VALUES ";
        for (size_t r = 0; r < in_table.rows.size(); ++r)
        {
            insert += (0 == r) ? "(" : ", (";
            for (size_t c = 0; c < in_table.rows[r].size(); ++c)
            {
                insert += (0 == c ? "" : ", ") + in_table.rows[r][c];
            }
            insert += ")";
        }
        statements.push_back(Both(insert));
    }
    return statements;
}

GenCase GenerateCase(uint64_t in_seed, size_t in_queries)
{
    Generator generator(in_seed);
    GenCase generated;
    generated.seed = in_seed;
    generated.tables = generator.Tables();
    for (size_t i = 0; i < in_queries; ++i)
    {
        generated.queries.push_back(generator.Query(ShrinkMask()));
    }
    return generated;
}

GenQuery GenerateQuery(uint64_t in_seed, size_t in_index, const ShrinkMask& in_mask)
{
    Generator generator(in_seed);
    generator.Tables();
    for (size_t i = 0; i < in_index; ++i)
    {
        generator.Query(ShrinkMask());
    }
    return generator.Query(in_mask);
}
}
